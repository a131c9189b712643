/*
 * Builds, loads, saves, compares and frees the vertex arrays that geometries draw. The vertex
 * count and the data flags give the length of each array, so loading, saving and comparing settle
 * them before touching the arrays they size. An array comes from new[] or is carved from a stream
 * group; a bit per carved array records which, and FreeArray reads that bit to choose between
 * delete[] and a Release on the group. Loading runs in stages: LoadBinary reads the arrays,
 * ResolveLinks attaches the additional data, and PostResolveLinks lets go of a group that supplied
 * nothing.
 */
#include "engine/core/geometry/NiGeometryData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/geometry/NiAdditionalGeometryData.h"
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/RendererReleaseHooks.h"
#include "engine/core/stream/StreamGroup.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kGeomDataVersion4100 = NiObjectStream::PackVersion(4, 1, 0, 0);
constexpr uint32_t kGeomDataVersion50010 = NiObjectStream::PackVersion(5, 0, 0, 10);
constexpr uint32_t kGeomDataVersion10002 = NiObjectStream::PackVersion(10, 0, 0, 2);
constexpr uint32_t kGeomDataVersion100116 = NiObjectStream::PackVersion(10, 0, 1, 16);
constexpr uint32_t kGeomDataVersion101114 = NiObjectStream::PackVersion(10, 1, 0, 114);
constexpr uint32_t kGeomDataVersion10307 = NiObjectStream::PackVersion(10, 3, 0, 7);

// The lock is a local static, so it is constructed on first use and is ready even when geometry
// data is created during static initialisation of another source file.
NiCriticalSection& GeometryDataIdLock()
{
    static NiCriticalSection s_kLock;
    return s_kLock;
}
// Read and advanced only in NextDataID, under the lock. After 65535 it wraps to 0, so an id can
// come up again in a long run and does not identify data uniquely for ever.
uint16_t g_usNextGeometryDataID = 1;

// -1, 0 or 1 for the first differing float of two runs.
int CompareGeometryFloats(const float* pfA, const float* pfB, uint32_t uiCount)
{
    // The first difference decides and later floats are not looked at: (1, 9, 9) comes before (2,
    // 0, 0).
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (pfA[i] < pfB[i])
            return -1;
        if (pfA[i] > pfB[i])
            return 1;
    }
    return 0;
}
} // namespace

uint16_t NiGeometryData::NextDataID()
{
    NiCriticalSection::Scope kScope(GeometryDataIdLock());
    // The old value is copied into the result before the scope's destructor unlocks, so two
    // threads cannot draw the same counter step.
    return g_usNextGeometryDataID++;
}

NiGeometryData::NiGeometryData() : m_usDataID(NextDataID()) {}

NiGeometryData::NiGeometryData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                               NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod)
    : m_usVertices(usVertices),
      m_usDataID(NextDataID()),
      m_pkVertex(pkVertex),
      m_pkNormal(pkNormal),
      m_pkColor(pkColor),
      m_pkTexture(pkTexture),
      m_usDataFlags(uint16_t((usNumTextureSets & kTextureSetMask) | (usNBTMethod & kNBTMethodMask)))
{
    // With no vertices or no positions the bound keeps its default value.
    if (m_usVertices > 0 && m_pkVertex != nullptr)
        m_kBound.ComputeFromPoints(m_usVertices, m_pkVertex);
}

NiGeometryData::~NiGeometryData()
{
    // The renderer lets go first, while the arrays and the additional data still exist. The
    // FreeArray calls then clear the carve bits one by one, and the last carved array also drops
    // the group pointer.
    RendererReleaseGeometryData(this);
    m_spAdditionalGeomData = nullptr;
    FreeArray(m_pkVertex, CARVED_VERTEX);
    FreeArray(m_pkNormal, CARVED_NORMAL);
    FreeArray(m_pkColor, CARVED_COLOR);
    FreeArray(m_pkTexture, CARVED_TEXTURE);
}

uint32_t NiGeometryData::GetNormalEntryCount() const
{
    // With 100 vertices this gives 100 entries, or 300 when any method bit is set. Whoever
    // allocates, reads, writes or compares normals must use this count rather than the vertex
    // count.
    return GetNormalBinormalTangentMethod() != 0 ? 3u * m_usVertices : m_usVertices;
}

