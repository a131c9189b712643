/*
 * Checks the inventory, the charged effects and the weapon titles of the own character against
 * small item tables loaded for each test. Inventory contents arrive either as a server-style
 * message, built byte by byte and read through Read, or by placing created items straight into
 * slots; the searches, counts and pairing rules are then asked about the result. The inventory is
 * one shared object reached through Inventory::Get, so what a test places stays there until
 * something clears it. An item is shared by its slots and the test's own pointer, so changes made
 * to its record through either side are seen by both.
 */
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/HouseAndTitleTables.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/tests/TableTestFiles.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// An inventory message of count entries of class-0 items (id 1000, count byte 1).
ItemMessageBuilder CountItems(uint8_t ucType, const std::vector<uint16_t>& kLocations, uint16_t usId = 1000)
{
    // The message starts with the entry count and the inventory type. Each entry then has 5 bytes
    // of head, including location and id, and here 1 byte of count, so n entries make 2 + 6 * n
    // bytes.
    ItemMessageBuilder kMessage;
    kMessage.U8(static_cast<uint8_t>(kLocations.size())).U8(ucType);
    for (uint16_t usLocation : kLocations)
        kMessage.Entry(usLocation, usId, {1});
    return kMessage;
}

// Returns how many bytes the inventory used, which lets the tests see whether skipped entries were
// stepped over by the right length.
uint32_t Read(const ItemMessageBuilder& kMessage)
{
    return Inventory::Get().ReadInventoryMessage(ByteReader(kMessage.Data().data(), kMessage.Data().size()));
}

// A record with the given key and effect id and its two last fields at 0. The key names the record
// for removal, while the effect id selects the table row with its kind and value.
ChargedEffectRecord ChargedRecord(uint32_t uiKey, uint16_t usId) { return {uiKey, usId, 0, 0}; }
}  // namespace

TEST(InventoryTest, SlotsOfEveryTypeAreBoundedByTheirCapacity)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    const struct
    {
        uint32_t uiType;
        uint32_t uiCapacity;
    } akCases[] = {{kInvBag, 96}, {kInvEquipment, 29}, {kInvCharged, 107}, {kInvList15, 42}, {kInvList2, 96},
                   {kInvFurnitureB, 98}, {kInvFurnitureC, 98}, {kInvFurnitureD, 98}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.uiType);
        // Empties the shared inventory so that each type starts without the items of the case
        // before.
        Inventory::Reset();
        const uint16_t usLast = MakeLocation(kCase.uiType, kCase.uiCapacity - 1);
        const uint16_t usBeyond = MakeLocation(kCase.uiType, kCase.uiCapacity);
        const uint16_t usFar = MakeLocation(kCase.uiType, 1023);
        // Entries beyond the capacity are not placed, but their bytes are still used: 2 + 3 * 6 =
        // 20.
        EXPECT_EQ(Read(CountItems(static_cast<uint8_t>(kCase.uiType), {usLast, usBeyond, usFar})), 2u + 3 * 6);
        EXPECT_NE(Inventory::Get().GetItem(kCase.uiType, kCase.uiCapacity - 1), nullptr);
        EXPECT_EQ(Inventory::Get().GetItem(kCase.uiType, kCase.uiCapacity), nullptr);
        ItemObjectPtr spItem = CreateItemById(1000);
        EXPECT_EQ(Inventory::Get().PlaceItem(kCase.uiType, spItem.get(), kCase.uiCapacity), false);
    }
}

