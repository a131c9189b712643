#pragma once
// NiInheritedEffects: the dynamic effects (lights and texture effects) that reach one place of
// the scene graph, as the renderer reads them when it draws geometry there.
//
// Lights, projected lights and projected shadows are kept sorted by effect index (ascending, no
// index twice); the environment map and the fog map are single entries. The record holds no
// references on its effects: an effect that goes away must be followed by
// NiAVObject::UpdateEffects on the affected subtree before the next draw. Built by
// NiAVObject::UpdateEffects and kept by geometry. Main thread only, except reference counting.
#include "engine/core/object/NiRefObject.h"

#include <cstdint>
#include <vector>

class NiDynamicEffect;
class NiTextureEffect;

class NiInheritedEffects : public NiRefObject
{
public:
    using EffectList = std::vector<NiDynamicEffect*>;

    // Empty, the texture-effect flag false.
    NiInheritedEffects();
    // The flag, the three lists (same effects, same order) and the two single entries.
    NiInheritedEffects(const NiInheritedEffects& kOther);
    NiInheritedEffects& operator=(const NiInheritedEffects& kOther);
    ~NiInheritedEffects() override;

    // Ignored for null. A light (effect type 3 or less) goes into the lights by sorted insertion;
    // a texture effect by its texture mode: projected light or projected shadow by sorted
    // insertion, environment map or fog map replacing any previous one; the texture-effect flag
    // becomes true.
    void Add(NiDynamicEffect* pkEffect);
    // Ignored for null. A light leaves the lights (found by its effect index); a projected light
    // or shadow its list; an environment or fog map is cleared only when it is that very effect.
    // The flag is then recomputed from the four texture-effect entries.
    void Remove(NiDynamicEffect* pkEffect);

    // True when any of the projected lights, projected shadows, environment map or fog map is
    // present.
    bool HasTextureEffects() const { return m_bHasTextureEffects; }
    const EffectList& GetLights() const { return m_kLights; }
    const EffectList& GetProjectedLights() const { return m_kProjectedLights; }
    const EffectList& GetProjectedShadows() const { return m_kProjectedShadows; }
    NiTextureEffect* GetEnvironmentMap() const { return m_pkEnvironmentMap; }
    NiTextureEffect* GetFogMap() const { return m_pkFogMap; }

private:
    // Sorted insertion by effect index: nothing when an entry with the same index exists.
    static void InsertSorted(EffectList& kList, NiDynamicEffect* pkEffect);
    // Removes the entry with the effect's index; nothing when there is none.
    static void RemoveSorted(EffectList& kList, const NiDynamicEffect* pkEffect);
    void RecomputeTextureFlag();

    bool m_bHasTextureEffects = false;
    EffectList m_kLights;
    EffectList m_kProjectedLights;
    EffectList m_kProjectedShadows;
    NiTextureEffect* m_pkEnvironmentMap = nullptr;
    NiTextureEffect* m_pkFogMap = nullptr;
};
