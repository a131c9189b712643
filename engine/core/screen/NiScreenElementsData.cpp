/*
 * Packs many small polygons into one set of vertex and index arrays. InsertPolygon appends a run
 * of vertices and triangles, records where both runs start and answers a handle; the setters look
 * the record up through the handle table and write into its run. Used counts, capacities and
 * allocated sizes are kept apart, and the first two must both stay within the allocated sizes. The
 * vertex count is also the distance between texture sets, so changing it means moving coordinates.
 * Loading fills the same fields, checks them and then enlarges the storage to match.
 */
#include "engine/core/screen/NiScreenElementsData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kScreenElementsMax16 = 0xFFFF;

// A count or step of the constructor: below 1 taken as 1, kept in units of uiScale (3 for the
// triangle values) and limited to the largest multiple of uiScale a 16-bit field holds.
uint16_t ScreenElementsCapacity(int iValue, uint32_t uiScale)
{
    // The product is formed in 64 bits because a large int times 3 does not fit in 32. At scale 3,
    // 2 triangles give 6 indices, while 30000 would give 90000 and are cut to 65535, itself a
    // multiple of 3.
    const uint64_t ulValue = uint64_t(std::max(iValue, 1)) * uiScale;
    const uint64_t ulLimit = kScreenElementsMax16 - kScreenElementsMax16 % uiScale;
    return uint16_t(std::min(ulValue, ulLimit));
}

// The capacity after growing past uiCapacity to hold uiNeeded: the excess e gives
// k = integer part of (e / step + 0.5) and the capacity grows by step x (k + 1). A loaded step of
// 0 counts as 1; the result stays within 16 bits and never below what is needed.
uint32_t ScreenElementsGrownCapacity(uint32_t uiCapacity, uint16_t usStep, uint32_t uiNeeded)
{
    const uint32_t uiStep = std::max<uint32_t>(usStep, 1);
    // The difference is unsigned, so uiNeeded must not be below uiCapacity. Growing from 4 to hold
    // 8 with step 1 gives excess 4, k = 4 and a capacity of 9; growing from 6 to hold 12 with step
    // 3 gives excess 6, k = 2 (2.5 cut) and 6 + 3 x 3 = 15.
    const uint32_t uiExcess = uiNeeded - uiCapacity;
    const uint32_t uiK = uint32_t(double(uiExcess) / double(uiStep) + 0.5);
    const uint64_t ulGrown = uint64_t(uiCapacity) + uint64_t(uiStep) * (uiK + 1);
    return uint32_t(std::max<uint64_t>(std::min<uint64_t>(ulGrown, kScreenElementsMax16), uiNeeded));
}

// Written over the whole normal storage whenever it is allocated, used or not, so InsertPolygon
// has no normals to fill in.
const NiPoint3 kScreenElementsNormal(0.0f, 0.0f, -1.0f);
} // namespace

// Leaves the polygon arrays null with a capacity of 0, so every handle is refused before the table
// is read. LoadBinary supplies the arrays afterwards.
NiScreenElementsData::NiScreenElementsData() = default;

