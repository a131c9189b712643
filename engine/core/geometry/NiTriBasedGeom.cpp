/*
 * Gives triangle geometry a count and vertex positions drawn from its model data. A derived class
 * turns a triangle number into three indices and passes them to PositionsOf, which looks them up
 * in the vertex array. Data of another kind counts as zero triangles.
 */
#include "engine/core/geometry/NiTriBasedGeom.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/geometry/NiTriBasedGeomData.h"

NiTriBasedGeom::NiTriBasedGeom() = default;

NiTriBasedGeom::NiTriBasedGeom(NiTriBasedGeomData* pkData) : NiGeometry(pkData) {}

NiTriBasedGeom::~NiTriBasedGeom() = default;

NiTriBasedGeomData* NiTriBasedGeom::GetTriangleData() const
{
    NiGeometryData* pkData = GetModelData();
    return IsKindOf(&NiTriBasedGeomData::ms_kTypeRecord, pkData) ? static_cast<NiTriBasedGeomData*>(pkData) : nullptr;
}

uint16_t NiTriBasedGeom::GetTriangleCount() const
{
    const NiTriBasedGeomData* pkData = GetTriangleData();
    return pkData ? pkData->GetTriangleCount() : 0;
}

// The outputs are cleared first, so each early return leaves all three null and a caller gets no
// partial triangle. With 4 vertices, indices (1, 2, 4) give nulls because 4 >= 4.
void NiTriBasedGeom::PositionsOf(uint16_t usI0, uint16_t usI1, uint16_t usI2, NiPoint3*& rpkP0, NiPoint3*& rpkP1,
                                 NiPoint3*& rpkP2) const
{
    rpkP0 = rpkP1 = rpkP2 = nullptr;
    const NiGeometryData* pkData = GetModelData();
    NiPoint3* pkVertices = pkData ? pkData->GetVertices() : nullptr;
    if (pkVertices == nullptr)
        return;
    const uint16_t usCount = pkData->GetVertexCount();
    if (usI0 >= usCount || usI1 >= usCount || usI2 >= usCount)
        return;
    rpkP0 = pkVertices + usI0;
    rpkP1 = pkVertices + usI1;
    rpkP2 = pkVertices + usI2;
}

void NiTriBasedGeom::GetDebugLines(DebugLineArray& kLines) const
{
    NiGeometry::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTriBasedGeom::ms_kTypeRecord.GetName()));
}
