#include "engine/particle/NiPSysEmitter.h"
#include "engine/particle/NiPSysVersions.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysRandom.h"
#include "engine/particle/NiParticleSystem.h"

#include <cmath>


NiPSysEmitter::NiPSysEmitter() = default;
NiPSysEmitter::NiPSysEmitter(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysEmitter::~NiPSysEmitter() = default;

void NiPSysEmitter::Update(float, NiPSysData*) {}

bool NiPSysEmitter::EmitParticles(float fTime, uint32_t uiCount, const float* pfAges)
{
    if (m_pkTarget == nullptr)
        return false;
    NiPSysData* pkData = m_pkTarget->GetPSysData();
    if (pkData == nullptr || pkData->GetParticleInfo() == nullptr)
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const float fAge = pfAges[i];
        const float fLife = m_fLifeSpan + m_fLifeSpanVar * (UnitRandom() - 0.5f);
        if (fAge > fLife)
            continue;
        const uint16_t usIndex = pkData->AddParticle();
        if (usIndex == NiPSysData::kNoSlot)
            return false;
        const float fSpeed = m_fSpeed + m_fSpeedVar * (UnitRandom() - 0.5f);
        const float fDeclination = m_fDeclination + m_fDeclinationVar * SymmetricRandom();
        const float fPlanar = m_fPlanarAngle + m_fPlanarAngleVar * SymmetricRandom();

        NiParticleInfo& kInfo = pkData->GetParticleInfo()[usIndex];
        kInfo.m_usGeneration = 0;
        const float fSinDec = std::sin(fDeclination);
        kInfo.m_kVelocity = NiPoint3(fSpeed * fSinDec * std::cos(fPlanar), fSpeed * fSinDec * std::sin(fPlanar),
                                     fSpeed * std::cos(fDeclination));
        kInfo.m_fAge = fAge;
        kInfo.m_fLifeSpan = fLife;
        ComputeInitialPositionAndVelocity(pkData->GetVertices()[usIndex], kInfo.m_kVelocity);
        if (pkData->GetColors() != nullptr)
            pkData->GetColors()[usIndex] = m_kInitialColor;
        if (pkData->GetRadii() != nullptr)
            pkData->GetRadii()[usIndex] = m_fInitialRadius + m_fRadiusVar * SymmetricRandom();
        if (pkData->GetSizes() != nullptr)
            pkData->GetSizes()[usIndex] = 1.0f;
        kInfo.m_fLastUpdate = fTime - fAge;
        m_pkTarget->InitializeNewParticle(usIndex);
    }
    return true;
}

void NiPSysEmitter::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadFloat(m_fSpeed);
    kStream.ReadFloat(m_fSpeedVar);
    kStream.ReadFloat(m_fDeclination);
    kStream.ReadFloat(m_fDeclinationVar);
    kStream.ReadFloat(m_fPlanarAngle);
    kStream.ReadFloat(m_fPlanarAngleVar);
    m_kInitialColor.LoadBinary(kStream);
    kStream.ReadFloat(m_fInitialRadius);
    if (kStream.GetFileVersion() >= kPSysVersion10302)
        kStream.ReadFloat(m_fRadiusVar);
    kStream.ReadFloat(m_fLifeSpan);
    kStream.ReadFloat(m_fLifeSpanVar);
}

void NiPSysEmitter::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.WriteFloat(m_fSpeed);
    kStream.WriteFloat(m_fSpeedVar);
    kStream.WriteFloat(m_fDeclination);
    kStream.WriteFloat(m_fDeclinationVar);
    kStream.WriteFloat(m_fPlanarAngle);
    kStream.WriteFloat(m_fPlanarAngleVar);
    m_kInitialColor.SaveBinary(kStream);
    kStream.WriteFloat(m_fInitialRadius);
    kStream.WriteFloat(m_fRadiusVar);
    kStream.WriteFloat(m_fLifeSpan);
    kStream.WriteFloat(m_fLifeSpanVar);
}

bool NiPSysEmitter::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysEmitter* e = static_cast<const NiPSysEmitter*>(pkOther);
    return m_fSpeed == e->m_fSpeed && m_fSpeedVar == e->m_fSpeedVar && m_fDeclination == e->m_fDeclination &&
           m_fDeclinationVar == e->m_fDeclinationVar && m_fPlanarAngle == e->m_fPlanarAngle &&
           m_fPlanarAngleVar == e->m_fPlanarAngleVar && !Float4Differs(m_kInitialColor, e->m_kInitialColor) &&
           m_fInitialRadius == e->m_fInitialRadius && m_fRadiusVar == e->m_fRadiusVar &&
           m_fLifeSpan == e->m_fLifeSpan && m_fLifeSpanVar == e->m_fLifeSpanVar;
}

