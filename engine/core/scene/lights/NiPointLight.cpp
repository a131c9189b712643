/*
 * Adds three attenuation terms to the light state and marks the light as changed on each world
 * update. Cloning, streaming, comparison and debug output run the NiLight step first and then take
 * the constant, linear and quadratic terms in that order, which loading and saving must share.
 */
#include "engine/core/scene/lights/NiPointLight.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiPointLight::NiPointLight() = default;

NiPointLight::~NiPointLight() = default;

NiObject* NiPointLight::CreateObject()
{
    return new NiPointLight;
}

void NiPointLight::UpdateWorldTransform()
{
    NiLight::UpdateWorldTransform();
    // The world translation is the light's position, so a cached copy of the light is out of date
    // once the base step has run. The revision rises even when the transform comes out unchanged.
    IncRevisionID();
}

NiObject* NiPointLight::NewCopy(NiCloningContext& kContext)
{
    // CopyInto is picked by static type, not virtually, so a derived class needs its own NewCopy
    // to clone its extra fields.
    NiPointLight* pkCopy = new NiPointLight;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiPointLight::CopyInto(NiPointLight* pkCopy, NiCloningContext& kContext)
{
    NiLight::CopyInto(pkCopy, kContext);
    pkCopy->m_fAtten0 = m_fAtten0;
    pkCopy->m_fAtten1 = m_fAtten1;
    pkCopy->m_fAtten2 = m_fAtten2;
}

void NiPointLight::LoadBinary(NiObjectStream& kStream)
{
    NiLight::LoadBinary(kStream);
    kStream.ReadFloat(m_fAtten0);
    kStream.ReadFloat(m_fAtten1);
    kStream.ReadFloat(m_fAtten2);
}

void NiPointLight::SaveBinary(NiObjectStream& kStream)
{
    NiLight::SaveBinary(kStream);
    kStream.WriteFloat(m_fAtten0);
    kStream.WriteFloat(m_fAtten1);
    kStream.WriteFloat(m_fAtten2);
}

bool NiPointLight::IsEqual(const NiObject* pkOther) const
{
    if (!NiLight::IsEqual(pkOther))
        return false;
    const NiPointLight* pkLight = static_cast<const NiPointLight*>(pkOther);
    return m_fAtten0 == pkLight->m_fAtten0 && m_fAtten1 == pkLight->m_fAtten1 && m_fAtten2 == pkLight->m_fAtten2;
}

void NiPointLight::GetDebugLines(DebugLineArray& kLines) const
{
    NiLight::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPointLight::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("m_fAtten0", m_fAtten0));
    kLines.Add(ViewerStringFloat("m_fAtten1", m_fAtten1));
    kLines.Add(ViewerStringFloat("m_fAtten2", m_fAtten2));
}
