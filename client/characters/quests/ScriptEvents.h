#pragma once
// Script events: an NPC dialog script's "SCENARIO" tag asks the client to watch for one action of
// the player (toggle the inventory, equip an item, use both stones, open a window, learn a skill,
// fill a quick slot) and to report it to the server once it happens; some kinds also act at once,
// and kind 15 runs a ten-second fast day-and-night cycle before it reports. Reports go out as
// department 17 command 2 (the watcher's value, its extra byte and 1).
//
// One ScriptEventState and one QuestScriptRunner for the program (GetQuestScriptRunner); watchers
// stay armed across dialogs until fired or cancelled. What the events reach outside the
// characters (the report and windows) goes through ScriptEventHooks; an unset hook
// does nothing. Main thread only.
#include "client/app/helpers/OneShotTimer.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

struct ScriptEventHooks
{
    // Department 17 command 2: the value, the extra byte and the 32-bit 1.
    std::function<void(uint16_t usValue, uint8_t ucExtra)> kSendReport;
    std::function<void()> kCloseInventory;
    // The inventory window's request to move the weapon (equipment slot 12) into the bag.
    std::function<void()> kUnequipWeapon;
    // The item-upgrade window closed without telling the server.
    std::function<void()> kCloseItemUpgradeWin;
};

struct ScriptWatcher
{
    uint16_t usValue = 0;
    uint8_t ucArmed = 0;
    uint8_t ucExtra = 0;
};

class ScriptEventState
{
public:
    enum Watcher : int
    {
        kInventory,
        kEquip,
        kSpStone,
        kHpStone,
        kItemUpgrade,
        kWeaponTitle,
        kSkill,
        kQuickSlot,
        kWatcherCount,
    };

    // Carries out the event command of a kind with the dialog's value and byte.
    void Apply(uint16_t usKind, uint16_t usValue, uint8_t ucExtra);
    // Disarms the watcher(s) of the kind; nothing is sent.
    void Cancel(uint16_t usKind);

    void FireInventory() { Fire(kInventory); }
    void FireEquip() { Fire(kEquip); }
    void FireItemUpgrade() { Fire(kItemUpgrade); }
    void FireWeaponTitle() { Fire(kWeaponTitle); }
    void FireSkill() { Fire(kSkill); }
    void FireQuickSlot() { Fire(kQuickSlot); }
    // The stones report once, when both have been used, in either order.
    void FireSpStone() { FireStone(kSpStone, kHpStone); }
    void FireHpStone() { FireStone(kHpStone, kSpStone); }

    const ScriptWatcher& GetWatcher(Watcher eWatcher) const { return m_akWatchers[eWatcher]; }
    void Reset();

private:
    void Arm(Watcher eWatcher, uint16_t usValue, uint8_t ucExtra);
    void Fire(Watcher eWatcher);
    void FireStone(Watcher eUsed, Watcher eOther);

    ScriptWatcher m_akWatchers[kWatcherCount];
};

// The timed action of kind 15: for ten seconds a whole game day passes every second (the game
// clock's day length is 1 second, re-based at the current game time); then the report is sent
// and the saved clock values come back, so the clock goes on as if the lapse had not happened.
class TimeLapseAction
{
public:
    static constexpr float kDurationSeconds = 10.0f;
    static constexpr float kLapseDayLength = 1.0f;

    TimeLapseAction(uint16_t usKind, uint16_t usValue, uint8_t ucExtra, float fFrameTime);
    ~TimeLapseAction();
    // Sends the report with the action's value and byte.
    void Execute();
    // True while it keeps running; at the first update after ten seconds: Execute, restore the
    // clock, false.
    bool Update(float fFrameTime);

private:
    uint16_t m_usKind;
    uint16_t m_usValue;
    uint8_t m_ucExtra;
    OneShotTimer m_kTimer;
    // The game clock's day length, base time and base frame time it replaced.
    float m_afSavedClock[3] = {0.0f, 0.0f, 0.0f};
};

class QuestScriptRunner
{
public:
    ScriptEventState& GetState() { return m_kState; }
    void AddAction(std::unique_ptr<TimeLapseAction> spAction);
    // Every running action updated in order; the finished ones destroyed.
    void Update(float fFrameTime);
    size_t GetActionCount() const { return m_kActions.size(); }
    // The frame time kind 15 starts its action with.
    void SetFrameTime(float fTime) { m_fFrameTime = fTime; }
    float GetFrameTime() const { return m_fFrameTime; }
    void Reset();

private:
    ScriptEventState m_kState;
    std::list<std::unique_ptr<TimeLapseAction>> m_kActions;
    float m_fFrameTime = 0.0f;
};

QuestScriptRunner& GetQuestScriptRunner();
ScriptEventHooks& GetScriptEventHooks();
