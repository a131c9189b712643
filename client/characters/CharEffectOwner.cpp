/*
 * Answers questions about an effect's owner by looking its handle up in the character manager
 * again on every call, so no character pointer is kept that could go stale when a character is
 * removed. A handle without a character is an ordinary case with its own answer, and output
 * parameters are then left as they were. The object holds no state of its own; even the own
 * character is read from the global each time.
 */
#include "client/characters/CharEffectOwner.h"

#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "engine/core/scene/nodes/NiNode.h"

bool CharEffectOwner::OwnerSequenceId(uint16_t usHandle, uint32_t& ruiSequenceId)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (!pkChar)
        return false;
    ruiSequenceId = uint32_t(pkChar->GetSequenceId(false, nullptr, nullptr));
    return true;
}

uint16_t CharEffectOwner::MainCharHandle()
{
    return g_PKMAINCHAR ? g_PKMAINCHAR->GetHandle() : kNoCharHandle;
}

bool CharEffectOwner::ShownChestPoint(uint16_t usHandle, NiPoint3& rkPoint)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    // A character that exists but is not shown counts as missing here, while OwnerPoint still
    // gives a point for it.
    if (!pkChar || !pkChar->IsShown())
        return false;
    rkPoint = GetCharHitPoint(*pkChar);
    return true;
}

bool CharEffectOwner::OwnerPoint(uint16_t usHandle, NiPoint3& rkPoint)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (!pkChar)
        return false;
    rkPoint = pkChar->GetLookAtCameraPoint();
    return true;
}

int CharEffectOwner::OwnerDisplay(uint16_t usHandle)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (!pkChar)
        return -1;
    // Three answers: -1 for no character, 0 for hidden, 1 for shown. This test comes first, so
    // metamorphosis hides the effects of the own character too, whatever its glow says.
    if (pkChar->IsMetamorphosed())
        return 0;
    // The own character's auras go while its spectral glow shows it invisible; another
    // character's follow its visibility.
    if (pkChar == g_PKMAINCHAR)
        return pkChar->IsSpectralGlowOn() ? 0 : 1;
    return pkChar->IsVisible() ? 1 : 0;
}

bool CharEffectOwner::FindHitTarget(uint16_t usHandle, HitTarget& rkTarget)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (!pkChar)
        return false;
    rkTarget.kLookAt = pkChar->GetLookAtCameraPoint();
    // The number rises from where the name plate sits (raised while riding, lowered in a house).
    rkTarget.kNamePlate = pkChar->GetNamePlatePos();
    rkTarget.bMonster = pkChar->IsMob();
    return true;
}

bool CharEffectOwner::AttachCriticalEffect(uint16_t usHandle)
{
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (!pkChar)
        return false;
    NiAVObject* pkNode = pkChar->GetModel().GetAttachPoint(CharModel::ATTACH_CHEST);
    // A model without a chest attach point gets the effect at its root instead.
    if (!pkNode)
        pkNode = pkChar->GetRoot();
    return EffectManager::Get().AttachEffectToNode(nullptr, "Critical_Chest", pkNode, nullptr, usHandle,
                                                   pkChar->GetFrameTime(), false, false, false, true);
}

void CharEffectOwner::CriticalOnStateKind307(uint16_t usHandle)
{
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        if (pkChar->HasAbStateOfKind(307))
            pkChar->FlushHitsAndPlayGroup400000();
}

CharEffectOwner& GetCharEffectOwner()
{
    static CharEffectOwner s_kOwner;
    return s_kOwner;
}
