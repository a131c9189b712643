// The in-game state entering a real map over a real loopback zone connection, with the world's
// network pump installed as at start-up: what the zone sends while the map loads is received
// between the load's steps (a heartbeat request is answered before the load ends), reaches no
// state while the world is half loaded, and is taken at the state's first update; the game
// afterwards is as it is when the same message comes after the load (a dropped item lies in the
// world's ground-item layer on the loaded ground). Leaving before the first update forgets what
// the load held; the link state takes what its map load held right after the load.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/NetSocket.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/app/sound/MusicBank.h"
#include "client/app/sound/SampleSounds.h"
#include "client/app/sound/SoundManager.h"
#include "engine/audio/NiAudioLibrary.h"
#include "engine/audio/NiAudioSystem.h"
#include "platform/audio/AudioOutput.h"
#include "platform/os/OsServices.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/states/DelayedCall.h"
#include "client/states/LinkFrameWork.h"
#include "client/states/SampleFrontEndFiles.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameLinkMap.h"
#include "client/states/game/items/GameGroundItems.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/world/map/CharacterGroups.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/map/GroundMarks.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/states/tests/GameSessionPeers.h"
#include "client/states/tests/SampleSoundScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <functional>
#include <string>
#include <vector>

namespace map_load_pump_test
{
constexpr uint16_t kDropItemId = 1302;
constexpr uint16_t kDropHandle = 0x0321;
constexpr uint32_t kDropX = 300;
constexpr uint32_t kDropY = 320;
// A position far outside every sample map.
constexpr uint32_t kOffTheMap = 0x00F00000;
constexpr uint16_t kZoneSeed = 0x0101;
// When the zone's messages arrive: at that step of the load, given by its loading-screen percentage
// (37 comes right before the first pump, before the previous map is cleared), or 0: after the
// entry, before the first update.
constexpr int kAfterTheLoad = 0;
// The sample maps' rows: Ashgate's mode (its files lie in the field folder as the mode-0 map's) and
// both maps' sight ranges.
constexpr uint8_t kAshgateMode = 4;
constexpr uint32_t kAshgateSight = 2500;
constexpr uint32_t kHollowmereSight = 1200;

// The zone's ground-item list (7/11) with one record: handle, item, x, y, dropper, flags.
std::vector<uint8_t> GroundItemList()
{
    std::vector<uint8_t> kBody = {1};
    TableRowBuilder kRecord;
    kRecord.PutU16(kDropHandle).PutU16(kDropItemId).PutU32(kDropX).PutU32(kDropY).PutU16(0).PutU8(0);
    kBody.insert(kBody.end(), kRecord.GetData().begin(), kRecord.GetData().end());
    return kBody;
}

class MapLoadPumpTest : public FrontEndTest, public FrameWorkDriver, public ::testing::WithParamInterface<int>
{
protected:
    MapLoadPumpTest() : FrameWorkDriver(10.0f, kFrameWaitMs) {}

    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        FinishEventTree();
        DelayedCallList::Get().Reset();
        GetGameSeams() = GameSeams();
        GetGameViewSeams() = GameViewSeams();
        WriteMapFiles();
        PrepareGroundItems();
        // The program's receivers: the ground items (the view handler's drops); the load pumps
        // the network itself. The loading screen is watched so that the zone's messages can be
        // made to arrive at one of the load's steps, and what the pumps held by a later step.
        InstallGameGroundItems();
        WorldMap::GetHooks().kDrawLoadingScreen = [this](int iPercent) {
            if (iPercent == m_iArrivalPercent && m_kArrival)
            {
                m_kArrival();
                m_bArrived = true;
            }
            if (m_bArrived && iPercent > m_iArrivalPercent && m_iHeldAfterArrival < 0)
                m_iHeldAfterArrival = int(NetworkManager::Instance().GetPumpedMessageCount());
            WorldMap::Get().DrawLoadingScreen(iPercent);
        };
        GameSeams& kSeams = GetGameSeams();
        // The state's own window set, of no window classes: the load needs none of the windows.
        ClearGameWindowRegistry();
        // The zone's entry record puts the main character on the loaded map's ground, as the
        // characters stand in the world at start-up.
        CharMgr::Get().Reset();
        EntryRecord kEntry{};
        kEntry[0] = 7;
        const uint32_t auiAt[2] = {kDropX, kDropY};
        std::memcpy(kEntry.data() + GameFrameWork::kZoneEntryPositionOffset, auiAt, sizeof(auiAt));
        PlayerCharData::Get().SetEntryRecord(kEntry);
        ResetCharWorldHooks();
        CharWorldHooks& rkChars = GetCharWorldHooks();
        rkChars.kRegisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().AttachCharacter(pkRoot); };
        rkChars.kUnregisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().DetachCharacter(pkRoot); };
        rkChars.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            return WorldMap::Get().GetGroundPoint(fX, fY, rkPoint);
        };
        rkChars.kIsCellBlocked = [](float fX, float fY) { return WorldMap::Get().IsCellBlocked(fX, fY); };
        kSeams.kStep = [](GameFrameWork*, GameStep, float) {};
        kSeams.kOperation = [](GameFrameWork*, GameOperation, uintptr_t, uintptr_t) { return false; };
        uint8_t aucName[12] = {};
        std::memcpy(aucName, "Hollowmere", 10);
        PlayerCharData::Get().SetMapName(aucName);
        InstallGameFrameWork();
        Use<LinkFrameWork>(kLinkFrameWork);
        RegisterFrameWorks();
    }
    void TearDown() override
    {
        FrontEndTest::TearDown();
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        FinishEventTree();
        DelayedCallList::Get().Reset();
        GetGameSeams() = GameSeams();
        GetGameViewSeams() = GameViewSeams();
        GetGameCommandSeams() = GameCommandSeams();
        GetWorldPickHooks() = WorldPickHooks();
        GetCharacterGroupHooks() = CharacterGroupHooks();
        GetShadowHooks() = ShadowHooks();
        GetGroundMarkHooks() = GroundMarkHooks();
        GroundItemMgr::GetHooks() = GroundItemHooks();
        GroundItemMgr::Get().Clear();
        GroundItemMgr::Get().SetFolders(nullptr, nullptr);
        ItemViewInfoTable::Release();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        WorldMap::GetHooks() = WorldMapHooks();
        WorldMap::Get().Shutdown();
        MapInfoTable::Release();
        MapViewInfoTable::Release();
        ResetReportedSeams();
        // A move to Ashgate took its map mode (which refuses target selection): the next test
        // starts on an ordinary map.
        g_iMapMode = 0;
    }

    // The sample maps in a program folder of their own, the world made over it, and the map and
    // view rows of "Hollowmere" (its loading picture in the menu folder).
    void WriteMapFiles()
    {
        const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
        ASSERT_TRUE(statessets::CopySampleMaps(kProgram));
        ASSERT_TRUE(statessets::CopySampleLoadingFiles(GetResMenuPath()));
        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        for (const auto& [usId, pcName] : {std::pair<uint16_t, const char*>{1, "Hollowmere"}, {2, "Ashgate"}})
        {
            // Byte 54 the map's mode, then its file name; byte 68 the sight range.
            const bool bSecond = usId == 2;
            kMaps.AddRow(TableRowBuilder()
                             .PutU16(usId)
                             .PutText(pcName, 12)
                             .PutZeros(32)
                             .PutU32(0)
                             .PutU32(0)
                             .PutU8(bSecond ? kAshgateMode : 0)
                             .PutText(pcName, 12)
                             .PutU8(0)
                             .PutU32(bSecond ? kAshgateSight : kHollowmereSight));
        }
        ASSERT_TRUE(kMaps.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
        DataTableWriter kViews(MapViewInfoTable::kLayoutId);
        for (const auto& [usId, pcName] : {std::pair<uint16_t, const char*>{1, "Hollowmere"}, {2, "Ashgate"}})
        {
            std::vector<uint8_t> kView(MapViewInfoTable::kMinRowLength, 0);
            kView[0] = static_cast<uint8_t>(usId);
            std::memcpy(kView.data() + 2, pcName, std::strlen(pcName));
            std::memcpy(kView.data() + 132, "LoadingSample", 13);
            ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
        }
        ASSERT_TRUE(kViews.WriteFile(m_kFolder.Path("MapViewInfo.qzt").c_str()));
        ASSERT_TRUE(MapViewInfoTable::Load(m_kFolder.Path("MapViewInfo.qzt").c_str()));
        WorldMap& rkWorld = WorldMap::Get();
        ASSERT_TRUE(rkWorld.Initialize(256.0f, 192.0f));
        rkWorld.SetProgramFolder(kProgram.c_str());
        rkWorld.SetMapFolder((kProgram + "ResMap\\").c_str());
        // The one world keeps the name of the map an earlier test loaded: this entry loads anew.
        rkWorld.SetMapName("nonMap");
    }

    // The sample ground-item scenes and a view row for the dropped item.
    void PrepareGroundItems()
    {
        worldtest::PrepareSampleGroundItems(m_kFolder, kDropItemId);
    }

    // Both sessions connected; the zone's heartbeat is on once its seed is set.
    void ConnectSessions(LoopbackPeer& rkZone, LoopbackPeer& rkWorld)
    {
        ASSERT_TRUE(statessets::ConnectGameSessions(rkZone, rkWorld, kZoneSeed));
    }

    // Both sessions connected and the in-game state entered, its first frame run.
    void EnterTheGame(LoopbackPeer& rkZone, LoopbackPeer& rkWorld)
    {
        ConnectSessions(rkZone, rkWorld);
        PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kGameFrameWork), nullptr);
        ASSERT_TRUE(IsActive(kGameFrameWork));
        Frame();
    }

    // The link state pushed over the in-game state with a map-change record, its first frame run
    // (the link state reads the record on entering).
    void LinkWith(uint8_t (&aucChange)[10])
    {
        FrameWorkMessage kArgs;
        kArgs.auiArgs[1] = 1;
        kArgs.auiArgs[2] = reinterpret_cast<uintptr_t>(aucChange);
        PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork))->PushFrameWork(
            GetFrameWorkId(kLinkFrameWork), &kArgs);
        Frame();
    }

    // The zone sends frames; returns once the client's connection holds them all.
    static void ZoneSends(LoopbackPeer& rkZone, const std::vector<std::vector<uint8_t>>& kFrames)
    {
        PgNetSession* pkSession = NetworkManager::Instance().GetCurrentSession();
        std::vector<uint8_t> kStream;
        for (const auto& kFrame : kFrames)
            kStream.insert(kStream.end(), kFrame.begin(), kFrame.end());
        const int iHeld = pkSession->GetSocket().GetSystemReceivePending();
        ASSERT_TRUE(rkZone.Send(kStream));
        ASSERT_TRUE(LoopbackPeer::WaitFor(
            [&] { return pkSession->GetSocket().GetSystemReceivePending() >= iHeld + static_cast<int>(kStream.size()); },
            3000));
    }

    static bool SawHeartbeat(const LoopbackPeer& rkZone)
    {
        for (const auto& kFrame : DecodeClientFrames(rkZone.Received(), kZoneSeed))
            if (kFrame == std::vector<uint8_t>{PgNetSession::kOpcodeHeartbeat & 0xFF, PgNetSession::kOpcodeHeartbeat >> 8})
                return true;
        return false;
    }

    worldtest::TempFolder m_kFolder;
    int m_iArrivalPercent = -1;
    bool m_bArrived = false;
    // The messages the pumps held at the first step after the arrival (-1: none came).
    int m_iHeldAfterArrival = -1;
    std::function<void()> m_kArrival;
};

