// The character windows in the running in-game state, installed the program's way (InstallGameState,
// the built window registry, the sample scenes): the death message (4/77) arms and opens the
// revival menu and 18/41 enables its third option, whose choices go out on the zone session; the
// report status (32/6) opens the report window with its terminated details and OK withdraws the
// report on the world session; a stat raise from the status window goes out once; a shout item's
// use opens the shout window, whose shout goes out as 8/75.
#include "client/states/tests/GameSessionPeers.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/guild/mode/GuildTournamentInfo.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/character/CharInfoWin.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/SysMsgDisplayWin.h"
#include "client/states/game/chat/GameChat.h"
#include "client/windows/character/CharTitleWin.h"
#include "client/windows/character/ReportWin.h"
#include "client/windows/character/ReviveMenuWin.h"
#include "client/windows/character/RoarWin.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleCharacterScenes.h"
#include "client/windows/tips/NewbieToolTipWin.h"
#include "client/app/options/OptionFiles.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game_character_window_tests
{
NiRefPtr<NiSourceTexture>& CharacterUiTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* CharacterUiTextureOf(uint32_t)
{
    return CharacterUiTexture().get();
}

class GameCharacterWindowsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ClearGameWindowRegistry();
        ResetReportedSeams();
        m_kSavedSeams = GetGameMessageWindowSeams();
        m_kSavedGame = GetGameSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        GetGameSeams() = GameSeams();
        InstallGameState();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        CharacterUiTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &CharacterUiTextureOf);
        UiWindowManager::Get().ApplyDisplaySize(1000, 800, 800);
        ASSERT_TRUE(m_kTables.Ready());
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(statessets::CopySampleWindowScenes(kProgram));
        ASSERT_TRUE(WriteSampleCharacterScenes(kProgram));
        RegisterBuiltGameWindows();
        m_upGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_upGame->TakeSessions());
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    }
    void TearDown() override
    {
        StatPointListener::ReleaseCurrent();
        // The listener nodes a test started leave the event tree with it, as the game's leave
        // removes them, before their windows go.
        FinishEventTree();
        if (m_upGame)
        {
            m_upGame->Interface().ClearGameWindows();
            m_upGame->ReleaseSessions();
        }
        m_upGame.reset();
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        CharacterUiTexture() = nullptr;
        ClearGameWindowRegistry();
        GetGameMessageWindowSeams() = m_kSavedSeams;
        GetGameSeams() = m_kSavedGame;
        PlayerCharData::Get().Reset();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void Packet(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    }
    // The frames a peer received (after the session's flush), each its opcode and body.
    static std::vector<std::vector<uint8_t>> Frames(PgNetSession* pkSession, LoopbackPeer& rkPeer, uint16_t usSeed)
    {
        pkSession->Flush();
        LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(rkPeer.Received(), usSeed).empty(); }, 2000);
        return DecodeClientFrames(rkPeer.Received(), usSeed);
    }
    std::vector<std::vector<uint8_t>> ZoneFrames() { return Frames(m_upGame->GetZoneSession(), m_kZone, 0x0101); }
    std::vector<std::vector<uint8_t>> WorldFrames() { return Frames(m_upGame->GetWorldSession(), m_kWorld, 0x0202); }
    static std::vector<uint8_t> Frame(int iDepartment, int iCommand, std::vector<uint8_t> kBody = {})
    {
        const uint16_t usOpcode = static_cast<uint16_t>(iDepartment << 10 | iCommand);
        kBody.insert(kBody.begin(), {static_cast<uint8_t>(usOpcode & 0xFF), static_cast<uint8_t>(usOpcode >> 8)});
        return kBody;
    }
    static bool IsShown(const PgWin* pkWin)
    {
        return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
    }
    GameWindows& W() { return m_upGame->GetWindows(); }
    static size_t OpenBoxCount()
    {
        size_t uiCount = 0;
        for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
            uiCount += dynamic_cast<MessageWin*>(pkWin) != nullptr ? 1 : 0;
        return uiCount;
    }
    static bool Reported(const char* pcSeam)
    {
        for (const std::string& kSeam : GetReportedSeams())
            if (kSeam == pcSeam)
                return true;
        return false;
    }

    ItemTableScope m_kTables;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameMessageWindowSeams m_kSavedSeams;
    GameSeams m_kSavedGame;
    std::unique_ptr<GameFrameWork> m_upGame;
};

