/*
 * Carries a blow's result from the server's message to the screen in two stages.
 * DamageEventQueue::Add stores a record and settles the HP straight away, while shake, digits,
 * sound and death wait until the queue is applied and HitRecord::Apply runs for each record.
 * Between the two stages the records may sit in an attack entry or skill group, or travel inside a
 * projectile that applies them when told to. ApplicateImmediately picks between projectile and
 * direct application from the skill's view row. The hooks and the tournament owner are shared by
 * all queues.
 */
#include "client/characters/combat/HitRecord.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/world/effect/ArrowEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/HitResultEffect.h"
#include "client/world/map/WorldMap.h"
#include "client/world/motion/CameraOscillator.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <utility>

namespace
{
// The hits a projectile carries to its target.
class ProjectileHits final : public ProjectileHitQueue
{
public:
    // CopyFrom and not Add: the HP was already applied when the records were first added, and Add
    // would apply it again.
    explicit ProjectileHits(const DamageEventQueue& kHits) { m_kHits.CopyFrom(kHits); }
    void ApplyAll(uint16_t usCaster) override { m_kHits.ApplyAll(usCaster); }
    void TakeFrom(ProjectileHitQueue& rkOther) override
    {
        // A queue of another kind is left untouched, since its records cannot be reached through
        // the base class.
        if (auto* pkOther = dynamic_cast<ProjectileHits*>(&rkOther); pkOther && pkOther != this)
            m_kHits.TakeFrom(pkOther->m_kHits);
    }
    size_t GetCount() const override { return m_kHits.GetCount(); }

private:
    DamageEventQueue m_kHits;
};

// Hit records show through the world's hit display, sound through the sound manager and shake
// the world's camera; a test replaces them to record what a hit does.
CombatHooks MakeCombatDefaults()
{
    CombatHooks kHooks;
    kHooks.kShowHit = [](uint16_t usTarget, uint32_t uiFlags) { HitResultEffect::Get().Show(usTarget, uiFlags); };
    kHooks.kPlaySound = [](const char* pcName, const NiPoint3& kPoint) {
        SoundManager::GetInstance().Play3DSound(pcName, kPoint);
    };
    kHooks.kCameraShake = [](uint32_t uiKey) { WorldMap::Get().CameraShake(FindCamShakeRow(uiKey)); };
    return kHooks;
}

CombatHooks& Hooks()
{
    // Built on first use, so a caller running during static initialisation still finds the
    // defaults in place. ResetCombatHooks assigns into this same object, which keeps references
    // from GetCombatHooks valid.
    static CombatHooks s_kHooks = MakeCombatDefaults();
    return s_kHooks;
}

CombatTournamentOwner* s_pkTournament = nullptr;

// How many tournament tests hold; none while nobody answers.
int TournamentTests()
{
    if (s_pkTournament == nullptr)
        return 0;
    const int iTests = s_pkTournament->CountHpTests();
    // The count becomes a loop bound in DamageEventQueue::Add, so an owner's answer outside 0 to 2
    // is clamped: 5 becomes 2 and -1 becomes 0.
    return iTests < 0 ? 0 : iTests > 2 ? 2 : iTests;
}

void ShowHit(uint16_t usTarget, uint32_t uiFlags)
{
    // Calling an empty std::function throws, so a hook that was set to nothing simply does
    // nothing.
    if (Hooks().kShowHit)
        Hooks().kShowHit(usTarget, uiFlags);
}

void PlaySoundAt(const char* pcName, const NiPoint3& kPoint)
{
    if (Hooks().kPlaySound)
        Hooks().kPlaySound(pcName, kPoint);
}

bool IsNamedEffect(const char* pcName)
{
    // Tables write "-" where there is no effect or sound; it counts as unnamed just like null and
    // empty text.
    return pcName && pcName[0] != '\0' && std::strcmp(pcName, "-") != 0;
}

// The world point of an attach point, or the position raised by the height.
NiPoint3 AttachPointOr(const Char& kChar, uint32_t uiAttach, float fRaise)
{
    // The raise belongs to the fallback only; an attach point is used exactly where the model has
    // it.
    if (NiNode* pkNode = kChar.GetModel().GetAttachPoint(uiAttach))
        return pkNode->GetWorldTranslate();
    NiPoint3 kPoint = kChar.GetPosition();
    kPoint.z += fRaise;
    return kPoint;
}
}  // namespace

