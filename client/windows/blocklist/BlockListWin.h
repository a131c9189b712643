#pragma once
// BlockListWin: the names on the player's chat block list, with buttons to remove the selected
// name or clear the whole list (after a question). The window owns the list (at most 100
// entries), which the in-game state fills from the server's messages through the operations
// below and consults when chat lines arrive. The list changes only when the server answers; the
// window's buttons only send requests through its owner. Made by CreateBlockListWin (hidden,
// registered); main thread only.
#include "client/data/records/SmallLists.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <span>

class SlideBarWin;
class SlideListWin;
struct WindowRequest;

// What the block list window needs of the in-game state.
class BlockListOwner
{
public:
    virtual ~BlockListOwner() = default;
    // Sends a request on the zone session.
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    // Closes the block list window through the window manager.
    virtual void CloseBlockListWin() = 0;
};

class BlockListWin : public PgWinFrame
{
public:
    static constexpr uint32_t kEntryBytes = 18;
    static constexpr uint32_t kMarkedTextKey = 0x0E24476C;
    static constexpr uint32_t kClearQuestionKey = 0x2E100D5F;

    ~BlockListWin() override;

    // Builds from "Game\ChatBlockList.nif": title, close button (command 7), the list over
    // "TextBox" (one name column), its slide bar (command 4), the remove (1) and clear-all (2)
    // buttons; placed at (0.4, 0.5). False when the scene, the frame or the list is missing.
    bool LoadFromScene(PgEventSink* pkOwner, BlockListOwner* pkGame);

    // 1 remove the selected name (42/7 with its 16 name bytes), 2 ask before clearing all,
    // 4 slide bar moved, 7 close.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The clear question's answer (event 26, data: pointer to 0 first button, 1 second).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // Rebuilds the rows from the list: one per entry, marked entries grey with the suffix text,
    // sorted by name; the slide bar's range becomes the row count.
    void Refresh();
    // The full list message: a 16-bit count and 18-byte entries {name 16, flag A, flag B}. The
    // count is clamped to what the message holds and to 100; the list is replaced and scrolled
    // to the top. False for a message shorter than its count field.
    bool ApplyFullList(std::span<const uint8_t> kMessage);
    // The clearing answer: the list is emptied, scrolled to the top and the rows rebuilt.
    void ClearList();
    // The entry whose 16 name bytes equal the old name takes the new name; null when none.
    const ChatBlockEntry* RenameEntry(const uint8_t (&aucOld)[16], const uint8_t (&aucNew)[16]);
    // Listed; listed with flag A set (chat from it still shown).
    bool IsListed(const uint8_t (&aucName)[16]) const;
    bool IsChatAllowed(const uint8_t (&aucName)[16]) const;

    ChatBlockList& GetList() { return m_kList; }
    SlideListWin* GetListBox() const { return m_pkListBox; }
    SlideBarWin* GetSlideBar() const { return m_pkSlideBar; }
    bool IsClearPending() const { return m_iClearPending != 0; }
    // Sets the clear-pending flag as opening the question does (the question box needs its scene).
    void SetClearPendingForTest() { m_iClearPending = 1; }

private:
    void ScrollToTop();

    BlockListOwner* m_pkGame = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    SlideListWin* m_pkListBox = nullptr;
    int32_t m_iSelectedRow = -1;
    int32_t m_iClearPending = 0;
    ChatBlockList m_kList;
};

BlockListWin* CreateBlockListWin(PgEventSink* pkOwner, BlockListOwner* pkGame);
