// The client's own front-end states against the sample server over real loopback connections:
// the world-manager login, character selection with its start (twice: one 4/1), the zone login
// with its data blocks, the six stored settings and the switch to loading, with no layout
// difference seen by the server. The selection windows' start is the state's own operation.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameWorldSteps.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "tools/sampleserver/ZoneView.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/LoadingFrameWork.h"
#include "client/states/LoginWorldNetFrameWork.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/ZoneLoginNetFrameWork.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/CharSelectScreenSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/app/framework/PgEventNode.h"
#include "client/protocol/GameRequests.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/party/PartyMemberWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/characters/PartyInfo.h"
#include "client/states/game/events/GameEvent.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "platform/os/OsServices.h"
#include "client/app/helpers/ResourcePaths.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ServerLoop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace client_road_tests
{
template <int N>
class ProbeFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(ProbeFrameWork, PgFrameWork)
public:
    std::vector<uintptr_t> kSeen;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t) override { kSeen.push_back(uiId); }
    bool Saw(uintptr_t uiId) const { return std::find(kSeen.begin(), kSeen.end(), uiId) != kSeen.end(); }
};

class ClientRoadTest : public FrontEndTest, public FrameWorkDriver
{
protected:
    ClientRoadTest() : FrameWorkDriver(0.0f, 5000) {}

    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The selection state makes its windows and its 3D screen with the account's figures as the
        // program does (the sample characters also give the game its main character's body).
        m_spSelection = std::make_unique<CharSelectScreenScope>();
        ASSERT_TRUE(m_spSelection->Ready()) << m_spSelection->Describe();
        ReceivedSettings::Get().Reset();
        LoadingFrameWork::ResetReadyForTest();
        CharSelectFrameWork::ResetTitleSoundForTest();
        // The character tables' loads are counted in the run's digest store; the login stores its own.
        DataFileChecksums::GetInstance().Reset();
        m_kScenario = MakeSampleScenario();
        m_kScenario.iLoginPort = m_kScenario.iWorldManagerPort = m_kScenario.iZonePort = m_kScenario.iZoneBPort = 0;
        // The log is written by the server's thread, under the server's lock.
        m_spLoop = std::make_unique<SampleServerLoop>(m_kScenario, [this](const std::string& kLine) {
            m_kLog.push_back(kLine);
        });
        std::string kError;
        ASSERT_TRUE(m_spLoop->Listen(kError)) << kError;
        // The server runs on a thread of its own, as it does beside the game: the client's close
        // waits for the server's side to close.
        m_kServer = std::thread([this] {
            const auto kStart = std::chrono::steady_clock::now();
            while (!m_bStop)
            {
                {
                    std::lock_guard<std::mutex> kGuard(m_kLock);
                    m_spLoop->Poll(0, std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void TearDown() override
    {
        FrontEndTest::TearDown();
        // After the states have left: the selection screen's figures are gone.
        m_spSelection.reset();
        m_bStop = true;
        if (m_kServer.joinable())
            m_kServer.join();
        m_spLoop.reset();
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        ClearGameWindowRegistry();
        ReceivedSettings::Get().Reset();
        LoadingFrameWork::ResetReadyForTest();
        DataFileChecksums::GetInstance().Reset();
        MapInfoTable::Release();
        MapViewInfoTable::Release();
    }
    std::unique_lock<std::mutex> LockServer() { return std::unique_lock<std::mutex>(m_kLock); }
    size_t CountLogged(const std::string& kPart)
    {
        const auto kGuard = LockServer();
        return static_cast<size_t>(std::count_if(m_kLog.begin(), m_kLog.end(), [&](const std::string& kLine) {
            return kLine.find(kPart) != std::string::npos;
        }));
    }
    std::string LogText()
    {
        const auto kGuard = LockServer();
        std::string kText;
        for (const std::string& kLine : m_kLog)
            kText += kLine + "\n";
        return kText;
    }

    // The world-manager login as the account state starts it after the world choice, up to the
    // ping after the avatar list.
    void LogInToTheWorldManager()
    {
        Use<ProbeFrameWork<0>>(kAccountFrameWork);
        Use<LoginWorldNetFrameWork>(kLoginWorldNetFrameWork);
        Use<CharSelectFrameWork>(kCharSelectFrameWork);
        Use<ZoneLoginNetFrameWork>(kZoneLoginNetFrameWork);
        Use<LoadingFrameWork>(kLoadingFrameWork);
        if (m_bRealGame)
            InstallGameFrameWork();
        else
            Use<ProbeFrameWork<6>>(kGameFrameWork);
        RegisterFrameWorks();
        // The sample data set's map tables and loading images: the loading screen of the map the
        // sample zone puts the character on.
        const std::string kData = std::string(GetResMenuPath()) + "SampleData";
        ASSERT_TRUE(WriteSampleDataSet(kData));
        ASSERT_TRUE(MapInfoTable::Load((kData + "/" + MapInfoTable::kFileName).c_str()));
        ASSERT_TRUE(MapViewInfoTable::Load((kData + "/" + MapViewInfoTable::kFileName).c_str()));
        ASSERT_TRUE(WriteSampleLoadingFiles(GetResMenuPath(), "LoadingSample"));
        // What the login server's world choice left: the account, the world key, the manager's place.
        uint8_t aucKey[64];
        for (size_t i = 0; i < 64; ++i)
            aucKey[i] = static_cast<uint8_t>(0xA0 + (i & 0x1F));
        PlayerCharData::Get().SetAccount("sample", "");
        PlayerCharData::Get().SetLoginKey(aucKey);
        PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession();
        pkWorld->SetServerAddress("127.0.0.1");
        pkWorld->SetServerPort(m_kScenario.iWorldManagerPort);
        DataFileChecksums& kDigests = DataFileChecksums::GetInstance();
        for (int i = 0; i < DataFileChecksums::kFileCount; ++i)
            ASSERT_TRUE(kDigests.Store(kDigests.GetFileName(i), "0123456789abcdef0123456789abcdef"));

        PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
        kManager.StartNow(GetFrameWorkId(kAccountFrameWork), nullptr);
        kManager.StartNow(GetFrameWorkId(kLoginWorldNetFrameWork), nullptr);
        auto* pkAccount = State<ProbeFrameWork<0>>(kAccountFrameWork);
        ASSERT_TRUE(FramesUntil([&] { return pkAccount->Saw(AccountFrameWork::MSG_AVATAR_LIST_RECEIVED); })) << LogText();
        EXPECT_EQ(PlayerCharData::Get().GetAvatarCount(), 2);
        EXPECT_EQ(LoginServerInfo::Instance().GetAccountHandle(), m_kScenario.usUserNumber);
        ASSERT_TRUE(FramesUntil([&] { return CountLogged("world#1 <- 2/13 ping") == 1; })) << LogText();

    }

    std::unique_ptr<CharSelectScreenScope> m_spSelection;
    SampleScenario m_kScenario;
    std::unique_ptr<SampleServerLoop> m_spLoop;
    std::mutex m_kLock;
    std::thread m_kServer;
    std::atomic<bool> m_bStop{false};
    std::vector<std::string> m_kLog;
    // The in-game state itself instead of a probe.
    bool m_bRealGame = false;
};

TEST_F(ClientRoadTest, FromTheWorldLoginToTheLoadingState)
{
    LogInToTheWorldManager();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    // The account state switches to the selection on message 10; the windows' start operation
    // pressed twice sends one 4/1.
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkSelection = State<CharSelectFrameWork>(kCharSelectFrameWork);
    ASSERT_TRUE(pkSelection->IsActive());
    pkSelection->SelectSlot(0);
    pkSelection->StartGame();
    pkSelection->StartGame();
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kLoadingFrameWork); })) << LogText();
    EXPECT_FALSE(IsActive(kCharSelectFrameWork));
    EXPECT_FALSE(IsActive(kZoneLoginNetFrameWork));
    // The loading screen of the character's map, with its own image; then the game's turn.
    const LoadingScreen& kScreen = State<LoadingFrameWork>(kLoadingFrameWork)->GetScreen();
    ASSERT_NE(kScreen.GetBar(), nullptr);
    EXPECT_FALSE(kScreen.UsesFallbackTexture());
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork); }));

    EXPECT_EQ(CountLogged("world#1 <- 4/1 start slot 0"), 1u);
    EXPECT_EQ(CountLogged("world#1 <- 3/15 world login sample (82 bytes)"), 1u);
    EXPECT_EQ(CountLogged("zone#1 <- 6/1 zone login Aldric (818 bytes)"), 1u);
    const std::string kLog = LogText();
    {
        const auto kGuard = LockServer();
        EXPECT_EQ(m_spLoop->GetMismatchCount(), 0) << kLog;
        EXPECT_EQ(m_spLoop->GetRoad().kSettingsAnswers,
                  (std::vector<std::string>{"28/3", "28/5", "28/13", "28/15", "28/11", "31/7"}));
    }
    // What the client kept: the zone's place, the character's map, its entry record, the
    // settings it took.
    EXPECT_STREQ(LoginServerInfo::Instance().GetZoneServerAddress(), "127.0.0.1");
    EXPECT_EQ(LoginServerInfo::Instance().GetZoneServerPort(), m_kScenario.iZonePort);
    EXPECT_STREQ(PlayerCharData::Get().GetMapName(), "Hollowmere");
    // The purse the base record carries, the same the zone's requests pay from.
    EXPECT_EQ(PlayerCharData::Get().GetMoney(), static_cast<int64_t>(kSampleCarriedMoney));
    const EntryRecord& kEntry = PlayerCharData::Get().GetEntryRecord();
    EXPECT_EQ(kEntry[0] | (kEntry[1] << 8), kSampleOwnHandle);
    // A level-12 character's stats are those of its level, not zero.
    const PlayerCharData& kData = PlayerCharData::Get();
    for (const int32_t iStat : {kData.GetStr(), kData.GetCon(), kData.GetDex(), kData.GetInt(), kData.GetMen(),
                                kData.GetWeaponClassMax(), kData.GetArmorClass(), kData.GetMagicResistance()})
        EXPECT_GE(iStat, 12);
    EXPECT_EQ(kData.GetStr(), 20);
    EXPECT_TRUE(ReceivedSettings::Get().IsShortcutDataReceived());
    EXPECT_TRUE(ReceivedSettings::Get().IsQuickSlotLayoutReceived());
    EXPECT_EQ(ReceivedSettings::Get().GetStoreSlotCount(), 8);
}