CombatHooks& GetCombatHooks()
{
    return Hooks();
}

void ResetCombatHooks()
{
    Hooks() = MakeCombatDefaults();
}

CombatTournamentOwner* SetCombatTournamentOwner(CombatTournamentOwner* pkOwner)
{
    // The previous owner is handed back so that a temporary replacement can restore it afterwards.
    return std::exchange(s_pkTournament, pkOwner);
}

CombatTournamentOwner* GetCombatTournamentOwner()
{
    return s_pkTournament;
}

NiPoint3 GetCharHitPoint(const Char& kChar)
{
    return AttachPointOr(kChar, CharModel::ATTACH_CHEST, 30.0f);
}

NiPoint3 GetCharWeaponPoint(const Char& kChar)
{
    return AttachPointOr(kChar, CharModel::ATTACH_WEAPON, 25.0f);
}

// The record is stored before the target is looked up, so it stays queued even if the handle has
// no character yet; Apply looks the handle up again later.
uint8_t DamageEventQueue::Add(uint32_t uiFlags, uint16_t usTarget, uint32_t uiHpSequence, int32_t iHp, uint8_t ucShow)
{
    HitRecord kRecord;
    kRecord.ucShow = ucShow;
    kRecord.uiFlags = uiFlags;
    kRecord.usTarget = usTarget;
    kRecord.iHp = iHp;
    kRecord.uiHpSequence = uiHpSequence;
    m_kRecords.push_back(kRecord);
    Char* pkTarget = CharMgr::Get().FindByHandle(usTarget);
    if (!pkTarget)
        return 1;
    // Only the low 16 bits go to the character. Both no-HP numbers shrink to 0 here, which is why
    // the test below compares the full 32-bit value.
    const uint16_t usSequence = uint16_t(uiHpSequence);
    if (g_PKMAINCHAR && g_PKMAINCHAR->GetTargetInfoHandle() == usTarget)
        pkTarget->ApplyServerTotHp(usSequence, iHp);
    const int iTests = TournamentTests();
    if (uiHpSequence != kNoHpSequence && uiHpSequence != kNoHpSequence2)
        for (int i = 0; i < iTests; ++i)
            pkTarget->ApplyServerHP(usSequence, iHp);
    // Bit 29 holds back this call only; the target window and tournament calls above do not look
    // at it.
    if ((uiFlags & hit_flag::kText29) == 0)
        pkTarget->ApplyServerHP(usSequence, iHp);
    return 1;
}

void DamageEventQueue::ApplyAllFrom(Char* pkAttacker)
{
    // Applying may kill a target whose death flushes other queues; work on a taken copy.
    std::vector<HitRecord> kRecords;
    // After the swap the member is empty, so a nested call on this queue cannot apply a record
    // twice, and records added meanwhile wait for the next call. The queue is emptied even when
    // the attacker is null and no record has an effect.
    kRecords.swap(m_kRecords);
    for (const HitRecord& kRecord : kRecords)
        kRecord.Apply(pkAttacker);
}

void DamageEventQueue::ApplyAll(uint16_t usCaster)
{
    // The caster is looked up at this moment, not when the hits were queued. If it has gone by
    // then, the records are used up without effect.
    ApplyAllFrom(CharMgr::Get().FindByHandle(usCaster));
}

