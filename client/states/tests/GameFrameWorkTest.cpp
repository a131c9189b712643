// The in-game state over real loopback connections: entering after the loading state (sessions
// taken, the loading screen drawn, the character's map), frames that poll, dispatch and flush both
// sessions, a server result that lands in "Log\MsgLog.txt" as a CRLF line, system-message formats,
// the frame's order with the delayed calls, one box when the server closes, and a clean leave.
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/app/options/OptionFileIo.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/application/FrameWorkRegistry.h"
#include "client/windows/mall/MallWindows.h"
#include "client/app/options/KeyBindingList.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/AbStateHooks.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/tests/HouseAndTitleTables.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/data/text/WordFilter.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameWorldSteps.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/DelayedCall.h"
#include "client/states/LoadingFrameWork.h"
#include "client/states/SampleFrontEndFiles.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/requests/GameErrorReport.h"
#include "client/states/game/view/GameView.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/AfterImgShape.h"
#include "client/world/screen/ScreenEffect.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/tests/CharSelectScreenSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/BlindOverlay.h"
#include "client/ui/controls/MessageWin.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/ForbiddenNameFilter.h"
#include "client/states/tests/GameSessionPeers.h"

#include <functional>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game_state_tests
{
// The client frames a peer received, without those the state sends by itself once it has entered
// the world ((6, 3) and the chat line asking for the admin level).
std::vector<std::vector<uint8_t>> FramesAfterEntry(const LoopbackPeer& rkPeer, uint16_t usSeed)
{
    std::vector<std::vector<uint8_t>> kOut;
    for (auto& rkFrame : DecodeClientFrames(rkPeer.Received(), usSeed))
    {
        const uint16_t usOpcode = rkFrame.size() >= 2 ? static_cast<uint16_t>(rkFrame[0] | rkFrame[1] << 8) : 0;
        if (usOpcode != (6 << 10 | 3) && usOpcode != (8 << 10 | 1) && usOpcode != (22 << 10 | 27))
            kOut.push_back(std::move(rkFrame));
    }
    return kOut;
}

// The client frames of one opcode, in order (each without its two opcode bytes).
std::vector<std::vector<uint8_t>> FramesOf(const std::vector<std::vector<uint8_t>>& kFrames, uint16_t usOpcode)
{
    std::vector<std::vector<uint8_t>> kOut;
    for (const auto& rkFrame : kFrames)
        if (rkFrame.size() >= 2 && (rkFrame[0] | (rkFrame[1] << 8)) == usOpcode)
            kOut.emplace_back(rkFrame.begin() + 2, rkFrame.end());
    return kOut;
}

// A delayed call that records when it fires among the frame's steps.
class StepCall final : public DelayedCall
{
public:
    explicit StepCall(std::vector<std::string>& rkLog) : m_rkLog(rkLog) {}
    void Fire() override { m_rkLog.push_back("delayed call"); }
    std::vector<std::string>& m_rkLog;
};

// An enabled screen effect with a target of its own that notes when it draws on.
class ProbeScreenEffect final : public CScreenEffect
{
public:
    explicit ProbeScreenEffect(std::vector<std::string>& rkLog) : CScreenEffect("Probe", true), m_rkLog(rkLog) {}
    bool MakeTarget()
    {
        m_spTexture = MakeTexture(8, 8);
        if (!m_spTexture)
            return false;
        m_spTargetGroup = NiRenderTargetGroup::Create(m_spTexture->GetBuffer(), NiRenderer::GetCurrent(), false, false);
        return m_spTargetGroup != nullptr;
    }
    bool Render(NiRenderTargetGroup*) override
    {
        m_rkLog.push_back("screen effect drawn");
        return true;
    }
    std::vector<std::string>& m_rkLog;
};

// A listener that notes the messages it is offered.
class NoteListener final : public PgEventNode
{
public:
    explicit NoteListener(std::vector<std::string>& rkLog) : m_rkLog(rkLog) {}
    bool OnPacket(int iDepartment, int iCommand, const ByteReader&) override
    {
        m_rkLog.push_back("listener " + std::to_string(iDepartment) + "/" + std::to_string(iCommand));
        return false;
    }
    std::vector<std::string>& m_rkLog;
};

class GameFrameWorkTest : public FrontEndTest, public FrameWorkDriver
{
protected:
    GameFrameWorkTest() : FrameWorkDriver(10.0f, kFrameWaitMs) {}

    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        FinishEventTree();
        DelayedCallList::Get().Reset();
        LoadingFrameWork::ResetReadyForTest();
        GetGameSeams() = GameSeams();
        GameSeams& kSeams = GetGameSeams();
        // The window set is the state's own, made through the window registry; its first window
        // notes when it is made (and is not built: these tests need none of the windows).
        ClearGameWindowRegistry();
        RegisterGameWindow("OverheadGaugeWin", [this](PgEventSink* pkOwner, int32_t) -> PgWin* {
            // The game's keys are bound before the windows are made (Escape, command 27, among them).
            auto* pkState = dynamic_cast<GameFrameWork*>(pkOwner);
            const KeyBindingList* pkBindings = pkState != nullptr ? pkState->QuickSlots().GetKeyBindings() : nullptr;
            const bool bBound = pkBindings != nullptr &&
                                std::any_of(pkBindings->GetBindings().begin(), pkBindings->GetBindings().end(),
                                            [](const KeyBinding& rkBinding) {
                                                return rkBinding.iCommand == 27 && rkBinding.iKey == 1;  // device key 1, Escape
                                            });
            // ... and the main character is placed after them.
            const bool bPlaced = g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == kEntryHandle;
            m_kLog.push_back(std::string(bBound ? "windows after the key bindings" : "windows") +
                             (bPlaced ? ", after the main character" : ""));
            return nullptr;
        });
        // The zone's entry record puts the main character (handle 5) at (1000, 2000) on flat open
        // ground.
        CharMgr::Get().Reset();
        EntryRecord kEntry{};
        kEntry[0] = kEntryHandle;
        const uint32_t auiAt[2] = {1000, 2000};
        std::memcpy(kEntry.data() + GameFrameWork::kZoneEntryPositionOffset, auiAt, sizeof(auiAt));
        PlayerCharData::Get().SetEntryRecord(kEntry);
        ResetCharWorldHooks();
        // Flat open ground wherever the character stands.
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        GetCharWorldHooks().kIsCellBlocked = [](float, float) { return false; };
        kSeams.kStep = [this](GameFrameWork*, GameStep eStep, float) { m_kLog.push_back(GetGameStepName(eStep)); };
        kSeams.kOperation = [this](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
            m_kLog.push_back(std::string("operation ") + GetGameOperationName(eOperation));
            return false;
        };
        WriteMapTables();
        uint8_t aucName[12] = {};
        std::memcpy(aucName, "Sample", 6);
        PlayerCharData::Get().SetMapName(aucName);
        SetFrameWorkCreator(kLoadingFrameWork, [] { return std::unique_ptr<PgFrameWork>(new LoadingFrameWork()); });
        // The state the game returns to (the tests that return there give it its screen: UseSelectionScreen).
        Use<CharSelectFrameWork>(kCharSelectFrameWork);
        InstallGameFrameWork();
        RegisterFrameWorks();
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
    }
    void TearDown() override
    {
        FrontEndTest::TearDown();
        // After the states have left: the selection screen is gone.
        m_spSelection.reset();
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        FinishEventTree();
        DelayedCallList::Get().Reset();
        GetGameSeams() = GameSeams();
        ClearGameWindowRegistry();
        ResetCharWorldHooks();
        CharMgr::Get().Reset();
        MapInfoTable::Release();
        MapViewInfoTable::Release();
        LoadingFrameWork::ResetReadyForTest();
        GameChat::LastWhisperPartner().Clear();
        std::filesystem::remove_all(m_kLogFolder);
        ResetReportedSeams();
    }
    void WriteMapTables()
    {
        const std::string kFolder = GetResMenuPath();
        ASSERT_TRUE(statessets::CopySampleLoadingFiles(kFolder));
        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        kMaps.SetScrambled(true);
        DataTableWriter kViews(MapViewInfoTable::kLayoutId);
        kViews.SetScrambled(true);
        std::vector<uint8_t> kMap(MapInfoTable::kMinRowLength, 0);
        kMap[0] = 5;
        std::memcpy(kMap.data() + 2, "Sample", 6);
        ASSERT_TRUE(kMaps.AddRow(kMap.data(), kMap.size()));
        std::vector<uint8_t> kView(MapViewInfoTable::kMinRowLength, 0);
        kView[0] = 5;
        std::memcpy(kView.data() + 2, "Sample", 6);
        std::memcpy(kView.data() + 132, "LoadingSample", 13);
        ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
        const std::string kMapPath = kFolder + "MapInfo.qzt";
        const std::string kViewPath = kFolder + "MapViewInfo.qzt";
        ASSERT_TRUE(kMaps.WriteFile(kMapPath.c_str()));
        ASSERT_TRUE(kViews.WriteFile(kViewPath.c_str()));
        ASSERT_TRUE(MapInfoTable::Load(kMapPath.c_str()));
        ASSERT_TRUE(MapViewInfoTable::Load(kViewPath.c_str()));
    }
    GameFrameWork* Game() const
    {
        return dynamic_cast<GameFrameWork*>(
            PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
    }
    std::string ReadLog() const
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
    }
    size_t IndexOf(const std::string& kEntry) const
    {
        for (size_t i = 0; i < m_kLog.size(); ++i)
            if (m_kLog[i] == kEntry)
                return i;
        return m_kLog.size();
    }
    // Both sessions connected to their peers, then the state entered as the loading state does.
    void Enter(LoopbackPeer& rkZone, LoopbackPeer& rkWorld)
    {
        ASSERT_TRUE(statessets::ConnectGameSessions(rkZone, rkWorld));
        PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kGameFrameWork), nullptr);
    }

    // A test that returns to the selection: the selection state makes its windows and its 3D screen
    // as the program does, from its files and the sample characters, held until the states have left.
    void UseSelectionScreen()
    {
        m_spSelection = std::make_unique<CharSelectScreenScope>();
        ASSERT_TRUE(m_spSelection->Ready()) << m_spSelection->Describe();
    }

    static constexpr uint16_t kEntryHandle = 5;
    std::vector<std::string> m_kLog;
    std::string m_kLogFolder;
    std::unique_ptr<CharSelectScreenScope> m_spSelection;
};
}  // namespace game_state_tests
using game_state_tests::GameFrameWorkTest;
using game_state_tests::NoteListener;
using game_state_tests::StepCall;
using game_state_tests::FramesAfterEntry;
using game_state_tests::FramesOf;

TEST_F(GameFrameWorkTest, TheLoadingStateSwitchesIntoTheGameWhichTakesBothSessions)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(statessets::ConnectGameSessions(kZone, kWorld));
    const uint32_t uiFramesBefore = m_spRenderer->GetFrameID();
    PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kLoadingFrameWork), nullptr);
    EXPECT_TRUE(IsActive(kLoadingFrameWork));
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork); }));
    EXPECT_FALSE(IsActive(kLoadingFrameWork));
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    EXPECT_EQ(pkGame->GetZoneSession(), NetworkManager::Instance().GetCurrentSession());
    EXPECT_EQ(pkGame->GetWorldSession(), NetworkManager::Instance().GetWorldSession());
    EXPECT_TRUE(pkGame->IsEscapeEnabled());
    // Loading frames at 0, 60, 70, 95 and 100 percent.
    EXPECT_GE(m_spRenderer->GetFrameID() - uiFramesBefore, 5u);
    // Entering: bindings, windows, main character, in order; message 9 to itself on the first frame.
    EXPECT_LT(IndexOf("windows after the key bindings"), m_kLog.size());
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    EXPECT_EQ(g_PKMAINCHAR->GetHandle(), kEntryHandle);
    EXPECT_NEAR(g_PKMAINCHAR->GetPosition().x, 1000.0f, 1e-3f);
    EXPECT_NEAR(g_PKMAINCHAR->GetPosition().y, 2000.0f, 1e-3f);
    // Message 9 on the first frame: the entry request (6, 3) reaches the zone server.
    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& rkFrame : DecodeClientFrames(kZone.Received(), 0x0101))
            if (rkFrame == std::vector<uint8_t>{0x03, 0x18})
                return true;
        return false;
    }));
    // The world manager hears (22, 27) once; the game-entered flag is set.
    ASSERT_TRUE(FramesUntil([&] { return !FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), 22 << 10 | 27).empty(); }));
    EXPECT_EQ(FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), 22 << 10 | 27).size(), 1u);
    EXPECT_EQ(GameFrameWork::GameEnteredFlag(), 1);
    // Frames keep both connections and send nothing on their own.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(NetworkManager::Instance().GetCurrentSession()->IsConnected());
    EXPECT_TRUE(NetworkManager::Instance().GetWorldSession()->IsConnected());
    EXPECT_EQ(pkGame->GetDisconnectBoxCount(), 0);
}

