// The sample zone's furniture repair with a house repair kit: the kit in the login's bag, the
// 12/51 request checked against the bag and the house's pieces, and the answer's new endurance
// date.
#include "client/data/catalogue/SampleDataSet.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/house/HouseRepair.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A location carries the container number above the low ten bits and the cell within them;
// container 9 is the bag.
constexpr uint16_t kKitLocation = 9 << 10 | kSampleHouseKitCell;

// Packs the year since 2000 in bits 0 to 7, the month from bit 8, the day from 13, the hour from
// 19 and the minute from 25. Noon on 10 January 2027 is 27 + 256 + 81920 + 6291456 = 6373659.
// Nothing is range-checked, which lets a test build month 13 on purpose.
uint32_t Pack(uint32_t uiYear, uint32_t uiMonth, uint32_t uiDay, uint32_t uiHour, uint32_t uiMinute)
{
    return (uiYear - 2000) | uiMonth << 8 | uiDay << 13 | uiHour << 19 | uiMinute << 25;
}

// The house holds just these two pieces, and the map is built anew and const for each request. A
// date that moves on between calls is therefore kept by rkRepair, not by the pieces.
ZoneGatherAnswer Ask(HouseRepair& rkRepair, ZoneInventory& rkBag, const std::vector<uint8_t>& kBody, bool bInHouse = true)
{
    const std::map<uint16_t, HousePiece> kPieces{{sample_house::kChairHandle, HousePiece{}},
                                                 {sample_house::kDiceTableHandle, HousePiece{}}};
    ByteReader kReader(kBody.data(), kBody.size());
    return rkRepair.OnRequest(12, 51, kReader, rkBag, bInHouse, kPieces);
}

std::vector<uint8_t> Body(uint8_t ucSlot, uint16_t usHandle)
{
    return {ucSlot, static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8)};
}

// Each byte is widened to unsigned before its shift; a plain byte would become a signed int, and a
// high one shifted by 24 would reach the sign bit. The payload's length is not checked here, so it
// must hold the six bytes of a repair answer.
uint32_t DateOfAnswer(const ZoneViewMessage& kMessage)
{
    return uint32_t(kMessage.kPayload[0]) | uint32_t(kMessage.kPayload[1]) << 8 | uint32_t(kMessage.kPayload[2]) << 16 |
           uint32_t(kMessage.kPayload[3]) << 24;
}

// The code follows the four date bytes, low byte first.
uint16_t CodeOfAnswer(const ZoneViewMessage& kMessage)
{
    return static_cast<uint16_t>(kMessage.kPayload[4] | kMessage.kPayload[5] << 8);
}
}  // namespace

TEST(HouseRepairTest, PackedDatesMoveOnByWholeHoursAcrossDaysMonthsAndYears)
{
    // 240 hours are ten whole days, so the time of day stays. One hour after 23:15 on 31 January
    // is 00:15 on 1 February, with the minutes kept. The last three rows hold no usable date and
    // must give 0 instead of a date counted on from nonsense; 0xFF does not stay 0xFF either.
    const struct
    {
        uint32_t uiFrom, uiHours, uiTo;
    } akCases[] = {
        {Pack(2027, 1, 10, 12, 0), 240, Pack(2027, 1, 20, 12, 0)},
        {Pack(2027, 1, 31, 23, 15), 1, Pack(2027, 2, 1, 0, 15)},
        {Pack(2028, 2, 28, 12, 0), 24, Pack(2028, 2, 29, 12, 0)},  // a leap year
        {Pack(2027, 12, 31, 20, 30), 10, Pack(2028, 1, 1, 6, 30)},
        {0, 24, 0},                                    // no date
        {0xFF, 24, 0},                                 // never expires
        {Pack(2027, 13, 1, 0, 0), 24, 0},              // no such month
    };
    for (const auto& k : akCases)
        EXPECT_EQ(AddHoursToPackedDate(k.uiFrom, k.uiHours), k.uiTo) << std::hex << k.uiFrom;
}

TEST(HouseRepairTest, TheBagHoldsTheHouseKitsInTheirCell)
{
    ZoneInventory kBag;
    const SampleHeldItem* pkKit = kBag.Find(kKitLocation);
    ASSERT_NE(pkKit, nullptr);
    EXPECT_EQ(pkKit->usItemId, kSampleHouseKitItem);
    EXPECT_EQ(pkKit->ucCount, kSampleHouseKits);
}

