// Script events: watchers armed by a dialog's kind report once when the player acts, the two
// stones report as a pair in either order, a cancelled watcher sends nothing, meaningless kinds
// change nothing, and the time lapse runs the game day in one second for ten seconds and then
// reports and gives the clock back.
#include "client/app/net/LoginServerInfo.h"
#include "client/characters/quests/ScriptEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scriptevents
{
// Arms script event watchers, fires the matching player actions and compares everything sent with
// an expected log. Apply takes a kind, a report value and an extra byte; a later Fire call sends
// that report if the watcher is still armed, and Cancel disarms it. The time lapse is instead a
// timed action that the runner's Update carries forward. All hooks append to one log, so order and
// number of calls are checked together. The runner, the hooks and the server clock are shared by
// the whole process, so they are reset around each test.
class ScriptEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetQuestScriptRunner().Reset();
        ScriptEventHooks& kHooks = GetScriptEventHooks();
        // Starts from empty hooks, so that nothing set by an earlier test stays in a member not
        // assigned below.
        kHooks = ScriptEventHooks();
        kHooks.kSendReport = [this](uint16_t usValue, uint8_t ucExtra) {
            m_kLog.push_back("report " + std::to_string(usValue) + "/" + std::to_string(ucExtra));
        };
        kHooks.kCloseInventory = [this] { m_kLog.push_back("close inventory"); };
        kHooks.kUnequipWeapon = [this] { m_kLog.push_back("unequip weapon"); };
        kHooks.kCloseItemUpgradeWin = [this] { m_kLog.push_back("close upgrade"); };
    }
    void TearDown() override
    {
        GetQuestScriptRunner().Reset();
        // The hooks capture this fixture, so they must not outlive it.
        GetScriptEventHooks() = ScriptEventHooks();
        LoginServerInfo::Instance().SetDayLength(LoginServerInfo::kDefaultDayLength);
        LoginServerInfo::Instance().SetServerTimeOfDay(0.0f, 0.0f);
    }
    static ScriptEventState& State() { return GetQuestScriptRunner().GetState(); }
    std::vector<std::string> m_kLog;
};

TEST_F(ScriptEventsTest, EachKindArmsItsWatcherWhichReportsOnceWhenFired)
{
    // pcAtOnce is what Apply logs by itself, before the player does anything; null means it logs
    // nothing. Kinds 3, 5 and 15 behave differently and have their own checks further down.
    const struct
    {
        uint16_t usKind;
        void (ScriptEventState::*pfnFire)();
        const char* pcAtOnce;
    } akCases[] = {
        {1, &ScriptEventState::FireInventory, "close inventory"},
        {2, &ScriptEventState::FireEquip, "unequip weapon"},
        {4, &ScriptEventState::FireItemUpgrade, nullptr},
        {6, &ScriptEventState::FireWeaponTitle, nullptr},
        {8, &ScriptEventState::FireSkill, nullptr},
        {9, &ScriptEventState::FireQuickSlot, nullptr},
    };
    for (const auto& k : akCases)
    {
        m_kLog.clear();
        (State().*k.pfnFire)();
        EXPECT_TRUE(m_kLog.empty()) << "kind " << k.usKind << ": nothing armed, nothing sent";
        // The value is built from the kind, so a report from the wrong watcher would show: kind 4
        // must give "report 1004/7".
        State().Apply(k.usKind, uint16_t(1000 + k.usKind), 7);
        std::vector<std::string> kExpected;
        if (k.pcAtOnce != nullptr)
            kExpected.push_back(k.pcAtOnce);
        EXPECT_EQ(m_kLog, kExpected) << "kind " << k.usKind;
        (State().*k.pfnFire)();
        (State().*k.pfnFire)();
        kExpected.push_back("report " + std::to_string(1000 + k.usKind) + "/7");
        EXPECT_EQ(m_kLog, kExpected) << "kind " << k.usKind << ": one report, the second fire sends nothing";
    }
}