TEST(InventoryTest, MessagesClearTheNamedInventoryAndPlaceByEachEntrysLocation)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    // Each entry goes where its own location says, so this bag message also fills equipment slot
    // 2, and the next message then clears it.
    ASSERT_EQ(Read(CountItems(kInvBag, {MakeLocation(kInvBag, 4), MakeLocation(kInvEquipment, 2)})), 14u);
    ASSERT_EQ(Read(CountItems(kInvEquipment, {MakeLocation(kInvEquipment, 3)})), 8u);
    EXPECT_EQ(rkInventory.GetItem(kInvEquipment, 2), nullptr);  // cleared by the equipment message
    EXPECT_NE(rkInventory.GetItem(kInvEquipment, 3), nullptr);
    // A bag message with an equipment location fills the equipment and keeps it; only the bag is cleared.
    rkInventory.SetRequestPending(true);
    EXPECT_EQ(Read(CountItems(kInvBag, {MakeLocation(kInvEquipment, 5)})), 8u);
    EXPECT_FALSE(rkInventory.IsRequestPending());
    EXPECT_EQ(rkInventory.GetItem(kInvBag, 4), nullptr);
    EXPECT_NE(rkInventory.GetItem(kInvEquipment, 3), nullptr);
    EXPECT_NE(rkInventory.GetItem(kInvEquipment, 5), nullptr);
    // An empty message clears the named inventory and uses its two bytes.
    EXPECT_EQ(Read(CountItems(kInvEquipment, {})), 2u);
    EXPECT_EQ(rkInventory.GetItem(kInvEquipment, 5), nullptr);
    // Type 7 discards; charged slot 11 is the first entry of the larger array.
    EXPECT_EQ(Read(CountItems(kInvCharged, {MakeLocation(kInvDiscard, 1), MakeLocation(kInvCharged, 11), MakeLocation(kInvCharged, 106)})), 20u);
    EXPECT_NE(rkInventory.GetItem(kInvCharged, 11), nullptr);
    EXPECT_NE(rkInventory.GetItem(kInvCharged, 106), nullptr);
    EXPECT_EQ(rkInventory.GetItem(kInvCharged, 10), nullptr);
}

TEST(InventoryTest, UnreadableAndCutEntriesAreSkippedOrEndTheMessage)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemMessageBuilder kMessage;
    kMessage.U8(4).U8(kInvBag);
    kMessage.Entry(MakeLocation(kInvBag, 0), 4321, {});        // no row: 5 bytes
    kMessage.Entry(MakeLocation(kInvBag, 1), 1100, {9, 9, 9}); // unknown class: 5 + 3
    kMessage.Entry(MakeLocation(kInvBag, 2), 1000, {4});
    kMessage.U8(0).U16(MakeLocation(kInvBag, 3)).U16(1002).U8(1); // cut class-2 entry
    // The first two entries place nothing but are stepped over by 5 and 8 bytes, so the third is
    // read from its proper start. The cut entry ends the reading and its 6 bytes are not counted,
    // leaving 21.
    EXPECT_EQ(Read(kMessage), 2u + 5 + 8 + 6);
    EXPECT_EQ(Inventory::Get().CountUsedBagSlots(), 1u);
    EXPECT_EQ(Inventory::Get().GetItem(kInvBag, 2)->GetCount(), 4u);
}

TEST(InventoryTest, TheFirstFurnitureInventoryKeepsOccupiedSlotsAndTheOthersReplace)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    for (uint32_t uiType : {kInvFurnitureA, kInvFurnitureB})
    {
        SCOPED_TRACE(uiType);
        ItemMessageBuilder kMessage;
        kMessage.U8(2).U8(static_cast<uint8_t>(uiType));
        kMessage.Entry(MakeLocation(uiType, 7), 1000, {1});
        kMessage.Entry(MakeLocation(uiType, 7), 1000, {2});
        Read(kMessage);
        // Both entries name slot 7, with counts 1 and 2, so the count that remains tells which of
        // them won.
        EXPECT_EQ(rkInventory.GetItem(uiType, 7)->GetCount(), uiType == kInvFurnitureA ? 1u : 2u);
    }
    ItemObjectPtr spItem = CreateItemById(1009);
    EXPECT_TRUE(rkInventory.PlaceFurniture(kInvFurnitureD, 97, spItem.get()));
    EXPECT_FALSE(rkInventory.PlaceFurniture(kInvFurnitureD, 98, spItem.get()));
    EXPECT_FALSE(rkInventory.PlaceFurniture(kInvBag, 1, spItem.get()));
    // Placing null reports false but still empties the slot: the item put into slot 97 above is
    // gone afterwards.
    EXPECT_FALSE(rkInventory.PlaceFurniture(kInvFurnitureD, 97, nullptr));
    EXPECT_EQ(rkInventory.GetItem(kInvFurnitureD, 97), nullptr);
    // The placement searched for is the 16-bit value at byte 3 of the item's record. The item has
    // to be placed again first, because the null placement took it out of its slot.
    SetRecordU16(spItem->GetRecordForChange(), 3, 0x0203);
    rkInventory.PlaceFurniture(kInvFurnitureC, 5, spItem.get());
    EXPECT_EQ(rkInventory.FindFurnitureByPlacement(0x0203), spItem.get());
    EXPECT_EQ(rkInventory.FindFurnitureByPlacement(0x0204), nullptr);
    rkInventory.ClearExtraInventories();
    EXPECT_EQ(rkInventory.FindFurnitureByPlacement(0x0203), nullptr);
}

