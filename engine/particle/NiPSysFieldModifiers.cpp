#include "engine/particle/NiPSysFieldModifiers.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
// The field's frame in the system, or false when the field does nothing (magnitude 0, no
// particles, no field object).
bool FieldActive(const NiPSysFieldModifier& kField, const NiPSysData* pkData)
{
    return kField.m_fMagnitude != 0.0f && pkData->GetActiveVertexCount() > 0 && kField.m_pkFieldObj != nullptr &&
           pkData->GetParticleInfo() != nullptr && pkData->GetVertices() != nullptr;
}

FieldParticle MakeFieldParticle(float fTime, const NiPSysData* pkData, uint16_t i, const NiPoint3& kCenter)
{
    FieldParticle k;
    k.fDt = fTime - pkData->GetParticleInfo()[i].m_fLastUpdate;
    k.kOffset = pkData->GetVertices()[i].Subtract(kCenter);
    k.fDistanceSqr = k.kOffset.SqrLength();
    k.fDistance = std::sqrt(k.fDistanceSqr);
    return k;
}

bool InRange(const NiPSysFieldModifier& kField, float fDistance)
{
    return !kField.m_bUseMaxDistance || fDistance <= kField.m_fMaxDistance;
}

bool InRangeSqr(const NiPSysFieldModifier& kField, float fDistanceSqr)
{
    return !kField.m_bUseMaxDistance || fDistanceSqr <= kField.m_fMaxDistanceSqr;
}
} // namespace

// ---- Vortex --------------------------------------------------------------------------------------

NiPSysVortexFieldModifier::NiPSysVortexFieldModifier() = default;
NiPSysVortexFieldModifier::NiPSysVortexFieldModifier(const char* pcName, uint32_t uiOrder)
    : NiPSysFieldModifier(pcName, uiOrder)
{
}
NiPSysVortexFieldModifier::~NiPSysVortexFieldModifier() = default;
NiObject* NiPSysVortexFieldModifier::CreateObject()
{
    return new NiPSysVortexFieldModifier;
}

void NiPSysVortexFieldModifier::Update(float fTime, NiPSysData* pkData)
{
    if (!FieldActive(*this, pkData) || (m_kDirection.x == 0.0f && m_kDirection.y == 0.0f && m_kDirection.z == 0.0f))
        return;
    const NiTransform3D M = ObjectToSystem(m_pkFieldObj);
    NiPoint3 kAxis = M.m_kRotate.TimesPoint(m_kDirection);
    kAxis.Unitize();
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
    {
        const FieldParticle k = MakeFieldParticle(fTime, pkData, i, M.m_kTranslate);
        if (k.fDt == 0.0f)
            continue;
        const NiPoint3 q = k.kOffset.Subtract(kAxis.Scale(k.kOffset.Dot(kAxis)));
        const NiPoint3 kTangent = (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) ? q : kAxis.UnitCross(q);
        float fScale = m_fMagnitude * k.fDt;
        if (m_fAttenuation != 0.0f)
        {
            if (k.fDistance == 0.0f || !InRange(*this, k.fDistance))
                continue;
            fScale /= std::pow(k.fDistance, m_fAttenuation);
        }
        else if (m_bUseMaxDistance)
        {
            if (k.fDistance == 0.0f || k.fDistance > m_fMaxDistance)
                continue;
        }
        pkInfo[i].m_kVelocity.AddInPlace(kTangent.Scale(fScale));
    }
}

void NiPSysVortexFieldModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::LoadBinary(kStream);
    m_kDirection.LoadBinary(kStream);
}

void NiPSysVortexFieldModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::SaveBinary(kStream);
    m_kDirection.SaveBinary(kStream);
}

bool NiPSysVortexFieldModifier::IsEqual(const NiObject* pkOther) const
{
    return NiPSysFieldModifier::IsEqual(pkOther) &&
           m_kDirection.Equals(static_cast<const NiPSysVortexFieldModifier*>(pkOther)->m_kDirection);
}

void NiPSysVortexFieldModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysFieldModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysVortexFieldModifier::ms_kTypeRecord.GetName()));
    kLines.Add(m_kDirection.GetViewerString("Direction"));
}

NiObject* NiPSysVortexFieldModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysVortexFieldModifier* pkCopy = new NiPSysVortexFieldModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kDirection = m_kDirection;
    return pkCopy;
}

// ---- Turbulence ----------------------------------------------------------------------------------

NiPSysTurbulenceFieldModifier::NiPSysTurbulenceFieldModifier() = default;
NiPSysTurbulenceFieldModifier::NiPSysTurbulenceFieldModifier(const char* pcName, uint32_t uiOrder)
    : NiPSysFieldModifier(pcName, uiOrder)
{
}
NiPSysTurbulenceFieldModifier::~NiPSysTurbulenceFieldModifier() = default;
NiObject* NiPSysTurbulenceFieldModifier::CreateObject()
{
    return new NiPSysTurbulenceFieldModifier;
}

void NiPSysTurbulenceFieldModifier::SetFrequency(float fFrequency)
{
    m_fFrequency = fFrequency;
    m_fPeriod = fFrequency < 0.0001f ? 10000.0f : 1.0f / fFrequency;
}

void NiPSysTurbulenceFieldModifier::Update(float fTime, NiPSysData* pkData)
{
    if (m_fLastKickTime <= fTime && fTime < m_fLastKickTime + m_fPeriod)
        return;
    m_fLastKickTime = fTime;
    if (!FieldActive(*this, pkData))
        return;
    const NiTransform3D M = ObjectToSystem(m_pkFieldObj);
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
    {
        const FieldParticle k = MakeFieldParticle(fTime, pkData, i, M.m_kTranslate);
        NiPoint3 r;
        r.x = SymmetricRandom();
        r.y = SymmetricRandom();
        r.z = SymmetricRandom();
        float fScale = m_fMagnitude;
        if (m_fAttenuation != 0.0f)
        {
            if (!InRange(*this, k.fDistance))
                continue;
            fScale /= k.fDistance * m_fAttenuation + 1.0f;
        }
        else if (!InRangeSqr(*this, k.fDistanceSqr))
        {
            continue;
        }
        pkInfo[i].m_kVelocity.AddInPlace(r.Scale(fScale));
    }
}

void NiPSysTurbulenceFieldModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::LoadBinary(kStream);
    float fFrequency = 0.0f;
    kStream.ReadFloat(fFrequency);
    SetFrequency(fFrequency);
}

void NiPSysTurbulenceFieldModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::SaveBinary(kStream);
    kStream.WriteFloat(m_fFrequency);
}

bool NiPSysTurbulenceFieldModifier::IsEqual(const NiObject* pkOther) const
{
    return NiPSysFieldModifier::IsEqual(pkOther) &&
           m_fFrequency == static_cast<const NiPSysTurbulenceFieldModifier*>(pkOther)->m_fFrequency;
}

void NiPSysTurbulenceFieldModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysFieldModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysTurbulenceFieldModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Frequency", m_fFrequency));
}

NiObject* NiPSysTurbulenceFieldModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysTurbulenceFieldModifier* pkCopy = new NiPSysTurbulenceFieldModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->SetFrequency(m_fFrequency);
    return pkCopy;
}

// ---- Radial --------------------------------------------------------------------------------------

NiPSysRadialFieldModifier::NiPSysRadialFieldModifier() = default;
NiPSysRadialFieldModifier::NiPSysRadialFieldModifier(const char* pcName, uint32_t uiOrder)
    : NiPSysFieldModifier(pcName, uiOrder)
{
}
NiPSysRadialFieldModifier::~NiPSysRadialFieldModifier() = default;
NiObject* NiPSysRadialFieldModifier::CreateObject()
{
    return new NiPSysRadialFieldModifier;
}