TEST_F(ScriptEventsTest, TheStonesReportOnceWhenBothAreUsedInEitherOrder)
{
    // One Apply arms both stones with a single shared report. The first stone used only disarms
    // itself; the report goes out when the other one is used too.
    State().Apply(3, 55, 2);
    State().FireHpStone();
    EXPECT_TRUE(m_kLog.empty()) << "the SP stone is still armed";
    // Using the same stone again must not count as the second one.
    State().FireHpStone();
    EXPECT_TRUE(m_kLog.empty());
    State().FireSpStone();
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"report 55/2"}));
    m_kLog.clear();
    // New values show that the pair can be armed again after it has reported, and that the second
    // report does not reuse the old 55/2.
    State().Apply(3, 56, 3);
    State().FireSpStone();
    State().FireHpStone();
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"report 56/3"}));
}

TEST_F(ScriptEventsTest, CancelDisarmsAndMeaninglessKindsChangeNothing)
{
    State().Apply(4, 70, 1);
    State().Cancel(4);
    State().FireItemUpgrade();
    State().Apply(3, 71, 1);
    // One Cancel has to disarm both stones. If either stayed armed, firing the two below would
    // send "report 71/1".
    State().Cancel(3);
    State().FireSpStone();
    State().FireHpStone();
    EXPECT_TRUE(m_kLog.empty());
    for (uint16_t usKind : {uint16_t(7), uint16_t(10), uint16_t(11), uint16_t(12), uint16_t(13), uint16_t(14),
                            uint16_t(99)})
    {
        State().Apply(usKind, 5, 5);
        State().Cancel(usKind);
    }
    // Looks at the watchers directly, since an armed one that is not fired would leave no trace in
    // the log. The action count below likewise rules out a timed action.
    for (int i = 0; i < ScriptEventState::kWatcherCount; ++i)
        EXPECT_EQ(State().GetWatcher(ScriptEventState::Watcher(i)).ucArmed, 0) << i;
    EXPECT_TRUE(m_kLog.empty());
    EXPECT_EQ(GetQuestScriptRunner().GetActionCount(), 0u);
    // Kind 5 closes the upgrade window at once.
    State().Apply(5, 0, 0);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"close upgrade"}));
}

TEST_F(ScriptEventsTest, TheTimeLapseRunsADayASecondForTenSecondsThenReportsAndRestoresTheClock)
{
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    rkClock.SetDayLength(LoginServerInfo::kDefaultDayLength);
    // Gives the clock recognisable values, so the checks at the end can tell that it was really
    // put back.
    rkClock.SetServerTimeOfDay(3600.0f, 2.0f);
    QuestScriptRunner& kRunner = GetQuestScriptRunner();
    // Update takes the current time and not a step. This call makes the lapse start at 5, so its
    // ten seconds run until 15.
    kRunner.Update(5.0f);
    State().Apply(15, 42, 9);
    ASSERT_EQ(kRunner.GetActionCount(), 1u);
    // The short day is in force as soon as Apply returns, before any further Update.
    EXPECT_FLOAT_EQ(rkClock.GetDayLength(), 1.0f);
    kRunner.Update(10.0f);
    // At exactly 15 the elapsed time is 10 seconds, which is not yet enough; the lapse ends only
    // once it is exceeded, as with 15.01 - 5 = 10.01.
    kRunner.Update(15.0f);
    EXPECT_TRUE(m_kLog.empty()) << "ten seconds have not passed";
    EXPECT_FLOAT_EQ(rkClock.GetDayLength(), 1.0f);
    kRunner.Update(15.01f);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"report 42/9"}));
    EXPECT_EQ(kRunner.GetActionCount(), 0u);
    EXPECT_FLOAT_EQ(rkClock.GetDayLength(), LoginServerInfo::kDefaultDayLength);
    // Time of day and time of receipt return to the values saved at the start; the time spent in
    // the lapse is not added.
    EXPECT_FLOAT_EQ(rkClock.GetServerTimeOfDay(), 3600.0f);
    EXPECT_FLOAT_EQ(rkClock.GetServerTimeReceived(), 2.0f);
}
}  // namespace scriptevents
