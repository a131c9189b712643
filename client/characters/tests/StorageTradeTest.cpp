/*
 * Checks the slot table of the character's storage and the two sides of a trade, both reached
 * through a shared instance that outlives a single test. Storage is filled by a byte message or
 * slot by slot, then searched within a usable size that grows with charged effects. The trade test
 * follows offers in and out by slot and watches the item's reference count. Item tables have to be
 * ready before an item is created, and the shared state is reset around the checks so that one
 * test does not see another's slots.
 */
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/characters/trade/TradeState.h"

#include <gtest/gtest.h>

namespace
{
// Resets the shared storage on entry and on exit, so it is also emptied when an ASSERT leaves the
// test early. Declared after the item tables, it is destroyed before them.
struct StorageScope
{
    StorageScope() { StorageSlots::Reset(); }
    ~StorageScope() { StorageSlots::Reset(); }
};

bool ReadStorage(const ItemMessageBuilder& kMessage)
{
    return StorageSlots::Get().ReadStorageMessage(ByteReader(kMessage.Data().data(), kMessage.Data().size()));
}
}  // namespace

TEST(StorageSlotsTest, MessagesKeepTheWholeMoneyAndOnlyStorageLocations)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    StorageScope kScope;
    StorageSlots& rkStorage = StorageSlots::Get();
    ItemObjectPtr spOld = CreateItemById(1000);
    // Slot 50 is filled beforehand and is not named in the message, so finding it empty later
    // proves that a message replaces the table instead of adding to it.
    rkStorage.SetSlot(spOld.get(), 50);
    ItemMessageBuilder kMessage;
    const uint64_t ulMoney = 5000000000ull;
    // The money travels as two 32-bit halves, low half first: 5000000000 is 1 * 2^32 + 705032704.
    // A reader that dropped the high half would report 705032704. The last byte is the number of
    // entries.
    kMessage.U32(static_cast<uint32_t>(ulMoney)).U32(static_cast<uint32_t>(ulMoney >> 32)).U8(5);
    kMessage.Entry(0x1803, 1000, {4});   // storage slot 3
    kMessage.Entry(0x2405, 1000, {1});   // a bag location: dropped
    kMessage.Entry(0x1800 | 143, 1001, {2, 0});
    kMessage.Entry(0x1800 | 144, 1001, {2, 0});  // beyond the table
    kMessage.Entry(0x1804, 1100, {1, 2, 3});     // unknown class: five bytes counted, the rest is read as the next entry
    EXPECT_TRUE(ReadStorage(kMessage));
    EXPECT_EQ(rkStorage.GetMoney(), ulMoney);
    EXPECT_EQ(rkStorage.GetSlot(50), nullptr);
    ASSERT_NE(rkStorage.GetSlot(3), nullptr);
    EXPECT_EQ(rkStorage.GetSlot(3)->GetCount(), 4u);
    EXPECT_EQ(rkStorage.GetSlot(5), nullptr);
    EXPECT_NE(rkStorage.GetSlot(143), nullptr);
    EXPECT_EQ(rkStorage.GetSlot(144), nullptr);
    // An empty message empties the table and sets the money.
    ItemMessageBuilder kEmpty;
    kEmpty.U32(7).U32(0).U8(0);
    EXPECT_TRUE(ReadStorage(kEmpty));
    EXPECT_EQ(rkStorage.GetSlot(3), nullptr);
    EXPECT_EQ(rkStorage.GetMoney(), 7u);
}