TEST_F(ClientRoadTest, ARefusedStartAndARefusedZoneLoginComeBackToThePlayer)
{
    m_kScenario.kStartAnswer = ScenarioAnswer{ScenarioAnswer::kRefuse, 1414};
    m_kScenario.kZoneLogin = ScenarioAnswer{ScenarioAnswer::kRefuse, 327};
    m_kScenario.ucZoneLoginFileIndex = 2;
    LogInToTheWorldManager();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkSelection = State<CharSelectFrameWork>(kCharSelectFrameWork);
    ASSERT_TRUE(pkSelection->IsActive());
    pkSelection->SelectSlot(1);
    pkSelection->StartGame();
    ASSERT_TRUE(FramesUntil([&] { return CountLogged("world#1 -> 4/2 start refused 1414") == 1; })) << LogText();
    Frame();
    Frame();
    // The refusal's box; its answer resets the selection, and the next start gets the zone.
    MessageWin* pkBox = pkSelection->GetMessageBox();
    ASSERT_NE(pkBox, nullptr);
    EXPECT_TRUE(pkSelection->IsStartRequested());
    {
        const auto kGuard = LockServer();
        m_kScenario.kStartAnswer = ScenarioAnswer{};
    }
    pkBox->TakeResult(MessageWin::RESULT_FIRST);
    ASSERT_TRUE(FramesUntil([&] { return !pkSelection->IsStartRequested(); }));
    pkSelection->StartGame();
    // The zone refuses the login naming data file 2: the player goes back to the account login.
    auto* pkAccount = State<ProbeFrameWork<0>>(kAccountFrameWork);
    ASSERT_TRUE(FramesUntil([&] { return !IsActive(kCharSelectFrameWork); })) << LogText();
    EXPECT_TRUE(IsActive(kAccountFrameWork));
    EXPECT_EQ(CountLogged("zone#1 -> 6/4 zone login refused 327 file 2"), 1u);
    EXPECT_EQ(CountLogged("<- 4/1 start slot 1"), 2u);
    EXPECT_NE(pkAccount, nullptr);
    const std::string kLog = LogText();
    const auto kGuard = LockServer();
    EXPECT_EQ(m_spLoop->GetMismatchCount(), 0) << kLog;
}

