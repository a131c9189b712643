/*
 * Stores an indexed triangle list and, optionally, records that name further vertices to receive a
 * vertex's face normals. The list comes from the constructor, SetTriangleList or LoadBinary, and
 * the destructor frees it. LoadBinary also fills the records, whose index arrays come from a chain
 * of pooled blocks. CalculateNormals walks the list, adds each face normal to its corners and to
 * the vertices their records name, and normalises the sums. Indices are range-checked on load but
 * not when a caller passes a list in, so the normal pass checks them again.
 */
#include "engine/core/geometry/NiTriShapeData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>

namespace
{
// File versions from this one on store a byte telling whether the list follows; for earlier ones
// LoadBinary assumes it does.
constexpr uint32_t kTriShapeListFlagVersion = NiObjectStream::PackVersion(10, 0, 1, 17);

// Adds the face vector to the normals of the vertices a record names.
void AddToSharedNormals(NiPoint3* pkNormals, const NiTriShapeData::SharedNormalRecord& kRecord,
                        const NiPoint3& kFace)
{
    for (uint16_t i = 0; i < kRecord.m_usCount; ++i)
        pkNormals[kRecord.m_pusIndices[i]].AddInPlace(kFace);
}
} // namespace

NiTriShapeData::NiTriShapeData() = default;

// Takes over pusTriList, which has to come from new[] and hold 3 x usTriangles entries, since the
// length is derived and not passed.
NiTriShapeData::NiTriShapeData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                               NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod,
                               uint16_t usTriangles, uint16_t* pusTriList)
    : NiTriBasedGeomData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets, usNBTMethod,
                         usTriangles),
      m_uiTriListLength(3u * usTriangles),
      m_pusTriList(pusTriList)
{
}

NiTriShapeData::~NiTriShapeData()
{
    delete[] m_pusTriList;
    FreeSharedNormals();
}

NiObject* NiTriShapeData::CreateObject()
{
    return new NiTriShapeData;
}

void NiTriShapeData::SetTriangleList(uint16_t usTriangles, uint16_t* pusTriList)
{
    // Passing the current array again only updates the counts; without this test it would be
    // deleted and then kept.
    if (pusTriList != m_pusTriList)
        delete[] m_pusTriList;
    m_pusTriList = pusTriList;
    m_usTriangles = usTriangles;
    m_uiTriListLength = 3u * usTriangles;
}

const NiTriShapeData::SharedNormalRecord* NiTriShapeData::GetSharedNormalRecord(uint16_t usVertex) const
{
    return usVertex < m_usSharedNormalCount ? &m_spSharedNormals[usVertex] : nullptr;
}

// The records' index pointers lead into the pool blocks, so both go together, and the zero count
// makes GetSharedNormalRecord return null.
void NiTriShapeData::FreeSharedNormals()
{
    m_spSharedNormals.reset();
    // Unlink the chain block by block so a long chain does not recurse.
    while (m_spSharedNormalPool)
        m_spSharedNormalPool = std::move(m_spSharedNormalPool->m_spNext);
    m_usSharedNormalCount = 0;
}

// Hands out usCount consecutive entries from the first block with room, or from a new head block
// at least twice the size of the old head. Blocks are not resized, so pointers given out earlier
// stay valid until FreeSharedNormals. With one block of 4, requests for 3, 3 and 1 take its
// entries 0-2, then entries 0-2 of a new block of 8, then entry 3 of that block.
uint16_t* NiTriShapeData::TakeSharedNormalEntries(uint16_t usCount)
{
    if (usCount == 0)
        return nullptr;
    for (SharedNormalBlock* pkBlock = m_spSharedNormalPool.get(); pkBlock != nullptr; pkBlock = pkBlock->m_spNext.get())
    {
        if (pkBlock->m_uiSize - pkBlock->m_uiUsed >= usCount)
        {
            uint16_t* pusEntries = pkBlock->m_spEntries.get() + pkBlock->m_uiUsed;
            pkBlock->m_uiUsed += usCount;
            return pusEntries;
        }
    }
    auto spBlock = std::make_unique<SharedNormalBlock>();
    const uint32_t uiHeadSize = m_spSharedNormalPool ? m_spSharedNormalPool->m_uiSize : 0;
    spBlock->m_uiSize = std::max<uint32_t>(2 * uiHeadSize, usCount);
    spBlock->m_spEntries.reset(new uint16_t[spBlock->m_uiSize]());
    spBlock->m_uiUsed = usCount;
    spBlock->m_spNext = std::move(m_spSharedNormalPool);
    m_spSharedNormalPool = std::move(spBlock);
    return m_spSharedNormalPool->m_spEntries.get();
}

