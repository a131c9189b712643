#pragma once
// CharHitQueue: the hits a character has dealt that wait for its animation. A base of every
// Char. Normal attacks queue as attack entries: the first entry's animation is sped up or slowed
// (0.1 to 3.0, up to 5.0 while more attacks wait) so that its blow lands when the server says,
// the pose is held just before the "Hit" text key while the hits have not arrived, and the hits
// are released at the blow. Skill hit groups wait until the skill fires (Char::FireSkillShot) or
// are applied at once (ApplySkillGroups).
//
// The queue owns its entries and groups; Clear and ClearSkillGroups free them unapplied. The
// character's side (its director, speed, sequence offset and how an attack's hits travel) comes
// through the pure virtual operations. Main thread only.
#include "client/characters/combat/HitRecord.h"

#include <cstdint>
#include <list>
#include <memory>

class Char;
class NiControllerSequence;
class NiSequenceDirector;

class CharHitQueue
{
public:
    static constexpr float kMinSpeed = 0.1f;
    static constexpr float kMaxSyncSpeed = 3.0f;
    static constexpr float kCatchUpSpeed = 5.0f;

    CharHitQueue() = default;
    virtual ~CharHitQueue() = default;
    CharHitQueue(const CharHitQueue&) = delete;
    CharHitQueue& operator=(const CharHitQueue&) = delete;

    // Queues a skill hit group (null is ignored) and marks the queue pending.
    void Push(std::unique_ptr<SkillHitGroup> spGroup);
    // Queues an attack (applied at once when the owner's animation cannot show a blow).
    void AddAttack(std::unique_ptr<AttackEntry> spEntry);
    // The hits of the attacks: into the last queued entry, or released at once without one.
    void AddHits(const DamageEventQueue& kHits);
    // Fits the first entry's animation to its delay (once per entry).
    void SyncSpeed();
    // The per-frame step of the queue (release at the end of the attack, speed changes).
    void Update(float fTime);
    // Holds the pose just before the "Hit" text key while hits are awaited; false unless waiting.
    bool HoldAtHitKey();
    // Releases every entry's hits now.
    void ReleaseAll();
    // ReleaseAll, then the normal animation speed unless a state's one-shot action plays.
    void Flush();
    // Frees every entry unapplied; speed 1.0.
    void Clear();
    void ApplySkillGroups(Char* pkAttacker);
    void ClearSkillGroups();
    // The hit list of the first skill group with the key, or null.
    DamageEventQueue* FindSkillGroup(uint16_t usKey);
    // The first skill group, taken out of the queue (null without one).
    std::unique_ptr<SkillHitGroup> TakeFirstSkillGroup();
    bool HasAttacks() const { return !m_kAttacks.empty(); }
    bool HasNoSkillGroups() const { return m_kSkillGroups.empty(); }
    size_t GetAttackCount() const { return m_kAttacks.size(); }
    const std::list<std::unique_ptr<AttackEntry>>& GetAttacks() const { return m_kAttacks; }
    const std::list<std::unique_ptr<SkillHitGroup>>& GetSkillGroups() const { return m_kSkillGroups; }
    float GetCurrentSpeed() const { return m_fCurrentSpeed; }
    float GetTargetSpeed() const { return m_fTargetSpeed; }
    float GetHoldThreshold() const { return m_fHoldThreshold; }
    int32_t GetReleasedCount() const { return m_iReleasedCount; }
    uint16_t GetHitTargetHandle() const { return m_usHitTarget; }
    bool IsHitPending() const { return m_bPending; }
    bool IsWaitingForHits() const { return m_bWaiting; }
    uint8_t GetPhase() const { return m_ucPhase; }

protected:
    // The character's side of the queue.
    virtual NiSequenceDirector* GetHitDirector() const = 0;
    virtual Char* GetHitOwner() = 0;
    virtual void SetHitAnimationSpeed(float fSpeed) = 0;
    // The current sequence's offset so that it shows fTime.
    virtual void SetHitSequenceTime(float fTime) = 0;
    // How the entry's hits reach their targets (at once or by projectile).
    virtual void ReleaseAttack(AttackEntry& rkEntry) = 0;
    // The first queued attack entry, or null.
    AttackEntry* FirstAttack() { return m_kAttacks.empty() ? nullptr : m_kAttacks.front().get(); }
    void PopFirstAttack();

private:
    // The owner's current sequence id and sequence (null without one).
    NiControllerSequence* CurrentSequence(int32_t& riId);

    float m_fCurrentSpeed = 1.0f;
    float m_fTargetSpeed = 1.0f;
    int32_t m_iSyncedId = -2;
    std::list<std::unique_ptr<AttackEntry>> m_kAttacks;
    std::list<std::unique_ptr<SkillHitGroup>> m_kSkillGroups;
    bool m_bPending = false;
    uint16_t m_usHitTarget = 0xFFFF;
    int32_t m_iReleasedCount = 0;
    int32_t m_iSerialCounter = 0;
    float m_fHoldThreshold = 100.0f;
    uint8_t m_ucPhase = 0;
    bool m_bWaiting = false;
};
