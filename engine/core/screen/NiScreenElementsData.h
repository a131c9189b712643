#pragma once
// NiScreenElementsData: the vertex and triangle data of flat screen-space polygons (windows,
// buttons, icons, text quads, progress bars, the loading screen).
//
// A growable set of polygons, each a run of vertices with its own triangles, addressed by stable
// handles. Positions are in normalised screen units (x and y from 0 to 1, z always 0). The
// inherited vertex count and triangle count are the used parts; the storage behind them only
// grows, in steps, so a polygon set rebuilt every frame with RemoveAll and InsertPolygon
// allocates nothing once it has reached its largest size. Counts and capacities are 16-bit.
//
// Texture set s of the data starts at entry s x vertex count, as everywhere in the geometry
// data; when the vertex count changes the sets beyond the first move with it, so every
// coordinate stays with its vertex.
//
// Scene files are outside input: the polygon records, handle table and counts of a loaded file
// are checked against the loaded arrays, and the storage is brought up to the stored capacities,
// before any setter can use them. Main thread only.
#include "engine/core/geometry/NiTriShapeData.h"

#include <cstdint>
#include <memory>

class NiScreenElementsData : public NiTriShapeData
{
    NI_DECLARE_TYPE_RECORD(NiScreenElementsData, NiTriShapeData)

public:
    // One polygon: a run of vertices and the run of triangle indices that draws it.
    struct Polygon
    {
        uint16_t m_usNumVertices = 0;
        uint16_t m_usVertex = 0;       // first vertex (index into the vertex arrays)
        uint16_t m_usNumTriangles = 0;
        uint16_t m_usTriangle = 0;     // first triangle index (position in the list, 3 per triangle)
    };

    // Handle table entry of a free handle.
    static constexpr uint16_t kInvalidHandle = 0xFFFF;

    // Room for iMaxPolygons polygons, iMaxVertices vertices and iMaxTriangles triangles, growing
    // by the steps given; every count and step below 1 is taken as 1 (the triangle values are
    // kept in indices, three per triangle). Normals, when asked, are (0, 0, -1); colours, when
    // asked, zero; texture coordinates exist when the set count is not 0. Every handle free, all
    // counts 0. The user interface makes its quads with (false, true, 1, 1, 1, 4, 1, 2, 1).
    NiScreenElementsData(bool bWantNormals, bool bWantColors, uint16_t usNumTextureSets, int iMaxPolygons,
                         int iPolygonGrowBy, int iMaxVertices, int iVertexGrowBy, int iMaxTriangles,
                         int iTriangleGrowBy);
    ~NiScreenElementsData() override;

    static NiObject* CreateObject();

    // Appends a polygon of usNumVertices vertices and usNumTriangles triangles. Without a list
    // the polygon is a fan (usNumTriangles 0 asks for one: n - 2 triangles). A given list holds
    // 3 x usNumTriangles indices into the whole data (the caller adds the polygon's first
    // vertex) and is copied as it is. Storage grows by its steps when needed. No change mark and
    // no bound flag is set. Answers the handle: the lowest free handle below the new polygon
    // count, else the polygon's position. -1 for fewer than 3 vertices, for a triangle count
    // without a list, and when a 16-bit count would overflow.
    int InsertPolygon(uint16_t usNumVertices, uint16_t usNumTriangles = 0, const uint16_t* pusTriList = nullptr);
    // With polygons: zeroes their records, sets every change mark, empties the polygon, vertex
    // and triangle counts and flags the bound. The handle table stays: polygons inserted next get
    // handles 0, 1, 2 ... again, and older handles beyond the new count reach zeroed records,
    // which every setter refuses. Storage is kept.
    void RemoveAll();
    // The name the client's windows use for RemoveAll.
    void RemoveAllPolygons() { RemoveAll(); }

    // Setters and getters answer false (or null) and change nothing for an invalid handle, a
    // polygon of the wrong shape, a vertex index or texture set out of range, or missing colours
    // or texture coordinates.

