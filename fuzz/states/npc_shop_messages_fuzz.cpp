// The NPC merchant and trainer lists of the zone (first byte picks the message): 15/9 the shop's
// goods, 15/10 the trainer's skill books, 15/11 the single-list merchant's goods, through the
// in-game state's handlers and the installed receivers into the shop lists; and the item list's
// purchase count from the next bytes (money, points, prices). The item and skill tables are the
// merchant tests' own small set. Properties beyond "no crash": the bounded lists hold at most 200
// entries and the item list no more than its positions reach; every entry of the lists can be read
// back; a purchase is either a refusal or a count no larger than the stack size.
#include "client/characters/items/ShopItemLists.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/windows/npc/shop/NPCItemWin.h"
#include "client/windows/tests/npc/NpcShopTestTables.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
void CheckList(uint32_t uiCount, const ShopEntry* (ShopItemLists::*pfnEntry)(uint32_t) const)
{
    FUZZ_CHECK(uiCount <= ShopItemLists::kListCapacity);
    for (uint32_t i = 0; i < uiCount; ++i)
        FUZZ_CHECK((ShopItemLists::Get().*pfnEntry)(i) != nullptr);
    FUZZ_CHECK((ShopItemLists::Get().*pfnEntry)(uiCount) == nullptr);
}

template <class T>
T Take(const uint8_t*& rpucData, size_t& ruiSize)
{
    T kValue{};
    const size_t uiBytes = ruiSize < sizeof(T) ? ruiSize : sizeof(T);
    std::memcpy(&kValue, rpucData, uiBytes);
    rpucData += uiBytes;
    ruiSize -= uiBytes;
    return kValue;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static npcshoptest::NpcShopTables s_kTables;
    static bool s_bInstalled = (InstallGameNpcShopWindows(), true);
    static GameFrameWork s_kState;
    FUZZ_CHECK(s_kTables.Ready() && s_bInstalled);
    if (uiSize < 1)
        return 0;
    const uint8_t ucPick = pucData[0];
    ++pucData;
    --uiSize;
    if (ucPick % 4 == 3)
    {
        const int64_t iMoney = Take<int64_t>(pucData, uiSize);
        const bool bPoints = (Take<uint8_t>(pucData, uiSize) & 1) != 0;
        const uint32_t uiPoints = Take<uint32_t>(pucData, uiSize);
        const uint32_t uiPrice = Take<uint32_t>(pucData, uiSize);
        const uint32_t uiStack = Take<uint32_t>(pucData, uiSize);
        const uint32_t uiHonour = Take<uint32_t>(pucData, uiSize);
        const uint32_t uiPointPrice = Take<uint32_t>(pucData, uiSize);
        const NpcItemPurchase kBuy = NpcItemPurchase::For(iMoney, bPoints, uiPoints, uiPrice, uiStack, uiHonour, uiPointPrice);
        FUZZ_CHECK(kBuy.uiCount <= uiStack);
        FUZZ_CHECK(kBuy.uiRefusalKey == 0 || kBuy.uiCount == 0);
        return 0;
    }
    ByteReader kReader(pucData, uiSize);
    s_kState.OnPacket(15, 9 + ucPick % 4, kReader);
    const ShopItemLists& kLists = ShopItemLists::Get();
    CheckList(kLists.GetCountA(), &ShopItemLists::GetEntryA);
    CheckList(kLists.GetCountB(), &ShopItemLists::GetEntryB);
    CheckList(kLists.GetCountC(), &ShopItemLists::GetEntryC);
    CheckList(kLists.GetProductionBookCount(), &ShopItemLists::GetProductionBookEntry);
    for (uint32_t uiLine : ShopItemLists::kBaseClasses)
    {
        FUZZ_CHECK(kLists.GetActiveBookCount(uiLine) <= ShopItemLists::kListCapacity);
        FUZZ_CHECK(kLists.GetPassiveBookCount(uiLine) <= ShopItemLists::kListCapacity);
    }
    // The item list is dense by position: at most one entry per position byte.
    FUZZ_CHECK(kLists.GetListD().size() <= 256);
    return 0;
}
