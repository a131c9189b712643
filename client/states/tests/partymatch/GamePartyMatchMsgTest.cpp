// The party-matching and invitation handlers through the dispatcher, with the world session on a
// loopback peer and the page and prompt built from their sample scenes: the list taken only while
// the page is shown (its count clamped to the entries it holds), the withdrawal answer and the
// refresh order asking for the current page again, and the invitation: ignored while one is
// pending or a party exists, refused at once (14/5) while invitations are refused by the stored
// option, the blocking flag or the dice game, else asked in the prompt, whose time-out refuses
// exactly once.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/PartyInfo.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/partymatch/PartyMatchingMsgWin.h"
#include "client/windows/partymatch/PartyMatchingWin.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SamplePartyMatchScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "platform/os/ByteReader.h"
#include "client/states/tests/GameSessionPeers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace game_party_match_tests
{
using MatchFrames = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> MatchFrame(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody = {})
{
    const uint16_t usOpcode = uint16_t(iDepartment << 10 | iCommand);
    std::vector<uint8_t> kFrame{uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)};
    kFrame.insert(kFrame.end(), kBody.begin(), kBody.end());
    return kFrame;
}

std::vector<uint8_t> MatchName(const std::string& kName)
{
    std::vector<uint8_t> kField(16, 0);
    std::memcpy(kField.data(), kName.data(), std::min<size_t>(kName.size(), 16));
    return kField;
}

// A 14/85 body: page 0 of one, the registered flag, the stated count, then the entries.
std::vector<uint8_t> MatchList(uint8_t ucRegistered, uint16_t usStated, const std::vector<std::string>& kNames)
{
    std::vector<uint8_t> kBody = {0, 0, 0, ucRegistered, 1, 0, uint8_t(usStated), uint8_t(usStated >> 8)};
    for (const std::string& kName : kNames)
    {
        std::vector<uint8_t> kEntry(150, 0);
        std::memcpy(kEntry.data() + 6, kName.data(), kName.size());
        std::memcpy(kEntry.data() + 22, "Looking for a party", 19);
        kBody.insert(kBody.end(), kEntry.begin(), kEntry.end());
    }
    return kBody;
}

class GamePartyMatchMsgTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        PartyInfo::Get().Reset();
        GameAction::RefusalFlag() = 0;
        GetSystemOptions().ucParRej = 0;
        SetTestWindowClock(100.0f, 0.0f);
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_kGame.TakeSessions());
        InstallGameStateReceivers();
        GetGameSeams().kOperation = [this](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
            return eOperation == GameOperation::kDiceGameJoined && m_bInDiceGame;
        };
        ClearGameWindowRegistry();
        RegisterPartyMatchWindows();
        UiSceneWriter kWriter;
        AddPartyMatchSceneNodes(kWriter);
        ASSERT_TRUE(kWriter.Save(std::string(GetResMenuPath()) + "Game/PartyMatching.nif"));
        m_pkPage = CreatePartyMatchingWin(&m_kGame, &m_kGame.Social());
        ASSERT_NE(m_pkPage, nullptr);
        m_kGame.GetWindows().m_pkPartyMatchingWin = m_pkPage;
    }
    void TearDown() override
    {
        m_kGame.Social().ReleasePartyInvitePrompt();
        m_kGame.GetWindows() = GameWindows();
        m_kGame.ReleaseSessions();
        UiWindowManager::Get().DestroyAllWindows();
        ClearGameWindowRegistry();
        PlayerCharData::Get().Reset();
        PartyInfo::Get().Reset();
        GameAction::RefusalFlag() = 0;
        GetSystemOptions().ucParRej = 0;
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        ClearTestWindowClock();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    int Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kGame.OnPacket(iDepartment, iCommand, kReader);
    }
    MatchFrames World(size_t uiAtLeast)
    {
        PgNetSession* pkSession = m_kGame.GetWorldSession();
        pkSession->Flush();
        LoopbackPeer::WaitFor(
            [&] { return DecodeClientFrames(m_kWorld.Received(), 0x0202).size() >= m_uiWorldSeen + uiAtLeast; }, 3000);
        const auto kAll = DecodeClientFrames(m_kWorld.Received(), 0x0202);
        MatchFrames kNew(kAll.begin() + std::ptrdiff_t(std::min(m_uiWorldSeen, kAll.size())), kAll.end());
        m_uiWorldSeen = kAll.size();
        return kNew;
    }
    // Nothing went out on the world session: a marker sent now is the only new frame.
    bool NothingSentOnWorld()
    {
        m_kGame.SendRequest(BuildEmptyRequest(2, 99, RequestRoute::World));
        return World(1) == MatchFrames{MatchFrame(2, 99)};
    }
    PartyMatchingMsgWin* Prompt() const { return dynamic_cast<PartyMatchingMsgWin*>(m_kGame.Social().GetPartyInvitePrompt()); }

    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameFrameWork m_kGame;
    PartyMatchingWin* m_pkPage = nullptr;
    size_t m_uiWorldSeen = 0;
    bool m_bInDiceGame = false;
};
}  // namespace game_party_match_tests
using game_party_match_tests::GamePartyMatchMsgTest;
using game_party_match_tests::MatchFrame;
using game_party_match_tests::MatchFrames;
using game_party_match_tests::MatchList;
using game_party_match_tests::MatchName;

