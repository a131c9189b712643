/*
 * Turns the event commands of dialog scripts into one-shot watchers and timed actions, and reports
 * each through a hook when it comes true. ScriptEventState::Apply maps a kind number to a watcher
 * to arm, a window hook to call or a TimeLapseAction to start; a later Fire call uses up the armed
 * watcher and sends the value and byte it was armed with. QuestScriptRunner owns the watchers and
 * the running actions, and its Update has to be called regularly, since it supplies the frame time
 * and ends the actions.
 */
#include "client/characters/quests/ScriptEvents.h"

#include "client/app/net/LoginServerInfo.h"

namespace
{
// The hook is looked up at each report, so it can be set or replaced at any time. Calling an empty
// std::function would throw, hence the test.
void SendReport(uint16_t usValue, uint8_t ucExtra)
{
    const auto& kHook = GetScriptEventHooks().kSendReport;
    if (kHook)
        kHook(usValue, ucExtra);
}

void Call(const std::function<void()>& kHook)
{
    if (kHook)
        kHook();
}
}  // namespace

ScriptEventHooks& GetScriptEventHooks()
{
    static ScriptEventHooks s_kHooks;
    return s_kHooks;
}

QuestScriptRunner& GetQuestScriptRunner()
{
    static QuestScriptRunner s_kRunner;
    return s_kRunner;
}

// ---- Watchers -------------------------------------------------------------------------------

void ScriptEventState::Reset()
{
    for (ScriptWatcher& rkWatcher : m_akWatchers)
        rkWatcher = ScriptWatcher();
}

// There is one slot per watcher and no queue: arming it again replaces the value and byte still
// waiting.
void ScriptEventState::Arm(Watcher eWatcher, uint16_t usValue, uint8_t ucExtra)
{
    m_akWatchers[eWatcher] = {usValue, 1, ucExtra};
}

void ScriptEventState::Apply(uint16_t usKind, uint16_t usValue, uint8_t ucExtra)
{
    const ScriptEventHooks& kHooks = GetScriptEventHooks();
    switch (usKind)
    {
    case 1:
        // Armed before the hook runs, so a FireInventory raised from inside the hook already finds
        // the watcher set.
        Arm(kInventory, usValue, ucExtra);
        Call(kHooks.kCloseInventory);
        break;
    case 2:
        Arm(kEquip, usValue, ucExtra);
        Call(kHooks.kUnequipWeapon);
        break;
    case 3:
        // Both stones carry the same value and byte, because whichever is used last sends the
        // report.
        Arm(kSpStone, usValue, ucExtra);
        Arm(kHpStone, usValue, ucExtra);
        break;
    case 4: Arm(kItemUpgrade, usValue, ucExtra); break;
    case 5: Call(kHooks.kCloseItemUpgradeWin); break;
    case 6: Arm(kWeaponTitle, usValue, ucExtra); break;
    case 8: Arm(kSkill, usValue, ucExtra); break;
    case 9: Arm(kQuickSlot, usValue, ucExtra); break;
    case 15:
    {
        // The action starts from the frame time the runner stored last, so that must be current.
        // Its constructor changes the game clock at once, not at the next Update.
        QuestScriptRunner& kRunner = GetQuestScriptRunner();
        kRunner.AddAction(std::make_unique<TimeLapseAction>(usKind, usValue, ucExtra, kRunner.GetFrameTime()));
        break;
    }
    default: break;
    }
}

// Clears only the armed flag. Kinds 5 and 15 have no watcher, so a time lapse that is already
// running goes on.
void ScriptEventState::Cancel(uint16_t usKind)
{
    switch (usKind)
    {
    case 1: m_akWatchers[kInventory].ucArmed = 0; break;
    case 2: m_akWatchers[kEquip].ucArmed = 0; break;
    case 3:
        m_akWatchers[kSpStone].ucArmed = 0;
        m_akWatchers[kHpStone].ucArmed = 0;
        break;
    case 4: m_akWatchers[kItemUpgrade].ucArmed = 0; break;
    case 6: m_akWatchers[kWeaponTitle].ucArmed = 0; break;
    case 8: m_akWatchers[kSkill].ucArmed = 0; break;
    case 9: m_akWatchers[kQuickSlot].ucArmed = 0; break;
    default: break;
    }
}

