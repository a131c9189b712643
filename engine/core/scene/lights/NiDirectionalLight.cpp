/*
 * Derives the light's direction from its world rotation on each transform update and carries it
 * along when the light is cloned.
 */
#include "engine/core/scene/lights/NiDirectionalLight.h"

#include "engine/core/system/DebugLineArray.h"

NiDirectionalLight::NiDirectionalLight() = default;

NiDirectionalLight::~NiDirectionalLight() = default;

NiObject* NiDirectionalLight::CreateObject()
{
    return new NiDirectionalLight;
}

void NiDirectionalLight::UpdateWorldTransform()
{
    NiLight::UpdateWorldTransform();
    // Read after the base step so that it follows the updated rotation. The revision then rises
    // even if the direction came out the same.
    m_kWorldDir = m_kWorld.m_kRotate.GetColumn(0);
    IncRevisionID();
}

NiObject* NiDirectionalLight::NewCopy(NiCloningContext& kContext)
{
    NiDirectionalLight* pkCopy = new NiDirectionalLight;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiDirectionalLight::CopyInto(NiDirectionalLight* pkCopy, NiCloningContext& kContext)
{
    NiLight::CopyInto(pkCopy, kContext);
    // Gives the clone a matching direction before its own first update.
    pkCopy->m_kWorldDir = m_kWorldDir;
}

void NiDirectionalLight::GetDebugLines(DebugLineArray& kLines) const
{
    NiLight::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiDirectionalLight::ms_kTypeRecord.GetName()));
}
