// The storage answers of the zone (first byte picks the reader): 0 the NPC storage's list (15/8,
// the storage table), 1 the guild academy storage's answer (38/110, the academy table), 2 a
// storage money answer (12/29, 12/31: money and result) followed by an item cell change into a
// storage slot (12/1) through the in-game state's handlers. The item tables are the item tests'
// own small set. Properties beyond "no crash": every stored item's class is 0-27; the academy
// table holds nothing past slot 71; money read from a message is the message's own eight bytes
// (or 0 when it is too short).
#include "client/characters/items/StorageSlots.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/windows/items/storage/GuildAcademyStorageWin.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
uint64_t MoneyAt(const uint8_t* pucData, size_t uiSize, size_t uiOffset)
{
    if (uiSize < uiOffset + 9)
        return 0;
    uint64_t ulMoney = 0;
    std::memcpy(&ulMoney, pucData + uiOffset, 8);
    return ulMoney;
}

void CheckItem(const ItemObject* pkItem)
{
    if (pkItem == nullptr)
        return;
    FUZZ_CHECK(pkItem->GetItemClass() <= kLastItemClass);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static ItemTableScope s_kTables;
    static bool s_bInstalled = (InstallGameStorageWindows(), true);
    FUZZ_CHECK(s_kTables.Ready() && s_bInstalled);
    if (uiSize < 1)
        return 0;
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBody = uiSize - 1;
    switch (pucData[0] % 3)
    {
    case 0:
    {
        StorageSlots& rkSlots = StorageSlots::Get();
        FUZZ_CHECK(rkSlots.ReadStorageMessage(ByteReader(pucBody, uiBody)));
        FUZZ_CHECK(rkSlots.GetMoney() == MoneyAt(pucBody, uiBody, 0));
        for (uint32_t i = 0; i < StorageSlots::kSlotCount; ++i)
            CheckItem(rkSlots.GetSlot(i));
        StorageSlots::Reset();
        break;
    }
    case 1:
    {
        AcademyStorageSlots& rkSlots = AcademyStorageSlots::Get();
        FUZZ_CHECK(rkSlots.ReadMessage(std::span<const uint8_t>(pucBody, uiBody)));
        FUZZ_CHECK(rkSlots.GetMoney() == MoneyAt(pucBody, uiBody, 2));
        for (uint32_t i = 0; i < AcademyStorageSlots::kSlotCount; ++i)
            CheckItem(rkSlots.GetSlot(i));
        FUZZ_CHECK(rkSlots.GetSlot(AcademyStorageSlots::kSlotCount) == nullptr);
        rkSlots.Clear();
        break;
    }
    default:
    {
        static GameFrameWork s_kState;
        const size_t uiMoney = uiBody < 10 ? uiBody : 10;
        ByteReader kMoney(pucBody, uiMoney);
        s_kState.OnPacket(12, (pucData[0] & 0x80) != 0 ? 31 : 29, kMoney);
        ByteReader kCell(pucBody + uiMoney, uiBody - uiMoney);
        s_kState.OnPacket(12, 1, kCell);
        for (uint32_t i = 0; i < StorageSlots::kSlotCount; ++i)
            CheckItem(StorageSlots::Get().GetSlot(i));
        for (uint32_t i = 0; i < AcademyStorageSlots::kSlotCount; ++i)
            CheckItem(AcademyStorageSlots::Get().GetSlot(i));
        StorageSlots::Reset();
        AcademyStorageSlots::Get().Clear();
        break;
    }
    }
    return 0;
}
