// The sample world's academy: its answers read by the game's own academy controller and member
// list (the record, the members, the ranking), and requests of another form as mismatches
// without an answer.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/academy/WorldAcademy.h"

#include <gtest/gtest.h>

#include <vector>

namespace world_academy_tests
{
// Hand-built requests go through the sample server's academy answers, and the messages that come
// back are offered to the game's event tree. Ask turns a command and a body into an answer;
// Deliver passes that answer's messages on in order, and the test then reads the academy record
// and member table that the game keeps. SetUp and TearDown create and drop the controller and the
// tree's state around each test. The second test inspects the answers alone and delivers nothing.
class WorldAcademyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGuildAcademyController(nullptr);
        UpdateEventTree(0.0f);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, the controller before the tree. Googletest runs this after a
        // failed ASSERT too, so the next test starts afresh.
        ReleaseGuildAcademyController();
        FinishEventTree();
    }
    static AcademyServerAnswer Ask(int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return AnswerWorldAcademyRequest(38, iCommand, kReader);
    }
    static void Deliver(const AcademyServerAnswer& kAnswer)
    {
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
            OfferPacketToTree(kMessage.iDepartment, kMessage.iCommand,
                              ByteReader(kMessage.kPayload.data(), kMessage.kPayload.size()));
    }
};

TEST_F(WorldAcademyTest, TheAcademyAndItsMembersReachTheGame)
{
    const AcademyServerAnswer kData = Ask(7, {});
    ASSERT_TRUE(kData.bKnown);
    EXPECT_TRUE(kData.kMismatch.empty());
    Deliver(kData);
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().kMaster.Text(), "Brenna");
    EXPECT_TRUE(GetGuildAcademyData()->IsAcademyMember());
    // The temporary answer lives until the end of this statement, so its payloads stay valid while
    // Deliver reads them.
    Deliver(Ask(13, {}));
    ASSERT_EQ(GetGuildAcademyMemberTable()->GetCount(), 2);
    EXPECT_EQ(GetGuildAcademyMemberTable()->CountDovera(), 1);
}

TEST_F(WorldAcademyTest, RequestsOfAnotherFormAreMismatchesWithoutAnswer)
{
    struct Case
    {
        int iCommand;
        std::vector<uint8_t> kBody;
        bool bMismatch;
        size_t uiAnswers;
    };
    // A count of 10, then ten rows of nine bytes, a band and eight zeros: 91 bytes in all.
    std::vector<uint8_t> kTable = {10};
    for (uint8_t ucBand : {10, 16, 21, 26, 31, 36, 41, 46, 51, 56})
    {
        kTable.push_back(ucBand);
        kTable.resize(kTable.size() + 8, 0);
    }
    // Indexes 1 and 10 are the first two rows' bands, so only their order changes: 16 now comes
    // before 10.
    std::vector<uint8_t> kSwapped = kTable;
    std::swap(kSwapped[1], kSwapped[10]);
    // 57 and 36 show that a well-formed request may be accepted without an answer.
    const Case akCases[] = {
        {7, {1}, true, 0},
        {77, {0, 0, 0, 0}, false, 1},
        {77, {2, 0, 0, 0}, true, 0},
        {77, {0, 0}, true, 0},
        {73, std::vector<uint8_t>(16, 'a'), false, 1},
        {73, std::vector<uint8_t>(15, 'a'), true, 0},
        {17, std::vector<uint8_t>(16, 0), true, 0},
        {57, kTable, false, 0},
        {57, kSwapped, true, 0},
        {36, {3, 0, 'a', 'b', 0}, false, 0},
        {36, {4, 0, 'a', 'b', 0}, true, 0},
    };
    for (const Case& k : akCases)
    {
        const AcademyServerAnswer kAnswer = Ask(k.iCommand, k.kBody);
        EXPECT_TRUE(kAnswer.bKnown) << k.iCommand;
        EXPECT_EQ(!kAnswer.kMismatch.empty(), k.bMismatch) << "38/" << k.iCommand << " " << kAnswer.kMismatch;
        EXPECT_EQ(kAnswer.kAnswers.size(), k.uiAnswers) << k.iCommand;
    }
    EXPECT_FALSE(Ask(200, {}).bKnown);
}
}  // namespace world_academy_tests