void ScriptEventState::Fire(Watcher eWatcher)
{
    ScriptWatcher& rkWatcher = m_akWatchers[eWatcher];
    if (rkWatcher.ucArmed == 0)
        return;
    // Disarmed before the report, so a hook that arms the same watcher again keeps its new
    // setting.
    rkWatcher.ucArmed = 0;
    SendReport(rkWatcher.usValue, rkWatcher.ucExtra);
}

// After Apply(3, 20, 1), FireSpStone disarms its own watcher and stops because the other is still
// armed; FireHpStone then finds both clear and sends (20, 1). Using the same stone twice does
// nothing the second time.
void ScriptEventState::FireStone(Watcher eUsed, Watcher eOther)
{
    ScriptWatcher& rkUsed = m_akWatchers[eUsed];
    if (rkUsed.ucArmed == 0)
        return;
    rkUsed.ucArmed = 0;
    if (m_akWatchers[eOther].ucArmed != 0)
        return;
    SendReport(rkUsed.usValue, rkUsed.ucExtra);
}

// ---- Time lapse -----------------------------------------------------------------------------

TimeLapseAction::TimeLapseAction(uint16_t usKind, uint16_t usValue, uint8_t ucExtra, float fFrameTime)
    : m_usKind(usKind), m_usValue(usValue), m_ucExtra(ucExtra)
{
    m_kTimer.m_fDuration = kDurationSeconds;
    m_kTimer.Start(fFrameTime, OneShotTimer::kPassed);
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    // The three values must be read before the clock is based anew below, or the old base would be
    // lost.
    m_afSavedClock[0] = rkClock.GetDayLength();
    m_afSavedClock[1] = rkClock.GetServerTimeOfDay();
    m_afSavedClock[2] = rkClock.GetServerTimeReceived();
    // The current game time is taken while the old day length still holds and becomes the new
    // base, so the clock speeds up from where it stands.
    const float fGameTime = rkClock.UpdateGameTime(fFrameTime);
    rkClock.SetServerTimeOfDay(fGameTime, fFrameTime);
    rkClock.SetDayLength(kLapseDayLength);
}

TimeLapseAction::~TimeLapseAction() = default;

void TimeLapseAction::Execute()
{
    SendReport(m_usValue, m_ucExtra);
}

bool TimeLapseAction::Update(float fFrameTime)
{
    if (m_kTimer.Update(fFrameTime) != OneShotTimer::kPassed)
        return true;
    Execute();
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    rkClock.SetDayLength(m_afSavedClock[0]);
    rkClock.SetServerTimeOfDay(m_afSavedClock[1], m_afSavedClock[2]);
    (void)m_usKind;
    return false;
}

// ---- Runner ---------------------------------------------------------------------------------

void QuestScriptRunner::AddAction(std::unique_ptr<TimeLapseAction> spAction)
{
    if (spAction)
        m_kActions.push_back(std::move(spAction));
}

void QuestScriptRunner::Update(float fFrameTime)
{
    // Stored before the actions run, so one added from a report hook starts at this frame's time.
    // It goes to the end of the list, which leaves the iterator valid, and is reached in this same
    // pass.
    m_fFrameTime = fFrameTime;
    for (auto it = m_kActions.begin(); it != m_kActions.end();)
    {
        if (*it && (*it)->Update(fFrameTime))
            ++it;
        else
            it = m_kActions.erase(it);
    }
}

void QuestScriptRunner::Reset()
{
    m_kActions.clear();
    m_kState.Reset();
    m_fFrameTime = 0.0f;
}
