#pragma once
// ChatPanelWin: what the two chat display windows (the chat output window and the tabbed chat
// window) share. A frame over a resizable background panel that fades in while the pointer is over
// it, chat line lists laid out inside the panel of which one is current, a command column (command
// panel with its buttons, lock toggle), a scroll column with held scrolling, a one-line input row
// with its input-mode marks, and an emote menu. The subclasses build their own controls around
// these and route their own commands; the shared builders and steps here keep the two windows'
// common behaviour in one place.
//
// Lifetime: a game window (pattern of GameWindow.h); OnDestroy destroys the emote menu through the
// window manager. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/chat/ChatWindowParts.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ChatLineListWin;
class ChatWindowOwner;
class EditBoxWin;
class ListRowBut;
class NiMaterialProperty;
class PgWinBut;
class PgWinImage;
class PgWinSizableFrame;
class PgWinText;
class StackPanelWin;
class ContainerWin;
struct PopupChoice;

class ChatPanelWin : public PgWinFrame
{
public:
    static constexpr uint32_t kTextBytes = 256;
    static constexpr uint32_t kMaxLists = 5;
    static constexpr uint32_t kMaxCommandButtons = 9;

    ~ChatPanelWin() override;

    // ---- Panel ------------------------------------------------------------------------------------
    void GetPanelSize(int32_t& riWidth, int32_t& riHeight) const;
    // Sets the background's size and lays the window out as a drag of its corner would.
    virtual void ResizePanel(int32_t iWidth, int32_t iHeight);
    void ReloadLayout() { ResizePanel(m_iDefaultPanelWidth, m_iDefaultPanelHeight); }
    // 0 normal, 1 on a corner of the panel, 2 resizing.
    uint32_t ResizeCursorState() const;
    // True while the chat auto-hide option is off: the background never fades out.
    virtual bool StaysVisible() const;

    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void OnDestroy() override;

    // ---- Accessors ---------------------------------------------------------------------------------
    ChatLineListWin* GetCurrentList() const { return m_pkCurrentList; }
    PgWinSizableFrame* GetBackground() const { return m_pkBackground; }
    PgWinSizableFrame* GetInputPanel() const { return m_pkInputPanel; }
    EditBoxWin* GetInput() const { return m_pkInput; }
    PgWin* GetCommandPanel() const { return m_pkCommandPanel; }
    PgWinBut* GetCommandButton(uint32_t uiIndex) const
    {
        return uiIndex < m_uiCommandCount ? m_apkCommandButtons[uiIndex] : nullptr;
    }
    PgWinText* GetCommandText(uint32_t uiIndex) const
    {
        return uiIndex < m_uiCommandCount ? m_apkCommandTexts[uiIndex] : nullptr;
    }
    StackPanelWin* GetEmoteMenu() const { return m_pkEmoteMenu; }
    ListRowBut* GetLockToggle() const { return m_pkLock; }
    PgWinBut* GetScrollUpButton() const { return m_pkScrollUp; }
    PgWinBut* GetScrollDownButton() const { return m_pkScrollDown; }
    PgWinBut* GetFilterButton() const { return m_pkFilterButton; }
    const ChatBackgroundFade& GetFade() const { return m_kFade; }
    NiMaterialProperty* GetFrameMaterial() const { return m_spFrameMaterial.get(); }
    int32_t GetDefaultPanelWidth() const { return m_iDefaultPanelWidth; }
    int32_t GetDefaultPanelHeight() const { return m_iDefaultPanelHeight; }

protected:
    // A command button's caption key, the shortcut it shows and its tooltip; the tooltip shows
    // only with the shared tooltip window.
    struct CommandText
    {
        uint32_t uiLabelKey;
        std::string kShortcut;
        std::string kTooltip;
        bool bSharedTooltip;
        bool bShortcut;
    };

    // The window has uiListCount lists and uiCommandCount command buttons; the input line sits
    // iInputTextY pixels below its panel's top.
    ChatPanelWin(uint32_t uiListCount, uint32_t uiCommandCount, int32_t iInputTextY);

    std::span<ChatLineListWin* const> Lists() const { return {m_apkLists, m_uiListCount}; }
    std::span<ChatLineListWin*> Lists() { return {m_apkLists, m_uiListCount}; }

