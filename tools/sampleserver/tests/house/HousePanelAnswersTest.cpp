// The sample zone's answers to the house settings, the repair and the seats: the answer pairs of
// well-formed requests, and wrong sizes or values left unanswered as mismatches.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/house/HousePanelAnswers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The reader lives for one request only; what has to last between requests, such as being seated,
// is kept in rkHouse.
ZoneGatherAnswer AskHouse(HousePanelAnswers& rkHouse, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkHouse.OnRequest(iDepartment, iCommand, kReader);
}

// Reduces an answer to its department and command numbers in sending order, so a comparison also
// catches swapped, extra or absent messages.
std::vector<std::pair<int, int>> Pairs(const ZoneGatherAnswer& k)
{
    std::vector<std::pair<int, int>> kOut;
    for (const ZoneViewMessage& kMessage : k.kAnswers)
        kOut.emplace_back(kMessage.iDepartment, kMessage.iCommand);
    return kOut;
}
}  // namespace

TEST(HousePanelAnswersTest, WellFormedRequestsAreAnsweredAsTheClientReadsThem)
{
    HousePanelAnswers kHouse;
    // The name field is always 21 bytes: "Seaside" fills 7 and the other 14 stay zero, which gives
    // the text its terminator.
    std::vector<uint8_t> kName(21, 0);
    std::memcpy(kName.data(), "Seaside", 7);
    struct Case
    {
        int iDepartment, iCommand;
        std::vector<uint8_t> kBody;
        std::vector<std::pair<int, int>> kAnswers;
    };
    // The bodies show the layouts: 35/43 is a nine-byte zero-padded text, 35/72 a length byte
    // followed by that many letters (2, then "Hi"), and 12/51 a slot byte followed by a
    // little-endian handle, here 0x0C05. For 35/50 the value 15 is accepted, while 16 is refused
    // in the mismatch test below.
    const Case kCases[] = {
        {35, 46, kName, {{35, 47}, {35, 48}}},
        {35, 43, std::vector<uint8_t>{'p', 'w', 0, 0, 0, 0, 0, 0, 0}, {{35, 44}}},
        {35, 50, {15}, {{35, 51}, {35, 52}}},
        {35, 72, {2, 'H', 'i'}, {{35, 73}}},
        {35, 67, {1}, {{35, 68}}},
        {12, 51, {3, 0x05, 0x0C}, {{12, 52}}},
        {35, 80, {1, 2}, {{35, 81}}},
        {35, 83, {0}, {{35, 84}}},
    };
    for (const Case& k : kCases)
    {
        const ZoneGatherAnswer kAnswer = AskHouse(kHouse, k.iDepartment, k.iCommand, k.kBody);
        EXPECT_TRUE(kAnswer.bKnown) << k.iCommand;
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << k.iCommand << ": " << kAnswer.kMismatch;
        EXPECT_EQ(Pairs(kAnswer), k.kAnswers) << k.iCommand;
    }
    // The first four bytes are the little-endian date 0x0060211F. With the year in the low byte,
    // then 5 bits of month, 6 of day and the hour from bit 19, that is 31, 1, 1 and 12: noon on 1
    // January 2031. The last two are 0x1A70, or 6768.
    EXPECT_EQ(AskHouse(kHouse, 12, 51, {3, 5, 12}).kAnswers[0].kPayload,
              (std::vector<uint8_t>{0x1F, 0x21, 0x60, 0x00, 0x70, 0x1A})) << "the new date, then 6768";
    EXPECT_EQ(AskHouse(kHouse, 35, 80, {1, 2}).kAnswers[0].kPayload, (std::vector<uint8_t>{0x81, 0x11})) << "4481";
    EXPECT_EQ(AskHouse(kHouse, 35, 83, {0}).kAnswers[0].kPayload, (std::vector<uint8_t>{0x81, 0x11}));
    EXPECT_FALSE(AskHouse(kHouse, 35, 99, {}).bKnown);
}

TEST(HousePanelAnswersTest, SeatsAreTakenAndLeft)
{
    HousePanelAnswers kHouse;
    EXPECT_TRUE(AskHouse(kHouse, 35, 101, {}).kAnswers.empty()) << "not seated: nothing to leave";
    // The request's four bytes come back unchanged at the end of the answer, after a leading 1, 0
    // and the sample character's own handle, low byte first.
    const ZoneGatherAnswer kSeat = AskHouse(kHouse, 35, 98, {0x05, 0x00, 1, 1});
    ASSERT_EQ(kSeat.kAnswers.size(), 1u);
    EXPECT_EQ(kSeat.kAnswers[0].iCommand, 100);
    EXPECT_EQ(kSeat.kAnswers[0].kPayload,
              (std::vector<uint8_t>{1, 0, uint8_t(kSampleOwnHandle), uint8_t(kSampleOwnHandle >> 8), 5, 0, 1, 1}));
    EXPECT_TRUE(kHouse.IsSeated());
    const ZoneGatherAnswer kLeave = AskHouse(kHouse, 35, 101, {});
    ASSERT_EQ(kLeave.kAnswers.size(), 1u);
    // Leaving is answered only because the seat was taken before: the same empty 35/101 got
    // nothing at the start of this test.
    EXPECT_EQ(kLeave.kAnswers[0].iCommand, 103);
    EXPECT_FALSE(kHouse.IsSeated());
}