NiFloatPair* NiGeometryData::GetTextureSet(uint16_t usSet) const
{
    if (m_pkTexture == nullptr || usSet >= GetTextureSets())
        return nullptr;
    // Sets lie one after another, each a full vertex count long: with 100 vertices, set 2 starts
    // at entry 200.
    return m_pkTexture + uint32_t(usSet) * m_usVertices;
}

void NiGeometryData::ReplaceArrays(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                                   NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod)
{
    // Passing the pointer already held keeps that array and its carve bit, which lets a caller
    // replace only some arrays. A kept array must still fit the new vertex count, set count and
    // method, since nothing here resizes it.
    if (pkVertex != m_pkVertex)
        FreeArray(m_pkVertex, CARVED_VERTEX);
    if (pkNormal != m_pkNormal)
        FreeArray(m_pkNormal, CARVED_NORMAL);
    if (pkColor != m_pkColor)
        FreeArray(m_pkColor, CARVED_COLOR);
    if (pkTexture != m_pkTexture)
        FreeArray(m_pkTexture, CARVED_TEXTURE);

    // The count has to be stored before GetActiveVertexCount is asked below, because the base
    // version answers with this member.
    m_usVertices = usVertices;
    m_pkVertex = pkVertex;
    m_pkNormal = pkNormal;
    m_pkColor = pkColor;
    m_pkTexture = pkTexture;

    const uint16_t usActive = GetActiveVertexCount();
    // When no vertex is active or there are no positions, the previous bound stays as it was.
    if (usActive != 0 && m_pkVertex != nullptr)
        m_kBound.ComputeFromPoints(usActive, m_pkVertex);
    // Bits 6-11 survive while the set count and method are replaced: old flags 0x1043 with 2 sets
    // and no method become 0x0042.
    m_usDataFlags = uint16_t((m_usDataFlags & kPassThroughMask) | (usNumTextureSets & kTextureSetMask) |
                             (usNBTMethod & kNBTMethodMask));
}

void NiGeometryData::CreateNormals(bool bZeroFill)
{
    const uint32_t uiEntries = GetNormalEntryCount();
    // An existing array is kept, whatever its contents. A new one comes from new[] with its carve
    // bit clear, so FreeArray will later delete it.
    if (m_pkNormal == nullptr && uiEntries > 0)
        m_pkNormal = new NiPoint3[uiEntries];
    // The fill also clears normals that existed before the call, including binormals and tangents
    // when a method is set.
    if (bZeroFill && m_pkNormal != nullptr)
        std::fill(m_pkNormal, m_pkNormal + uiEntries, NiPoint3::ZERO);
}

int NiGeometryData::CompareVertices(uint16_t usA, uint16_t usB, uint32_t uiFlags) const
{
    // An index outside the vertex count compares as equal instead of reading beyond the arrays, so
    // a result of 0 does not prove that both indices are valid.
    if (usA >= m_usVertices || usB >= m_usVertices)
        return 0;
    int iResult = 0;
    if ((uiFlags & COMPARE_POSITION) && m_pkVertex != nullptr)
    {
        // Reads x, y and z as three consecutive floats from the address of x, so the point type
        // must keep them adjacent and in that order. Normals, colours and texture pairs are
        // compared the same way.
        iResult = CompareGeometryFloats(&m_pkVertex[usA].x, &m_pkVertex[usB].x, 3);
        if (iResult != 0)
            return iResult;
    }
    if ((uiFlags & COMPARE_NORMAL) && m_pkNormal != nullptr)
    {
        iResult = CompareGeometryFloats(&m_pkNormal[usA].x, &m_pkNormal[usB].x, 3);
        if (iResult != 0)
            return iResult;
    }
    if ((uiFlags & COMPARE_COLOR) && m_pkColor != nullptr)
    {
        iResult = CompareGeometryFloats(&m_pkColor[usA].r, &m_pkColor[usB].r, 4);
        if (iResult != 0)
            return iResult;
    }
    if ((uiFlags & COMPARE_TEXTURE) && m_pkTexture != nullptr)
    {
        // Set 0 is compared first; a later set matters only when all earlier ones are equal.
        for (uint16_t usSet = 0; usSet < GetTextureSets(); ++usSet)
        {
            const NiFloatPair* pkSet = GetTextureSet(usSet);
            iResult = CompareGeometryFloats(&pkSet[usA].x, &pkSet[usB].x, 2);
            if (iResult != 0)
                return iResult;
        }
    }
    return 0;
}

