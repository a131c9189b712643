#pragma once
// NiTriShapeData: triangle-list geometry data: three vertex indices per triangle in drawing
// order, and optional shared-normal records that tie together vertices which share a position
// but were split for other attributes, so that they get the same generated normal.
//
// The triangle list is owned (new[] of uint16_t) and freed with the data; it is never carved
// from a stream group. Loaded lists and shared-normal records are checked: every index is below
// the vertex count and the list holds at least three entries per triangle, or the file is
// refused. Main thread only.
#include "engine/core/geometry/NiTriBasedGeomData.h"

#include <cstdint>
#include <memory>

class NiTriShapeData : public NiTriBasedGeomData
{
    NI_DECLARE_TYPE_RECORD(NiTriShapeData, NiTriBasedGeomData)

public:
    // One shared-normal record: the other vertices whose normal must equal this vertex's.
    struct SharedNormalRecord
    {
        uint16_t m_usCount = 0;
        uint16_t* m_pusIndices = nullptr; // m_usCount entries in the data's index pool; null for 0
    };

    // Everything 0 or null (the loader's form).
    NiTriShapeData();
    // The geometry-data arguments (ownership of the arrays passes), the triangle count and the
    // list (owned from now on): "m_uiTriListLength" = 3 x triangles, no shared normals.
    NiTriShapeData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                   NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod, uint16_t usTriangles,
                   uint16_t* pusTriList);
    // Frees the list, the shared-normal records and their pool, then the base part.
    ~NiTriShapeData() override;

    static NiObject* CreateObject();

    uint32_t GetTriListLength() const { return m_uiTriListLength; }
    uint16_t* GetTriList() const { return m_pusTriList; }
    // Frees the old list unless it is the same array, stores the list (owned from now on; null
    // allowed), sets the triangle count and "m_uiTriListLength" = 3 x triangles.
    void SetTriangleList(uint16_t usTriangles, uint16_t* pusTriList);

    uint16_t GetSharedNormalCount() const { return m_usSharedNormalCount; }
    // The record of a vertex; null beyond the records.
    const SharedNormalRecord* GetSharedNormalRecord(uint16_t usVertex) const;

    // ---- Geometry-data operations ----------------------------------------------------------------

    // Face normals (unweighted, unit) summed at each corner of the active triangles and, when the
    // shared-normal records cover every vertex, at the vertices they name; the active normals are
    // then made unit and the normals change mark is set.
    void CalculateNormals() override;
    // Entries 3i, 3i+1, 3i+2 of the list; (0, 0, 0) beyond the list.
    void GetTriangleIndices(uint16_t usTriangle, uint16_t& rusI0, uint16_t& rusI1, uint16_t& rusI2) const override;
    // Triangles, no strip lengths, the list, 3 x triangles.
    void GetIndexData(uint16_t& rusPrimitives, const uint16_t*& rpusStripLengths, const uint16_t*& rpusIndices,
                      uint32_t& ruiIndexCount) const override;

    // ---- NiObject operations --------------------------------------------------------------------

    // After the triangle count: the list length, the has-list byte (from 10.0.1.17; older files
    // always hold the list), the list, the shared-normal count and records.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The triangle-data part, the same list length and identical entries (shared normals are
    // not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    // The triangle-data lines, the header, "m_uiTriListLength", "m_pusTriList".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Face normals of the first usTriangles triangles of the list, summed and normalised over the
    // first usNormalised vertices (the shared algorithm of this class and its dynamic form).
    void CalculateListNormals(uint16_t usTriangles, uint16_t usNormalised);

    uint32_t m_uiTriListLength = 0;
    uint16_t* m_pusTriList = nullptr;

private:
    // One block of the shared-normal index pool.
    struct SharedNormalBlock
    {
        std::unique_ptr<uint16_t[]> m_spEntries;
        uint32_t m_uiSize = 0;
        uint32_t m_uiUsed = 0;
        std::unique_ptr<SharedNormalBlock> m_spNext;
    };
    // n entries of the pool: from the first block of the chain with n free, else from a new block
    // put at the head (twice the head's size, at least n). The first block holds one entry per
    // record.
    uint16_t* TakeSharedNormalEntries(uint16_t usCount);
    void FreeSharedNormals();

    uint16_t m_usSharedNormalCount = 0;
    std::unique_ptr<SharedNormalRecord[]> m_spSharedNormals;
    std::unique_ptr<SharedNormalBlock> m_spSharedNormalPool;
};