TEST_P(MapLoadPumpTest, ADropThatArrivesWhileTheMapLoadsLiesOnTheLoadedGroundAsIfItCameAfter)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ConnectSessions(kZone, kWorld);
    // A heartbeat request and the drop arrive together.
    const std::vector<std::vector<uint8_t>> kArrival = {ServerFrame(2, 4, {}), ServerFrame(7, 11, GroundItemList())};
    const bool bDuringLoad = GetParam() != kAfterTheLoad;
    m_iArrivalPercent = GetParam();
    m_kArrival = [&] { ZoneSends(kZone, kArrival); };

    PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kGameFrameWork), nullptr);
    ASSERT_TRUE(IsActive(kGameFrameWork));
    GroundItemMgr& rkItems = GroundItemMgr::Get();
    if (bDuringLoad)
    {
        ASSERT_TRUE(m_bArrived) << "the load reaches the step";
        // The session answered its heartbeat request during the load; the drop reached no state.
        EXPECT_TRUE(LoopbackPeer::WaitFor([&] { return SawHeartbeat(kZone); }, 3000));
        EXPECT_EQ(rkItems.FindByHandle(kDropHandle), nullptr);
        EXPECT_EQ(NetworkManager::Instance().GetPumpedMessageCount(), 1u);
    }
    else
    {
        ZoneSends(kZone, kArrival);
    }

    Frame();
    EXPECT_EQ(NetworkManager::Instance().GetPumpedMessageCount(), 0u);
    const GroundItem* pkItem = rkItems.FindByHandle(kDropHandle);
    ASSERT_NE(pkItem, nullptr) << "the drop was lost";
    EXPECT_EQ(pkItem->usItemId, kDropItemId);
    EXPECT_EQ(pkItem->spNode->GetParent(), WorldMap::Get().GetGroundItemLayer());
    NiPoint3 kGround;
    ASSERT_TRUE(WorldMap::Get().GetGroundPoint(float(kDropX), float(kDropY), kGround));
    const NiPoint3& kAt = pkItem->spNode->GetTranslate();
    EXPECT_FLOAT_EQ(kAt.x, kGround.x);
    EXPECT_FLOAT_EQ(kAt.y, kGround.y);
    EXPECT_FLOAT_EQ(kAt.z, kGround.z);
    // The answer to a request that came after the load leaves during this frame; the peer reads it
    // on its own thread.
    EXPECT_TRUE(LoopbackPeer::WaitFor([&] { return SawHeartbeat(kZone); }, 3000));
}

