// The sample zone's answers to the item actions: the helm's equip and unequip move the cells and
// answer both (12/1), a sale lowers the stack and raises the money (4/51), and requests of the
// wrong length, with slots out of range or naming items the bag does not hold are logged and not
// answered.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/items/ZoneItemActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_item_action_tests
{
ZoneGatherAnswer Ask(ZoneItemActions& rkZone, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(12, iCommand, kReader);
}

// "D/C: bytes" of each answer.
std::vector<std::string> Describe(const ZoneGatherAnswer& kAnswer)
{
    std::vector<std::string> kOut;
    for (const ZoneViewMessage& k : kAnswer.kAnswers)
    {
        std::string kLine = std::to_string(k.iDepartment) + "/" + std::to_string(k.iCommand) + ":";
        for (uint8_t uc : k.kPayload)
            kLine += " " + std::to_string(uc);
        kOut.push_back(kLine);
    }
    return kOut;
}
}  // namespace zone_item_action_tests
namespace zia = zone_item_action_tests;

TEST(ZoneItemActionsTest, TheHelmIsEquippedAndUnequippedCellByCell)
{
    ZoneInventory kInventory;
    ZoneStorage kPurse(kInventory);
    ZoneItemActions kZone(kInventory, kPurse);
    // Bag slot 6 holds the Iron Helm (2004, class 6); the Tin Helm (1002) is worn in slot 1.
    const ZoneGatherAnswer kEquip = zia::Ask(kZone, 15, {6});
    EXPECT_TRUE(kEquip.bKnown);
    EXPECT_TRUE(kEquip.kMismatch.empty()) << kEquip.kMismatch;
    // The equipment slot's change is 12/2 (the game reads no 12/1 for the equipment): the
    // location, the slot, the item; the bag cell's is 12/1.
    EXPECT_EQ(zia::Describe(kEquip), (std::vector<std::string>{"12/2: 1 32 1 212 7 0 0 0 0 0 0 0 0",
                                                               "12/1: 6 36 6 36 234 3 1"}));
    // The Tin Helm goes back into the empty bag slot 10.
    const ZoneGatherAnswer kUnequip = zia::Ask(kZone, 18, {1, 10});
    EXPECT_TRUE(kUnequip.kMismatch.empty());
    EXPECT_EQ(zia::Describe(kUnequip), (std::vector<std::string>{"12/2: 1 32 1 255 255", "12/1: 10 36 10 36 212 7 0 0 0 0 0 0 0 0"}));
    ASSERT_NE(kInventory.Find(9 << 10 | 10), nullptr);
    EXPECT_EQ(kInventory.Find(9 << 10 | 10)->usItemId, 2004);
    // Nothing worn there now, and an occupied bag slot: logged, not answered.
    EXPECT_TRUE(zia::Ask(kZone, 18, {1, 11}).kAnswers.empty());
    EXPECT_TRUE(zia::Ask(kZone, 18, {15, 3}).kAnswers.empty());
    // Every item to wear goes to the equipment slot of its kind: the Round Shield (bag slot 4)
    // to 10, the Oak Sword (bag slot 22) to 12, the Leather Vest (bag slot 5) to 7; each answer is
    // the two cells (12/1).
    const struct
    {
        uint8_t ucBag;
        uint16_t usItem;
        uint16_t usWornSlot;
    } akWorn[] = {{4, 2007, 10}, {22, 2001, 12}, {5, 2002, 7}};
    for (const auto& kCase : akWorn)
    {
        SCOPED_TRACE(kCase.usItem);
        const ZoneGatherAnswer kWear = zia::Ask(kZone, 15, {kCase.ucBag});
        EXPECT_TRUE(kWear.kMismatch.empty()) << kWear.kMismatch;
        ASSERT_EQ(kWear.kAnswers.size(), 2u);
        EXPECT_EQ(kWear.kAnswers[0].iCommand, 2);
        EXPECT_EQ(kWear.kAnswers[1].iCommand, 1);
        ASSERT_NE(kInventory.Find(static_cast<uint16_t>(8 << 10 | kCase.usWornSlot)), nullptr);
        EXPECT_EQ(kInventory.Find(static_cast<uint16_t>(8 << 10 | kCase.usWornSlot))->usItemId, kCase.usItem);
        EXPECT_EQ(kInventory.Find(static_cast<uint16_t>(9 << 10 | kCase.ucBag)), nullptr);
    }
    // An item not to wear (the Red Tonics of bag slot 3) is refused (12/19, a code the game
    // shows), no mismatch; an empty slot is refused and a mismatch.
    const ZoneGatherAnswer kTonic = zia::Ask(kZone, 15, {3});
    EXPECT_EQ(zia::Describe(kTonic), (std::vector<std::string>{"12/19: 195 2"}));
    EXPECT_TRUE(kTonic.kMismatch.empty());
    const ZoneGatherAnswer kEmpty = zia::Ask(kZone, 15, {40});
    EXPECT_EQ(zia::Describe(kEmpty), (std::vector<std::string>{"12/19: 195 2"}));
    EXPECT_FALSE(kEmpty.kMismatch.empty());
}