NiScreenElementsData::NiScreenElementsData(bool bWantNormals, bool bWantColors, uint16_t usNumTextureSets,
                                           int iMaxPolygons, int iPolygonGrowBy, int iMaxVertices, int iVertexGrowBy,
                                           int iMaxTriangles, int iTriangleGrowBy)
    : m_usMaxPQuantity(ScreenElementsCapacity(iMaxPolygons, 1)),
      m_usPGrowBy(ScreenElementsCapacity(iPolygonGrowBy, 1)),
      m_usMaxVQuantity(ScreenElementsCapacity(iMaxVertices, 1)),
      m_usVGrowBy(ScreenElementsCapacity(iVertexGrowBy, 1)),
      m_usMaxIQuantity(ScreenElementsCapacity(iMaxTriangles, 3)),
      m_usIGrowBy(ScreenElementsCapacity(iTriangleGrowBy, 3))
{
    m_akPolygon = std::make_unique<Polygon[]>(m_usMaxPQuantity);
    m_ausPIndexer = std::make_unique<uint16_t[]>(m_usMaxPQuantity);
    // The new array holds zeros, and 0 would be a real entry naming position 0, so each slot has
    // to be marked free explicitly.
    std::fill_n(m_ausPIndexer.get(), m_usMaxPQuantity, kInvalidHandle);

    // The set count is limited before it is stored in the flags and used for the allocation below,
    // so both work with the same number. A count that is too large becomes the largest one instead
    // of losing its upper bits.
    const uint16_t usSets = std::min<uint16_t>(usNumTextureSets, kTextureSetMask);
    m_usDataFlags = usSets;
    m_uiVertexStorage = m_usMaxVQuantity;
    m_pkVertex = new NiPoint3[m_uiVertexStorage];
    if (bWantNormals)
    {
        m_pkNormal = new NiPoint3[m_uiVertexStorage];
        std::fill_n(m_pkNormal, m_uiVertexStorage, kScreenElementsNormal);
    }
    if (bWantColors)
        m_pkColor = new NiColorRGBA[m_uiVertexStorage];
    if (usSets != 0)
        m_pkTexture = new NiFloatPair[size_t(usSets) * m_uiVertexStorage];

    // The capacity is already in indices: 2 triangles asked for give 6 entries here.
    m_uiIndexStorage = m_usMaxIQuantity;
    m_pusTriList = new uint16_t[m_uiIndexStorage]();
}

NiScreenElementsData::~NiScreenElementsData() = default;

NiObject* NiScreenElementsData::CreateObject()
{
    return new NiScreenElementsData;
}

// The range tests must come before the table read. RemoveAll does not free table entries, so a
// handle from before it still counts as valid here; the setters refuse it by its zeroed record.
bool NiScreenElementsData::IsValidHandle(int iHandle) const
{
    return iHandle >= 0 && iHandle < int(m_usMaxPQuantity) && m_ausPIndexer[iHandle] != kInvalidHandle;
}

NiScreenElementsData::Polygon* NiScreenElementsData::GetPolygonOfHandle(int iHandle) const
{
    if (!IsValidHandle(iHandle))
        return nullptr;
    // Loaded handle tables are checked to stay below the capacity.
    return &m_akPolygon[m_ausPIndexer[iHandle]];
}

// Takes a position, not a handle. The limit is the capacity and not the polygon count, so an
// unused slot also answers a record rather than null.
const NiScreenElementsData::Polygon* NiScreenElementsData::GetPolygonAt(uint16_t usPosition) const
{
    return usPosition < m_usMaxPQuantity ? &m_akPolygon[usPosition] : nullptr;
}

uint16_t NiScreenElementsData::GetIndexerEntry(uint16_t usHandle) const
{
    return usHandle < m_usMaxPQuantity ? m_ausPIndexer[usHandle] : kInvalidHandle;
}

// Handles survive the move because the table is copied with the records, but Polygon pointers and
// references taken earlier do not. The added slots are free, which is how InsertPolygon finds a
// handle for the polygon that caused the growth.
void NiScreenElementsData::ReallocatePolygonStorage(uint16_t usCapacity)
{
    auto akPolygon = std::make_unique<Polygon[]>(usCapacity);
    auto ausIndexer = std::make_unique<uint16_t[]>(usCapacity);
    std::fill_n(ausIndexer.get(), usCapacity, kInvalidHandle);
    const uint16_t usKeep = std::min(m_usMaxPQuantity, usCapacity);
    std::copy_n(m_akPolygon.get(), usKeep, akPolygon.get());
    std::copy_n(m_ausPIndexer.get(), usKeep, ausIndexer.get());
    m_akPolygon = std::move(akPolygon);
    m_ausPIndexer = std::move(ausIndexer);
    m_usMaxPQuantity = usCapacity;
}