// Before the first pump (before the previous map is cleared), after the terrain (before the
// ground-item table is emptied), after the description, and after the load.
INSTANTIATE_TEST_SUITE_P(Arrivals, MapLoadPumpTest, ::testing::Values(37, 70, 100, kAfterTheLoad));

using MapLoadPumpLeaveTest = MapLoadPumpTest;

TEST_F(MapLoadPumpLeaveTest, LeavingBeforeTheFirstUpdateForgetsWhatTheLoadHeld)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ConnectSessions(kZone, kWorld);
    m_iArrivalPercent = 37;
    m_kArrival = [&] { ZoneSends(kZone, {ServerFrame(7, 11, GroundItemList())}); };
    PgFrameWorkManager& rkManager = PgFrameWorkManager::Instance();
    rkManager.StartNow(GetFrameWorkId(kGameFrameWork), nullptr);
    ASSERT_EQ(NetworkManager::Instance().GetPumpedMessageCount(), 1u);
    rkManager.FindFrameWork(GetFrameWorkId(kGameFrameWork))->LeaveSelf();
    Frame();
    EXPECT_FALSE(IsActive(kGameFrameWork));
    EXPECT_EQ(NetworkManager::Instance().GetPumpedMessageCount(), 0u);
    EXPECT_EQ(GroundItemMgr::Get().FindByHandle(kDropHandle), nullptr);
}

