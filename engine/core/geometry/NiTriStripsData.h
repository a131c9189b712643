#pragma once
// NiTriStripsData: triangle-strip geometry data: a number of strips, each strip's length (a strip
// of length L holds L - 2 triangles whose winding alternates) and the strips' indices one after
// another ("m_usTriangles" + 2 x "m_usStrips" entries).
//
// Loaded strip arrays are carved from the data's stream group when it has one (and returned to
// it), else allocated on their own. A loaded strip set is checked: every length is at least 3,
// the lengths add up to the index count and every index is below the vertex count, or the file
// is refused. Triangle walking keeps one process-wide cursor so that walking triangles in order
// costs constant time each; the cursor is used by the scene thread only.
#include "engine/core/geometry/NiTriBasedGeomData.h"

#include <cstdint>

class NiTriStripsData : public NiTriBasedGeomData
{
    NI_DECLARE_TYPE_RECORD(NiTriStripsData, NiTriBasedGeomData)

public:
    // No strips, no arrays (the loader's form).
    NiTriStripsData();
    // The strip arrays are freed, or returned to the group they were carved from; then the base.
    ~NiTriStripsData() override;

    static NiObject* CreateObject();

    uint16_t GetStripCount() const { return m_usStrips; }
    uint16_t* GetStripLengths() const { return m_pusStripLengths; }
    uint16_t* GetStripLists() const { return m_pusStripLists; }
    // Indices held by the lists: "m_usTriangles" + 2 x "m_usStrips".
    uint32_t GetStripLengthSum() const { return uint32_t(m_usTriangles) + 2u * m_usStrips; }
    // Each array that differs from the held one is dropped (freed, or returned to its group);
    // then both arrays (owned from now on; new[] of uint16_t or null) and the strip count are
    // stored. The triangle count is left for the caller to set.
    void ReplaceStripData(uint16_t usStrips, uint16_t* pusStripLengths, uint16_t* pusStripLists);
    // Sets "m_usTriangles" (after ReplaceStripData).
    void SetTriangleCount(uint16_t usTriangles) { m_usTriangles = usTriangles; }

    // Face normals of every strip triangle (triangles with a repeated index skipped), summed at
    // the corners and made unit over all vertices; the normals change mark is set.
    void CalculateNormals() override;
    // Triangle i of the strip set with the winding of the strip's first triangle; (0, 0, 0)
    // beyond the strips. Sequential requests continue from the process-wide cursor.
    void GetTriangleIndices(uint16_t usTriangle, uint16_t& rusI0, uint16_t& rusI1, uint16_t& rusI2) const override;
    // Strips, the lengths, the lists, 2 x strips + triangles.
    void GetIndexData(uint16_t& rusPrimitives, const uint16_t*& rpusStripLengths, const uint16_t*& rpusIndices,
                      uint32_t& ruiIndexCount) const override;

    // After the triangle count: the strip count (0 ends the record), the lengths, the has-lists
    // byte (from 10.0.1.17; older files always hold the lists) and the lists.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The triangle-data part, the same strip count, identical lengths and identical lists.
    bool IsEqual(const NiObject* pkOther) const override;
    // The triangle-data lines, the header, "m_usStrips", "m_pusStripLengths", "m_pusStripLists".
    void GetDebugLines(DebugLineArray& kLines) const override;
    // The base size plus 2 x strips (lengths) and 2 x (triangles + 2 x strips) (lists).
    uint32_t GetGroupSize() const override;

    // Forgets the process-wide strip cursor (tests).
    static void ResetStripCursor();

private:
    uint16_t m_usStrips = 0;
    uint16_t* m_pusStripLengths = nullptr;
    uint16_t* m_pusStripLists = nullptr;
};
