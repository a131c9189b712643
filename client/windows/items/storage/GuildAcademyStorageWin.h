#pragma once
// The guild academy's shared storage: its content table (AcademyStorageSlots: 72 item slots and
// the 64-bit money, rebuilt from each 38/110 answer) and its window (two pages of 36, the money,
// pay in while the guild tournament runs, draw out for the guild master). Academy locations on
// the wire are the slot alone (type 0). Main thread only.
#include "client/characters/items/ItemObject.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/items/storage/StorageWin.h"

#include <array>
#include <cstdint>
#include <span>

class GuildAcademyStorageWin : public StoragePagesWin
{
public:
    static constexpr uint32_t kTitleKey = 524691034;
    static constexpr uint32_t kRefusedKey = 2192603625;
    static constexpr uint32_t kNotMasterKey = 1808582883;
    static constexpr uint8_t kDepositCommand = 49;
    static constexpr uint8_t kWithdrawCommand = 47;

    enum Command : uintptr_t
    {
        kCellClick = 10,
        kCellRightClick = 11,
        kClose = 15,
        kFirstTab = 16,
        kPay = 18,
        kDraw = 19,
        kDepositAmount = 20,
        kWithdrawAmount = 21,
        kSplitCount = 23,
    };

    // From "Game\NPCBank.nif" as the NPC storage, two pages, its own title.
    bool LoadFromScene(PgEventSink* pkOwner, StorageWinOwner* pkGame);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // No sound: the inventory's service mode back to 0.
    void PlayCloseSound() override;

    void OnCellClick(uint32_t uiCell);
    void TakeToBag(uint32_t uiCell);
    void AskDeposit();
    void AskWithdraw();

    ItemObject* GetSlotItem(uint32_t uiSlot) const override;
    int64_t GetStoredMoney() const override;
    bool DropOnCell(const DragSlotIcon& kIcon, uint32_t uiCell) override;

protected:
    uint32_t PageTooltipKey(uint32_t uiPage, bool bShown) const override;
    const StorageRules& Rules() const override;
};

GuildAcademyStorageWin* CreateGuildAcademyStorageWin(PgEventSink* pkOwner, StorageWinOwner* pkGame);