TEST(ZoneItemActionsTest, ASaleLowersTheStackAndPaysTenCopperAPiece)
{
    ZoneInventory kInventory;
    ZoneStorage kPurse(kInventory);
    ZoneItemActions kZone(kInventory, kPurse);
    // Bag slot 3: five Red Tonics (1003).
    const ZoneGatherAnswer kTwo = zia::Ask(kZone, 6, {3, 2, 0, 0, 0});
    EXPECT_TRUE(kTwo.kMismatch.empty()) << kTwo.kMismatch;
    EXPECT_EQ(zia::Describe(kTwo), (std::vector<std::string>{"12/1: 3 36 3 36 235 3 3", "4/51: 20 0 0 0 0 0 0 0"}));
    const ZoneGatherAnswer kRest = zia::Ask(kZone, 6, {3, 3, 0, 0, 0});
    EXPECT_EQ(zia::Describe(kRest), (std::vector<std::string>{"12/1: 3 36 3 36 255 255", "4/51: 50 0 0 0 0 0 0 0"}));
    EXPECT_EQ(kZone.GetMoney(), 50u);
    // A cell the zone filled elsewhere (the merchant's 12/1: fifty tonics into bag cell 9) is the
    // bag's: one of them sells.
    kInventory.NoteSent(12, 1, {9, 36, 9, 36, 235, 3, 50});
    const ZoneGatherAnswer kBought = zia::Ask(kZone, 6, {9, 1, 0, 0, 0});
    EXPECT_TRUE(kBought.kMismatch.empty()) << kBought.kMismatch;
    EXPECT_EQ(zia::Describe(kBought), (std::vector<std::string>{"12/1: 9 36 9 36 235 3 49", "4/51: 60 0 0 0 0 0 0 0"}));
}

TEST(ZoneItemActionsTest, TheBagIsWhatTheZoneSent)
{
    ZoneInventory kInventory;
    // A 4/71 bag block adds what it names (the tool of cell 0 stays, a weapon's 45 bytes of level
    // 2 come into cell 7) and takes nothing away.
    std::vector<uint8_t> kBlock = {2, 9, 1, 0, 36, 0x2A, 0x04, 1, 45, 7, 36, 0xD1, 0x07, 2};
    kBlock.resize(kBlock.size() + 44, 0);
    kInventory.NoteSent(4, 71, kBlock);
    ASSERT_NE(kInventory.Find(9 << 10 | 7), nullptr);
    EXPECT_EQ(kInventory.Find(9 << 10 | 7)->ucLevel, 2);
    EXPECT_EQ(kInventory.CellChange(9 << 10 | 7).kPayload.size(), 6u + 45u);
    ASSERT_NE(kInventory.Find(9 << 10 | 3), nullptr);
    EXPECT_NE(kInventory.Find(8 << 10 | 1), nullptr);
    // A 12/1 of no item empties its cell (the second location); a short one changes nothing; one
    // of the same stack sets its count.
    kInventory.NoteSent(12, 1, {0, 36, 0, 36, 0xFF, 0xFF});
    EXPECT_EQ(kInventory.Find(9 << 10 | 0), nullptr);
    kInventory.NoteSent(12, 1, {7, 36, 7});
    EXPECT_NE(kInventory.Find(9 << 10 | 7), nullptr);
    kInventory.NoteSent(12, 1, {3, 36, 3, 36, 0xEB, 0x03, 2});
    EXPECT_EQ(kInventory.Find(9 << 10 | 3)->ucCount, 2);
    // A block whose entry runs past its end keeps the entries before it.
    kInventory.NoteSent(4, 71, {2, 9, 1, 40, 36, 0xEB, 0x03, 5, 8, 41, 36});
    ASSERT_NE(kInventory.Find(9 << 10 | 40), nullptr);
    EXPECT_EQ(kInventory.Find(9 << 10 | 40)->ucCount, 5);
    EXPECT_EQ(kInventory.Find(9 << 10 | 41), nullptr);
}