TEST(InventoryTest, PlacementCountsRiseOnEveryPlacementAndResetWithTheirList)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    ItemObjectPtr spItem = CreateItemById(1000);
    EXPECT_TRUE(rkInventory.PlaceItem(kInvList2, spItem.get(), 3));
    // Placing the same item into the same slot again raises the placement count to 2, although the
    // slot still holds a single item.
    EXPECT_TRUE(rkInventory.PlaceItem(kInvList2, spItem.get(), 3));
    EXPECT_TRUE(rkInventory.PlaceItem(kInvList15, spItem.get(), 41));
    EXPECT_FALSE(rkInventory.PlaceItem(kInvFurnitureB, spItem.get(), 1));
    EXPECT_EQ(rkInventory.GetList2Count(), 2u);
    EXPECT_EQ(rkInventory.GetList15Count(), 1u);
    // Every slot holds one reference: the item lives while a slot holds it.
    EXPECT_EQ(spItem->GetRefCount(), 3u);
    // Clearing the list gives back its one reference and starts its placement count at 0 again.
    rkInventory.ClearType2Slots();
    EXPECT_EQ(rkInventory.GetList2Count(), 0u);
    EXPECT_EQ(spItem->GetRefCount(), 2u);
}

TEST(InventoryTest, SearchesAndCountsOverBagAndEquipment)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    ItemMessageBuilder kMessage;
    kMessage.U8(5).U8(kInvBag);
    kMessage.Entry(MakeLocation(kInvBag, 3), 1000, {7});
    kMessage.Entry(MakeLocation(kInvBag, 9), 1000, {50});
    kMessage.Entry(MakeLocation(kInvEquipment, 1), 1000, {2});
    kMessage.Entry(MakeLocation(kInvBag, 10), 1103, {4});
    kMessage.Entry(MakeLocation(kInvBag, 11), 1105, {1});
    Read(kMessage);
    // The item is in both places, and the equipped one is returned before those in the bag.
    EXPECT_EQ(rkInventory.FindItem(1000), rkInventory.GetItem(kInvEquipment, 1));
    EXPECT_EQ(rkInventory.FindItem(kNoItemId), nullptr);
    // This count covers the bag, 7 + 50 = 57; the stackable count below also takes the 2 in the
    // equipment and gives 59.
    EXPECT_EQ(rkInventory.CountItem(1000), 57u);
    EXPECT_EQ(rkInventory.CountStackableItem(1000), 59u);
    EXPECT_EQ(rkInventory.CountUsedBagSlots(), 4u);
    // The stack of item 1103 counts with its 4 pieces, not as one item.
    EXPECT_EQ(rkInventory.CountFreeStatResetItems(), 4u);
    // The result is a packed location, not a bare slot: its low part 0x0B is bag slot 11, where
    // item 1105 lies. When nothing is found the result is -1, as for the vault item below.
    EXPECT_EQ(rkInventory.FindWeaponTitleClearItem(), 0x240B);
    EXPECT_EQ(rkInventory.FindVaultItem(), -1);
    // The partial stack at slot 3 is found first; slot 0 is the first empty one.
    EXPECT_EQ(rkInventory.FindBagSlotForItem(*CreateItemById(1000)), 3);
    // No stack of item 1001 is in the bag, so it needs an empty slot.
    EXPECT_EQ(rkInventory.FindBagSlotForItem(*CreateItemById(1001)), 0);
    EXPECT_TRUE(rkInventory.HasRoomFor(1001));
}

