/*
 * Keeps the parallel per-particle arrays of a particle set and loads, saves, compares and compacts
 * them. The inherited m_usVertices gives the length of the arrays and m_usActive the length of
 * their live front part, so one index means the same particle in each of them. Loading begins with
 * the geometry-data record because the vertex count comes from there; version tests then decide
 * which fields follow and how wide they are. Saving writes one layout, in the field order that the
 * newest branches of the loader expect.
 */
#include "engine/core/geometry/NiParticlesData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiAssert.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/geometry/NiParticleMeshesData.h"

#include <algorithm>

namespace
{
// File versions at which the particle record changed; LoadBinary compares against them to decide
// which bytes are present.
constexpr uint32_t kParticlesVersion4100 = NiObjectStream::PackVersion(4, 1, 0, 0);
constexpr uint32_t kParticlesVersion4107 = NiObjectStream::PackVersion(4, 1, 0, 7);
constexpr uint32_t kParticlesVersion5008 = NiObjectStream::PackVersion(5, 0, 0, 8);
constexpr uint32_t kParticlesVersion10011 = NiObjectStream::PackVersion(10, 0, 1, 1);
constexpr uint32_t kParticlesVersion100113 = NiObjectStream::PackVersion(10, 0, 1, 13);
constexpr uint32_t kParticlesVersion100116 = NiObjectStream::PackVersion(10, 0, 1, 16);
constexpr uint32_t kParticlesVersion10305 = NiObjectStream::PackVersion(10, 3, 0, 5);

// A presence flag stored as a 4-byte value before uiWideBefore, as one byte from it on.
bool ReadParticlesPresence(NiObjectStream& kStream, uint32_t uiWideBefore)
{
    if (kStream.GetFileVersion() < uiWideBefore)
    {
        uint32_t uiValue = 0;
        kStream.ReadUInt32(uiValue);
        return uiValue != 0;
    }
    uint8_t ucValue = 0;
    kStream.ReadUInt8(ucValue);
    return ucValue != 0;
}

uint8_t ReadParticlesByte(NiObjectStream& kStream)
{
    uint8_t ucValue = 0;
    kStream.ReadUInt8(ucValue);
    return ucValue;
}

// A new array of the count filled with the value; null for 0 entries.
template <class T>
std::unique_ptr<T[]> NewFilledParticleArray(uint16_t usCount, const T& kValue)
{
    if (usCount == 0)
        return nullptr;
    // For float, new T[n] leaves the entries uninitialised, so the fill is what gives each slot a
    // defined value before a stream read overwrites it.
    std::unique_ptr<T[]> spArray(new T[usCount]);
    std::fill(spArray.get(), spArray.get() + usCount, kValue);
    return spArray;
}

// Two absent arrays are equal, and an array on one side only is a difference. The comparison is
// passed in because floats, points and quaternions each have their own test.
template <class T>
bool ParticleArraysEqual(const std::unique_ptr<T[]>& pA, const std::unique_ptr<T[]>& pB, uint32_t uiCount, bool (*pfnEqual)(const T&, const T&))
{
    if ((pA == nullptr) != (pB == nullptr))
        return false;
    for (uint32_t i = 0; pA != nullptr && i < uiCount; ++i)
    {
        if (!pfnEqual(pA[i], pB[i]))
            return false;
    }
    return true;
}

bool ParticleFloatsEqual(const float& fA, const float& fB)
{
    return fA == fB;
}
bool ParticlePointsEqual(const NiPoint3& kA, const NiPoint3& kB)
{
    return kA.Equals(kB);
}
bool ParticleQuaternionsEqual(const NiQuaternion& kA, const NiQuaternion& kB)
{
    return !Float4Differs(kA, kB);
}
} // namespace

NiParticlesData::NiParticlesData()
{
    SetConsistency(VOLATILE);
}

NiParticlesData::~NiParticlesData() = default;

