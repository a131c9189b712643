// The trade and private store messages of the zone through the in-game state's handlers (with the
// trade and store receivers installed): the input is a run of messages, each a command byte (the
// high bit picks department 26 over 19), a length byte and that many payload bytes. The item
// tables are the item tests' own small set; the bag holds a stack in cells 0-3. Properties beyond
// "no crash": every handled message answers its own length; the trade record holds offers only in
// slots 0-11, each own offer remembering a bag cell below 96; the browsed store holds items only in
// its 20 slots, each of a class 0-27.
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/characters/trade/TradeState.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameStoreState.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
void FillBag()
{
    for (uint32_t uiCell = 0; uiCell < 4; ++uiCell)
    {
        ItemObjectPtr spItem = CreateItemById(1000);
        if (spItem != nullptr)
            Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiCell);
    }
}

void CheckTradeRecord()
{
    const TradeState& kTrade = TradeState::Get();
    for (uint32_t i = 0; i < TradeState::kOfferCount; ++i)
    {
        if (kTrade.GetOwnItem(i) != nullptr)
        {
            const int32_t iCell = kTrade.GetOwnBagSlot(i);
            FUZZ_CHECK(iCell >= 0 && iCell < 96);
        }
        if (const ItemObject* pkItem = kTrade.GetPartnerItem(i))
            FUZZ_CHECK(pkItem->GetItemClass() <= kLastItemClass);
    }
    FUZZ_CHECK(kTrade.GetOwnItem(TradeState::kOfferCount) == nullptr);
    FUZZ_CHECK(kTrade.GetPartnerItem(TradeState::kOfferCount) == nullptr);
}

void CheckStore()
{
    const GameStoreState& kStore = GameStoreState::Get();
    for (size_t i = 0; i < GameStoreState::kSlotCount; ++i)
    {
        const StoreSlotState* pkSlot = kStore.GetSlot(i);
        FUZZ_CHECK(pkSlot != nullptr);
        if (pkSlot->spItem != nullptr)
            FUZZ_CHECK(pkSlot->spItem->GetItemClass() <= kLastItemClass);
    }
    FUZZ_CHECK(kStore.GetSlot(GameStoreState::kSlotCount) == nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static ItemTableScope s_kTables;
    static bool s_bInstalled = (InstallGameTradeWindows(), true);
    FUZZ_CHECK(s_kTables.Ready() && s_bInstalled);
    static GameFrameWork s_kState;
    FillBag();
    size_t uiAt = 0;
    while (uiAt + 2 <= uiSize)
    {
        const uint8_t ucPick = pucData[uiAt];
        const size_t uiLength = pucData[uiAt + 1];
        uiAt += 2;
        const size_t uiTake = uiLength < uiSize - uiAt ? uiLength : uiSize - uiAt;
        const int iDepartment = (ucPick & 0x80) != 0 ? 26 : 19;
        const int iCommand = (ucPick & 0x3F) % 37;
        ByteReader kPayload(pucData + uiAt, uiTake);
        const int iAnswer = s_kState.OnPacket(iDepartment, iCommand, kPayload);
        FUZZ_CHECK(iAnswer == 0 || iAnswer == static_cast<int>(uiTake));
        uiAt += uiTake;
        CheckTradeRecord();
        CheckStore();
    }
    TradeState::Reset();
    GameStoreState::Get().Reset();
    Inventory::Get().ClearBag();
    return 0;
}
