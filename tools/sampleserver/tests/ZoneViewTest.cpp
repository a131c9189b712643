// The sample zone's view set: the view cues read back from the scenario text, their messages read
// by the client's own record readers, and the in-game state against the real sample server loop
// over loopback connections: after the entry the players, monsters, NPC and gate stand where the
// server put them, a monster runs, a player's line reaches its speech balloon, and the monster's
// strike reaches the own character's hit display.
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/CharEffectOwner.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/characters/overhead/OverheadText.h"
#include "engine/core/texture/NiPixelData.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/world/effect/HitResultEffect.h"
#include "client/world/ground/GroundItemMgr.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ServerLoop.h"
#include "tools/sampleserver/ZoneView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zone_view_tests
{
// One message on a session, as the client's request builders write it.
void SendOn(PgNetSession* pkSession, int iDepartment, int iCommand, const void* pvPayload, size_t uiLength)
{
    // The opcode goes in first and EndPacket closes the packet with the payload. A null payload
    // with length 0 gives a message of the opcode alone, as the zone entry request below does.
    pkSession->AppendOpcode(MakeOpcode(iDepartment, iCommand));
    pkSession->EndPacket(pvPayload, static_cast<int>(uiLength));
}

// Gives the first match, or null when there is none. The pointer goes into the caller's vector, so
// it may be kept only as long as that vector lives; the tests hold the built messages in a named
// variable for that reason.
const ZoneViewMessage* FindMessage(const std::vector<ZoneViewMessage>& kMessages, int iDepartment, int iCommand)
{
    for (const ZoneViewMessage& kMessage : kMessages)
        if (kMessage.iDepartment == iDepartment && kMessage.iCommand == iCommand)
            return &kMessage;
    return nullptr;
}

// Passes the server's messages to the in-game state; the seed of a connection goes to the
// session being polled, as the front-end states do.
class RelayFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(RelayFrameWork, PgFrameWork)
public:
    // Keeps only a reference, so the game state has to outlive the relay; the loopback test
    // declares it first.
    explicit RelayFrameWork(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override
    {
        // Noted before any handling, so Saw also answers for the seed and for messages whatever
        // the game does with them.
        m_kSeen.push_back(std::to_string(iDepartment) + "/" + std::to_string(iCommand));
        if (iDepartment == kDeptMisc && iCommand == NC_MISC_SEED_ACK)
        {
            const uint16_t usSeed = rkPayload.U16();
            if (rkPayload.Ok() && m_pkPolled != nullptr)
            {
                // The packet does not say which connection it came on, so the seed goes to the
                // session PollUntil named just before dispatching. Given to the other session, it
                // would leave this one without its seed.
                m_pkPolled->SetScrambleSeed(usSeed);
                ++m_iSeeds;
            }
            // The seed ends here and is not passed on to the in-game state.
            return static_cast<int>(rkPayload.Size());
        }
        return m_rkGame.OnPacket(iDepartment, iCommand, rkPayload);
    }
    // Pairs are decimal text such as "7/14". The history is never cleared, so this tells whether a
    // message has come at any time since the relay was made, not whether it came since the last
    // wait.
    bool Saw(const std::string& kPair) const { return std::find(m_kSeen.begin(), m_kSeen.end(), kPair) != m_kSeen.end(); }

    GameFrameWork& m_rkGame;
    PgNetSession* m_pkPolled = nullptr;
    // Counts over both connections: 1 after the world manager's seed, 2 after the zone's.
    int m_iSeeds = 0;
    std::vector<std::string> m_kSeen;
};
}  // namespace zone_view_tests
using namespace zone_view_tests;

