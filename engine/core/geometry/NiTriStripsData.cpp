/*
 * Turns a set of strips into single triangles, normals and draw data. The lengths tell where each
 * strip starts in one run of indices, so a walk adds up lengths from strip 0 or carries on from
 * the process-wide cursor. GetStripLengthSum, worked out from the triangle and strip counts,
 * bounds the walks, saving and comparing, so those counts must agree with the arrays. After
 * ReplaceStripData the triangle count must therefore be set before the strips are used.
 */
#include "engine/core/geometry/NiTriStripsData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>

namespace
{
constexpr uint32_t kTriStripsListFlagVersion = NiObjectStream::PackVersion(10, 0, 1, 17);
constexpr uint32_t kNoStripTriangle = 0xFFFF;

// The process-wide strip cursor: where the last triangle asked of a strip set was found. Besides
// the data id it remembers the data object and its lists, so a cursor left by other data that
// happens to share the 16-bit id, or by lists since replaced, is never followed.
struct StripCursor
{
    const NiTriStripsData* pkData = nullptr;
    const uint16_t* pusLists = nullptr;
    uint16_t usDataID = 0xFFFF;
    // kNoStripTriangle here makes the next request search from strip 0.
    uint32_t uiLastTriangle = kNoStripTriangle;
    // The strip reached, the entry in the lists where it begins, and the triangle's place within
    // it.
    uint32_t uiStrip = 0;
    uint32_t uiStripStart = 0;
    uint32_t uiLocal = 0;
};
StripCursor g_kStripCursor;

// Triangles held by a strip of the length (a length below 3 holds none).
uint32_t StripTriangleCount(uint16_t usLength)
{
    return usLength >= 3 ? uint32_t(usLength) - 2u : 0u;
}
} // namespace

NiTriStripsData::NiTriStripsData() = default;

NiTriStripsData::~NiTriStripsData()
{
    // A later object could be given the same address, so the cursor must not keep pointing at this
    // one.
    if (g_kStripCursor.pkData == this)
        g_kStripCursor = StripCursor();
    // The tags must match those used in LoadBinary: 0 for the lengths, 1 for the lists.
    FreeArray(m_pusStripLengths, CARVED_SUBCLASS_0);
    FreeArray(m_pusStripLists, CARVED_SUBCLASS_1);
}

NiObject* NiTriStripsData::CreateObject()
{
    return new NiTriStripsData;
}

void NiTriStripsData::ResetStripCursor()
{
    g_kStripCursor = StripCursor();
}

void NiTriStripsData::ReplaceStripData(uint16_t usStrips, uint16_t* pusStripLengths, uint16_t* pusStripLists)
{
    // An array that is passed back in stays alive, as freeing it would leave the field pointing at
    // released memory.
    if (pusStripLengths != m_pusStripLengths)
        FreeArray(m_pusStripLengths, CARVED_SUBCLASS_0);
    if (pusStripLists != m_pusStripLists)
        FreeArray(m_pusStripLists, CARVED_SUBCLASS_1);
    m_usStrips = usStrips;
    m_pusStripLengths = pusStripLengths;
    m_pusStripLists = pusStripLists;
}

