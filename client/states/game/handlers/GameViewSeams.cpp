#include "client/states/game/handlers/GameViewSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/character/Char.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/handlers/GameSkillEffects.h"
#include "client/world/effect/EffectManager.h"

#include <memory>

GameViewSeams& GetGameViewSeams()
{
    static GameViewSeams s_kSeams;
    return s_kSeams;
}

void AttachCharEffectNow(Char* pkChar, const char* pcEffect)
{
    if (pkChar == nullptr || pcEffect == nullptr)
        return;
    EffectManager::Get().PlayCharEffect(pcEffect, pkChar->GetHandle(), Char::kNoDirection, GetFrameTime().fTime);
}

void ReportViewSeam(const char* pcName)
{
    ReportSeam(pcName);
}

namespace
{
// A battle hit as the characters' hit record: the extra value is the HP sequence number. Adding
// applies the remaining HP at once; the rest waits for the blow.
void AddHit(DamageEventQueue& rkQueue, const BattleHit& kHit)
{
    rkQueue.Add(kHit.uiHitWord, kHit.usTarget, kHit.usExtra, kHit.iRemainingHp, kHit.ucFlag);
}
}  // namespace

void InstallGameViewCharacterSeams()
{
    GameViewSeams& kSeams = GetGameViewSeams();

    // State changes of a player whose build still waits go into its queued record.
    kSeams.kQueuedAbStateBit = [](uint16_t usHandle, uint32_t uiStateIndex, bool bSet) {
        return CharMgr::Get().SetQueuedAbStateBit(usHandle, uiStateIndex, bSet);
    };
    // Weapon titles of spawned players are named as the weapon-title messages name them.
    CharMgr::WeaponTitleText() = [](uint16_t usMobId, int iVariant) { return FormatWeaponTitleName(usMobId, iVariant); };

    // Rides.
    kSeams.kMount = [](Char* pkChar, uint16_t usRideId) {
        if (pkChar != nullptr)
            pkChar->Mount(usRideId);
    };
    kSeams.kDismount = [](Char* pkChar) {
        if (pkChar != nullptr)
            pkChar->Dismount();
    };

    // Damage reactions and deaths.
    kSeams.kDamageReaction = [](Char* pkChar, uint32_t uiFlags) {
        if (pkChar != nullptr)
            pkChar->TryActDamage(uiFlags, false);
    };
    // The skills' effects on their casters and targets.
    kSeams.kAttachSkillEffect = &AttachSkillEffectToChar;
    kSeams.kDie = [](Char* pkChar) {
        if (pkChar != nullptr)
            pkChar->Die();
    };

    // The hit queue: skill uses wait on the caster keyed by their use id; swing hits join the
    // attacker's queued attack and land at its blow.
    kSeams.kPushSkillUse = [](Char* pkCaster, const SkillUseRecord& kRecord) {
        if (pkCaster == nullptr)
            return;
        auto spGroup = std::make_unique<SkillHitGroup>();
        spGroup->usSkillViewId = kRecord.usSkillId;
        spGroup->usKey = kRecord.usExtra;
        for (const BattleHit& kHit : kRecord.kHits)
            AddHit(spGroup->kHits, kHit);
        pkCaster->Push(std::move(spGroup));
    };
    kSeams.kAddToCurrentAttack = [](Char* pkAttacker, const BattleHit& kHit) {
        if (pkAttacker == nullptr)
            return;
        DamageEventQueue kHits;
        AddHit(kHits, kHit);
        pkAttacker->AddHits(kHits);
    };
    kSeams.kAppendToPendingUse = [](Char* pkCaster, uint16_t usUseId, const BattleHit& kHit) {
        DamageEventQueue* pkHits = pkCaster != nullptr ? pkCaster->FindSkillGroup(usUseId) : nullptr;
        if (pkHits == nullptr)
            return false;
        AddHit(*pkHits, kHit);
        return true;
    };
    kSeams.kApplyHitsNow = [](Char* pkCaster, const std::vector<BattleHit>& kHits) {
        DamageEventQueue kQueue;
        for (const BattleHit& kHit : kHits)
            AddHit(kQueue, kHit);
        kQueue.ApplyAllFrom(pkCaster);
    };
    kSeams.kFlushHits = [](Char* pkChar) {
        if (pkChar == nullptr)
            return;
        pkChar->Flush();
        pkChar->ApplySkillGroups(pkChar);
    };

    // Attacks: the swing starts on the defender and waits for its hits; a stopped attack shows
    // the hits it still holds before its action ends.
    kSeams.kQueueAttack = [](Char* pkAttacker, int32_t iKind, float fSeconds, uint16_t usDefender) {
        if (pkAttacker == nullptr)
            return;
        Char* pkDefender = CharMgr::Get().FindByHandle(usDefender);
        if (pkDefender != nullptr && pkDefender != pkAttacker)
            pkAttacker->StartAttackOn(pkDefender, iKind);
        auto spEntry = std::make_unique<AttackEntry>();
        spEntry->iAttackIndex = iKind;
        spEntry->fStartTime = pkAttacker->GetFrameTime();
        spEntry->fDelay = fSeconds;
        pkAttacker->AddAttack(std::move(spEntry));
    };
    kSeams.kStopAttack = [](Char* pkAttacker) {
        if (pkAttacker == nullptr)
            return;
        pkAttacker->Flush();
        pkAttacker->CancelAction(0);
    };
}