// Writes the built-in scenario as text, parses it again and compares the cues in order, then feeds
// the parser one bad cue at a time.
TEST(ZoneViewTest, ViewCuesReadBackAndBadOnesNameTheirLine)
{
    SampleScenario kScenario = MakeSampleScenario();
    ASSERT_EQ(kScenario.kViewCues.size(), 5u);
    SampleScenario kRead;
    std::string kError;
    ASSERT_TRUE(ParseScenario(FormatScenario(kScenario), kRead, kError)) << kError;
    ASSERT_EQ(kRead.kViewCues.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        // Times are whole tenths of a second, so they compare exactly after the trip through text.
        EXPECT_EQ(kRead.kViewCues[i].iTenths, kScenario.kViewCues[i].iTenths);
        EXPECT_EQ(kRead.kViewCues[i].eKind, kScenario.kViewCues[i].eKind);
    }
    // In order: an unknown kind, a time of 601, a missing time, two decimals where tenths are the
    // finest step, and a word left over after the cue.
    for (const char* pcBad : {"view 2 dance\n", "view 601 spawn\n", "view spawn\n", "view 1.25 hit\n", "view 1 hit now\n"})
    {
        SampleScenario kOut;
        EXPECT_FALSE(ParseScenario(std::string("# first\n") + pcBad, kOut, kError)) << pcBad;
        EXPECT_NE(kError.find("line 2"), std::string::npos) << kError;
    }
}