// Notes the chat lines (8/2) the game's listener tree is offered.
class ChatEchoListener final : public PgEventNode
{
public:
    explicit ChatEchoListener(std::vector<std::string>& rkLines) : m_rkLines(rkLines) {}
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override
    {
        if (iDepartment == 8 && iCommand == 2 && rkPayload.Size() >= 4)
        {
            const uint8_t* pucData = rkPayload.Data();
            const size_t uiCount = std::min<size_t>(pucData[2], rkPayload.Size() - 4);
            m_rkLines.emplace_back(reinterpret_cast<const char*>(pucData + 4), uiCount);
        }
        return false;
    }
    std::vector<std::string>& m_rkLines;
};

NiRefPtr<NiSourceTexture>& RoadChatTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* RoadChatTextureOf(uint32_t)
{
    return RoadChatTexture().get();
}

TEST_F(ClientRoadTest, AChatLineTypedInTheGameReachesTheZoneAndItsEchoComesBack)
{
    m_bRealGame = true;
    // The game's window set here is the chat window alone, built from the sample scenes.
    ASSERT_TRUE(WriteSampleWindowScenes(os::ResolvePath(GetProgramDir())));
    RoadChatTexture() = MakeTexture(16, 16, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{90, 90, 90, 255}; });
    SetUiSceneHooks(nullptr, nullptr, nullptr, &RoadChatTextureOf);
    ChatDisplayWin2* pkChat = nullptr;
    // No world is loaded here: the character stands on flat open ground where the zone puts it.
    ResetCharWorldHooks();
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 0.0f);
        return true;
    };
    GetGameSeams() = GameSeams();
    ClearGameWindowRegistry();
    RegisterGameWindow("ChatDisplayWin2", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = dynamic_cast<GameFrameWork*>(pkOwner);
        return pkGame != nullptr ? CreateChatDisplayWin2(pkGame, &pkGame->Chat()) : nullptr;
    });
    LogInToTheWorldManager();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkSelection = State<CharSelectFrameWork>(kCharSelectFrameWork);
    ASSERT_TRUE(pkSelection->IsActive());
    pkSelection->SelectSlot(0);
    pkSelection->StartGame();
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork); })) << LogText();
    auto* pkGame = State<GameFrameWork>(kGameFrameWork);
    ASSERT_NE(pkGame, nullptr);
    pkChat = dynamic_cast<ChatDisplayWin2*>(pkGame->GetWindows().m_pkChatDisplayWin);
    ASSERT_NE(pkChat, nullptr);
    std::vector<std::string> kEchoes;
    new ChatEchoListener(kEchoes);
    // The entry request stands for the game's entry step, which the server waits for (the game's own
    // entry may come first; a second one changes nothing).
    pkGame->SendRequest(BuildEmptyRequest(6, 3, RequestRoute::Zone));
    ASSERT_TRUE(FramesUntil([&] { return CountLogged("zone#1 <- 6/3 entry request") >= 1; })) << LogText();

    // Enter in the chat window's input line: the line goes through the parser as a say line.
    pkChat->OpenInputWithText("");
    pkChat->GetInput()->GetBridge()->SetEnteredText("hello zone");
    pkChat->OnEvent4(1, 0);
    ASSERT_TRUE(FramesUntil([&] { return CountLogged("zone#1 <- 8/1 chat hello zone") == 1; })) << LogText();
    ASSERT_TRUE(FramesUntil([&] { return std::find(kEchoes.begin(), kEchoes.end(), "hello zone") != kEchoes.end(); }))
        << LogText();
    // Developer lines (the entry's "&adminlevel") get no echo: the typed line is the only one.
    EXPECT_EQ(kEchoes, (std::vector<std::string>{"hello zone"}));
    // A slash command of the same input: the shout, checked by the server's layout.
    pkChat->OpenInputWithText("");
    pkChat->GetInput()->GetBridge()->SetEnteredText("/s hear me");
    pkChat->OnEvent4(1, 0);
    ASSERT_TRUE(FramesUntil([&] { return CountLogged("zone#1 <- 8/30 shout hear me") == 1; })) << LogText();
    // Two lines only: the say line and the admin-level query the game sends on its entry.
    EXPECT_EQ(CountLogged("zone#1 <- 8/1"), 2u);
    EXPECT_EQ(CountLogged("zone#1 <- 8/1 chat &adminlevel"), 1u);
    const std::string kLog = LogText();
    {
        const auto kGuard = LockServer();
        EXPECT_EQ(m_spLoop->GetMismatchCount(), 0) << kLog;
    }
    FinishEventTree();
    kManager.Reset();
    CharMgr::Get().Reset();
    ResetCharWorldHooks();
    GetGameSeams() = GameSeams();
    SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
    RoadChatTexture() = nullptr;
}
} // namespace client_road_tests