// uiCapacity counts vertices per set and must be at least as large as both counts. Optional arrays
// are rebuilt only where they exist, so missing normals or colours stay missing. Pointers from
// GetVertices and GetTexCoords are dead after this call.
void NiScreenElementsData::ReallocateVertexStorage(uint32_t uiCapacity, uint16_t usOldCount, uint16_t usNewCount)
{
    NiPoint3* pkVertex = new NiPoint3[uiCapacity];
    if (m_pkVertex != nullptr)
        std::copy_n(m_pkVertex, usOldCount, pkVertex);
    FreeArray(m_pkVertex, CARVED_VERTEX);
    m_pkVertex = pkVertex;

    if (m_pkNormal != nullptr)
    {
        NiPoint3* pkNormal = new NiPoint3[uiCapacity];
        std::fill_n(pkNormal, uiCapacity, kScreenElementsNormal);
        std::copy_n(m_pkNormal, usOldCount, pkNormal);
        FreeArray(m_pkNormal, CARVED_NORMAL);
        m_pkNormal = pkNormal;
    }
    if (m_pkColor != nullptr)
    {
        NiColorRGBA* pkColor = new NiColorRGBA[uiCapacity];
        std::copy_n(m_pkColor, usOldCount, pkColor);
        FreeArray(m_pkColor, CARVED_COLOR);
        m_pkColor = pkColor;
    }
    // The sets are spaced by the vertex count, not by the capacity. With 2 sets growing from 4 to
    // 8 vertices, set 1 is read from entry 4 and written at entry 8.
    const uint16_t usSets = GetTextureSets();
    if (usSets != 0)
    {
        // Set s starts at s x the vertex count: each set moves to its place for the new count.
        NiFloatPair* pkTexture = new NiFloatPair[size_t(usSets) * uiCapacity];
        if (m_pkTexture != nullptr)
        {
            for (uint32_t s = 0; s < usSets; ++s)
                std::copy_n(m_pkTexture + size_t(s) * usOldCount, usOldCount, pkTexture + size_t(s) * usNewCount);
        }
        FreeArray(m_pkTexture, CARVED_TEXTURE);
        m_pkTexture = pkTexture;
    }
    m_uiVertexStorage = uiCapacity;
}

void NiScreenElementsData::ReallocateIndexStorage(uint32_t uiCapacity)
{
    // No capacity holds no list, so an empty data saves the has-list byte it loaded.
    uint16_t* pusList = uiCapacity > 0 ? new uint16_t[uiCapacity]() : nullptr;
    // m_uiTriListLength decides how much is kept, so the caller must set it to the used length
    // first. The entries after it are zero.
    if (m_pusTriList != nullptr)
        std::copy_n(m_pusTriList, std::min(m_uiTriListLength, uiCapacity), pusList);
    delete[] m_pusTriList;
    m_pusTriList = pusList;
    m_uiIndexStorage = uiCapacity;
}

