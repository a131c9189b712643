#include "engine/particle/NiPSysFieldModifier.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/DebugLineArray.h"

NiPSysFieldModifier::NiPSysFieldModifier() = default;
NiPSysFieldModifier::NiPSysFieldModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysFieldModifier::~NiPSysFieldModifier() = default;

void NiPSysFieldModifier::SetMaxDistance(float fDistance)
{
    m_fMaxDistance = fDistance;
    m_fMaxDistanceSqr = fDistance * fDistance;
}

void NiPSysFieldModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadLinkId();
    kStream.ReadFloat(m_fMagnitude);
    kStream.ReadFloat(m_fAttenuation);
    kStream.ReadBool(m_bUseMaxDistance);
    float fMax = 0.0f;
    kStream.ReadFloat(fMax);
    SetMaxDistance(fMax);
}

void NiPSysFieldModifier::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::ResolveLinks(kStream);
    m_pkFieldObj = ParticleResolveLinkAs<NiAVObject>(kStream, "(field object link of another class)");
}

void NiPSysFieldModifier::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::PostResolveLinks(kStream);
    if (!ParticleInSameScene(m_pkFieldObj, m_pkTarget))
        m_pkFieldObj = nullptr;
}

void NiPSysFieldModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkFieldObj);
    kStream.WriteFloat(m_fMagnitude);
    kStream.WriteFloat(m_fAttenuation);
    kStream.WriteBool(m_bUseMaxDistance);
    kStream.WriteFloat(m_fMaxDistance);
}

bool NiPSysFieldModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysFieldModifier* f = static_cast<const NiPSysFieldModifier*>(pkOther);
    return ParticleSceneObjectsEqual(m_pkFieldObj, f->m_pkFieldObj) && m_fMagnitude == f->m_fMagnitude &&
           m_fAttenuation == f->m_fAttenuation && m_bUseMaxDistance == f->m_bUseMaxDistance &&
           m_fMaxDistance == f->m_fMaxDistance;
}

void NiPSysFieldModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysFieldModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Field Object", ParticleObjectName(m_pkFieldObj)));
    kLines.Add(ViewerStringFloat("Magnitude", m_fMagnitude));
    kLines.Add(ViewerStringFloat("Attenuation", m_fAttenuation));
    kLines.Add(ViewerStringBool("Use Max Distance", m_bUseMaxDistance));
    kLines.Add(ViewerStringFloat("Max Distance", m_fMaxDistance));
}

void NiPSysFieldModifier::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifier::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysFieldModifier*>(pkCopy)->m_pkFieldObj = ParticleCloneOrSelf(kContext, m_pkFieldObj);
}

void NiPSysFieldModifier::CopyInto(NiPSysFieldModifier* pkCopy, NiCloningContext& kContext)
{
    NiPSysModifier::CopyInto(pkCopy, kContext);
    pkCopy->m_pkFieldObj = m_pkFieldObj;
    pkCopy->m_fMagnitude = m_fMagnitude;
    pkCopy->m_fAttenuation = m_fAttenuation;
    pkCopy->m_bUseMaxDistance = m_bUseMaxDistance;
    pkCopy->SetMaxDistance(m_fMaxDistance);
}
