/*
 * Adds a cone to the point light: an angle, an exponent and a direction taken from the world
 * rotation. The angle and exponent are streamed and compared. The direction is derived state,
 * cloned but neither streamed nor compared, so a newly loaded light has its default direction
 * until its first world update.
 */
#include "engine/core/scene/lights/NiSpotLight.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiSpotLight::NiSpotLight() = default;

NiSpotLight::~NiSpotLight() = default;

NiObject* NiSpotLight::CreateObject()
{
    return new NiSpotLight;
}

void NiSpotLight::UpdateWorldTransform()
{
    NiPointLight::UpdateWorldTransform();
    // Must follow the base step, which brings m_kWorld up to date. Column 0 is where the rotation
    // takes the model x axis: a quarter turn that takes x to y gives (0, 1, 0).
    m_kWorldDir = m_kWorld.m_kRotate.GetColumn(0);
    // Raised again once the direction is stored, so the final revision covers it too.
    IncRevisionID();
}

NiObject* NiSpotLight::NewCopy(NiCloningContext& kContext)
{
    NiSpotLight* pkCopy = new NiSpotLight;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiSpotLight::CopyInto(NiSpotLight* pkCopy, NiCloningContext& kContext)
{
    NiPointLight::CopyInto(pkCopy, kContext);
    pkCopy->m_kWorldDir = m_kWorldDir;
    pkCopy->m_fSpotAngle = m_fSpotAngle;
    pkCopy->m_fSpotExponent = m_fSpotExponent;
}

void NiSpotLight::LoadBinary(NiObjectStream& kStream)
{
    NiPointLight::LoadBinary(kStream);
    kStream.ReadFloat(m_fSpotAngle);
    kStream.ReadFloat(m_fSpotExponent);
}

void NiSpotLight::SaveBinary(NiObjectStream& kStream)
{
    NiPointLight::SaveBinary(kStream);
    kStream.WriteFloat(m_fSpotAngle);
    kStream.WriteFloat(m_fSpotExponent);
}

bool NiSpotLight::IsEqual(const NiObject* pkOther) const
{
    if (!NiPointLight::IsEqual(pkOther))
        return false;
    const NiSpotLight* pkLight = static_cast<const NiSpotLight*>(pkOther);
    return m_fSpotAngle == pkLight->m_fSpotAngle && m_fSpotExponent == pkLight->m_fSpotExponent;
}

void NiSpotLight::GetDebugLines(DebugLineArray& kLines) const
{
    NiPointLight::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiSpotLight::ms_kTypeRecord.GetName()));
    kLines.Add(m_kWorldDir.GetViewerString("m_kWorldDir"));
    kLines.Add(ViewerStringFloat("m_fSpotAngle", m_fSpotAngle));
    kLines.Add(ViewerStringFloat("m_fSpotExponent", m_fSpotExponent));
}
