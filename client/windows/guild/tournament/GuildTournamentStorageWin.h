#pragma once
// GuildTournamentStorageWin: the guild's tournament storage (36 item slots and the stored money in
// its four coins). The contents live in GuildTournamentStorage; the window only shows them and
// sends the player's requests to the zone: a right click takes a slot's item to the bag (12/11),
// a left click lifts it (with the split key held, part of a stack through the count dialog, then
// a drop on another slot moves that part, 12/13), a bag item dropped on a slot is stored whole
// (12/3) or in part (the count dialog first), the draw button asks for an amount and draws it out
// (12/38). Every close of the open window tells the zone (29/160) and ends the inventory's storage
// mode. Made by the guild controller at its start (owner: the controller, which prints the
// window's event-24 texts); what it needs of the in-game state comes through
// GuildTournamentStorageHooks. Main thread only.
//
// Drags the window makes carry kind 13, the source slot (value 1), 0 (value 2), the item (value 3)
// and the count lifted (value 4). Bag drags are the inventory's (kind 0, the bag slot as value 1).
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <functional>

class ItemObject;
class MoneyWin;
class PgWinBut;
class PgWinText;
class StorageWinOwner;
class GuildTournamentStorageWin;

struct GuildTournamentStorageHooks
{
    // The in-game state: requests, count and money dialogs, the split key, sounds, the inventory.
    std::function<StorageWinOwner*()> kGame;
    // The mode the count dialog was last opened with (0 without the dialog).
    std::function<uint32_t()> kCountDialogMode;
    // Whether the split modifier is held: the keyboard's modifier bit of value 4 (left Alt), not
    // the Shift of the other storages. Without the hook no split starts.
    std::function<bool()> kSplitModifierHeld;
};
GuildTournamentStorageHooks& GetGuildTournamentStorageHooks();

// One slot of the window: {10, slot} on a click, {11, slot} on a right click; drops go to the
// window; the tooltip shows the slot's item.
class GTStorageSlotBut : public IconSlotBut
{
public:
    bool CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot);
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;

    int32_t m_iSlot = -1;
    GuildTournamentStorageWin* m_pkStorage = nullptr;
};

class GuildTournamentStorageWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlots = 36;
    static constexpr int32_t kDragKind = 13;
    static constexpr int32_t kBagDragKind = 0;
    static constexpr uint32_t kStorageType = 4;
    static constexpr uint32_t kCountDialogMode = 3;
    static constexpr uint32_t kTitleKey = 931964289;
    static constexpr uint32_t kTabTooltipKey = 2311239131;
    static constexpr uint32_t kDrawLabelKey = 2310442888;
    static constexpr uint32_t kDrawMessageKey = 3589336901;
    static constexpr uint32_t kCountText2Key = 2157699049;
    static constexpr uint32_t kSplitCaptionKey = 4226892078;
    static constexpr uint32_t kBagCountCaptionKey = 744001168;
    static constexpr uint32_t kBagFullKey = 2443759054;
    static constexpr uint32_t kRefusedDropKey = 237968494;
    static constexpr int kNoticeEvent = 24;

    enum Command : uintptr_t
    {
        kSlotClick = 10,
        kSlotRightClick = 11,
        kClose = 12,
        kPageTab = 13,
        kDraw = 14,
        kDrawAmount = 15,
        kSplitCount = 16,
        kBagCount = 17,
    };

    ~GuildTournamentStorageWin() override;
    // From "Game\GuildTStore.nif" (window name "GuildTournamentStorageWin"): frame, close, panels,
    // title, the 36 slots, page tab, draw button, coin texts and buttons, count text; placed at
    // 0.2 x 0.5 of the screen, with its own money dialog. False without the scene, the frame or
    // the title.
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnDestroy() override;

    // Every slot emptied, then slot j shows the storage's item j.
    void Refresh();
    void ClearSlot(uint32_t uiSlot);
    // The count text: second-table text 2157699049 filled with n.
    void SetCount(uint32_t uiCount);
    // The coin texts follow the stored money.
    void Update(float fTime) override;
    // The close hook (runs only when the open window closes): storage mode 0 and 29/160.
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // A drop on a slot; true when a request went out.
    bool DropOnSlot(const DragSlotIcon& kIcon, uint32_t uiSlot);

    GTStorageSlotBut* GetSlot(uint32_t uiSlot) const { return uiSlot < kSlots ? m_apkSlots[uiSlot] : nullptr; }
    PgWinText* GetCoinText(uint32_t uiCoin) const { return uiCoin < 4 ? m_apkCoins[uiCoin] : nullptr; }
    PgWinText* GetCountText() const { return m_pkCountText; }
    PgWinBut* GetDrawButton() const { return m_pkDraw; }
    MoneyWin* GetMoneyWin() const { return m_pkMoneyWin; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    bool IsSplitPending() const { return m_bSplitPending; }
    uint16_t GetPendingLocation() const { return m_usPending; }

    static uint16_t Location(uint32_t uiSlot) { return static_cast<uint16_t>(kStorageType << 10 | (uiSlot & 0x3FF)); }

private:
    void StartSplit(uint32_t uiSlot);
    void Lift(uint32_t uiSlot, uint32_t uiCount);
    void MoveToBag(uint32_t uiSlot);
    void Notice(uint32_t uiKey);

    std::array<GTStorageSlotBut*, kSlots> m_apkSlots{};
    std::array<PgWinText*, 4> m_apkCoins{};  // gem, gold, silver, copper
    PgWinText* m_pkCountText = nullptr;
    PgWinBut* m_pkTab = nullptr;
    PgWinBut* m_pkDraw = nullptr;
    MoneyWin* m_pkMoneyWin = nullptr;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    // Set while a split count is being chosen or dragged.
    bool m_bSplitPending = false;
    // The storage location of the split (16), then the bag location of a count entry (17).
    uint16_t m_usPending = 0;
    uint16_t m_usBagPending = 0;
};

GuildTournamentStorageWin* CreateGuildTournamentStorageWin(PgEventSink* pkOwner);
