#pragma once
// ChatDisplayWin: the chat output window that the system message window builds on. A frame with
// a resizable background panel that fades in while the pointer is over it, four chat line lists
// of which one is current, a scroll column, a line-kind filter menu, a channel button and menu, a
// panel of chat command buttons, an emote menu, a lock toggle and a one-line input. Its build
// (BuildWindow) reads "Game\Chatting.nif" under the root name "ChatDisplayWin"; every operation
// skips a control the build did not make.
//
// Lifetime: a game window (pattern of GameWindow.h), made by the in-game state through a subclass
// and destroyed with its windows; the destructor destroys its menus through the window manager.
// Main thread only.
#include "client/windows/chat/ChatPanelWin.h"

#include <cstdint>

class ChatLineListWin;
class ChatWindowOwner;
class PgWinBut;
class PgWinText;
class StackPanelWin;

class ChatDisplayWin : public ChatPanelWin
{
public:
    static constexpr uint32_t kListCount = 4;
    static constexpr uint32_t kCommandButtonCount = 8;
    static constexpr uint32_t kEmoteLimit = 17;
    // Lines each list keeps (the oldest go first).
    static constexpr int32_t kListCapacity = 100;
    // Sink event of a text the in-game state prints.
    static constexpr int kReportTextEvent = 24;

    ChatDisplayWin();
    ~ChatDisplayWin() override;

    // The build from "Game\Chatting.nif"; false when a needed piece is missing.
    virtual bool BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner);

    // ---- Add-line entry points (printf forms format into 256 bytes) --------------------------------
    void AddChatLine(const char* pcText);
    void AddOtherChatLine(const char* pcText);
    void AddFlaggedWhisperLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddShoutLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddWhisperLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddPartyLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddGuildLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddSystemLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddNoticeLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    void AddFormattedSystemLine(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));

    // ---- Panel, filters, lists, channel ------------------------------------------------------------
    // List 0's filter mask and the filter menu's check marks.
    void SetFilterMask(uint32_t uiMask);
    void AddFilterBits(uint32_t uiBits);
    void RemoveFilterBits(uint32_t uiBits);
    void SelectList(uint32_t uiIndex);
    void SetChannel(uint32_t uiChannel);
    // Activates the input line, shows its panel and puts a non-null text in.
    void OpenInput(const char* pcText);

    void Update(float fTime) override;
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnDestroy() override;

    // ---- Accessors ---------------------------------------------------------------------------------
    ChatLineListWin* GetList(uint32_t uiIndex) const { return uiIndex < kListCount ? m_apkLists[uiIndex] : nullptr; }
    uint32_t GetCurrentListIndex() const { return m_uiCurrentList; }
    uint32_t GetChannel() const { return m_uiChannel; }
    PgWinText* GetChannelCaption() const { return m_pkChannelCaption; }
    StackPanelWin* GetFilterMenu() const { return m_pkFilterMenu; }
    StackPanelWin* GetChannelMenu() const { return m_spChannelMenu.get(); }
    StackPanelWin* GetTargetMenu() const { return m_pkTargetMenu; }
    PgWinBut* GetChannelButton() const { return m_pkChannelButton; }

protected:
    void AddPrintf(uint32_t uiCategory, const char* pcFormat, va_list kArgs);
    void ReportText(const char* pcText);

    void OnMenuChoice(const PopupChoice& kChoice) override;

    uint32_t m_uiChannel = 0;
    uint32_t m_uiCurrentList = 0;
    PgWinBut* m_pkChannelButton = nullptr;
    PgWinBut* m_pkEmoteButton = nullptr;
    StackPanelWin* m_pkFilterMenu = nullptr;
    NiRefPtr<StackPanelWin> m_spChannelMenu;
    StackPanelWin* m_pkTargetMenu = nullptr;
    PgWinText* m_pkChannelCaption = nullptr;
    PgWinText* m_pkSecondCaption = nullptr;
};

// Fills a popup menu with the emote entries: action rows whose 16-bit field at byte 65 is 0xFFFF
// and whose 32-bit field at byte 101 is 1, in row order, at most 17, labelled with the name at
// byte 33 (32 bytes), ids 59 upwards. Answers the number of entries.
uint32_t FillEmoteMenu(StackPanelWin* pkMenu);
// A hidden popup panel (UI texture 1, margins 4 and 4) whose events go to the listener.
StackPanelWin* CreateChatMenu(PgEventSink* pkListener);
// Adds an entry with the label and id (as command and tag); false when the entry is not made.
bool AddChatMenuEntry(StackPanelWin* pkMenu, const char* pcLabel, uint32_t uiId);
// Adds a check entry (the filter menus) with the id as command and tag; a plain entry when no
// check entry can be made.
bool AddChatCheckEntry(StackPanelWin* pkMenu, const char* pcLabel, uint32_t uiId);
// Sends a popup menu its check event 15 {entry, checked}.
void SetChatMenuCheck(StackPanelWin* pkMenu, uint32_t uiEntry, bool bChecked);