using MapLoadPumpLinkTest = MapLoadPumpTest;

TEST_F(MapLoadPumpLinkTest, TheLinkStateTakesWhatItsMapLoadHeldRightAfterTheLoad)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_NO_FATAL_FAILURE(EnterTheGame(kZone, kWorld));
    // A map change to the second sample map; a zone login block (the shape) arrives at the load's
    // first pump: the link state reads it, the in-game state has no handler for it.
    m_iArrivalPercent = 37;
    m_bArrived = false;
    const ShapeRecord kShape = {0x11, 0x22, 0x33, 0x44};
    m_kArrival = [&] { ZoneSends(kZone, {ServerFrame(4, NC_CHARACTER_SHAPE_CMD, {kShape.begin(), kShape.end()})}); };
    uint8_t aucChange[10] = {2, 0, 0x2C, 0x01, 0, 0, 0x40, 0x01, 0, 0};
    LinkWith(aucChange);
    ASSERT_TRUE(IsActive(kLinkFrameWork));
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork); }));
    ASSERT_TRUE(m_bArrived);
    EXPECT_EQ(m_iHeldAfterArrival, 1) << "the load's pump holds the block for the link state";
    char acMap[13] = {};
    WorldMap::Get().GetMapName(acMap, sizeof(acMap));
    EXPECT_STREQ(acMap, "Ashgate");
    EXPECT_EQ(PlayerCharData::Get().GetShape(), kShape);
    EXPECT_EQ(NetworkManager::Instance().GetPumpedMessageCount(), 0u);
}