TEST_F(GameFrameWorkTest, EnteringTwiceHoldsOneReferencePerSessionAndAMissingViewRowRefuses)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    PgNetSession* pkZone = NetworkManager::Instance().GetCurrentSession();
    const uint32_t uiRefs = pkZone->GetRefCount();
    EXPECT_TRUE(pkGame->OnEnter(nullptr));
    EXPECT_EQ(pkZone->GetRefCount(), uiRefs);
    // The map without a view row.
    uint8_t aucName[12] = {};
    std::memcpy(aucName, "Nowhere", 7);
    PlayerCharData::Get().SetMapName(aucName);
    EXPECT_FALSE(pkGame->LoadWorld());
}

TEST_F(GameFrameWorkTest, AServerResultLandsInTheChatLogAsACrlfLine)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_TRUE(IsActive(kGameFrameWork));
    std::vector<std::string> kNotes;
    new NoteListener(kNotes);
    // (2, 96) with a code of the error-code texts: printed; 8544: silent; a short message: dropped.
    ASSERT_TRUE(kZone.Send(ServerFrame(2, 96, {0x41, 0x00})));
    ASSERT_TRUE(kZone.Send(ServerFrame(2, 96, {0x60, 0x21})));
    ASSERT_TRUE(kWorld.Send(ServerFrame(2, 96, {0x41})));
    ASSERT_TRUE(FramesUntil([&] { return kNotes.size() >= 3; }));
    EXPECT_EQ(kNotes, (std::vector<std::string>{"listener 2/96", "listener 2/96", "listener 2/96"}));
    // Exactly one line: the code's text, then CR LF.
    EXPECT_EQ(ReadLog(), std::string(GetErrorCodeText(0x41)) + "\r\n");
}

TEST_F(GameFrameWorkTest, SystemMessagesAreLoggedAsWrittenAndCutWithinTheirBuffers)
{
    GameFrameWork kGame;
    {
        os::File kOld = os::File::Open(GameChat::GetChatLogPath(), os::FileMode::Write);
        ASSERT_TRUE(kOld.IsOpen());
        kOld.Write("before\r\n", 8);
    }
    kGame.PrintSystemMessage("Gold %d %s %n stays");
    kGame.PrintSystemMessageF("%s has %d", "Ana", 7);
    const std::string kLong(600, 'x');
    kGame.PrintSystemMessage(kLong.c_str());
    kGame.PrintSystemMessageF("%s", kLong.c_str());
    const std::string kExpected = "before\r\nGold %d %s %n stays\r\nAna has 7\r\n" + std::string(510, 'x') + "\r\n" +
                                  std::string(255, 'x') + "\r\n";
    EXPECT_EQ(ReadLog(), kExpected);
    // Without the folder the message is only shown; nothing is created.
    std::filesystem::remove_all(m_kLogFolder);
    kGame.PrintSystemMessage("lost");
    EXPECT_FALSE(std::filesystem::exists(m_kLogFolder));
    // Notices are not logged.
    std::filesystem::create_directories(m_kLogFolder);
    kGame.Chat().PrintNoticeMessage("notice");
    EXPECT_EQ(ReadLog(), "");
}

// The admin message is logged as the system message is, with or without the chat windows.
TEST_F(GameFrameWorkTest, AdminMessagesAreLoggedAsWritten)
{
    GameFrameWork kGame;
    kGame.Chat().PrintAdminMessage("Admin %d notice");
    kGame.PrintSystemMessage("after");
    EXPECT_EQ(ReadLog(), "Admin %d notice\r\nafter\r\n");
}

TEST_F(GameFrameWorkTest, WhisperRefusalKeepsTheLastPartner)
{
    GameFrameWork kGame;
    CharNameKey kFirst;
    kFirst.Set("Ana");
    CharNameKey kSecond;
    kSecond.Set("Bertrand");
    kGame.Chat().AddWhisperFromLine(kFirst, "hi");
    EXPECT_STREQ(kGame.Chat().GetWhisperTarget(), "Ana");
    GetSystemOptions().ucWisRej = 1;
    kGame.Chat().AddWhisperFromLine(kSecond, "hi");
    kGame.Chat().AddSpecialWhisperFromLine(kSecond, "hi");
    GetSystemOptions().ucWisRej = 0;
    EXPECT_STREQ(kGame.Chat().GetWhisperTarget(), "Ana");
    kGame.Chat().AddWhisperToLine(kSecond, "hi");
    EXPECT_STREQ(kGame.Chat().GetWhisperTarget(), "Bertrand");
}

TEST_F(GameFrameWorkTest, TheFrameRunsMessagesBeforeTheActionAndDelayedCallsLast)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_TRUE(IsActive(kGameFrameWork));
    new NoteListener(m_kLog);
    StepCall kCall(m_kLog);
    DelayedCallList::Get().Update(m_fTime);
    kCall.Arm(0.01f);
    ASSERT_TRUE(kZone.Send(ServerFrame(9, 53, {})));
    ASSERT_TRUE(FramesUntil([&] { return IndexOf("listener 9/53") < m_kLog.size(); }));
    const size_t uiListener = IndexOf("listener 9/53");
    EXPECT_EQ(Game()->Action().GetActionMode(), 3);
    const size_t uiDelayed = IndexOf("delayed call");
    ASSERT_LT(uiDelayed, m_kLog.size());
    EXPECT_GT(uiDelayed, uiListener);
    EXPECT_GT(uiDelayed, IndexOf(GetGameStepName(GameStep::kInterfaceVisibility)));
    // The order of the frame's steps.
    const GameStep aeOrder[] = {GameStep::kMiniHouseRepairTimer, GameStep::kDropDeferredCharEvents,
                                GameStep::kPartyWindows,         GameStep::kGameLogic,
                                GameStep::kGroundItems,          GameStep::kWorldAndEffects,
                                GameStep::kCountdownWindows,     GameStep::kInterfaceVisibility};
    m_kLog.clear();
    Frame();
    size_t uiPrevious = 0;
    for (GameStep eStep : aeOrder)
    {
        const size_t uiAt = IndexOf(GetGameStepName(eStep));
        ASSERT_LT(uiAt, m_kLog.size()) << GetGameStepName(eStep);
        EXPECT_GE(uiAt, uiPrevious) << GetGameStepName(eStep);
        uiPrevious = uiAt;
    }
}

TEST_F(GameFrameWorkTest, TheServerClosingShowsOneBoxAndLeavingReleasesBothSessions)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    const size_t uiBoxesBefore = OpenBoxes().size();
    kZone.CloseConnection();
    ASSERT_TRUE(FramesUntil([&] { return pkGame->GetDisconnectBoxCount() > 0; }));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(pkGame->GetDisconnectBoxCount(), 1);
    EXPECT_EQ(OpenBoxes().size(), uiBoxesBefore + 1);
    EXPECT_FALSE(NetworkManager::Instance().GetWorldSession()->IsConnected());
    // The box's button posts 26: the program quits at once.
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
    pkGame->OnFrameWorkMessage(GameFrameWork::kMsgLostConnection, 0, 0);
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
    // Leaving: sessions released, the listener tree emptied, the delayed calls dropped.
    std::vector<std::string> kNotes;
    new NoteListener(kNotes);
    StepCall kCall(kNotes);
    kCall.Arm(100.0f);
    PgNetSession* pkZone = NetworkManager::Instance().GetCurrentSession();
    const uint32_t uiRefs = pkZone->GetRefCount();
    pkGame->OnLeave();
    EXPECT_EQ(pkGame->GetZoneSession(), nullptr);
    EXPECT_EQ(pkGame->GetWorldSession(), nullptr);
    EXPECT_EQ(pkZone->GetRefCount(), uiRefs - 1);
    EXPECT_TRUE(GetEventTreeRoot().GetChildren().empty());
    EXPECT_FALSE(kCall.IsArmed());
    EXPECT_FALSE(pkGame->IsActive());
    EXPECT_TRUE(kNotes.empty());
}

TEST_F(GameFrameWorkTest, LeavingWithTheKeptWorldSessionDisconnectsTheZoneOnly)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    pkGame->SetKeepWorldSession(true);
    pkGame->OnLeave();
    EXPECT_FALSE(NetworkManager::Instance().GetCurrentSession()->IsConnected());
    EXPECT_TRUE(NetworkManager::Instance().GetWorldSession()->IsConnected());
    EXPECT_EQ(pkGame->GetWorldSession(), NetworkManager::Instance().GetWorldSession());
}

TEST_F(GameFrameWorkTest, LeavingTheGameEndsTheRunningSkillCoolDowns)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    // A cool-down still running when the player leaves (or closes the program): its record is an
    // engine object, and the exit report counts every one left alive.
    NiRefPtr<SkillCoolDown> spRecord(new SkillCoolDown);
    spRecord->m_uiSkillId = 110;
    spRecord->m_fDurationSeconds = 8.0f;
    SkillCoolDownList::Get().Append(spRecord.get());
    ASSERT_EQ(spRecord->GetRefCount(), 2u);

    pkGame->OnLeave();
    EXPECT_TRUE(SkillCoolDownList::Get().GetRecords().empty());
    EXPECT_EQ(SkillCoolDownList::Get().Find(110), nullptr);
    EXPECT_EQ(spRecord->GetRefCount(), 1u) << "the list let its record go";
}

TEST_F(GameFrameWorkTest, LeavingTheWorldForgetsTheSkillsAndTheMainCharactersMetamorphosisAndWeaponGlow)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    if (g_PKMAINCHAR == nullptr)
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_TRUE(LearnedSkillList::Get().Add(100, {}, 1));
    ASSERT_TRUE(LearnedSkillList::Get().AddPassiveSkill(300));
    g_PKMAINCHAR->SetMetamorphOn(true);
    g_PKMAINCHAR->SetWeaponEffectEnabled(true);
    ASSERT_TRUE(g_PKMAINCHAR->IsWeaponEffectEnabled());

    pkGame->OnLeave();
    EXPECT_EQ(LearnedSkillList::Get().GetActiveSkillCount(), 0);
    EXPECT_EQ(LearnedSkillList::Get().GetPassiveSkillCount(), 0);
    ASSERT_NE(g_PKMAINCHAR, nullptr) << "the main character stays for the next world";
    EXPECT_FALSE(g_PKMAINCHAR->IsMetamorphOn());
    EXPECT_FALSE(g_PKMAINCHAR->IsWeaponEffectEnabled());
}