// Builds the spawn, say and hit cues directly, without a server, and reads them with the client's
// decoders. Sizes are checked beside the fields, since a record of the wrong length would shift
// whatever follows it.
TEST(ZoneViewTest, TheViewMessagesAreWholeRecordsTheClientsReadersTake)
{
    const auto kSpawn = BuildViewCue(ScenarioViewCue::kSpawn, kSampleOwnHandle, kSampleStartX, kSampleStartY);
    const ZoneViewMessage* pkPlayers = FindMessage(kSpawn, 7, 7);
    const ZoneViewMessage* pkMobs = FindMessage(kSpawn, 7, 9);
    const ZoneViewMessage* pkDoors = FindMessage(kSpawn, 7, 16);
    ASSERT_TRUE(pkPlayers && pkMobs && pkDoors);
    const auto kPlayerList = DecodePlayerSpawnList(pkPlayers->kPayload);
    EXPECT_TRUE(kPlayerList.bComplete);
    // A list is one count byte followed by records of fixed size, here two players.
    EXPECT_EQ(pkPlayers->kPayload.size(), 1u + 2u * PlayerSpawnRecord::kSize);
    ASSERT_EQ(kPlayerList.kRecords.size(), 2u);
    EXPECT_EQ(kPlayerList.kRecords[0].usHandle, kViewPlayerA);
    EXPECT_STREQ(kPlayerList.kRecords[0].acName, "Brenna");
    EXPECT_EQ(kPlayerList.kRecords[0].uiX, kSampleStartX + 150);
    EXPECT_EQ(kPlayerList.kRecords[1].ucClass, 8);
    // The shape byte agrees with the class, as the client requires.
    EXPECT_EQ(kPlayerList.kRecords[1].aucAppearance[0] >> 2 & 0x1F, 8);
    const auto kMobList = DecodeMobSpawnList(pkMobs->kPayload);
    EXPECT_TRUE(kMobList.bComplete);
    // Monsters and NPCs share the 7/9 list. The checks below go by index: the NPC, the merchant
    // and the guild NPC are at 2, 3 and 4, so a new entry put before them would break these lines.
    ASSERT_EQ(kMobList.kRecords.size(), 5u);
    EXPECT_EQ(kMobList.kRecords[2].usMobId, kViewNpcMob);
    EXPECT_EQ(kMobList.kRecords[3].usMobId, kViewMerchantMob);
    EXPECT_EQ(kMobList.kRecords[3].uiX, kSampleStartX + kViewMerchantDx);
    // The guild NPC east of the own character, on the far side of Brenna.
    EXPECT_EQ(kMobList.kRecords[4].usHandle, kViewGuildNpc);
    EXPECT_EQ(kMobList.kRecords[4].usMobId, kViewGuildNpcMob);
    EXPECT_EQ(kMobList.kRecords[4].uiX, kSampleStartX + kViewGuildNpcDx);
    EXPECT_EQ(kMobList.kRecords[4].uiY, kSampleStartY + kViewGuildNpcDy);
    EXPECT_EQ(kMobList.kRecords[1].uiX, kSampleStartX - 120);
    EXPECT_EQ(kMobList.kRecords[1].uiY, kSampleStartY - 150);
    const auto kDoorList = DecodeDoorSpawnList(pkDoors->kPayload);
    ASSERT_TRUE(kDoorList.bComplete);
    ASSERT_EQ(kDoorList.kRecords.size(), 1u);
    EXPECT_STREQ(kDoorList.kRecords[0].acName, "SampleGate");
    EXPECT_EQ(kDoorList.kRecords[0].ucState, 1);
    // One item on the ground, read as the game reads a drop record.
    const ZoneViewMessage* pkItems = FindMessage(kSpawn, 7, 11);
    ASSERT_NE(pkItems, nullptr);
    ASSERT_EQ(pkItems->kPayload.size(), 1u + GroundItemRecord::kSize);
    EXPECT_EQ(pkItems->kPayload[0], 1);
    GroundItemRecord kItem;
    // The reader takes a single record, so the count byte is skipped first.
    ASSERT_TRUE(GroundItemRecord::Read(std::span<const uint8_t>(pkItems->kPayload).subspan(1), kItem));
    EXPECT_EQ(kItem.usHandle, kViewDropHandle);
    EXPECT_EQ(kItem.usItemId, kViewDropItem);
    EXPECT_EQ(kItem.uiX, kSampleStartX);
    EXPECT_EQ(kItem.uiY, kSampleStartY - 90);

    const auto kSay = BuildViewCue(ScenarioViewCue::kSay, kSampleOwnHandle, kSampleStartX, kSampleStartY);
    ASSERT_EQ(kSay.size(), 1u);
    ByteReader kReader(kSay[0].kPayload.data(), kSay[0].kPayload.size());
    EXPECT_EQ(kReader.U16(), kViewPlayerA);
    // The length comes two fields before the text and is kept for it: handle, length, a byte of 2,
    // then that many characters. The end check afterwards shows that no terminator follows, which
    // is why the string is built with its length.
    const uint8_t ucLength = kReader.U8();
    EXPECT_EQ(kReader.U8(), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kReader.Span(ucLength).data()), ucLength), kViewSayText);
    EXPECT_TRUE(kReader.Ok() && kReader.AtEnd());
    // The strike is spread over several messages; 9/72, 9/91 and 9/14 are checked here by their
    // payload sizes alone.
    const auto kHit = BuildViewCue(ScenarioViewCue::kHit, kSampleOwnHandle, kSampleStartX, kSampleStartY);
    ASSERT_NE(FindMessage(kHit, 9, 72), nullptr);
    EXPECT_EQ(FindMessage(kHit, 9, 72)->kPayload.size(), 13u);
    EXPECT_EQ(FindMessage(kHit, 9, 91)->kPayload.size(), 16u);
    ASSERT_NE(FindMessage(kHit, 9, 14), nullptr);
    EXPECT_EQ(FindMessage(kHit, 9, 14)->kPayload.size(), 6u);
}