namespace client_road_tests
{
// The game entered on the sample world against the sample server: the first map loaded into the
// world, the main character standing where the zone's entry put it with the world camera behind
// it, the view's monster spawned on the ground where the zone placed it; a target on it and a
// walk on the ground reach the zone.
TEST_F(ClientRoadTest, TheGameEntersTheSampleWorldWhereTheZoneTargetsAndWalksReachTheServer)
{
    m_bRealGame = true;
    const std::string kProgram = os::WithTrailingSeparator(os::CreateTempDirectory("world"));
    ASSERT_TRUE(WriteSampleMaps(kProgram.c_str()));
    WorldMap& rkWorld = WorldMap::Get();
    ASSERT_TRUE(rkWorld.Initialize(1024.0f, 768.0f));
    rkWorld.SetProgramFolder(kProgram.c_str());
    rkWorld.SetMapFolder((kProgram + "ResMap\\").c_str());
    ApplyWorldCameraStartSettings(rkWorld);
    CharMgr::Get().Reset();
    ResetCharWorldHooks();
    CharWorldHooks& rkHooks = GetCharWorldHooks();
    rkHooks.kRegisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().AttachCharacter(pkRoot); };
    rkHooks.kUnregisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().DetachCharacter(pkRoot); };
    rkHooks.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        return WorldMap::Get().GetGroundPoint(fX, fY, rkPoint);
    };
    rkHooks.kIsCellBlocked = [](float fX, float fY) { return WorldMap::Get().IsCellBlocked(fX, fY); };
    rkHooks.kFindPath = [](float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity,
                           NiPoint3* pkPoints, uint32_t& ruiCount, bool& rbReached) {
        return WorldMap::Get().FindPath(fStartX, fStartY, fTargetX, fTargetY, uiCapacity, pkPoints, ruiCount,
                                        rbReached);
    };
    GetGameSeams() = GameSeams();
    // The game's window set here has no window classes.
    ClearGameWindowRegistry();
    InstallGameWorldSteps();

    LogInToTheWorldManager();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkSelection = State<CharSelectFrameWork>(kCharSelectFrameWork);
    pkSelection->SelectSlot(0);
    pkSelection->StartGame();
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork); })) << LogText();
    auto* pkGame = State<GameFrameWork>(kGameFrameWork);
    ASSERT_NE(pkGame, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return CountLogged("zone#1 -> 7/9 view") > 0; })) << LogText();
    ASSERT_TRUE(FramesUntil([&] { return CharMgr::Get().FindByHandle(kViewMonsterB) != nullptr; })) << LogText();

    // The main character on the first map's ground at the zone's start, the camera 280 units from
    // it and above it, looking at it.
    char acMap[16] = {};
    rkWorld.GetMapName(acMap, sizeof(acMap));
    EXPECT_STREQ(acMap, "Hollowmere");
    MainChar* pkMain = g_PKMAINCHAR;
    ASSERT_NE(pkMain, nullptr);
    NiPoint3 kGround;
    ASSERT_TRUE(rkWorld.GetGroundPoint(float(kSampleStartX), float(kSampleStartY), kGround));
    EXPECT_NEAR(pkMain->GetPosition().x, float(kSampleStartX), 0.5f);
    EXPECT_NEAR(pkMain->GetPosition().z, kGround.z, 0.5f);
    const NiPoint3 kEye = rkWorld.GetCamera()->GetWorldTranslate();
    EXPECT_NEAR(kEye.Subtract(pkMain->GetLookAtCameraPoint()).Length(), WorldMap::kStartCameraDistance, 1.0f);
    EXPECT_GT(kEye.z, pkMain->GetPosition().z + 100.0f);
    // The monster that stays stands where the zone put it, in the world's character layer.
    Char* pkMonster = CharMgr::Get().FindByHandle(kViewMonsterB);
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    ASSERT_TRUE(ViewSpawnPlace(kViewMonsterB, kSampleStartX, kSampleStartY, uiX, uiY));
    EXPECT_NEAR(pkMonster->GetPosition().x, float(uiX), 0.5f);
    EXPECT_NEAR(pkMonster->GetPosition().y, float(uiY), 0.5f);
    EXPECT_EQ(pkMonster->GetRoot()->GetParent(), rkWorld.GetCharacterLayer());

    // A right click's target on the monster, then a walk to a point of the ground in front.
    pkGame->Action().OnCharacterRightClicked(pkMonster);
    ASSERT_TRUE(FramesUntil([&] { return CountLogged("zone#1 <- 9/1 target " + std::to_string(kViewMonsterB)) == 1; }))
        << LogText();
    NiPoint3 kTo;
    ASSERT_TRUE(rkWorld.GetGroundPoint(float(kSampleStartX), float(kSampleStartY) - 60.0f, kTo));
    pkGame->Action().WalkToPoint(kTo, 0.0f, 0);
    ASSERT_TRUE(FramesUntil([&] { return CountLogged(" from " + std::to_string(kSampleStartX) + "," +
                                                     std::to_string(kSampleStartY) + " to ") > 0; }))
        << LogText();
    {
        const std::string kLog = LogText();
        const auto kGuard = LockServer();
        EXPECT_EQ(m_spLoop->GetMismatchCount(), 0) << kLog;
    }
    FinishEventTree();
    kManager.Reset();
    CharMgr::Get().Reset();
    ResetCharWorldHooks();
    GetGameSeams() = GameSeams();
    WorldMap::GetHooks() = WorldMapHooks();
    rkWorld.Shutdown();
    os::RemoveDirectoryTree(kProgram.c_str());
}
} // namespace client_road_tests

