/*
 * Drives a projectile from launch to impact. Launch sets the start point and hands the path to the
 * mover; Update then moves along it, re-aims at the target's chest point and copies the mover's
 * position to the model. Arrival is nothing but the mover standing still, so a stop for a lost
 * target and a stop within range both end the effect, and OnFinished asks for the target's point
 * once more before it plays or applies anything. The ribbon hangs on the world's effect layer, not
 * under the projectile, and has to be detached by hand.
 */
#include "client/world/effect/ArrowEff.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/AfterImgEff.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/EffectOwner.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstring>

namespace
{
void CopyName(char (&acOut)[ArrowEff::kNameBytes], const char* pcName)
{
    // Clearing first and copying at most 35 characters keeps the last byte zero, so the name stays
    // terminated; pcName must not point into acOut.
    std::memset(acOut, 0, sizeof(acOut));
    if (pcName != nullptr)
        std::memcpy(acOut, pcName, strnlen(pcName, sizeof(acOut) - 1));
}

bool HasImpact(const char* pcName)
{
    return pcName[0] != '\0' && std::strcmp(pcName, "-") != 0;
}

// The chest point of the target while it is there and shown.
bool ShownChestPoint(uint16_t usHandle, NiPoint3& rkPoint)
{
    return GetEffectOwner().ShownChestPoint(usHandle, rkPoint);
}

bool LookAtPoint(uint16_t usHandle, NiPoint3& rkPoint)
{
    return GetEffectOwner().OwnerPoint(usHandle, rkPoint);
}
}

ArrowEff::ArrowEff(NiNode* pkScene, uint16_t usOwner) : Effect(pkScene, false, usOwner)
{
    m_kMover.SetSpeed(m_fSpeed);
}

ArrowEff::~ArrowEff()
{
    RemoveTrail();
}

NiRefPtr<Effect> ArrowEff::Clone() const
{
    NiRefPtr<ArrowEff> spCopy(new ArrowEff(nullptr, kNoCharHandle));
    CopyTo(*spCopy);
    // Target, caster, hits and impact settings are not carried over; the copy needs its own before
    // it is launched.
    spCopy->SetSpeed(m_fSpeed);
    spCopy->m_ucUserFlag = m_ucUserFlag;
    return NiRefPtr<Effect>(spCopy.get());
}

void ArrowEff::SetSpeed(float fSpeed)
{
    m_fSpeed = fSpeed;
    m_kMover.SetSpeed(fSpeed);
}

void ArrowEff::SetImpactName(const char* pcName)
{
    CopyName(m_acImpactName, pcName);
}

void ArrowEff::SetSecondName(const char* pcName)
{
    CopyName(m_acSecondName, pcName);
}

void ArrowEff::AddHits(std::unique_ptr<ProjectileHitQueue> spHits)
{
    if (!spHits)
        return;
    // The first queue is adopted whole; later ones are emptied into it, so earlier hits keep their
    // place in front.
    if (!m_spHits)
        m_spHits = std::move(spHits);
    else
        m_spHits->TakeFrom(*spHits);
}

void ArrowEff::Launch(float fTime, const NiPoint3& kFrom, const NiPoint3& kTo)
{
    SetTranslate(kFrom);
    m_kMover.Teleport(kFrom);
    m_kMover.Start(fTime, kFrom, kTo);
}

AfterImgEff* ArrowEff::GetTrail() const
{
    return m_spTrail.get();
}

void ArrowEff::Start(float fTime)
{
    Effect::Start(fTime);
    StartTrail(EffectManager::Get().Now(), kTrailSeconds);
}

void ArrowEff::StartTrail(float fTime, float fDuration)
{
    // A second start must not leave the earlier ribbon hanging on the effect layer.
    RemoveTrail();
    NiNode* pkRoot = GetSceneRoot();
    if (pkRoot == nullptr)
        return;
    m_spTrail = CreateProjectileTrail(pkRoot->FindObjectByName("AfterImg000"));
    if (!m_spTrail)
        return;
    m_spTrail->SetDuration(fDuration);
    m_spTrail->Start(fTime);
    WorldMap& rkWorld = WorldMap::Get();
    if (rkWorld.IsInitialized() && m_spTrail->GetSceneRoot() != nullptr)
        rkWorld.AttachToEffectLayer(m_spTrail->GetSceneRoot());
}

void ArrowEff::RemoveTrail()
{
    if (!m_spTrail)
        return;
    NiNode* pkRoot = m_spTrail->GetSceneRoot();
    if (pkRoot != nullptr && pkRoot->GetParent() != nullptr)
        pkRoot->GetParent()->DetachChild(pkRoot);
    m_spTrail = nullptr;
}

void ArrowEff::Update(float fTime)
{
    Effect::Update(fTime);
    m_kMover.Update(fTime);
    NiPoint3 kTarget;
    if (!ShownChestPoint(m_usTarget, kTarget))
    {
        m_kMover.Stop();
        RemoveTrail();
        return;
    }
    m_kMover.MoveTo(kTarget);
    if (GetSceneRoot() != nullptr)
    {
        const NiPoint3 kPosition = m_kMover.GetCurrent();
        SetTranslate(kPosition);
        // Points from the target back to the projectile; its length is the distance left, so 15
        // units counts as arrived and 25 does not.
        NiPoint3 kAway = kPosition.Subtract(kTarget);
        if (kAway.Length() < kArrivalRange)
        {
            m_kMover.Stop();
            RemoveTrail();
        }
        NiNode* pkPrimary = GetPrimaryNode();
        NiAVObject* pkWeapon = pkPrimary != nullptr ? pkPrimary->FindObjectByName("MyWeapon") : nullptr;
        if (pkWeapon != nullptr)
        {
            NiMatrix3x3 kSpin;
            // Scaled by the frame time, so the spin does not depend on the frame rate: a 0.02 s
            // frame turns the weapon by 0.5.
            kSpin.FromYAngle(GetFrameTime().fDelta * kWeaponSpinPerSecond);
            pkWeapon->SetRotate(pkWeapon->GetRotate().TimesMatrix(kSpin));
        }
        else
        {
            kAway.Unitize();
            SetRotateB(kAway);
        }
    }
    if (m_spTrail)
    {
        if (!m_spTrail->IsFinished(fTime))
        {
            m_spTrail->Update(fTime);
            return;
        }
        RemoveTrail();
    }
}

bool ArrowEff::IsFinished(float fTime) const
{
    // With a duration of 3 and a start at 10, a projectile still flying ends just after 13;
    // OnFinished then finds it not arrived and plays nothing.
    return HasArrived() || fTime - m_fStartTime > m_fDuration;
}

void ArrowEff::OnFinished(float fTime)
{
    NiPoint3 kTargetPoint;
    if (HasArrived() && LookAtPoint(m_usTarget, kTargetPoint))
    {
        EffectManager& rkManager = EffectManager::Get();
        if (m_iImpactKind == 1 && HasImpact(m_acImpactName))
            rkManager.PlayEffectAt(m_acImpactName, kTargetPoint, GetDirection().Scale(-1.0f), fTime, 1.0f);
        else if (m_iImpactKind == 0 && HasImpact(m_acImpactName))
            rkManager.PlayCharEffect(m_acImpactName, m_usTarget, m_kImpactDirection.Scale(-1.0f), fTime);
        NiPoint3 kCasterPoint;
        // The hits need the caster to be found as well; if it is not, the reset below drops them
        // unapplied.
        if (m_spHits && LookAtPoint(m_usCaster, kCasterPoint))
            m_spHits->ApplyAll(m_usCaster);
        m_spHits.reset();
    }
    RemoveTrail();
}