TEST_F(GameCharacterWindowsTest, TheDeathMessageOpensTheRevivalMenuAndItsChoicesGoOut)
{
    auto* pkMenu = dynamic_cast<ReviveMenuWin*>(W().m_pkReviveMenuWin);
    ASSERT_NE(pkMenu, nullptr) << "the window set makes the built revival menu";
    EXPECT_FALSE(IsShown(pkMenu));
    // 4/77: a wait of one minute, dialog level 3.
    Packet(4, 77, {1, 3});
    EXPECT_FALSE(Reported("Revival menu window"));
    EXPECT_TRUE(IsShown(pkMenu));
    EXPECT_EQ(pkMenu->GetDialogLevel(), 3);
    EXPECT_TRUE(pkMenu->IsOptionEnabled(0));
    EXPECT_FALSE(pkMenu->IsOptionEnabled(1)) << "no revival item in the bag";
    EXPECT_FALSE(pkMenu->IsOptionEnabled(2));
    Packet(18, 41, {});
    EXPECT_TRUE(pkMenu->IsOptionEnabled(2));
    pkMenu->OnEvent5(2, 0);
    EXPECT_FALSE(pkMenu->IsOptionEnabled(0)) << "waiting for the server";
    Packet(4, 77, {1, 3});
    pkMenu->OnEvent5(0, 0);
    EXPECT_FALSE(IsShown(pkMenu));
    EXPECT_EQ(ZoneFrames(), (std::vector<std::vector<uint8_t>>{Frame(18, 42), Frame(4, 78)}));
}

// The own revival (18/30) closes the revival menu the death opened and takes the server's HP and
// SP; a cut message changes nothing.
TEST_F(GameCharacterWindowsTest, TheOwnRevivalClosesTheRevivalMenu)
{
    auto* pkMenu = dynamic_cast<ReviveMenuWin*>(W().m_pkReviveMenuWin);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    struct MainCharGone
    {
        ~MainCharGone() { CharMgr::Get().Reset(); }
    } kGone;
    Packet(4, 77, {1, 3});
    ASSERT_TRUE(IsShown(pkMenu));
    Packet(18, 30, {100, 0, 0, 0, 50, 0, 0});
    EXPECT_TRUE(IsShown(pkMenu)) << "a cut message";
    Packet(18, 30, {100, 0, 0, 0, 50, 0, 0, 0});
    EXPECT_FALSE(IsShown(pkMenu));
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 100);
    EXPECT_EQ(PlayerCharData::Get().GetSP(), 50);
}

TEST_F(GameCharacterWindowsTest, EscapeOnTheQuestionBoxAnswersItWithTheSecondButtonsResult)
{
    ASSERT_NE(W().m_pkMessageBoxWin, nullptr);
    // A question (15/1), not tied to a place, with two answers whose results are 5 and 9: the
    // second answer sits on button 2.
    std::vector<uint8_t> kMessage(142, 0);
    kMessage[0] = 'Q';
    kMessage[129] = 0xFF;
    kMessage[130] = 0xFF;
    kMessage[141] = 2;
    kMessage.push_back(5);
    kMessage.insert(kMessage.end(), 32, 0);
    kMessage.push_back(9);
    kMessage.insert(kMessage.end(), 32, 0);
    ASSERT_TRUE(ShowGameQuestion(m_upGame.get(), 0, kMessage));
    ASSERT_TRUE(IsShown(W().m_pkMessageBoxWin));
    // The windows Escape closes, as the state lists them once its windows are made.
    m_upGame->Interface().RebuildCloseOnEscapeWins(false);
    m_upGame->Interface().RebuildCloseOnEscapeWins(true);
    m_upGame->SetEscapeEnabled(true);
    EXPECT_TRUE(m_upGame->Interface().CloseLastEscapeWindow());
    EXPECT_FALSE(IsShown(W().m_pkMessageBoxWin));
    EXPECT_EQ(ZoneFrames(), (std::vector<std::vector<uint8_t>>{Frame(15, 2, {9})}));
}

