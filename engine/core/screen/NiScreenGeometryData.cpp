/*
 * Keeps triangle-list data together with an array of two-dimensional elements, and loads, saves
 * and compares both. Loading runs the inherited part first, because the old triangle list is
 * checked against the vertex count that part sets; the pixel-accurate byte and then the elements
 * follow, slot by slot through LoadElement. Each filled slot holds a record taken from
 * ScreenGeometryElementPool, and the destructor hands the records back. Saving writes a single
 * layout, the one LoadBinary expects from files after 10.0.1.14.
 */
#include "engine/core/screen/NiScreenGeometryData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/screen/ScreenGeometryElement.h"
#include "engine/core/screen/ScreenGeometryElementPool.h"

#include <algorithm>

namespace
{
// Files after this version carry the whole triangle-list part.
constexpr uint32_t kScreenGeomShapeVersion = NiObjectStream::PackVersion(10, 0, 1, 14);
// Files before this version store the triangle list after the pixel-accurate byte.
constexpr uint32_t kScreenGeomOldListVersion = NiObjectStream::PackVersion(10, 0, 1, 15);

// Compares two optional arrays: both missing counts as equal, one missing does not. Only one
// length is passed, so the caller must already know that both arrays hold uiCount entries. The
// callback returns true for a difference, and the first true ends the comparison.
template <class T>
bool ScreenGeomArraysEqual(const T* pA, const T* pB, uint32_t uiCount, bool (*pfnDiffers)(const T&, const T&))
{
    if ((pA == nullptr) != (pB == nullptr))
        return false;
    for (uint32_t i = 0; pA != nullptr && i < uiCount; ++i)
    {
        if (pfnDiffers(pA[i], pB[i]))
            return false;
    }
    return true;
}

bool ScreenGeomPairDiffers(const NiFloatPair& kA, const NiFloatPair& kB)
{
    return PointPairDiffers(kA, kB);
}

bool ScreenGeomColorDiffers(const NiColorRGBA& kA, const NiColorRGBA& kB)
{
    return Float4Differs(kA, kB);
}

bool ScreenGeomElementsEqual(const ScreenGeometryElement* pkA, const ScreenGeometryElement* pkB)
{
    // If either side is null, the pointers match only when both are, so two holes are equal and a
    // hole never equals an element.
    if (pkA == nullptr || pkB == nullptr)
        return pkA == pkB;
    // Both counts must agree before the arrays are walked, because the counts of pkA also index
    // the arrays of pkB.
    if (pkA->m_usVertices != pkB->m_usVertices || pkA->m_usNumTextureSets != pkB->m_usNumTextureSets)
        return false;
    const uint32_t uiVertices = pkA->m_usVertices;
    return ScreenGeomArraysEqual(pkA->m_pkVertex.get(), pkB->m_pkVertex.get(), uiVertices, &ScreenGeomPairDiffers) &&
           ScreenGeomArraysEqual(pkA->m_pkColor.get(), pkB->m_pkColor.get(), uiVertices, &ScreenGeomColorDiffers) &&
           ScreenGeomArraysEqual(pkA->m_pkTexture.get(), pkB->m_pkTexture.get(),
                                 uiVertices * pkA->m_usNumTextureSets, &ScreenGeomPairDiffers);
}
} // namespace

NiScreenGeometryData::NiScreenGeometryData() = default;

NiScreenGeometryData::~NiScreenGeometryData()
{
    GiveBackElements();
}

NiObject* NiScreenGeometryData::CreateObject()
{
    return new NiScreenGeometryData;
}

void NiScreenGeometryData::GiveBackElements()
{
    // Each pointer leaves the array as it goes to the pool, so no slot keeps a record that was
    // given back. GetSize is read again on each pass because removing the highest entry can lower
    // it.
    for (uint32_t i = 0; i < m_kElements.GetSize(); ++i)
        ScreenGeometryElementPool::GiveBack(m_kElements.RemoveAt(i));
    m_kElements.RemoveAll();
}

// ---- Streaming ------------------------------------------------------------------------------------