TEST_F(GameFrameWorkTest, AnUnknownCharacterIsAskedForOncePerSecondAndNamesAreCutToSixteen)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    Frame();
    EXPECT_EQ(pkGame->View().FindCharOrRequest(77, 9, 60), nullptr);
    EXPECT_EQ(pkGame->View().FindCharOrRequest(77, 9, 60), nullptr);
    // Refusing other characters does not hide them from the look-up; a zone change does, and
    // asks the server for nobody meanwhile.
    GameAction::RefusalFlag() = 1;
    EXPECT_EQ(pkGame->View().FindCharOrRequest(kEntryHandle, 9, 60), g_PKMAINCHAR);
    GameAction::RefusalFlag() = 0;
    // A known character found is marked as seen; during a zone change it is not found nor marked.
    auto* pkKnown = new Char;
    pkKnown->SetHandle(79);
    CharMgr::Get().Register(pkKnown, false);
    EXPECT_EQ(pkKnown->GetSeen(), 0);
    CharMgr::Get().SetChangingZone(true);
    EXPECT_EQ(pkGame->View().FindCharOrRequest(78, 9, 60), nullptr);
    EXPECT_EQ(pkGame->View().FindCharOrRequest(kEntryHandle, 9, 60), nullptr);
    EXPECT_EQ(pkGame->View().FindCharOrRequest(79, 9, 60), nullptr);
    EXPECT_EQ(pkKnown->GetSeen(), 0);
    CharMgr::Get().SetChangingZone(false);
    EXPECT_EQ(pkGame->View().FindCharOrRequest(79, 9, 60), pkKnown);
    EXPECT_EQ(pkKnown->GetSeen(), 1);
    // The name filter with one forbidden name.
    ASSERT_TRUE(statessets::UseOneForbiddenName("game_filter"));
    EXPECT_FALSE(pkGame->SendDept29Cmd172("Villain", 3));
    // Sixteen characters go without terminator; seventeen are refused.
    EXPECT_TRUE(pkGame->SendDept29Cmd172("ABCDEFGHIJKLMNOP", 3));
    EXPECT_FALSE(pkGame->SendDept29Cmd172("ABCDEFGHIJKLMNOPQ", 3));
    Frame();
    auto kFrames = [&] {
        LoopbackPeer::WaitFor([&] { return FramesAfterEntry(kZone, 0x0101).size() >= 2; }, 3000);
        return FramesAfterEntry(kZone, 0x0101);
    }();
    ASSERT_EQ(kFrames.size(), 2u);
    // The request carries the placed main character's handle (5).
    const std::vector<uint8_t> kAsk = {0x01, 0x1C, kEntryHandle, 0x00, 0x3C, 0x24, 77, 0};
    EXPECT_EQ(kFrames[0], kAsk);
    std::vector<uint8_t> kName = {0xAC, 0x74};
    for (char c = 'A'; c <= 'P'; ++c)
        kName.push_back(static_cast<uint8_t>(c));
    kName.push_back(3);
    EXPECT_EQ(kFrames[1], kName);
    ResetWordFilters();
    SetSystemDataFolder("");
    // A second later the same pair is asked for again.
    m_fTime += 1.0f;
    Frame();
    EXPECT_EQ(pkGame->View().FindCharOrRequest(77, 9, 60), nullptr);
    Frame();
    EXPECT_TRUE(LoopbackPeer::WaitFor([&] { return FramesAfterEntry(kZone, 0x0101).size() >= 3; }, 3000));
}

TEST_F(GameFrameWorkTest, AutomaticPickUpTakesNearbyItemsOrAsksWhenTheBagIsFull)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    ItemTableScope kItems;
    ASSERT_TRUE(kItems.Ready());
    // A free cell: the items nearby are picked up (none lie here), the server is not asked.
    Inventory::Reset();
    pkGame->Items().PickUpAllNearbyItems();
    EXPECT_FALSE(pkGame->Items().IsPickUpPending());
    // All 48 usable cells hold items: nothing is picked up, (4, 188) with 0 goes out.
    for (uint32_t i = 0; i < 48; ++i)
    {
        ItemObjectPtr spItem = CreateItemById(1000);
        ASSERT_TRUE(spItem);
        ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spItem.get(), i));
    }
    pkGame->Items().PickUpAllNearbyItems();
    EXPECT_TRUE(pkGame->Items().IsPickUpPending());
    Frame();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !FramesAfterEntry(kZone, 0x0101).empty(); }, 3000));
    EXPECT_EQ(FramesAfterEntry(kZone, 0x0101)[0], (std::vector<uint8_t>{0xBC, 0x10, 0}));
    Inventory::Reset();
}



// Automatic looting takes the first of the given ground items that its row lets be picked up
// automatically (none of bytes 269 to 274 set): only while the main character lives with its
// automatic pick-up on, and not while the party shares its loot by a mode other than 0.
TEST_F(GameFrameWorkTest, AutomaticLootingSkipsMarkedItemsAndFollowsThePartysLootMode)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    std::vector<TestItemRow> kRows = DefaultTestItemRows();
    kRows.push_back({1200, 3});
    kRows.back().ucBarred = 1;  // byte 273: never picked up automatically
    kRows.push_back({1201, 3});
    ItemTableScope kItems(kRows);
    ASSERT_TRUE(kItems.Ready());
    Inventory::Reset();
    GroundItem kNoRow;
    kNoRow.usItemId = 1300;
    kNoRow.usHandle = 60;
    GroundItem kMarked;
    kMarked.usItemId = 1200;
    kMarked.usHandle = 61;
    GroundItem kPlain;
    kPlain.usItemId = 1201;
    kPlain.usHandle = 62;
    const std::vector<const GroundItem*> kAround = {&kNoRow, &kMarked, &kPlain};
    PartyName kMate{};
    std::memcpy(kMate.data(), "Mate", 4);
    const struct
    {
        const char* pcWhat;
        bool bAutoPickUp;
        bool bKilled;
        bool bParty;
        uint32_t uiLootMode;
        bool bTaken;
    } akCases[] = {
        {"automatic pick-up off", false, false, false, 0, false},
        {"dead", true, true, false, 0, false},
        {"alone", true, false, false, 0, true},
        {"party sharing by mode 1", true, false, true, 1, false},
        {"party with mode 0", true, false, true, 0, true},
    };
    size_t uiTaken = 0;
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(k.pcWhat);
        g_PKMAINCHAR->GetModel().SetWeaponEffectOn(k.bAutoPickUp);
        g_PKMAINCHAR->SetKilled(k.bKilled);
        PartyInfo::Get().Reset();
        if (k.bParty)
            PartyInfo::Get().AddMember(kMate);
        PartyInfo::Get().SetPartySetting(k.uiLootMode);
        Inventory::Get().SetRequestPending(false);
        pkGame->Items().AutoLootAround(kAround);
        uiTaken += k.bTaken ? 1 : 0;
    }
    g_PKMAINCHAR->SetKilled(false);
    PartyInfo::Get().Reset();
    Frame();
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return FramesAfterEntry(kZone, 0x0101).size() >= uiTaken; }, 3000));
    Frame();
    const auto kFrames = FramesAfterEntry(kZone, 0x0101);
    ASSERT_EQ(kFrames.size(), uiTaken);
    for (const auto& rkFrame : kFrames)
    {
        // (12, 9) naming the plain item's handle.
        ASSERT_GE(rkFrame.size(), 4u);
        EXPECT_EQ(rkFrame[0] | rkFrame[1] << 8, 12 << 10 | 9);
        EXPECT_EQ(rkFrame[2] | rkFrame[3] << 8, 62);
    }
    Inventory::Reset();
}

TEST_F(GameFrameWorkTest, TimestampRecordsComeBackStampedOnTheSessionTheirFirstStampNames)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_TRUE(IsActive(kGameFrameWork));
    constexpr uint16_t kTimestamp = 2 << 10 | 19;
    std::vector<uint8_t> kRecord(112, 0x5A);
    std::fill(kRecord.begin() + 40, kRecord.begin() + 48, 0);
    ASSERT_TRUE(kZone.Send(ServerFrame(2, 19, kRecord)));
    kRecord[40] = 7;  // the first stamp is set: the second is stamped, the world session answers
    ASSERT_TRUE(kZone.Send(ServerFrame(2, 19, kRecord)));
    ASSERT_TRUE(kZone.Send(ServerFrame(2, 19, std::vector<uint8_t>(111, 0))));  // short: dropped
    ASSERT_TRUE(FramesUntil([&] {
        return !FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), kTimestamp).empty() &&
               !FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), kTimestamp).empty();
    }));
    for (int i = 0; i < 5; ++i)
        Frame();
    const auto kZoneEcho = FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), kTimestamp);
    const auto kWorldEcho = FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), kTimestamp);
    ASSERT_EQ(kZoneEcho.size(), 1u);
    ASSERT_EQ(kWorldEcho.size(), 1u);
    ASSERT_EQ(kZoneEcho[0].size(), 112u);
    ASSERT_EQ(kWorldEcho[0].size(), 112u);
    auto Stamp = [](const std::vector<uint8_t>& kBody, size_t uiAt) {
        return static_cast<uint32_t>(kBody[uiAt] | kBody[uiAt + 1] << 8 | kBody[uiAt + 2] << 16 | kBody[uiAt + 3] << 24);
    };
    EXPECT_NE(Stamp(kZoneEcho[0], 40), 0u);
    EXPECT_EQ(Stamp(kZoneEcho[0], 44), 0u);
    EXPECT_EQ(Stamp(kWorldEcho[0], 40), 7u);
    EXPECT_NE(Stamp(kWorldEcho[0], 44), 0u);
    EXPECT_EQ(kZoneEcho[0][0], 0x5A);
    EXPECT_EQ(kWorldEcho[0][111], 0x5A);
}

TEST_F(GameFrameWorkTest, ChatLinesMoneyStatsAndZoneResults)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_TRUE(IsActive(kGameFrameWork));
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    // A '$' line and an empty one send nothing; the line after them goes out on the zone session.
    pkGame->Chat().SendChatLine("$secret");
    pkGame->Chat().SendChatLine("");
    pkGame->Chat().SendChatLine("hello");
    constexpr uint16_t kChat = 8 << 10 | 1;
    // Beside it, the entry's own line that asks for the admin level.
    const std::vector<uint8_t> kAdminLevel = {11, '&', 'a', 'd', 'm', 'i', 'n', 'l', 'e', 'v', 'e', 'l'};
    ASSERT_TRUE(FramesUntil([&] { return FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), kChat).size() >= 2; }));
    const auto kLines = FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), kChat);
    ASSERT_EQ(kLines.size(), 2u);
    EXPECT_EQ(std::count(kLines.begin(), kLines.end(), kAdminLevel), 1);
    EXPECT_EQ(std::count(kLines.begin(), kLines.end(), std::vector<uint8_t>{5, 'h', 'e', 'l', 'l', 'o'}), 1);

    // Money, base and bonus stats (the second count claims more records than it holds).
    ASSERT_TRUE(kZone.Send(ServerFrame(4, 51, {0x10, 0, 0, 0, 1, 0, 0, 0})));
    ASSERT_TRUE(kZone.Send(ServerFrame(4, 52, {1, 2, 40, 0, 0, 0})));
    ASSERT_TRUE(kZone.Send(ServerFrame(4, 53, {9, 2, 7, 0, 0, 0, 3})));
    ASSERT_TRUE(kZone.Send(ServerFrame(6, 27, {0xC1, 0x19})));  // 6593: silent
    ASSERT_TRUE(kZone.Send(ServerFrame(6, 27, {0x41, 0x00})));
    ASSERT_TRUE(FramesUntil([&] { return PlayerCharData::Get().GetStatBonus(2) == 7 && !ReadLog().empty(); }));
    EXPECT_EQ(PlayerCharData::Get().GetMoney(), 0x100000010LL);
    EXPECT_EQ(PlayerCharData::Get().GetStatBase(2), 40);
    EXPECT_EQ(ReadLog(), std::string(GetErrorCodeText(0x41)) + "\r\n");
    PlayerCharData::Get().Reset();
}

TEST_F(GameFrameWorkTest, AStateIconsCancelMenuAsksTheZoneToRemoveTheSampleHasteByItsStateIndex)
{
    // The sample abnormal states: row 1 is haste (a buff, state index 10), row 2 stun (a debuff).
    const std::string kData = os::CreateTempDirectory("abstatecancel");
    ASSERT_FALSE(kData.empty());
    ASSERT_TRUE(WriteSampleCharacterTables(kData));
    ASSERT_TRUE(AbStateTable::Load((os::WithTrailingSeparator(kData) + AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(AbStateViewTable::Load((os::WithTrailingSeparator(kData) + AbStateViewTable::kFileName).c_str()));
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_TRUE(IsActive(kGameFrameWork));
    // The program's own installation of the main character's seams gives the icons their sender.
    InstallGameMainCharSeams();
    AbStateIconBut* pkIcon = CreateAbStateIconBut(0, 0, 16, 16, nullptr, true);
    ASSERT_NE(pkIcon, nullptr);
    constexpr uint16_t kCancel = 9 << 10 | 84;
    pkIcon->SetAbState(2);
    pkIcon->Cancel();  // the stun cannot be cancelled
    pkIcon->SetAbState(1);
    pkIcon->Cancel();
    ASSERT_TRUE(FramesUntil([&] { return !FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), kCancel).empty(); }));
    EXPECT_EQ(FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), kCancel),
              (std::vector<std::vector<uint8_t>>{{10, 0}}));
    EXPECT_TRUE(FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), kCancel).empty());
    UiWindowManager::Get().DestroyWindow(pkIcon);
    SetAbStateRequestSender(nullptr);
    GetMainCharHooks() = MainCharHooks();
    GetAbStateHooks() = AbStateHooks();
    GetKqMsgSeams() = KqMsgSeams();
    GetGameViewSeams() = GameViewSeams();
    AbStateTable::Release();
    AbStateViewTable::Release();
    os::RemoveDirectoryTree(kData.c_str());
}