TEST_F(GameCharacterWindowsTest, TheRevivalMenuTakesThePlaceOfAQuestionOfALowerLevel)
{
    auto* pkMenu = dynamic_cast<ReviveMenuWin*>(W().m_pkReviveMenuWin);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_NE(W().m_pkMessageBoxWin, nullptr);
    // A question (15/1) of dialog level 4 with one answer, then the death at level 3: the question
    // stays; a question of level 2 gives way to the menu at the next frame.
    auto Question = [](uint8_t ucLevel) {
        std::vector<uint8_t> kMessage(142, 0);
        kMessage[0] = 'Q';
        kMessage[128] = ucLevel;
        kMessage[129] = 0xFF;
        kMessage[130] = 0xFF;
        kMessage[141] = 1;
        kMessage.push_back(7);
        kMessage.insert(kMessage.end(), 32, 0);
        return kMessage;
    };
    // The question box filled as the state fills it from 15/1.
    ASSERT_TRUE(ShowGameQuestion(m_upGame.get(), 4, Question(4)));
    ASSERT_TRUE(IsShown(W().m_pkMessageBoxWin));
    Packet(4, 77, {1, 3});
    RunGameStep(m_upGame.get(), GameStep::kCountdownWindows, 0.0f);
    EXPECT_TRUE(IsShown(W().m_pkMessageBoxWin)) << "a question of a higher level stays";
    ASSERT_TRUE(ShowGameQuestion(m_upGame.get(), 2, Question(2)));
    RunGameStep(m_upGame.get(), GameStep::kCountdownWindows, 0.0f);
    EXPECT_FALSE(IsShown(W().m_pkMessageBoxWin));
    EXPECT_TRUE(IsShown(pkMenu));
    // The box answers by itself as it does when the player walks away: with the result of its
    // one answer (7), not with a byte the question never offered.
    EXPECT_EQ(ZoneFrames(), (std::vector<std::vector<uint8_t>>{Frame(15, 2, {7})}));
}

TEST_F(GameCharacterWindowsTest, TheReportStatusOpensTheReportWindowAndOkWithdrawsIt)
{
    auto* pkReport = dynamic_cast<ReportWin*>(W().m_pkReportWin);
    ASSERT_NE(pkReport, nullptr);
    // 32/6: code 3904, report 77, waiting (0), 128 bytes of details without a zero.
    std::vector<uint8_t> kForm = {0x40, 0x0F, 77, 0, 0, 0, 0};
    kForm.insert(kForm.end(), 128, 'd');
    kForm.push_back('X');
    Packet(32, 6, kForm);
    EXPECT_FALSE(Reported("Report window form"));
    EXPECT_TRUE(IsShown(pkReport));
    EXPECT_EQ(pkReport->GetMode(), 1);
    EXPECT_EQ(pkReport->GetReportNumber(), 77u);
    EXPECT_EQ(std::string(pkReport->GetDetailsInput()->GetText()), std::string(128, 'd')) << "terminated at its field";
    pkReport->OnEvent5(ReportWin::kOkCommand, 0);
    // 32/2 refused with 3905: the window shows the refusal.
    Packet(32, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0x41, 0x0F});
    EXPECT_FALSE(Reported("Report window refused"));
    EXPECT_EQ(pkReport->GetMode(), 1);
    const std::vector<std::vector<uint8_t>> kFrames = WorldFrames();
    ASSERT_GE(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[0], Frame(32, 3, {77, 0, 0, 0}));
    EXPECT_EQ(kFrames[1], Frame(32, 5, {0})) << "after the answer";
}

// 32/6 first shows the OK button whatever the code: a status that hid it (a report being handled)
// does not leave it hidden after a later answer of another code.
TEST_F(GameCharacterWindowsTest, EveryReportStatusShowsTheOkButtonFirst)
{
    auto* pkReport = dynamic_cast<ReportWin*>(W().m_pkReportWin);
    ASSERT_NE(pkReport, nullptr);
    ASSERT_NE(pkReport->GetOkButton(), nullptr);
    // Code 3904, report 8, status 1 (being handled): the OK button goes.
    std::vector<uint8_t> kForm = {0x40, 0x0F, 8, 0, 0, 0, 1};
    kForm.insert(kForm.end(), 128, 0);
    Packet(32, 6, kForm);
    ASSERT_FALSE(pkReport->GetOkButton()->IsVisible());
    // Code 3928 (a box only): the button is back.
    kForm[0] = 0x58;
    Packet(32, 6, kForm);
    EXPECT_TRUE(pkReport->GetOkButton()->IsVisible());
    EXPECT_EQ(OpenBoxCount(), 1u);
}

TEST_F(GameCharacterWindowsTest, AStatRaiseFromTheStatusWindowGoesOutOnce)
{
    auto* pkInfo = dynamic_cast<CharInfoWin*>(W().m_pkCharInfoWin);
    ASSERT_NE(pkInfo, nullptr) << "the window set makes the built status window";
    NiRefPtr<StatPointListener> spStats(new StatPointListener());
    spStats->SetOwner(pkInfo);
    spStats->OnStart();
    Packet(4, 91, {2});
    EXPECT_EQ(PlayerCharData::Get().GetFreeStatPoints(), 2);
    m_upGame->Interface().ToggleCharInfoWin();
    EXPECT_TRUE(IsShown(pkInfo));
    pkInfo->OnEvent5(CharInfoWin::kRaiseStrCommand, 0);
    pkInfo->OnEvent5(CharInfoWin::kRaiseStrCommand, 0);
    EXPECT_EQ(ZoneFrames(), (std::vector<std::vector<uint8_t>>{Frame(4, 92, {0})}));
}

