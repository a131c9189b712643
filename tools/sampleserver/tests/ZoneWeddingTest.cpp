// The sample zone's wedding: a proposal to a player of the view is accepted and marries the pair
// (the record read back by the game's wedding listener), the page's refresh is answered once
// married, and requests of the wrong size or for other handles are mismatches.
#include "client/states/game/events/GameWedding.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/wedding/ZoneWedding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> WeddingProposal(uint16_t usHandle, const std::string& kText, size_t uiSize = 39)
{
    std::vector<uint8_t> k = {uint8_t(usHandle), uint8_t(usHandle >> 8)};
    k.insert(k.end(), kText.begin(), kText.end());
    k.resize(uiSize, 0);
    return k;
}

ZoneGatherAnswer Ask(ZoneWedding& rk, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rk.OnRequest(iDepartment, iCommand, kReader);
}
}  // namespace

TEST(ZoneWeddingTest, ProposalIsAcceptedAndThePairIsMarried)
{
    ZoneWedding kZone;
    EXPECT_FALSE(Ask(kZone, 8, 80, {}).bKnown);
    // Before the wedding the page's refresh has no news.
    ZoneGatherAnswer kEarly = Ask(kZone, 4, 147, {});
    EXPECT_TRUE(kEarly.bKnown);
    EXPECT_TRUE(kEarly.kAnswers.empty());

    const ZoneGatherAnswer kOut = Ask(kZone, 8, 79, WeddingProposal(kViewPlayerA, "Marry me"));
    ASSERT_TRUE(kOut.bKnown);
    EXPECT_TRUE(kOut.kMismatch.empty());
    EXPECT_EQ(kOut.kLine, "wedding proposal to Brenna: Marry me");
    ASSERT_EQ(kOut.kAnswers.size(), 2u);
    const ZoneViewMessage& kResult = kOut.kAnswers[0];
    EXPECT_EQ(kResult.iCommand, 82);
    ASSERT_GE(kResult.kPayload.size(), 5u);
    EXPECT_EQ(kResult.kPayload[2] | (kResult.kPayload[3] << 8), 4800);
    EXPECT_TRUE(kZone.IsMarried());

    // The game's listener reads the record: married, the day, her name.
    NiRefPtr<WeddingListener> spListener = new WeddingListener();
    const ZoneViewMessage& kRecord = kOut.kAnswers[1];
    ASSERT_EQ(kRecord.iDepartment, 4);
    ASSERT_EQ(kRecord.iCommand, 129);
    EXPECT_TRUE(spListener->OnPacket(4, 129, ByteReader(kRecord.kPayload.data(), kRecord.kPayload.size())));
    EXPECT_EQ(spListener->GetProposalKind(), 2);
    char acName[16] = {};
    std::memcpy(acName, &spListener->GetProposalValues()[1], sizeof(acName));
    EXPECT_STREQ(acName, "Brenna");
    EXPECT_EQ(spListener->GetProposalValues()[5], -1);
    GetEventTreeRoot().RemoveChild(spListener.get());

    const ZoneGatherAnswer kNews = Ask(kZone, 4, 147, {});
    ASSERT_EQ(kNews.kAnswers.size(), 1u);
    EXPECT_EQ(kNews.kAnswers[0].iCommand, 148);
    EXPECT_EQ(kNews.kAnswers[0].kPayload.size(), 14u);
}

TEST(ZoneWeddingTest, WrongSizesAndHandlesAreMismatches)
{
    ZoneWedding kZone;
    for (const auto& [iCommand, kBody] : std::vector<std::pair<int, std::vector<uint8_t>>>{
             {79, WeddingProposal(kViewPlayerA, "hi", 38)},
             {79, WeddingProposal(0x1234, "hi")},
             {81, WeddingProposal(kViewPlayerB, "", 39)},
             {88, {1}}})
    {
        const ZoneGatherAnswer kOut = Ask(kZone, 8, iCommand, kBody);
        EXPECT_TRUE(kOut.bKnown);
        EXPECT_FALSE(kOut.kMismatch.empty()) << iCommand;
        EXPECT_TRUE(kOut.kAnswers.empty());
    }
    EXPECT_FALSE(kZone.IsMarried());
    EXPECT_TRUE(Ask(kZone, 8, 81, WeddingProposal(kViewPlayerB, "yes", 40)).kMismatch.empty());
}