TEST_F(GameFrameWorkTest, AClickOnTheGroundWalksTheMainCharacterAndTheServerHearsIt)
{
    // The main character from the zone entry record: handle 5 at (1000, 2000).
    if (g_PKMAINCHAR == nullptr)
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    EntryRecord kEntry{};
    kEntry[0] = 5;
    const uint32_t auiAt[2] = {1000, 2000};
    std::memcpy(kEntry.data() + GameFrameWork::kZoneEntryPositionOffset, auiAt, sizeof(auiAt));
    PlayerCharData::Get().SetEntryRecord(kEntry);
    // A flat open world: the path is the straight line.
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 0.0f);
        return true;
    };
    GetCharWorldHooks().kFindPath = [](float, float, float fX, float fY, uint32_t, NiPoint3* pkPoints,
                                       uint32_t& ruiCount, bool& rbReached) {
        pkPoints[0] = NiPoint3(fX, fY, 0.0f);
        ruiCount = 1;
        rbReached = true;
        return true;
    };
    GetCharWorldHooks().kIsCellBlocked = [](float, float) { return false; };
    // The ground under the cursor, 200 units east.
    int iPicks = 0;
    GetGameSeams().kPickUnderCursor = [&iPicks](GameFrameWork*, GameHit& rkHit) {
        ++iPicks;
        rkHit.iKind = 2;
        rkHit.afPoint[0] = 1200.0f;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    ASSERT_TRUE(pkGame->PlaceMainCharacter());
    MainChar* pkMain = g_PKMAINCHAR;
    EXPECT_EQ(pkMain->GetHandle(), 5);
    EXPECT_NEAR(pkMain->GetPosition().x, 1000.0f, 1e-3f);
    Frame();
    // Nothing is picked without the button.
    EXPECT_EQ(iPicks, 0);
    m_spMouse->PressButton(0);
    Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    EXPECT_GE(iPicks, 1);
    constexpr uint16_t kRun = 8 << 10 | 25;
    constexpr uint16_t kWalk = 8 << 10 | 23;
    auto Moves = [&] {
        auto kMoves = FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), pkMain->GetRunMode() != 0 ? kRun : kWalk);
        return kMoves;
    };
    ASSERT_TRUE(FramesUntil([&] { return !Moves().empty(); }));
    // From where the character stands toward the clicked point, as whole units.
    const auto kFirst = Moves()[0];
    ASSERT_EQ(kFirst.size(), 16u);
    int32_t aiPos[4];
    std::memcpy(aiPos, kFirst.data(), sizeof(aiPos));
    EXPECT_EQ(aiPos[0], 1000);
    EXPECT_EQ(aiPos[1], 2000);
    EXPECT_GT(aiPos[2], 1000);
    EXPECT_LE(aiPos[2], 1200);
    EXPECT_EQ(aiPos[3], 2000);
    EXPECT_EQ(pkMain->GetActivity(), 0);
    // The walk goes on to the point (more steps are sent), then the character stands.
    ASSERT_TRUE(FramesUntil([&] {
        const auto kMoves = Moves();
        if (kMoves.empty())
            return false;
        int32_t iToX = 0;
        std::memcpy(&iToX, kMoves.back().data() + 8, 4);
        return iToX == 1200;
    }));
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
}

TEST_F(GameFrameWorkTest, LeavingRequestsTravelOnTheirSessions)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    Frame();
    // With the exit countdown shown, message 23 (the character-selection exit) only asks the zone
    // with (4, 113), no body; the countdown leaves later.
    GetGameSeams().kOperation = [](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
        return eOperation == GameOperation::kOpenExitWindow;
    };
    pkGame->OnFrameWorkMessage(23, 0, 0);
    EXPECT_EQ(FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), 3 << 10 | 24).size(), 0u);
    // Message 239: (6, 28) to the zone, flushed at once; (3, 31) with one zero byte to the world.
    pkGame->OnFrameWorkMessage(239, 0, 0);
    EXPECT_TRUE(pkGame->IsLeaving());
    Frame();
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            return !FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), 6 << 10 | 28).empty() &&
                   !FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), 3 << 10 | 31).empty() &&
                   !FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), 4 << 10 | 113).empty();
        },
        3000));
    EXPECT_EQ(FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), 4 << 10 | 113)[0], std::vector<uint8_t>{});
    EXPECT_EQ(FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), 6 << 10 | 28)[0], std::vector<uint8_t>{});
    EXPECT_EQ(FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), 3 << 10 | 31)[0], std::vector<uint8_t>{0});
}

TEST_F(GameFrameWorkTest, TheWeaponCheckWantsAWeaponBesideAUsableClass26Item)
{
    GameFrameWork kGame;
    ItemTableScope kItems;
    ASSERT_TRUE(kItems.Ready());
    Inventory::Reset();
    // Nothing of class 26 equipped: the check passes.
    EXPECT_TRUE(kGame.Action().CheckWeaponReady());
    ItemObjectPtr spCharged = CreateItemById(1102);
    ASSERT_TRUE(spCharged);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spCharged.get(), 13));
    ASSERT_NE(Inventory::Get().GetEquippedClass26Item(), nullptr);
    // A usable class-26 item without a weapon: refused with a text.
    EXPECT_FALSE(kGame.Action().CheckWeaponReady());
    ItemObjectPtr spWeapon = CreateItemById(1005);
    ASSERT_TRUE(spWeapon);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spWeapon.get(), 12));
    ASSERT_NE(Inventory::Get().GetEquippedWeapon(), nullptr);
    EXPECT_TRUE(kGame.Action().CheckWeaponReady());
    Inventory::Reset();
}

namespace game_state_tests
{
// A class-26 item that is never usable (no item class of the game is; the weapon check still
// answers for one).
class UnusableCharm final : public ItemObject
{
public:
    explicit UnusableCharm(const ItemRecord& kRecord) : ItemObject(kRecord) {}
    uint32_t GetItemClass() const override { return 26; }
    uint32_t GetRecordSize() const override { return 6; }
    bool IsUsable() const override { return false; }
};
}  // namespace game_state_tests

// The broken-item text is filled with the item's durability and display name, never shown with
// its conversions: when the zone's equipment check names the equipped class-26 item (12/56) and
// when the weapon check finds that item unusable.
TEST_F(GameFrameWorkTest, TheBrokenItemTextNamesTheItemWithItsDurability)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(
        LoadTestTexts(kFolder.Path(""), {{GameAction::kText2ItemNotUsable, "Durability %d: %s is broken."}}, true));
    GameFrameWork kGame;
    ItemTableScope kItems;
    ASSERT_TRUE(kItems.Ready());
    Inventory::Reset();
    ItemObjectPtr spCharged = CreateItemById(1102);
    ASSERT_TRUE(spCharged);
    auto* pkCharged = dynamic_cast<ChargedValueItem*>(spCharged.get());
    ASSERT_NE(pkCharged, nullptr);
    pkCharged->SetValue(0);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spCharged.get(), 13));
    constexpr uint16_t kEquipmentSlot13 = 8 << 10 | 13;
    const uint8_t aucCheck[2] = {uint8_t(kEquipmentSlot13 & 0xFF), uint8_t(kEquipmentSlot13 >> 8)};
    ByteReader kCheck(aucCheck, sizeof(aucCheck));
    kGame.OnPacket(12, 56, kCheck);
    EXPECT_EQ(ReadLog(), "Durability 0: ChargedBow is broken.\r\n");

    Inventory::Reset();
    std::filesystem::remove(os::ResolvePath(GameChat::GetChatLogPath()));
    ItemRecord kRecord{};
    kRecord[0] = uint8_t(1102 & 0xFF);
    kRecord[1] = uint8_t(1102 >> 8);
    ItemObjectPtr spBroken(new game_state_tests::UnusableCharm(kRecord));
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spBroken.get(), 13));
    ASSERT_EQ(Inventory::Get().GetEquippedClass26Item(), spBroken.get());
    EXPECT_FALSE(kGame.Action().CheckWeaponReady());
    EXPECT_EQ(ReadLog(), "Durability 0: ChargedBow is broken.\r\n");
    Inventory::Reset();
    TextData2::Release();
}

TEST_F(GameFrameWorkTest, LoadingAMapTakesItsModeAndSightRangeFromWhatItsRowHolds)
{
    // Three maps whose rows end after the sight range (72 bytes), after the mode (60) and before
    // the mode (54, the shortest row the table takes).
    const struct Case
    {
        const char* pcName;
        size_t uiLength;
        int32_t iMode;
        uint32_t uiSight;
    } akCases[] = {{"Wide", 72, 4, 2500}, {"Mid", 60, 4, MainChar::kDefaultSightRange}, {"Narrow", 54, 0, MainChar::kDefaultSightRange}};
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    DataTableWriter kViews(MapViewInfoTable::kLayoutId);
    uint16_t usId = 1;
    for (const Case& kCase : akCases)
    {
        std::vector<uint8_t> kMap(kCase.uiLength, 0);
        kMap[0] = uint8_t(usId);
        std::memcpy(kMap.data() + 2, kCase.pcName, std::strlen(kCase.pcName));
        if (kCase.uiLength > 54)
            kMap[54] = 4;
        if (kCase.uiLength >= 72)
            for (int i = 0; i < 4; ++i)
                kMap[68 + i] = uint8_t(2500u >> (8 * i));
        ASSERT_TRUE(kMaps.AddRow(kMap.data(), kMap.size()));
        std::vector<uint8_t> kView(MapViewInfoTable::kMinRowLength, 0);
        kView[0] = uint8_t(usId++);
        std::memcpy(kView.data() + 2, kCase.pcName, std::strlen(kCase.pcName));
        ASSERT_TRUE(kViews.AddRow(kView.data(), kView.size()));
    }
    const std::string kMapPath = std::string(GetResMenuPath()) + "MapInfo.qzt";
    const std::string kViewPath = std::string(GetResMenuPath()) + "MapViewInfo.qzt";
    ASSERT_TRUE(kMaps.WriteFile(kMapPath.c_str()));
    ASSERT_TRUE(kViews.WriteFile(kViewPath.c_str()));
    ASSERT_TRUE(MapInfoTable::Load(kMapPath.c_str()));
    ASSERT_TRUE(MapViewInfoTable::Load(kViewPath.c_str()));
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    GameFrameWork kGame;
    for (const Case& kCase : akCases)
    {
        g_iMapMode = 0;
        g_PKMAINCHAR->SetSightRange(MainChar::kDefaultSightRange);
        uint8_t aucName[12] = {};
        std::memcpy(aucName, kCase.pcName, std::strlen(kCase.pcName));
        PlayerCharData::Get().SetMapName(aucName);
        EXPECT_TRUE(kGame.LoadWorld()) << kCase.pcName;
        EXPECT_EQ(g_iMapMode, kCase.iMode) << kCase.pcName;
        EXPECT_EQ(g_PKMAINCHAR->GetSightRange(), kCase.uiSight) << kCase.pcName;
    }
    g_iMapMode = 0;
    CharMgr::Get().Reset();
}

