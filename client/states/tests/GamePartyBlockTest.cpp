// The party-blocking flag (framework message 171) over loopback sessions, with the receivers the
// program installs: switched on outside a party it sends (2, 23) and from then on a party
// invitation (the character menu's or the chat command's) prints its refusal and sends nothing;
// switched off it sends (2, 24) and the invitation goes out on the world session as (14, 2) with
// the name; in a party the flag is refused and stays off.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace game_party_block_tests
{
using Frames = std::vector<std::vector<uint8_t>>;
// Keys of the texts the tests expect in the chat log.
constexpr uint32_t kTextRefusing = 0x01E7AE39;
constexpr uint32_t kTextRefusalRefused = 0x304D8A79;
constexpr uint32_t kTextRefusalOn = 0xFFF32441;
constexpr uint32_t kTextRefusalOff = 0x4241667A;
constexpr uint32_t kWordInvite = 0x43706657;
constexpr uintptr_t kMsgBlocking = 171;

// Builds the expected bytes of a request. The department sits above the ten command bits and the
// low byte goes first: (2, 23) is 2 * 1024 + 23 = 2071 = 0x0817, sent as 17 08, and (14, 2) is
// 0x3802, sent as 02 38.
std::vector<uint8_t> Frame(int iDepartment, int iCommand, const std::string& kName = {})
{
    const uint16_t usOpcode = uint16_t(iDepartment << 10 | iCommand);
    std::vector<uint8_t> kFrame{uint8_t(usOpcode & 0xFF), uint8_t(usOpcode >> 8)};
    if (!kName.empty())
    {
        // A name fills a fixed field of 16 bytes, padded with zeros, so it may have at most 16
        // characters. An empty name adds no field at all.
        std::vector<uint8_t> kField(16, 0);
        std::copy(kName.begin(), kName.end(), kField.begin());
        kFrame.insert(kFrame.end(), kField.begin(), kField.end());
    }
    return kFrame;
}

// Fixture that drives a real GameFrameWork with two loopback peers at the far ends of its
// sessions. A test sees the outcome in three places: the frames each peer received, the lines
// added to the chat log file, and the refusal flag.
class GamePartyBlockTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        PartyInfo::Get().Reset();
        GameAction::RefusalFlag() = 0;
        DataTableWriter kTexts(TextTableFile::kLayoutId);
        // Each text is its own key in hex digits, so a logged line tells which text was printed.
        // The command word is the exception: it must read "invite", as the tests type it.
        for (uint32_t uiKey : {kTextRefusing, kTextRefusalRefused, kTextRefusalOn, kTextRefusalOff})
            kTexts.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(Key(uiKey)));
        kTexts.AddRow(TableRowBuilder().PutU32(kWordInvite).PutText("None", 32).PutText("None", 32).PutTerminatedText("invite"));
        ASSERT_TRUE(kTexts.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(1);
        // The log folder is emptied because m_uiLogSeen starts at 0, and lines from an earlier run
        // would count as new.
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_kGame.TakeSessions());
        // The state's operations as the program installs them.
        InstallGameStateReceivers();
    }
    void TearDown() override
    {
        m_kGame.ReleaseSessions();
        CharMgr::Get().Reset();
        PlayerCharData::Get().Reset();
        PartyInfo::Get().Reset();
        // The flag is process-wide; left on by a failing test, it would have later invitations
        // refused.
        GameAction::RefusalFlag() = 0;
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        TextData::Release();
        std::filesystem::remove_all(m_kLogFolder);
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    static std::string Key(uint32_t uiKey)
    {
        char acKey[16];
        std::snprintf(acKey, sizeof(acKey), "%08X", uiKey);
        return acKey;
    }
    static std::string Line(uint32_t uiKey) { return Key(uiKey) + "\r\n"; }
    // Returns what was added to the chat log since the last call and marks it as seen, so a second
    // call in a row gives an empty string. A log that cannot be read counts as empty.
    std::string TakeLog()
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        const std::string kLog = kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
        // The start is limited to the log's length, since substr throws when it begins past the
        // end.
        const std::string kNew = kLog.substr(std::min(m_uiLogSeen, kLog.size()));
        m_uiLogSeen = kLog.size();
        return kNew;
    }
    // Returns the frames that came in since the last call for this peer. It waits for uiAtLeast
    // new ones but returns every new one, so a surplus frame fails the comparison too. When the
    // wait runs out it returns what is there, and the comparison fails instead of the test
    // hanging.
    Frames Received(PgNetSession* pkSession, LoopbackPeer& rkPeer, uint16_t usSeed, size_t& ruiSeen, size_t uiAtLeast)
    {
        pkSession->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(rkPeer.Received(), usSeed).size() >= ruiSeen + uiAtLeast; },
                              3000);
        const auto kAll = DecodeClientFrames(rkPeer.Received(), usSeed);
        Frames kNew(kAll.begin() + std::ptrdiff_t(std::min(ruiSeen, kAll.size())), kAll.end());
        ruiSeen = kAll.size();
        return kNew;
    }
    // Each session is decoded with its own seed and has its own count of seen frames, so reading
    // one leaves the other's position alone.
    Frames Zone(size_t uiAtLeast) { return Received(m_kGame.GetZoneSession(), m_kZone, 0x0101, m_uiZoneSeen, uiAtLeast); }
    Frames World(size_t uiAtLeast) { return Received(m_kGame.GetWorldSession(), m_kWorld, 0x0202, m_uiWorldSeen, uiAtLeast); }
    // Nothing went out on the world session: a marker sent now is the only new frame.
    bool NothingSentOnWorld()
    {
        // Frames arrive in the order sent, so an earlier unwanted one would stand before the
        // marker and make the list longer. This proves silence without waiting for a timeout. The
        // marker then counts as seen and does not turn up in later checks.
        m_kGame.SendRequest(BuildEmptyRequest(2, 99, RequestRoute::World));
        return World(1) == Frames{Frame(2, 99)};
    }
    // Framework message 171, as its key binding posts it, at the frame time.
    void SwitchBlocking(float fTime)
    {
        // The time is set first, so the message is handled at fTime and not at the time of the
        // previous switch.
        m_kGame.SetFrameTime(fTime);
        m_kGame.OnFrameWorkMessage(kMsgBlocking, 0, 0);
    }

    TableTestFolder m_kFolder;
    std::string m_kLogFolder;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameFrameWork m_kGame;
    // Positions up to which the helpers have read: the first two count frames, the log's counts
    // bytes.
    size_t m_uiZoneSeen = 0;
    size_t m_uiWorldSeen = 0;
    size_t m_uiLogSeen = 0;
};
}  // namespace game_party_block_tests
using game_party_block_tests::Frame;
using game_party_block_tests::Frames;
using game_party_block_tests::GamePartyBlockTest;
namespace gpb = game_party_block_tests;

