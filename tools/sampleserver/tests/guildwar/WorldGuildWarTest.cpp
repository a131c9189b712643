// The sample world's guild-war and leave answers, asked by the game's own guild controller and
// war-board hooks (the bytes they send) and read back by the controller and the leave request.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/CharRequests.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/guild/mode/GuildWarMenuInstall.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/guildwar/WorldGuildWar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace world_guild_war_tests
{
// Runs the client's guild code against the sample world's answer function with no network between
// them. A request the client sends is caught by the sender installed in SetUp, recorded, and
// answered at once by AnswerWorldGuildWarRequest, but the answer only waits in a list. The client
// sees it when a test offers it to the event tree, so a test can check the request, the answer and
// the client's reaction separately. The hooks, the sender and the guild mode are global state, so
// TearDown has to undo them.
class WorldGuildWarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the hooks and the mode, so that a request sent while they are set up
        // would be recorded too. The lambda holds this, which is why TearDown must replace the
        // sender before the fixture is gone.
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            EXPECT_TRUE(bWorld);
            m_kSent.push_back({iDepartment, iCommand, kBody});
            ByteReader kReader(kBody.data(), kBody.size());
            m_kAnswers.push_back(AnswerWorldGuildWarRequest(iDepartment, iCommand, kReader));
        });
        InstallGuildWarMenuHooks();
        CreateGuildTournamentMode(nullptr);
        UpdateEventTree(0.0f);
        GetGuildTournamentInfo()->SetInGuild(true);
    }
    void TearDown() override
    {
        ReleaseGuildTournamentMode();
        ReleaseGuildMgr();
        FinishEventTree();
        SetCharRequestSender({});
        GetGuildWarWindowHooks() = {};
        GetGuildMenuHooks() = {};
        SetGuildModeOwner(nullptr);
    }
    // Every answer of the last request, to the tree.
    void DeliverLast()
    {
        // An ASSERT in a helper leaves only the helper: the calling test runs on after a failure
        // here.
        ASSERT_FALSE(m_kAnswers.empty());
        for (const ZoneViewMessage& kMessage : m_kAnswers.back().kAnswers)
        {
            ByteReader kReader(kMessage.kPayload.data(), kMessage.kPayload.size());
            OfferPacketToTree(kMessage.iDepartment, kMessage.iCommand, kReader);
        }
    }
    struct Sent
    {
        int iDepartment;
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    // Both lists grow by one per request, so the answer to m_kSent[i] is m_kAnswers[i].
    std::vector<Sent> m_kSent;
    std::vector<GuildServerAnswer> m_kAnswers;
};

TEST_F(WorldGuildWarTest, WarListAndRecordPageFillTheControllersLists)
{
    // The board's automatic refresh asks for both lists.
    SetWarListAutoRefresh(true);
    UpdateEventTree(20.0f);
    ASSERT_EQ(m_kSent.size(), 2u);
    EXPECT_EQ(m_kSent[0].iCommand, 38);
    EXPECT_EQ(m_kSent[1].iCommand, 36);
    EXPECT_EQ(m_kSent[1].kBody, (std::vector<uint8_t>{0, 0, 10, 0}));
    // Two requests went out, and DeliverLast would hand over only the second one's answers, so the
    // loop offers both in the order they were asked.
    for (const GuildServerAnswer& kAnswer : m_kAnswers)
    {
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        {
            ByteReader kReader(kMessage.kPayload.data(), kMessage.kPayload.size());
            OfferPacketToTree(kMessage.iDepartment, kMessage.iCommand, kReader);
        }
    }
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    ASSERT_EQ(pkInfo->GetWars().size(), 1u);
    const GuildWarEntry& kWar = pkInfo->GetWars().front();
    EXPECT_EQ(kWar.GetOtherName(), "Ravenhold");
    EXPECT_EQ(kWar.GetState(), 2);
    EXPECT_EQ(kWar.GetDuration(), kSampleWarSeconds);
    EXPECT_EQ(kWar.GetKey(), uint32_t(kSampleWarGuildId));
    EXPECT_EQ(GuildWarBlockSum(kWar.aucBytes.data(), 1), 3u);
    EXPECT_EQ(GuildWarBlockSum(kWar.aucBytes.data(), 2), 5u);
    ASSERT_EQ(pkInfo->GetWarRecords().size(), 2u);
    // The name is read from byte 4 of the entry up to its zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkInfo->GetWarRecords()[0].aucBytes.data() + 4)), "Oakshield");
    EXPECT_EQ(pkInfo->GetWarRecords()[1].aucBytes[20], 1);
}

TEST_F(WorldGuildWarTest, DeclarationIsTheSixteenByteNameAndAnsweredForAPageGuild)
{
    uint8_t aucName[16] = {};
    std::memcpy(aucName, "Oakshield", 9);
    GetGuildWarWindowHooks().kDeclareWar(aucName);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].iCommand, 34);
    EXPECT_EQ(m_kSent[0].kBody, std::vector<uint8_t>(aucName, aucName + 16));
    ASSERT_TRUE(m_kAnswers[0].kMismatch.empty());
    ASSERT_EQ(m_kAnswers[0].kAnswers.size(), 1u);
    EXPECT_EQ(m_kAnswers[0].kAnswers[0].iCommand, 35);
    // Little-endian 0x0C41, which is 3137.
    EXPECT_EQ(m_kAnswers[0].kAnswers[0].kPayload, (std::vector<uint8_t>{0x41, 0x0C}));
    // Bytes after the name's end are not zero: a mismatch, no answer.
    std::memset(aucName, 0, sizeof(aucName));
    std::memcpy(aucName, "Oak", 3);
    // The buffer was zeroed first: otherwise "shield" would still follow "Oak" and the x at index
    // 9 would just extend the name. Now the name ends at index 3 and the x stands behind five more
    // zeros.
    aucName[9] = 'x';
    GetGuildWarWindowHooks().kDeclareWar(aucName);
    // The hook sends the malformed name as it is, so the refusal tested here is the server's.
    EXPECT_FALSE(m_kAnswers[1].kMismatch.empty());
    EXPECT_TRUE(m_kAnswers[1].kAnswers.empty());
}

TEST_F(WorldGuildWarTest, LeaveIsAnsweredAndClearsTheGuild)
{
    // The in-game state's side of the guild controller: counts the guild window's clearings.
    struct TextClearings final : GuildModeOwner
    {
        // The one callback that is counted; the others are there because the interface requires
        // them.
        void ClearGuildWinTexts() override { ++iCount; }
        void AddStateWindow(PgWin*) override {}
        void PlayUiSound(int32_t) override {}
        bool DiceGameJoined() const override { return false; }
        void PrintSystemMessage(const char*) override {}
        int iCount = 0;
    } kOwner;
    SetGuildModeOwner(&kOwner);
    // Called for its effect: it makes the request object, which sends 29/28's empty body on the
    // next tree update.
    GetGuildLeaveRequest();
    UpdateEventTree(1.0f);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].iCommand, 28);
    EXPECT_TRUE(m_kSent[0].kBody.empty());
    DeliverLast();
    EXPECT_FALSE(GetGuildTournamentInfo()->IsRunning());
    // Exactly one clearing is expected, so a leave handled twice would fail here.
    EXPECT_EQ(kOwner.iCount, 1);
    EXPECT_EQ(FindGuildLeaveRequest(), nullptr);
}
}  // namespace world_guild_war_tests
