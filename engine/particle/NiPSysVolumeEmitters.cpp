#include "engine/particle/NiPSysVolumeEmitters.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysRandom.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

void PlaceInSystem(const NiTransform3D& kT, const NiPoint3& kLocal, NiPoint3& rkPosition, NiPoint3& rkVelocity)
{
    rkPosition = kT.TransformPoint(kLocal);
    rkVelocity = kT.m_kRotate.TimesPoint(rkVelocity);
}
} // namespace

// ---- Box -------------------------------------------------------------------------------------

NiPSysBoxEmitter::NiPSysBoxEmitter() = default;
NiPSysBoxEmitter::NiPSysBoxEmitter(const char* pcName, uint32_t uiOrder) : NiPSysVolumeEmitter(pcName, uiOrder) {}
NiPSysBoxEmitter::~NiPSysBoxEmitter() = default;
NiObject* NiPSysBoxEmitter::CreateObject()
{
    return new NiPSysBoxEmitter;
}

void NiPSysBoxEmitter::ComputeVolumePositionAndVelocity(const NiTransform3D& kT, NiPoint3& rkPosition,
                                                        NiPoint3& rkVelocity)
{
    const float fU1 = UnitRandom();
    const float fU2 = UnitRandom();
    const float fU3 = UnitRandom();
    PlaceInSystem(kT, NiPoint3((fU2 - 0.5f) * m_fWidth, (fU1 - 0.5f) * m_fHeight, (fU3 - 0.5f) * m_fDepth),
                  rkPosition, rkVelocity);
}

void NiPSysBoxEmitter::LoadBinary(NiObjectStream& kStream)
{
    NiPSysVolumeEmitter::LoadBinary(kStream);
    kStream.ReadFloat(m_fWidth);
    kStream.ReadFloat(m_fHeight);
    kStream.ReadFloat(m_fDepth);
}

void NiPSysBoxEmitter::SaveBinary(NiObjectStream& kStream)
{
    NiPSysVolumeEmitter::SaveBinary(kStream);
    kStream.WriteFloat(m_fWidth);
    kStream.WriteFloat(m_fHeight);
    kStream.WriteFloat(m_fDepth);
}

bool NiPSysBoxEmitter::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysVolumeEmitter::IsEqual(pkOther))
        return false;
    const NiPSysBoxEmitter* b = static_cast<const NiPSysBoxEmitter*>(pkOther);
    return m_fWidth == b->m_fWidth && m_fHeight == b->m_fHeight && m_fDepth == b->m_fDepth;
}

void NiPSysBoxEmitter::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysVolumeEmitter::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysBoxEmitter::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Width", m_fWidth));
    kLines.Add(ViewerStringFloat("Height", m_fHeight));
    kLines.Add(ViewerStringFloat("Depth", m_fDepth));
}

NiObject* NiPSysBoxEmitter::NewCopy(NiCloningContext& kContext)
{
    NiPSysBoxEmitter* pkCopy = new NiPSysBoxEmitter;
    CopyInto(pkCopy, kContext);
    pkCopy->m_fWidth = m_fWidth;
    pkCopy->m_fHeight = m_fHeight;
    pkCopy->m_fDepth = m_fDepth;
    return pkCopy;
}

// ---- Cylinder --------------------------------------------------------------------------------

NiPSysCylinderEmitter::NiPSysCylinderEmitter() = default;
NiPSysCylinderEmitter::NiPSysCylinderEmitter(const char* pcName, uint32_t uiOrder) : NiPSysVolumeEmitter(pcName, uiOrder)
{
}
NiPSysCylinderEmitter::~NiPSysCylinderEmitter() = default;
NiObject* NiPSysCylinderEmitter::CreateObject()
{
    return new NiPSysCylinderEmitter;
}

