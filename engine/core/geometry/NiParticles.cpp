/*
 * Draws particles as points through the renderer, using the states stored on this object.
 * FilterEffectState is static so that NiLines can apply the same rule, and ApplyEffectState runs
 * it before the base class stores the result.
 */
#include "engine/core/geometry/NiParticles.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/renderer/NiRenderer.h"

NiParticles::NiParticles() = default;

NiParticles::NiParticles(NiParticlesData* pkData) : NiGeometry(pkData) {}

NiParticles::~NiParticles() = default;

NiObject* NiParticles::CreateObject()
{
    return new NiParticles;
}

NiRefPtr<NiInheritedEffects> NiParticles::FilterEffectState(NiInheritedEffects* pkState)
{
    // In the common case the caller's own state is returned and shared, without building a new
    // object.
    if (pkState == nullptr || !pkState->HasTextureEffects())
        return pkState;
    // The lights go into a fresh state because the incoming one may be shared with other objects,
    // which must keep their texture effects.
    NiRefPtr<NiInheritedEffects> spLightsOnly = new NiInheritedEffects;
    for (NiDynamicEffect* pkLight : pkState->GetLights())
        spLightsOnly->Add(pkLight);
    return spLightsOnly;
}

void NiParticles::ApplyEffectState(NiInheritedEffects* pkState)
{
    NiRefPtr<NiInheritedEffects> spState = FilterEffectState(pkState);
    NiGeometry::ApplyEffectState(spState.get());
}

void NiParticles::RenderImmediate(NiRenderer* pkRenderer)
{
    NiGeometry::RenderImmediate(pkRenderer);
    if (pkRenderer != nullptr)
        pkRenderer->RenderPoints(this, m_spPropertyState.get(), m_spEffectState.get());
}

void NiParticles::SetDefaultConsistency(bool /*bAssumeHardwareSkinning*/)
{
    // The argument is ignored, and an object without data is left as it is.
    if (m_spModelData)
        m_spModelData->SetConsistency(NiGeometryData::VOLATILE);
}

NiObject* NiParticles::NewCopy(NiCloningContext& kContext)
{
    NiParticles* pkCopy = new NiParticles;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiParticles::GetDebugLines(DebugLineArray& kLines) const
{
    NiGeometry::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiParticles::ms_kTypeRecord.GetName()));
}