void NiPSysRadialFieldModifier::Update(float fTime, NiPSysData* pkData)
{
    if (!FieldActive(*this, pkData))
        return;
    const NiTransform3D M = ObjectToSystem(m_pkFieldObj);
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    const bool bPlain = !m_bUseMaxDistance && (m_fAttenuation == 0.0f || m_fRadialType == 0.0f);
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
    {
        const FieldParticle k = MakeFieldParticle(fTime, pkData, i, M.m_kTranslate);
        if (k.fDt == 0.0f)
            continue;
        float fScale = k.fDt * m_fMagnitude;
        if (!bPlain)
        {
            if (!InRangeSqr(*this, k.fDistanceSqr))
                continue;
            if (m_fAttenuation != 0.0f && k.fDistanceSqr != 0.0f)
                fScale /= std::max(1.0f, std::pow(k.fDistanceSqr, m_fAttenuation * 0.5f) * m_fRadialType);
        }
        pkInfo[i].m_kVelocity.AddInPlace(k.kOffset.Scale(fScale));
    }
}

void NiPSysRadialFieldModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::LoadBinary(kStream);
    kStream.ReadFloat(m_fRadialType);
}

void NiPSysRadialFieldModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::SaveBinary(kStream);
    kStream.WriteFloat(m_fRadialType);
}

bool NiPSysRadialFieldModifier::IsEqual(const NiObject* pkOther) const
{
    return NiPSysFieldModifier::IsEqual(pkOther) &&
           m_fRadialType == static_cast<const NiPSysRadialFieldModifier*>(pkOther)->m_fRadialType;
}

void NiPSysRadialFieldModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysFieldModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysRadialFieldModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("RadialType", m_fRadialType));
}

NiObject* NiPSysRadialFieldModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysRadialFieldModifier* pkCopy = new NiPSysRadialFieldModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_fRadialType = m_fRadialType;
    return pkCopy;
}

// ---- Gravity field -------------------------------------------------------------------------------

NiPSysGravityFieldModifier::NiPSysGravityFieldModifier() = default;
NiPSysGravityFieldModifier::NiPSysGravityFieldModifier(const char* pcName, uint32_t uiOrder)
    : NiPSysFieldModifier(pcName, uiOrder)
{
}
NiPSysGravityFieldModifier::~NiPSysGravityFieldModifier() = default;
NiObject* NiPSysGravityFieldModifier::CreateObject()
{
    return new NiPSysGravityFieldModifier;
}

void NiPSysGravityFieldModifier::SetDirection(const NiPoint3& kDirection)
{
    m_kDirection = kDirection;
    m_kUnitDirection = kDirection;
    m_kUnitDirection.Unitize();
}

void NiPSysGravityFieldModifier::Update(float fTime, NiPSysData* pkData)
{
    if (!FieldActive(*this, pkData))
        return;
    const NiTransform3D M = ObjectToSystem(m_pkFieldObj);
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    if (!m_bUseMaxDistance && m_fAttenuation == 0.0f)
    {
        NiPoint3 g = M.m_kRotate.TimesPoint(m_kDirection);
        g.Unitize();
        g.ScaleInPlace(m_fMagnitude);
        for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
        {
            const float fDt = fTime - pkInfo[i].m_fLastUpdate;
            if (fDt != 0.0f)
                pkInfo[i].m_kVelocity.AddInPlace(g.Scale(fDt));
        }
        return;
    }
    const NiPoint3 g = M.m_kRotate.TimesPoint(m_kUnitDirection);
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
    {
        const FieldParticle k = MakeFieldParticle(fTime, pkData, i, M.m_kTranslate);
        if (k.fDt == 0.0f || !InRangeSqr(*this, k.fDistanceSqr))
            continue;
        float fK = k.fDt;
        if (m_fAttenuation != 0.0f && k.fDistanceSqr != 0.0f)
            fK /= std::max(1.0f, std::pow(k.fDistanceSqr, m_fAttenuation * 0.5f));
        pkInfo[i].m_kVelocity.AddInPlace(g.Scale(m_fMagnitude * fK));
    }
}

void NiPSysGravityFieldModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::LoadBinary(kStream);
    NiPoint3 kDirection;
    kDirection.LoadBinary(kStream);
    SetDirection(kDirection);
}

void NiPSysGravityFieldModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::SaveBinary(kStream);
    m_kDirection.SaveBinary(kStream);
}

bool NiPSysGravityFieldModifier::IsEqual(const NiObject* pkOther) const
{
    return NiPSysFieldModifier::IsEqual(pkOther) &&
           m_kDirection.Equals(static_cast<const NiPSysGravityFieldModifier*>(pkOther)->m_kDirection);
}

void NiPSysGravityFieldModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysFieldModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysGravityFieldModifier::ms_kTypeRecord.GetName()));
    kLines.Add(m_kDirection.GetViewerString("Direction"));
}

NiObject* NiPSysGravityFieldModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysGravityFieldModifier* pkCopy = new NiPSysGravityFieldModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->SetDirection(m_kDirection);
    return pkCopy;
}

// ---- Drag field ----------------------------------------------------------------------------------

NiPSysDragFieldModifier::NiPSysDragFieldModifier() = default;
NiPSysDragFieldModifier::NiPSysDragFieldModifier(const char* pcName, uint32_t uiOrder)
    : NiPSysFieldModifier(pcName, uiOrder)
{
}
NiPSysDragFieldModifier::~NiPSysDragFieldModifier() = default;
NiObject* NiPSysDragFieldModifier::CreateObject()
{
    return new NiPSysDragFieldModifier;
}

void NiPSysDragFieldModifier::Update(float fTime, NiPSysData* pkData)
{
    if (!FieldActive(*this, pkData))
        return;
    const NiTransform3D M = ObjectToSystem(m_pkFieldObj);
    NiParticleInfo* pkInfo = pkData->GetParticleInfo();
    if (!m_bUseDirection && m_fAttenuation == 0.0f)
    {
        for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
        {
            const FieldParticle k = MakeFieldParticle(fTime, pkData, i, M.m_kTranslate);
            const float c = k.fDt * m_fMagnitude;
            if (m_bUseMaxDistance && (c == 0.0f || k.fDistanceSqr > m_fMaxDistanceSqr))
                continue;
            NiPoint3& v = pkInfo[i].m_kVelocity;
            v = c < 1.0f ? v.Scale(1.0f - c) : NiPoint3(0, 0, 0);
        }
        return;
    }
    NiPoint3 w(0, 0, 0);
    const bool bDirection = m_bUseDirection && !(m_kDirection.x == 0.0f && m_kDirection.y == 0.0f && m_kDirection.z == 0.0f);
    if (bDirection)
    {
        w = M.m_kRotate.TimesPoint(m_kDirection);
        w.Unitize();
    }
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
    {
        const FieldParticle k = MakeFieldParticle(fTime, pkData, i, M.m_kTranslate);
        if (k.fDt == 0.0f || !InRange(*this, k.fDistance))
            continue;
        NiPoint3& v = pkInfo[i].m_kVelocity;
        float l = 1.0f;
        if (bDirection)
        {
            NiPoint3 kUnit = v;
            kUnit.Unitize();
            l = w.Dot(kUnit);
        }
        const float m = l * k.fDt * m_fMagnitude / (k.fDistance * m_fAttenuation + 1.0f);
        v = m < 1.0f ? v.Subtract(v.Scale(m)) : NiPoint3(0, 0, 0);
    }
}

void NiPSysDragFieldModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::LoadBinary(kStream);
    kStream.ReadBool(m_bUseDirection);
    m_kDirection.LoadBinary(kStream);
}

void NiPSysDragFieldModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysFieldModifier::SaveBinary(kStream);
    kStream.WriteBool(m_bUseDirection);
    m_kDirection.SaveBinary(kStream);
}

bool NiPSysDragFieldModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysFieldModifier::IsEqual(pkOther))
        return false;
    const NiPSysDragFieldModifier* d = static_cast<const NiPSysDragFieldModifier*>(pkOther);
    return m_bUseDirection == d->m_bUseDirection && m_kDirection.Equals(d->m_kDirection);
}

void NiPSysDragFieldModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysFieldModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysDragFieldModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("Use Direction", m_bUseDirection));
    kLines.Add(m_kDirection.GetViewerString("Direction"));
}

NiObject* NiPSysDragFieldModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysDragFieldModifier* pkCopy = new NiPSysDragFieldModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_bUseDirection = m_bUseDirection;
    pkCopy->m_kDirection = m_kDirection;
    return pkCopy;
}