void DamageEventQueue::TakeFrom(DamageEventQueue& rkOther)
{
    // Taking from itself would insert a vector's own range into it, which is not allowed, and then
    // clear every record.
    if (&rkOther == this)
        return;
    m_kRecords.insert(m_kRecords.end(), rkOther.m_kRecords.begin(), rkOther.m_kRecords.end());
    rkOther.m_kRecords.clear();
}

void DamageEventQueue::CopyFrom(const DamageEventQueue& kOther)
{
    m_kRecords.insert(m_kRecords.end(), kOther.m_kRecords.begin(), kOther.m_kRecords.end());
}

void HitRecord::Apply(Char* pkAttacker) const
{
    if (!pkAttacker)
        return;
    Char* pkTarget = CharMgr::Get().FindByHandle(usTarget);
    if (!pkTarget)
        return;
    if (pkTarget->GetHp() == pkTarget->GetMaxHp())
        pkTarget->SetPrevHp(pkTarget->GetMaxHp());
    int32_t iGroup = -1;
    pkTarget->GetSequenceId(false, &iGroup, nullptr);
    // A target already in this group gets no further damage shake, and its result is shown only if
    // this record carries the kill bit.
    const bool bDying = iGroup == 500000;
    const bool b24 = (uiFlags & hit_flag::kText24) != 0;
    const bool b26 = (uiFlags & hit_flag::kNoDamage) != 0;
    const bool b28 = (uiFlags & hit_flag::kDisplay28) != 0;
    const bool b29 = (uiFlags & hit_flag::kText29) != 0;
    const bool b31 = (uiFlags & hit_flag::kKilled) != 0;
    if (!b26 && !b28 && !b29 && !bDying)
        pkTarget->TryActDamage(uiFlags, false);
    const bool bShowResult = b31 || !bDying;
    // Bit 26 suppresses the result unless bit 24 or 29 is set too, so 0x05000000 is shown and
    // 0x04000000 is not. The mask strips the kill bit among others: a killing blow of 100,
    // 0x80000064, is displayed as 0x00000064.
    if (ucShow != 0 && bShowResult && (!b26 || b24 || b29))
        ShowHit(usTarget, uiFlags & hit_flag::kDisplayMask);
    // This display ignores ucShow and the dying state, and it takes the place of the hit sound.
    if (b28)
        ShowHit(usTarget, uiFlags & hit_flag::kDisplay28Mask);
    else if (!b26 && !b29)
    {
        if (const char* pcSound = GetDamageSoundName(pkAttacker->GetAttackType(), pkTarget->GetHitSize()))
            PlaySoundAt(pcSound, GetCharHitPoint(*pkTarget));
    }
    if ((uiFlags & hit_flag::kCritical) != 0 && pkAttacker == g_PKMAINCHAR && CameraShakeOptionOn())
    {
        if (Hooks().kCameraShake)
            Hooks().kCameraShake(1);
    }
    // Placed after the display and sound, so a target in this mode still shows the hit and only
    // its death is skipped.
    if (pkTarget->GetActMode() == 3)
        return;
    if (b31 && !b26)
        pkTarget->Die();
}

// Rows are attack kinds and 32-byte columns are armour kinds, both counted from 1: attack 2
// against armour 3 reads row 1 at byte 64. The returned pointer refers to a static buffer that the
// next call overwrites, so use or copy it first.
const char* GetDamageSoundName(int32_t iAttackKind, int32_t iArmourKind)
{
    constexpr size_t kNameBytes = 32;
    constexpr int32_t kColumns = 11;
    if (iAttackKind < 1 || iAttackKind > 16 || iArmourKind < 1 || iArmourKind > kColumns)
        return nullptr;
    const DamageSoundInfoTable* pkTable = DamageSoundInfoTable::GetInstance();
    if (!pkTable)
        return nullptr;
    ByteReader kReader = pkTable->GetRowReader(uint32_t(iAttackKind - 1));
    if (!kReader.Ok() || !kReader.Seek(size_t(iArmourKind - 1) * kNameBytes))
        return nullptr;
    // One name at a time is handed out, copied terminated out of its fixed field.
    static char s_acName[kNameBytes + 1];
    s_acName[0] = '\0';
    // A row that ends inside the field gives null and not a cut-off name. The buffer has one byte
    // more than the field, leaving room for the terminator when all 32 bytes are used.
    if (kReader.Remaining() < kNameBytes || !kReader.FieldText(s_acName, sizeof(s_acName), kNameBytes))
        return nullptr;
    return IsNamedEffect(s_acName) ? s_acName : nullptr;
}

