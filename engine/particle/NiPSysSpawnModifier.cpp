#include "engine/particle/NiPSysSpawnModifier.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysRandom.h"
#include "engine/particle/NiParticleSystem.h"

#include <cmath>
#include <numbers>

NiPSysSpawnModifier::NiPSysSpawnModifier() = default;
NiPSysSpawnModifier::NiPSysSpawnModifier(const char* pcName, uint32_t uiOrder) : NiPSysModifier(pcName, uiOrder) {}
NiPSysSpawnModifier::~NiPSysSpawnModifier() = default;

NiObject* NiPSysSpawnModifier::CreateObject()
{
    return new NiPSysSpawnModifier;
}

void NiPSysSpawnModifier::Update(float, NiPSysData*) {}

void NiPSysSpawnModifier::SpawnParticles(float fTime, float fFromTime, uint16_t usParentIndex,
                                         NiParticleSystem* pkParentSystem)
{
    NiPSysData* pkParentData = pkParentSystem != nullptr ? pkParentSystem->GetPSysData() : nullptr;
    if (pkParentData == nullptr || pkParentData->GetParticleInfo() == nullptr ||
        usParentIndex >= pkParentData->GetCapacity())
        return;
    if (pkParentData->GetParticleInfo()[usParentIndex].m_usGeneration >= m_usNumSpawnGenerations)
        return;
    if (UnitRandom() > m_fPercentageSpawned)
        return;
    const float f = float(ParticleRand()) * float(int32_t(m_usMaxNumToSpawn) - int32_t(m_usMinNumToSpawn)) /
                    float(kParticleRandMax);
    const float fWhole = std::trunc(f);
    int32_t iCount = int32_t(m_usMinNumToSpawn) + int32_t(fWhole);
    if (f - fWhole > 0.5f)
        ++iCount;
    if (iCount <= 0)
        iCount = 1;
    for (int32_t i = 0; i < iCount; ++i)
        SpawnParticle(fTime, fFromTime, usParentIndex, pkParentSystem);
}

void NiPSysSpawnModifier::SpawnParticle(float fTime, float fFromTime, uint16_t usParentIndex,
                                        NiParticleSystem* pkParentSystem)
{
    if (m_pkTarget == nullptr || pkParentSystem == nullptr)
        return;
    NiPSysData* pkParentData = pkParentSystem->GetPSysData();
    NiPSysData* pkData = m_pkTarget->GetPSysData();
    if (pkParentData == nullptr || pkData == nullptr || pkParentData->GetParticleInfo() == nullptr ||
        pkData->GetParticleInfo() == nullptr || usParentIndex >= pkParentData->GetCapacity())
        return;

    const NiParticleInfo kParent = pkParentData->GetParticleInfo()[usParentIndex];
    NiPoint3 kPosition = pkParentData->GetVertices()[usParentIndex];
    NiPoint3 v = kParent.m_kVelocity;
    if (pkParentSystem != m_pkTarget)
    {
        const NiTransform3D kToOwn = m_pkTarget->GetWorldTransform().Invert();
        kPosition = kToOwn.TransformPoint(pkParentSystem->GetWorldTransform().TransformPoint(kPosition));
        v = kToOwn.m_kRotate.TimesPoint(pkParentSystem->GetWorldRotate().TimesPoint(v));
    }

    const uint16_t usIndex = pkData->AddParticle();
    if (usIndex == NiPSysData::kNoSlot)
        return;

    const float fAge = fTime - fFromTime;
    const float s = v.Length();
    const float fSpeed = (float(ParticleRand()) * m_fSpawnSpeedChaos / float(kParticleRandMax) + 1.0f) * s;
    const float fDec = float(ParticleRand()) * m_fSpawnDirChaos * std::numbers::pi_v<float> / float(kParticleRandMax);
    const float fPlanar = float(ParticleRand()) * 2.0f * std::numbers::pi_v<float> / float(kParticleRandMax);
    const NiPoint3 d(std::sin(fDec) * std::cos(fPlanar), std::sin(fDec) * std::sin(fPlanar), std::cos(fDec));

    // Q turns the z axis onto the parent's direction (or the opposite way, by the side d lies on).
    const NiPoint3 kDxV = d.Cross(v);
    const float g = v.y * kDxV.x - v.x * kDxV.y;
    NiPoint3 kDir = d;
    if (g < -0.0001f || g > 0.0001f)
    {
        NiMatrix3x3 K;
        K.m_afEntry[0][2] = -v.x;
        K.m_afEntry[1][2] = -v.y;
        K.m_afEntry[2][0] = v.x;
        K.m_afEntry[2][1] = v.y;
        const float k = (s - v.z) / (v.x * v.x + v.y * v.y);
        const NiMatrix3x3 K2 = K.TimesMatrix(K);
        NiMatrix3x3 I;
        I.MakeIdentity();
        NiMatrix3x3 Q;
        if (g < 0.0f)
            Q = I.Subtract(K.Subtract(K2.Scale(k)).Scale(1.0f / s));
        else
            Q = I.Add(K.Add(K2.Scale(k)).Scale(1.0f / s));
        kDir = Q.TimesPoint(d);
    }
    else if (v.z < 0.0f)
    {
        kDir = d.Scale(-1.0f);
    }

    NiParticleInfo& kInfo = pkData->GetParticleInfo()[usIndex];
    kInfo.m_kVelocity = kDir.Scale(fSpeed);
    kInfo.m_fAge = fAge;
    kInfo.m_fLifeSpan = m_fLifeSpan + m_fLifeSpanVar * (UnitRandom() - 0.5f);
    kInfo.m_usGeneration = uint16_t(kParent.m_usGeneration + 1);
    kInfo.m_usCode = 0;
    pkData->GetVertices()[usIndex] = kPosition;
    if (pkData->GetColors() && pkParentData->GetColors())
        pkData->GetColors()[usIndex] = pkParentData->GetColors()[usParentIndex];
    if (pkData->GetRadii() && pkParentData->GetRadii())
        pkData->GetRadii()[usIndex] = pkParentData->GetRadii()[usParentIndex];
    if (pkData->GetSizes() && pkParentData->GetSizes())
        pkData->GetSizes()[usIndex] = pkParentData->GetSizes()[usParentIndex];
    if (pkData->GetRotationAngles() && pkParentData->GetRotationAngles())
    {
        pkData->GetRotationAngles()[usIndex] = pkParentData->GetRotationAngles()[usParentIndex];
        if (pkData->GetRotationSpeeds() && pkParentData->GetRotationSpeeds())
            pkData->GetRotationSpeeds()[usIndex] = pkParentData->GetRotationSpeeds()[usParentIndex];
    }
    if (pkData->GetRotationAxes() && pkParentData->GetRotationAxes())
        pkData->GetRotationAxes()[usIndex] = pkParentData->GetRotationAxes()[usParentIndex];
    kInfo.m_fLastUpdate = fTime - fAge;
    m_pkTarget->InitializeNewParticle(usIndex);
}

void NiPSysSpawnModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    kStream.ReadUInt16(m_usNumSpawnGenerations);
    kStream.ReadFloat(m_fPercentageSpawned);
    kStream.ReadUInt16(m_usMinNumToSpawn);
    kStream.ReadUInt16(m_usMaxNumToSpawn);
    kStream.ReadFloat(m_fSpawnSpeedChaos);
    kStream.ReadFloat(m_fSpawnDirChaos);
    kStream.ReadFloat(m_fLifeSpan);
    kStream.ReadFloat(m_fLifeSpanVar);
}

void NiPSysSpawnModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.WriteUInt16(m_usNumSpawnGenerations);
    kStream.WriteFloat(m_fPercentageSpawned);
    kStream.WriteUInt16(m_usMinNumToSpawn);
    kStream.WriteUInt16(m_usMaxNumToSpawn);
    kStream.WriteFloat(m_fSpawnSpeedChaos);
    kStream.WriteFloat(m_fSpawnDirChaos);
    kStream.WriteFloat(m_fLifeSpan);
    kStream.WriteFloat(m_fLifeSpanVar);
}

bool NiPSysSpawnModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    const NiPSysSpawnModifier* m = static_cast<const NiPSysSpawnModifier*>(pkOther);
    return m_usNumSpawnGenerations == m->m_usNumSpawnGenerations && m_fPercentageSpawned == m->m_fPercentageSpawned &&
           m_usMinNumToSpawn == m->m_usMinNumToSpawn && m_usMaxNumToSpawn == m->m_usMaxNumToSpawn &&
           m_fSpawnSpeedChaos == m->m_fSpawnSpeedChaos && m_fSpawnDirChaos == m->m_fSpawnDirChaos &&
           m_fLifeSpan == m->m_fLifeSpan && m_fLifeSpanVar == m->m_fLifeSpanVar;
}

void NiPSysSpawnModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysSpawnModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("Num Spawn Generations", m_usNumSpawnGenerations));
    kLines.Add(ViewerStringFloat("Percentage Spawned", m_fPercentageSpawned));
    kLines.Add(ViewerStringUShort("Min Num to Spawn", m_usMinNumToSpawn));
    kLines.Add(ViewerStringUShort("Max Num to Spawn", m_usMaxNumToSpawn));
    kLines.Add(ViewerStringFloat("Spawn Speed Chaos", m_fSpawnSpeedChaos));
    kLines.Add(ViewerStringFloat("Spawn Dir Chaos", m_fSpawnDirChaos));
    kLines.Add(ViewerStringFloat("Life Span", m_fLifeSpan));
    kLines.Add(ViewerStringFloat("Life Span Variation", m_fLifeSpanVar));
}

NiObject* NiPSysSpawnModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysSpawnModifier* pkCopy = new NiPSysSpawnModifier;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usNumSpawnGenerations = m_usNumSpawnGenerations;
    pkCopy->m_fPercentageSpawned = m_fPercentageSpawned;
    pkCopy->m_usMinNumToSpawn = m_usMinNumToSpawn;
    pkCopy->m_usMaxNumToSpawn = m_usMaxNumToSpawn;
    pkCopy->m_fSpawnSpeedChaos = m_fSpawnSpeedChaos;
    pkCopy->m_fSpawnDirChaos = m_fSpawnDirChaos;
    pkCopy->m_fLifeSpan = m_fLifeSpan;
    pkCopy->m_fLifeSpanVar = m_fLifeSpanVar;
    return pkCopy;
}
