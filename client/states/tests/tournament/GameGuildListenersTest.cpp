// The listener-manager steps of the in-game state, installed the program's way (InstallGameState):
// entering makes the guild controller, whose windows join the Escape set's listener part; leaving
// drops it; none of the three steps is reported as missing.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/guild/GuildWindows.h"
#include "client/characters/guild/GuildListController.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/guild/npc/GuildCreateWin.h"
#include "client/windows/guild/npc/GuildNameChangeWin.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/characters/CharRequests.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/states/game/guild/GameGuildWindows.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/text/WordFilter.h"
#include "client/windows/tournament/GuildTournamentScheduleWin.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/ForbiddenNameFilter.h"
#include "client/states/tests/GameSessionPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game_guild_listener_tests
{
class GameGuildListenersTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ClearGameWindowRegistry();
        ResetReportedSeams();
        m_kSavedGame = GetGameSeams();
        GetGameSeams() = GameSeams();
        InstallGameState();
        // Plain stand-ins under the guild controller's class names: each made window is kept.
        for (const char* pcClass : {GuildWindowClass::kNpcMenu, GuildWindowClass::kTournamentBase,
                                    GuildWindowClass::kTournamentSchedule, GuildWindowClass::kTournamentStorage,
                                    GuildWindowClass::kTournamentDice, GuildWindowClass::kTournamentSkill,
                                    GuildWindowClass::kMenu})
        {
            const std::string kName = pcClass;
            RegisterGameWindow(pcClass, [this, kName](PgEventSink*, int32_t) {
                PgWin* pkWin = CreatePgWin(0, 0, 20, 20, nullptr, kName.c_str(), 0);
                m_kMade.push_back(pkWin);
                return pkWin;
            });
        }
        m_upGame = std::make_unique<GameFrameWork>();
    }
    void TearDown() override
    {
        if (GetGuildTournamentMode() != nullptr)
            RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
        FinishEventTree();
        m_upGame.reset();
        for (PgWin* pkWin : m_kMade)
            if (UiWindowManager::Get().IsAlive(pkWin))
                UiWindowManager::Get().DestroyWindow(pkWin);
        ClearGameWindowRegistry();
        GetGameSeams() = m_kSavedGame;
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    // The controller's real window of one kind, made by the installed listener step in place of
    // the stand-in registered under its class name.
    template <class TWin>
    TWin* MadeByTheController(const char* pcClass, GuildModeWindow eWindow, TWin* (*pfnCreate)(PgEventSink*))
    {
        RegisterGameWindow(pcClass, [this, pfnCreate](PgEventSink*, int32_t) -> PgWin* {
            TWin* pkWin = pfnCreate(nullptr);
            m_kMade.push_back(pkWin);
            return pkWin;
        });
        RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
        UpdateEventTree(0.0f);
        GuildTournamentMode* pkMode = GetGuildTournamentMode();
        return pkMode != nullptr ? dynamic_cast<TWin*>(pkMode->GetWindow(eWindow)) : nullptr;
    }
    static bool Reported(GameStep eStep)
    {
        const std::vector<std::string>& kSeams = GetReportedSeams();
        return std::find(kSeams.begin(), kSeams.end(), GetGameStepName(eStep)) != kSeams.end();
    }

    std::unique_ptr<GameFrameWork> m_upGame;
    std::vector<PgWin*> m_kMade;
    GameSeams m_kSavedGame;
};