// A move takes the target map's row as an entry does: the main character's sight range on every
// move (the map held already or not), and on a move to another map that map's mode, which the
// game keeps and the world reads its files by; the character's own map becomes the target map.
TEST_F(MapLoadPumpLinkTest, AMoveTakesTheTargetMapsModeAndSightRangeFromItsRow)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_iMapMode = 0;
    const struct Case
    {
        uint16_t usMap;
        const char* pcName;
        int32_t iMode;
        uint32_t uiSight;
    } akCases[] = {
        {2, "Ashgate", kAshgateMode, kAshgateSight},
        {2, "Ashgate", kAshgateMode, kAshgateSight},  // the map the world holds: reloaded in place
        {1, "Hollowmere", 0, kHollowmereSight},
    };
    for (const Case& kCase : akCases)
    {
        g_PKMAINCHAR->SetSightRange(MainChar::kDefaultSightRange);
        g_PKMAINCHAR->SetViewRange(123.0f);
        // The player's zoom before the move.
        WorldMap::Get().SetCameraDistance(280.0f);
        // Where the character stood on the map it leaves.
        g_PKMAINCHAR->PlaceAt(NiPoint3(5.0f, 7.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f));
        EXPECT_TRUE(PrepareLinkMap(false, kCase.usMap, kDropX, kDropY)) << kCase.pcName;
        // It stands where the move put it, in the new map's character layer.
        NiPoint3 kGround;
        ASSERT_TRUE(WorldMap::Get().GetGroundPoint(float(kDropX), float(kDropY), kGround));
        EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetPosition().x, kGround.x) << kCase.pcName;
        EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetPosition().y, kGround.y) << kCase.pcName;
        EXPECT_EQ(g_PKMAINCHAR->GetRoot()->GetParent(), WorldMap::Get().GetCharacterLayer()) << kCase.pcName;
        char acMap[13] = {};
        WorldMap::Get().GetMapName(acMap, sizeof(acMap));
        EXPECT_STREQ(acMap, kCase.pcName);
        EXPECT_EQ(g_iMapMode, kCase.iMode) << kCase.pcName;
        EXPECT_EQ(WorldMap::Get().mapKind, kCase.iMode) << kCase.pcName;
        EXPECT_EQ(g_PKMAINCHAR->GetSightRange(), kCase.uiSight) << kCase.pcName;
        // The world camera keeps the player's zoom across the move.
        EXPECT_EQ(WorldMap::Get().GetCameraDistance(), 280.0f) << kCase.pcName;
        EXPECT_EQ(WorldMap::Get().GetCameraTargetDistance(), 280.0f) << kCase.pcName;
        // The map's distance is the main character's view distance.
        EXPECT_EQ(g_PKMAINCHAR->GetViewRangeValue(), 1000.0f) << kCase.pcName;
        // The character's own map is the one it moved to (the map kind a house repair kit asks).
        EXPECT_STREQ(PlayerCharData::Get().GetMapName(), kCase.pcName);
    }
    // A target position off the map's ground cannot be reached; a map the table lacks is none.
    EXPECT_FALSE(PrepareLinkMap(false, 2, kOffTheMap, kOffTheMap));
    EXPECT_FALSE(PrepareLinkMap(false, 77, kDropX, kDropY));
    CharMgr::Get().Reset();
}