// A refused stat raise (4/97) reaches the player once, as a system line "err: <code>", through the
// status window that owns the listener; the next raise may go out.
TEST_F(GameCharacterWindowsTest, AStatRaiseRefusalIsShownOnceAndFreesTheNextRaise)
{
    auto* pkInfo = dynamic_cast<CharInfoWin*>(W().m_pkCharInfoWin);
    ASSERT_NE(pkInfo, nullptr);
    ChatDisplayWin* pkSystem = m_upGame->Chat().GetSysMsgDisplayWin();
    ASSERT_NE(pkSystem, nullptr);
    ChatLineListWin* pkList = pkSystem->GetList(pkSystem->GetCurrentListIndex());
    ASSERT_NE(pkList, nullptr);
    NiRefPtr<StatPointListener> spStats(new StatPointListener());
    spStats->SetOwner(pkInfo);
    spStats->OnStart();
    Packet(4, 91, {2});
    m_upGame->Interface().ToggleCharInfoWin();
    pkInfo->OnEvent5(CharInfoWin::kRaiseStrCommand, 0);
    const int32_t iBefore = pkList->GetStoredCount();
    Packet(4, 97, {7, 0});
    int iShown = 0;
    for (int32_t i = iBefore; i < pkList->GetStoredCount(); ++i)
        iShown += std::string(pkList->GetLineText(i)) == "err: 7" ? 1 : 0;
    EXPECT_EQ(iShown, 1);
    pkInfo->OnEvent5(CharInfoWin::kRaiseStrCommand, 0);
    EXPECT_EQ(ZoneFrames(), (std::vector<std::vector<uint8_t>>{Frame(4, 92, {0}), Frame(4, 92, {0})}));
}

// The status window's guild row names the player's guild from the world's guild record (its
// in-guild flag and its profile's name), and "-" without a guild.
TEST_F(GameCharacterWindowsTest, TheStatusWindowNamesThePlayersGuild)
{
    auto* pkInfo = dynamic_cast<CharInfoWin*>(W().m_pkCharInfoWin);
    ASSERT_NE(pkInfo, nullptr);
    ASSERT_NE(CreateGuildTournamentMode(nullptr), nullptr);
    GuildTournamentInfo* pkGuild = GetGuildTournamentInfo();
    ASSERT_NE(pkGuild, nullptr);
    const CharNameKey kName = CharNameKey::FromText("Hearthold");
    std::memcpy(pkGuild->Profile().data() + GuildProfileField::kName, kName.aucBytes, CharNameKey::kSize);
    pkGuild->SetInGuild(true);
    auto GuildRow = [&] {
        const PgWinText* pkText = pkInfo->GetText(CharInfoWin::kGuild);
        return pkText != nullptr ? std::string(pkText->GetText()) : std::string("<none>");
    };
    m_upGame->Interface().ToggleCharInfoWin();
    ASSERT_TRUE(IsShown(pkInfo));
    pkInfo->Refresh();
    EXPECT_EQ(GuildRow(), "Hearthold");
    pkGuild->SetInGuild(false);
    pkInfo->Refresh();
    EXPECT_EQ(GuildRow(), "-") << "the guild left";
    ReleaseGuildTournamentMode();
    pkInfo->Refresh();
    EXPECT_EQ(GuildRow(), "-") << "no guild record";
}

