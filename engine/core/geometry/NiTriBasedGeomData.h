#pragma once
// NiTriBasedGeomData: geometry data made of triangles, whatever their layout (lists or strips).
//
// It adds the triangle count and uniform access to the i-th triangle, so that normal generation,
// skin partitioning, picking and the renderer can walk triangles without knowing the layout.
// Abstract; main thread only.
#include "engine/core/geometry/NiGeometryData.h"

#include <cstdint>

class NiTriBasedGeomData : public NiGeometryData
{
    NI_DECLARE_TYPE_RECORD(NiTriBasedGeomData, NiGeometryData)

public:
    ~NiTriBasedGeomData() override;

    uint16_t GetTriangleCount() const { return m_usTriangles; }

    // ---- Virtual operations after those of NiGeometryData -----------------------------------------

    // Nothing here; dynamic triangle lists store it.
    virtual void SetActiveTriangleCount(uint16_t usActive);
    // "m_usTriangles" here.
    virtual uint16_t GetActiveTriangleCount() const;
    // The three vertex indices of triangle i. Nothing here (outputs untouched); a triangle beyond
    // the data's index arrays gives (0, 0, 0).
    virtual void GetTriangleIndices(uint16_t usTriangle, uint16_t& rusI0, uint16_t& rusI1, uint16_t& rusI2) const;
    // What the renderer draws: the primitive count (triangles or strips), the strip lengths
    // (null for lists), the index array and the number of indices. Nothing here (outputs
    // untouched).
    virtual void GetIndexData(uint16_t& rusPrimitives, const uint16_t*& rpusStripLengths, const uint16_t*& rpusIndices,
                              uint32_t& ruiIndexCount) const;

    // ---- NiObject operations --------------------------------------------------------------------

    // The geometry-data part, then the triangle count.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The geometry-data part and the same triangle count.
    bool IsEqual(const NiObject* pkOther) const override;
    // The geometry-data lines, the header, "m_usTriangles".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Triangle count 0.
    NiTriBasedGeomData();
    // The seven geometry-data arguments (ownership of the arrays passes) and the triangle count.
    NiTriBasedGeomData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                       NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod, uint16_t usTriangles);

    uint16_t m_usTriangles = 0;
};
