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
#include "client/ui/PgWinFrame.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatWindowParts.h"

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

class ChatDisplayWin2 : public PgWinFrame, public ChatListParent
{
public:
    static constexpr uint32_t kTabCount = 5;
    static constexpr uint32_t kCommandButtonCount = 9;
    static constexpr int32_t kListCapacity = 1500;
    static constexpr uint32_t kTextBytes = 256;
    static constexpr uint32_t kSubmitBytes = 1024;
    static constexpr float kSpamWindowSeconds = 30.0f;
    static constexpr uint32_t kSimilarityChars = 128;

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

    // ---- Panel ------------------------------------------------------------------------------------
    void GetPanelSize(int32_t& riWidth, int32_t& riHeight) const;
    virtual void ResizePanel(int32_t iWidth, int32_t iHeight);
    void ReloadLayout() { ResizePanel(m_iDefaultPanelWidth, m_iDefaultPanelHeight); }
    uint32_t ResizeCursorState() const;
    virtual bool StaysVisible() const;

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
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void OnDestroy() override;

    // ---- Accessors ---------------------------------------------------------------------------------
    uint32_t GetCurrentTab() const { return m_uiCurrentTab; }
    ChatLineListWin* GetList(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkLists[uiTab] : nullptr; }
    ChatLineListWin* GetCurrentList() const { return m_pkCurrentList; }
    PgWinSizableFrame* GetBackground() const { return m_pkBackground; }
    PgWinSizableFrame* GetInputPanel() const { return m_pkInputPanel; }
    PgWinSizableFrame* GetWhisperNamePanel() const { return m_pkWhisperNamePanel; }
    EditBoxWin* GetInput() const { return m_pkInput; }
    EditBoxWin* GetWhisperNameBox() const { return m_pkWhisperName; }
    PgWin* GetCommandPanel() const { return m_pkCommandPanel; }
    PgWinBut* GetCommandButton(uint32_t uiIndex) const
    {
        return uiIndex < kCommandButtonCount ? m_apkCommandButtons[uiIndex] : nullptr;
    }
    PgWinText* GetCommandText(uint32_t uiIndex) const
    {
        return uiIndex < kCommandButtonCount ? m_apkCommandTexts[uiIndex] : nullptr;
    }
    PgWinBut* GetTabButton(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkTabButtons[uiTab] : nullptr; }
    PgWinText* GetTabCaption(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkTabCaptions[uiTab] : nullptr; }
    StackPanelWin* GetFilterMenu(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkFilterMenus[uiTab] : nullptr; }
    StackPanelWin* GetEmoteMenu() const { return m_pkEmoteMenu; }
    StackPanelWin* GetRecentMenu() const { return m_spRecentMenu.get(); }
    ListRowBut* GetLockToggle() const { return m_pkLock; }
    ListRowBut* GetSpamCheckToggle() const { return m_pkSpamCheck; }
    ListRowBut* GetShowFilteredToggle() const { return m_pkShowFiltered; }
    SlideBarWin* GetSpamSlider() const { return m_pkSpamSlider; }
    PgWin* GetSpamMarker() const { return m_spSpamMarker.get(); }
    PgWin* GetSpamPanel() const { return m_pkSpamPanel; }
    PgWinBut* GetBlockListButton() const { return m_pkBlockList; }
    PgWinBut* GetRecentButton() const { return m_pkRecentButton; }
    const ChatBackgroundFade& GetFade() const { return m_kFade; }
    bool IsDragging() const { return m_bDragging; }
    int32_t GetDefaultPanelWidth() const { return m_iDefaultPanelWidth; }
    int32_t GetDefaultPanelHeight() const { return m_iDefaultPanelHeight; }

private:
    void ChangeTab(uint32_t uiTab, bool bForce);
    void AddPrintfAll(uint32_t uiCategory, const char* pcFormat, va_list kArgs);
    void AddSpamTested(uint32_t uiCategory, const char* pcText);
    void ApplyPanelChange(int32_t iDX, int32_t iDY, int32_t iDW, int32_t iDH);
    void OpenRecentMenu();
    void SendInput(const char* pcText);
    void PlaceInput();
    bool Hovered();
    bool BuildSpamControls(const ChatSceneBuild& kScene, int32_t iContainerX, int32_t iContainerY);

    ChatWindowOwner* m_pkOwner = nullptr;
    PgWin* m_pkCommandPanel = nullptr;
    uint32_t m_uiCurrentTab = TAB_GENERAL;
    ChatLineListWin* m_apkLists[kTabCount] = {};
    ChatLineListWin* m_pkCurrentList = nullptr;
    PgWinSizableFrame* m_pkBackground = nullptr;
    PgWinSizableFrame* m_pkInputPanel = nullptr;
    PgWinSizableFrame* m_pkWhisperNamePanel = nullptr;
    EditBoxWin* m_pkWhisperName = nullptr;
    PgWinBut* m_pkScrollDown = nullptr;
    float m_fScrollDownPressTime = 0.0f;
    PgWinBut* m_pkScrollUp = nullptr;
    float m_fScrollUpPressTime = 0.0f;
    PgWinBut* m_pkNewest = nullptr;
    PgWinBut* m_pkCommandToggle = nullptr;
    PgWinBut* m_pkRecentButton = nullptr;
    PgWinBut* m_pkFilterButton = nullptr;
    PgWinImage* m_pkImeNative = nullptr;
    PgWinImage* m_pkImeAlpha = nullptr;
    NiRefPtr<NiMaterialProperty> m_spFrameMaterial;
    NiRefPtr<NiMaterialProperty> m_spControlMaterial;
    EditBoxWin* m_pkInput = nullptr;
    StackPanelWin* m_apkFilterMenus[kTabCount] = {};
    NiRefPtr<StackPanelWin> m_spRecentMenu;
    StackPanelWin* m_pkEmoteMenu = nullptr;
    PgWinText* m_apkTabCaptions[kTabCount] = {};
    PgWinBut* m_apkTabButtons[kTabCount] = {};
    ContainerWin* m_pkFilterColumn = nullptr;
    ContainerWin* m_pkScrollColumn = nullptr;
    ContainerWin* m_pkCommandColumn = nullptr;
    int32_t m_iInputWidthDifference = 0;
    int32_t m_iDefaultPanelWidth = 0;
    int32_t m_iDefaultPanelHeight = 0;
    ChatBackgroundFade m_kFade;
    PgWinBut* m_apkCommandButtons[kCommandButtonCount] = {};
    PgWinText* m_apkCommandCaptions[kCommandButtonCount] = {};
    PgWinText* m_apkCommandTexts[kCommandButtonCount] = {};
    ListRowBut* m_pkLock = nullptr;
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