// Opening the status window fires the pending beginner tip 3 once; the tip window and its marker
// come with the HUD's sample scenes.
TEST_F(GameCharacterWindowsTest, OpeningTheStatusWindowFiresItsPendingBeginnerTip)
{
    ASSERT_TRUE(statessets::CopySampleHudScenes(os::ResolvePath(GetProgramDir())));
    m_upGame->Interface().ClearGameWindows();
    ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    auto* pkTips = dynamic_cast<NewbieToolTipWin*>(W().m_pkNewbieToolTipWin);
    ASSERT_NE(pkTips, nullptr);
    ASSERT_NE(W().m_pkCharInfoWin, nullptr);
    GetCharacterOptionRecord().uiTipBits = 0xFFFFFFFEu;
    pkTips->ReloadTipStates();
    ASSERT_EQ(pkTips->GetTipState(3), 1);
    m_upGame->Interface().ToggleCharInfoWin();
    ASSERT_TRUE(IsShown(W().m_pkCharInfoWin));
    EXPECT_EQ(pkTips->GetTipState(3), 0);
    EXPECT_EQ(GetCharacterOptionRecord().uiTipBits & (1u << 3), 0u) << "saved as shown";
    m_upGame->Interface().ToggleCharInfoWin();
    m_upGame->Interface().ToggleCharInfoWin();
    EXPECT_EQ(pkTips->GetTipState(3), 0) << "a shown tip is not raised again";
    GetCharacterOptionRecord() = CharacterOptionRecord();
}

TEST_F(GameCharacterWindowsTest, AShoutItemOpensTheShoutWindowAndTheShoutGoesOut)
{
    auto* pkRoar = dynamic_cast<RoarWin*>(W().m_pkRoarWin);
    ASSERT_NE(pkRoar, nullptr);
    // The item use's event 50 {bag slot} reaches the state first.
    uint32_t uiSlot = 4;
    m_upGame->OnEvent(ItemUseController::kEventShoutInput, reinterpret_cast<uintptr_t>(&uiSlot), nullptr);
    EXPECT_FALSE(Reported("Roar window slot"));
    EXPECT_TRUE(IsShown(pkRoar));
    EXPECT_EQ(pkRoar->GetSlot(), 4u);
    pkRoar->GetEdit()->SetText("Hello world");
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    EXPECT_FALSE(IsShown(pkRoar));
    std::vector<uint8_t> kBody = {4, 12};
    const std::string kText = "Hello world";
    kBody.insert(kBody.end(), kText.begin(), kText.end());
    kBody.push_back(0);
    EXPECT_EQ(ZoneFrames(), (std::vector<std::vector<uint8_t>>{Frame(8, 75, kBody)}));
}
// The Escape set's part of the windows made on entering takes the windows built so far: the status
// window's title list once it is made (a window not made yet enters as null).
TEST_F(GameCharacterWindowsTest, TheListenerPartOfTheEscapeSetTakesTheWindowsBuiltSoFar)
{
    auto* pkInfo = dynamic_cast<CharInfoWin*>(W().m_pkCharInfoWin);
    ASSERT_NE(pkInfo, nullptr);
    std::set<PgWin*>& rkSet = W().m_kCloseOnEscapeWins;
    rkSet.clear();
    RunGameStep(m_upGame.get(), GameStep::kListenerEscapeWindows, 0.0f);
    EXPECT_EQ(rkSet.count(nullptr), 1u) << "the title list is not made yet";
    pkInfo->OpenCharTitleWin();
    ASSERT_NE(pkInfo->GetCharTitleWin(), nullptr);
    rkSet.clear();
    RunGameStep(m_upGame.get(), GameStep::kListenerEscapeWindows, 0.0f);
    EXPECT_EQ(rkSet.count(pkInfo->GetCharTitleWin()), 1u);
}

TEST_F(GameCharacterWindowsTest, TheCountdownWindowsFollowTheirTimesAndTheEndedTermIsReportedOnce)
{
    // The prison countdown's scene is one of the menu scenes.
    ASSERT_TRUE(WriteSampleMenuScenes(os::ResolvePath(GetProgramDir())));
    if (W().m_pkPrisonTimeWin == nullptr)
        W().m_pkPrisonTimeWin = CreatePrisonTimeWin(m_upGame.get());
    PgWin* pkPrison = W().m_pkPrisonTimeWin;
    PgWin* pkQuest = W().m_pkKQuestTimeWin;
    ASSERT_NE(pkPrison, nullptr);
    ASSERT_NE(pkQuest, nullptr);
    auto Step = [&] { RunGameStep(m_upGame.get(), GameStep::kCountdownWindows, 0.0f); };
    PrisonSecondsLeft() = 90;
    KingdomQuestTimeLeft() = 30;
    Step();
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkPrison));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkQuest));
    // Both times run out with the windows open: both close, the world server hears 31/4 once.
    PrisonSecondsLeft() = 0;
    KingdomQuestTimeLeft() = 0;
    Step();
    Step();
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkPrison));
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkQuest));
    EXPECT_EQ(WorldFrames(), (std::vector<std::vector<uint8_t>>{Frame(31, 4, {0})}));
    EXPECT_FALSE(Reported("Kingdom-quest and prison windows"));
}

}  // namespace game_character_window_tests
