/*
 * Carries the state shared by the light kinds through cloning, streaming, comparison and debug
 * output. Each of these steps runs the NiDynamicEffect part first, then handles the dimmer and the
 * ambient, diffuse and specular colours in that order. Loading and saving must keep the same
 * order, since fields are read back by position.
 */
#include "engine/core/scene/lights/NiLight.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/RendererReleaseHooks.h"

namespace
{
// Exact float comparison without tolerance: 0.5 and 0.5001 differ, and a NaN component makes a
// colour unequal even to itself.
bool LightColorsEqual(const NiColorRGB& kA, const NiColorRGB& kB)
{
    return kA.r == kB.r && kA.g == kB.g && kA.b == kB.b;
}
} // namespace

NiLight::NiLight() = default;

NiLight::~NiLight()
{
    // Runs while the light's own fields and its effect part still exist; both are destroyed after
    // this body.
    RendererReleaseEffect(this);
}

void NiLight::CopyInto(NiLight* pkCopy, NiCloningContext& kContext)
{
    NiDynamicEffect::CopyInto(pkCopy, kContext);
    pkCopy->m_fDimmer = m_fDimmer;
    pkCopy->m_kAmb = m_kAmb;
    pkCopy->m_kDiff = m_kDiff;
    pkCopy->m_kSpec = m_kSpec;
}

void NiLight::LoadBinary(NiObjectStream& kStream)
{
    NiDynamicEffect::LoadBinary(kStream);
    kStream.ReadFloat(m_fDimmer);
    m_kAmb.LoadBinary(kStream);
    m_kDiff.LoadBinary(kStream);
    m_kSpec.LoadBinary(kStream);
}

void NiLight::SaveBinary(NiObjectStream& kStream)
{
    NiDynamicEffect::SaveBinary(kStream);
    kStream.WriteFloat(m_fDimmer);
    m_kAmb.SaveBinary(kStream);
    m_kDiff.SaveBinary(kStream);
    m_kSpec.SaveBinary(kStream);
}

bool NiLight::IsEqual(const NiObject* pkOther) const
{
    if (!NiDynamicEffect::IsEqual(pkOther))
        return false;
    const NiLight* pkLight = static_cast<const NiLight*>(pkOther);
    return m_fDimmer == pkLight->m_fDimmer && LightColorsEqual(m_kAmb, pkLight->m_kAmb) &&
           LightColorsEqual(m_kDiff, pkLight->m_kDiff) && LightColorsEqual(m_kSpec, pkLight->m_kSpec);
}

void NiLight::GetDebugLines(DebugLineArray& kLines) const
{
    NiDynamicEffect::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiLight::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("m_fDimmer", m_fDimmer));
    kLines.Add(m_kAmb.GetViewerString("m_kAmb"));
    kLines.Add(m_kDiff.GetViewerString("m_kDiff"));
    kLines.Add(m_kSpec.GetViewerString("m_kSpec"));
}