void NiScreenGeometryData::LoadBinary(NiObjectStream& kStream)
{
    const uint32_t uiVersion = kStream.GetFileVersion();
    if (uiVersion > kScreenGeomShapeVersion)
        NiTriShapeData::LoadBinary(kStream);
    else
        NiGeometryData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;

    uint8_t ucPixelAccurate = 0;
    kStream.ReadUInt8(ucPixelAccurate);
    m_bPixelAccurate = ucPixelAccurate != 0;

    if (uiVersion < kScreenGeomOldListVersion)
    {
        LoadOldTriangleList(kStream);
        if (kStream.IsMalformed())
            return;
    }

    uint32_t uiCount = 0;
    kStream.ReadUInt32(uiCount);
    // Every element stores at least its vertex count.
    if (!kStream.CheckReadCount(uiCount, sizeof(uint16_t)))
        return;
    // The array is never cut below its present capacity: starting from 4, a count of 2 keeps 4 and
    // a count of 10 gives 10. Each index passed to LoadElement therefore has a slot.
    m_kElements.SetSize(std::max(uiCount, m_kElements.GetAllocatedSize()));
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (!LoadElement(kStream, i))
            return;
    }
}

void NiScreenGeometryData::LoadOldTriangleList(NiObjectStream& kStream)
{
    uint16_t usVertices = 0;
    uint16_t usTriangles = 0;
    uint16_t usListLength = 0;
    // The vertex count stored again; the arrays read before are sized by the first one.
    kStream.ReadUInt16(usVertices);
    kStream.ReadUInt16(usTriangles);
    kStream.ReadUInt16(usListLength);
    m_usTriangles = usTriangles;
    m_uiTriListLength = usListLength;
    if (usListLength == 0 || !kStream.CheckReadCount(usListLength, sizeof(uint16_t)))
        return;
    // A triangle takes three indices, so 4 triangles need at least 12 entries and a list of 11
    // refuses the file. A longer list is accepted.
    if (usListLength < 3u * usTriangles)
    {
        kStream.SetMalformed("(the triangle list is shorter than its triangles)");
        return;
    }
    delete[] m_pusTriList;
    m_pusTriList = new uint16_t[usListLength];
    if (!kStream.ReadArray(m_pusTriList, usListLength))
        return;
    for (uint32_t i = 0; i < usListLength; ++i)
    {
        // Valid indices end at m_usVertices - 1: with 4 vertices, 3 passes and 4 refuses the file.
        if (m_pusTriList[i] >= m_usVertices)
        {
            kStream.SetMalformed("(a triangle names a vertex beyond the vertex count)");
            return;
        }
    }
}

bool NiScreenGeometryData::LoadElement(NiObjectStream& kStream, uint32_t uiIndex)
{
    uint16_t usVertices = 0;
    if (!kStream.ReadUInt16(usVertices))
        return false;
    if (usVertices == 0)
        return true; // a hole

    // Local owners hold the arrays until the whole element is read, so an early return frees them
    // without having taken a record from the pool.
    std::unique_ptr<NiFloatPair[]> spVertex;
    std::unique_ptr<NiColorRGBA[]> spColor;
    std::unique_ptr<NiFloatPair[]> spTexture;
    uint8_t ucFlag = 0;
    kStream.ReadUInt8(ucFlag);
    if (ucFlag != 0)
    {
        if (!kStream.CheckReadCount(usVertices, 2 * sizeof(float)))
            return false;
        spVertex = std::make_unique<NiFloatPair[]>(usVertices);
        for (uint32_t i = 0; i < usVertices; ++i)
            spVertex[i].LoadBinary(kStream);
    }
    ucFlag = 0;
    kStream.ReadUInt8(ucFlag);
    if (ucFlag != 0)
    {
        if (!kStream.CheckReadCount(usVertices, 4 * sizeof(float)))
            return false;
        spColor = std::make_unique<NiColorRGBA[]>(usVertices);
        for (uint32_t i = 0; i < usVertices; ++i)
            spColor[i].LoadBinary(kStream);
    }
    uint16_t usSets = 0;
    kStream.ReadUInt16(usSets);
    if (usSets != 0)
    {
        // Each set has one pair per vertex, so 4 vertices with 2 sets give 8 pairs. Widening
        // before the multiplication keeps the largest case in range: 65535 * 65535 is 4294836225,
        // below 2^32.
        const uint32_t uiCoords = uint32_t(usVertices) * usSets;
        if (!kStream.CheckReadCount(uiCoords, 2 * sizeof(float)))
            return false;
        spTexture = std::make_unique<NiFloatPair[]>(uiCoords);
        for (uint32_t i = 0; i < uiCoords; ++i)
            spTexture[i].LoadBinary(kStream);
    }
    // The single reads above ignore their results; this one test stops a failed element before a
    // pool record is taken.
    if (kStream.IsMalformed())
        return false;

    ScreenGeometryElement* pkElement = ScreenGeometryElementPool::Take();
    if (pkElement == nullptr)
    {
        kStream.SetMalformed("(screen geometry elements need the engine's element pool)");
        return false;
    }
    pkElement->m_usVertices = usVertices;
    pkElement->m_usNumTextureSets = usSets;
    pkElement->m_pkVertex = std::move(spVertex);
    pkElement->m_pkColor = std::move(spColor);
    pkElement->m_pkTexture = std::move(spTexture);
    m_kElements.SetAt(uiIndex, pkElement);
    return true;
}