// Three repairs share one bag and one HouseRepair, so each step builds on the one before. The
// third must empty the cell, which holds only while kSampleHouseKits is 3.
TEST(HouseRepairTest, ARepairMovesThePiecesDateOnAndTakesOneKit)
{
    ZoneInventory kBag;
    HouseRepair kRepair;
    const ZoneGatherAnswer kFirst = Ask(kRepair, kBag, Body(kSampleHouseKitCell, sample_house::kChairHandle));
    ASSERT_TRUE(kFirst.bKnown);
    EXPECT_TRUE(kFirst.kMismatch.empty()) << kFirst.kMismatch;
    ASSERT_EQ(kFirst.kAnswers.size(), 2u);
    EXPECT_EQ(kFirst.kAnswers[0].iCommand, 52);
    ASSERT_EQ(kFirst.kAnswers[0].kPayload.size(), 6u);
    EXPECT_EQ(CodeOfAnswer(kFirst.kAnswers[0]), kHouseRepairDone);
    EXPECT_EQ(DateOfAnswer(kFirst.kAnswers[0]), Pack(2027, 1, 20, 12, 0));
    // The second message is the bag cell's new content, which tells the client that a kit was
    // used.
    EXPECT_EQ(kFirst.kAnswers[1].iCommand, 1);
    EXPECT_EQ(kBag.Find(kKitLocation)->ucCount, kSampleHouseKits - 1);
    // The next repair of the same piece goes on from its new date; the other piece keeps its own.
    const ZoneGatherAnswer kSecond = Ask(kRepair, kBag, Body(kSampleHouseKitCell, sample_house::kChairHandle));
    // Ten days after the first repair's 20 January, so the hours are added to the stored date and
    // not to the starting one.
    EXPECT_EQ(DateOfAnswer(kSecond.kAnswers[0]), Pack(2027, 1, 30, 12, 0));
    EXPECT_EQ(kRepair.DateOf(sample_house::kDiceTableHandle), kSampleFurnitureEndurance);
    // The last kit empties its cell.
    const ZoneGatherAnswer kLast = Ask(kRepair, kBag, Body(kSampleHouseKitCell, sample_house::kDiceTableHandle));
    EXPECT_EQ(CodeOfAnswer(kLast.kAnswers[0]), kHouseRepairDone);
    // A used-up stack is removed from the bag, not kept with a count of 0.
    EXPECT_EQ(kBag.Find(kKitLocation), nullptr);
    // With no kit left the slot holds none: refused.
    const ZoneGatherAnswer kNone = Ask(kRepair, kBag, Body(kSampleHouseKitCell, sample_house::kChairHandle));
    EXPECT_FALSE(kNone.kMismatch.empty());
    // A refusal is both reported as a mismatch and answered, with one message only, since no bag
    // cell changed.
    ASSERT_EQ(kNone.kAnswers.size(), 1u);
    EXPECT_EQ(CodeOfAnswer(kNone.kAnswers[0]), kHouseRepairRefused);
}

TEST(HouseRepairTest, WrongRequestsAreMismatches)
{
    // Two kinds of failure are told apart. A wrong size or a player outside the house gets no
    // answer at all; a well-formed request naming a wrong cell or an unknown piece gets the
    // refusal code.
    const struct
    {
        const char* pcCase;
        std::vector<uint8_t> kBody;
        bool bInHouse;
        bool bRefusal;  // answered with the refusal code
    } akCases[] = {
        {"short", {kSampleHouseKitCell, 0x03}, true, false},
        {"long", {kSampleHouseKitCell, 0x03, 0x02, 0x00}, true, false},
        {"outside the house", Body(kSampleHouseKitCell, sample_house::kChairHandle), false, false},
        {"a cell without a house kit (the item repair kit's)", Body(7, sample_house::kChairHandle), true, true},
        {"an empty cell", Body(9, sample_house::kChairHandle), true, true},
        {"a slot past the bag", Body(200, sample_house::kChairHandle), true, true},
        {"no such piece", Body(kSampleHouseKitCell, 0x0999), true, true},
    };
    for (const auto& k : akCases)
    {
        // A fresh bag for each case, so the full kit count checked at the end proves that this
        // request took nothing.
        ZoneInventory kBag;
        HouseRepair kRepair;
        const ZoneGatherAnswer kAnswer = Ask(kRepair, kBag, k.kBody, k.bInHouse);
        EXPECT_TRUE(kAnswer.bKnown) << k.pcCase;
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << k.pcCase;
        // Must be an ASSERT: the next check reads the first answer, which would not exist if a
        // refusal came back empty.
        ASSERT_EQ(kAnswer.kAnswers.size(), k.bRefusal ? 1u : 0u) << k.pcCase;
        if (k.bRefusal)
            EXPECT_EQ(CodeOfAnswer(kAnswer.kAnswers[0]), kHouseRepairRefused) << k.pcCase;
        EXPECT_EQ(kBag.Find(kKitLocation)->ucCount, kSampleHouseKits) << k.pcCase;
    }
    // Other messages are not the repair's.
    ZoneInventory kBag;
    HouseRepair kRepair;
    const std::vector<uint8_t> kBody = Body(kSampleHouseKitCell, sample_house::kChairHandle);
    ByteReader kReader(kBody.data(), kBody.size());
    // The body is a valid repair request, so only the command number 53 can make it unknown.
    EXPECT_FALSE(kRepair.OnRequest(12, 53, kReader, kBag, true, std::map<uint16_t, HousePiece>{}).bKnown);
}
