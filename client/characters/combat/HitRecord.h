#pragma once
// Hit records: the server's per-target result of one blow (damage and flag bits, the target's HP
// after it), collected into a DamageEventQueue per attack or skill use and applied when the
// attacker's animation shows the blow: damage digits and hit texts, the hit sound, the target's
// damage shake and its death. The HP is applied when a record is added (Add), the rest when the
// queue is applied (ApplyAll). A record whose target handle has no character is dropped quietly.
//
// A projectile carries a copy of a DamageEventQueue (as the world's ProjectileHitQueue) and
// applies it on arrival with its caster as attacker.
//
// The display, the sound and the camera shake are the world's hit display, the sound manager and
// the world camera; CombatHooks carries those calls so that a test can record them instead. The tournament tests
// belong to the guild tournament above the characters (CombatTournamentOwner, installed by the
// in-game state's tournament); with no owner no tournament is running. Main thread only.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <vector>

class Char;

struct CombatHooks
{
    // The hit display over the target (damage digits and hit texts by the display bits).
    std::function<void(uint16_t usTarget, uint32_t uiFlags)> kShowHit;
    // A positioned sound (the hit and fire sounds).
    std::function<void(const char* pcName, const NiPoint3& kPoint)> kPlaySound;
    // A camera shake from the camera-shake row of the key (critical hits of the player).
    std::function<void(uint32_t uiKey)> kCameraShake;
};
CombatHooks& GetCombatHooks();
void ResetCombatHooks();

// The guild tournament as the hit records ask it.
class CombatTournamentOwner
{
public:
    virtual ~CombatTournamentOwner() = default;
    // How many of the tournament's two "running" tests hold (0 to 2): a match is running, and
    // the player is on the tournament map.
    virtual int CountHpTests() const = 0;
};
// Installs the owner (null: none, no tournament running); answers the one installed before.
CombatTournamentOwner* SetCombatTournamentOwner(CombatTournamentOwner* pkOwner);
CombatTournamentOwner* GetCombatTournamentOwner();

// Hit flag bits of the server's 32-bit hit word; the low 16 bits are the damage.
namespace hit_flag
{
constexpr uint32_t kDamageMask = 0x0000FFFFu;
constexpr uint32_t kStyle = 0x00800000u;       // bit 23
constexpr uint32_t kText24 = 0x01000000u;      // bit 24: shown even with bit 26
constexpr uint32_t kText25 = 0x02000000u;      // bit 25
constexpr uint32_t kNoDamage = 0x04000000u;    // bit 26
constexpr uint32_t kHidden27 = 0x08000000u;    // bit 27
constexpr uint32_t kDisplay28 = 0x10000000u;   // bit 28
constexpr uint32_t kText29 = 0x20000000u;      // bit 29
constexpr uint32_t kCritical = 0x40000000u;    // bit 30
constexpr uint32_t kKilled = 0x80000000u;      // bit 31
constexpr uint32_t kDisplayMask = 0x77C0FFFFu;
constexpr uint32_t kDisplay28Mask = 0x1000FFFFu;
}  // namespace hit_flag

// The HP sequence numbers that carry no HP value (tournament application skipped).
constexpr uint32_t kNoHpSequence = 0xFFFF0000u;
constexpr uint32_t kNoHpSequence2 = 0xFFFE0000u;

struct HitRecord
{
    uint8_t ucShow = 1;
    uint32_t uiFlags = 0;
    uint16_t usTarget = 0xFFFF;
    int32_t iHp = 0;
    uint32_t uiHpSequence = kNoHpSequence;

    // Shake, display, sound, critical camera shake and death of the target; nothing without an
    // attacker or when the handle has no character.
    void Apply(Char* pkAttacker) const;
};

class DamageEventQueue
{
public:
    // Appends the record and applies its HP at once (the target window's value for the followed
    // character, the tournament tests, and unless bit 29 the character's HP). Answers 1.
    uint8_t Add(uint32_t uiFlags, uint16_t usTarget, uint32_t uiHpSequence, int32_t iHp, uint8_t ucShow);
    // HitRecord::Apply on every record in order, then empties the queue.
    void ApplyAllFrom(Char* pkAttacker);
    // The same with the character of the handle as attacker.
    void ApplyAll(uint16_t usCaster);
    // Moves the other queue's records to the end of this one.
    void TakeFrom(DamageEventQueue& rkOther);
    size_t GetCount() const { return m_kRecords.size(); }
    // Copies of the records appended without applying any HP again.
    void CopyFrom(const DamageEventQueue& kOther);
    void Clear() { m_kRecords.clear(); }
    bool IsEmpty() const { return m_kRecords.empty(); }
    const HitRecord* First() const { return m_kRecords.empty() ? nullptr : &m_kRecords.front(); }
    std::vector<HitRecord>& Records() { return m_kRecords; }
    const std::vector<HitRecord>& Records() const { return m_kRecords; }

private:
    std::vector<HitRecord> m_kRecords;
};

// The hits of one skill use: the skill's view id, its records and the message's 16-bit key.
struct SkillHitGroup
{
    uint16_t usSkillViewId = 0xFFFF;
    DamageEventQueue kHits;
    uint16_t usKey = 0;
};

// One queued normal attack.
struct AttackEntry
{
    int32_t iAttackIndex = 0;
    float fStartTime = 0.0f;   // frame time the attack began
    float fDelay = 0.0f;       // seconds from the start to the blow
    bool bSynced = false;
    bool bMerge = false;
    bool bLast = false;
    DamageEventQueue kHits;
    int32_t iSerial = -1;
    bool bHasHits = false;
};

// The DamageSoundInfo name of attack kind 1..16 against armour kind 1..11; null outside those
// ranges, without the table or row, or for "-".
const char* GetDamageSoundName(int32_t iAttackKind, int32_t iArmourKind);

// Releases a skill hit group at once: a shooting skill launches its projectile (the hits travel
// with it), any other applies the hits. Nothing without an attacker or hits, or when the group's
// view id has no ActiveSkillView row.
void ApplicateImmediately(SkillHitGroup& rkGroup, Char* pkAttacker);

// The character-side points effects and projectiles use: the chest point (the model's "Chest"
// attach point, else the position raised by 30) and the weapon point (the "Weapon" attach point,
// else the position raised by 25).
NiPoint3 GetCharHitPoint(const Char& kChar);
NiPoint3 GetCharWeaponPoint(const Char& kChar);
// Launches a projectile from the caster to the target through the effect manager, carrying the
// hits (the queue is emptied on success). False when the effect cannot be had: the hits stay.
bool LaunchCharProjectile(const char* pcName, const char* pcImpact, Char& rkCaster, Char& rkTarget, float fSpeed,
                          DamageEventQueue& rkHits, int32_t iValue);
