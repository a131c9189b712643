/*
 * Keeps simulation records and optional rotation speeds in step with the base class's geometry
 * arrays, all indexed by the same slot number. Emission has two stages: AddParticle hands out
 * slots past the live range for the caller to fill, and ResolveAddedParticles later folds them
 * into it. RemoveParticle may shrink the live range in between, so resolving compares the live
 * count with the base remembered at the first reservation. Loading, saving and cloning work on the
 * full capacity, because reserved particles lie beyond the live count.
 */
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysVersions.h"

#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>
#include <cstring>

namespace
{

// A null source gives a null copy, so an optional array that the original lacks stays absent in
// the clone. The source must hold at least uiCount elements.
template <class T>
std::unique_ptr<T[]> CopyArray(const T* pSource, uint32_t uiCount)
{
    if (pSource == nullptr || uiCount == 0)
        return nullptr;
    std::unique_ptr<T[]> spCopy(new T[uiCount]);
    std::copy(pSource, pSource + uiCount, spCopy.get());
    return spCopy;
}

// Gives up ownership of the copy: the caller must pass the pointer on to an owner, as CopyInto
// does with ReplaceArrays.
template <class T>
T* CopyRawArray(const T* pSource, uint32_t uiCount)
{
    return CopyArray(pSource, uiCount).release();
}
} // namespace

bool NiParticleInfo::Equals(const NiParticleInfo& kOther) const
{
    return m_kVelocity.Equals(kOther.m_kVelocity) && m_fAge == kOther.m_fAge && m_fLifeSpan == kOther.m_fLifeSpan &&
           m_fLastUpdate == kOther.m_fLastUpdate && m_usGeneration == kOther.m_usGeneration &&
           m_usCode == kOther.m_usCode;
}

NiPSysData::NiPSysData() = default;

NiPSysData::NiPSysData(uint16_t usCapacity, bool bColors, bool bRotations)
{
    NiColorRGBA* pkColors = nullptr;
    if (bColors && usCapacity > 0)
    {
        pkColors = new NiColorRGBA[usCapacity];
        std::fill(pkColors, pkColors + usCapacity, NiColorRGBA(1, 1, 1, 1));
    }
    // This comes first because CreateRotationSpeeds, called below, sizes its array from the vertex
    // count.
    ReplaceArrays(usCapacity, usCapacity > 0 ? new NiPoint3[usCapacity]() : nullptr, nullptr, pkColors, nullptr, 0, 0);
    if (usCapacity > 0)
    {
        std::unique_ptr<float[]> spRadii(new float[usCapacity]);
        std::fill(spRadii.get(), spRadii.get() + usCapacity, 1.0f);
        SetRadii(std::move(spRadii));
        std::unique_ptr<float[]> spSizes(new float[usCapacity]);
        std::fill(spSizes.get(), spSizes.get() + usCapacity, 1.0f);
        SetSizes(std::move(spSizes));
        m_pkParticleInfo.reset(new NiParticleInfo[usCapacity]());
        if (bRotations)
        {
            SetRotationAngles(std::unique_ptr<float[]>(new float[usCapacity]()));
            std::unique_ptr<NiPoint3[]> spAxes(new NiPoint3[usCapacity]);
            // A unit axis with the zero angle set above is a valid rotation that turns nothing; a
            // zero-length axis would give no direction.
            std::fill(spAxes.get(), spAxes.get() + usCapacity, NiPoint3(1, 0, 0));
            SetRotationAxes(std::move(spAxes));
            CreateRotationSpeeds();
        }
    }
}

NiPSysData::~NiPSysData() = default;

NiObject* NiPSysData::CreateObject()
{
    return new NiPSysData;
}

void NiPSysData::CreateRotationSpeeds()
{
    // At capacity 0 the pointer becomes null, which is why LoadBinary tests it again before
    // reading into the array.
    m_pfRotationSpeeds.reset(m_usVertices > 0 ? new float[m_usVertices]() : nullptr);
}