void NiTriShapeData::CalculateListNormals(uint16_t usTriangles, uint16_t usNormalised)
{
    CreateNormals(true);
    if (m_pkNormal == nullptr)
        return;
    if (m_pkVertex != nullptr && m_pusTriList != nullptr)
    {
        // Keeps the loop inside the list: with 7 entries and 5 triangles asked for, 7 / 3 gives 2.
        const uint32_t uiTriangles = std::min<uint32_t>(usTriangles, m_uiTriListLength / 3);
        // Records are looked up by vertex index below, so they are used only when there is exactly
        // one per vertex.
        const bool bShared = m_usSharedNormalCount != 0 && m_usSharedNormalCount == m_usVertices;
        for (uint32_t t = 0; t < uiTriangles; ++t)
        {
            const uint16_t a = m_pusTriList[3 * t];
            const uint16_t b = m_pusTriList[3 * t + 1];
            const uint16_t c = m_pusTriList[3 * t + 2];
            if (a >= m_usVertices || b >= m_usVertices || c >= m_usVertices)
                continue;
            // For corners (0,0,0), (1,0,0), (0,1,0) the edges are (1,0,0) and (-1,1,0), whose
            // cross product is (0,0,1). Swapping two corners flips the normal.
            const NiPoint3 kEdge0 = m_pkVertex[b].Subtract(m_pkVertex[a]);
            const NiPoint3 kEdge1 = m_pkVertex[c].Subtract(m_pkVertex[b]);
            NiPoint3 kFace = kEdge0.Cross(kEdge1);
            kFace.FastUnitize();
            m_pkNormal[a].AddInPlace(kFace);
            m_pkNormal[b].AddInPlace(kFace);
            m_pkNormal[c].AddInPlace(kFace);
            if (bShared)
            {
                AddToSharedNormals(m_pkNormal, m_spSharedNormals[a], kFace);
                AddToSharedNormals(m_pkNormal, m_spSharedNormals[b], kFace);
                AddToSharedNormals(m_pkNormal, m_spSharedNormals[c], kFace);
            }
        }
    }
    NormalizePointArray(m_pkNormal, std::min(usNormalised, m_usVertices), sizeof(NiPoint3));
    MarkAsChanged(NORMAL_MASK);
}

void NiTriShapeData::CalculateNormals()
{
    CalculateListNormals(GetActiveTriangleCount(), GetActiveVertexCount());
}

void NiTriShapeData::GetTriangleIndices(uint16_t usTriangle, uint16_t& rusI0, uint16_t& rusI1, uint16_t& rusI2) const
{
    const uint32_t uiFirst = 3u * usTriangle;
    if (m_pusTriList == nullptr || uiFirst + 2 >= m_uiTriListLength)
    {
        rusI0 = rusI1 = rusI2 = 0;
        return;
    }
    rusI0 = m_pusTriList[uiFirst];
    rusI1 = m_pusTriList[uiFirst + 1];
    rusI2 = m_pusTriList[uiFirst + 2];
}

void NiTriShapeData::GetIndexData(uint16_t& rusPrimitives, const uint16_t*& rpusStripLengths,
                                  const uint16_t*& rpusIndices, uint32_t& ruiIndexCount) const
{
    rusPrimitives = m_usTriangles;
    rpusStripLengths = nullptr;
    rpusIndices = m_pusTriList;
    // Counted from the triangles, not from m_uiTriListLength, which may be larger after a load: 10
    // triangles with 33 entries still report 30.
    ruiIndexCount = 3u * m_usTriangles;
}

