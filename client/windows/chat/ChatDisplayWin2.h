#pragma once
// ChatDisplayWin2: the player's chat window. Five tabs (general, whisper, party, guild, guild
// academy), each a chat line list of 1500 lines with its own line-kind filter; the current tab is
// also where typed text goes. Below the lists: the input line, and on the whisper tab a whisper
// name box and a menu of recent whisper partners. A command panel of nine slash commands, an
// emote menu, a lock toggle, the spam panel of the general tab (repeated lines from one speaker
// within 30 s are stored with the spam kind and hidden unless the player shows them), and the
// block-list button. The background fades like the chat output window's; the window can be
// dragged by its tabs while unlocked.
//
// Lifetime: made by CreateChatDisplayWin2 when the zone starts, destroyed with the in-game state's
// windows; the destructor path (OnDestroy) destroys its menus. Main thread only.
#include "client/app/helpers/TextDifference.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatPanelWin.h"

#include <cstdint>

class ChatWindowOwner;
class ContainerWin;
class EditBoxWin;
class ListRowBut;
class NiMaterialProperty;
class PgWinBut;
class PgWinImage;
class PgWinSizableFrame;
class PgWinText;
class SlideBarWin;
class StackPanelWin;
struct ChatSpamSettings;

class ChatDisplayWin2 : public ChatPanelWin, public ChatListParent
{
public:
    static constexpr uint32_t kTabCount = 5;
    static constexpr uint32_t kCommandButtonCount = 9;
    static constexpr int32_t kListCapacity = 1500;
    static constexpr uint32_t kSubmitBytes = 1024;
    static constexpr float kSpamWindowSeconds = 30.0f;
    static constexpr uint32_t kSimilarityChars = 128;
    // Visible width of the input line in pixels: typing past it is tracked by the editing field.
    static constexpr int32_t kInputVisibleWidth = 423;

    enum Tab : uint32_t
    {
        TAB_GENERAL = 0,
        TAB_WHISPER = 1,
        TAB_PARTY = 2,
        TAB_GUILD = 3,
        TAB_ACADEMY = 4,
    };

    ChatDisplayWin2();
    ~ChatDisplayWin2() override;

    // The build from "Game\Chatting.nif"; false when a needed piece is missing.
    virtual bool BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner);

    // ---- Add-line entry points (printf forms format into 256 bytes) --------------------------------
    void AddFlaggedChatLine(const char* pcText);
    void AddFlaggedChatLineDirect(const char* pcText);
    // The own line (kind 1) on each tab, not spam-tested.
    void AddOwnChatLineDirect(const char* pcText);
    void AddFlaggedShoutLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddFlaggedWhisperLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddShoutLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddWhisperLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddPartyLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddGuildLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddAcademyLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    // Spam-tested in each tab: own lines kind 1, other players' 512, spam 24576.
    void AddChatLine(const char* pcText);
    void AddOtherChatLine(const char* pcText);
    void AddNoticeLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddGeneralNoticeLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    // System messages go to the system message window only: formatted and dropped.
    void AddSystemLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));

    // ---- Input ------------------------------------------------------------------------------------
    bool IsInputActive() const;
    const char* GetInputText() const;
    void OpenInputWithText(const char* pcText);
    void FocusWhisperName();
    // Ends typing: the input line and the whisper-name box give up the keyboard (their texts stay).
    void EndInput();
    void SetWhisperNameText(const char* pcName);
    bool IsInputPanelShown() const;
    void SetWhisperTarget(bool bSwitch) override;
    void StartWhisperTo(const char* pcName);

    // ---- Tabs and filters -------------------------------------------------------------------------
    void SetTabFilterMask(uint32_t uiMask, uint32_t uiTab);
    void AddTabFilterBits(uint32_t uiBits);
    void RemoveTabFilterBits(uint32_t uiBits);
    void ShowWhisperTab() { OnEvent5(20, 1); }
    void ShowPartyTab() { OnEvent5(21, 1); }
    void ShowGuildTab() { OnEvent5(22, 1); }
    void ShowAcademyTab() { OnEvent5(23, 1); }
    void ShowGeneralTab() { OnEvent5(24, 1); }

    // ---- Spam filter ------------------------------------------------------------------------------
    bool IsSpamPanelShown() const;
    // Shows or hides the spam panel; hiding sends the settings to the server.
    void ShowSpamPanel(bool bShow);
    void SetShowFiltered(bool bShow);
    void SetSpamCheck(bool bCheck);
    // Slider position (100 - percent) / 5 and the marker's tooltip.
    void SetSpamThreshold(int32_t iPercent);
    int32_t SpamThresholdPercent() const;
    // 1 when the line may be stored normally in the tab, 0 when it is spam.
    int32_t IsNotSpam(uint32_t uiTab, const char* pcLine);
    // The server's settings record: spam check, threshold, show filtered.
    void ApplySpamSettings(const ChatSpamSettings& kSettings);
    ChatSpamSettings GetSpamSettings() const;

    void ProcessMouse(bool& rbHovered) override;
    void Update(float fTime) override;
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnDestroy() override;

    // ---- Accessors ---------------------------------------------------------------------------------
    uint32_t GetCurrentTab() const { return m_uiCurrentTab; }
    ChatLineListWin* GetList(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkLists[uiTab] : nullptr; }
    PgWinSizableFrame* GetWhisperNamePanel() const { return m_pkWhisperNamePanel; }
    EditBoxWin* GetWhisperNameBox() const { return m_pkWhisperName; }
    PgWinBut* GetTabButton(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkTabButtons[uiTab] : nullptr; }
    PgWinText* GetTabCaption(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkTabCaptions[uiTab] : nullptr; }
    StackPanelWin* GetFilterMenu(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkFilterMenus[uiTab] : nullptr; }
    StackPanelWin* GetRecentMenu() const { return m_spRecentMenu.get(); }
    ListRowBut* GetSpamCheckToggle() const { return m_pkSpamCheck; }
    ListRowBut* GetShowFilteredToggle() const { return m_pkShowFiltered; }
    SlideBarWin* GetSpamSlider() const { return m_pkSpamSlider; }
    PgWin* GetSpamMarker() const { return m_spSpamMarker.get(); }
    PgWin* GetSpamPanel() const { return m_pkSpamPanel; }
    PgWinBut* GetBlockListButton() const { return m_pkBlockList; }
    PgWinBut* GetRecentButton() const { return m_pkRecentButton; }
    bool IsDragging() const { return m_bDragging; }

