#pragma once
// ChatLineListWin: the scrolling text area of every chat window. It keeps the newest lines in a
// ring of fixed capacity (each line: its kind, at most 255 bytes of text, its length and the frame
// time it was stored; the texts are kept in pages of 64 lines, each made when a line is first
// stored in it, so that an empty ring of 1,500 lines holds no text bytes), lays them out bottom-up into at most 40 text rows every frame (long lines
// wrap at the list's width and carry an open colour tag to the next row; a line never shows cut
// at the top), colours each row by its line's kind, hides one kind on request, and scrolls. A left
// click on a line that starts with "[NAME]" opens a whisper to the name (when the list was made
// with that flag); a right click opens a menu of actions on the name.
//
// Lifetime: made by CreateChatLineListWin as a child of a chat window; owned by the window
// manager like any window. The ring never shrinks or clears; old lines are overwritten once it is
// full. Main thread only.
#include "client/ui/window/PgWin.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ChatWindowOwner;
class MessageWin;
class NiNode;
class StackPanelWin;
class UiTextElements;

// What a chat list asks of the chat window it lies in (the tabbed chat window answers it).
class ChatListParent
{
public:
    virtual ~ChatListParent() = default;
    // Puts the owner's whisper target into the whisper-name box; with bSwitch, changes to the
    // whisper tab and opens an empty input line.
    virtual void SetWhisperTarget(bool bSwitch) = 0;
};

class ChatLineListWin : public PgWin
{
public:
    static constexpr uint32_t kRowCount = 40;
    static constexpr uint32_t kLineBytes = 256;
    static constexpr uint32_t kCopyBytes = 512;
    static constexpr uint32_t kNameBytes = 16;

    // Name-menu command ids.
    enum MenuCommand : uint32_t
    {
        MENU_CLOSE = 9,
        MENU_WHISPER = 18,
        MENU_ADD_FRIEND = 1001,
        MENU_PARTY_INVITE = 2,
        MENU_BLOCK = 1002,
        MENU_OPERATOR_KICK = 11,
        MENU_OPERATOR_CHAT_BAN = 14,
        MENU_OPERATOR_FIND = 12,
        MENU_REPORT = 13,
    };

    ChatLineListWin();
    ~ChatLineListWin() override;

    // PgWin::Create without a name, the font index, the rows, the flag and the hidden name menu.
    virtual bool CreateList(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFont,
                            bool bLeftClickWhisper, PgWin* pkParent);

    // Allocates n slots (each "  ", length 0, time 0, kind 0); nothing for n < 1 or once set. The
    // texts' pages are made as lines are stored in them.
    void SetCapacity(int32_t iCapacity);
    static constexpr uint32_t kPageLines = 64;
    // The bytes of line text the ring holds (its pages made so far).
    size_t GetHeldTextBytes() const;
    // Stores one line at the write position (at most 255 bytes of it) and follows the newest line
    // when the view showed the line before it; nothing before SetCapacity.
    void AddLine(uint32_t uiCategory, const char* pcText, uint32_t uiLength);
    // Stores each non-empty piece between newlines as a line.
    void AddText(uint32_t uiCategory, const char* pcText);
    // AddText unless the kind is not 4 and shares no bit with the filter mask.
    void AddFilteredText(uint32_t uiCategory, const char* pcText);
    // The text cut to 511 bytes, then AddFilteredText.
    void AddFilteredTextCopy(uint32_t uiCategory, const char* pcText);
    void AddChat(const char* pcText) { AddFilteredTextCopy(1, pcText); }
    void AddFlaggedChat(const char* pcText) { AddFilteredTextCopy(1024, pcText); }

    // Scrolling; the scroll position is the slot shown in the bottom row (-1: the last slot).
    bool ScrollUp();
    bool ScrollDown();
    void ScrollToNewest();
    void StepUp();

    const char* GetLineText(int32_t iSlot) const;
    float GetLineTime(int32_t iSlot) const;
    uint32_t GetLineCategory(int32_t iSlot) const;
    // (height + 2 x spacing) / (row height + spacing), at most 40.
    uint32_t VisibleRowCount() const;

    void SetChatOwner(ChatWindowOwner* pkOwner) { m_pkOwner = pkOwner; }
    ChatWindowOwner* GetChatOwner() const { return m_pkOwner; }
    void SetNameMenuDisabled(bool bDisabled) { m_ucNameMenuDisabled = bDisabled ? 1 : 0; }
    bool IsNameMenuDisabled() const { return m_ucNameMenuDisabled != 0; }

