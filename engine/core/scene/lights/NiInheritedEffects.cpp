/*
 * Sorts effects by kind into the state that geometry is drawn with. Lights, projected lights and
 * projected shadows go into lists ordered by effect index, while environment map and fog map have
 * one slot each. Add and Remove choose the place from the effect's current type, and both keep the
 * texture flag in step with the four texture places.
 */
#include "engine/core/scene/lights/NiInheritedEffects.h"

#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/scene/lights/NiTextureEffect.h"

NiInheritedEffects::NiInheritedEffects() = default;

// The base is default-constructed rather than copied, so the new state takes over the effects but
// nothing the base keeps for kOther. The assignment below likewise leaves the base alone.
NiInheritedEffects::NiInheritedEffects(const NiInheritedEffects& kOther)
    : NiRefObject(),
      m_bHasTextureEffects(kOther.m_bHasTextureEffects),
      m_kLights(kOther.m_kLights),
      m_kProjectedLights(kOther.m_kProjectedLights),
      m_kProjectedShadows(kOther.m_kProjectedShadows),
      m_pkEnvironmentMap(kOther.m_pkEnvironmentMap),
      m_pkFogMap(kOther.m_pkFogMap)
{
}

NiInheritedEffects& NiInheritedEffects::operator=(const NiInheritedEffects& kOther)
{
    m_bHasTextureEffects = kOther.m_bHasTextureEffects;
    m_kLights = kOther.m_kLights;
    m_kProjectedLights = kOther.m_kProjectedLights;
    m_kProjectedShadows = kOther.m_kProjectedShadows;
    m_pkEnvironmentMap = kOther.m_pkEnvironmentMap;
    m_pkFogMap = kOther.m_pkFogMap;
    return *this;
}

NiInheritedEffects::~NiInheritedEffects() = default;

// Keeps the list ascending and free of duplicates. Inserting index 7 into 2, 5, 9 stops at 9 and
// goes in before it; inserting 5 again changes nothing.
void NiInheritedEffects::InsertSorted(EffectList& kList, NiDynamicEffect* pkEffect)
{
    const int32_t iIndex = pkEffect->GetIndex();
    auto kIt = kList.begin();
    while (kIt != kList.end() && (*kIt)->GetIndex() < iIndex)
        ++kIt;
    if (kIt != kList.end() && (*kIt)->GetIndex() == iIndex)
        return;
    kList.insert(kIt, pkEffect);
}

void NiInheritedEffects::RemoveSorted(EffectList& kList, const NiDynamicEffect* pkEffect)
{
    const int32_t iIndex = pkEffect->GetIndex();
    for (auto kIt = kList.begin(); kIt != kList.end(); ++kIt)
    {
        if ((*kIt)->GetIndex() == iIndex)
        {
            kList.erase(kIt);
            return;
        }
        // Ascending order allows an early end: looking for 6 in 2, 5, 9 stops at 9.
        if ((*kIt)->GetIndex() > iIndex)
            return;
    }
}

void NiInheritedEffects::RecomputeTextureFlag()
{
    // Checks all four places, since removing one texture effect says nothing about the others.
    m_bHasTextureEffects = !m_kProjectedLights.empty() || !m_kProjectedShadows.empty() ||
                           m_pkEnvironmentMap != nullptr || m_pkFogMap != nullptr;
}

void NiInheritedEffects::Add(NiDynamicEffect* pkEffect)
{
    if (pkEffect == nullptr)
        return;
    const uint32_t uiEffectType = pkEffect->GetEffectType();
    // Relies on the light kinds being numbered 0 to 3; a light type numbered above SPOT_LIGHT
    // would not be taken as a light here.
    if (uiEffectType <= NiDynamicEffect::SPOT_LIGHT)
    {
        InsertSorted(m_kLights, pkEffect);
        return;
    }
    if (uiEffectType != NiDynamicEffect::TEXTURE_EFFECT)
        return;

    NiTextureEffect* pkTextureEffect = static_cast<NiTextureEffect*>(pkEffect);
    switch (pkTextureEffect->GetTextureType())
    {
    case NiTextureEffect::PROJECTED_LIGHT:
        InsertSorted(m_kProjectedLights, pkEffect);
        break;
    case NiTextureEffect::PROJECTED_SHADOW:
        InsertSorted(m_kProjectedShadows, pkEffect);
        break;
    // A single slot, so the effect added last replaces the earlier one, whatever their indices.
    case NiTextureEffect::ENVIRONMENT_MAP:
        m_pkEnvironmentMap = pkTextureEffect;
        break;
    case NiTextureEffect::FOG_MAP:
        m_pkFogMap = pkTextureEffect;
        break;
    default:
        // A texture mode the renderer does not know has no place in the state.
        return;
    }
    // Only the four known texture modes get here; lights and unknown modes have returned with the
    // flag untouched.
    m_bHasTextureEffects = true;
}

void NiInheritedEffects::Remove(NiDynamicEffect* pkEffect)
{
    if (pkEffect == nullptr)
        return;
    const uint32_t uiEffectType = pkEffect->GetEffectType();
    if (uiEffectType <= NiDynamicEffect::SPOT_LIGHT)
    {
        RemoveSorted(m_kLights, pkEffect);
    }
    else if (uiEffectType == NiDynamicEffect::TEXTURE_EFFECT)
    {
        NiTextureEffect* pkTextureEffect = static_cast<NiTextureEffect*>(pkEffect);
        // The texture type must still be the one the effect was added under, or the search goes to
        // the wrong place and the old entry stays.
        switch (pkTextureEffect->GetTextureType())
        {
        case NiTextureEffect::PROJECTED_LIGHT:
            RemoveSorted(m_kProjectedLights, pkEffect);
            break;
        case NiTextureEffect::PROJECTED_SHADOW:
            RemoveSorted(m_kProjectedShadows, pkEffect);
            break;
        case NiTextureEffect::ENVIRONMENT_MAP:
            // Clears the slot only for its present holder. After adding A and then B, removing A
            // leaves B; removing B empties the slot and does not bring A back.
            if (m_pkEnvironmentMap == pkTextureEffect)
                m_pkEnvironmentMap = nullptr;
            break;
        case NiTextureEffect::FOG_MAP:
            if (m_pkFogMap == pkTextureEffect)
                m_pkFogMap = nullptr;
            break;
        default:
            break;
        }
    }
    RecomputeTextureFlag();
}