// Covers the count that a crowd cue carries after its kind, through parsing, writing out and
// parsing again.
TEST(ZoneViewTest, CrowdCuesReadBackWithTheirCountAndBadCountsAreRefused)
{
    SampleScenario kRead;
    std::string kError;
    ASSERT_TRUE(ParseScenario("view 1 crowd 100\nview 2.5 crowd 1\nview 3 spawn\n", kRead, kError)) << kError;
    ASSERT_EQ(kRead.kViewCues.size(), 3u);
    EXPECT_EQ(kRead.kViewCues[0].eKind, ScenarioViewCue::kCrowd);
    EXPECT_EQ(kRead.kViewCues[0].usCount, 100);
    // The text "2.5" becomes 25 tenths.
    EXPECT_EQ(kRead.kViewCues[1].iTenths, 25);
    EXPECT_EQ(kRead.kViewCues[1].usCount, 1);
    EXPECT_EQ(kRead.kViewCues[2].eKind, ScenarioViewCue::kSpawn);
    SampleScenario kAgain;
    // The second pass shows that the count is written out too: without it the line would read
    // "view 1 crowd", which is refused below.
    ASSERT_TRUE(ParseScenario(FormatScenario(kRead), kAgain, kError)) << kError;
    ASSERT_EQ(kAgain.kViewCues.size(), 3u);
    EXPECT_EQ(kAgain.kViewCues[0].eKind, ScenarioViewCue::kCrowd);
    EXPECT_EQ(kAgain.kViewCues[0].usCount, 100);
    EXPECT_EQ(kAgain.kViewCues[1].usCount, 1);
    // 1 and 100 are taken above, while 0 and 101 just outside are refused. 65536 would become 0 in
    // 16 bits, and the last line shows that a spawn cue takes no count.
    for (const char* pcBad : {"view 1 crowd\n", "view 1 crowd 0\n", "view 1 crowd 101\n", "view 1 crowd 65536\n",
                              "view 1 crowd -5\n", "view 1 crowd ten\n", "view 1 crowd 5 6\n", "view 1 spawn 5\n"})
    {
        SampleScenario kOut;
        EXPECT_FALSE(ParseScenario(std::string("# first\n") + pcBad, kOut, kError)) << pcBad;
        EXPECT_NE(kError.find("line 2"), std::string::npos) << kError;
    }
}