TEST_F(GameFrameWorkTest, TheDrawBracketsTheSceneWithTheScreenEffectsAndEachLayerFollowsItsSwitch)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    // An enabled effect of the manager: the scene is drawn into its target, and the effect draws
    // on into the back buffer when the scene is done.
    NiRefPtr<game_state_tests::ProbeScreenEffect> spProbe(new game_state_tests::ProbeScreenEffect(m_kLog));
    ASSERT_TRUE(spProbe->MakeTarget());
    ScreenEffectManager::GetInstance().AddEffect(spProbe.get());
    // Each layer the drawing reaches, and whether it went into the effect's target.
    const auto kSavedStep = GetGameSeams().kStep;
    GetGameSeams().kStep = [&](GameFrameWork*, GameStep eStep, float) {
        const bool bInto = m_spRenderer->GetCurrentRenderTargetGroup() == spProbe->GetRenderTargetGroup();
        m_kLog.push_back(std::string(GetGameStepName(eStep)) + (bInto ? " into the effect" : ""));
    };
    // The state draws inside the renderer's frame, on the back buffer, as the application has it.
    const auto DrawFrame = [&] {
        ASSERT_TRUE(m_spRenderer->BeginFrame());
        ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        pkGame->Draw();
        EXPECT_FALSE(m_spRenderer->IsRenderTargetGroupActive() &&
                     m_spRenderer->GetCurrentRenderTargetGroup() == spProbe->GetRenderTargetGroup())
            << "the effect's target is left after the scene";
        if (m_spRenderer->IsRenderTargetGroupActive())
            m_spRenderer->EndUsingRenderTargetGroup();
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
    };
    const std::string kWorldDraw = std::string(GetGameStepName(GameStep::kDrawWorld)) + " into the effect";
    const std::string kOverhead = std::string(GetGameStepName(GameStep::kDrawCharacters)) + " into the effect";
    const std::string kEffects = std::string(GetGameStepName(GameStep::kDrawEffects)) + " into the effect";
    // Switches 5 (world), 3 (overhead texts) and 4 (effects); each off drops its layer only.
    const struct Case
    {
        uint32_t uiSwitchOff;
        std::vector<std::string> kExpected;
    } akCases[] = {
        {6, {kWorldDraw, kOverhead, kEffects, "screen effect drawn"}},
        {5, {kOverhead, kEffects, "screen effect drawn"}},
        {3, {kWorldDraw, kEffects, "screen effect drawn"}},
        {4, {kWorldDraw, kOverhead, "screen effect drawn"}},
    };
    for (const Case& kCase : akCases)
    {
        for (uint32_t i : {3u, 4u, 5u})
            pkGame->SetDrawSwitch(i, 1);
        pkGame->SetDrawSwitch(kCase.uiSwitchOff, 0);
        m_kLog.clear();
        DrawFrame();
        EXPECT_EQ(m_kLog, kCase.kExpected) << "switch " << kCase.uiSwitchOff;
    }
    for (uint32_t i : {3u, 4u, 5u})
        pkGame->SetDrawSwitch(i, 1);
    // Without an enabled effect the scene stays where it was drawn.
    spProbe->SetEnabled(false);
    m_kLog.clear();
    DrawFrame();
    EXPECT_EQ(m_kLog, (std::vector<std::string>{GetGameStepName(GameStep::kDrawWorld),
                                                GetGameStepName(GameStep::kDrawCharacters),
                                                GetGameStepName(GameStep::kDrawEffects)}));
    GetGameSeams().kStep = kSavedStep;
    ScreenEffectManager::Destroy();

    // The screen overlay made on entering runs its blinding for its time and then ends.
    BlindOverlay* pkOverlay = pkGame->GetScreenOverlay();
    ASSERT_NE(pkOverlay, nullptr);
    EXPECT_FALSE(pkOverlay->IsActive());
    ASSERT_TRUE(pkOverlay->Start(0.5f, 0.375f));
    EXPECT_TRUE(pkOverlay->IsActive());
    ASSERT_TRUE(FramesUntil([&] { return !pkOverlay->IsActive(); }));
    EXPECT_EQ(pkOverlay->GetQuad(), nullptr);
}

TEST_F(GameFrameWorkTest, EnteringSwitchesWindowSoundsOnTakesTheKeyboardFocusAndAsksAnEarlierBarToRefresh)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    EXPECT_TRUE(IsWindowSoundSwitchAOn());
    EXPECT_TRUE(IsWindowSoundSwitchBOn());
    Frame();
    const std::string kRefresh = std::string("operation ") + GetGameOperationName(GameOperation::kRefreshShortCutBars);
    EXPECT_EQ(IndexOf(kRefresh), m_kLog.size()) << "no bar before the first entry, no refresh";

    // A horizontal bar of the earlier entry, owned by the state, and an edit box holding the focus.
    UiWindowManager& rkUi = UiWindowManager::Get();
    auto* pkBar = new PgWinFrame();
    ASSERT_TRUE(rkUi.AddWindow(pkBar));
    ASSERT_TRUE(pkBar->Create(0, 0, nullptr, pkGame, "ShortCutWin", 0));
    pkGame->GetWindows().m_pkShortCutWin = pkBar;
    NiRefPtr<PgWin> spParent = new PgWin();
    ASSERT_TRUE(spParent->Create(0, 0, 300, 100, nullptr, nullptr, 0));
    EditBoxWin* pkBox = CreateEditBox(10, 10, 200, 20, spParent.get(), 0, 64, 0, false, 0, false);
    ASSERT_NE(pkBox, nullptr);
    pkBox->SetFocus();
    ASSERT_EQ(GetFocusedEditBox(), pkBox);
    SetWindowSoundSwitchA(false);
    SetWindowSoundSwitchB(false);

    m_kLog.clear();
    EXPECT_TRUE(pkGame->OnEnter(nullptr));
    EXPECT_EQ(GetFocusedEditBox(), nullptr);
    EXPECT_TRUE(IsWindowSoundSwitchAOn());
    EXPECT_TRUE(IsWindowSoundSwitchBOn());
    Frame();
    EXPECT_LT(IndexOf(kRefresh), m_kLog.size()) << "message 134 of the earlier bar";

    // Leaving switches the window sounds off again.
    pkGame->GetWindows().m_pkShortCutWin = nullptr;
    rkUi.DestroyWindow(pkBar);
    pkGame->OnLeave();
    EXPECT_FALSE(IsWindowSoundSwitchAOn());
    EXPECT_FALSE(IsWindowSoundSwitchBOn());
}

// Enters, shows a mall window (or not) on a map of the mode given, loses the zone connection and
// answers how often the mall's browser was asked to close.
class GameFrameWorkLostMallTest : public GameFrameWorkTest
{
protected:
    int LoseTheZoneWith(int32_t iMapMode, bool bMallShown)
    {
        LoopbackPeer kZone;
        LoopbackPeer kWorld;
        Enter(kZone, kWorld);
        GameFrameWork* pkGame = Game();
        EXPECT_NE(pkGame, nullptr);
        if (pkGame == nullptr)
            return -1;
        // The mall is opened with its browser, then shown or hidden (its browser stays).
        auto* pkMall = new ShopWin();
        EXPECT_TRUE(UiWindowManager::Get().AddWindow(pkMall));
        EXPECT_TRUE(pkMall->Create(0, 0, nullptr, pkGame, "ShopWin", 0));
        UiWindowManager::Get().OpenWindow(pkMall);
        EXPECT_TRUE(pkMall->IsBrowserShown());
        pkMall->SetVisible(bMallShown);
        pkGame->GetWindows().m_pkShopWin = pkMall;
        const int32_t iSavedMode = g_iMapMode;
        g_iMapMode = iMapMode;
        kZone.CloseConnection();
        EXPECT_TRUE(FramesUntil([&] { return pkGame->GetDisconnectBoxCount() > 0; }));
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(pkGame->GetDisconnectBoxCount(), 1);
        g_iMapMode = iSavedMode;
        const int iCloses = pkMall->IsBrowserShown() ? 0 : 1;
        pkGame->GetWindows().m_pkShopWin = nullptr;
        UiWindowManager::Get().DestroyWindow(pkMall);
        return iCloses;
    }
};

TEST_F(GameFrameWorkLostMallTest, AShownMallOnAFieldMapClosesItsBrowserOnceWhenTheZoneIsLost)
{
    EXPECT_EQ(LoseTheZoneWith(0, true), 1);
}

TEST_F(GameFrameWorkLostMallTest, AHiddenMallKeepsItsBrowserWhenTheZoneIsLost)
{
    EXPECT_EQ(LoseTheZoneWith(0, false), 0);
}

TEST_F(GameFrameWorkLostMallTest, OffTheFieldMapsTheMallIsLeftAloneWhenTheZoneIsLost)
{
    EXPECT_EQ(LoseTheZoneWith(1, true), 0);
}

// The lost-connection box names the session that dropped: the zone's when both drop in the same
// frame (unless the zone's loss is expected), the world's otherwise; the disconnect notice takes
// precedence and is then used up.
struct LostBoxCase
{
    bool bZoneDrops;
    bool bWorldDrops;
    bool bKeepWorld;
    bool bNotice;
    const char* pcText;
};

class GameFrameWorkLostBoxTest : public GameFrameWorkTest, public ::testing::WithParamInterface<LostBoxCase>
{
};

TEST_P(GameFrameWorkLostBoxTest, TheBoxNamesTheDroppedSessionAndUsesTheNoticeOnce)
{
    const LostBoxCase& rkCase = GetParam();
    TableTestFolder kFolder;
    const std::pair<uint32_t, const char*> akTexts[] = {
        {0xCBCED23Au, "zone lost"}, {0xCFCE1341u, "world lost"}, {0x16526A50u, "notice"}};
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), akTexts));
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    pkGame->SetKeepWorldSession(rkCase.bKeepWorld);
    LoginServerInfo::Instance().SetDisconnectNotice(rkCase.bNotice);
    const size_t uiBoxesBefore = OpenBoxes().size();
    if (rkCase.bZoneDrops)
        kZone.CloseConnection();
    if (rkCase.bWorldDrops)
        kWorld.CloseConnection();
    ASSERT_TRUE(FramesUntil([&] { return pkGame->GetDisconnectBoxCount() > 0; }));
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(pkGame->GetDisconnectBoxCount(), 1);
    const std::vector<MessageWin*> kBoxes = OpenBoxes();
    ASSERT_EQ(kBoxes.size(), uiBoxesBefore + 1);
    EXPECT_STREQ(kBoxes.front()->GetLine(0)->GetText(), rkCase.pcText);
    EXPECT_FALSE(LoginServerInfo::Instance().IsDisconnectNotice());
    pkGame->SetKeepWorldSession(false);
    TextData::Release();
}

INSTANTIATE_TEST_SUITE_P(Drops, GameFrameWorkLostBoxTest,
                         ::testing::Values(LostBoxCase{true, false, false, false, "zone lost"},
                                           LostBoxCase{false, true, false, false, "world lost"},
                                           LostBoxCase{true, true, false, false, "zone lost"},
                                           LostBoxCase{true, true, true, false, "world lost"},
                                           LostBoxCase{false, true, false, true, "notice"}));

TEST_F(GameFrameWorkTest, AClientErrorReportGoesToTheZoneAtOnceWithTheAccountHandleAndAZeroEndedText)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_NE(Game(), nullptr);
    // Installed at start-up as the trail geometry's report sender.
    ASSERT_TRUE(GetTrailShapeHooks().kSendClientErrorReport);
    LoginServerInfo::Instance().SetAccountHandle(0x1234);
    const std::string kLong(2000, 'x');
    const auto ReportsReceived = [&] { return FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), 2 << 10 | 15); };
    GetTrailShapeHooks().kSendClientErrorReport("trail 3 < 2");
    GetTrailShapeHooks().kSendClientErrorReport(kLong.c_str());
    // Flushed by the sender itself: no frame runs before the server has both.
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return ReportsReceived().size() == 2; }, 3000));
    const std::vector<std::vector<uint8_t>> kReports = ReportsReceived();
    const std::string kShort = "trail 3 < 2";
    std::vector<uint8_t> kExpected = {0x34, 0x12, uint8_t(kShort.size() + 1), 0};
    kExpected.insert(kExpected.end(), kShort.begin(), kShort.end());
    kExpected.push_back(0);
    EXPECT_EQ(kReports[0], kExpected);
    // An overlong text is cut to the longest text sent, still zero-ended.
    ASSERT_EQ(kReports[1].size(), 4u + kClientErrorReportMaxText + 1);
    EXPECT_EQ(kReports[1][2] | kReports[1][3] << 8, int(kClientErrorReportMaxText + 1));
    EXPECT_EQ(kReports[1].back(), 0);
    EXPECT_EQ(std::count(kReports[1].begin(), kReports[1].end(), 'x'), int(kClientErrorReportMaxText));
    GetTrailShapeHooks() = TrailShapeHooks();
}