void NiPSysEmitter::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysEmitter::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("Speed", m_fSpeed));
    kLines.Add(ViewerStringFloat("Speed Variation", m_fSpeedVar));
    kLines.Add(ViewerStringFloat("Declination", m_fDeclination));
    kLines.Add(ViewerStringFloat("Declination Variation", m_fDeclinationVar));
    kLines.Add(ViewerStringFloat("Planar Angle", m_fPlanarAngle));
    kLines.Add(ViewerStringFloat("Planar Angle Variation", m_fPlanarAngleVar));
    kLines.Add(m_kInitialColor.GetViewerString("Initial Color"));
    kLines.Add(ViewerStringFloat("Initial Radius", m_fInitialRadius));
    kLines.Add(ViewerStringFloat("Radius Variation", m_fRadiusVar));
    kLines.Add(ViewerStringFloat("Life Span", m_fLifeSpan));
    kLines.Add(ViewerStringFloat("Life Span Variation", m_fLifeSpanVar));
}

void NiPSysEmitter::CopyInto(NiPSysEmitter* pkCopy, NiCloningContext& kContext)
{
    NiPSysModifier::CopyInto(pkCopy, kContext);
    pkCopy->m_fSpeed = m_fSpeed;
    pkCopy->m_fSpeedVar = m_fSpeedVar;
    pkCopy->m_fDeclination = m_fDeclination;
    pkCopy->m_fDeclinationVar = m_fDeclinationVar;
    pkCopy->m_fPlanarAngle = m_fPlanarAngle;
    pkCopy->m_fPlanarAngleVar = m_fPlanarAngleVar;
    pkCopy->m_kInitialColor = m_kInitialColor;
    pkCopy->m_fInitialRadius = m_fInitialRadius;
    pkCopy->m_fRadiusVar = m_fRadiusVar;
    pkCopy->m_fLifeSpan = m_fLifeSpan;
    pkCopy->m_fLifeSpanVar = m_fLifeSpanVar;
}

// ---- NiPSysVolumeEmitter -------------------------------------------------------------------------

NiPSysVolumeEmitter::NiPSysVolumeEmitter() = default;
NiPSysVolumeEmitter::NiPSysVolumeEmitter(const char* pcName, uint32_t uiOrder) : NiPSysEmitter(pcName, uiOrder) {}
NiPSysVolumeEmitter::~NiPSysVolumeEmitter() = default;

void NiPSysVolumeEmitter::ComputeInitialPositionAndVelocity(NiPoint3& rkPosition, NiPoint3& rkVelocity)
{
    ComputeVolumePositionAndVelocity(ObjectToSystem(m_pkEmitterObj), rkPosition, rkVelocity);
}

void NiPSysVolumeEmitter::LoadBinary(NiObjectStream& kStream)
{
    NiPSysEmitter::LoadBinary(kStream);
    kStream.ReadLinkId();
}

void NiPSysVolumeEmitter::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysEmitter::ResolveLinks(kStream);
    m_pkEmitterObj = ParticleResolveLinkAs<NiAVObject>(kStream, "(emitter object link of another class)");
}

void NiPSysVolumeEmitter::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysEmitter::PostResolveLinks(kStream);
    if (!ParticleInSameScene(m_pkEmitterObj, m_pkTarget))
        m_pkEmitterObj = nullptr;
}

void NiPSysVolumeEmitter::SaveBinary(NiObjectStream& kStream)
{
    NiPSysEmitter::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkEmitterObj);
}

bool NiPSysVolumeEmitter::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysEmitter::IsEqual(pkOther))
        return false;
    return (m_pkEmitterObj == nullptr) == (static_cast<const NiPSysVolumeEmitter*>(pkOther)->m_pkEmitterObj == nullptr);
}

void NiPSysVolumeEmitter::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysEmitter::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysVolumeEmitter::ms_kTypeRecord.GetName()));
    if (m_pkEmitterObj != nullptr)
        kLines.Add(ViewerStringText("Emitter Object", m_pkEmitterObj->GetName()));
}

void NiPSysVolumeEmitter::FixupClone(NiCloningContext& kContext)
{
    NiPSysEmitter::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysVolumeEmitter*>(pkCopy)->m_pkEmitterObj = ParticleCloneOrSelf(kContext, m_pkEmitterObj);
}

void NiPSysVolumeEmitter::CopyInto(NiPSysVolumeEmitter* pkCopy, NiCloningContext& kContext)
{
    NiPSysEmitter::CopyInto(pkCopy, kContext);
}