// Works in a fixed order: all refusals, then the record and its handle, then vertex storage, then
// index storage. The refusals come before the first change, so an answer of -1 leaves the data as
// it was. Positions and colours of the new vertices are not written here; the caller sets them
// through the handle.
int NiScreenElementsData::InsertPolygon(uint16_t usNumVertices, uint16_t usNumTriangles, const uint16_t* pusTriList)
{
    if (usNumVertices < 3 || (usNumTriangles > 0 && pusTriList == nullptr))
        return -1;
    const bool bFan = usNumTriangles == 0;
    if (bFan)
        usNumTriangles = uint16_t(usNumVertices - 2);

    // Every count stays within 16 bits; position 0xFFFF would read as a free handle.
    const uint32_t uiNewVertices = uint32_t(m_usVertices) + usNumVertices;
    // The sums are taken in 32 bits so that they cannot wrap before the test. Since 3 indices per
    // triangle must fit in 16 bits, the data holds at most 21845 triangles.
    const uint32_t uiNewTriangles = uint32_t(m_usTriangles) + usNumTriangles;
    if (m_usPQuantity >= kInvalidHandle || uiNewVertices > kScreenElementsMax16 ||
        3 * uiNewTriangles > kScreenElementsMax16)
        return -1;

    const uint16_t usPosition = m_usPQuantity;
    m_usPQuantity = uint16_t(m_usPQuantity + 1);
    if (m_usPQuantity > m_usMaxPQuantity)
    {
        // Polygon slots grow by one plain step, unlike vertices and indices: one polygon more than
        // the capacity always fits after a step of at least 1.
        const uint32_t uiGrown = uint32_t(m_usMaxPQuantity) + std::max<uint16_t>(m_usPGrowBy, 1);
        ReallocatePolygonStorage(uint16_t(std::clamp<uint32_t>(uiGrown, m_usPQuantity, kScreenElementsMax16)));
    }

    // The reference is taken only now because the growth above replaces the array. Both runs start
    // at the current ends: after one quad, the next has first vertex 4 and first index 6.
    Polygon& kPolygon = m_akPolygon[usPosition];
    kPolygon.m_usNumVertices = usNumVertices;
    kPolygon.m_usVertex = m_usVertices;
    kPolygon.m_usNumTriangles = usNumTriangles;
    kPolygon.m_usTriangle = uint16_t(3 * m_usTriangles);

    // In data filled only through this method, handle h names position h. After RemoveAll the old
    // entries are still filled, so the search finds nothing free among them and the position is
    // the answer: the first polygon gets 0 again.
    int iHandle = usPosition;
    for (uint16_t h = 0; h < m_usPQuantity; ++h)
    {
        if (m_ausPIndexer[h] == kInvalidHandle)
        {
            m_ausPIndexer[h] = usPosition;
            iHandle = h;
            break;
        }
    }

    const uint16_t usOldVertices = m_usVertices;
    // Loaded data can have more storage than its stored capacity, so both are compared, and the
    // larger size is passed on so that the arrays never shrink. A second quad in data made for 4
    // vertices with step 1 needs 8 and raises the capacity to 9.
    if (uiNewVertices > m_usMaxVQuantity || uiNewVertices > m_uiVertexStorage)
    {
        const uint32_t uiCapacity = ScreenElementsGrownCapacity(m_usMaxVQuantity, m_usVGrowBy, uiNewVertices);
        ReallocateVertexStorage(std::max(uiCapacity, m_uiVertexStorage), usOldVertices, uint16_t(uiNewVertices));
        m_usMaxVQuantity = uint16_t(uiCapacity);
    }
    else if (GetTextureSets() > 1 && m_pkTexture != nullptr)
    {
        // The sets beyond the first move up to their places for the new count (highest first,
        // so no set is overwritten before it moved); the new vertices' entries start at zero.
        for (uint32_t s = GetTextureSets() - 1u; s >= 1; --s)
        {
            // Source and destination overlap when there are more old vertices than new ones, hence
            // memmove. With 8 old and 4 new vertices, set 1 moves from entries 8-15 to 12-19, and
            // entries 20-23 are zeroed.
            std::memmove(m_pkTexture + size_t(s) * uiNewVertices, m_pkTexture + size_t(s) * usOldVertices,
                         sizeof(NiFloatPair) * usOldVertices);
            std::fill_n(m_pkTexture + size_t(s) * uiNewVertices + usOldVertices, usNumVertices, NiFloatPair());
        }
    }
    // The texture setters use this count as the distance between sets, so it changes together with
    // the move above, before the handle is given out.
    m_usVertices = uint16_t(uiNewVertices);

    const uint32_t uiNewIndices = 3 * uiNewTriangles;
    if (uiNewIndices > m_usMaxIQuantity || uiNewIndices > m_uiIndexStorage)
    {
        const uint32_t uiCapacity = ScreenElementsGrownCapacity(m_usMaxIQuantity, m_usIGrowBy, uiNewIndices);
        // Tells ReallocateIndexStorage to keep just the indices of the triangles already present;
        // a loaded list may be longer than that.
        m_uiTriListLength = 3u * m_usTriangles;
        ReallocateIndexStorage(std::max(uiCapacity, m_uiIndexStorage));
        m_usMaxIQuantity = uint16_t(uiCapacity);
    }
    // Taken after the possible reallocation, which frees the old list.
    uint16_t* pusDest = m_pusTriList + kPolygon.m_usTriangle;
    if (bFan)
    {
        // Every triangle starts at the polygon's first vertex. A quad whose first vertex is 4 gets
        // 4, 5, 6 and 4, 6, 7.
        const uint16_t usFirst = kPolygon.m_usVertex;
        for (uint32_t i = 0; i < usNumTriangles; ++i)
        {
            pusDest[3 * i] = usFirst;
            pusDest[3 * i + 1] = uint16_t(usFirst + i + 1);
            pusDest[3 * i + 2] = uint16_t(usFirst + i + 2);
        }
    }
    else
    {
        std::copy_n(pusTriList, 3u * usNumTriangles, pusDest);
    }
    m_usTriangles = uint16_t(uiNewTriangles);
    // The list length follows the triangle count, so it never reaches past the storage.
    m_uiTriListLength = uiNewIndices;
    return iHandle;
}