// Reads the crowd back as one run of places: players first, monsters after them, with handles and
// grid places counting on without a gap between the two lists.
TEST(ZoneViewTest, ACrowdIsHalfPlayersHalfMonstersOnAGridBeforeTheOwnCharacter)
{
    struct Case
    {
        uint16_t usCount;
        size_t uiPlayers;
        size_t uiMonsters;
    };
    // An odd count gives the extra one to the players; a count past the largest is cut.
    for (const Case& k : {Case{100, 50, 50}, Case{5, 3, 2}, Case{1, 1, 0}, Case{250, 50, 50}})
    {
        // Unlike the scenario parser, which refuses a count above 100, the builder cuts it: 250
        // gives the same 50 and 50 as 100 does.
        const auto kCrowd = BuildViewCrowd(k.usCount, kSampleStartX, kSampleStartY);
        const ZoneViewMessage* pkPlayers = FindMessage(kCrowd, 7, 7);
        const ZoneViewMessage* pkMobs = FindMessage(kCrowd, 7, 9);
        ASSERT_NE(pkPlayers, nullptr) << k.usCount;
        // With a count of 1 there are no monsters, and the 7/9 message is then left out rather
        // than sent with an empty list.
        EXPECT_EQ(kCrowd.size(), k.uiMonsters > 0 ? 2u : 1u) << k.usCount;
        const auto kPlayerList = DecodePlayerSpawnList(pkPlayers->kPayload);
        EXPECT_TRUE(kPlayerList.bComplete);
        EXPECT_EQ(pkPlayers->kPayload.size(), 1u + k.uiPlayers * PlayerSpawnRecord::kSize);
        ASSERT_EQ(kPlayerList.kRecords.size(), k.uiPlayers);
        // The records are copied out because the decoded list lives only inside the block below.
        std::vector<MobSpawnRecord> kMobs;
        if (k.uiMonsters > 0)
        {
            ASSERT_NE(pkMobs, nullptr) << k.usCount;
            const auto kMobList = DecodeMobSpawnList(pkMobs->kPayload);
            EXPECT_TRUE(kMobList.bComplete);
            kMobs = kMobList.kRecords;
        }
        // An assertion and not an expectation: the loop below indexes kMobs by the expected number
        // and would run past the end of a shorter list.
        ASSERT_EQ(kMobs.size(), k.uiMonsters);
        // Every one on its own grid place with its own handle, in the order of the handles.
        for (size_t i = 0; i < k.uiPlayers + k.uiMonsters; ++i)
        {
            // For a count of 5, i from 0 to 2 are the players and i = 3 is kMobs[0], with the
            // handle kViewCrowdFirst + 3.
            const bool bPlayer = i < k.uiPlayers;
            const uint16_t usHandle = bPlayer ? kPlayerList.kRecords[i].usHandle : kMobs[i - k.uiPlayers].usHandle;
            const uint32_t uiX = bPlayer ? kPlayerList.kRecords[i].uiX : kMobs[i - k.uiPlayers].uiX;
            const uint32_t uiY = bPlayer ? kPlayerList.kRecords[i].uiY : kMobs[i - k.uiPlayers].uiY;
            EXPECT_EQ(usHandle, kViewCrowdFirst + i);
            // Ten columns 30 apart, from -135 to +135 around the start, and a new row 20 lower
            // after every ten. For i = 57, column 7 and row 5 give x + 75 and y - 60. The sums are
            // signed 64-bit because the offsets go below zero.
            EXPECT_EQ(int64_t(uiX), int64_t(kSampleStartX) - 135 + 30 * int64_t(i % 10)) << i;
            EXPECT_EQ(int64_t(uiY), int64_t(kSampleStartY) + 40 - 20 * int64_t(i / 10)) << i;
        }
        const PlayerSpawnRecord& kLast = kPlayerList.kRecords.back();
        EXPECT_EQ(kLast.ucClass, 1);
        // The shift is done before the mask, so this takes five bits starting at bit 2; class 1 is
        // stored there as 0x04, and the bits around it do not matter.
        EXPECT_EQ(kLast.aucAppearance[0] >> 2 & 0x1F, 1);
        // Numbers have at least two digits: the last of 50 players is "Crowd49", the last of 3 is
        // "Crowd02".
        EXPECT_EQ(std::string(kLast.acName), "Crowd" + std::string(k.uiPlayers - 1 < 10 ? "0" : "") +
                                                 std::to_string(k.uiPlayers - 1));
        for (const MobSpawnRecord& kMob : kMobs)
            EXPECT_EQ(kMob.usMobId, kViewMonsterMob);
    }
    // The handles stay clear of the view's own set and the own character.
    for (uint16_t usHandle : {kSampleOwnHandle, kViewPlayerA, kViewPlayerB, kViewMonsterA, kViewMonsterB, kViewNpc,
                              kViewMerchant, kViewGuildNpc, kViewDoor, kViewDropHandle})
        EXPECT_FALSE(usHandle >= kViewCrowdFirst && usHandle < kViewCrowdFirst + kMaxViewCrowd) << usHandle;
}