namespace client_road_tests
{
// The party with the view player Corwin against the sample servers: the game's invitation (a chat
// command) reaches the world manager, the member joins, the zone answers the game's request
// for the members' values, and the frame's party window step (as the program installs it) shows
// Corwin in the first party window with level, gauges, his buff and his debuff; the leave ends it.
TEST_F(ClientRoadTest, AnInvitedViewPlayerJoinsThePartyAndItsWindowShowsItsValuesAndStates)
{
    m_bRealGame = true;
    ASSERT_TRUE(WriteSampleWindowScenes(os::ResolvePath(GetProgramDir())));
    RoadChatTexture() = MakeTexture(16, 16, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{90, 90, 90, 255}; });
    SetUiSceneHooks(nullptr, nullptr, nullptr, &RoadChatTextureOf);
    ResetCharWorldHooks();
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 0.0f);
        return true;
    };
    PartyInfo::Get().Reset();
    GetGameSeams() = GameSeams();
    GetGameEventWindowHooks() = GameEventWindowHooks();
    // The game's window set here is the party member windows of both looks (those of the look in
    // use open, each hidden until it shows a member).
    ClearGameWindowRegistry();
    RegisterGameWindow("PartyMemberWin", [](PgEventSink* pkOwner, int32_t iSlot) -> PgWin* {
        auto* pkGame = dynamic_cast<GameFrameWork*>(pkOwner);
        return pkGame != nullptr ? CreatePartyMemberWin(pkGame, &pkGame->Social(), static_cast<uint32_t>(iSlot)) : nullptr;
    });
    RegisterGameWindow("MiniPartyMemberWin", [](PgEventSink* pkOwner, int32_t iSlot) -> PgWin* {
        auto* pkGame = dynamic_cast<GameFrameWork*>(pkOwner);
        return pkGame != nullptr ? CreateMiniPartyMemberWin(pkGame, &pkGame->Social(), static_cast<uint32_t>(iSlot)) : nullptr;
    });
    InstallGamePartyWindows();

    LogInToTheWorldManager();
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.StartNow(GetFrameWorkId(kCharSelectFrameWork), nullptr);
    auto* pkSelection = State<CharSelectFrameWork>(kCharSelectFrameWork);
    pkSelection->SelectSlot(0);
    pkSelection->StartGame();
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork); })) << LogText();
    auto* pkGame = State<GameFrameWork>(kGameFrameWork);
    ASSERT_NE(pkGame, nullptr);
    pkGame->SendRequest(BuildEmptyRequest(6, 3, RequestRoute::Zone));
    ASSERT_TRUE(FramesUntil([&] { return CharMgr::Get().FindByHandle(kViewPlayerB) != nullptr; })) << LogText();
    auto* pkWindow = dynamic_cast<PartyMemberWinBase*>(pkGame->GetWindows().m_kPartyWindows.apkFull[0]);
    ASSERT_NE(pkWindow, nullptr);
    EXPECT_FALSE(pkWindow->IsVisible());

    // The chat command "/contract Corwin" (the invitation's word that needs no text table).
    ASSERT_TRUE(pkGame->Chat().RunChatCommand("contract Corwin"));
    ASSERT_TRUE(FramesUntil([&] {
        const PartyMember* pkMember = PartyInfo::Get().GetMember(0);
        return pkMember != nullptr && pkMember->ucValid != 0 && pkWindow->GetShownDebuff(0) != -1;
    })) << LogText();
    EXPECT_EQ(CountLogged("world#1 <- 14/2 party invite Corwin"), 1u) << LogText();
    // The join and the party list each ask the zone for the members' values.
    EXPECT_EQ(CountLogged("zone#1 <- 14/72 party member values"), 2u) << LogText();
    const PartyMember* pkCorwin = PartyInfo::Get().GetMember(0);
    EXPECT_EQ(PartyInfo::Get().GetMemberCount(), 1);
    EXPECT_EQ(pkCorwin->uiLevel, 11u);
    EXPECT_EQ(pkCorwin->uiHp, 260u);
    EXPECT_EQ(pkCorwin->uiMaxSp, 180u);
    EXPECT_TRUE(pkWindow->IsVisible());
    EXPECT_STREQ(pkWindow->GetMemberName(), "Corwin");
    EXPECT_STREQ(pkWindow->GetLevelText()->GetText(), "11");
    EXPECT_TRUE(pkWindow->GetHpEndCap()->IsVisible());
    EXPECT_FALSE(pkWindow->GetSpEndCap()->IsVisible());
    EXPECT_EQ(pkWindow->GetClassColumn(), 1u);
    // The haste buff and the stun debuff, by their view rows.
    EXPECT_EQ(pkWindow->GetShownBuff(0), 1);
    EXPECT_EQ(pkWindow->GetShownBuff(1), -1);
    EXPECT_EQ(pkWindow->GetShownDebuff(0), 2);
    EXPECT_TRUE(pkWindow->GetPortrait()->IsVisible());
    EXPECT_FALSE(pkGame->GetWindows().m_kPartyWindows.apkFull[1]->IsVisible());

    // The leave (the chat command's and the character menu's request): the party ends and the
    // window is hidden at the next frame.
    pkGame->Social().SendDept14Cmd10();
    ASSERT_TRUE(FramesUntil([&] { return PartyInfo::Get().GetMemberCount() == 0 && !pkWindow->IsVisible(); }))
        << LogText();
    EXPECT_EQ(CountLogged("world#1 <- 14/10 party leave"), 1u) << LogText();
    {
        const std::string kLog = LogText();
        const auto kGuard = LockServer();
        EXPECT_EQ(m_spLoop->GetMismatchCount(), 0) << kLog;
    }
    FinishEventTree();
    kManager.Reset();
    CharMgr::Get().Reset();
    PartyInfo::Get().Reset();
    ResetCharWorldHooks();
    GetGameSeams() = GameSeams();
    GetGameEventWindowHooks() = GameEventWindowHooks();
    SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
    RoadChatTexture() = nullptr;
}
} // namespace client_road_tests
