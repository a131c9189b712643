#pragma once
// What the VIEW, ACT and BAT handlers of the in-game state take from parts built elsewhere
// (abnormal-state effects, the main character's push and heals), each through a replaceable
// operation that the owning library installs at start-up. An operation nobody installed is
// passed over (a query answers its neutral value) and reported once ("<name>: not built;
// skipped"). Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class Char;

struct GameViewSeams
{
    // ---- World and windows of the view --------------------------------------------------------
    // The abnormal-state effect of a 12-byte record on the character with the handle.
    std::function<void(uint16_t usHandle, uint32_t uiKind, uint32_t uiSecond, uint32_t uiValue)> kShowAbStateEffect;

    // ---- Movement, actions, rides -------------------------------------------------------------
    // Whether either of the main character's push counters is positive.
    std::function<bool()> kMainCharPushActive;

    // ---- Battle -------------------------------------------------------------------------------
    // The heal effect over the character.
    std::function<void(uint16_t usHandle)> kShowHeal;
    // The abnormal-state bit (0 to 391) of a player whose spawn record still waits to be built,
    // set or cleared; false when no record of the handle waits.
    std::function<bool(uint16_t usHandle, uint32_t uiStateIndex, bool bSet)> kQueuedAbStateBit;
};

GameViewSeams& GetGameViewSeams();

// Installs the operations the characters carry out (the abnormal-state bits of queued spawn
// records, the weapon-title names of spawned players, the timing of their state effects); the others stay with the parts that own them.
void InstallGameViewCharacterSeams();

// An effect attached to the character (it follows the character), started at the frame time;
// nothing for a null character or name, or when the effect's scene cannot be had.
void AttachCharEffectNow(Char* pkChar, const char* pcEffect);
// The same for an aura: shown only while the graphic option's aura switch is on.
void AttachAuraEffectNow(Char* pkChar, const char* pcEffect);

// Calls the operation when installed (true), else reports it once under the name (false).
template <class F, class... Args>
bool CallViewSeam(const F& kFunction, const char* pcName, Args&&... kArgs);

// The report of an operation nobody installed (once per name).
void ReportViewSeam(const char* pcName);

template <class F, class... Args>
bool CallViewSeam(const F& kFunction, const char* pcName, Args&&... kArgs)
{
    if (!kFunction)
    {
        ReportViewSeam(pcName);
        return false;
    }
    kFunction(std::forward<Args>(kArgs)...);
    return true;
}
