/*
 * Draws line geometry by passing itself and its inherited property and effect states to the
 * renderer, after the base geometry step. Effect states arrive through ApplyEffectState, which
 * stores a version without texture effects for RenderImmediate to use later.
 */
#include "engine/core/geometry/NiLines.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/geometry/NiLinesData.h"
#include "engine/core/geometry/NiParticles.h"
#include "engine/core/renderer/NiRenderer.h"

NiLines::NiLines() = default;

NiLines::NiLines(NiLinesData* pkData) : NiGeometry(pkData) {}

NiLines::~NiLines() = default;

NiObject* NiLines::CreateObject()
{
    return new NiLines;
}

void NiLines::ApplyEffectState(NiInheritedEffects* pkState)
{
    // The local smart pointer keeps a newly built lights-only state alive until the base call has
    // returned.
    NiRefPtr<NiInheritedEffects> spState = NiParticles::FilterEffectState(pkState);
    NiGeometry::ApplyEffectState(spState.get());
}

void NiLines::RenderImmediate(NiRenderer* pkRenderer)
{
    NiGeometry::RenderImmediate(pkRenderer);
    if (pkRenderer != nullptr)
        pkRenderer->RenderLines(this, m_spPropertyState.get(), m_spEffectState.get());
}

NiObject* NiLines::NewCopy(NiCloningContext& kContext)
{
    NiLines* pkCopy = new NiLines;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiLines::GetDebugLines(DebugLineArray& kLines) const
{
    NiGeometry::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiLines::ms_kTypeRecord.GetName()));
}