NiObject* NiParticlesData::CreateObject()
{
    return new NiParticlesData;
}

NiObject* NiParticlesData::CreateRotatingObject()
{
    // The flag has to be set before LoadBinary runs, since it selects how the rotation flag is
    // read and whether missing rotations are replaced by a filled array.
    NiParticlesData* pkData = new NiParticlesData;
    pkData->m_bOldRotationLayout = true;
    return pkData;
}

// Move assignment deletes the array held before, so a pointer obtained earlier from GetRadii
// dangles afterwards. The other four setters work the same way, and none of them checks the length
// of the new array.
void NiParticlesData::SetRadii(std::unique_ptr<float[]> spRadii)
{
    m_pfRadii = std::move(spRadii);
}

void NiParticlesData::SetSizes(std::unique_ptr<float[]> spSizes)
{
    m_pfSizes = std::move(spSizes);
}

void NiParticlesData::SetRotations(std::unique_ptr<NiQuaternion[]> spRotations)
{
    m_pkRotations = std::move(spRotations);
}

void NiParticlesData::SetRotationAngles(std::unique_ptr<float[]> spAngles)
{
    m_pfRotationAngles = std::move(spAngles);
}

void NiParticlesData::SetRotationAxes(std::unique_ptr<NiPoint3[]> spAxes)
{
    m_pkRotationAxes = std::move(spAxes);
}

void NiParticlesData::SetActiveVertexCount(uint16_t usActive)
{
    m_usActive = std::min(usActive, m_usVertices);
}

uint16_t NiParticlesData::GetActiveVertexCount() const
{
    // Clamped again on reading because the vertex count can drop after the live count was stored:
    // a stored 80 with 50 vertices left answers 50.
    return std::min(m_usActive, m_usVertices);
}

void NiParticlesData::CalculateNormals() {}

uint16_t NiParticlesData::RemoveParticle(uint16_t usIndex)
{
    // Works on the clamped count, so usLast is a valid slot. With no live particles the test below
    // returns for any index, which keeps usActive - 1 from wrapping around. Removing index 1 of 5
    // copies entry 4 into slot 1 and leaves 4 live; a caller looping over particles must then look
    // at index 1 again, as it holds a different particle.
    const uint16_t usActive = GetActiveVertexCount();
    if (usIndex >= usActive)
        return m_usActive;
    const uint16_t usLast = uint16_t(usActive - 1);
    if (usIndex != usLast)
        MoveLastParticle(usIndex, usLast);
    m_usActive = usLast;
    return m_usActive;
}

// Copies the entry in each array that exists, leaving the old values in slot usLast, which is dead
// once the caller lowers the count. A per-particle array added to this class needs its own copy
// here, or a moved particle would keep the removed one's value.
void NiParticlesData::MoveLastParticle(uint16_t usIndex, uint16_t usLast)
{
    NI_ASSERT(usIndex < usLast && usLast < m_usVertices);
    if (m_pkVertex)
        m_pkVertex[usIndex] = m_pkVertex[usLast];
    if (m_pkColor)
        m_pkColor[usIndex] = m_pkColor[usLast];
    if (m_pkNormal)
        m_pkNormal[usIndex] = m_pkNormal[usLast];
    if (m_pfRadii)
        m_pfRadii[usIndex] = m_pfRadii[usLast];
    if (m_pfSizes)
        m_pfSizes[usIndex] = m_pfSizes[usLast];
    if (m_pkRotations)
        m_pkRotations[usIndex] = m_pkRotations[usLast];
    if (m_pfRotationAngles)
        m_pfRotationAngles[usIndex] = m_pfRotationAngles[usLast];
    if (m_pkRotationAxes)
        m_pkRotationAxes[usIndex] = m_pkRotationAxes[usLast];
}

