#pragma once
// What the VIEW, ACT and BAT handlers of the in-game state take from parts built elsewhere
// (effects on characters, portals, rides, hit queues, deferred character events and
// the battle windows), each through a replaceable operation that the owning library installs at
// start-up. An operation nobody installed is passed over (a query answers its neutral value) and
// reported once ("<name>: not built; skipped"). Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class Char;

// One hit as a battle message gives it: the hit word (value in the low 16 bits, result bits
// above), the target, a 16-bit extra value, the target's remaining HP and the apply flag.
struct BattleHit
{
    uint32_t uiHitWord = 0;
    uint16_t usTarget = 0xFFFF;
    uint16_t usExtra = 0;
    int32_t iRemainingHp = 0;
    uint8_t ucFlag = 0;
};

// A skill's use as the casting character keeps it until its hits land.
struct SkillUseRecord
{
    uint16_t usSkillId = 0xFFFF;
    uint16_t usExtra = 0;
    std::vector<BattleHit> kHits;
};

struct GameViewSeams
{
    // ---- World and windows of the view --------------------------------------------------------
    // A 60-byte portal record added to the mini-house portal list.
    std::function<void(std::span<const uint8_t> kRecord)> kAddPortal;
    // Every abnormal state of the character of that kind takes the value as its remaining value.
    std::function<void(Char* pkChar, uint32_t uiKind, uint32_t uiValue)> kSetAbStateValue;
    // The abnormal-state effect of a 12-byte record on the character with the handle.
    std::function<void(uint16_t usHandle, uint32_t uiKind, uint32_t uiSecond, uint32_t uiValue)> kShowAbStateEffect;

    // ---- Movement, actions, rides -------------------------------------------------------------
    std::function<void(Char* pkChar, uint16_t usRideId)> kMount;
    std::function<void(Char* pkChar)> kDismount;
    // The ride window: opened with the ride id, closed, or given a value.
    std::function<void(uint16_t usRideId)> kOpenRidePetWin;
    std::function<void()> kCloseRidePetWin;
    std::function<void(uint16_t usValue)> kSetRideValue;
    std::function<void(uint16_t usNpcId)> kShowNpcDialog;
    // Auto-run switched off and the follow target cleared.
    std::function<void()> kStopAutoRunAndFollow;
    std::function<void(Char* pkChar, float fSeconds)> kSetMotionTimeout;
    // The damage reaction for the hit flags (0: the plain reaction).
    std::function<void(Char* pkChar, uint32_t uiFlags)> kDamageReaction;
    // Whether either of the main character's push counters is positive.
    std::function<bool()> kMainCharPushActive;
    std::function<void(float fX, float fY, float fZ)> kSetDashTarget;
    // The casting bar: kind 0 start (milliseconds), 1 finish, 2 cancel.
    std::function<void(int32_t iOperation, int32_t iMilliseconds)> kCastingBar;

    // ---- Battle -------------------------------------------------------------------------------
    std::function<void(Char* pkChar)> kDie;
    // The hit queue: a skill use pushed on the caster; a hit added to the attacker's current
    // attack; a hit appended to the caster's pending use of the id (false when none waits); hits
    // applied at once; every pending hit applied.
    std::function<void(Char* pkCaster, const SkillUseRecord& kRecord)> kPushSkillUse;
    std::function<void(Char* pkAttacker, const BattleHit& kHit)> kAddToCurrentAttack;
    std::function<bool(Char* pkCaster, uint16_t usUseId, const BattleHit& kHit)> kAppendToPendingUse;
    std::function<void(Char* pkCaster, const std::vector<BattleHit>& kHits)> kApplyHitsNow;
    std::function<void(Char* pkChar)> kFlushHits;
    // The attack action queued on the attacker (kind, interval seconds, defender).
    std::function<void(Char* pkAttacker, int32_t iKind, float fSeconds, uint16_t usDefender)> kQueueAttack;
    std::function<void(Char* pkAttacker)> kStopAttack;
    // Deferred character events.
    std::function<void(uint32_t uiAmount, uint16_t usHandle)> kQueueExpEvent;
    std::function<void(uint16_t usHandle, uint16_t usWaitFor)> kQueueLevelUpEffect;
    // The own level-up: the level, then the handle and the status block when the message held
    // them (an empty span otherwise).
    std::function<void(uint8_t ucLevel, uint16_t usHandle, std::span<const uint8_t> kStatus)> kQueueOwnLevelUp;
    std::function<void(uint16_t usKiller)> kQueueKilledBy;
    // The heal effect over the character.
    std::function<void(uint16_t usHandle)> kShowHeal;
    // One ammunition unit consumed when a class-26 item is equipped.
    std::function<void()> kConsumeAmmunition;
    // The screen overlay's colour effect of the state (76 or 370): reset, or its pulse started.
    std::function<void(bool bStart, uint32_t uiStateIndex)> kScreenOverlay;
    // The abnormal-state bit (0 to 391) of a player whose spawn record still waits to be built,
    // set or cleared; false when no record of the handle waits.
    std::function<bool(uint16_t usHandle, uint32_t uiStateIndex, bool bSet)> kQueuedAbStateBit;
    // The target-of-target window refreshed.
    std::function<void()> kRefreshTargetOfTarget;
    // The skill's effect on a character (variant 0 the caster's, 1 the target's).
    std::function<void(Char* pkChar, uint16_t usSkillId, int32_t iVariant)> kAttachSkillEffect;
    std::function<void(uint32_t uiValue)> kSetBattleValue;
};

GameViewSeams& GetGameViewSeams();

// Installs the operations the characters carry out (equipment, rides, damage reactions, deaths,
// hit queues and attacks); the others stay with the parts that own them.
void InstallGameViewCharacterSeams();
// Interface sounds, the dash target, the battle value and character tags.
void InstallGameViewReceivers();

// An effect attached to the character (it follows the character), started at the frame time;
// nothing for a null character or name, or when the effect's scene cannot be had.
void AttachCharEffectNow(Char* pkChar, const char* pcEffect);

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