    // Vertex i of the polygon = (x, y, 0); positions change mark; bound flagged.
    bool SetVertex(int iHandle, uint16_t usVertex, const NiPoint3& kPoint);
    // A 4-vertex polygon becomes (x, y), (x, y + h), (x + w, y + h), (x + w, y); positions
    // change mark; bound flagged.
    bool SetRectangle(int iHandle, float fX, float fY, float fWidth, float fHeight);
    // A 4-vertex polygon's vertex 0 and its extent to vertex 2.
    bool GetRectangle(int iHandle, float& rfX, float& rfY, float& rfWidth, float& rfHeight) const;
    // Every vertex of the polygon gets the colour; colours change mark.
    bool SetColors(int iHandle, const NiColorRGBA& kColor);
    // Coordinate i of the polygon in a set; texture change mark.
    bool SetTexCoord(int iHandle, uint16_t usVertex, uint16_t usSet, const NiFloatPair& kCoord);
    // A 4-vertex polygon's coordinates in a set become (left, top), (left, bottom),
    // (right, bottom), (right, top). No change mark: a caller changing a polygon already drawn
    // marks the coordinates changed itself.
    bool SetTextureRect(int iHandle, uint16_t usSet, float fLeft, float fTop, float fRight, float fBottom);
    // As SetTextureRect with the four coordinates given in vertex order; no change mark.
    bool SetTexCoords(int iHandle, uint16_t usSet, const NiFloatPair& kC0, const NiFloatPair& kC1,
                      const NiFloatPair& kC2, const NiFloatPair& kC3);
    // The name the client's windows use for SetTexCoords.
    bool SetQuadTexCoords(int iHandle, uint16_t usSet, const NiFloatPair& kC0, const NiFloatPair& kC1,
                          const NiFloatPair& kC2, const NiFloatPair& kC3)
    {
        return SetTexCoords(iHandle, usSet, kC0, kC1, kC2, kC3);
    }
    // The polygon's first position; null for an invalid handle or a polygon without vertices.
    NiPoint3* GetVertices(int iHandle) const;
    // The polygon's first coordinate in a set; null without coordinates, for a set at or beyond
    // the set count, an invalid handle or a polygon without vertices.
    NiFloatPair* GetTexCoords(int iHandle, uint16_t usSet) const;

    // Clears the bound flag; with vertices, the bound becomes the sphere of the used positions.
    // Callers run it after changing positions.
    void UpdateBound();
    bool GetBoundNeedsUpdate() const { return m_bBoundNeedsUpdate; }

    // Whether the handle names a polygon slot: below the polygon capacity and not free.
    bool IsValidHandle(int iHandle) const;
    // The record at a polygon position (below the capacity), or null.
    const Polygon* GetPolygonAt(uint16_t usPosition) const;
    // The handle table entry of a handle (below the capacity), or kInvalidHandle.
    uint16_t GetIndexerEntry(uint16_t usHandle) const;

    uint16_t GetMaxPQuantity() const { return m_usMaxPQuantity; }
    uint16_t GetPGrowBy() const { return m_usPGrowBy; }
    uint16_t GetPQuantity() const { return m_usPQuantity; }
    uint16_t GetMaxVQuantity() const { return m_usMaxVQuantity; }
    uint16_t GetVGrowBy() const { return m_usVGrowBy; }
    // Triangle-index capacity and step, in indices (three per triangle).
    uint16_t GetMaxIQuantity() const { return m_usMaxIQuantity; }
    uint16_t GetIGrowBy() const { return m_usIGrowBy; }

    // ---- NiObject operations --------------------------------------------------------------------

    // After the triangle-list part: the polygon capacity, the records and the handle table over
    // the capacity, then the polygon step and count and the vertex and index capacities and
    // steps. Records, handles and counts beyond the loaded arrays refuse the file.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The triangle-list parts, the seven counters, and the records and handle table over the
    // whole capacity.
    bool IsEqual(const NiObject* pkOther) const override;
    // The triangle-list lines, the header, "m_akPolygon" and "m_ausPIndexer" (addresses), then
    // "m_usMaxPQuantity", "m_usPGrowBy", "m_usPQuantity", "m_usMaxVQuantity", "m_usVGrowBy",
    // "m_usMaxIQuantity", "m_usIGrowBy".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // All own fields zero (the loader's form).
    NiScreenElementsData();

private:
    // The record of a valid handle, else null.
    Polygon* GetPolygonOfHandle(int iHandle) const;
    // Grows the vertex storage to uiCapacity entries keeping the first usOldCount vertices, with
    // the texture sets laid out for usNewCount vertices.
    void ReallocateVertexStorage(uint32_t uiCapacity, uint16_t usOldCount, uint16_t usNewCount);
    // Grows the triangle-list storage to uiCapacity indices, keeping the used indices.
    void ReallocateIndexStorage(uint32_t uiCapacity);
    // Grows both polygon arrays to usCapacity slots (new handles free).
    void ReallocatePolygonStorage(uint16_t usCapacity);
    // Brings the storage of loaded data up to the stored capacities (and the used counts).
    void FitLoadedStorage();
    // False, with the file refused, when a record or handle reaches beyond the loaded arrays or
    // triangles came without their list.
    bool CheckLoadedPolygons(NiObjectStream& kStream);

    std::unique_ptr<Polygon[]> m_akPolygon;
    std::unique_ptr<uint16_t[]> m_ausPIndexer;
    uint16_t m_usMaxPQuantity = 0;
    uint16_t m_usPGrowBy = 0;
    uint16_t m_usPQuantity = 0;
    uint16_t m_usMaxVQuantity = 0;
    uint16_t m_usVGrowBy = 0;
    uint16_t m_usMaxIQuantity = 0;
    uint16_t m_usIGrowBy = 0;
    bool m_bBoundNeedsUpdate = false;

    // Entries actually allocated behind the vertex arrays (per texture set) and the triangle
    // list; at least the capacities above once the data is built or loaded.
    uint32_t m_uiVertexStorage = 0;
    uint32_t m_uiIndexStorage = 0;
};