void NiParticlesData::LoadBinary(NiObjectStream& kStream)
{
    NiGeometryData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    const uint32_t uiVersion = kStream.GetFileVersion();
    const uint16_t usCount = m_usVertices;

    // The old duplicate count is read only to move the stream past it; the arrays are still sized
    // by m_usVertices.
    if (uiVersion < kParticlesVersion4107)
    {
        uint16_t usOldCount = 0;
        kStream.ReadUInt16(usOldCount);
    }

    if (uiVersion >= kParticlesVersion100113)
    {
        if (ReadParticlesByte(kStream) != 0)
        {
            // The count is checked against the file before the array is allocated and filled.
            if (!kStream.CheckReadCount(usCount, sizeof(float)))
                return;
            m_pfRadii = NewFilledParticleArray(usCount, 0.0f);
            kStream.ReadArray(m_pfRadii.get(), usCount);
        }
        else
        {
            m_pfRadii = NewFilledParticleArray(usCount, 1.0f);
        }
    }
    else
    {
        // Older files hold one radius for the whole set: 2.5 with four particles becomes an array
        // of four 2.5 entries.
        float fRadius = 0.0f;
        kStream.ReadFloat(fRadius);
        m_pfRadii = NewFilledParticleArray(usCount, fRadius);
    }

    kStream.ReadUInt16(m_usActive);
    if (kStream.IsMalformed())
        return;
    // Unlike SetActiveVertexCount, loading refuses an excessive count instead of clamping it. With
    // 10 slots, 10 live particles pass and 11 mark the stream malformed.
    if (m_usActive > m_usVertices)
    {
        kStream.SetMalformed("(more live particles than particle slots)");
        return;
    }

    if (ReadParticlesPresence(kStream, kParticlesVersion4107))
    {
        if (!kStream.CheckReadCount(usCount, sizeof(float)))
            return;
        m_pfSizes = NewFilledParticleArray(usCount, 0.0f);
        kStream.ReadArray(m_pfSizes.get(), usCount);
    }
    else
    {
        m_pfSizes = NewFilledParticleArray(usCount, 1.0f);
    }

    bool bRotations = false;
    if (m_bOldRotationLayout)
        bRotations = ReadParticlesPresence(kStream, kParticlesVersion4100);
    else if (uiVersion >= kParticlesVersion5008)
        bRotations = ReadParticlesByte(kStream) != 0;
    if (bRotations)
    {
        if (!kStream.CheckReadCount(usCount, 4 * sizeof(float)))
            return;
        m_pkRotations = NewFilledParticleArray(usCount, NiQuaternion(1, 0, 0, 0));
        // The entries are read even when the test after the loop discards them, because the stream
        // has to move past their bytes.
        for (uint16_t i = 0; i < usCount; ++i)
            m_pkRotations[i].LoadBinary(kStream);
        // Rotations of plain particle files of that age were never used.
        if (!m_bOldRotationLayout && uiVersion < kParticlesVersion10011 &&
            !IsKindOf(&NiParticleMeshesData::ms_kTypeRecord, this))
            SetRotations(nullptr);
    }
    else if (m_bOldRotationLayout)
    {
        // In the old layout a missing rotation array is replaced by one filled with (1, 0, 0, 0),
        // while the other layout leaves the pointer null.
        m_pkRotations = NewFilledParticleArray(usCount, NiQuaternion(1, 0, 0, 0));
    }
    if (kStream.IsMalformed())
        return;

    // Angles and axes get no default array: when the file is older or a flag is 0, their pointers
    // keep the value they had.
    if (uiVersion >= kParticlesVersion10305)
    {
        if (ReadParticlesByte(kStream) != 0)
        {
            if (!kStream.CheckReadCount(usCount, sizeof(float)))
                return;
            m_pfRotationAngles = NewFilledParticleArray(usCount, 0.0f);
            kStream.ReadArray(m_pfRotationAngles.get(), usCount);
        }
        if (ReadParticlesByte(kStream) != 0)
        {
            if (!kStream.CheckReadCount(usCount, 3 * sizeof(float)))
                return;
            // The axes are read as one run of floats, which requires NiPoint3 to be three adjacent
            // floats without padding; 10 axes are 30 floats.
            m_pkRotationAxes = NewFilledParticleArray(usCount, NiPoint3::ZERO);
            // No particles leave the array null: there is no first element to address.
            if (m_pkRotationAxes != nullptr)
                kStream.ReadArray(&m_pkRotationAxes[0].x, 3u * usCount);
        }
    }

    // Done last so that it replaces whatever consistency the geometry-data load left behind.
    if (uiVersion < kParticlesVersion100116)
        SetConsistency(VOLATILE);
}