TEST(ZoneWeddingTest, TheRingsUseOpensTheProposalWindowUntilThePairIsMarried)
{
    ZoneWedding kZone;
    // Other cells, and bodies that are not one byte, are other item uses.
    for (const std::vector<uint8_t>& kBody : std::vector<std::vector<uint8_t>>{
             {static_cast<uint8_t>(kSampleProposeRingCell + 1)}, {}, {static_cast<uint8_t>(kSampleProposeRingCell), 0}})
        EXPECT_FALSE(Ask(kZone, 12, 21, kBody).bKnown) << kBody.size();
    const ZoneGatherAnswer kUse = Ask(kZone, 12, 21, {static_cast<uint8_t>(kSampleProposeRingCell)});
    ASSERT_TRUE(kUse.bKnown);
    ASSERT_EQ(kUse.kAnswers.size(), 2u);
    EXPECT_EQ(kUse.kAnswers[0].iDepartment * 1024 + kUse.kAnswers[0].iCommand, 12 * 1024 + 22);
    EXPECT_EQ(kUse.kAnswers[1].iDepartment * 1024 + kUse.kAnswers[1].iCommand, 8 * 1024 + 78);
    EXPECT_TRUE(kUse.kAnswers[1].kPayload.empty());
    // Once married, the ring opens no proposal.
    ASSERT_FALSE(Ask(kZone, 8, 79, WeddingProposal(kViewPlayerB, "Again")).kAnswers.empty());
    const ZoneGatherAnswer kLater = Ask(kZone, 12, 21, {static_cast<uint8_t>(kSampleProposeRingCell)});
    ASSERT_EQ(kLater.kAnswers.size(), 1u);
    EXPECT_EQ(kLater.kAnswers[0].iCommand, 22);
}

// An answer to a proposal: yes engages the answering player to the proposer (the record names
// her), no is taken without news; the hall entry is taken with the entry code the game passes over.
TEST(ZoneWeddingTest, AnswersToAProposalAndTheHallEntry)
{
    for (const uint8_t ucAnswer : {uint8_t(1), uint8_t(0)})
    {
        ZoneWedding kZone;
        std::vector<uint8_t> kBody = {uint8_t(kViewPlayerA), uint8_t(kViewPlayerA >> 8), ucAnswer};
        const std::string kReply = "With joy";
        kBody.insert(kBody.end(), kReply.begin(), kReply.end());
        kBody.resize(40, 0);
        const ZoneGatherAnswer kOut = Ask(kZone, 8, 81, kBody);
        ASSERT_TRUE(kOut.bKnown);
        EXPECT_TRUE(kOut.kMismatch.empty());
        EXPECT_EQ(kOut.kLine, ucAnswer == 1 ? "wedding answer to Brenna: yes" : "wedding answer to Brenna: no");
        EXPECT_EQ(kZone.IsMarried(), ucAnswer == 1);
        if (ucAnswer == 0)
        {
            EXPECT_TRUE(kOut.kAnswers.empty());
            continue;
        }
        ASSERT_EQ(kOut.kAnswers.size(), 1u);
        const ZoneViewMessage& kRecord = kOut.kAnswers[0];
        ASSERT_EQ(kRecord.iDepartment * 1024 + kRecord.iCommand, 4 * 1024 + 129);
        NiRefPtr<WeddingListener> spListener = new WeddingListener();
        EXPECT_TRUE(spListener->OnPacket(4, 129, ByteReader(kRecord.kPayload.data(), kRecord.kPayload.size())));
        EXPECT_EQ(spListener->GetProposalKind(), 2);
        char acName[16] = {};
        std::memcpy(acName, &spListener->GetProposalValues()[1], sizeof(acName));
        EXPECT_STREQ(acName, "Brenna");
        GetEventTreeRoot().RemoveChild(spListener.get());
        // A second yes engages nobody again.
        EXPECT_TRUE(Ask(kZone, 8, 81, kBody).kAnswers.empty());
    }
    ZoneWedding kZone;
    const ZoneGatherAnswer kEntry = Ask(kZone, 8, 88, {});
    ASSERT_EQ(kEntry.kAnswers.size(), 1u);
    EXPECT_EQ(kEntry.kAnswers[0].iDepartment * 1024 + kEntry.kAnswers[0].iCommand, 8 * 1024 + 89);
    EXPECT_EQ(kEntry.kAnswers[0].kPayload, (std::vector<uint8_t>{0x40, 0x13}));
}