TEST(InventoryTest, BagSizeGrowsWithBagPageEffects)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    // One item object is enough to fill the bag, since several slots can hold the same item.
    ItemObjectPtr spItem = CreateItemById(1005);
    for (uint32_t i = 0; i < 48; ++i)
        rkInventory.PlaceItem(kInvBag, spItem.get(), i);
    EXPECT_EQ(Inventory::GetUsableBagSize(), 48u);
    EXPECT_EQ(rkInventory.FindBagSlotForItem(*spItem), -1);  // slots 48-95 lie beyond the usable size
    EXPECT_TRUE(rkInventory.HasRoomFor(1005));                // the whole bag is walked
    // Effect 2 adds 24 slots, 48 + 24 = 72, which makes slot 48 the first free one in reach.
    AddChargedEffect(ChargedRecord(1, 2));
    EXPECT_EQ(Inventory::GetUsableBagSize(), 72u);
    EXPECT_EQ(rkInventory.FindBagSlotForItem(*spItem), 48);
    AddChargedEffect(ChargedRecord(2, 4));
    AddChargedEffect(ChargedRecord(3, 4));
    EXPECT_EQ(Inventory::GetUsableBagSize(), 96u);  // never beyond the bag
    for (uint32_t i = 48; i < 96; ++i)
        rkInventory.PlaceItem(kInvBag, spItem.get(), i);
    EXPECT_FALSE(rkInventory.HasRoomFor(1005));
    EXPECT_EQ(rkInventory.FindBagSlotForItem(*spItem), -1);
}

TEST(InventoryTest, WeaponQuestionsReadTheEquippedWeapon)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    EXPECT_EQ(rkInventory.GetEquippedWeapon(), nullptr);
    // With an empty hand questions 2 and 6 are still answered with yes, so a missing weapon must
    // not simply give false.
    const bool abNone[12] = {false, false, true, false, false, false, true, false, false, false, false, false};
    for (uint32_t q = 0; q < 12; ++q)
        EXPECT_EQ(rkInventory.QueryWeaponKind(q), abNone[q]) << q;
    ItemObjectPtr spWeapon = CreateItemById(1101);  // hand flag 1, kind 7
    rkInventory.PlaceItem(kInvEquipment, spWeapon.get(), 10);
    EXPECT_EQ(rkInventory.GetEquippedWeapon(), spWeapon.get());
    EXPECT_TRUE(rkInventory.QueryWeaponKind(1));
    EXPECT_FALSE(rkInventory.QueryWeaponKind(0));
    EXPECT_TRUE(rkInventory.QueryWeaponKind(3));
    // There are twelve questions, 0 to 11, and a number past them gives false.
    EXPECT_FALSE(rkInventory.QueryWeaponKind(12));
    // Class-26 items in slot 13 win over slot 11 and take charges down to 0.
    ItemMessageBuilder kBow;
    // The item is read from its id and a charge value of 1, without the location an inventory
    // message would carry.
    kBow.U16(1102).U32(1);
    ByteReader kReader(kBow.Data().data(), kBow.Data().size());
    uint32_t uiLength = 0;
    ItemObjectPtr spBow = CreateItem(kReader, uiLength);
    rkInventory.PlaceItem(kInvEquipment, spBow.get(), 13);
    EXPECT_EQ(rkInventory.GetEquippedClass26Item(), spBow.get());
    rkInventory.UseEquippedClass26Charge();
    // The second use finds the charge at 0 and must leave it there; an unsigned value taken below
    // 0 would wrap to a huge number.
    rkInventory.UseEquippedClass26Charge();
    EXPECT_EQ(static_cast<ChargedValueItem*>(spBow.get())->GetValue(), 0u);
}

TEST(InventoryTest, WeaponQuestionThreeIsFalseForHandFlagTwoAndKindSeven)
{
    // The row has weapon kind 7 like item 1101, for which question 3 was true, and differs in
    // having hand flag 2. The hand flag therefore decides the answer here.
    ItemTableScope kTables({{2000, 5, 1, "odd", 2, 7}});
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spWeapon = CreateItemById(2000);
    Inventory::Get().PlaceItem(kInvEquipment, spWeapon.get(), 12);
    EXPECT_FALSE(Inventory::Get().QueryWeaponKind(3));
}