// Runs the real server loop on its own thread while the test thread polls the client's sessions.
// m_kLock guards the loop and its log between the two; the client's singletons are touched by the
// test thread.
class ZoneViewLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kCharacters.Ready()) << m_kCharacters.Describe();
        ASSERT_TRUE(NetworkManager::Instance().Init());
        // Characters, hooks and seams are shared by the process, so each test begins from their
        // defaults, and TearDown puts them back.
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetGameViewSeams() = GameViewSeams();
        // The test installs an effect owner of its own, so the present one is remembered for
        // TearDown.
        m_pkSavedEffectOwner = &GetEffectOwner();
        // Flat ground at height 0 under every point, so characters can be placed without a loaded
        // map.
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        m_kScenario = MakeSampleScenario();
        // Port 0 lets the system choose free ports, so runs side by side do not collide. The test
        // connects to the ports it reads from m_kScenario after Listen, so the loop has to work on
        // this object and not on a copy.
        m_kScenario.iLoginPort = m_kScenario.iWorldManagerPort = m_kScenario.iZonePort = m_kScenario.iZoneBPort = 0;
        m_kScenario.kCues.clear();
        // The view cues close together: the test waits for each.
        m_kScenario.kViewCues = {{1, ScenarioViewCue::kSpawn}, {3, ScenarioViewCue::kMove}, {4, ScenarioViewCue::kSay},
                                 {5, ScenarioViewCue::kHit}, {6, ScenarioViewCue::kRemove}};
        // While the server thread runs, Poll calls this with m_kLock already held. Taking the lock
        // here as well would deadlock, since std::mutex is not recursive.
        m_spLoop = std::make_unique<SampleServerLoop>(m_kScenario, [this](const std::string& kLine) { m_kLog.push_back(kLine); });
        std::string kError;
        // Listening comes before the thread starts, so the ports are settled and nothing else uses
        // the loop yet.
        ASSERT_TRUE(m_spLoop->Listen(kError)) << kError;
        m_kServer = std::thread([this] {
            const auto kStart = std::chrono::steady_clock::now();
            while (!m_bStop)
            {
                {
                    // Held for one poll and released before the sleep, so that Mismatches and
                    // LogText get their turn.
                    std::lock_guard<std::mutex> kGuard(m_kLock);
                    // The loop's clock is the time in seconds since this thread started.
                    m_spLoop->Poll(0, std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // The order matters: the client's connections go first, then the server thread is stopped and
    // joined, and only then is the loop destroyed, because the thread uses it up to its last
    // round.
    void TearDown() override
    {
        NetworkManager::Instance().Reset();
        m_bStop = true;
        // SetUp can fail before the thread exists, and joining a thread that was never started
        // throws.
        if (m_kServer.joinable())
            m_kServer.join();
        m_spLoop.reset();
        OverheadText::Get().Shutdown();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetGameViewSeams() = GameViewSeams();
        // The test's own effect owner was a local of the test body and is gone by now, so the
        // pointer to it must not stay installed.
        SetEffectOwner(m_pkSavedEffectOwner);
    }
    // Polls both sessions into the relay until the condition holds (at most 10 s).
    bool PollUntil(RelayFrameWork& rkRelay, const std::function<bool()>& kDone)
    {
        NetworkManager& kNet = NetworkManager::Instance();
        const auto kEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < kEnd)
        {
            // Both sessions are polled in each round, so messages from the world manager are still
            // taken while the test waits for the zone.
            for (PgNetSession* pkSession : {kNet.GetWorldSession(), kNet.GetCurrentSession()})
            {
                // Must be set before dispatching, as the relay gives an arriving seed to this
                // session.
                rkRelay.m_pkPolled = pkSession;
                pkSession->PollAndDispatch(&rkRelay, 100);
                pkSession->Flush();
            }
            // Checked after both sessions were polled, so a condition that already holds still
            // costs one round, and that round may dispatch further messages.
            if (kDone())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Giving up returns false instead of hanging, so the caller's assertion can print the
        // server's log.
        return false;
    }
    int Mismatches()
    {
        std::lock_guard<std::mutex> kGuard(m_kLock);
        return m_spLoop->GetMismatchCount();
    }
    std::string LogText()
    {
        // The server thread may be adding lines, so the text is put together under the lock and
        // returned as a copy.
        std::lock_guard<std::mutex> kGuard(m_kLock);
        std::string kText;
        for (const std::string& kLine : m_kLog)
            kText += kLine + "\n";
        return kText;
    }

    SampleCharacterScope m_kCharacters;
    SampleScenario m_kScenario;
    std::unique_ptr<SampleServerLoop> m_spLoop;
    std::vector<std::string> m_kLog;
    std::mutex m_kLock;
    // Atomic because the server thread reads it in its loop condition, outside the lock.
    std::atomic<bool> m_bStop{false};
    std::thread m_kServer;
    EffectOwner* m_pkSavedEffectOwner = nullptr;
};

// Goes through the client's whole way in: world login, slot choice, zone login and entry. Then it
// waits for the effects of the view cues in the order they are sent. Each wait polls the sessions,
// so the state between two waits stands still and can be checked piece by piece.
TEST_F(ZoneViewLoopbackTest, TheGameStateSeesTheViewSetAppearMoveSpeakAndStrike)
{
    GameFrameWork kGame;
    RelayFrameWork kRelay(kGame);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // The strike names its target by handle, so the own character needs the handle that the server
    // uses for it.
    g_PKMAINCHAR->SetHandle(kSampleOwnHandle);
    g_PKMAINCHAR->PlaceAt(NiPoint3(float(kSampleStartX), float(kSampleStartY), 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(OverheadText::Get().Init());
    RecordedHitLookups kLookups;
    SetEffectOwner(&kLookups);
    // A reference, so hits recorded later show up in it during the waits.
    const std::vector<uint16_t>& kHitShown = kLookups.kHandles;

    // The world manager: the world login and the start of slot 0 (the zone's address).
    NetworkManager& kNet = NetworkManager::Instance();
    PgNetSession* pkWorld = kNet.GetWorldSession();
    pkWorld->SetServerAddress("127.0.0.1");
    pkWorld->SetServerPort(m_kScenario.iWorldManagerPort);
    ASSERT_TRUE(pkWorld->ConnectStored());
    // Nothing is sent until the seed has come and been set on the session.
    ASSERT_TRUE(PollUntil(kRelay, [&] { return kRelay.m_iSeeds == 1; }));
    uint8_t aucKey[64];
    for (size_t i = 0; i < 64; ++i)
        aucKey[i] = static_cast<uint8_t>(0xA0 + (i & 0x1F));
    uint8_t aucLogin[kWorldLoginReqSize];
    // The builder fills the buffer and returns its length. Both are done before SendOn runs,
    // whatever order the arguments are evaluated in.
    SendOn(pkWorld, kDeptAccount, NC_ACCOUNT_WORLD_LOGIN_REQ, aucLogin,
                           BuildWorldLoginReq("sample", aucKey, aucLogin));
    uint8_t aucSlot[1];
    BuildSlotReq(0, aucSlot);
    SendOn(pkWorld, kDeptCharacter, NC_CHARACTER_START_REQ, aucSlot, 1);
    ASSERT_TRUE(PollUntil(kRelay, [&] { return kRelay.Saw("4/" + std::to_string(NC_CHARACTER_ZONE_ADDRESS_ACK)); }))
        << LogText();

    // The zone: the login, its data blocks and entry record, then the entry request.
    PgNetSession* pkZone = kNet.GetCurrentSession();
    pkZone->SetServerAddress("127.0.0.1");
    pkZone->SetServerPort(m_kScenario.iZonePort);
    ASSERT_TRUE(pkZone->ConnectStored());
    // The count runs on from the world manager's seed, so the zone's is the second.
    ASSERT_TRUE(PollUntil(kRelay, [&] { return kRelay.m_iSeeds == 2; }));
    uint8_t aucName[kAvatarNameSize] = {'A', 'l', 'd', 'r', 'i', 'c'};
    const char* apcDigests[kDigestCount];
    for (const char*& rpcDigest : apcDigests)
        rpcDigest = "0123456789abcdef0123456789ABCDEF";
    uint8_t aucZoneLogin[kZoneLoginReqSize];
    SendOn(pkZone, kDeptZone, NC_ZONE_LOGIN_REQ, aucZoneLogin,
                           BuildZoneLoginReq(m_kScenario.usUserNumber, aucName, apcDigests, aucZoneLogin));
    // The entry request below is sent only after the login has been answered.
    ASSERT_TRUE(PollUntil(kRelay, [&] { return kRelay.Saw("6/" + std::to_string(NC_ZONE_LOGIN_ACK)); })) << LogText();
    SendOn(pkZone, kDeptZone, 3, nullptr, 0);

    // Spawned where the server put them (7/7, 7/9, 7/16).
    CharMgr& kChars = CharMgr::Get();
    // The gate stands for the whole spawn cue: the loop below expects the other characters without
    // a further wait, so their lists must have come no later than the gate's.
    ASSERT_TRUE(PollUntil(kRelay, [&] { return kChars.FindByHandle(kViewDoor) != nullptr; })) << LogText();
    for (const uint16_t usHandle : {kViewPlayerA, kViewPlayerB, kViewMonsterA, kViewMonsterB, kViewNpc, kViewMerchant, kViewDoor})
    {
        const Char* pkChar = kChars.FindByHandle(usHandle);
        ASSERT_NE(pkChar, nullptr) << usHandle;
        uint32_t uiX = 0, uiY = 0;
        // The expected place comes from the server's own table by handle. No message is dispatched
        // between the wait and these checks, so the move cue, due two tenths after the spawn,
        // cannot come in between them.
        ASSERT_TRUE(ViewSpawnPlace(usHandle, kSampleStartX, kSampleStartY, uiX, uiY));
        EXPECT_FLOAT_EQ(pkChar->GetPosition().x, float(uiX)) << usHandle;
        EXPECT_FLOAT_EQ(pkChar->GetPosition().y, float(uiY)) << usHandle;
    }
    EXPECT_STREQ(kChars.FindByHandle(kViewPlayerA)->GetName(), "Brenna");
    EXPECT_TRUE(kChars.FindByHandle(kViewNpc)->IsNpc());
    // The monster runs toward its target at the run speed the server's leg gives.
    Char* pkRunner = kChars.FindByHandle(kViewMonsterA);
    ASSERT_TRUE(PollUntil(kRelay, [&] { return pkRunner->IsMoving(); })) << LogText();
    EXPECT_EQ(pkRunner->GetRunMode(), 1);
    // A player's say line reaches its balloon; the strike reaches the monster's attack and the
    // number over the own character.
    ASSERT_TRUE(PollUntil(kRelay, [&] { return !kHitShown.empty(); })) << LogText();
    // The say cue is due a tenth before the hit, so once the hit shows, the balloon is expected
    // without a wait of its own. Each balloon becomes its key and text, which checks speaker and
    // line together.
    std::vector<std::string> kBalloons;
    for (const auto& spBalloon : OverheadText::Get().GetBalloons())
        kBalloons.push_back(std::to_string(spBalloon->m_usKey) + " " + spBalloon->m_kText);
    EXPECT_EQ(kBalloons, std::vector<std::string>{std::to_string(kViewPlayerA) + " " + kViewSayText});
    EXPECT_EQ(kHitShown, std::vector<uint16_t>{kSampleOwnHandle});
    // The strike's hit waits in the monster's attack for its blow.
    ASSERT_TRUE(pkRunner->HasAttacks());
    // The newest attack is the strike's.
    const DamageEventQueue& kStrike = pkRunner->GetAttacks().back()->kHits;
    ASSERT_EQ(kStrike.GetCount(), 1u);
    EXPECT_EQ(kStrike.First()->usTarget, kSampleOwnHandle);
    // The damage is in the low 16 bits of the flags; the mask drops the bits above it.
    EXPECT_EQ(kStrike.First()->uiFlags & 0xFFFF, uint32_t(kViewHitDamage));
    EXPECT_EQ(g_PKMAINCHAR->GetHp(), kViewHitHpLeft);
    // The own HP message after the hit reaches the own gauges' data.
    ASSERT_TRUE(PollUntil(kRelay, [&] { return PlayerCharData::Get().GetHP() == kViewHitHpLeft; })) << LogText();
    ASSERT_TRUE(PollUntil(kRelay, [&] { return kRelay.Saw("7/14"); })) << LogText();
    // Mismatches has released the lock when it returns, so LogText can take it again for the
    // failure text.
    EXPECT_EQ(Mismatches(), 0) << LogText();
}