// Without polygons nothing is marked as changed. Capacities and storage stay untouched, which lets
// the next round of insertions reuse them.
void NiScreenElementsData::RemoveAll()
{
    if (m_usPQuantity == 0)
        return;
    // The records have to be cleared while the count still says how many there are. Zero vertices
    // in a record is what makes the setters turn down an old handle.
    std::fill_n(m_akPolygon.get(), m_usPQuantity, Polygon());
    MarkAsChanged(DIRTY_MASK);
    m_usPQuantity = 0;
    m_usVertices = 0;
    m_usTriangles = 0;
    // The list is empty too: a saved or compared list must not carry the old indices.
    m_uiTriListLength = 0;
    m_bBoundNeedsUpdate = true;
}

// usVertex counts from the polygon's own first vertex. The z of the point is dropped to keep the
// polygon flat, and the bound is only flagged, not recomputed.
bool NiScreenElementsData::SetVertex(int iHandle, uint16_t usVertex, const NiPoint3& kPoint)
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    if (pkPolygon == nullptr || usVertex >= pkPolygon->m_usNumVertices)
        return false;
    m_pkVertex[pkPolygon->m_usVertex + usVertex] = NiPoint3(kPoint.x, kPoint.y, 0.0f);
    MarkAsChanged(VERTEX_MASK);
    m_bBoundNeedsUpdate = true;
    return true;
}

bool NiScreenElementsData::SetRectangle(int iHandle, float fX, float fY, float fWidth, float fHeight)
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    if (pkPolygon == nullptr || pkPolygon->m_usNumVertices != 4)
        return false;
    NiPoint3* pkVertex = m_pkVertex + pkPolygon->m_usVertex;
    // This corner order fits the fan of InsertPolygon: triangles 0, 1, 2 and 0, 2, 3 cover the
    // rectangle. For x 0.1, y 0.2, width 0.3 and height 0.4 the corners are (0.1, 0.2), (0.1,
    // 0.6), (0.4, 0.6) and (0.4, 0.2).
    pkVertex[0] = NiPoint3(fX, fY, 0.0f);
    pkVertex[1] = NiPoint3(fX, fY + fHeight, 0.0f);
    pkVertex[2] = NiPoint3(fX + fWidth, fY + fHeight, 0.0f);
    pkVertex[3] = NiPoint3(fX + fWidth, fY, 0.0f);
    MarkAsChanged(VERTEX_MASK);
    m_bBoundNeedsUpdate = true;
    return true;
}

bool NiScreenElementsData::GetRectangle(int iHandle, float& rfX, float& rfY, float& rfWidth, float& rfHeight) const
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    if (pkPolygon == nullptr || pkPolygon->m_usNumVertices != 4)
        return false;
    // Reads only two opposite corners, so a quad shaped with SetVertex reports just that diagonal.
    // The extents are negative when vertex 2 has smaller coordinates than vertex 0.
    const NiPoint3* pkVertex = m_pkVertex + pkPolygon->m_usVertex;
    rfX = pkVertex[0].x;
    rfY = pkVertex[0].y;
    rfWidth = pkVertex[2].x - rfX;
    rfHeight = pkVertex[2].y - rfY;
    return true;
}