    // The layout pass (every frame while the parent is open, and after a resize).
    void Update(float fTime) override;
    // Sink events: 2 left press (whisper), 5 right press (name menu), each only as the toolkit's
    // raw notification of the list's own sink (a press on its name menu, which bubbles up from
    // the menu, is the menu's); 14 menu command, 26 box closed. Nothing while the list is hidden.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // Destroys the name menu with the list.
    void OnDestroy() override;

    // The row under the pointer starts with "[NAME]" (two characters at least): the last word
    // between the brackets becomes the whisper target and the clicked name, the parent shows it;
    // false when there is no such row, the name menu is disabled or the list has no parent.
    bool PickNameAtMouse();
    // Fills and opens the name menu at the pointer.
    void OpenNameMenu();

    // Members the owning windows set directly.
    uint32_t m_uiFilterMask = 0xFFFFFFFFu;
    uint32_t m_uiHiddenCategory = 0;
    uint8_t m_ucSpamCheck = 0;
    uint8_t m_ucShowHidden = 0;

    int32_t GetCapacity() const { return m_iCapacity; }
    int32_t GetStoredCount() const { return m_iStoredCount; }
    int32_t GetWritePos() const { return m_iWritePos; }
    int32_t GetScrollPos() const { return m_iScrollPos; }
    void SetScrollPos(int32_t iPos) { m_iScrollPos = iPos; }
    int32_t GetRowHeight() const { return m_iRowHeight; }
    uint32_t GetFont() const { return m_uiFont; }
    int32_t GetSpacing() const { return m_iSpacing; }
    UiTextElements* GetRow(uint32_t uiRow) const;
    NiNode* GetRowContainer() const { return m_spRowContainer.get(); }
    StackPanelWin* GetNameMenu() const { return m_spNameMenu.get(); }
    const char* GetClickedName() const { return m_acClickedName; }
    MessageWin* GetConfirmBox() const { return m_spConfirm.get(); }
    bool HasLeftClickWhisper() const { return m_ucLeftClickWhisper != 0; }

private:
    // The rows a text needs at a width (tags compensated when asked).
    uint32_t CountRows(const char* pcText, bool bTagWidth) const;
    // Fills rows iFirst..iLast with the line's pieces; stops at iLast.
    void FillRows(int32_t iFirst, int32_t iLast, const char* pcText, uint32_t uiCategory);
    void ClearRows(int32_t iFirst, int32_t iLast);
    void ClearRowMap();
    bool RowMapHas(int32_t iSlot) const;
    // The row under the pointer (-1 for none).
    int32_t RowAtPointer() const;
    // The text between "[" and the first "]" of a row, when it has two characters at least.
    static bool BracketedName(const char* pcRow, char* pcOut, size_t uiOutSize);
    void OnMenuCommand(uint32_t uiCommand);
    void OpenConfirm(uint32_t uiTextKey, uint32_t uiFirstMessage, uint32_t uiSecondMessage);

    uint8_t m_ucNameMenuDisabled = 0;
    uint32_t m_uiFont = 0;
    std::unique_ptr<uint32_t[]> m_spCategories;
    std::unique_ptr<uint32_t[]> m_spLengths;
    // Page p holds the texts of slots p x kPageLines onwards; null until a line is stored in it.
    std::unique_ptr<std::unique_ptr<char[]>[]> m_spTextPages;
    std::unique_ptr<float[]> m_spTimes;
    int32_t m_iCapacity = 0;
    int32_t m_aiRowMap[kRowCount];
    int32_t m_iStoredCount = 0;
    int32_t m_iWritePos = 0;
    int32_t m_iScrollPos = -1;
    int32_t m_iSpacing = 4;
    int32_t m_iRowHeight = 0;
    int32_t m_iContainerOffset = 0;
    NiRefPtr<NiNode> m_spRowContainer;
    NiRefPtr<UiTextElements> m_aspRows[kRowCount];
    ChatWindowOwner* m_pkOwner = nullptr;
    uint8_t m_ucLeftClickWhisper = 0;
    NiRefPtr<StackPanelWin> m_spNameMenu;
    char m_acClickedName[kNameBytes + 1] = {};
    NiRefPtr<MessageWin> m_spConfirm;
    std::unique_ptr<char[]> m_aspConfirmNames[2];
};

// Makes, registers and attaches a list (the window pattern's create function); null on failure.
ChatLineListWin* CreateChatLineListWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFont,
                                       bool bLeftClickWhisper, PgWin* pkParent);