TEST(InventoryTest, HandItemsMustMatchTheEquippedChargedItem)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    ItemInfoColumns kSword;
    ASSERT_TRUE(ItemInfoColumns::Find(1101, kSword));
    ItemInfoColumns kOneHand;
    ASSERT_TRUE(ItemInfoColumns::Find(1005, kOneHand));
    ItemInfoColumns kBow;
    ASSERT_TRUE(ItemInfoColumns::Find(1102, kBow));
    // With nothing equipped there is nothing to disagree with.
    EXPECT_TRUE(rkInventory.IsCompatibleWithEquipped(kOneHand));
    ItemObjectPtr spBow = CreateItemById(1102);
    rkInventory.PlaceItem(kInvEquipment, spBow.get(), 11);
    EXPECT_TRUE(rkInventory.IsCompatibleWithEquipped(kSword));  // same hand flag and kind
    EXPECT_FALSE(rkInventory.IsCompatibleWithEquipped(kOneHand));
    // The second half asks the other way round: the charged item is now the candidate and is
    // measured against the item in slot 10.
    rkInventory.ClearEquipment();
    ItemObjectPtr spOneHand = CreateItemById(1005);
    rkInventory.PlaceItem(kInvEquipment, spOneHand.get(), 10);
    EXPECT_FALSE(rkInventory.IsCompatibleWithEquipped(kBow));
}

TEST(InventoryTest, PairingRulesOfWeaponsShieldsAndChargedItemsPerSlot)
{
    // {id, class, stack, name, hand flag, weapon kind}
    std::vector<TestItemRow> kRows = DefaultTestItemRows();
    kRows.push_back({3001, 26, 1, "chargedA", 1, 4});
    kRows.push_back({3002, 26, 1, "chargedB", 0, 4});
    kRows.push_back({3003, 5, 1, "bowMatch", 1, 4});
    kRows.push_back({3004, 5, 1, "otherKind", 1, 2});
    kRows.push_back({3005, 7, 1, "shieldHand1", 1, 9});
    kRows.push_back({3006, 7, 1, "shieldHand0", 0, 9});
    kRows.push_back({3007, 6, 1, "armour", 0, 0});
    ItemTableScope kTables(kRows);
    ASSERT_TRUE(kTables.Ready());
    Inventory& rkInventory = Inventory::Get();
    // EXPECT is used because a fatal ASSERT returns without a value and cannot stand in a function
    // that returns one. A missing row is reported with its id.
    auto Row = [](uint16_t usId) {
        ItemInfoColumns kRow;
        EXPECT_TRUE(ItemInfoColumns::Find(usId, kRow)) << usId;
        return kRow;
    };
    struct Case
    {
        const char* pcName;
        std::vector<std::pair<uint32_t, uint16_t>> kEquipped;  // {slot, item id}
        uint16_t usCandidate;
        bool bCompatible;
    };
    // In the case of slot 13 before slot 11, item 3001 in slot 11 would match 3003, but 3002 in
    // slot 13 is asked first and has the other hand flag, so the answer is false. The shields have
    // kind 9 against the charged item's 4 and still pair, because for them only the hand counts.
    const Case akCases[] = {
        // Class 5 and 7 are measured against the class-26 item of slot 13, else of slot 11.
        {"weapon, nothing charged", {}, 3004, true},
        {"weapon, same hand and kind", {{13, 3001}, {11, 3002}}, 3003, true},
        {"weapon, other kind", {{13, 3001}}, 3004, false},
        {"weapon, slot 13 before slot 11", {{13, 3002}, {11, 3001}}, 3003, false},
        {"weapon, slot 11 when 13 is not charged", {{13, 3007}, {11, 3001}}, 3003, true},
        {"shield, same hand", {{11, 3001}}, 3005, true},
        {"shield, other hand", {{11, 3001}}, 3006, false},
        {"shield, nothing charged", {}, 3006, true},
        // Class 26 is measured against slots 10 and 12: the hand always, the kind of a class-5 item.
        {"charged, empty hands", {}, 3001, true},
        {"charged, weapon of its kind", {{10, 3003}}, 3001, true},
        {"charged, weapon of another kind", {{12, 3004}}, 3001, false},
        {"charged, shield of its hand (kind not asked)", {{10, 3005}}, 3001, true},
        {"charged, shield of another hand", {{12, 3006}}, 3001, false},
        // Every other class pairs with anything.
        {"armour", {{13, 3001}}, 3007, true},
    };
    for (const Case& rkCase : akCases)
    {
        // Without this the items of the previous case would take part in the comparison.
        rkInventory.ClearEquipment();
        std::vector<ItemObjectPtr> kHeld;
        for (const auto& [uiSlot, usId] : rkCase.kEquipped)
        {
            kHeld.push_back(CreateItemById(usId));
            ASSERT_TRUE(rkInventory.PlaceItem(kInvEquipment, kHeld.back().get(), uiSlot)) << rkCase.pcName;
        }
        EXPECT_EQ(rkInventory.IsCompatibleWithEquipped(Row(rkCase.usCandidate)), rkCase.bCompatible) << rkCase.pcName;
    }
    rkInventory.ClearEquipment();
}