TEST_F(GameGuildListenersTest, TheGuildControllersWindowsCloseOnEscapeAndTheStepsAreAllTaken)
{
    std::set<PgWin*>& rkSet = m_upGame->GetWindows().m_kCloseOnEscapeWins;
    // Before the controller exists its windows enter as null (skipped by the Escape handling).
    RunGameStep(m_upGame.get(), GameStep::kListenerEscapeWindows, 0.0f);
    EXPECT_EQ(rkSet.count(nullptr), 1u);

    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    // The tree's first update starts the controller, which makes its windows.
    UpdateEventTree(0.0f);
    GuildTournamentMode* pkMode = GetGuildTournamentMode();
    ASSERT_NE(pkMode, nullptr);
    rkSet.clear();
    RunGameStep(m_upGame.get(), GameStep::kListenerEscapeWindows, 0.0f);
    for (GuildModeWindow eSlot : {GuildModeWindow::kNpcMenu, GuildModeWindow::kMenu, GuildModeWindow::kTournamentSkill,
                                  GuildModeWindow::kTournamentBase, GuildModeWindow::kTournamentSchedule,
                                  GuildModeWindow::kTournamentStorage})
    {
        SCOPED_TRACE(static_cast<int>(eSlot));
        ASSERT_NE(pkMode->GetWindow(eSlot), nullptr);
        EXPECT_EQ(rkSet.count(pkMode->GetWindow(eSlot)), 1u);
    }
    // The match's dice window stays open through Escape (the throw is the match's).
    ASSERT_NE(pkMode->GetWindow(GuildModeWindow::kTournamentDice), nullptr);
    EXPECT_EQ(rkSet.count(pkMode->GetWindow(GuildModeWindow::kTournamentDice)), 0u);

    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    EXPECT_EQ(GetGuildTournamentMode(), nullptr);
    for (GameStep eStep : {GameStep::kListenerManagers, GameStep::kListenerEscapeWindows, GameStep::kReleaseListenerManagers})
        EXPECT_FALSE(Reported(eStep)) << GetGameStepName(eStep);
}

// The tournament menu's list of entered guilds (a window of its own, made by the menu) closes on
// Escape like the menu.
// The academy menu's "back" as the program installs it: the guild NPC menu stands where the
// academy menu stood and is opened when it was closed; an open one stays open, moved.
TEST_F(GameGuildListenersTest, TheAcademyMenusBackPutsTheGuildNpcMenuInItsPlace)
{
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    UpdateEventTree(0.0f);
    ASSERT_NE(GetGuildTournamentMode(), nullptr);
    PgWin* pkNpcMenu = GetGuildTournamentMode()->GetWindow(GuildModeWindow::kNpcMenu);
    ASSERT_NE(pkNpcMenu, nullptr);
    const auto& kBack = GetAcademyWindowHooks().kOpenGuildNpcMenuAt;
    ASSERT_TRUE(kBack);
    ASSERT_FALSE(UiWindowManager::Get().IsOpen(pkNpcMenu));
    kBack(37, 41);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkNpcMenu));
    EXPECT_TRUE(pkNpcMenu->IsVisible());
    EXPECT_EQ(pkNpcMenu->GetX(), 37);
    EXPECT_EQ(pkNpcMenu->GetY(), 41);
    kBack(90, 12);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkNpcMenu));
    EXPECT_EQ(pkNpcMenu->GetX(), 90);
    EXPECT_EQ(pkNpcMenu->GetY(), 12);
    UiWindowManager::Get().CloseWindow(pkNpcMenu);
}

TEST_F(GameGuildListenersTest, TheTournamentMenusGuildListClosesOnEscape)
{
    ASSERT_TRUE(WriteSampleGuildScenes(os::ResolvePath(GetProgramDir())));
    auto* pkBase = MadeByTheController(GuildWindowClass::kTournamentBase, GuildModeWindow::kTournamentBase,
                                       &CreateGuildTournamentBaseWin);
    ASSERT_NE(pkBase, nullptr);
    ASSERT_NE(pkBase->GetGuildList(), nullptr);
    std::set<PgWin*>& rkSet = m_upGame->GetWindows().m_kCloseOnEscapeWins;
    rkSet.clear();
    RunGameStep(m_upGame.get(), GameStep::kListenerEscapeWindows, 0.0f);
    EXPECT_EQ(rkSet.count(pkBase), 1u);
    EXPECT_EQ(rkSet.count(static_cast<PgWin*>(pkBase->GetGuildList())), 1u);
}