// Drops the reservations without making them live; the live range stays as it is.
void NiPSysData::ClearAddedParticles()
{
    m_usNumAddedParticles = 0;
    m_usAddedParticlesBase = 0;
}

// The parameter is 32 bits wide so that a sum of two counts reaches the clamp unwrapped: 60000 +
// 10000 arrives as 70000, where 16 bits would have left 4464.
void NiPSysData::SetActiveCountClamped(uint32_t uiCount)
{
    m_usActive = uint16_t(std::min<uint32_t>(uiCount, m_usVertices));
}

// The capacity is at most 65535, so the highest index is 65534 and can't collide with kNoSlot.
uint16_t NiPSysData::AddParticle()
{
    const uint32_t uiCapacity = m_usVertices;
    if (m_usNumAddedParticles == 0)
    {
        // The base is fixed by the first reservation of a batch. Later removals lower the live
        // count but not the base, so indices already handed out stay put until the resolve.
        m_usAddedParticlesBase = GetActiveVertexCount();
        if (m_usAddedParticlesBase >= uiCapacity)
            return kNoSlot;
        m_usNumAddedParticles = 1;
        return m_usAddedParticlesBase;
    }
    const uint32_t uiIndex = uint32_t(m_usAddedParticlesBase) + m_usNumAddedParticles;
    if (uiIndex >= uiCapacity)
        return kNoSlot;
    ++m_usNumAddedParticles;
    return uint16_t(uiIndex);
}

uint16_t NiPSysData::RemoveParticle(uint16_t usIndex)
{
    const uint16_t usActive = GetActiveVertexCount();
    // This also covers an empty system, where usActive - 1 below would wrap.
    if (usIndex >= usActive)
        return usActive;
    // Taken before the base call, which lowers the live count. Afterwards usIndex holds the former
    // last particle, so a loop that removes while walking upwards must visit the same index again.
    const uint16_t usLast = uint16_t(usActive - 1);
    NiParticlesData::RemoveParticle(usIndex);
    if (usIndex != usLast)
    {
        if (m_pkParticleInfo)
            m_pkParticleInfo[usIndex] = m_pkParticleInfo[usLast];
        if (m_pfRotationSpeeds)
            m_pfRotationSpeeds[usIndex] = m_pfRotationSpeeds[usLast];
    }
    return GetActiveVertexCount();
}

// The result is the old live count plus the reserved count, within the capacity. If nothing died
// since the first reservation, the new particles already adjoin the live range and only the count
// changes.
void NiPSysData::ResolveAddedParticles()
{
    const uint32_t uiA = GetActiveVertexCount();
    const uint32_t uiB = m_usAddedParticlesBase;
    const uint32_t uiN = m_usNumAddedParticles;
    if (uiA >= uiB)
    {
        SetActiveCountClamped(uiA + uiN);
    }
    else
    {
        // Particles died after the reservations: slots A..B-1 are dead. The new particles are
        // moved down into them, one per removal of a dead slot.
        SetActiveCountClamped(uiB + uiN);
        uint32_t i = uiA;
        // Stopping at B keeps the last slot a reserved one, so a dead slot is never used as the
        // source of a move.
        while (i < uiB && GetActiveVertexCount() > uiB)
        {
            RemoveParticle(uint16_t(i));
            ++i;
        }
        // Fewer new particles than dead slots: with A = 3, B = 6, N = 1, slot 6 moves to 3, i ends
        // at 4, and the live count becomes 4. With N = 0 it simply returns to A.
        if (i < uiB)
            SetActiveCountClamped(i);
    }
    m_usNumAddedParticles = 0;
    m_usAddedParticlesBase = GetActiveVertexCount();
}

