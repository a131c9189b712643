/*
 * Provides creation, cloning and debug text for a light that adds no fields of its own, which is
 * why NewCopy needs nothing beyond the inherited copy step.
 */
#include "engine/core/scene/lights/NiAmbientLight.h"

#include "engine/core/system/DebugLineArray.h"

NiAmbientLight::NiAmbientLight() = default;

NiAmbientLight::~NiAmbientLight() = default;

NiObject* NiAmbientLight::CreateObject()
{
    return new NiAmbientLight;
}

NiObject* NiAmbientLight::NewCopy(NiCloningContext& kContext)
{
    NiAmbientLight* pkCopy = new NiAmbientLight;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiAmbientLight::GetDebugLines(DebugLineArray& kLines) const
{
    NiLight::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAmbientLight::ms_kTypeRecord.GetName()));
}