bool NiScreenElementsData::SetColors(int iHandle, const NiColorRGBA& kColor)
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    // The test for zero vertices refuses records emptied by RemoveAll, so an old handle does not
    // set the colour mark.
    if (m_pkColor == nullptr || pkPolygon == nullptr || pkPolygon->m_usNumVertices == 0)
        return false;
    std::fill_n(m_pkColor + pkPolygon->m_usVertex, pkPolygon->m_usNumVertices, kColor);
    MarkAsChanged(COLOR_MASK);
    return true;
}

bool NiScreenElementsData::SetTexCoord(int iHandle, uint16_t usVertex, uint16_t usSet, const NiFloatPair& kCoord)
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    if (m_pkTexture == nullptr || usSet >= GetTextureSets() || pkPolygon == nullptr ||
        usVertex >= pkPolygon->m_usNumVertices)
        return false;
    // Set offset, then polygon offset, then vertex: with 8 vertices in the data, vertex 2 of the
    // polygon starting at 4 has its set 1 coordinate at 8 + 4 + 2 = 14.
    m_pkTexture[size_t(usSet) * m_usVertices + pkPolygon->m_usVertex + usVertex] = kCoord;
    MarkAsChanged(TEXTURE_MASK);
    return true;
}

bool NiScreenElementsData::SetTextureRect(int iHandle, uint16_t usSet, float fLeft, float fTop, float fRight,
                                          float fBottom)
{
    // The corners follow the order of SetRectangle, so the left top of the texture area lands on
    // vertex 0 and the picture stays upright on the quad.
    return SetTexCoords(iHandle, usSet, NiFloatPair(fLeft, fTop), NiFloatPair(fLeft, fBottom),
                        NiFloatPair(fRight, fBottom), NiFloatPair(fRight, fTop));
}

bool NiScreenElementsData::SetTexCoords(int iHandle, uint16_t usSet, const NiFloatPair& kC0, const NiFloatPair& kC1,
                                        const NiFloatPair& kC2, const NiFloatPair& kC3)
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    if (m_pkTexture == nullptr || usSet >= GetTextureSets() || pkPolygon == nullptr ||
        pkPolygon->m_usNumVertices != 4)
        return false;
    NiFloatPair* pkCoords = m_pkTexture + size_t(usSet) * m_usVertices + pkPolygon->m_usVertex;
    pkCoords[0] = kC0;
    pkCoords[1] = kC1;
    pkCoords[2] = kC2;
    pkCoords[3] = kC3;
    return true;
}

// The pointer lasts only until storage is reallocated, so it should be fetched again after an
// insertion. Writing through it sets neither the change mark nor the bound flag.
NiPoint3* NiScreenElementsData::GetVertices(int iHandle) const
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    if (pkPolygon == nullptr || pkPolygon->m_usNumVertices == 0)
        return nullptr;
    return m_pkVertex + pkPolygon->m_usVertex;
}

// For a set beyond the first, the pointer goes stale with any change of the vertex count, even
// without reallocation, because the set then starts elsewhere.
NiFloatPair* NiScreenElementsData::GetTexCoords(int iHandle, uint16_t usSet) const
{
    const Polygon* pkPolygon = GetPolygonOfHandle(iHandle);
    if (m_pkTexture == nullptr || usSet >= GetTextureSets() || pkPolygon == nullptr ||
        pkPolygon->m_usNumVertices == 0)
        return nullptr;
    return m_pkTexture + size_t(usSet) * m_usVertices + pkPolygon->m_usVertex;
}

void NiScreenElementsData::UpdateBound()
{
    // The flag is cleared even when there are no vertices; the bound then keeps its previous
    // value.
    m_bBoundNeedsUpdate = false;
    if (m_usVertices != 0)
        m_kBound.ComputeFromPoints(m_usVertices, m_pkVertex);
}

// ---- Streaming ------------------------------------------------------------------------------------