TEST(ZoneItemActionsTest, MalformedRequestsAreMismatchesAndUnanswered)
{
    ZoneInventory kInventory;
    ZoneStorage kPurse(kInventory);
    ZoneItemActions kZone(kInventory, kPurse);
    struct Case
    {
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    const Case akCases[] = {
        {15, {}},                 // short equip
        {15, {6, 0}},             // long equip
        {15, {96}},               // bag slot out of range
        {18, {1}},                // short unequip
        {18, {29, 10}},           // equipment slot out of range
        {16, {6, 3}},             // a ring to a slot that takes none
        {6, {3, 1, 0, 0}},        // short sale
        {6, {3, 6, 0, 0, 0}},     // more than the stack
        {6, {3, 0, 0, 0, 0}},     // none
        {6, {7, 1, 0, 0, 0}},     // an empty slot
    };
    for (const Case& k : akCases)
    {
        const ZoneGatherAnswer kAnswer = zia::Ask(kZone, k.iCommand, k.kBody);
        EXPECT_TRUE(kAnswer.bKnown) << k.iCommand;
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << k.iCommand << " " << k.kBody.size();
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << k.iCommand;
    }
    EXPECT_EQ(kZone.GetMoney(), 0u);
    EXPECT_EQ(kInventory.Find(9 << 10 | 3)->ucCount, 5);
    // Other departments and commands are not this part's.
    std::vector<uint8_t> kBody = {1, 2};
    ByteReader kReader(kBody.data(), kBody.size());
    EXPECT_FALSE(kZone.OnRequest(13, 15, kReader).bKnown);
    EXPECT_FALSE(zia::Ask(kZone, 11, {1, 2, 3, 4}).bKnown);
}

TEST(ZoneItemActionsTest, ADropEmptiesOrLowersTheCellThenConfirmsAndAWrongOneIsRefused)
{
    ZoneInventory kInventory;
    ZoneStorage kPurse(kInventory);
    ZoneItemActions kZone(kInventory, kPurse);
    // {location, count, x, y}: two of the five Red Tonics of bag slot 3 (9 x 1024 + 3).
    const std::vector<uint8_t> kTwo = {3, 36, 2, 0, 0, 0, 0x10, 0x27, 0, 0, 0xF0, 0xD8, 0xFF, 0xFF};
    const ZoneGatherAnswer kPart = zia::Ask(kZone, 7, kTwo);
    EXPECT_TRUE(kPart.kMismatch.empty()) << kPart.kMismatch;
    EXPECT_EQ(zia::Describe(kPart), (std::vector<std::string>{"12/1: 3 36 3 36 235 3 3", "12/8: 1 3"}));
    // The rest of the stack: the cell empties.
    const ZoneGatherAnswer kRest = zia::Ask(kZone, 7, {3, 36, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(zia::Describe(kRest), (std::vector<std::string>{"12/1: 3 36 3 36 255 255", "12/8: 1 3"}));
    EXPECT_EQ(kInventory.Find(9 << 10 | 3), nullptr);
    // The now empty cell, and more than a stack holds: mismatches, refused with 781.
    for (const std::vector<uint8_t>& kBody : {std::vector<uint8_t>{3, 36, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                              std::vector<uint8_t>{4, 36, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}})
    {
        const ZoneGatherAnswer kRefused = zia::Ask(kZone, 7, kBody);
        EXPECT_FALSE(kRefused.kMismatch.empty());
        EXPECT_EQ(zia::Describe(kRefused), (std::vector<std::string>{"12/8: 13 3"}));
    }
    // A short drop of a bag location is a mismatch and unanswered; a location that is neither bag
    // nor equipment is the house's.
    const ZoneGatherAnswer kShort = zia::Ask(kZone, 7, {4, 36, 1, 0});
    EXPECT_FALSE(kShort.kMismatch.empty());
    EXPECT_TRUE(kShort.kAnswers.empty());
    EXPECT_FALSE(zia::Ask(kZone, 7, {3, 48, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).bKnown);
}