void NiParticlesData::SaveBinary(NiObjectStream& kStream)
{
    NiGeometryData::SaveBinary(kStream);
    const uint16_t usCount = m_usVertices;

    kStream.WriteUInt8(m_pfRadii != nullptr ? 1 : 0);
    if (m_pfRadii != nullptr)
        kStream.WriteArray(m_pfRadii.get(), usCount);
    kStream.WriteUInt16(m_usActive);
    kStream.WriteUInt8(m_pfSizes != nullptr ? 1 : 0);
    if (m_pfSizes != nullptr)
        kStream.WriteArray(m_pfSizes.get(), usCount);
    kStream.WriteUInt8(m_pkRotations != nullptr ? 1 : 0);
    for (uint16_t i = 0; m_pkRotations != nullptr && i < usCount; ++i)
        m_pkRotations[i].SaveBinaryFlushed(kStream);
    kStream.WriteUInt8(m_pfRotationAngles != nullptr ? 1 : 0);
    if (m_pfRotationAngles != nullptr)
        kStream.WriteArray(m_pfRotationAngles.get(), usCount);
    kStream.WriteUInt8(m_pkRotationAxes != nullptr ? 1 : 0);
    if (m_pkRotationAxes != nullptr)
        kStream.WriteArray(&m_pkRotationAxes[0].x, 3u * usCount);
}

bool NiParticlesData::IsEqual(const NiObject* pkOther) const
{
    if (!NiGeometryData::IsEqual(pkOther))
        return false;
    // The cast and the shared uiCount depend on the base comparison having refused another class
    // or a different vertex count, since both objects' arrays are indexed up to this object's
    // count.
    const NiParticlesData* pkData = static_cast<const NiParticlesData*>(pkOther);
    const uint32_t uiCount = m_usVertices;
    // Whole arrays are compared, dead slots included, so two sets with identical live particles
    // can still differ through leftovers behind the live count.
    return ParticleArraysEqual(m_pfRadii, pkData->m_pfRadii, uiCount, ParticleFloatsEqual) &&
           m_usActive == pkData->m_usActive &&
           ParticleArraysEqual(m_pfSizes, pkData->m_pfSizes, uiCount, ParticleFloatsEqual) &&
           ParticleArraysEqual(m_pkRotations, pkData->m_pkRotations, uiCount, ParticleQuaternionsEqual) &&
           ParticleArraysEqual(m_pfRotationAngles, pkData->m_pfRotationAngles, uiCount, ParticleFloatsEqual) &&
           ParticleArraysEqual(m_pkRotationAxes, pkData->m_pkRotationAxes, uiCount, ParticlePointsEqual);
}

void NiParticlesData::GetDebugLines(DebugLineArray& kLines) const
{
    NiGeometryData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiParticlesData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringPointer("m_pfRadii", m_pfRadii.get()));
    kLines.Add(ViewerStringUShort("m_usActive", m_usActive));
    kLines.Add(ViewerStringPointer("m_pfSizes", m_pfSizes.get()));
    kLines.Add(ViewerStringPointer("m_pkRotations", m_pkRotations.get()));
    kLines.Add(ViewerStringPointer("m_pfRotationAngles", m_pfRotationAngles.get()));
    kLines.Add(ViewerStringPointer("m_pkRotationAxes", m_pkRotationAxes.get()));
}