// A move within the held map takes that map's mini-map picture again: the full map may have
// loaded another map's picture into the world meanwhile, which the mini map takes after the move.
TEST_F(MapLoadPumpLinkTest, AMoveWithinTheHeldMapTakesItsOwnMiniMapPictureAgain)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_TRUE(PrepareLinkMap(false, 2, kDropX, kDropY));
    WorldMap::Get().GetMiniMapTextureOf("Hollowmere");
    NiRefPtr<NiTexture> spOther(WorldMap::Get().GetMiniMapTexture());
    ASSERT_NE(spOther, nullptr);
    ASSERT_TRUE(PrepareLinkMap(false, 2, kDropX, kDropY));
    EXPECT_NE(WorldMap::Get().GetMiniMapTexture(), spOther.get()) << "the other map's picture stayed";
    CharMgr::Get().Reset();
}

// Reloading the map the world holds forgets every registered character node, on a move and on
// the game's entry: a node left registered would be put back in the layer by the next frame.
TEST_F(MapLoadPumpLinkTest, ReloadingTheHeldMapForgetsTheRegisteredCharacterNodes)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_TRUE(PrepareLinkMap(false, 2, kDropX, kDropY));
    GameFrameWork kGame;
    const struct Case
    {
        const char* pcName;
        std::function<bool()> kReload;
        size_t uiLeft;  // the main character goes back into the layer on a move
    } akCases[] = {
        {"a move to the same map", [] { return PrepareLinkMap(false, 2, kDropX, kDropY); }, 1},
        {"the game's entry on the same map", [&] { return kGame.LoadWorld(); }, 0},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiNode> spStray = new NiNode;
        ASSERT_TRUE(WorldMap::Get().AttachCharacter(spStray.get()));
        ASSERT_EQ(spStray->GetParent(), WorldMap::Get().GetCharacterLayer());
        EXPECT_TRUE(kCase.kReload());
        EXPECT_EQ(WorldMap::Get().GetCharSceneNodeCount(), kCase.uiLeft);
        WorldMap::Get().Update(1.0f);
        EXPECT_EQ(spStray->GetParent(), nullptr) << "not put back by the frame";
        EXPECT_EQ(spStray->GetRefCount(), 1u) << "the world holds no reference";
    }
    CharMgr::Get().Reset();
}

// A move takes the old map's overhead texts away: a speech balloon shown before is gone after.
TEST_F(MapLoadPumpLinkTest, AMoveClearsTheOldMapsOverheadTexts)
{
    ASSERT_TRUE(OverheadText::Get().Init());
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // The main character's own balloon: the character itself stays through the move.
    g_PKMAINCHAR->SetHandle(40);
    const bool bShown = OverheadText::Get().ShowSpeechBalloon(40, "Farewell") != nullptr;
    PrepareLinkMap(false, 2, kDropX, kDropY);
    const bool bLeft = OverheadText::Get().FindSpeechBalloon(40) != nullptr;
    CharMgr::Get().Reset();
    OverheadText::Get().Shutdown();
    EXPECT_TRUE(bShown);
    EXPECT_FALSE(bLeft);
}