void NiTriStripsData::GetTriangleIndices(uint16_t usTriangle, uint16_t& rusI0, uint16_t& rusI1,
                                         uint16_t& rusI2) const
{
    StripCursor& kCursor = g_kStripCursor;
    if (m_pusStripLengths == nullptr || m_pusStripLists == nullptr)
    {
        rusI0 = rusI1 = rusI2 = 0;
        return;
    }
    // Only the direct successor of the last triangle found can continue; a repeat, a step back or
    // a jump restarts at strip 0.
    if (kCursor.pkData == this && kCursor.pusLists == m_pusStripLists && kCursor.usDataID == m_usDataID &&
        kCursor.uiLastTriangle != kNoStripTriangle && uint32_t(usTriangle) == kCursor.uiLastTriangle + 1)
    {
        kCursor.uiLocal += 1;
    }
    else
    {
        kCursor.pkData = this;
        kCursor.pusLists = m_pusStripLists;
        kCursor.usDataID = m_usDataID;
        kCursor.uiStrip = 0;
        kCursor.uiStripStart = 0;
        kCursor.uiLocal = usTriangle;
    }

    // Moves whole strips out of the way until the local number falls inside one. With lengths 5
    // and 4 (3 and 2 triangles), triangle 3 leaves strip 0 with local 0 and start 5 in strip 1.
    // The start advances by indices, the local number by triangles.
    while (kCursor.uiStrip < m_usStrips)
    {
        const uint16_t usLength = m_pusStripLengths[kCursor.uiStrip];
        const uint32_t uiTriangles = StripTriangleCount(usLength);
        if (kCursor.uiLocal < uiTriangles)
            break;
        kCursor.uiLocal -= uiTriangles;
        kCursor.uiStripStart += usLength;
        ++kCursor.uiStrip;
    }

    const uint32_t uiFirst = kCursor.uiStripStart + kCursor.uiLocal;
    // The second test stops a read past the run when the lengths add up to more than the counts
    // allow.
    if (kCursor.uiStrip >= m_usStrips || uiFirst + 2 >= GetStripLengthSum())
    {
        // Beyond the strips: nothing to continue from.
        kCursor.uiLastTriangle = kNoStripTriangle;
        rusI0 = rusI1 = rusI2 = 0;
        return;
    }
    const uint16_t* pusStrip = m_pusStripLists + kCursor.uiStripStart;
    const uint32_t uiLocal = kCursor.uiLocal;
    // Odd triangles swap their first two indices to undo the alternating winding. In the strip
    // starting at entry 5, local triangle 1 gives entries 7, 6, 8.
    if (uiLocal & 1)
    {
        rusI0 = pusStrip[uiLocal + 1];
        rusI1 = pusStrip[uiLocal];
    }
    else
    {
        rusI0 = pusStrip[uiLocal];
        rusI1 = pusStrip[uiLocal + 1];
    }
    rusI2 = pusStrip[uiLocal + 2];
    // Stored only after success, so a failed request is never continued.
    kCursor.uiLastTriangle = usTriangle;
}

void NiTriStripsData::GetIndexData(uint16_t& rusPrimitives, const uint16_t*& rpusStripLengths,
                                   const uint16_t*& rpusIndices, uint32_t& ruiIndexCount) const
{
    rusPrimitives = m_usStrips;
    rpusStripLengths = m_pusStripLengths;
    rpusIndices = m_pusStripLists;
    ruiIndexCount = GetStripLengthSum();
}

void NiTriStripsData::CalculateNormals()
{
    // The face normals are added to what this leaves in the array, so it has to run first.
    CreateNormals(true);
    if (m_pkNormal == nullptr)
        return;
    if (m_pkVertex != nullptr && m_pusStripLengths != nullptr && m_pusStripLists != nullptr)
    {
        const uint32_t uiTotal = GetStripLengthSum();
        uint32_t uiStart = 0;
        for (uint32_t s = 0; s < m_usStrips; ++s)
        {
            const uint16_t usLength = m_pusStripLengths[s];
            // A strip that would run past the index count ends the walk, and the strips before it
            // still count.
            if (uiStart + usLength > uiTotal)
                break;
            const uint16_t* p = m_pusStripLists + uiStart;
            uiStart += usLength;
            for (uint32_t j = 2; j < usLength; ++j)
            {
                // The corner order starts elsewhere than in GetTriangleIndices but winds the same
                // way: for j = 3 this gives entries 1, 3, 2 and that gives 2, 1, 3, a rotation.
                const uint16_t a = p[j - 2];
                const uint16_t b = (j & 1) ? p[j] : p[j - 1];
                const uint16_t c = (j & 1) ? p[j - 1] : p[j];
                // A repeated index gives a triangle without area or direction. Skipping it leaves
                // j counting, so the winding of later triangles stays right.
                if (a == b || b == c || a == c)
                    continue;
                // ReplaceStripData stores lists without checking their indices, so they are
                // checked here before use.
                if (a >= m_usVertices || b >= m_usVertices || c >= m_usVertices)
                    continue;
                NiPoint3 kFace = m_pkVertex[b].Subtract(m_pkVertex[a]).Cross(m_pkVertex[c].Subtract(m_pkVertex[b]));
                kFace.FastUnitize();
                m_pkNormal[a].AddInPlace(kFace);
                m_pkNormal[b].AddInPlace(kFace);
                m_pkNormal[c].AddInPlace(kFace);
            }
        }
    }
    NormalizePointArray(m_pkNormal, m_usVertices, sizeof(NiPoint3));
    MarkAsChanged(NORMAL_MASK);
}