void NiGeometryData::SortVertexIndices(uint32_t uiFlags, std::unique_ptr<uint16_t[]>& rspOrder,
                                       std::unique_ptr<uint16_t[]>& rspRank) const
{
    rspOrder.reset(new uint16_t[m_usVertices]);
    rspRank.reset(new uint16_t[m_usVertices]);
    for (uint32_t i = 0; i < m_usVertices; ++i)
        rspOrder[i] = uint16_t(i);
    // The sort is stable, so equal vertices stay in ascending index order and the result is
    // repeatable. Sorting by position with x values 5, 7, 1, 5 and equal y and z gives the order
    // 2, 0, 3, 1.
    std::stable_sort(rspOrder.get(), rspOrder.get() + m_usVertices, [this, uiFlags](uint16_t usA, uint16_t usB) {
        return CompareVertices(usA, usB, uiFlags) < 0;
    });
    // Inverts the order: 2, 0, 3, 1 gives the ranks 1, 3, 0, 2. Equal vertices still get
    // different, neighbouring ranks, so equality must be tested with CompareVertices, not by rank.
    for (uint32_t i = 0; i < m_usVertices; ++i)
        rspRank[rspOrder[i]] = uint16_t(i);
}

void NiGeometryData::SetAdditionalGeometryData(NiAdditionalGeometryData* pkData)
{
    m_spAdditionalGeomData = pkData;
}

void NiGeometryData::SetActiveVertexCount(uint16_t /*usActive*/) {}

uint16_t NiGeometryData::GetActiveVertexCount() const
{
    return m_usVertices;
}

void* NiGeometryData::CarveFromGroup(NiObjectStream& kStream, uint64_t ulBytes, uint8_t ucArrayBit)
{
    // The size arrives in 64 bits so that one too large for Carve is refused instead of being cut
    // down to a small, fitting number. The group must not be null; LoadedArray checks that before
    // calling.
    void* pvBlock = ulBytes <= UINT32_MAX ? m_pkGroup->Carve(uint32_t(ulBytes)) : nullptr;
    if (pvBlock == nullptr)
    {
        kStream.SetMalformed("(geometry arrays exceed their stream group)");
        return nullptr;
    }
    // The bit is set only after the carve succeeded, so a failed carve leaves nothing to release
    // later.
    m_ucCarvedArrays = uint8_t(m_ucCarvedArrays | ucArrayBit);
    return pvBlock;
}

void NiGeometryData::ReleaseCarved(uint8_t ucArrayBit)
{
    if (!IsCarved(ucArrayBit))
        return;
    // Clearing the bit first makes a second call for the same array a no-op, which keeps it to one
    // Release per carve. With bits 0x05, releasing the positions leaves 0x04 and the group is
    // kept; releasing the colours leaves 0 and the pointer is dropped.
    m_ucCarvedArrays = uint8_t(m_ucCarvedArrays & ~ucArrayBit);
    if (m_pkGroup != nullptr)
        m_pkGroup->Release();
    if (m_ucCarvedArrays == 0)
        m_pkGroup = nullptr;
}

void NiGeometryData::PostResolveLinks(NiObjectStream& kStream)
{
    NiObject::PostResolveLinks(kStream);
    // Subclass arrays use the same bit mask, so this waits until loading is over; dropping the
    // group earlier would make LoadedArray use new[] for arrays still to come.
    if (m_ucCarvedArrays == 0)
        m_pkGroup = nullptr;
}