    // ---- Build steps (each answers false when a needed piece is missing) ---------------------------
    // Loads the scene (the chat window's unless another is named) and its texture, makes the two
    // materials and the frame from the root node.
    bool BuildFrame(ChatSceneBuild& rkScene, const char* pcRootNode, PgEventSink* pkListener, const char* pcName,
                    const char* pcSceneFile = "Game\\Chatting.nif");
    // The background panel at "ChaBox" (widths from iMinWidth to 800) and the lists inside it, in
    // the given font (its line height sets the panel's height limits; false when it has none).
    bool BuildPanelAndLists(const ChatSceneBuild& kScene, int32_t iMinWidth, bool bListNames, int32_t& riBoxX,
                            int32_t& riBoxY, int32_t& riBoxW, int32_t& riBoxH, uint32_t uiFont = 0);
    // The command toggle and panel in the command column.
    bool BuildCommandPanel(const ChatSceneBuild& kScene, int32_t iCommandX);
    // The shared command texts (whisper, shout, party, guild, the whisper-command word, reply with
    // the given tooltip, the last plain button).
    std::vector<CommandText> SharedCommandTexts(const std::string& kReplyTooltip) const;
    // The command buttons "Chat_Cmd_NameNN_*", commands 11 upwards, hidden, with their captions.
    void BuildCommandButtons(const ChatSceneBuild& kScene, int32_t iCommandX, std::span<const CommandText> kTexts);
    // The scroll column at (x, y) with the scroll-up, scroll-down and newest buttons.
    void BuildScrollColumn(const ChatSceneBuild& kScene, int32_t iScrollX, int32_t iScrollY);
    // A hidden, fixed input panel (a sizable frame) over the node in the scroll column; false
    // without the node.
    PgWinSizableFrame* BuildInputFrame(const ChatSceneBuild& kScene, const char* pcNode, int32_t iScrollX,
                                       int32_t iScrollY, int32_t& riX, int32_t& riY, int32_t& riW, int32_t& riH);
    // The two input-mode marks "ChaK" and "ChaE", hidden.
    void BuildImeMarks(const ChatSceneBuild& kScene, int32_t iScrollX, int32_t iScrollY);

    // ---- Frame steps ---------------------------------------------------------------------------------
    // Held scroll buttons repeat every 0.1 s; the input-mode marks follow the input's mode.
    void UpdateScrollingAndImeMarks();
    // One fade step (the hover delay counting at fDelayRate); shows or hides the background,
    // enables the window and sets the frame material's alpha. Answers whether the panel is shown.
    bool ApplyFade(bool bHovered, float fDelayRate);
    // Hides the input panel and the input-mode marks.
    void HideInputRow();
    // Scroll up/down/newest (0-2), the help request (9), the command panel (10) and the emote menu
    // (18); false for any other command.
    bool HandleSharedCommand(uintptr_t uiCommand);
    void ToggleLock();
    void OpenMenuAtPointer(StackPanelWin* pkMenu);
    // A choice from one of the window's popup menus.
    virtual void OnMenuChoice(const PopupChoice& kChoice) = 0;

    // Lists, columns and input after the panel changed by {dx, dy, dw, dh}.
    void ApplyPanelChange(int32_t iDX, int32_t iDY, int32_t iDW, int32_t iDH);
    // The input panel as wide as the background allows and the input line inside it.
    void PlaceInput();

    ChatWindowOwner* m_pkOwner = nullptr;
    PgWin* m_pkCommandPanel = nullptr;
    ChatLineListWin* m_apkLists[kMaxLists] = {};
    ChatLineListWin* m_pkCurrentList = nullptr;
    PgWinSizableFrame* m_pkBackground = nullptr;
    PgWinSizableFrame* m_pkInputPanel = nullptr;
    PgWinBut* m_pkScrollDown = nullptr;
    float m_fScrollDownPressTime = 0.0f;
    PgWinBut* m_pkScrollUp = nullptr;
    float m_fScrollUpPressTime = 0.0f;
    PgWinBut* m_pkNewest = nullptr;
    PgWinBut* m_pkCommandToggle = nullptr;
    PgWinBut* m_pkFilterButton = nullptr;
    PgWinImage* m_pkImeNative = nullptr;
    PgWinImage* m_pkImeAlpha = nullptr;
    NiRefPtr<NiMaterialProperty> m_spFrameMaterial;
    NiRefPtr<NiMaterialProperty> m_spControlMaterial;
    EditBoxWin* m_pkInput = nullptr;
    StackPanelWin* m_pkEmoteMenu = nullptr;
    ContainerWin* m_pkFilterColumn = nullptr;
    ContainerWin* m_pkScrollColumn = nullptr;
    ContainerWin* m_pkCommandColumn = nullptr;
    int32_t m_iInputWidthDifference = 0;
    int32_t m_iDefaultPanelWidth = 0;
    int32_t m_iDefaultPanelHeight = 0;
    ChatBackgroundFade m_kFade;
    PgWinBut* m_apkCommandButtons[kMaxCommandButtons] = {};
    PgWinText* m_apkCommandCaptions[kMaxCommandButtons] = {};
    PgWinText* m_apkCommandTexts[kMaxCommandButtons] = {};
    ListRowBut* m_pkLock = nullptr;

private:
    uint32_t m_uiListCount;
    uint32_t m_uiCommandCount;
    int32_t m_iInputTextY;
};
