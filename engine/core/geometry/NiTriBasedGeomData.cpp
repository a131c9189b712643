/*
 * Keeps the triangle count that list and strip data share, and carries it through loading, saving,
 * comparison and debug output. Each of those steps runs its NiGeometryData part first and then
 * handles the count, so the stream order is the same both ways. The index queries are empty
 * defaults for derived classes to override.
 */
#include "engine/core/geometry/NiTriBasedGeomData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiTriBasedGeomData::NiTriBasedGeomData() = default;

NiTriBasedGeomData::NiTriBasedGeomData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal,
                                       NiColorRGBA* pkColor, NiFloatPair* pkTexture, uint16_t usNumTextureSets,
                                       uint16_t usNBTMethod, uint16_t usTriangles)
    : NiGeometryData(usVertices, pkVertex, pkNormal, pkColor, pkTexture, usNumTextureSets, usNBTMethod),
      m_usTriangles(usTriangles)
{
}

NiTriBasedGeomData::~NiTriBasedGeomData() = default;

void NiTriBasedGeomData::SetActiveTriangleCount(uint16_t /*usActive*/) {}

// No separate active count is stored here, so a class that overrides SetActiveTriangleCount has to
// override this too for its value to show.
uint16_t NiTriBasedGeomData::GetActiveTriangleCount() const
{
    return m_usTriangles;
}

void NiTriBasedGeomData::GetTriangleIndices(uint16_t /*usTriangle*/, uint16_t& /*rusI0*/, uint16_t& /*rusI1*/,
                                            uint16_t& /*rusI2*/) const
{
}

void NiTriBasedGeomData::GetIndexData(uint16_t& /*rusPrimitives*/, const uint16_t*& /*rpusStripLengths*/,
                                      const uint16_t*& /*rpusIndices*/, uint32_t& /*ruiIndexCount*/) const
{
}

void NiTriBasedGeomData::LoadBinary(NiObjectStream& kStream)
{
    NiGeometryData::LoadBinary(kStream);
    // After a failed base read the count keeps its earlier value.
    if (kStream.IsMalformed())
        return;
    kStream.ReadUInt16(m_usTriangles);
}

void NiTriBasedGeomData::SaveBinary(NiObjectStream& kStream)
{
    NiGeometryData::SaveBinary(kStream);
    kStream.WriteUInt16(m_usTriangles);
}

bool NiTriBasedGeomData::IsEqual(const NiObject* pkOther) const
{
    if (!NiGeometryData::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having turned away objects of another type.
    return m_usTriangles == static_cast<const NiTriBasedGeomData*>(pkOther)->m_usTriangles;
}

void NiTriBasedGeomData::GetDebugLines(DebugLineArray& kLines) const
{
    NiGeometryData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTriBasedGeomData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("m_usTriangles", m_usTriangles));
}