void NiGeometryData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    const uint32_t uiVersion = kStream.GetFileVersion();

    // The group must be known before the first array is read, because LoadedArray carves when a
    // group is set and allocates otherwise.
    if (uiVersion >= kGeomDataVersion101114)
    {
        uint32_t uiGroupIndex = 0;
        kStream.ReadUInt32(uiGroupIndex);
        // Index 0 is accepted even when the group table is empty.
        if (uiGroupIndex >= kStream.GetGroupTableSize() && uiGroupIndex != 0)
        {
            kStream.SetMalformed("(geometry data names a group beyond the group table)");
            return;
        }
        SetGroup(kStream.GetGroupFromIndex(uiGroupIndex));
    }

    kStream.ReadUInt16(m_usVertices);
    if (uiVersion >= kGeomDataVersion100116)
    {
        kStream.ReadUInt8(m_ucKeepFlags);
        kStream.ReadUInt8(m_ucCompressFlags);
    }

    bool bHas = false;
    kStream.ReadBool(bHas);
    if (bHas && kStream.CheckReadCount(m_usVertices, 3 * sizeof(float)))
    {
        m_pkVertex = LoadedArray<NiPoint3>(kStream, m_usVertices, CARVED_VERTEX);
        if (m_pkVertex != nullptr)
            kStream.ReadArray(&m_pkVertex[0].x, 3u * m_usVertices);
    }
    // Loading stops once the file is marked malformed. Arrays read so far stay owned by this
    // object and are dropped by its destructor.
    if (kStream.IsMalformed())
        return;

    // The flags must come before the normals here, since the method bits decide whether one or
    // three sections follow.
    if (uiVersion >= kGeomDataVersion10002)
        kStream.ReadUInt16(m_usDataFlags);

    bHas = false;
    kStream.ReadBool(bHas);
    const uint32_t uiNormals = GetNormalEntryCount();
    if (bHas && kStream.CheckReadCount(uiNormals, 3 * sizeof(float)))
    {
        m_pkNormal = LoadedArray<NiPoint3>(kStream, uiNormals, CARVED_NORMAL);
        if (m_pkNormal != nullptr)
            kStream.ReadArray(&m_pkNormal[0].x, 3u * uiNormals);
    }
    if (kStream.IsMalformed())
        return;

    m_kBound.LoadBinary(kStream);

    bHas = false;
    kStream.ReadBool(bHas);
    if (bHas && kStream.CheckReadCount(m_usVertices, 4 * sizeof(float)))
    {
        m_pkColor = LoadedArray<NiColorRGBA>(kStream, m_usVertices, CARVED_COLOR);
        if (m_pkColor != nullptr)
            kStream.ReadArray(&m_pkColor[0].r, 4u * m_usVertices);
    }
    if (kStream.IsMalformed())
        return;

    if (uiVersion < kGeomDataVersion10002)
    {
        uint16_t usWord = 0;
        kStream.ReadUInt16(usWord);
        if (uiVersion < kGeomDataVersion50010)
            m_usDataFlags = uint16_t((m_usDataFlags & ~kTextureSetMask) | (usWord & kTextureSetMask));
        else
            m_usDataFlags = usWord;
        // The normals were read before this word with one section; a method set here would make
        // every later reader expect three.
        if (m_pkNormal != nullptr && GetNormalBinormalTangentMethod() != 0)
        {
            kStream.SetMalformed("(binormals and tangents announced after the normals were read)");
            return;
        }
    }
    if (uiVersion < kGeomDataVersion4100)
    {
        uint32_t uiIgnored = 0;
        // The value is not used, but it must be consumed so that the texture coordinates are read
        // from the right position.
        kStream.ReadUInt32(uiIgnored);
    }

    // The set count is final only now, after both possible places of the data flags have been
    // passed.
    const uint32_t uiPairs = uint32_t(m_usVertices) * GetTextureSets();
    if (uiPairs > 0 && kStream.CheckReadCount(uiPairs, 2 * sizeof(float)))
    {
        m_pkTexture = LoadedArray<NiFloatPair>(kStream, uiPairs, CARVED_TEXTURE);
        if (m_pkTexture != nullptr)
            kStream.ReadArray(&m_pkTexture[0].x, 2u * uiPairs);
    }
    if (kStream.IsMalformed())
        return;

    if (uiVersion >= kGeomDataVersion50010)
        kStream.ReadUInt16(m_usDirtyFlags);
    if (uiVersion >= kGeomDataVersion10307)
        kStream.ReadLinkId();
}