TEST_F(GamePartyBlockTest, WhileBlockingInvitationsAreRefusedAtHomeAndAfterItTheyGoOutOnTheWorldSession)
{
    // Discards whatever the set-up may have logged, so the first comparison sees the switch's own
    // line alone.
    TakeLog();
    SwitchBlocking(100.0f);
    EXPECT_EQ(GameAction::RefusalFlag(), 1);
    EXPECT_EQ(Zone(1), (Frames{Frame(2, 23)}));
    EXPECT_EQ(TakeLog(), Line(gpb::kTextRefusalOn));
    // The character menu's invitation and the chat command: the refusal text, nothing sent.
    m_kGame.SendPartyInvite("Corwin");
    // True although the invitation is refused: the result says that the command was taken, not
    // that anything was sent.
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("invite Brenna"));
    EXPECT_TRUE(NothingSentOnWorld());
    EXPECT_EQ(TakeLog(), Line(gpb::kTextRefusing) + Line(gpb::kTextRefusing));

    // The same message as before; it turns the flag over, from 1 back to 0.
    SwitchBlocking(105.0f);
    EXPECT_EQ(GameAction::RefusalFlag(), 0);
    EXPECT_EQ(Zone(1), (Frames{Frame(2, 24)}));
    EXPECT_EQ(TakeLog(), Line(gpb::kTextRefusalOff));
    m_kGame.SendPartyInvite("Corwin");
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("invite Brenna"));
    // Just the two new invitations, in the order they were made; the marker from the silence check
    // has already been counted.
    EXPECT_EQ(World(2), (Frames{Frame(14, 2, "Corwin"), Frame(14, 2, "Brenna")}));
}

TEST_F(GamePartyBlockTest, InAPartyTheBlockingIsRefusedAndInvitationsStillGoOut)
{
    // A single other member is enough for the player to count as being in a party.
    PartyInfo::Get().AddMember(MakePartyName("Corwin"));
    TakeLog();
    SwitchBlocking(100.0f);
    EXPECT_EQ(GameAction::RefusalFlag(), 0);
    EXPECT_EQ(TakeLog(), Line(gpb::kTextRefusalRefused));
    m_kGame.SendPartyInvite("Brenna");
    EXPECT_EQ(World(1), (Frames{Frame(14, 2, "Brenna")}));
    // Nothing went to the zone but the marker.
    m_kGame.SendRequest(BuildEmptyRequest(2, 98, RequestRoute::Zone));
    // Had the refused switch sent its (2, 23), that frame would come before the marker and the
    // list would hold two.
    EXPECT_EQ(Zone(1), (Frames{Frame(2, 98)}));
}
