// The guild NPC menu's academy buttons as the program installs them (InstallGameState): the academy
// menu the academy controller made opens at the place it is given and counts as shown; the
// academy storage counts as shown only while its window is open.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game_academy_menu_wiring_tests
{
class GameAcademyMenuWiringTest : public FrontEndTest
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
        // Plain stand-ins under the academy controller's class names.
        for (const char* pcClass : {AcademyWindowClass::kMenu, AcademyWindowClass::kRanking, AcademyWindowClass::kHonor,
                                    AcademyWindowClass::kMoneyCompensation, AcademyWindowClass::kItemCompensation})
        {
            const std::string kName = pcClass;
            RegisterGameWindow(pcClass, [this, kName](PgEventSink*, int32_t) {
                PgWin* pkWin = CreatePgWin(0, 0, 20, 20, nullptr, kName.c_str(), 0);
                m_kMade.push_back(pkWin);
                return pkWin;
            });
        }
        m_upGame = std::make_unique<GameFrameWork>();
        RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
        UpdateEventTree(0.0f);
    }
    void TearDown() override
    {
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

    std::unique_ptr<GameFrameWork> m_upGame;
    std::vector<PgWin*> m_kMade;
    GameSeams m_kSavedGame;
};

TEST_F(GameAcademyMenuWiringTest, TheNpcMenusAcademyButtonOpensTheControllersMenuInItsPlace)
{
    const GuildWinHooks& rkHooks = GetGuildWinHooks();
    ASSERT_TRUE(rkHooks.kOpenAcademyMenu);
    ASSERT_TRUE(rkHooks.kAcademyMenuShown);
    ASSERT_TRUE(rkHooks.kAcademyStorageShown);
    PgWin* pkMenu = GetGuildAcademyMenuWin();
    ASSERT_NE(pkMenu, nullptr);
    EXPECT_FALSE(rkHooks.kAcademyMenuShown());
    ASSERT_TRUE(rkHooks.kOpenAcademyMenu(123, 45));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkMenu));
    EXPECT_EQ(pkMenu->GetX(), 123);
    EXPECT_EQ(pkMenu->GetY(), 45);
    EXPECT_TRUE(rkHooks.kAcademyMenuShown());
    UiWindowManager::Get().CloseWindow(pkMenu);
    EXPECT_FALSE(rkHooks.kAcademyMenuShown());
    // No academy storage window has been opened.
    EXPECT_FALSE(rkHooks.kAcademyStorageShown());
    EXPECT_FALSE(GetAcademyWindowHooks().kStorageShown());

    // Without the controller there is no menu to open.
    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    EXPECT_FALSE(rkHooks.kOpenAcademyMenu(0, 0));
    EXPECT_FALSE(rkHooks.kAcademyMenuShown());
}
}  // namespace game_academy_menu_wiring_tests