void NiTriStripsData::LoadBinary(NiObjectStream& kStream)
{
    NiTriBasedGeomData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;

    kStream.ReadUInt16(m_usStrips);
    // A count of 0 is a valid end of the record, with both arrays left null.
    if (m_usStrips == 0 || !kStream.CheckReadCount(m_usStrips, sizeof(uint16_t)))
        return;
    m_pusStripLengths = LoadedArray<uint16_t>(kStream, m_usStrips, CARVED_SUBCLASS_0);
    if (m_pusStripLengths == nullptr || !kStream.ReadArray(m_pusStripLengths, m_usStrips))
        return;
    uint32_t uiSum = 0;
    for (uint32_t s = 0; s < m_usStrips; ++s)
    {
        if (m_pusStripLengths[s] < 3)
        {
            kStream.SetMalformed("(a triangle strip is shorter than three indices)");
            return;
        }
        uiSum += m_pusStripLengths[s];
    }
    // Lengths 5 and 4 add up to 9, which needs 5 triangles: 5 + 2 x 2. The sum of 65535 strips of
    // 65535 entries still fits in 32 bits.
    if (uiSum != GetStripLengthSum())
    {
        kStream.SetMalformed("(the strip lengths do not match the triangle count)");
        return;
    }

    bool bHasLists = true;
    if (kStream.GetFileVersion() >= kTriStripsListFlagVersion)
    {
        uint8_t ucHasLists = 0;
        kStream.ReadUInt8(ucHasLists);
        bHasLists = ucHasLists != 0;
    }
    // Without lists the data keeps its lengths and a null list pointer, which the walks test for.
    if (!bHasLists || !kStream.CheckReadCount(uiSum, sizeof(uint16_t)))
        return;
    m_pusStripLists = LoadedArray<uint16_t>(kStream, uiSum, CARVED_SUBCLASS_1);
    if (m_pusStripLists == nullptr || !kStream.ReadArray(m_pusStripLists, uiSum))
        return;
    for (uint32_t i = 0; i < uiSum; ++i)
    {
        if (m_pusStripLists[i] >= m_usVertices)
        {
            kStream.SetMalformed("(a strip names a vertex beyond the vertex count)");
            return;
        }
    }
}

void NiTriStripsData::SaveBinary(NiObjectStream& kStream)
{
    NiTriBasedGeomData::SaveBinary(kStream);
    // Strips without lengths cannot be read back; they are written as none.
    const uint16_t usStrips = m_pusStripLengths != nullptr ? m_usStrips : 0;
    kStream.WriteUInt16(usStrips);
    if (usStrips == 0)
        return;
    kStream.WriteArray(m_pusStripLengths, usStrips);
    kStream.WriteUInt8(m_pusStripLists != nullptr ? 1 : 0);
    // Reading back takes the entry count from the summed lengths, so that sum must equal the one
    // written here.
    if (m_pusStripLists != nullptr)
        kStream.WriteArray(m_pusStripLists, GetStripLengthSum());
}

bool NiTriStripsData::IsEqual(const NiObject* pkOther) const
{
    if (!NiTriBasedGeomData::IsEqual(pkOther))
        return false;
    const NiTriStripsData* pkData = static_cast<const NiTriStripsData*>(pkOther);
    if (m_usStrips != pkData->m_usStrips)
        return false;
    // Both sides must have or lack each array, so the comparisons below never meet a null on one
    // side only.
    if ((m_pusStripLengths == nullptr) != (pkData->m_pusStripLengths == nullptr) ||
        (m_pusStripLists == nullptr) != (pkData->m_pusStripLists == nullptr))
        return false;
    if (m_pusStripLengths != nullptr &&
        !std::equal(m_pusStripLengths, m_pusStripLengths + m_usStrips, pkData->m_pusStripLengths))
        return false;
    // One sum serves both lists, which relies on the base comparison having matched the triangle
    // counts.
    return m_pusStripLists == nullptr ||
           std::equal(m_pusStripLists, m_pusStripLists + GetStripLengthSum(), pkData->m_pusStripLists);
}

void NiTriStripsData::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriBasedGeomData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTriStripsData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("m_usStrips", m_usStrips));
    kLines.Add(ViewerStringPointer("m_pusStripLengths", m_pusStripLengths));
    kLines.Add(ViewerStringPointer("m_pusStripLists", m_pusStripLists));
}

uint32_t NiTriStripsData::GetGroupSize() const
{
    uint32_t uiSize = NiTriBasedGeomData::GetGroupSize();
    // Two bytes per entry, for arrays that exist: 2 strips with 5 triangles add 4 + 18 = 22 bytes.
    if (m_pusStripLengths != nullptr)
        uiSize += 2u * m_usStrips;
    if (m_pusStripLists != nullptr)
        uiSize += 2u * GetStripLengthSum();
    return uiSize;
}
