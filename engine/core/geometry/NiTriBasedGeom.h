#pragma once
// NiTriBasedGeom: geometry made of triangles (lists or strips) over NiTriBasedGeomData. It adds
// access to the positions of the i-th triangle whatever the layout, used by picking. Abstract.
#include "engine/core/geometry/NiGeometry.h"

#include <cstdint>

class NiTriBasedGeomData;

class NiTriBasedGeom : public NiGeometry
{
    NI_DECLARE_TYPE_RECORD(NiTriBasedGeom, NiGeometry)

public:
    ~NiTriBasedGeom() override;

    // The model data as triangle data (null when it is of another kind).
    NiTriBasedGeomData* GetTriangleData() const;
    uint16_t GetTriangleCount() const;

    // Pointers to the three positions of triangle i in the model data's position array; all null
    // when the triangle or its positions are not there.
    virtual void GetTriangleVertices(uint16_t usTriangle, NiPoint3*& rpkP0, NiPoint3*& rpkP1, NiPoint3*& rpkP2) const = 0;

    // The geometry lines and the class header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiTriBasedGeom();
    explicit NiTriBasedGeom(NiTriBasedGeomData* pkData);
    // The positions of the three indices, or all null when any lies beyond the vertices.
    void PositionsOf(uint16_t usI0, uint16_t usI1, uint16_t usI2, NiPoint3*& rpkP0, NiPoint3*& rpkP1,
                     NiPoint3*& rpkP2) const;
};