void NiPSysCylinderEmitter::ComputeVolumePositionAndVelocity(const NiTransform3D& kT, NiPoint3& rkPosition,
                                                             NiPoint3& rkVelocity)
{
    const float fDistance = UnitRandom() * m_fRadius;
    const float fAngle = UnitRandom() * kTwoPi;
    const float fZ = (UnitRandom() - 0.5f) * m_fHeight;
    PlaceInSystem(kT, NiPoint3(std::cos(fAngle) * fDistance, std::sin(fAngle) * fDistance, fZ), rkPosition, rkVelocity);
}

void NiPSysCylinderEmitter::LoadBinary(NiObjectStream& kStream)
{
    NiPSysVolumeEmitter::LoadBinary(kStream);
    kStream.ReadFloat(m_fRadius);
    kStream.ReadFloat(m_fHeight);
}

void NiPSysCylinderEmitter::SaveBinary(NiObjectStream& kStream)
{
    NiPSysVolumeEmitter::SaveBinary(kStream);
    kStream.WriteFloat(m_fRadius);
    kStream.WriteFloat(m_fHeight);
}

bool NiPSysCylinderEmitter::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysVolumeEmitter::IsEqual(pkOther))
        return false;
    const NiPSysCylinderEmitter* c = static_cast<const NiPSysCylinderEmitter*>(pkOther);
    return m_fRadius == c->m_fRadius && m_fHeight == c->m_fHeight;
}

void NiPSysCylinderEmitter::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysVolumeEmitter::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysCylinderEmitter::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Radius", m_fRadius));
    kLines.Add(ViewerStringFloat("Height", m_fHeight));
}

NiObject* NiPSysCylinderEmitter::NewCopy(NiCloningContext& kContext)
{
    NiPSysCylinderEmitter* pkCopy = new NiPSysCylinderEmitter;
    CopyInto(pkCopy, kContext);
    pkCopy->m_fRadius = m_fRadius;
    pkCopy->m_fHeight = m_fHeight;
    return pkCopy;
}

// ---- Sphere ----------------------------------------------------------------------------------

NiPSysSphereEmitter::NiPSysSphereEmitter() = default;
NiPSysSphereEmitter::NiPSysSphereEmitter(const char* pcName, uint32_t uiOrder) : NiPSysVolumeEmitter(pcName, uiOrder) {}
NiPSysSphereEmitter::~NiPSysSphereEmitter() = default;
NiObject* NiPSysSphereEmitter::CreateObject()
{
    return new NiPSysSphereEmitter;
}

void NiPSysSphereEmitter::ComputeVolumePositionAndVelocity(const NiTransform3D& kT, NiPoint3& rkPosition,
                                                           NiPoint3& rkVelocity)
{
    const float r = UnitRandom() * m_fRadius;
    const float a = UnitRandom() * kTwoPi;
    const float b = UnitRandom() * kTwoPi;
    PlaceInSystem(kT, NiPoint3(std::sin(b) * std::cos(a) * r, std::sin(b) * std::sin(a) * r, std::cos(b) * r),
                  rkPosition, rkVelocity);
}

void NiPSysSphereEmitter::LoadBinary(NiObjectStream& kStream)
{
    NiPSysVolumeEmitter::LoadBinary(kStream);
    kStream.ReadFloat(m_fRadius);
}

void NiPSysSphereEmitter::SaveBinary(NiObjectStream& kStream)
{
    NiPSysVolumeEmitter::SaveBinary(kStream);
    kStream.WriteFloat(m_fRadius);
}

bool NiPSysSphereEmitter::IsEqual(const NiObject* pkOther) const
{
    return NiPSysVolumeEmitter::IsEqual(pkOther) && m_fRadius == static_cast<const NiPSysSphereEmitter*>(pkOther)->m_fRadius;
}

void NiPSysSphereEmitter::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysVolumeEmitter::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysSphereEmitter::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Radius", m_fRadius));
}

NiObject* NiPSysSphereEmitter::NewCopy(NiCloningContext& kContext)
{
    NiPSysSphereEmitter* pkCopy = new NiPSysSphereEmitter;
    CopyInto(pkCopy, kContext);
    pkCopy->m_fRadius = m_fRadius;
    return pkCopy;
}