void NiScreenGeometryData::SaveBinary(NiObjectStream& kStream)
{
    NiTriShapeData::SaveBinary(kStream);
    kStream.WriteUInt8(m_bPixelAccurate ? 1 : 0);
    const uint32_t uiSize = m_kElements.GetSize();
    kStream.WriteUInt32(uiSize);
    for (uint32_t i = 0; i < uiSize; ++i)
    {
        const ScreenGeometryElement* pkElement = m_kElements.GetAt(i);
        // An element without vertices is written like a hole, so its slot is null after loading.
        if (pkElement == nullptr || pkElement->m_usVertices == 0)
        {
            kStream.WriteUInt16(0);
            continue;
        }
        const uint32_t uiVertices = pkElement->m_usVertices;
        kStream.WriteUInt16(pkElement->m_usVertices);
        kStream.WriteUInt8(pkElement->m_pkVertex ? 1 : 0);
        for (uint32_t v = 0; pkElement->m_pkVertex && v < uiVertices; ++v)
            pkElement->m_pkVertex[v].SaveBinary(kStream);
        kStream.WriteUInt8(pkElement->m_pkColor ? 1 : 0);
        for (uint32_t v = 0; pkElement->m_pkColor && v < uiVertices; ++v)
            pkElement->m_pkColor[v].SaveBinary(kStream);
        // A missing coordinate array is saved as 0 sets whatever the stored count says, because
        // LoadElement expects coordinates after any nonzero count.
        const uint16_t usSets = pkElement->m_pkTexture ? pkElement->m_usNumTextureSets : 0;
        kStream.WriteUInt16(usSets);
        for (uint32_t c = 0; c < uiVertices * usSets; ++c)
            pkElement->m_pkTexture[c].SaveBinary(kStream);
    }
}

bool NiScreenGeometryData::IsEqual(const NiObject* pkOther) const
{
    if (!NiTriShapeData::IsEqual(pkOther))
        return false;
    const NiScreenGeometryData* pkData = static_cast<const NiScreenGeometryData*>(pkOther);
    // Size alone would not tell holes apart: elements at 0 and 2 give size 3 and count 2, while
    // three in a row give size 3 and count 3.
    if (m_bPixelAccurate != pkData->m_bPixelAccurate || GetElementCount() != pkData->GetElementCount() ||
        GetElementArraySize() != pkData->GetElementArraySize())
        return false;
    for (uint32_t i = 0; i < m_kElements.GetSize(); ++i)
    {
        if (!ScreenGeomElementsEqual(m_kElements.GetAt(i), pkData->m_kElements.GetAt(i)))
            return false;
    }
    return true;
}

void NiScreenGeometryData::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriShapeData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiScreenGeometryData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bPixelAccurate", m_bPixelAccurate));
    kLines.Add(ViewerStringUInt("Num Elements", GetElementCount()));
}
