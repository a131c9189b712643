// The sample zone's graduation reward: the NPC script's request (37/60) is answered with the
// reward's amount (37/61 {7264, low, high}), its claim (37/64) once with the graduation's news
// (37/69) and the purse that holds the reward (4/51); a claim without an offer and any request
// after the claim are refused (37/65 {7272}); requests of another form are mismatches left
// unanswered.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/academy/ZoneGraduation.h"

#include <gtest/gtest.h>

#include <vector>

namespace zone_graduation_tests
{
// Each test plays the NPC script's requests against a fresh graduation and a purse with a known
// sum, then compares the answers byte by byte. Ask wraps a body in a reader and sends it as
// department 37; Le builds the expected payloads, and ExpectRefused checks the one shape that a
// refusal has. The graduation remembers between requests whether the reward was offered and
// claimed, so the order of the calls within a test matters.
ZoneGatherAnswer Ask(ZoneGraduation& rkZone, ZoneStorage& rkPurse, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(37, iCommand, kReader, rkPurse);
}

// Writes the low byte first by shifting eight bits more for each byte: Le(7272, 2) gives 0x68,
// 0x1C, as 7272 is 0x1C68. iBytes must not exceed 8, since a shift by 64 or more is undefined.
std::vector<uint8_t> Le(uint64_t ulValue, int iBytes)
{
    std::vector<uint8_t> k;
    for (int i = 0; i < iBytes; ++i)
        k.push_back(static_cast<uint8_t>(ulValue >> (8 * i)));
    return k;
}

// A refusal counts as a well-formed exchange: known, no mismatch, one message. It returns void
// because the ASSERT macros need that; a failed one leaves this helper only, and the calling test
// goes on.
void ExpectRefused(const ZoneGatherAnswer& kAnswer)
{
    ASSERT_TRUE(kAnswer.bKnown);
    EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
    ASSERT_EQ(kAnswer.kAnswers.size(), 1u);
    EXPECT_EQ(kAnswer.kAnswers[0].iDepartment, 37);
    EXPECT_EQ(kAnswer.kAnswers[0].iCommand, 65);
    EXPECT_EQ(kAnswer.kAnswers[0].kPayload, Le(7272, 2));
}
}  // namespace zone_graduation_tests

using namespace zone_graduation_tests;

TEST(ZoneGraduationTest, TheAskIsAnsweredWithTheAmountAndTheClaimPaysItOnce)
{
    ZoneInventory kBag;
    ZoneStorage kPurse(kBag);
    kPurse.SetCarriedMoney(5000);
    ZoneGraduation kZone;

    const ZoneGatherAnswer kOffer = Ask(kZone, kPurse, 60, {0});
    ASSERT_TRUE(kOffer.bKnown);
    EXPECT_TRUE(kOffer.kMismatch.empty()) << kOffer.kMismatch;
    ASSERT_EQ(kOffer.kAnswers.size(), 1u);
    EXPECT_EQ(kOffer.kAnswers[0].iDepartment, 37);
    EXPECT_EQ(kOffer.kAnswers[0].iCommand, 61);
    // The code 7264, then the amount's low and high 32-bit halves.
    std::vector<uint8_t> kExpected = Le(7264, 2);
    // Eight bytes with the lowest first are the same as the low 32-bit half followed by the high
    // one, so one Le call covers both.
    for (uint8_t uc : Le(kGraduationSampleReward, 8))
        kExpected.push_back(uc);
    EXPECT_EQ(kOffer.kAnswers[0].kPayload, kExpected);
    EXPECT_EQ(kPurse.GetCarriedMoney(), 5000u) << "asking pays nothing";

    const ZoneGatherAnswer kClaim = Ask(kZone, kPurse, 64, {0});
    ASSERT_TRUE(kClaim.bKnown);
    EXPECT_TRUE(kClaim.kMismatch.empty()) << kClaim.kMismatch;
    ASSERT_EQ(kClaim.kAnswers.size(), 2u);
    EXPECT_EQ(kClaim.kAnswers[0].iCommand, 69);
    EXPECT_EQ(kClaim.kAnswers[0].kPayload, Le(kGraduationSampleReward, 8));
    EXPECT_EQ(kClaim.kAnswers[1].iDepartment, 4);
    EXPECT_EQ(kClaim.kAnswers[1].iCommand, 51);
    EXPECT_EQ(kClaim.kAnswers[1].kPayload, Le(5000 + kGraduationSampleReward, 8));
    EXPECT_EQ(kPurse.GetCarriedMoney(), 5000 + kGraduationSampleReward);

    // Graduated once: neither a second claim nor a new ask brings more.
    ExpectRefused(Ask(kZone, kPurse, 64, {0}));
    // The ask is refused as well, so a graduate can't open a new offer and be paid through it.
    ExpectRefused(Ask(kZone, kPurse, 60, {0}));
    EXPECT_EQ(kPurse.GetCarriedMoney(), 5000 + kGraduationSampleReward);
}

TEST(ZoneGraduationTest, AClaimWithoutAnOfferIsRefusedAndAFullPurseStaysFull)
{
    ZoneInventory kBag;
    ZoneStorage kPurse(kBag);
    // One below the largest sum, so a plain unsigned addition of the reward could wrap round to a
    // small number. The claim below must stop at UINT64_MAX and still be answered with both
    // messages.
    kPurse.SetCarriedMoney(UINT64_MAX - 1);
    ZoneGraduation kZone;
    ExpectRefused(Ask(kZone, kPurse, 64, {0}));
    EXPECT_EQ(kPurse.GetCarriedMoney(), UINT64_MAX - 1);

    // The refused claim above must not use up the graduation: an ask after it still gets its
    // offer.
    ASSERT_EQ(Ask(kZone, kPurse, 60, {0}).kAnswers.size(), 1u);
    const ZoneGatherAnswer kClaim = Ask(kZone, kPurse, 64, {0});
    ASSERT_EQ(kClaim.kAnswers.size(), 2u);
    EXPECT_EQ(kClaim.kAnswers[1].kPayload, Le(UINT64_MAX, 8));
}

TEST(ZoneGraduationTest, RequestsOfAnotherFormAreMismatchesLeftUnanswered)
{
    const struct
    {
        int iCommand;
        std::vector<uint8_t> kBody;
    } akCases[] = {{60, {}}, {60, {0, 0}}, {60, {1}}, {64, {}}, {64, {0, 0}}, {64, {7}}};
    for (const auto& k : akCases)
    {
        // Fresh objects for each case, so the IsOffered check below speaks of this one request: a
        // malformed ask must not leave an offer behind.
        ZoneInventory kBag;
        ZoneStorage kPurse(kBag);
        ZoneGraduation kZone;
        const ZoneGatherAnswer kAnswer = Ask(kZone, kPurse, k.iCommand, k.kBody);
        SCOPED_TRACE(k.iCommand);
        SCOPED_TRACE(k.kBody.size());
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty());
        EXPECT_TRUE(kAnswer.kAnswers.empty());
        EXPECT_FALSE(kZone.IsOffered());
    }
    // Other messages of the department are not the graduation's.
    ZoneInventory kBag;
    ZoneStorage kPurse(kBag);
    ZoneGraduation kZone;
    const std::vector<uint8_t> kByte{0};
    ByteReader kReader(kByte.data(), kByte.size());
    EXPECT_FALSE(kZone.OnRequest(37, 61, kReader, kPurse).bKnown);
    // A reader of its own, so that nothing the first request may have read affects this one.
    ByteReader kOther(kByte.data(), kByte.size());
    EXPECT_FALSE(kZone.OnRequest(38, 60, kOther, kPurse).bKnown);
}