TEST(StorageSlotsTest, TheUsableSizeBoundsTheSlotSearch)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    StorageScope kScope;
    StorageSlots& rkStorage = StorageSlots::Get();
    ItemObjectPtr spWeapon = CreateItemById(1005);
    // The weapons fill slots 0 to 107, which covers the 72 slots usable now and also the 36 that
    // the first storage page adds.
    for (uint32_t i = 0; i < 108; ++i)
        rkStorage.SetSlot(spWeapon.get(), i);
    EXPECT_EQ(StorageSlots::GetUsableSize(), 72u);
    EXPECT_EQ(rkStorage.FindSlotForItem(*spWeapon), -1);
    AddChargedEffect({1, 3, 0, 0});  // one storage page
    EXPECT_EQ(StorageSlots::GetUsableSize(), 108u);
    EXPECT_EQ(rkStorage.FindSlotForItem(*spWeapon), -1);  // 108 and above are not usable
    rkStorage.SetSlot(nullptr, 100);
    EXPECT_EQ(rkStorage.FindSlotForItem(*spWeapon), 100);
    ItemObjectPtr spStack = CreateItemById(1000);
    spStack->SetCount(10);
    // Slot 100 is still empty and comes earlier, yet 107 is expected, because a stack with room
    // left wins over a free slot.
    rkStorage.SetSlot(spStack.get(), 107);
    EXPECT_EQ(rkStorage.FindSlotForItem(*spStack), 107);  // a partial stack before an empty slot
    // Five pages would give 72 + 5 * 36 = 252 slots, but the usable size stops at 144, the length
    // of the table.
    for (uint32_t i = 0; i < 4; ++i)
        AddChargedEffect({2 + i, 3, 0, 0});
    EXPECT_EQ(StorageSlots::GetUsableSize(), 144u);
    rkStorage.SetSlot(spWeapon.get(), 144);  // ignored
    EXPECT_EQ(rkStorage.GetSlot(144), nullptr);
}

TEST(TradeStateTest, OffersFlagsAndClearing)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    TradeState::Reset();
    TradeState& rkTrade = TradeState::Get();
    ItemObjectPtr spOwn = CreateItemById(1000);
    ItemObjectPtr spPartner = CreateItemById(1005);
    // The local pointer already holds references, so the checks compare with this starting count
    // and not with a fixed number.
    const uint32_t uiBase = spOwn->GetRefCount();
    rkTrade.SetOwnItem(spOwn.get(), 3, 17);
    rkTrade.SetOwnItem(spOwn.get(), 3, 17);
    EXPECT_EQ(spOwn->GetRefCount(), uiBase + 1);  // the same item twice keeps one reference
    // Offer slots run from 0 to 11. Index 12 is refused without taking a reference.
    rkTrade.SetOwnItem(spOwn.get(), 12, 5);
    EXPECT_EQ(spOwn->GetRefCount(), uiBase + 1);
    rkTrade.SetPartnerItem(spPartner.get(), 11);
    rkTrade.SetPartnerItem(spPartner.get(), 12);
    EXPECT_EQ(rkTrade.GetPartnerItem(11), spPartner.get());
    EXPECT_EQ(rkTrade.GetPartnerItem(12), nullptr);
    EXPECT_EQ(rkTrade.GetOwnItem(3), spOwn.get());
    EXPECT_EQ(rkTrade.GetOwnBagSlot(3), 17);
    EXPECT_EQ(rkTrade.GetOwnBagSlot(12), -1);
    EXPECT_EQ(rkTrade.RemoveOwnItem(12), -1);
    EXPECT_EQ(rkTrade.GetOwnItem(3), spOwn.get());
    // Removing an offer gives back the bag slot the item came from, here 17, and drops the trade's
    // reference.
    EXPECT_EQ(rkTrade.RemoveOwnItem(3), 17);
    EXPECT_EQ(rkTrade.GetOwnItem(3), nullptr);
    EXPECT_EQ(spOwn->GetRefCount(), uiBase);
    rkTrade.RemovePartnerItem(11);
    EXPECT_EQ(rkTrade.GetPartnerItem(11), nullptr);

    rkTrade.SetOwnItem(spOwn.get(), 0, 40);
    rkTrade.SetPartnerItem(spPartner.get(), 0);
    rkTrade.SetFlagA(1);
    rkTrade.SetFlagB(1);
    rkTrade.SetFlagC(1);
    rkTrade.SetOpen(true);
    rkTrade.Clear();
    // The OR is 0 only when all three flags are 0.
    EXPECT_EQ(rkTrade.GetFlagA() | rkTrade.GetFlagB() | rkTrade.GetFlagC(), 0);
    for (uint32_t i = 0; i < TradeState::kOfferCount; ++i)
    {
        EXPECT_EQ(rkTrade.GetOwnBagSlot(i), 0);  // 0, not -1
        EXPECT_EQ(rkTrade.GetOwnItem(i), nullptr);
        EXPECT_EQ(rkTrade.GetPartnerItem(i), nullptr);
    }
    EXPECT_TRUE(rkTrade.IsOpen());  // the caller closes the trade
    TradeState::Reset();
    EXPECT_FALSE(rkTrade.IsOpen());
}