void NiScreenElementsData::LoadBinary(NiObjectStream& kStream)
{
    NiTriShapeData::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;

    // Read and tested before it sizes any allocation: a capacity of 100 asks for 1000 bytes of
    // records and handles. On refusal it goes back to 0, so that loops over the capacity do not
    // run over arrays that were never made.
    kStream.ReadUInt16(m_usMaxPQuantity);
    // Four 16-bit fields per record and one handle entry per slot.
    if (!kStream.CheckReadCount(m_usMaxPQuantity, 5 * sizeof(uint16_t)))
    {
        m_usMaxPQuantity = 0;
        return;
    }
    m_akPolygon = std::make_unique<Polygon[]>(m_usMaxPQuantity);
    m_ausPIndexer = std::make_unique<uint16_t[]>(m_usMaxPQuantity);
    for (uint32_t p = 0; p < m_usMaxPQuantity; ++p)
    {
        Polygon& kPolygon = m_akPolygon[p];
        kStream.ReadUInt16(kPolygon.m_usNumVertices);
        kStream.ReadUInt16(kPolygon.m_usVertex);
        kStream.ReadUInt16(kPolygon.m_usNumTriangles);
        kStream.ReadUInt16(kPolygon.m_usTriangle);
    }
    // The handle table and the six counters must be read in exactly the order SaveBinary writes
    // them. Nothing is resized until the checks have passed.
    kStream.ReadArray(m_ausPIndexer.get(), m_usMaxPQuantity);
    kStream.ReadUInt16(m_usPGrowBy);
    kStream.ReadUInt16(m_usPQuantity);
    kStream.ReadUInt16(m_usMaxVQuantity);
    kStream.ReadUInt16(m_usVGrowBy);
    kStream.ReadUInt16(m_usMaxIQuantity);
    kStream.ReadUInt16(m_usIGrowBy);
    if (kStream.IsMalformed() || !CheckLoadedPolygons(kStream))
        return;
    FitLoadedStorage();
}

bool NiScreenElementsData::CheckLoadedPolygons(NiObjectStream& kStream)
{
    // The data always keeps a list (FitLoadedStorage), which a save writes as present: triangles
    // loaded without a list would save a list that does not cover them.
    if (m_usTriangles > 0 && m_pusTriList == nullptr)
    {
        kStream.SetMalformed("(screen-element triangles without their triangle list)");
        return false;
    }
    if (m_usPQuantity > m_usMaxPQuantity)
    {
        kStream.SetMalformed("(more screen polygons than their capacity)");
        return false;
    }
    // All slots are tested, not just the used ones, because a handle may name any slot below the
    // capacity. The sums are 32-bit: a first vertex of 65535 with 4 vertices gives 65539 and is
    // refused instead of wrapping to 3. Zeroed slots pass.
    for (uint32_t p = 0; p < m_usMaxPQuantity; ++p)
    {
        const Polygon& kPolygon = m_akPolygon[p];
        if (uint32_t(kPolygon.m_usVertex) + kPolygon.m_usNumVertices > m_usVertices ||
            uint32_t(kPolygon.m_usTriangle) + 3u * kPolygon.m_usNumTriangles > m_uiTriListLength)
        {
            kStream.SetMalformed("(a screen polygon reaches beyond the vertices or triangles)");
            return false;
        }
        if (m_ausPIndexer[p] != kInvalidHandle && m_ausPIndexer[p] >= m_usMaxPQuantity)
        {
            kStream.SetMalformed("(a screen polygon handle names no polygon slot)");
            return false;
        }
    }
    return true;
}

void NiScreenElementsData::FitLoadedStorage()
{
    // The geometry loader allocated the stored vertices and triangles only; the setters and the
    // growth rules rely on storage for the stored capacities. Screen positions are always kept,
    // and the normals hold one section (the method's other sections have no use here).
    m_usDataFlags = uint16_t(m_usDataFlags & ~kNBTMethodMask);
    // Equal old and new counts leave every texture set where it is. The capacities stay as read,
    // so a file with more vertices than its capacity ends up with storage larger than the
    // capacity.
    ReallocateVertexStorage(std::max<uint32_t>(m_usMaxVQuantity, m_usVertices), m_usVertices, m_usVertices);
    ReallocateIndexStorage(std::max({uint32_t(m_usMaxIQuantity), m_uiTriListLength, 3u * m_usTriangles}));
}