TEST(ChargedEffectsTest, ListsSumsAndRemovals)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    // Starts at a value other than 0 to show that a failed sum still sets its result to 0.
    uint32_t uiSum = 99;
    EXPECT_FALSE(SumChargedEffectValue(2, uiSum));
    EXPECT_EQ(uiSum, 0u);
    // Two records may share a key. Effects 2 and 4 are of the same kind and add up to 3, while
    // effect 3 is of another kind.
    AddChargedEffect(ChargedRecord(7, 2));
    AddChargedEffect(ChargedRecord(7, 4));
    AddChargedEffect(ChargedRecord(8, 77));  // no row: counts for nothing, the scan goes on
    AddChargedEffect(ChargedRecord(9, 3));
    EXPECT_TRUE(SumChargedEffectValue(2, uiSum));
    EXPECT_EQ(uiSum, 3u);
    EXPECT_TRUE(HasChargedEffectKind(3));
    // Removes both records with key 7, which leaves keys 8 and 9.
    RemoveChargedEffect(7);
    EXPECT_FALSE(HasChargedEffectKind(2));
    EXPECT_EQ(GetChargedEffectList().size(), 2u);
}

TEST(ChargedEffectsTest, TheListMessageIsClampedToTheRecordsItHolds)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    // This older record must disappear, because the message replaces the list instead of adding to
    // it.
    AddChargedEffect(ChargedRecord(1, 2));
    ItemMessageBuilder kMessage;
    // The message claims 40 records. One takes 4 + 2 + 4 + 4 = 14 bytes, and the 28 + 13 = 41
    // bytes that follow hold two whole ones.
    kMessage.U16(40);
    kMessage.U32(5).U16(3).U32(10).U32(20);
    kMessage.U32(6).U16(4).U32(10).U32(20);
    kMessage.Fill(13, 0);  // a cut third record
    EXPECT_EQ(ReadChargedEffectList(ByteReader(kMessage.Data().data(), kMessage.Data().size())), 2u);
    ASSERT_EQ(GetChargedEffectList().size(), 2u);
    EXPECT_EQ(GetChargedEffectList().front().uiKey, 5u);
    EXPECT_EQ(GetChargedEffectList().back().usEffectId, 4);
    EXPECT_EQ(GetChargedEffectList().back().uiEnd, 20u);
}


TEST(InventoryTest, HouseCodeAndLearnSkillSoundComeFromTheChargedSlotZeroItemsHouseRow)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    HouseAndTitleTables kHouses;
    ASSERT_TRUE(kHouses.Ready());
    Inventory& rkInventory = Inventory::Get();
    EXPECT_EQ(rkInventory.GetHouseCode(), 0);
    // Until a house has been found, the general sound is used.
    EXPECT_STREQ(rkInventory.GetLearnSkillSound(), "SFX_LearnSkill");

    ItemObjectPtr spNoRow = CreateItemById(1103);  // its look names no house
    rkInventory.PlaceItem(kInvCharged, spNoRow.get(), 0);
    EXPECT_EQ(rkInventory.GetHouseCode(), 0);
    ItemObjectPtr spNoView = CreateItemById(1106);  // no look row at all
    rkInventory.PlaceItem(kInvCharged, spNoView.get(), 0);
    EXPECT_EQ(rkInventory.GetHouseCode(), 0);
    ItemObjectPtr spElsewhere = CreateItemById(1104);
    rkInventory.PlaceItem(kInvCharged, spElsewhere.get(), 1);  // only slot 0 counts
    EXPECT_EQ(rkInventory.GetHouseCode(), 0);

    ItemObjectPtr spHouse = CreateItemById(1104);
    rkInventory.PlaceItem(kInvCharged, spHouse.get(), 0);
    // The code is the low byte of the house row's id, 0x0107, and the sound comes from the same
    // row. The other row, 0x0208, is written first, so taking the first row would give 8.
    EXPECT_EQ(rkInventory.GetHouseCode(), 0x07);
    EXPECT_STREQ(rkInventory.GetLearnSkillSound(), "SFX_House7");
    // The sound found last is kept after the item has gone.
    rkInventory.PlaceItem(kInvCharged, spNoRow.get(), 0);
    EXPECT_EQ(rkInventory.GetHouseCode(), 0);
    EXPECT_STREQ(rkInventory.GetLearnSkillSound(), "SFX_House7");
}