TEST_F(GameFrameWorkTest, APartyListFromTheWorldFillsThePartyAndTheZoneIsAskedForTheMembersValues)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_NE(Game(), nullptr);
    PartyInfo::Get().Reset();
    // The entry steps (message 9) run first: without a party they ask for nothing.
    Frame();
    std::vector<uint8_t> kList{2};
    for (const char* pcName : {"Ana", "Bo"})
    {
        const PartyName kName = MakePartyName(pcName);
        kList.insert(kList.end(), kName.begin(), kName.end());
        kList.push_back(1);
    }
    ASSERT_TRUE(kWorld.Send(ServerFrame(14, 9, kList)));
    ASSERT_TRUE(FramesUntil([&] { return !FramesOf(FramesAfterEntry(kZone, 0x0101), 14 << 10 | 72).empty(); }));
    EXPECT_EQ(FramesOf(FramesAfterEntry(kZone, 0x0101), 14 << 10 | 72), std::vector<std::vector<uint8_t>>{{}});
    EXPECT_EQ(PartyInfo::Get().GetMemberCount(), 2);
    EXPECT_EQ(PartyInfo::Get().GetLeaderName(), MakePartyName("Ana"));
    PartyInfo::Get().Reset();
}

namespace game_state_tests
{
// Answers the box the state shows (the current modal window) with its first button.
inline bool AnswerShownBox()
{
    auto* pkBox = dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal());
    if (pkBox == nullptr)
        return false;
    pkBox->TakeResult(MessageWin::RESULT_FIRST);
    return true;
}
inline size_t CountOf(const std::vector<std::vector<uint8_t>>& kFrames, int iDepartment, int iCommand)
{
    return FramesOf(kFrames, static_cast<uint16_t>(iDepartment << 10 | iCommand)).size();
}
}  // namespace game_state_tests

// The leave to the character selection, as the world manager sees it: (3, 24) with 1, then
// (3, 31); its avatar list switches the state to the selection, on the same world connection.
static void ExpectLeaveToSelection(FrameWorkDriver& rkDriver, LoopbackPeer& rkZone, LoopbackPeer& rkWorld)
{
    // The avatar list reaches the state's return through the receivers the program installs.
    InstallGameStateReceivers();
    struct Restore
    {
        ~Restore() { GetGameCommandSeams() = GameCommandSeams(); }
    } kRestore;
    auto kFramesUntil = [&](const std::function<bool()>& kDone) { return rkDriver.FramesUntil(kDone); };
    using game_state_tests::CountOf;
    ASSERT_TRUE(kFramesUntil([&] { return CountOf(DecodeClientFrames(rkWorld.Received(), 0x0202), 3, 31) == 1; }));
    const auto kWorldFrames = DecodeClientFrames(rkWorld.Received(), 0x0202);
    EXPECT_EQ(CountOf(kWorldFrames, 3, 24), 1u);
    for (const auto& rkFrame : kWorldFrames)
        if (rkFrame.size() >= 2 && rkFrame[0] == 24 && rkFrame[1] == (3 << 2))
            EXPECT_EQ(rkFrame, (std::vector<uint8_t>{24, 3 << 2, 1}));
    EXPECT_EQ(CountOf(DecodeClientFrames(rkZone.Received(), 0x0101), 3, 24), 1u);
    EXPECT_FALSE(NetworkManager::Instance().GetCurrentSession()->IsConnected());
    // The world manager's avatar list (no avatars): back to the selection.
    ASSERT_TRUE(rkWorld.Send(ServerFrame(3, 20, {0x07, 0x00, 0x00})));
    ASSERT_TRUE(kFramesUntil([&] { return FrameWorkDriver::IsActive(kCharSelectFrameWork); }));
    EXPECT_FALSE(FrameWorkDriver::IsActive(kGameFrameWork));
    EXPECT_TRUE(NetworkManager::Instance().GetWorldSession()->IsConnected());
}

TEST_F(GameFrameWorkTest, AMapNotInTheDataShowsItsBoxWhoseButtonReturnsToTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    uint8_t aucName[12] = {};
    std::memcpy(aucName, "Nowhere", 7);
    PlayerCharData::Get().SetMapName(aucName);
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    // The state stays active behind the box: the player is not left before an empty screen.
    ASSERT_TRUE(IsActive(kGameFrameWork));
    EXPECT_EQ(g_PKMAINCHAR, nullptr) << "no main character is placed";
    for (int i = 0; i < 3; ++i)
        Frame();
    // Nothing leaves before the player answers the box.
    EXPECT_EQ(game_state_tests::CountOf(DecodeClientFrames(kWorld.Received(), 0x0202), 3, 24), 0u);
    ASSERT_TRUE(game_state_tests::AnswerShownBox());
    ExpectLeaveToSelection(*this, kZone, kWorld);
}

// An entry record that names no character (handle 0xFFFF) is refused by the main character: the
// state stays behind the box, and its button leaves the world ((6, 28) to the zone, (3, 31) to
// the world manager).
TEST_F(GameFrameWorkTest, AnEntryRecordWithoutACharacterShowsItsBoxWhoseButtonLeavesTheWorld)
{
    EntryRecord kEntry{};
    kEntry[0] = 0xFF;
    kEntry[1] = 0xFF;
    PlayerCharData::Get().SetEntryRecord(kEntry);
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_TRUE(IsActive(kGameFrameWork));
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), 6 << 10 | 28).empty())
        << "nothing leaves before the player answers the box";
    ASSERT_TRUE(game_state_tests::AnswerShownBox());
    EXPECT_TRUE(FramesUntil([&] {
        return !FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), 6 << 10 | 28).empty() &&
               !FramesOf(DecodeClientFrames(kWorld.Received(), 0x0202), 3 << 10 | 31).empty();
    }));
}

TEST_F(GameFrameWorkTest, EscapeWithNothingOpenAsksToLeaveAndYesReturnsToTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    ASSERT_TRUE(pkGame->IsEscapeEnabled());
    // The question, once however often Escape comes; "stay" sends nothing.
    pkGame->Exits().OnEscape();
    auto* pkBox = dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal());
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(pkBox->GetKind(), 2u);
    pkGame->Exits().OnEscape();
    EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), pkBox);
    pkBox->TakeResult(MessageWin::RESULT_SECOND);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(game_state_tests::CountOf(DecodeClientFrames(kZone.Received(), 0x0101), 4, 113), 0u);
    EXPECT_TRUE(IsActive(kGameFrameWork));
    // Asked again and answered yes: the exit notice (4, 113) reaches the zone, then the leave.
    // The last map's minimap picture (plain, as for a map without one).
    WorldMap::Get().ResetMiniMapTexture();
    ASSERT_NE(WorldMap::Get().GetMiniMapTexture(), nullptr);
    pkGame->Exits().OnEscape();
    ASSERT_TRUE(game_state_tests::AnswerShownBox());
    ASSERT_TRUE(FramesUntil(
        [&] { return game_state_tests::CountOf(DecodeClientFrames(kZone.Received(), 0x0101), 4, 113) == 1; }));
    ExpectLeaveToSelection(*this, kZone, kWorld);
    // The selection's entry released what the last map left behind.
    EXPECT_EQ(WorldMap::Get().GetMiniMapTexture(), nullptr);
}

TEST_F(GameFrameWorkTest, AnUnansweredLeaveQuestionGoesWithTheState)
{
    ASSERT_NO_FATAL_FAILURE(UseSelectionScreen());
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    pkGame->Exits().OnEscape();
    ASSERT_NE(dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal()), nullptr);
    // The world manager sends the avatars (the state returns to the selection) before the
    // question is answered: the question does not stay over the selection.
    InstallGameStateReceivers();
    struct Restore
    {
        ~Restore() { GetGameCommandSeams() = GameCommandSeams(); }
    } kRestore;
    ASSERT_TRUE(kWorld.Send(ServerFrame(3, 20, {0x07, 0x00, 0x00})));
    ASSERT_TRUE(FramesUntil([&] { return FrameWorkDriver::IsActive(kCharSelectFrameWork); }));
    Frame();
    EXPECT_EQ(UiWindowManager::Get().GetCurrentModal(), nullptr);
}

namespace game_state_walk_tests
{
// The main character of handle 5 standing at (1000, 2000) in a flat open world (the path is the
// straight line); the zone entry record placed it.
void PlaceOnOpenGround(GameFrameWork& rkGame)
{
    if (g_PKMAINCHAR == nullptr)
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    EntryRecord kEntry{};
    kEntry[0] = 5;
    const uint32_t auiAt[2] = {1000, 2000};
    std::memcpy(kEntry.data() + GameFrameWork::kZoneEntryPositionOffset, auiAt, sizeof(auiAt));
    PlayerCharData::Get().SetEntryRecord(kEntry);
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 0.0f);
        return true;
    };
    GetCharWorldHooks().kFindPath = [](float, float, float fX, float fY, uint32_t, NiPoint3* pkPoints,
                                       uint32_t& ruiCount, bool& rbReached) {
        pkPoints[0] = NiPoint3(fX, fY, 0.0f);
        ruiCount = 1;
        rbReached = true;
        return true;
    };
    GetCharWorldHooks().kIsCellBlocked = [](float, float) { return false; };
    ASSERT_TRUE(rkGame.PlaceMainCharacter());
}

// The second text table with the cannot-move text "Cannot move", written into the folder.
void LoadCannotMoveText(TableTestFolder& rkFolder)
{
    ASSERT_TRUE(LoadTestTexts(rkFolder.Path(""), {{GameAction::kText2CannotMove, "Cannot move"}}, true));
}

// The walks and runs (8/23, 8/25) a peer heard, each as {from x, from y, to x, to y}.
std::vector<std::array<int32_t, 4>> Legs(const LoopbackPeer& rkZone)
{
    std::vector<std::array<int32_t, 4>> kLegs;
    for (const auto& rkFrame : DecodeClientFrames(rkZone.Received(), 0x0101))
    {
        const uint16_t usOpcode = rkFrame.size() >= 2 ? static_cast<uint16_t>(rkFrame[0] | rkFrame[1] << 8) : 0;
        if ((usOpcode == (8 << 10 | 23) || usOpcode == (8 << 10 | 25)) && rkFrame.size() == 18)
        {
            std::array<int32_t, 4> kLeg{};
            std::memcpy(kLeg.data(), rkFrame.data() + 2, sizeof(kLeg));
            kLegs.push_back(kLeg);
        }
    }
    return kLegs;
}
}  // namespace game_state_walk_tests

TEST_F(GameFrameWorkTest, AClickHeldOverSeveralFramesSendsItsLegOnce)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    // The ground under the cursor, 200 units east, for as long as the button is down.
    GetGameSeams().kPickUnderCursor = [](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = 2;
        rkHit.afPoint[0] = 1200.0f;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    Frame();
    m_spMouse->PressButton(0);
    for (int i = 0; i < 5; ++i)
        Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    ASSERT_TRUE(FramesUntil([&] { return !game_state_walk_tests::Legs(kZone).empty(); }));
    for (int i = 0; i < 10; ++i)
        Frame();
    // One leg, from where the character stood to the point.
    const auto kLegs = game_state_walk_tests::Legs(kZone);
    ASSERT_EQ(kLegs.size(), 1u);
    EXPECT_EQ(kLegs[0], (std::array<int32_t, 4>{1000, 2000, 1200, 2000}));
    // A new press walks again, to the same point as well.
    m_spMouse->PressButton(0);
    Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    ASSERT_TRUE(FramesUntil([&] { return game_state_walk_tests::Legs(kZone).size() >= 2; }));
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
}

