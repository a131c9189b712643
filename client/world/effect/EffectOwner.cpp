/*
 * Falls back to a static neutral object whenever no owner is installed, so callers of
 * GetEffectOwner can use the reference without a null test; an installed object must stay alive
 * until SetEffectOwner is called again with null or another owner.
 */
#include "client/world/effect/EffectOwner.h"

namespace
{
EffectOwner s_kNeutralEffectOwner;
EffectOwner* s_pkEffectOwner = nullptr;
}

bool EffectOwner::OwnerSequenceId(uint16_t, uint32_t&)
{
    return false;
}

uint16_t EffectOwner::MainCharHandle()
{
    return 0xFFFF;
}

bool EffectOwner::ShownChestPoint(uint16_t, NiPoint3&)
{
    return false;
}

bool EffectOwner::OwnerPoint(uint16_t, NiPoint3&)
{
    return false;
}

int EffectOwner::OwnerDisplay(uint16_t)
{
    return -1;
}

bool EffectOwner::FindHitTarget(uint16_t, HitTarget&)
{
    return false;
}

bool EffectOwner::AttachCriticalEffect(uint16_t)
{
    return false;
}

void EffectOwner::CriticalOnStateKind307(uint16_t) {}

void SetEffectOwner(EffectOwner* pkOwner)
{
    s_pkEffectOwner = pkOwner;
}

EffectOwner& GetEffectOwner()
{
    return s_pkEffectOwner != nullptr ? *s_pkEffectOwner : s_kNeutralEffectOwner;
}