void NiPSysData::LoadBinary(NiObjectStream& kStream)
{
    NiParticlesData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    const uint32_t uiVersion = kStream.GetFileVersion();
    const uint16_t usCount = m_usVertices;
    const bool bOldRecord = uiVersion < kPSysVersion10305;
    // A record takes 28 bytes: velocity 12, three floats 12, two 16-bit fields 4. The discarded
    // vector of old files adds 12. The check precedes the allocation.
    if (!kStream.CheckReadCount(usCount, bOldRecord ? 40u : 28u))
        return;
    m_pkParticleInfo.reset(usCount > 0 ? new NiParticleInfo[usCount]() : nullptr);
    for (uint16_t i = 0; i < usCount; ++i)
    {
        NiParticleInfo& kInfo = m_pkParticleInfo[i];
        kInfo.m_kVelocity.LoadBinary(kStream);
        if (bOldRecord)
        {
            NiPoint3 kDiscarded;
            kDiscarded.LoadBinary(kStream);
        }
        kStream.ReadFloat(kInfo.m_fAge);
        kStream.ReadFloat(kInfo.m_fLifeSpan);
        kStream.ReadFloat(kInfo.m_fLastUpdate);
        kStream.ReadUInt16(kInfo.m_usGeneration);
        kStream.ReadUInt16(kInfo.m_usCode);
    }
    if (uiVersion >= kPSysVersion20002)
    {
        bool bSpeeds = false;
        kStream.ReadBool(bSpeeds);
        if (bSpeeds)
        {
            if (!kStream.CheckReadCount(usCount, sizeof(float)))
                return;
            CreateRotationSpeeds();
            if (m_pfRotationSpeeds)
                kStream.ReadArray(m_pfRotationSpeeds.get(), usCount);
        }
    }
    kStream.ReadUInt16(m_usNumAddedParticles);
    kStream.ReadUInt16(m_usAddedParticlesBase);
    if (kStream.IsMalformed())
        return;
    // The sum is formed in 32 bits so it can't wrap. A range ending exactly at the capacity
    // passes; base 90 with 20 reserved in 100 slots is refused, and both fields are zeroed first.
    if (uint32_t(m_usAddedParticlesBase) + m_usNumAddedParticles > usCount)
    {
        m_usNumAddedParticles = 0;
        m_usAddedParticlesBase = 0;
        kStream.SetMalformed("(reserved particles beyond the particle slots)");
        return;
    }

    // Must run before the rotation-speed check below, which looks for the angles created here. The
    // quaternions are released only after they have been converted.
    if (bOldRecord && m_pkRotations && usCount > 0)
    {
        std::unique_ptr<float[]> spAngles(new float[usCount]);
        std::unique_ptr<NiPoint3[]> spAxes(new NiPoint3[usCount]);
        for (uint16_t i = 0; i < usCount; ++i)
            m_pkRotations[i].ToAngleAxis(spAngles[i], spAxes[i]);
        SetRotationAngles(std::move(spAngles));
        SetRotationAxes(std::move(spAxes));
        SetRotations(nullptr);
    }
    if (uiVersion < kPSysVersion20002 && m_pfRotationAngles && !m_pfRotationSpeeds)
        CreateRotationSpeeds();
    // Every modifier moves particle positions: data stored without them gets zero positions.
    if (m_pkVertex == nullptr && usCount > 0)
        ReplaceArrays(usCount, new NiPoint3[usCount](), m_pkNormal, m_pkColor, m_pkTexture, GetTextureSets(),
                      GetNormalBinormalTangentMethod());
}

void NiPSysData::SaveBinary(NiObjectStream& kStream)
{
    NiParticlesData::SaveBinary(kStream);
    // Covers reserved and free slots too, in the field order LoadBinary reads for current files.
    for (uint16_t i = 0; i < m_usVertices && m_pkParticleInfo; ++i)
    {
        const NiParticleInfo& kInfo = m_pkParticleInfo[i];
        kInfo.m_kVelocity.SaveBinary(kStream);
        kStream.WriteFloat(kInfo.m_fAge);
        kStream.WriteFloat(kInfo.m_fLifeSpan);
        kStream.WriteFloat(kInfo.m_fLastUpdate);
        kStream.WriteUInt16(kInfo.m_usGeneration);
        kStream.WriteUInt16(kInfo.m_usCode);
    }
    kStream.WriteBool(m_pfRotationSpeeds != nullptr);
    if (m_pfRotationSpeeds)
        kStream.WriteArray(m_pfRotationSpeeds.get(), m_usVertices);
    kStream.WriteUInt16(m_usNumAddedParticles);
    kStream.WriteUInt16(m_usAddedParticlesBase);
}