// A ground click of a rooted character says why once per press (the cannot-move text of the
// second table) and sends no leg, also while held and moved; free again, the next press walks.
TEST_F(GameFrameWorkTest, ARootedCharactersGroundClickSaysWhyOnceAndWalksNowhere)
{
    TableTestFolder kFolder;
    game_state_walk_tests::LoadCannotMoveText(kFolder);
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    float fPointX = 1200.0f;
    GetGameSeams().kPickUnderCursor = [&fPointX](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = 2;
        rkHit.afPoint[0] = fPointX;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    g_PKMAINCHAR->SetImmobileStateCount(1);
    {
        os::File kClear = os::File::Open(GameChat::GetChatLogPath(), os::FileMode::Write);
    }
    Frame();
    m_spMouse->PressButton(0);
    // Held over frames, the pointer moving along the ground.
    for (int i = 0; i < 5; ++i)
    {
        fPointX = 1200.0f + 100.0f * static_cast<float>(i);
        Frame();
    }
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(game_state_walk_tests::Legs(kZone).empty());
    EXPECT_FALSE(g_PKMAINCHAR->IsMoving());
    EXPECT_EQ(ReadLog(), "Cannot move\r\n");
    // Free again: the next press walks.
    g_PKMAINCHAR->SetImmobileStateCount(0);
    fPointX = 1200.0f;
    Frame();
    m_spMouse->PressButton(0);
    Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    ASSERT_TRUE(FramesUntil([&] { return !game_state_walk_tests::Legs(kZone).empty(); }));
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
    TextData2::Release();
}

// A press whose ground click a chat list took (a click on a name in a chat line) walks nowhere,
// also while the button stays down; the next press walks. A press that the flag was set for and
// that ended without a ground click leaves the next press its walk.
TEST_F(GameFrameWorkTest, AGroundClickOfAPressAChatListTookWalksNowhere)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    GetGameSeams().kPickUnderCursor = [](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = 2;
        rkHit.afPoint[0] = 1200.0f;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    ChatWindowOwner* pkChatOwner = &pkGame->Chat();
    Frame();
    // The chat list takes the press in the same frame as the world sees it.
    m_spMouse->PressButton(0);
    pkChatOwner->SetClickConsumed();
    for (int i = 0; i < 5; ++i)
        Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FALSE(g_PKMAINCHAR->IsMoving());
    EXPECT_TRUE(game_state_walk_tests::Legs(kZone).empty());
    // Set while the button is up (its press never reached the ground): the next press walks.
    pkChatOwner->SetClickConsumed();
    Frame();
    m_spMouse->PressButton(0);
    Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    ASSERT_TRUE(FramesUntil([&] { return !game_state_walk_tests::Legs(kZone).empty(); }));
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
}

// While the repair cursor is up a press only chooses (or, on the ground, ends the repair): it walks
// nowhere and clicks no character, also while the button stays down after the repair has ended
// and whatever the movement keys say; the next press walks again.
TEST_F(GameFrameWorkTest, PressesWhileTheRepairCursorIsUpNeitherWalkNorClickACharacter)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    Char* pkOther = new Char();
    pkOther->SetHandle(60);
    CharMgr::Get().Register(pkOther, false);
    pkOther->PlaceAt(NiPoint3(1100.0f, 2000.0f, 0.0f), Char::kNoDirection);
    int32_t iKind = 2;
    GetGameSeams().kPickUnderCursor = [&](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = iKind;
        rkHit.pkChar = iKind == 1 ? pkOther : nullptr;
        rkHit.afPoint[0] = 1200.0f;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    const std::string kClicked = std::string("operation ") + GetGameOperationName(GameOperation::kCharacterClicked);
    for (const int32_t iHitKind : {1, 2})
    {
        SCOPED_TRACE(iHitKind);
        iKind = iHitKind;
        GameMouseState::Get().iRepairMode = GameMouseState::kRepairChoosing;
        Frame();
        m_spMouse->PressButton(0);
        for (int i = 0; i < 3; ++i)
        {
            // The forward key held as well.
            pkGame->Action().GetPointerState().SetDirection(GamePointerState::kForward, true);
            Frame();
        }
        // The repair ends (its window's cancel) while the button is still down.
        GameMouseState::Get().iRepairMode = GameMouseState::kRepairOff;
        for (int i = 0; i < 3; ++i)
            Frame();
        m_spMouse->SaveState();
        m_spMouse->ClearButton(0);
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_TRUE(game_state_walk_tests::Legs(kZone).empty());
        EXPECT_EQ(std::count(m_kLog.begin(), m_kLog.end(), kClicked), 0);
    }
    // Without the repair cursor the same press walks.
    iKind = 2;
    m_spMouse->PressButton(0);
    Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    ASSERT_TRUE(FramesUntil([&] { return !game_state_walk_tests::Legs(kZone).empty(); }));
    GameMouseState::Get() = GameMouseState();
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
}

// A ground click walks except on a map of mode 3; a piece of the house clicked in its normal mode
// (kind 8) walks to the ground under it unless moving is locked (the cannot-move text, once).
TEST_F(GameFrameWorkTest, GroundAndHousePieceClicksWalkUnlessTheMapOrALockForbidsIt)
{
    TableTestFolder kFolder;
    game_state_walk_tests::LoadCannotMoveText(kFolder);
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    int32_t iKind = 2;
    float fPointX = 1200.0f;
    GetGameSeams().kPickUnderCursor = [&](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = iKind;
        rkHit.afPoint[0] = fPointX;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    struct Case
    {
        const char* pcName;
        int32_t iHitKind;
        int32_t iMapMode;
        bool bLocked;
        bool bWalks;
        const char* pcLog;
    };
    const Case akCases[] = {
        {"ground, map mode 3", 2, 3, false, false, ""},
        {"ground, map mode 0", 2, 0, false, true, ""},
        {"house piece, locked", 8, 0, true, false, "Cannot move\r\n"},
        {"house piece", 8, 0, false, true, ""},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcName);
        {
            os::File kClear = os::File::Open(GameChat::GetChatLogPath(), os::FileMode::Write);
        }
        iKind = rkCase.iHitKind;
        fPointX += 200.0f;
        g_iMapMode = rkCase.iMapMode;
        g_PKMAINCHAR->SetImmobileStateCount(rkCase.bLocked ? 1 : 0);
        const size_t uiLegsBefore = game_state_walk_tests::Legs(kZone).size();
        Frame();
        m_spMouse->PressButton(0);
        for (int i = 0; i < 3; ++i)
            Frame();
        m_spMouse->SaveState();
        m_spMouse->ClearButton(0);
        if (rkCase.bWalks)
            EXPECT_TRUE(FramesUntil([&] { return game_state_walk_tests::Legs(kZone).size() > uiLegsBefore; }));
        else
        {
            for (int i = 0; i < 5; ++i)
                Frame();
            EXPECT_EQ(game_state_walk_tests::Legs(kZone).size(), uiLegsBefore);
        }
        EXPECT_EQ(ReadLog(), rkCase.pcLog);
        // Standing again before the next case.
        for (int i = 0; i < 200 && g_PKMAINCHAR->IsMoving(); ++i)
            Frame();
    }
    g_iMapMode = 0;
    g_PKMAINCHAR->SetImmobileStateCount(0);
    GetGameSeams().kPickUnderCursor = nullptr;
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
    TextData2::Release();
}

// A left click while auto-run is on walks to the ground it points at and leaves auto-run on (it
// starts again as a fresh run once the button is up); the off text is not printed.
TEST_F(GameFrameWorkTest, AGroundClickDuringAutoRunWalksThereAndKeepsAutoRun)
{
    TableTestFolder kFolder;
    const std::pair<uint32_t, const char*> akTexts[] = {{GameAction::kText2AutoRunOn, "Auto-run on"},
        {GameAction::kText2AutoRunOff, "Auto-run off"}};
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), akTexts, true));
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    GetGameSeams().kPickUnderCursor = [](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = 2;
        rkHit.afPoint[0] = 1200.0f;
        rkHit.afPoint[1] = 1900.0f;
        return true;
    };
    {
        os::File kClear = os::File::Open(GameChat::GetChatLogPath(), os::FileMode::Write);
    }
    // The entry's steps have run: auto-run is switched on in the world.
    Frame();
    pkGame->Action().SetAutoRun(true);
    Frame();
    Frame();
    m_spMouse->PressButton(0);
    for (int i = 0; i < 3; ++i)
        Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    const auto ClickedLeg = [&] {
        const auto kLegs = game_state_walk_tests::Legs(kZone);
        return std::any_of(kLegs.begin(), kLegs.end(), [](const auto& rkLeg) { return rkLeg[2] == 1200 && rkLeg[3] == 1900; });
    };
    ASSERT_TRUE(FramesUntil(ClickedLeg));
    EXPECT_TRUE(pkGame->Action().IsAutoRun());
    EXPECT_EQ(ReadLog(), "Auto-run on\r\n");
    GetGameSeams().kPickUnderCursor = nullptr;
    pkGame->Action().SetAutoRun(false);
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
    TextData2::Release();
}

// Escape taken by a box (it answers and closes while the key is down) is the box's alone: its
// release does not also run the state's own Escape steps (the leave question is not asked again
// behind it). Once the key is up the next Escape acts again.
TEST_F(GameFrameWorkTest, AnEscapeTheLeaveQuestionTookDoesNotAskAgainOnItsRelease)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    constexpr uint32_t kKeyEscape = 1;
    // A quick press: down for a frame, then up, when the key binding posts its message 27.
    auto PressEscape = [&] {
        m_spKeyboard->SaveState();
        m_spKeyboard->KeyDown(kKeyEscape);
        Frame();
        m_spKeyboard->SaveState();
        m_spKeyboard->KeyUp(kKeyEscape);
        pkGame->PostFrameWorkMessage(27, 0, 0);
        Frame();
        Frame();
    };
    Frame();
    // Nothing open and no target: the last Escape step asks whether to leave.
    PressEscape();
    auto* pkBox = dynamic_cast<MessageWin*>(kUi.GetCurrentModal());
    ASSERT_NE(pkBox, nullptr);
    // The box takes the next Escape (its own answer: stay) and closes; nothing asks again.
    PressEscape();
    EXPECT_EQ(kUi.GetCurrentModal(), nullptr);
    EXPECT_TRUE(pkGame->IsEscapeEnabled());
    // The key is the state's again.
    PressEscape();
    EXPECT_NE(dynamic_cast<MessageWin*>(kUi.GetCurrentModal()), nullptr);
    // While the key a box took stays down the flag stays clear; it is set again once the key is up.
    m_spKeyboard->SaveState();
    m_spKeyboard->KeyDown(kKeyEscape);
    Frame();
    Frame();
    EXPECT_FALSE(pkGame->IsEscapeEnabled());
    m_spKeyboard->SaveState();
    m_spKeyboard->KeyUp(kKeyEscape);
    Frame();
    EXPECT_TRUE(pkGame->IsEscapeEnabled());
}

// A press on the beginner tip's mark is the mark's alone: while the button stays down the ground
// that shows behind the opened tip walks nowhere; the next press walks.
TEST_F(GameFrameWorkTest, APressOnTheTipMarkWalksNowhereWhileHeld)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    int iMarkClicks = 0;
    bool bMarkShown = true;
    auto kSavedOperation = GetGameSeams().kOperation;
    GetGameSeams().kOperation = [&](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (eOperation == GameOperation::kWorldObjectClicked && uiA == 10)
        {
            ++iMarkClicks;
            bMarkShown = false;
            return true;
        }
        return kSavedOperation ? kSavedOperation(pkState, eOperation, uiA, uiB) : false;
    };
    // The mark under the cursor until it is clicked, then the ground 200 units east.
    GetGameSeams().kPickUnderCursor = [&bMarkShown](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = bMarkShown ? 10 : 2;
        rkHit.afPoint[0] = 1200.0f;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    Frame();
    m_spMouse->PressButton(0);
    for (int i = 0; i < 5; ++i)
        Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(iMarkClicks, 1);
    EXPECT_FALSE(g_PKMAINCHAR->IsMoving());
    EXPECT_TRUE(game_state_walk_tests::Legs(kZone).empty());
    // A new press on the ground walks.
    m_spMouse->PressButton(0);
    Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    ASSERT_TRUE(FramesUntil([&] { return !game_state_walk_tests::Legs(kZone).empty(); }));
    GetGameSeams().kOperation = kSavedOperation;
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
}

TEST_F(GameFrameWorkTest, AHeldMovementKeySendsOneLegAndItsReleaseStopsTheCharacter)
{
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    // The state's own operations carried out as in the program (the movement keys among them).
    InstallGameStateReceivers();
    Frame();
    // The forward key's binding fires in every frame it is held (message 96): without a world
    // camera forward is north, and the leg reaches 100 units.
    for (int i = 0; i < 4; ++i)
    {
        pkGame->OnFrameWorkMessage(96, 0, 0);
        Frame();
    }
    // The leg went out while the key was held (the peer's thread reads it when it comes).
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !game_state_walk_tests::Legs(kZone).empty(); }, 3000));
    ASSERT_EQ(game_state_walk_tests::Legs(kZone).size(), 1u);
    EXPECT_EQ(game_state_walk_tests::Legs(kZone)[0], (std::array<int32_t, 4>{1000, 2000, 1000, 2100}));
    // The first frame without it is the release: the character stops and the zone hears where.
    constexpr uint16_t kStop = 8 << 10 | 18;
    ASSERT_TRUE(FramesUntil([&] { return !FramesOf(DecodeClientFrames(kZone.Received(), 0x0101), kStop).empty(); }));
    EXPECT_FALSE(g_PKMAINCHAR->IsMoving());
    EXPECT_EQ(game_state_walk_tests::Legs(kZone).size(), 1u);
    GetGameCommandSeams() = GameCommandSeams();
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
}

