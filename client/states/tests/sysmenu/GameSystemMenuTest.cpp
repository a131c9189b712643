// The in-game state's side of the leave countdown and the prison countdown: a swing at or a hit on
// the player's own character cancels a running countdown (9/71, 9/72), one aimed at another
// character or a countdown that does not run is left alone; the prison operation sets the time and
// keeps the prison window open exactly while a term runs.
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sysmenu/LeaveCountdown.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"

#include <vector>

namespace game_system_menu_tests
{
constexpr uint16_t kOwn = 7;
constexpr uint16_t kOther = 40;

class GameSystemMenuTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMenuScenes(m_kDir));
        UiSceneWriter kBox;
        AddLeaveCountdownBoxSceneNodes(kBox);
        ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
        CharMgr::Get().Reset();
        GetGameViewSeams() = GameViewSeams();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kOwn);
        m_pkHost = CreateLeaveCountdownHost(2048, 1536, &m_kState);
        ASSERT_NE(m_pkHost, nullptr);
        m_kState.GetWindows().m_pkWeaponTitleMsgHost = m_pkHost;
        PrisonSecondsLeft() = 0;
    }
    void TearDown() override
    {
        m_kState.GetWindows() = GameWindows();
        Ui().Release();
        CharMgr::Get().Reset();
        GetGameViewSeams() = GameViewSeams();
        PrisonSecondsLeft() = 0;
        WindowTest::TearDown();
    }
    void Hand(int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        m_kState.OnPacket(9, iCommand, kReader);
        Ui().ProcessEvents();
    }
    static std::vector<uint8_t> Swing(uint16_t usDefender)
    {
        return {kOther, 0, uint8_t(usDefender & 0xFF), uint8_t(usDefender >> 8), 0, 0xF4, 0x01};
    }
    static std::vector<uint8_t> Hit(uint16_t usDefender)
    {
        return {kOther, 0, uint8_t(usDefender & 0xFF), uint8_t(usDefender >> 8), 0, 10, 0, 90, 0, 0, 0, 1, 0};
    }
    void StartCountdown()
    {
        m_pkHost->SetExitCommand(1);
        ASSERT_TRUE(Ui().OpenWindowNormal(m_pkHost));
        ASSERT_TRUE(m_pkHost->IsRunning());
    }

    GameFrameWork m_kState;
    LeaveCountdownHost* m_pkHost = nullptr;
};
}  // namespace game_system_menu_tests
using game_system_menu_tests::GameSystemMenuTest;

TEST_F(GameSystemMenuTest, AnAttackOnTheOwnCharacterCancelsTheCountdown)
{
    using game_system_menu_tests::kOther;
    using game_system_menu_tests::kOwn;
    const std::vector<uint8_t> kWholeHit = Hit(kOwn);
    const std::vector<uint8_t> kShortHit(kWholeHit.begin(), kWholeHit.begin() + 6);
    struct Case
    {
        int iCommand;
        std::vector<uint8_t> kBody;
        bool bCancels;
    };
    const Case akCases[] = {
        {71, Swing(kOwn), true},
        {72, Hit(kOwn), true},
        {71, Swing(kOther), false},
        {72, Hit(kOther), false},
        // A hit message cut short names no defender for certain: nothing is cancelled.
        {72, kShortHit, false},
    };
    for (const Case& kCase : akCases)
    {
        StartCountdown();
        Hand(kCase.iCommand, kCase.kBody);
        EXPECT_EQ(m_pkHost->IsRunning(), !kCase.bCancels) << kCase.iCommand << " " << kCase.kBody.size();
        EXPECT_EQ(Ui().IsOpen(m_pkHost), !kCase.bCancels);
        Ui().CloseWindow(m_pkHost);
    }
    // Without a running countdown an attack changes nothing.
    Hand(71, Swing(kOwn));
    EXPECT_FALSE(Ui().IsOpen(m_pkHost));
}

TEST_F(GameSystemMenuTest, QuittingKeepsTheAuraFlagAndLoggingOutClearsItAndSwitchesState)
{
    PgFrameWorkManager& kManager = PgFrameWorkManager::Instance();
    kManager.Reset();
    // Quit: the sessions close and the program is asked to end; the aura flag is left as it is and
    // no state switch is queued.
    m_kState.SetAuraAttached(true);
    m_kState.Interface().LeaveAfterCountdown(2);
    EXPECT_TRUE(m_kState.IsAuraAttached());
    EXPECT_EQ(kManager.GetPendingCommandCount(), 0);
    // Log out: the aura flag is cleared (the next entry attaches the aura again) and the state
    // switches to the account log-in.
    m_kState.Interface().LeaveAfterCountdown(0);
    EXPECT_FALSE(m_kState.IsAuraAttached());
    EXPECT_EQ(kManager.GetPendingCommandCount(), 1);
    kManager.Reset();
}

TEST_F(GameSystemMenuTest, ThePrisonOperationKeepsTheWindowOpenWhileATermRuns)
{
    InstallGameHudExtras();
    PrisonTimeWin* pkPrison = CreatePrisonTimeWin(&m_kState);
    ASSERT_NE(pkPrison, nullptr);
    m_kState.GetWindows().m_pkPrisonTimeWin = pkPrison;
    RunGamePrisonWindowOp(&m_kState, GamePrisonWindowOp::kPrisonCountdown, 600);
    EXPECT_EQ(PrisonSecondsLeft(), 600u);
    EXPECT_TRUE(Ui().IsOpen(pkPrison));
    RunGamePrisonWindowOp(&m_kState, GamePrisonWindowOp::kPrisonCountdown, 0);
    EXPECT_EQ(PrisonSecondsLeft(), 0u);
    EXPECT_FALSE(Ui().IsOpen(pkPrison));
    // The prison time message (31/5): code 3497 sets the seconds, 3498 ends the term.
    const std::vector<uint8_t> kCountdown{0xA9, 0x0D, 0x2C, 0x01, 0, 0};
    ByteReader kReader(kCountdown.data(), kCountdown.size());
    m_kState.OnPacket(31, 5, kReader);
    EXPECT_EQ(PrisonSecondsLeft(), 300u);
    EXPECT_TRUE(Ui().IsOpen(pkPrison));
    const std::vector<uint8_t> kReleased{0xAA, 0x0D, 0, 0, 0, 0};
    ByteReader kEnd(kReleased.data(), kReleased.size());
    m_kState.OnPacket(31, 5, kEnd);
    EXPECT_EQ(PrisonSecondsLeft(), 0u);
    EXPECT_FALSE(Ui().IsOpen(pkPrison));
}