TEST(HousePanelAnswersTest, BadSizesAndValuesAreMismatches)
{
    HousePanelAnswers kHouse;
    struct Case
    {
        int iDepartment, iCommand;
        std::vector<uint8_t> kBody;
    };
    // Each body breaks one rule: a text that fills its field without a zero, a length byte of 5
    // with one letter behind it, a value out of range, or a size other than the expected one.
    // 35/101 takes no body, so even a single zero byte is too much.
    const Case kCases[] = {
        {35, 46, std::vector<uint8_t>(21, 'x')},  // no terminator
        {35, 46, {0}},
        {35, 43, std::vector<uint8_t>(9, 'x')},
        {35, 50, {16}},
        {35, 50, {1}},
        {35, 72, {5, 'H'}},
        {35, 72, {}},
        {35, 67, {2}},
        {35, 83, {1}},
        {35, 98, {1, 2, 3}},
        {35, 101, {0}},
        {12, 51, {1, 2}},
    };
    for (const Case& k : kCases)
    {
        const ZoneGatherAnswer kAnswer = AskHouse(kHouse, k.iDepartment, k.iCommand, k.kBody);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << k.iCommand << " of " << k.kBody.size();
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << k.iCommand;
    }
}

// The house form (35/3): a well-formed one is taken with 4481 (35/4); a wrong size, a text without
// its terminator or a value outside its range is a mismatch left unanswered.
TEST(HousePanelAnswersTest, HouseFormIsTakenWithItsCode)
{
    // The 133 bytes divide into a value at 0, the title at 10 to 30 (21 bytes), a value at 31, the
    // greeting at 32 to 131 (100 bytes) and a last value at 132.
    std::vector<uint8_t> kForm(133, 0);
    kForm[0] = 4;
    std::memcpy(kForm.data() + 10, "Rose", 4);
    kForm[31] = 1;
    std::memcpy(kForm.data() + 32, "Welcome", 7);
    HousePanelAnswers kHouse;
    const ZoneGatherAnswer kTaken = AskHouse(kHouse, 35, 3, kForm);
    EXPECT_TRUE(kTaken.kMismatch.empty()) << kTaken.kMismatch;
    EXPECT_EQ(kTaken.kLine, "house made Rose");
    ASSERT_EQ(Pairs(kTaken), (std::vector<std::pair<int, int>>{{35, 4}}));
    EXPECT_EQ(kTaken.kAnswers[0].kPayload, (std::vector<uint8_t>{0x81, 0x11})) << "4481";

    // Copies the good form and alters one byte, so a refusal can only come from that byte.
    const auto Changed = [&](size_t uiAt, uint8_t ucValue) {
        std::vector<uint8_t> k = kForm;
        k[uiAt] = ucValue;
        return k;
    };
    std::vector<uint8_t> kTitleUnterminated = kForm;
    // Fills exactly the title's 21 bytes and stops short of byte 31, so the missing terminator is
    // the only fault in the form.
    std::memset(kTitleUnterminated.data() + 10, 'A', 21);
    std::vector<uint8_t> kGreetingUnterminated = kForm;
    std::memset(kGreetingUnterminated.data() + 32, 'B', 100);
    // The first entry is one byte short, at 132. The changed bytes are values outside their
    // ranges: 1 and 16 at byte 0, where 4 was accepted, 2 at byte 31, where 1 was accepted, and 7
    // at byte 132, where 0 was accepted.
    const std::vector<std::vector<uint8_t>> kBad = {
        std::vector<uint8_t>(kForm.begin(), kForm.end() - 1), kTitleUnterminated, kGreetingUnterminated,
        Changed(0, 1), Changed(0, 16), Changed(31, 2), Changed(132, 7)};
    for (size_t i = 0; i < kBad.size(); ++i)
    {
        const ZoneGatherAnswer kAnswer = AskHouse(kHouse, 35, 3, kBad[i]);
        EXPECT_TRUE(kAnswer.bKnown) << i;
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << i;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << i;
    }
}