TEST_F(GamePartyMatchMsgTest, TheListIsTakenOnlyWhileThePageIsShown)
{
    Send(14, 85, MatchList(0, 2, {"Ann", "Bob"}));
    EXPECT_EQ(m_pkPage->GetEntryCount(), 0) << "hidden: not stored";

    UiWindowManager::Get().OpenWindow(m_pkPage);
    EXPECT_EQ(World(1), MatchFrames{MatchFrame(14, 84, {0, 0, 20})});
    // A count far beyond the entries held: only the two whole entries.
    std::vector<uint8_t> kBody = MatchList(1, 900, {"Ann", PlayerCharData::Get().GetName()});
    kBody.resize(kBody.size() + 100, 'x');
    Send(14, 85, kBody);
    ASSERT_EQ(m_pkPage->GetEntryCount(), 2);
    EXPECT_TRUE(m_pkPage->IsRegistered());
    EXPECT_EQ(m_pkPage->GetListBox()->GetRowCount(), 2u);
    // A short message changes nothing.
    Send(14, 85, {0, 0, 0});
    EXPECT_EQ(m_pkPage->GetEntryCount(), 2);

    // The withdrawal: the own entry goes and the current page is asked for again.
    Send(14, 83, {0x55, 0x05});
    EXPECT_EQ(m_pkPage->GetEntryCount(), 1);
    EXPECT_EQ(m_pkPage->GetEntry(0)->GetName().Text(), "Ann");
    EXPECT_EQ(World(1), MatchFrames{MatchFrame(14, 84, {0, 0, 20})});
    // Another result code: nothing.
    Send(14, 83, {0x56, 0x05});
    EXPECT_TRUE(NothingSentOnWorld());
    // The refresh order.
    Send(14, 81, {});
    EXPECT_EQ(World(1), MatchFrames{MatchFrame(14, 84, {0, 0, 20})});
    UiWindowManager::Get().CloseWindow(m_pkPage);
    Send(14, 81, {});
    EXPECT_TRUE(NothingSentOnWorld());
}

TEST_F(GamePartyMatchMsgTest, InvitationsRefusedAtOnceWhileRefusedByTheStoredOptionTheFlagOrTheDiceGame)
{
    const size_t uiLive = UiWindowManager::Get().GetLiveCount();
    for (int iCase = 0; iCase < 3; ++iCase)
    {
        GetSystemOptions().ucParRej = iCase == 0 ? 1 : 0;
        GameAction::RefusalFlag() = iCase == 1 ? 1 : 0;
        m_bInDiceGame = iCase == 2;
        Send(14, 3, MatchName("Corwin"));
        EXPECT_EQ(World(1), MatchFrames{MatchFrame(14, 5, MatchName("Corwin"))}) << "case " << iCase;
        EXPECT_EQ(Prompt(), nullptr);
        EXPECT_FALSE(PartyInfo::Get().IsInvitationPending());
        EXPECT_EQ(UiWindowManager::Get().GetLiveCount(), uiLive);
    }
}

TEST_F(GamePartyMatchMsgTest, AnInvitationIsAskedAndItsTimeOutRefusesOnce)
{
    Send(14, 3, MatchName("Corwin"));
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(Prompt()));
    EXPECT_TRUE(PartyInfo::Get().IsInvitationPending());
    // A second invitation while one is pending: ignored, no answer.
    Send(14, 3, MatchName("Brenna"));
    EXPECT_EQ(PartyInfo::Get().GetInviterName(), MakePartyName("Corwin"));
    EXPECT_TRUE(NothingSentOnWorld());

    SetTestWindowClock(114.9f, 0.0f);
    UiWindowManager::Get().Update(0.0f);
    EXPECT_TRUE(NothingSentOnWorld());
    SetTestWindowClock(115.0f, 0.0f);
    UiWindowManager::Get().Update(0.0f);
    UiWindowManager::Get().ProcessEvents();
    SetTestWindowClock(130.0f, 0.0f);
    UiWindowManager::Get().Update(0.0f);
    EXPECT_EQ(World(1), MatchFrames{MatchFrame(14, 5, MatchName("Corwin"))});
    EXPECT_TRUE(NothingSentOnWorld()) << "one answer only";
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(m_kGame.Social().GetPartyInvitePrompt()));
    EXPECT_FALSE(PartyInfo::Get().IsInvitationPending());

    // Accepted from the prompt's button.
    Send(14, 3, MatchName("Brenna"));
    ASSERT_NE(Prompt(), nullptr);
    Prompt()->OnEvent5(0, 0);
    EXPECT_EQ(World(1), MatchFrames{MatchFrame(14, 4, MatchName("Brenna"))});

    // A prompt the game's windows take away unanswered (leaving the zone) forgets its invitation:
    // the next one is asked again.
    Send(14, 3, MatchName("Corwin"));
    ASSERT_TRUE(PartyInfo::Get().IsInvitationPending());
    m_kGame.Social().ReleasePartyInvitePrompt();
    EXPECT_FALSE(PartyInfo::Get().IsInvitationPending());
    Send(14, 3, MatchName("Corwin"));
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_TRUE(UiWindowManager::Get().IsAlive(Prompt()));
}

TEST_F(GamePartyMatchMsgTest, AnInvitationWhileInAPartyIsIgnored)
{
    std::vector<uint8_t> kList{2};
    for (const std::string& kName : {std::string("Ana"), std::string(PlayerCharData::Get().GetName())})
    {
        const std::vector<uint8_t> kField = MatchName(kName);
        kList.insert(kList.end(), kField.begin(), kField.end());
        kList.push_back(1);
    }
    Send(14, 9, kList);
    ASSERT_GT(PartyInfo::Get().GetMemberCount(), 0);
    Send(14, 3, MatchName("Corwin"));
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_FALSE(PartyInfo::Get().IsInvitationPending());
    EXPECT_TRUE(NothingSentOnWorld());
}