TEST_F(GameFrameWorkTest, AButtonStillDownFromBeforeTheEntryWalksNowhereUntilPressedAgain)
{
    // The click that started the game is still down when the world is entered.
    m_spMouse->PressButton(0);
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    game_state_walk_tests::PlaceOnOpenGround(*pkGame);
    int iPicks = 0;
    GetGameSeams().kPickUnderCursor = [&iPicks](GameFrameWork*, GameHit& rkHit) {
        ++iPicks;
        rkHit.iKind = 2;
        rkHit.afPoint[0] = 1200.0f;
        rkHit.afPoint[1] = 2000.0f;
        return true;
    };
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(iPicks, 0);
    EXPECT_TRUE(game_state_walk_tests::Legs(kZone).empty());
    // Up, then a press in the world: it walks.
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    Frame();
    m_spMouse->PressButton(0);
    Frame();
    m_spMouse->SaveState();
    m_spMouse->ClearButton(0);
    ASSERT_TRUE(FramesUntil([&] { return !game_state_walk_tests::Legs(kZone).empty(); }));
    EXPECT_GE(iPicks, 1);
    ResetCharWorldHooks();
    CharMgr::Get().Reset();
}

// Blindness (states 76 and 370) darkens the screen through the state's overlay: started for the
// state's keep time (its SubAbState row's milliseconds, 0.01 without one) with three quarters of it
// as fade time; the state's early end fades it out within a second. Other states leave it alone.
TEST_F(GameFrameWorkTest, BlindingStatesDarkenTheScreenForTheirKeepTimeAndEndItEarly)
{
    const std::string kData = os::CreateTempDirectory("blindoverlay");
    ASSERT_FALSE(kData.empty());
    const std::string kFolder = os::WithTrailingSeparator(kData);
    // AbState rows: id, name, state index at 34, sub name at 212 (248 bytes); SubAbState rows:
    // id, name, kind at 38, keep time in milliseconds at 43 (64 bytes).
    DataTableWriter kStates(AbStateTable::kLayoutId);
    const struct
    {
        uint16_t usId;
        uint32_t uiIndex;
        const char* pcSub;
    } akRows[] = {{1, 76, "Blind"}, {2, 370, "-"}, {3, 10, "Blind"}};
    for (const auto& k : akRows)
        ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(k.usId).PutText("Sta", 32).PutU32(k.uiIndex).PutZeros(212 - 38)
                                       .PutText(k.pcSub, 32).PutZeros(4)));
    ASSERT_TRUE(kStates.WriteFile((kFolder + AbStateTable::kFileName).c_str()));
    DataTableWriter kSubs(SubAbStateTable::kLayoutId);
    ASSERT_TRUE(kSubs.AddRow(TableRowBuilder().PutU16(1).PutText("Blind", 32).PutZeros(4).PutU32(0).PutZeros(1).PutU32(10000)
                                 .PutZeros(64 - 47)));
    ASSERT_TRUE(kSubs.WriteFile((kFolder + SubAbStateTable::kFileName).c_str()));
    ASSERT_TRUE(AbStateTable::Load((kFolder + AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(SubAbStateTable::Load((kFolder + SubAbStateTable::kFileName).c_str()));
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_TRUE(FramesUntil([&] { return IsActive(kGameFrameWork); }));
    GameFrameWork* pkGame = Game();
    ASSERT_NE(pkGame, nullptr);
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    BlindOverlay* pkOverlay = pkGame->GetScreenOverlay();
    ASSERT_NE(pkOverlay, nullptr);
    auto Send = [&](int iCommand, const std::vector<uint8_t>& kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        pkGame->OnPacket(9, iCommand, kReader);
    };
    auto Le32 = [](uint32_t uiValue) {
        return std::vector<uint8_t>{uint8_t(uiValue), uint8_t(uiValue >> 8), uint8_t(uiValue >> 16), uint8_t(uiValue >> 24)};
    };
    const struct Case
    {
        uint32_t uiIndex;
        bool bActive;
        float fRemaining;
        float fFade;
    } akCases[] = {{76, true, 10.0f, 7.5f}, {370, true, 0.00001f, 0.0000075f}, {10, false, 0.0f, 0.0f}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.uiIndex);
        std::vector<uint8_t> kInform = Le32(k.uiIndex);
        const std::vector<uint8_t> kTime = Le32(20000);
        kInform.insert(kInform.end(), kTime.begin(), kTime.end());
        Send(41, kInform);
        EXPECT_EQ(pkOverlay->IsActive(), k.bActive);
        if (k.bActive)
        {
            EXPECT_NEAR(pkOverlay->GetRemaining(), k.fRemaining, 1e-6f);
            EXPECT_NEAR(pkOverlay->GetFadeTime(), k.fFade, 1e-6f);
        }
        if (k.uiIndex != 76)
        {
            ASSERT_TRUE(FramesUntil([&] { return !pkOverlay->IsActive(); }));
            continue;
        }
        // The blinding ends early (9/40 for the own character): the fade-out takes a second.
        std::vector<uint8_t> kReset = {uint8_t(g_PKMAINCHAR->GetHandle()), uint8_t(g_PKMAINCHAR->GetHandle() >> 8)};
        const std::vector<uint8_t> kIndex = Le32(76);
        kReset.insert(kReset.end(), kIndex.begin(), kIndex.end());
        Send(40, kReset);
        EXPECT_FLOAT_EQ(pkOverlay->GetRemaining(), 1.0f);
        EXPECT_FLOAT_EQ(pkOverlay->GetFadeTime(), 1.0f);
        ASSERT_TRUE(FramesUntil([&] { return !pkOverlay->IsActive(); }));
    }
    AbStateTable::Release();
    SubAbStateTable::Release();
    os::RemoveDirectoryTree(kData.c_str());
}

// 23/13 names the monster the player killed: the equipped weapon's title slots that count it gain
// a kill (below their level's threshold).
TEST_F(GameFrameWorkTest, AKillMessageCountsTheEquippedWeaponsTitleKills)
{
    GameFrameWork kGame;
    ItemTableScope kItems;
    ASSERT_TRUE(kItems.Ready());
    HouseAndTitleTables kTitles;
    ASSERT_TRUE(kTitles.Ready());
    Inventory::Reset();
    ItemObjectPtr spWeapon = CreateItemById(1101);
    ASSERT_TRUE(spWeapon);
    ItemRecord& rkRecord = spWeapon->GetRecordForChange();
    // Slot 0 counts monster 300 (99 kills, top bits 3), slot 1 monster 301.
    SetRecordU16(rkRecord, 5, 300);
    SetRecordU32(rkRecord, 7, 0x30000063);
    SetRecordU16(rkRecord, 11, 301);
    SetRecordU32(rkRecord, 13, 5);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spWeapon.get(), 12));
    const struct Case
    {
        std::vector<uint8_t> kBody;
        uint32_t uiFirst;
    } akCases[] = {
        {{301 & 0xFF, 301 >> 8}, 0x30000063},  // slot 1's monster, which has no title levels
        {{300 & 0xFF}, 0x30000063},            // short: dropped
        {{300 & 0xFF, 300 >> 8}, 0x30000064},
    };
    for (const Case& k : akCases)
    {
        ByteReader kReader(k.kBody.data(), k.kBody.size());
        kGame.OnPacket(23, 13, kReader);
        EXPECT_EQ(RecordU32(rkRecord, 7), k.uiFirst);
        EXPECT_EQ(RecordU32(rkRecord, 13), 5u);
    }
    Inventory::Reset();
}

TEST_F(GameFrameWorkTest, EnteringTakesTheCharactersOwnLayoutsFromItsOptionFile)
{
    // The placed main character is named "Hero" by the account data; the option file keys the
    // record with the main character's name, as the program's option service does.
    CharBaseRecord kBase = PlayerCharData::Get().GetCharBase();
    std::fill(kBase.begin() + 4, kBase.begin() + 20, uint8_t{0});
    std::memcpy(kBase.data() + 4, "Hero", 4);
    PlayerCharData::Get().SetCharBase(kBase);
    std::filesystem::create_directories(os::ResolvePath(GetResSystemPath()));
    const std::string kFile = os::ResolvePath(OptionFilePath("FPLIST.pvk").c_str());
    std::filesystem::remove(kFile);
    // The record a session of "Hero" stored at its exit: a moved buff window, requests refused,
    // two tips still pending.
    GetOptionServices().getOwnCharacterName = [] { return "Hero"; };
    CharacterOptionRecord& rkRecord = GetCharacterOptionRecord();
    ResetCharacterOptionRecord(&rkRecord);
    rkRecord.kChat1.fLeftFraction = 0.4f;
    rkRecord.kChat1.usWidth = 120;
    rkRecord.ucFriendListToggle = 0;
    rkRecord.uiTipBits = 0x6u;
    SaveCharacterOptionRecord();
    ASSERT_TRUE(std::filesystem::exists(kFile));
    // A new run: the record in memory holds the defaults until the game is entered.
    ResetCharacterOptionRecord(&rkRecord);
    GetOptionServices().getOwnCharacterName = []() -> const char* {
        return g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetName() : nullptr;
    };

    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    Enter(kZone, kWorld);
    ASSERT_NE(Game(), nullptr);
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    EXPECT_STREQ(g_PKMAINCHAR->GetName(), "Hero");
    EXPECT_FLOAT_EQ(GetCharacterOptionRecord().kChat1.fLeftFraction, 0.4f);
    EXPECT_EQ(GetCharacterOptionRecord().kChat1.usWidth, 120);
    EXPECT_EQ(GetCharacterOptionRecord().ucFriendListToggle, 0);
    EXPECT_EQ(GetCharacterOptionRecord().uiTipBits, 0x6u);

    GetOptionServices().getOwnCharacterName = nullptr;
    ResetCharacterOptionRecord(&GetCharacterOptionRecord());
    std::filesystem::remove(kFile);
}

// The own overhead gauge shows the own character's data (whose maxima the stat messages keep),
// the target gauge the target character's values.
TEST(GameGaugeSubjectTest, TheOwnGaugeShowsTheOwnCharactersDataAndTheTargetGaugeTheTargets)
{
    CharMgr::Get().Reset();
    PlayerCharData::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetHandle(7);
    pkMain->SetMaxHp(100);
    pkMain->SetHp(90);
    pkMain->SetMaxSp(40);
    pkMain->SetSp(30);
    PlayerCharData& rkOwn = PlayerCharData::Get();
    rkOwn.SetHP(70);
    rkOwn.SetSP(20);
    rkOwn.SetStatById(17, 55);  // a stat message's maximum SP
    const OverheadGaugeSubject kSelf = GetGaugeSubject(true);
    ASSERT_TRUE(kSelf.bExists);
    EXPECT_TRUE(kSelf.bIsMainChar);
    EXPECT_EQ(kSelf.iHp, 70);
    EXPECT_EQ(kSelf.iSp, 20);
    EXPECT_EQ(kSelf.iMaxSp, 55);
    EXPECT_EQ(kSelf.iMaxHp, rkOwn.GetMaxHP());

    auto* pkTarget = new Char();
    pkTarget->SetHandle(8);
    pkTarget->SetMaxHp(500);
    pkTarget->SetHp(250);
    pkTarget->SetMaxSp(60);
    pkTarget->SetSp(6);
    CharMgr::Get().Register(pkTarget, false);
    pkMain->SelectTarget(pkTarget);
    const OverheadGaugeSubject kTarget = GetGaugeSubject(false);
    ASSERT_TRUE(kTarget.bExists);
    EXPECT_FALSE(kTarget.bIsMainChar);
    EXPECT_EQ(kTarget.iHp, 250);
    EXPECT_EQ(kTarget.iMaxHp, 500);
    EXPECT_EQ(kTarget.iSp, 6);
    EXPECT_EQ(kTarget.iMaxSp, 60);
    CharMgr::Get().Reset();
    PlayerCharData::Get().Reset();
}