void NiTriShapeData::LoadBinary(NiObjectStream& kStream)
{
    // The base part comes first because the checks below compare against its m_usTriangles and
    // m_usVertices.
    NiTriBasedGeomData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;

    kStream.ReadUInt32(m_uiTriListLength);
    bool bHasList = true;
    if (kStream.GetFileVersion() >= kTriShapeListFlagVersion)
    {
        uint8_t ucHasList = 0;
        kStream.ReadUInt8(ucHasList);
        bHasList = ucHasList != 0;
    }
    if (!bHasList && m_uiTriListLength > 3u * m_usTriangles)
    {
        // A dropped list keeps 3 x triangles; a larger length would size storage for nothing.
        kStream.SetMalformed("(a triangle-list length without a list exceeds its triangles)");
        return;
    }
    if (bHasList && m_uiTriListLength > 0)
    {
        if (!kStream.CheckReadCount(m_uiTriListLength, sizeof(uint16_t)))
            return;
        // A longer list is accepted, a shorter one is not: 10 triangles need at least 30 entries.
        if (m_uiTriListLength < 3u * m_usTriangles)
        {
            kStream.SetMalformed("(the triangle list is shorter than its triangles)");
            return;
        }
        // Held by the member before reading, so the destructor frees it if the read fails.
        m_pusTriList = new uint16_t[m_uiTriListLength];
        if (!kStream.ReadArray(m_pusTriList, m_uiTriListLength))
            return;
        for (uint32_t i = 0; i < m_uiTriListLength; ++i)
        {
            if (m_pusTriList[i] >= m_usVertices)
            {
                kStream.SetMalformed("(a triangle names a vertex beyond the vertex count)");
                return;
            }
        }
    }

    uint16_t usRecords = 0;
    kStream.ReadUInt16(usRecords);
    // Each record takes at least its own 16-bit count, so that is the element size checked for
    // here.
    if (usRecords == 0 || !kStream.CheckReadCount(usRecords, sizeof(uint16_t)))
        return;
    m_spSharedNormals.reset(new SharedNormalRecord[usRecords]);
    m_usSharedNormalCount = usRecords;
    // The first block has room for one index per record; when that runs out,
    // TakeSharedNormalEntries adds blocks.
    m_spSharedNormalPool = std::make_unique<SharedNormalBlock>();
    m_spSharedNormalPool->m_uiSize = usRecords;
    m_spSharedNormalPool->m_spEntries.reset(new uint16_t[usRecords]());
    for (uint32_t v = 0; v < usRecords; ++v)
    {
        uint16_t usCount = 0;
        if (!kStream.ReadUInt16(usCount) || !kStream.CheckReadCount(usCount, sizeof(uint16_t)))
            return;
        SharedNormalRecord& kRecord = m_spSharedNormals[v];
        kRecord.m_pusIndices = TakeSharedNormalEntries(usCount);
        kRecord.m_usCount = usCount;
        if (usCount == 0)
            continue;
        if (!kStream.ReadArray(kRecord.m_pusIndices, usCount))
            return;
        // CalculateListNormals uses these indices unchecked, so their range has to be enforced
        // here.
        for (uint16_t i = 0; i < usCount; ++i)
        {
            if (kRecord.m_pusIndices[i] >= m_usVertices)
            {
                kStream.SetMalformed("(a shared normal names a vertex beyond the vertex count)");
                return;
            }
        }
    }
}

// Writes in the order LoadBinary reads. The length goes out even with no list, and the flag byte
// tells the reader that no entries follow.
void NiTriShapeData::SaveBinary(NiObjectStream& kStream)
{
    NiTriBasedGeomData::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiTriListLength);
    kStream.WriteUInt8(m_pusTriList != nullptr ? 1 : 0);
    if (m_pusTriList != nullptr && m_uiTriListLength > 0)
        kStream.WriteArray(m_pusTriList, m_uiTriListLength);
    kStream.WriteUInt16(m_usSharedNormalCount);
    for (uint32_t v = 0; v < m_usSharedNormalCount; ++v)
    {
        const SharedNormalRecord& kRecord = m_spSharedNormals[v];
        kStream.WriteUInt16(kRecord.m_usCount);
        if (kRecord.m_usCount > 0)
            kStream.WriteArray(kRecord.m_pusIndices, kRecord.m_usCount);
    }
}

bool NiTriShapeData::IsEqual(const NiObject* pkOther) const
{
    if (!NiTriBasedGeomData::IsEqual(pkOther))
        return false;
    const NiTriShapeData* pkData = static_cast<const NiTriShapeData*>(pkOther);
    if (m_uiTriListLength != pkData->m_uiTriListLength)
        return false;
    if ((m_pusTriList == nullptr) != (pkData->m_pusTriList == nullptr))
        return false;
    // std::equal takes its length from the first list only, which is why the lengths are compared
    // above. Past the null test, either both lists exist or neither does.
    return m_pusTriList == nullptr ||
           std::equal(m_pusTriList, m_pusTriList + m_uiTriListLength, pkData->m_pusTriList);
}

void NiTriShapeData::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriBasedGeomData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTriShapeData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiTriListLength", m_uiTriListLength));
    kLines.Add(ViewerStringPointer("m_pusTriList", m_pusTriList));
}