bool LaunchCharProjectile(const char* pcName, const char* pcImpact, Char& rkCaster, Char& rkTarget, float fSpeed,
                          DamageEventQueue& rkHits, int32_t iValue)
{
    ArrowLaunch kLaunch;
    kLaunch.usCaster = rkCaster.GetHandle();
    kLaunch.usTarget = rkTarget.GetHandle();
    kLaunch.kStart = GetCharWeaponPoint(rkCaster);
    kLaunch.kTargetPoint = GetCharHitPoint(rkTarget);
    NiPoint3 kDirection = kLaunch.kTargetPoint.Subtract(kLaunch.kStart);
    const float fLength = kDirection.Length();
    // When both points coincide there is no direction to normalise and the division would be by
    // zero, so the caster's heading is used.
    kLaunch.kDirection = fLength > 0.0f ? kDirection.Scale(1.0f / fLength) : rkCaster.GetHeadingVector();
    kLaunch.kCasterFacing = rkCaster.GetHeadingVector();
    kLaunch.pkWeapon = rkCaster.GetModel().GetAttachPoint(CharModel::ATTACH_WEAPON);
    // The projectile gets a copy: a launch that fails leaves the caller's hits to be applied at once
    // instead of being lost with the refused queue.
    auto spHits = std::make_unique<ProjectileHits>(rkHits);
    // The value is the impact kind: 1 places the hit effect at the target, 0 hangs it on the target.
    const bool bLaunched = EffectManager::Get().LaunchArrowEffect(pcName, pcImpact, kLaunch, rkCaster.GetFrameTime(),
                                                                  fSpeed, std::move(spHits), iValue);
    // From here the projectile's copy is the only one, so the same hits cannot be applied a second
    // time by the caller.
    if (bLaunched)
        rkHits.Clear();
    return bLaunched;
}

void ApplicateImmediately(SkillHitGroup& rkGroup, Char* pkAttacker)
{
    if (!pkAttacker || rkGroup.kHits.IsEmpty())
        return;
    // Without a view row the hits stay in the group unapplied; the caller still owns them.
    CharSkillViewRow kView;
    if (!CharSkillViewRow::Find(rkGroup.usSkillViewId, kView))
        return;
    // Only the first record's target is aimed at. The projectile carries the whole group, so
    // records for other targets are applied together with it.
    Char* pkTarget = CharMgr::Get().FindByHandle(rkGroup.kHits.First()->usTarget);
    // A shooting skill whose first target no longer exists falls through to direct application, so
    // the remaining targets still get their hits.
    if (kView.iProjectile == 1 && pkTarget)
    {
        if (!LaunchCharProjectile(kView.acProjectileEffect, kView.acHitEffect, *pkAttacker, *pkTarget,
                                  float(kView.uiProjectileSpeed), rkGroup.kHits, kView.iProjectileValue))
        {
            // Without the projectile's scene the hits land at once rather than never.
            rkGroup.kHits.ApplyAllFrom(pkAttacker);
            return;
        }
        // Played only after a successful launch, so the fallback above stays without a firing
        // sound.
        if (IsNamedEffect(kView.acFireSound))
            PlaySoundAt(kView.acFireSound, GetCharWeaponPoint(*pkAttacker));
        rkGroup.kHits.Clear();
        os::OutputDebugStringA("ApplicateImmediately - shot effect\n");
        return;
    }
    rkGroup.kHits.ApplyAllFrom(pkAttacker);
}