private:
    void ChangeTab(uint32_t uiTab, bool bForce);
    void AddPrintfAll(uint32_t uiCategory, const char* pcFormat, va_list kArgs);
    void AddSpamTested(uint32_t uiCategory, const char* pcText);
    void OpenRecentMenu();
    // Sends the line by the current tab; false when a whisper stops on a name with a space.
    bool SendInput(const char* pcText);
    bool Hovered();
    bool BuildSpamControls(const ChatSceneBuild& kScene, int32_t iContainerX, int32_t iContainerY);

    void OnMenuChoice(const PopupChoice& kChoice) override;

    uint32_t m_uiCurrentTab = TAB_GENERAL;
    PgWinSizableFrame* m_pkWhisperNamePanel = nullptr;
    EditBoxWin* m_pkWhisperName = nullptr;
    PgWinBut* m_pkRecentButton = nullptr;
    StackPanelWin* m_apkFilterMenus[kTabCount] = {};
    NiRefPtr<StackPanelWin> m_spRecentMenu;
    PgWinText* m_apkTabCaptions[kTabCount] = {};
    PgWinBut* m_apkTabButtons[kTabCount] = {};
    int32_t m_iLastMouseX = 0;
    int32_t m_iLastMouseY = 0;
    bool m_bDragging = false;
    int32_t m_iInputX = 0;
    int32_t m_iWhisperInputX = 0;
    TextDifference m_kSimilarity;
    NiRefPtr<PgWin> m_spSpamMarker;
    PgWin* m_pkSpamPanel = nullptr;
    PgWinBut* m_pkSpamButton = nullptr;
    PgWinText* m_pkSpamCheckCaption = nullptr;
    ListRowBut* m_pkSpamCheck = nullptr;
    PgWinText* m_pkShowFilteredCaption = nullptr;
    ListRowBut* m_pkShowFiltered = nullptr;
    PgWinText* m_pkSpamLevelCaption = nullptr;
    SlideBarWin* m_pkSpamSlider = nullptr;
    PgWinBut* m_pkBlockList = nullptr;
};

// Makes, registers and builds the window (hidden); null when the build fails.
ChatDisplayWin2* CreateChatDisplayWin2(PgEventSink* pkListener, ChatWindowOwner* pkOwner);