void NiGeometryData::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    // Must match the version test around ReadLinkId in LoadBinary, so that a link is fetched only
    // when one was read.
    if (kStream.GetFileVersion() < kGeomDataVersion10307)
        return;
    NiObject* pkLinked = kStream.GetObjectFromLinkId();
    // The class is checked before the static_cast below, which checks nothing itself. A null link
    // is valid and leaves the object without additional data.
    if (pkLinked != nullptr && !IsKindOf(&NiAdditionalGeometryData::ms_kTypeRecord, pkLinked))
    {
        kStream.SetMalformed("(geometry data links an object that is not additional geometry data)");
        return;
    }
    m_spAdditionalGeomData = static_cast<NiAdditionalGeometryData*>(pkLinked);
}

bool NiGeometryData::RegisterForSave(NiObjectStream& kStream)
{
    // A false result from the base step ends the registration here, so the additional data is not
    // passed on again.
    if (!NiObject::RegisterForSave(kStream))
        return false;
    if (m_spAdditionalGeomData)
        m_spAdditionalGeomData->RegisterForSave(kStream);
    return true;
}

void NiGeometryData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    // The order of the writes from here on must mirror what LoadBinary reads for the newest
    // version; a field added to one needs its place and version test in the other.
    kStream.WriteUInt32(kStream.GetGroupIndex(m_pkGroup));
    kStream.WriteUInt16(m_usVertices);
    kStream.WriteUInt8(m_ucKeepFlags);
    kStream.WriteUInt8(m_ucCompressFlags);

    // An array held with a vertex count of 0 is announced as absent, as are the normals and
    // colours below.
    const bool bVertices = m_pkVertex != nullptr && m_usVertices > 0;
    kStream.WriteBool(bVertices);
    if (bVertices)
        kStream.WriteArray(&m_pkVertex[0].x, 3u * m_usVertices);

    // Without coordinates the file must not announce sets: a reader would expect their pairs.
    uint16_t usDataFlags = m_usDataFlags;
    if (m_pkTexture == nullptr || m_usVertices == 0)
        usDataFlags = uint16_t(usDataFlags & ~kTextureSetMask);
    kStream.WriteUInt16(usDataFlags);

    const bool bNormals = m_pkNormal != nullptr && m_usVertices > 0;
    kStream.WriteBool(bNormals);
    if (bNormals)
        kStream.WriteArray(&m_pkNormal[0].x, 3u * GetNormalEntryCount());

    m_kBound.SaveBinary(kStream);

    const bool bColors = m_pkColor != nullptr && m_usVertices > 0;
    kStream.WriteBool(bColors);
    if (bColors)
        kStream.WriteArray(&m_pkColor[0].r, 4u * m_usVertices);

    // Uses the local flags, not the member: their set count is 0 when there are no coordinates, so
    // the null array is not reached.
    const uint32_t uiPairs = uint32_t(m_usVertices) * (usDataFlags & kTextureSetMask);
    if (uiPairs > 0)
        kStream.WriteArray(&m_pkTexture[0].x, 2u * uiPairs);

    kStream.WriteUInt16(uint16_t(m_usDirtyFlags & CONSISTENCY_MASK));
    kStream.SaveLinkId(m_spAdditionalGeomData.get());
}