void NiScreenElementsData::SaveBinary(NiObjectStream& kStream)
{
    NiTriShapeData::SaveBinary(kStream);
    kStream.WriteUInt16(m_usMaxPQuantity);
    // Every slot up to the capacity is written, used or not, since LoadBinary takes the number of
    // records from the capacity alone. Allocated sizes are not saved; loading works them out
    // again.
    for (uint32_t p = 0; p < m_usMaxPQuantity; ++p)
    {
        const Polygon& kPolygon = m_akPolygon[p];
        kStream.WriteUInt16(kPolygon.m_usNumVertices);
        kStream.WriteUInt16(kPolygon.m_usVertex);
        kStream.WriteUInt16(kPolygon.m_usNumTriangles);
        kStream.WriteUInt16(kPolygon.m_usTriangle);
    }
    if (m_usMaxPQuantity > 0)
        kStream.WriteArray(m_ausPIndexer.get(), m_usMaxPQuantity);
    kStream.WriteUInt16(m_usPGrowBy);
    kStream.WriteUInt16(m_usPQuantity);
    kStream.WriteUInt16(m_usMaxVQuantity);
    kStream.WriteUInt16(m_usVGrowBy);
    kStream.WriteUInt16(m_usMaxIQuantity);
    kStream.WriteUInt16(m_usIGrowBy);
}

bool NiScreenElementsData::IsEqual(const NiObject* pkOther) const
{
    if (!NiTriShapeData::IsEqual(pkOther))
        return false;
    const NiScreenElementsData* pkData = static_cast<const NiScreenElementsData*>(pkOther);
    // The capacities must match before the loop below, which indexes both objects' arrays with one
    // limit. Allocated sizes and the bound flag are left out of the comparison.
    if (m_usMaxPQuantity != pkData->m_usMaxPQuantity || m_usPGrowBy != pkData->m_usPGrowBy ||
        m_usPQuantity != pkData->m_usPQuantity || m_usMaxVQuantity != pkData->m_usMaxVQuantity ||
        m_usVGrowBy != pkData->m_usVGrowBy || m_usMaxIQuantity != pkData->m_usMaxIQuantity ||
        m_usIGrowBy != pkData->m_usIGrowBy)
        return false;
    // Unused slots count too. Data that held 3 polygons, was emptied and now holds 1 still has
    // three filled handle entries, so it differs from data of the same capacity that only ever
    // held 1.
    for (uint32_t p = 0; p < m_usMaxPQuantity; ++p)
    {
        const Polygon& kA = m_akPolygon[p];
        const Polygon& kB = pkData->m_akPolygon[p];
        if (kA.m_usNumVertices != kB.m_usNumVertices || kA.m_usVertex != kB.m_usVertex ||
            kA.m_usNumTriangles != kB.m_usNumTriangles || kA.m_usTriangle != kB.m_usTriangle ||
            m_ausPIndexer[p] != pkData->m_ausPIndexer[p])
            return false;
    }
    return true;
}

void NiScreenElementsData::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriShapeData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiScreenElementsData::ms_kTypeRecord.GetName()));
    // The two arrays are listed by address only, so their contents do not show; the allocated
    // sizes and the bound flag are not listed either.
    kLines.Add(ViewerStringPointer("m_akPolygon", m_akPolygon.get()));
    kLines.Add(ViewerStringPointer("m_ausPIndexer", m_ausPIndexer.get()));
    kLines.Add(ViewerStringUShort("m_usMaxPQuantity", m_usMaxPQuantity));
    kLines.Add(ViewerStringUShort("m_usPGrowBy", m_usPGrowBy));
    kLines.Add(ViewerStringUShort("m_usPQuantity", m_usPQuantity));
    kLines.Add(ViewerStringUShort("m_usMaxVQuantity", m_usMaxVQuantity));
    kLines.Add(ViewerStringUShort("m_usVGrowBy", m_usVGrowBy));
    kLines.Add(ViewerStringUShort("m_usMaxIQuantity", m_usMaxIQuantity));
    kLines.Add(ViewerStringUShort("m_usIGrowBy", m_usIGrowBy));
}
