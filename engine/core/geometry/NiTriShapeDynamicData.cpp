/*
 * Keeps two sizes for one triangle list: the allocated counts in the inherited fields and the
 * active counts beside them. Drawing takes its size from the active pair through GetIndexData.
 * Loading, saving, comparing and the debug lines run the base step first and then handle the
 * active pair, so in a file the pair follows the whole triangle-list part.
 */
#include "engine/core/geometry/NiTriShapeDynamicData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiTriShapeDynamicData::NiTriShapeDynamicData() = default;

NiTriShapeDynamicData::NiTriShapeDynamicData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal,
                                             NiColorRGBA* pkColor, NiFloatPair* pkTexture,
                                             uint16_t usNumTextureSets, uint16_t usNBTMethod, uint16_t usTriangles,
                                             uint16_t* pusTriList, uint16_t usActiveVertices,
                                             uint16_t usActiveTriangles)
    : NiTriShapeData(usActiveVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets, usNBTMethod,
                     usActiveTriangles, pusTriList),
      m_usActiveVertices(usActiveVertices),
      m_usActiveTriangles(usActiveTriangles)
{
    // The base constructor received the active counts, so the inherited fields hold those until
    // they are overwritten here. With 100 triangles allocated and 40 active, m_uiTriListLength
    // ends as 300.
    m_usVertices = usVertices;
    m_usTriangles = usTriangles;
    m_uiTriListLength = 3u * usTriangles;
}

NiTriShapeDynamicData::~NiTriShapeDynamicData() = default;

NiObject* NiTriShapeDynamicData::CreateObject()
{
    return new NiTriShapeDynamicData;
}

void NiTriShapeDynamicData::GetIndexData(uint16_t& rusPrimitives, const uint16_t*& rpusStripLengths,
                                         const uint16_t*& rpusIndices, uint32_t& ruiIndexCount) const
{
    rusPrimitives = m_usActiveTriangles;
    rpusStripLengths = nullptr;
    rpusIndices = m_pusTriList;
    // Only the active prefix is counted: 40 active triangles of 100 give 120 indices from the
    // start of the same list.
    ruiIndexCount = 3u * m_usActiveTriangles;
}

void NiTriShapeDynamicData::LoadBinary(NiObjectStream& kStream)
{
    NiTriShapeData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    kStream.ReadUInt16(m_usActiveVertices);
    kStream.ReadUInt16(m_usActiveTriangles);
    // The limits come from the base part, so this test has to follow its loading. Equal counts are
    // accepted.
    if (m_usActiveVertices > m_usVertices || m_usActiveTriangles > m_usTriangles)
        kStream.SetMalformed("(active counts beyond the allocated vertices or triangles)");
}

void NiTriShapeDynamicData::SaveBinary(NiObjectStream& kStream)
{
    NiTriShapeData::SaveBinary(kStream);
    kStream.WriteUInt16(m_usActiveVertices);
    kStream.WriteUInt16(m_usActiveTriangles);
}

bool NiTriShapeDynamicData::IsEqual(const NiObject* pkOther) const
{
    if (!NiTriShapeData::IsEqual(pkOther))
        return false;
    // The cast is unchecked and relies on the base comparison having turned down null and other
    // types.
    const NiTriShapeDynamicData* pkData = static_cast<const NiTriShapeDynamicData*>(pkOther);
    return m_usActiveVertices == pkData->m_usActiveVertices && m_usActiveTriangles == pkData->m_usActiveTriangles;
}

void NiTriShapeDynamicData::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriShapeData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTriShapeDynamicData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("m_usActiveVertices", m_usActiveVertices));
    kLines.Add(ViewerStringUShort("m_usActiveTriangles", m_usActiveTriangles));
}