bool NiGeometryData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    // The cast holds only if the other object is geometry data too, which the base comparison
    // above has to establish. Data id, change marks, consistency, group and renderer data play no
    // part in the result.
    const NiGeometryData* pkData = static_cast<const NiGeometryData*>(pkOther);
    if (m_usVertices != pkData->m_usVertices)
        return false;
    if ((m_pkVertex == nullptr) != (pkData->m_pkVertex == nullptr))
        return false;
    if (m_ucKeepFlags != pkData->m_ucKeepFlags || m_ucCompressFlags != pkData->m_ucCompressFlags)
        return false;
    if (m_pkVertex != nullptr)
    {
        for (uint32_t i = 0; i < m_usVertices; ++i)
        {
            if (!m_pkVertex[i].Equals(pkData->m_pkVertex[i]))
                return false;
        }
    }
    if ((m_pkNormal == nullptr) != (pkData->m_pkNormal == nullptr))
        return false;
    if (m_pkNormal != nullptr)
    {
        // The methods must agree before the loop: with equal vertex counts this makes both arrays
        // the same length. Otherwise a three-section array would be walked against one a third as
        // long.
        if (GetNormalBinormalTangentMethod() != pkData->GetNormalBinormalTangentMethod())
            return false;
        const uint32_t uiEntries = GetNormalEntryCount();
        for (uint32_t i = 0; i < uiEntries; ++i)
        {
            if (!m_pkNormal[i].Equals(pkData->m_pkNormal[i]))
                return false;
        }
    }
    if (!m_kBound.Equals(pkData->m_kBound))
        return false;
    if ((m_pkColor == nullptr) != (pkData->m_pkColor == nullptr))
        return false;
    if (m_pkColor != nullptr)
    {
        for (uint32_t i = 0; i < m_usVertices; ++i)
        {
            if (Float4Differs(m_pkColor[i], pkData->m_pkColor[i]))
                return false;
        }
    }
    if ((m_pkTexture == nullptr) != (pkData->m_pkTexture == nullptr))
        return false;
    if (m_pkTexture != nullptr)
    {
        // As with the normals, equal set counts guarantee equal lengths before the pairs are
        // compared.
        if (GetTextureSets() != pkData->GetTextureSets())
            return false;
        const uint32_t uiPairs = uint32_t(m_usVertices) * GetTextureSets();
        for (uint32_t i = 0; i < uiPairs; ++i)
        {
            if (PointPairDiffers(m_pkTexture[i], pkData->m_pkTexture[i]))
                return false;
        }
    }
    // Additional data is compared by content, not by pointer; having it on one side only makes the
    // objects unequal.
    if (m_spAdditionalGeomData)
        return pkData->m_spAdditionalGeomData && m_spAdditionalGeomData->IsEqual(pkData->m_spAdditionalGeomData.get());
    return !pkData->m_spAdditionalGeomData;
}

void NiGeometryData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiGeometryData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("m_usVertices", m_usVertices));
    kLines.Add(ViewerStringPointer("m_pkVertex", m_pkVertex));
    kLines.Add(ViewerStringPointer("m_pkNormal", m_pkNormal));
    // The method is passed unshifted, so a stored 0x1000 arrives as 4096, not 1.
    kLines.Add(ViewerStringInt("NormalBinormalTangent", GetNormalBinormalTangentMethod()));
    kLines.Add(m_kBound.GetViewerString("m_kBound"));
    kLines.Add(ViewerStringPointer("m_pkColor", m_pkColor));
    kLines.Add(ViewerStringUShort("Num Texture Sets", GetTextureSets()));
    kLines.Add(ViewerStringPointer("m_pkTexture", m_pkTexture));
    kLines.Add(ViewerStringUShort("m_usDirtyFlags", m_usDirtyFlags));
    kLines.Add(ViewerStringUChar("m_ucKeepFlags", m_ucKeepFlags));
    kLines.Add(ViewerStringUChar("m_ucCompressFlags", m_ucCompressFlags));
    if (m_spAdditionalGeomData)
        m_spAdditionalGeomData->GetDebugLines(kLines);
    else
        kLines.Add(ViewerStringInt("m_spAdditionalGeomData", 0));
}

uint32_t NiGeometryData::GetGroupSize() const
{
    // Adds the arrays to the base size, and an absent array adds nothing. For 100 vertices with
    // positions, three-section normals, no colours and 2 texture sets the arrays add 1200 + 3600 +
    // 1600 = 6400 bytes.
    uint32_t uiSize = NiObject::GetGroupSize();
    if (m_pkVertex != nullptr)
        uiSize += 12u * m_usVertices;
    if (m_pkNormal != nullptr)
        uiSize += 12u * GetNormalEntryCount();
    if (m_pkColor != nullptr)
        uiSize += 16u * m_usVertices;
    if (m_pkTexture != nullptr)
        uiSize += 8u * m_usVertices * GetTextureSets();
    return uiSize;
}