bool NiPSysData::IsEqual(const NiObject* pkOther) const
{
    if (!NiParticlesData::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having rejected objects of another type.
    const NiPSysData* pkData = static_cast<const NiPSysData*>(pkOther);
    if ((m_pfRotationSpeeds == nullptr) != (pkData->m_pfRotationSpeeds == nullptr))
        return false;
    if ((m_pkParticleInfo == nullptr) != (pkData->m_pkParticleInfo == nullptr))
        return false;
    // Leftover contents of slots past the live range don't affect equality; for reservations only
    // the count and base are compared.
    const uint16_t usActive = GetActiveVertexCount();
    for (uint16_t i = 0; i < usActive; ++i)
    {
        if (m_pkParticleInfo && !m_pkParticleInfo[i].Equals(pkData->m_pkParticleInfo[i]))
            return false;
        if (m_pfRotationSpeeds && m_pfRotationSpeeds[i] != pkData->m_pfRotationSpeeds[i])
            return false;
    }
    return m_usNumAddedParticles == pkData->m_usNumAddedParticles &&
           m_usAddedParticlesBase == pkData->m_usAddedParticlesBase;
}

void NiPSysData::GetDebugLines(DebugLineArray& kLines) const
{
    NiParticlesData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringPointer("m_pkParticleInfo", m_pkParticleInfo.get()));
    kLines.Add(ViewerStringPointer("m_pfRotationSpeeds", m_pfRotationSpeeds.get()));
    kLines.Add(ViewerStringUShort("NumAddedParticles", m_usNumAddedParticles));
    kLines.Add(ViewerStringUShort("AddedParticlesBase", m_usAddedParticlesBase));
}

NiObject* NiPSysData::NewCopy(NiCloningContext& kContext)
{
    NiPSysData* pkCopy = new NiPSysData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

// Fills an object the caller has already created, so a derived class can allocate its own type and
// reuse this step.
void NiPSysData::CopyInto(NiPSysData* pkCopy, NiCloningContext& kContext)
{
    RecordClone(pkCopy, kContext);
    const uint16_t usCount = m_usVertices;
    // Normals have their own entry count, which can differ from the vertex count. The copy
    // receives no texture coordinates.
    pkCopy->ReplaceArrays(usCount, CopyRawArray(m_pkVertex, usCount), CopyRawArray(m_pkNormal, GetNormalEntryCount()),
                          CopyRawArray(m_pkColor, usCount), nullptr, 0, GetNormalBinormalTangentMethod());
    pkCopy->SetConsistency(GetConsistency());
    pkCopy->m_pfRadii = CopyArray(m_pfRadii.get(), usCount);
    pkCopy->m_pfSizes = CopyArray(m_pfSizes.get(), usCount);
    pkCopy->m_pkRotations = CopyArray(m_pkRotations.get(), usCount);
    pkCopy->m_pfRotationAngles = CopyArray(m_pfRotationAngles.get(), usCount);
    pkCopy->m_pkRotationAxes = CopyArray(m_pkRotationAxes.get(), usCount);
    pkCopy->m_usActive = m_usActive;
    pkCopy->m_pkParticleInfo = CopyArray(m_pkParticleInfo.get(), usCount);
    pkCopy->m_pfRotationSpeeds = CopyArray(m_pfRotationSpeeds.get(), usCount);
    pkCopy->m_usNumAddedParticles = m_usNumAddedParticles;
    pkCopy->m_usAddedParticlesBase = m_usAddedParticlesBase;
    pkCopy->m_kBound = m_kBound;
}