// The guild NPC's list of all guilds (made by the guild-list controller through the guild windows'
// registration) joins the Escape set, and Escape closes it when it is the last one open.
TEST_F(GameGuildListenersTest, TheGuildNpcsGuildListClosesOnEscape)
{
    ASSERT_TRUE(WriteSampleGuildScenes(os::ResolvePath(GetProgramDir())));
    RegisterGuildWindows();
    struct Uninstall
    {
        ~Uninstall() { SetGuildListWinOwner(nullptr); }
    } kUninstall;
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    UpdateEventTree(0.0f);
    PgWin* pkList = GetGuildListWin();
    ASSERT_NE(pkList, nullptr);
    m_kMade.push_back(pkList);
    std::set<PgWin*>& rkSet = m_upGame->GetWindows().m_kCloseOnEscapeWins;
    rkSet.clear();
    RunGameStep(m_upGame.get(), GameStep::kListenerEscapeWindows, 0.0f);
    EXPECT_EQ(rkSet.count(pkList), 1u);

    m_upGame->SetEscapeEnabled(true);
    UiWindowManager::Get().OpenWindow(pkList);
    ASSERT_TRUE(pkList->IsVisible());
    EXPECT_TRUE(m_upGame->Interface().CloseLastEscapeWindow());
    UiWindowManager::Get().ProcessEvents();
    EXPECT_FALSE(pkList->IsVisible());
}

// The program's installation hands the bracket (29/127) to the guild controller's schedule window:
// filled every time, opened once when the tournament menu asked for the schedule.
TEST_F(GameGuildListenersTest, TheBracketFillsTheSchedulesWindowAndOpensItOnceWhenAsked)
{
    ASSERT_TRUE(WriteSampleGuildWarScenes(os::ResolvePath(GetProgramDir())));
    auto* pkSchedule = MadeByTheController(GuildWindowClass::kTournamentSchedule,
                                           GuildModeWindow::kTournamentSchedule, &CreateGuildTournamentScheduleWin);
    ASSERT_NE(pkSchedule, nullptr);
    GuildTournamentMatches* pkMatches = GetGuildTournamentMatches();
    ASSERT_NE(pkMatches, nullptr);

    // Result 3392, the times, stage 2, slot 0 held by guild 11 "Oakshield".
    std::vector<uint8_t> kBracket(GuildTournamentScheduleWin::kMessageSize, 0);
    kBracket[0] = 0x40;
    kBracket[1] = 0x0D;
    kBracket[38] = 2;
    kBracket[39] = 1;
    kBracket[40] = 11;
    std::memcpy(kBracket.data() + 44, "Oakshield", 9);
    const auto Offer = [&kBracket] {
        EXPECT_TRUE(OfferPacketToTree(29, 127, ByteReader(kBracket.data(), kBracket.size())));
    };
    Offer();
    const char* pcLabel = pkSchedule->GetSlotLabel(0)->GetText();
    ASSERT_NE(pcLabel, nullptr);
    EXPECT_NE(std::string(pcLabel).find("Oakshield"), std::string::npos) << pcLabel;
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkSchedule)) << "nobody asked for it";

    pkMatches->SetOpenScheduleOnAnswer(true);
    Offer();
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkSchedule));
    UiWindowManager::Get().CloseWindow(pkSchedule);
    Offer();
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkSchedule)) << "opened once";
}

// Another step still goes on to the receivers installed before (the window set's Escape list).
TEST_F(GameGuildListenersTest, OtherStepsPassOnToTheEarlierReceivers)
{
    RunGameStep(m_upGame.get(), GameStep::kCloseOnEscapeWindows, 0.0f);
    EXPECT_FALSE(Reported(GameStep::kCloseOnEscapeWindows));
    EXPECT_FALSE(Reported(GameStep::kListenerEscapeWindows));
}
}  // namespace game_guild_listener_tests