// A move stops every sound bank and starts the target map's music: the music bank plays the
// music of the map moved to, whether the world loads it anew or reloads it in place.
TEST_F(MapLoadPumpLinkTest, AMoveStartsTheTargetMapsMusic)
{
    SampleSoundScope kSoundScope;
    ASSERT_TRUE(kSoundScope.HasOutput());
    ASSERT_TRUE(kSoundScope.HasSounds());
    ASSERT_TRUE(kSoundScope.Started());
    MusicBank* pkMusic = SoundManager::GetInstance().GetMusicBank();
    CharMgr::Get().Reset();
    const bool bMain = CharMgr::Get().CreateMainChar();
    std::vector<int> kMapIds;
    if (pkMusic != nullptr && bMain)
        for (uint16_t usMap : {uint16_t(2), uint16_t(2), uint16_t(1)})
        {
            PrepareLinkMap(false, usMap, kDropX, kDropY);
            kMapIds.push_back(pkMusic->GetMapId());
        }
    CharMgr::Get().Reset();
    ASSERT_NE(pkMusic, nullptr);
    ASSERT_TRUE(bMain);
    EXPECT_EQ(kMapIds, (std::vector<int>{2, 2, 1}));
}

// The link state tells the game whether the move's position was reached: off the ground, the
// game goes back to the server list (6/28 to the zone).
TEST_F(MapLoadPumpLinkTest, AMoveToAPositionOffTheGroundSendsTheGameBackToTheServerList)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_NO_FATAL_FAILURE(EnterTheGame(kZone, kWorld));
    const auto SawReturnToServerList = [&] {
        for (const auto& kFrame : DecodeClientFrames(kZone.Received(), kZoneSeed))
            if (kFrame == std::vector<uint8_t>{0x1C, 0x18})
                return true;
        return false;
    };
    EXPECT_FALSE(SawReturnToServerList());
    uint8_t aucChange[10] = {2, 0};
    for (int i = 0; i < 4; ++i)
    {
        aucChange[2 + i] = static_cast<uint8_t>(kOffTheMap >> (8 * i));
        aucChange[6 + i] = static_cast<uint8_t>(kOffTheMap >> (8 * i));
    }
    LinkWith(aucChange);
    ASSERT_TRUE(IsActive(kLinkFrameWork));
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork) && !IsActive(kLinkFrameWork); }));
    EXPECT_TRUE(LoopbackPeer::WaitFor(SawReturnToServerList, 3000));
}
}  // namespace map_load_pump_test

namespace map_load_pump_test
{
// The zone link from the server marks the zone change from the message on: during the link
// state's map load nobody is looked up; once the new map is ready the in-game state finds its
// characters again.
TEST_F(MapLoadPumpLinkTest, TheZoneLinkMarksTheZoneChangeUntilTheNewMapIsReady)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_NO_FATAL_FAILURE(EnterTheGame(kZone, kWorld));
    ASSERT_FALSE(CharMgr::Get().IsChangingZone());
    m_iArrivalPercent = 37;
    m_bArrived = false;
    bool bChangingDuringLoad = false;
    m_kArrival = [&] { bChangingDuringLoad = CharMgr::Get().IsChangingZone(); };
    ZoneSends(kZone, {ServerFrame(4, 79, {2, 0, 0x2C, 0x01, 0, 0, 0x40, 0x01, 0, 0})});
    ASSERT_TRUE(FramesUntil([&] { return m_bArrived && IsActive(kGameFrameWork); }));
    EXPECT_TRUE(bChangingDuringLoad);
    EXPECT_FALSE(CharMgr::Get().IsChangingZone());
}
}  // namespace map_load_pump_test
