#pragma once
// ArrowEff: a projectile (arrow, bolt, thrown weapon). It flies in a straight line at its speed
// toward a target character, re-aimed at the target's chest point every frame, trails a ribbon
// for its first second, and on arrival plays its impact effect and applies the hits it carries
// with its caster as the attacker. A target that is gone or hidden stops it where it is (it then
// counts as arrived, but without a target nothing is played or applied). Characters are reached
// by handle through the installed EffectOwner; the hits are an opaque queue the in-game code
// fills. Made by EffectManager::LaunchArrowEffect and owned by the manager; main thread only.
#include "client/world/motion/MoveController.h"
#include "client/world/effect/Effect.h"

#include <memory>

class AfterImgEff;

// The hits a projectile carries: applied once on arrival with the caster as attacker.
class ProjectileHitQueue
{
public:
    virtual ~ProjectileHitQueue() = default;
    // Applies every record with the caster of the handle as attacker and empties the queue.
    virtual void ApplyAll(uint16_t usCaster) = 0;
    // Moves every record of the other queue to the end of this one.
    virtual void TakeFrom(ProjectileHitQueue& rkOther) = 0;
    virtual size_t GetCount() const = 0;
};

class ArrowEff final : public Effect
{
    NI_DECLARE_TYPE_RECORD(ArrowEff, Effect)

public:
    static constexpr size_t kNameBytes = 36;
    static constexpr float kArrivalRange = 20.0f;
    static constexpr float kTrailSeconds = 1.0f;
    static constexpr float kWeaponSpinPerSecond = 25.0f;

    // The scene (a private clone) and the caster's handle as owner; no trails of the scene.
    ArrowEff(NiNode* pkScene, uint16_t usOwner);
    ~ArrowEff() override;

    NiRefPtr<Effect> Clone() const override;
    void Start(float fTime) override;
    void Update(float fTime) override;
    // Arrived, or flying longer than the duration.
    bool IsFinished(float fTime) const override;
    // Impact and hits when arrived at a target that is still there; the trail goes in any case.
    void OnFinished(float fTime) override;

    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float fSpeed);
    uint16_t GetTargetHandle() const { return m_usTarget; }
    void SetTargetHandle(uint16_t usHandle) { m_usTarget = usHandle; }
    uint16_t GetCasterHandle() const { return m_usCaster; }
    void SetCasterHandle(uint16_t usHandle) { m_usCaster = usHandle; }
    bool HasArrived() const { return !m_kMover.IsMoving(); }
    // Null empties; longer names are cut to 35 characters.
    void SetImpactName(const char* pcName);
    void SetSecondName(const char* pcName);
    const char* GetImpactName() const { return m_acImpactName; }
    const char* GetSecondName() const { return m_acSecondName; }
    void SetUserValue(uint32_t uiValue) { m_uiUserValue = uiValue; }
    uint32_t GetUserValue() const { return m_uiUserValue; }
    uint8_t GetUserFlag() const { return m_ucUserFlag; }
    void SetUserFlag(uint8_t ucFlag) { m_ucUserFlag = ucFlag; }
    // Moves the queue's records into the projectile's (null is ignored).
    void AddHits(std::unique_ptr<ProjectileHitQueue> spHits);
    size_t GetHitCount() const { return m_spHits ? m_spHits->GetCount() : 0; }
    void SetImpactDirection(const NiPoint3& kDirection) { m_kImpactDirection = kDirection; }
    // 1: the impact is placed at the target; 0: it follows the target.
    void SetImpactKind(int32_t iKind) { m_iImpactKind = iKind; }
    // Starts the flight from the point to the target point at the time.
    void Launch(float fTime, const NiPoint3& kFrom, const NiPoint3& kTo);
    MoveController& GetMover() { return m_kMover; }
    AfterImgEff* GetTrail() const;

private:
    void StartTrail(float fTime, float fDuration);
    void RemoveTrail();

    float m_fSpeed = 500.0f;
    uint16_t m_usTarget = kNoCharHandle;
    uint16_t m_usCaster = kNoCharHandle;
    MoveController m_kMover;
    char m_acImpactName[kNameBytes] = {};
    uint32_t m_uiUserValue = 0;
    uint8_t m_ucUserFlag = 1;
    std::unique_ptr<ProjectileHitQueue> m_spHits;
    NiPoint3 m_kImpactDirection;
    NiRefPtr<AfterImgEff> m_spTrail;
    char m_acSecondName[kNameBytes] = {};
    int32_t m_iImpactKind = 1;
};

// What the character code hands over to launch a projectile: the two characters' handles, the
// start point (the caster's weapon point, or its kind-2 point), the target's chest point, the
// unit direction from caster to target, the caster's facing, and for a "MyWeapon" name the
// caster's weapon node (flown as a spinning copy).
struct ArrowLaunch
{
    uint16_t usCaster = kNoCharHandle;
    uint16_t usTarget = kNoCharHandle;
    NiPoint3 kStart;
    NiPoint3 kTargetPoint;
    NiPoint3 kDirection;
    NiPoint3 kCasterFacing;
    NiAVObject* pkWeapon = nullptr;
};