TEST(InventoryTest, WeaponTitleKillsCountUpToTheirLevelsThresholdAndKeepTheTopBits)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    HouseAndTitleTables kTitles;
    ASSERT_TRUE(kTitles.Ready());
    Inventory& rkInventory = Inventory::Get();
    rkInventory.CountWeaponTitleKill(300);  // no weapon: nothing

    ItemObjectPtr spWeapon = CreateItemById(1101);
    ItemRecord& rkRecord = spWeapon->GetRecordForChange();
    // A title slot has 6 bytes: the monster id and a 32-bit value whose low bits count the kills,
    // while the top four bits hold something else and must survive the counting. In the first slot
    // 0x63 is 99 kills and becomes 100.
    const struct
    {
        uint32_t uiOffset;
        uint16_t usMonster;
        uint32_t uiValue;
        uint32_t uiExpected;
    } akSlots[] = {
        {5, 300, 0x30000063, 0x30000064},   // below level 0's threshold (100)
        {11, 300, 0xF0000064, 0xF0000065},  // 100 reached: level 1's threshold (200) counts
        {17, 301, 0x00000005, 0x00000005},  // a monster without title levels
    };
    for (const auto& kSlot : akSlots)
    {
        SetRecordU16(rkRecord, kSlot.uiOffset, kSlot.usMonster);
        SetRecordU32(rkRecord, kSlot.uiOffset + 2, kSlot.uiValue);
    }
    rkInventory.PlaceItem(kInvEquipment, spWeapon.get(), 12);
    // One kill raises both slots that carry monster 300, each judged by its own count. The 301
    // kill finds its slot but no level row, and 999 is in none of the slots.
    rkInventory.CountWeaponTitleKill(300);
    rkInventory.CountWeaponTitleKill(301);
    rkInventory.CountWeaponTitleKill(999);
    for (const auto& kSlot : akSlots)
        EXPECT_EQ(RecordU32(rkRecord, kSlot.uiOffset + 2), kSlot.uiExpected) << kSlot.uiOffset;

    // At the last level's threshold the count stops.
    SetRecordU32(rkRecord, 7, 0x200000C8);
    rkInventory.CountWeaponTitleKill(300);
    EXPECT_EQ(RecordU32(rkRecord, 7), 0x200000C8u);

    // A non-weapon in the hand slot carries no title slots and is left alone.
    Inventory::Reset();
    ItemObjectPtr spOther = CreateItemById(1006);
    SetRecordU16(spOther->GetRecordForChange(), 5, 300);
    // A copy taken before the kill, so that the whole record can be compared and not just the
    // title bytes.
    const ItemRecord kBefore = spOther->GetRecord();
    rkInventory.PlaceItem(kInvEquipment, spOther.get(), 12);
    rkInventory.CountWeaponTitleKill(300);
    EXPECT_EQ(spOther->GetRecord(), kBefore);
}