namespace game_guild_listener_tests
{
// The guild rename box of the entered game sends the state's one rename request (29, 172): a name
// the name filter refuses and a blank-padded one send nothing; a good one goes with the bag slot of
// the renaming item.
// The guild NPC menu the program's installation makes: its creation window's request reaches the
// guild controller, which sends 29/5 to the world manager once.
TEST_F(GameGuildListenersTest, TheNpcMenusCreationWindowSendsItsRequestThroughTheController)
{
    ASSERT_TRUE(WriteSampleGuildScenes(os::ResolvePath(GetProgramDir())));
    struct Sent
    {
        bool bWorld;
        int iDepartment;
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    std::vector<Sent> kSent;
    SetCharRequestSender([&kSent](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
        kSent.push_back({bWorld, iDepartment, iCommand, kBody});
    });
    ASSERT_TRUE(statessets::UseOneForbiddenName("game_create_filter"));
    struct Uninstall
    {
        ~Uninstall()
        {
            SetCharRequestSender({});
            ResetWordFilters();
            SetSystemDataFolder("");
        }
    } kUninstall;
    // The program's own registration of the guild windows: the controller is the menu's owner.
    RegisterGuildWindows();
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    UpdateEventTree(0.0f);
    ASSERT_NE(GetGuildTournamentMode(), nullptr);
    auto* pkMenu = dynamic_cast<GuildNpcMenuWin*>(GetGuildTournamentMode()->GetWindow(GuildModeWindow::kNpcMenu));
    ASSERT_NE(pkMenu, nullptr);
    UiWindowManager::Get().OpenWindow(pkMenu);
    pkMenu->OnEvent5(GuildNpcMenuWin::kCmdCreate, 0);
    GuildCreateWin* pkCreate = pkMenu->GetCreateWin();
    ASSERT_NE(pkCreate, nullptr);
    ASSERT_TRUE(pkCreate->IsVisible());
    ASSERT_NE(pkCreate->GetNameBox(), nullptr);
    ASSERT_NE(pkCreate->GetPasswordBox(), nullptr);
    pkCreate->GetNameBox()->SetText("Lanterns");
    pkCreate->GetPasswordBox()->SetText("secret");
    kSent.clear();
    EXPECT_TRUE(pkCreate->OnCreate());
    const std::array<uint8_t, GuildCreateWin::kBodySize> aucBody = BuildGuildCreateBody("Lanterns", "secret", true);
    ASSERT_EQ(kSent.size(), 1u);
    EXPECT_TRUE(kSent[0].bWorld);
    EXPECT_EQ(kSent[0].iDepartment, 29);
    EXPECT_EQ(kSent[0].iCommand, 5);
    EXPECT_EQ(kSent[0].kBody, std::vector<uint8_t>(aucBody.begin(), aucBody.end()));
    UiWindowManager::Get().CloseWindow(pkMenu);
}

TEST_F(GameGuildListenersTest, TheGuildRenameBoxSendsTheStatesOneRenameRequest)
{
    LoopbackPeer kZone;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(m_upGame->TakeSessions());
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    ASSERT_TRUE(WriteSampleGuildScenes(os::ResolvePath(GetProgramDir())));
    ASSERT_TRUE(statessets::UseOneForbiddenName("game_rename_filter"));
    for (const char* pcName : {"Villain", " Padded", "Lanterns"})
    {
        SCOPED_TRACE(pcName);
        AskGuildName(9);
        GuildNameChangeWin* pkBox = nullptr;
        for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
            if (auto* pkFound = dynamic_cast<GuildNameChangeWin*>(pkWin))
                pkBox = pkFound;
        ASSERT_NE(pkBox, nullptr);
        ASSERT_NE(pkBox->GetNameBox(), nullptr);
        pkBox->GetNameBox()->SetText(pcName);
        pkBox->OnEvent5(GuildNameChangeWin::kCmdOk, 0);
        UiWindowManager::Get().DestroyWindow(pkBox);
    }
    ResetWordFilters();
    SetSystemDataFolder("");
    m_upGame->GetZoneSession()->Flush();
    std::vector<uint8_t> kRename = {0xAC, 0x74, 'L', 'a', 'n', 't', 'e', 'r', 'n', 's'};
    kRename.resize(2 + 16, 0);
    kRename.push_back(9);
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return !DecodeClientFrames(kZone.Received(), 0x0101).empty(); }, 3000));
    EXPECT_EQ(DecodeClientFrames(kZone.Received(), 0x0101), (std::vector<std::vector<uint8_t>>{kRename}));
    m_upGame->ReleaseSessions();
}
}  // namespace game_guild_listener_tests