// The own character's weapon titles come from the equipped weapon's three title slots, each with its
// level for the kill count; kind 10 shows the one asked for (its name made by the game), and id
// 0xFFFF takes every title off.
TEST(InventoryTest, TheOwnWeaponTitlesFollowTheEquippedWeaponAndKind10ShowsOne)
{
    EngineStartupScope kEngine;
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    HouseAndTitleTables kTitles;
    ASSERT_TRUE(kTitles.Ready());
    std::vector<std::pair<uint16_t, int>> kAsked;
    // The text maker is shared by the whole program and this one refers to the local kAsked, so it
    // must be taken away again before the test ends. It records each question and has a name for
    // 300 alone.
    CharMgr::WeaponTitleText() = [&kAsked](uint16_t usMobId, int iLevel) {
        kAsked.emplace_back(usMobId, iLevel);
        return usMobId == 300 ? "Slayer of 300" : "";
    };
    MainChar kMain;
    // Titles 3 (worn) and 4; the weapon title 300 of kind 10 is not a list entry.
    const std::vector<uint8_t> kList = {3, 0xC2, 0xFF, 0xFF, 3, 0, 3, 0xC2, 10, 0xC1, 4, 0x01};
    EXPECT_FALSE(kMain.RefreshWeaponTitles(10, 300)) << "no weapon, no title of the id";
    EXPECT_EQ(kMain.GetWeaponTitleCount(), 0u);
    // The kind asked for is kept even though the title could not be shown.
    EXPECT_EQ(kMain.GetTitleId(), MainChar::kWeaponTitleKind);

    ItemObjectPtr spWeapon = CreateItemById(1101);
    ItemRecord& rkRecord = spWeapon->GetRecordForChange();
    SetRecordU16(rkRecord, 5, 300);
    SetRecordU32(rkRecord, 7, 0xF0000096);  // 150 kills: level 1 (threshold 200); top bits not counted
    SetRecordU16(rkRecord, 11, 0xFFFF);     // an empty slot
    SetRecordU16(rkRecord, 17, 301);        // a monster the table does not know
    SetRecordU32(rkRecord, 19, 5);
    Inventory::Get().PlaceItem(kInvEquipment, spWeapon.get(), 12);

    ASSERT_TRUE(kMain.SetTitleList(kList));
    ASSERT_EQ(kMain.GetTitleCount(), 3u);
    EXPECT_TRUE(kMain.GetNameFlag()) << "the worn title 3 is shown";
    // The empty middle slot is left out, so the title of the third slot becomes entry 1.
    ASSERT_EQ(kMain.GetWeaponTitleCount(), 2u);
    const MainChar::WeaponTitle kFirst = kMain.GetWeaponTitle(0);
    EXPECT_EQ(kFirst.usTitleId, 300);
    EXPECT_EQ(kFirst.ucLevel, 1);
    EXPECT_EQ(kFirst.ucState, 2);
    EXPECT_EQ(kMain.GetWeaponTitle(1).usTitleId, 301);
    EXPECT_EQ(kMain.GetWeaponTitle(1).ucLevel, 0xFF) << "no level for an unknown title";
    EXPECT_TRUE(kAsked.empty()) << "kind 3 shows no weapon title";

    // The name is asked for once, with the level worked out from the kills.
    ASSERT_TRUE(kMain.RefreshWeaponTitles(10, 300));
    EXPECT_EQ(kAsked, (std::vector<std::pair<uint16_t, int>>{{300, 1}}));
    EXPECT_EQ(kMain.GetTitle(), "Slayer of 300");
    EXPECT_TRUE(kMain.GetNameFlag());
    EXPECT_EQ(kMain.GetWeaponTitle(0).ucState, 3);
    EXPECT_NE(kMain.GetTitleFlags(0) & 0x80, 0);
    // Title 301 is on the weapon, but its text comes back empty, and a title without a name is
    // refused just like one the weapon does not have.
    EXPECT_FALSE(kMain.RefreshWeaponTitles(10, 301)) << "no name for it";
    EXPECT_FALSE(kMain.RefreshWeaponTitles(10, 555)) << "not on the weapon";
    kMain.ClearNewTitleMarks();
    EXPECT_EQ(kMain.GetWeaponTitle(0).ucState, 2) << "shown becomes owned";

    // No title: the worn one is taken off and nothing is shown.
    ASSERT_TRUE(kMain.SetTitleList(kList));
    // Taking the titles off counts as success, unlike asking for a title that cannot be shown.
    ASSERT_TRUE(kMain.RefreshWeaponTitles(10, 0xFFFF));
    EXPECT_FALSE(kMain.GetNameFlag());
    EXPECT_EQ(kMain.GetTitleFlags(0), 0xC0);
    EXPECT_EQ(kMain.GetTitleFlags(1), 0x82);
    // The list message names the worn weapon title: it is shown at once.
    kAsked.clear();
    // The bytes 0x2C and 0x01 are 0x012C, which is 300. No separate refresh call is needed for it
    // to show.
    ASSERT_TRUE(kMain.SetTitleList(std::vector<uint8_t>{10, 1, 0x2C, 0x01, 1, 0, 4, 0x01}));
    EXPECT_EQ(kAsked, (std::vector<std::pair<uint16_t, int>>{{300, 1}}));
    EXPECT_EQ(kMain.GetTitle(), "Slayer of 300");
    CharMgr::WeaponTitleText() = nullptr;
    // Lets go of the weapon in the shared inventory while the item tables are still loaded.
    Inventory::Reset();
}
