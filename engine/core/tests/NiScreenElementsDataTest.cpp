/*
 * Exercises NiScreenElementsData, which packs screen polygons into shared vertex, colour,
 * texture-coordinate and triangle-index arrays and hands out an integer handle for each polygon.
 * The usual path is InsertPolygon, then setters that take the handle, then checks on the arrays,
 * the change marks and the bound flag those calls leave behind. The capacities and growth steps
 * given to the constructor decide when an insertion re-allocates, so many tests pick them just
 * small enough to force it. The later tests save the data, load it back, patch single 16-bit
 * values or build file bodies by hand, and expect either equal, usable data or a refused file.
 * Those tests keep a GeomLoaderScope alive for as long as they load.
 */
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// The user interface's quad data: no normals, colours, one set, 1 polygon, 4 vertices, 2
// triangles, steps 1.
NiRefPtr<NiScreenElementsData> SedQuadData()
{
    // Room for exactly one quad, so a second InsertPolygon(4) has to grow the polygon table, the
    // vertices and the indices together. The triangle capacity and step are given in triangles but
    // kept in indices: 2 and 1 become 6 and 3.
    return new NiScreenElementsData(false, true, 1, 1, 1, 4, 1, 2, 1);
}

// Copies just the part of the list in use, three indices for each counted triangle, so spare
// capacity behind it does not enter a comparison. The list must exist if the triangle count is
// above zero.
std::vector<uint16_t> SedTriangleList(const NiScreenElementsData& kData)
{
    const uint16_t* pusList = kData.GetTriList();
    return std::vector<uint16_t>(pusList, pusList + 3 * kData.GetTriangleCount());
}

// Overwrites a little-endian 16-bit value at an offset counted back from the end of the file.
void SedPatchFromEnd(std::vector<unsigned char>& kBytes, size_t uiFromEnd, uint16_t usValue)
{
    // The offset names the low byte and must lie between 2 and the file size: below 2 the high
    // byte would fall behind the end, and above the size the unsigned subtraction would wrap.
    const size_t uiAt = kBytes.size() - uiFromEnd;
    kBytes[uiAt] = uint8_t(usValue);
    kBytes[uiAt + 1] = uint8_t(usValue >> 8);
}
} // namespace

// Zero triangles with a null list asks for a fan around the polygon's first vertex, so four
// vertices give 0,1,2 and 0,2,3.
TEST(NiScreenElementsDataTest, AFanQuadOnFreshDataGetsHandleZeroAndTwoTriangles)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    // The marks of fresh data are recorded instead of assumed to be zero, since the whole flag
    // word is compared after the insertion.
    const uint16_t usDirtyBefore = spData->GetDirtyFlags();

    EXPECT_EQ(spData->InsertPolygon(4, 0, nullptr), 0);

    EXPECT_EQ(spData->GetVertexCount(), 4);
    EXPECT_EQ(spData->GetTriangleCount(), 2);
    EXPECT_EQ(spData->GetTriListLength(), 6u);
    EXPECT_EQ(SedTriangleList(*spData), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    const NiScreenElementsData::Polygon* pkPolygon = spData->GetPolygonAt(0);
    ASSERT_NE(pkPolygon, nullptr);
    EXPECT_EQ(pkPolygon->m_usNumVertices, 4);
    EXPECT_EQ(pkPolygon->m_usVertex, 0);
    EXPECT_EQ(pkPolygon->m_usNumTriangles, 2);
    EXPECT_EQ(pkPolygon->m_usTriangle, 0);
    EXPECT_EQ(spData->GetIndexerEntry(0), 0);
    // Inserting sets neither a change mark nor the bound flag.
    EXPECT_EQ(spData->GetDirtyFlags(), usDirtyBefore);
    EXPECT_FALSE(spData->GetBoundNeedsUpdate());
    // What the renderer is handed.
    uint16_t usPrimitives = 0;
    // The lengths pointer starts out non-null, so finding null afterwards proves that GetIndexData
    // wrote it. Plain triangles have no strip lengths to report.
    static const uint16_t s_usSentinel = 0;
    const uint16_t* pusLengths = &s_usSentinel;
    const uint16_t* pusIndices = nullptr;
    uint32_t uiIndexCount = 0;
    spData->GetIndexData(usPrimitives, pusLengths, pusIndices, uiIndexCount);
    EXPECT_EQ(usPrimitives, 2);
    EXPECT_EQ(pusLengths, nullptr);
    EXPECT_EQ(uiIndexCount, 6u);
}

// The values set on the first quad before the second insertion are there to show that each array
// is copied when its storage is replaced.
TEST(NiScreenElementsDataTest, ASecondQuadGrowsEveryStorageByTheStepRule)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    const int h0 = spData->InsertPolygon(4);
    ASSERT_TRUE(spData->SetRectangle(h0, 0.1f, 0.2f, 0.3f, 0.4f));
    ASSERT_TRUE(spData->SetColors(h0, NiColorRGBA(1, 0.5f, 0.25f, 1)));
    ASSERT_TRUE(spData->SetTextureRect(h0, 0, 0.0f, 0.0f, 0.5f, 0.5f));

    const int h1 = spData->InsertPolygon(4);

    EXPECT_EQ(h1, 1);
    // The polygon table grows by its bare step, 1 + 1 = 2, without the extra step that the vertex
    // and index storage receive below.
    EXPECT_EQ(spData->GetMaxPQuantity(), 2);
    // Excess 4 over 4 vertices with step 1: 4 / 1 + 0.5 gives 4, so 4 + 1 x (4 + 1) = 9.
    EXPECT_EQ(spData->GetMaxVQuantity(), 9);
    // Excess 6 over 6 indices with step 3: 6 / 3 + 0.5 gives 2, so 6 + 3 x (2 + 1) = 15.
    EXPECT_EQ(spData->GetMaxIQuantity(), 15);
    EXPECT_EQ(SedTriangleList(*spData), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    const NiScreenElementsData::Polygon* pkSecond = spData->GetPolygonAt(1);
    EXPECT_EQ(pkSecond->m_usVertex, 4);
    // A record's m_usTriangle is an offset into the index list, not a triangle number: the first
    // quad took 6 indices, so the second starts at 6.
    EXPECT_EQ(pkSecond->m_usTriangle, 6);
    EXPECT_EQ(spData->GetIndexerEntry(1), 1);

    // The first quad's arrays survived the re-allocation.
    float fX = 0, fY = 0, fW = 0, fH = 0;
    ASSERT_TRUE(spData->GetRectangle(h0, fX, fY, fW, fH));
    EXPECT_FLOAT_EQ(fX, 0.1f);
    EXPECT_FLOAT_EQ(fY, 0.2f);
    EXPECT_FLOAT_EQ(fW, 0.3f);
    EXPECT_FLOAT_EQ(fH, 0.4f);
    EXPECT_FLOAT_EQ(spData->GetColors()[3].g, 0.5f);
    // Corner 2 is the one opposite the start, so its x is the right edge of the texture rectangle,
    // 0.5.
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h0, 0)[2].x, 0.5f);
    // The new vertices start with zero colour.
    EXPECT_FLOAT_EQ(spData->GetColors()[4].a, 0.0f);
    // A third quad fits the grown vertex storage (12 > 9 grows again; the data stays whole).
    EXPECT_EQ(spData->InsertPolygon(4), 2);
    EXPECT_EQ(spData->GetVertexCount(), 12);
}

// A refusal must come before any growth or count change, so the counts stay 0 and the polygon
// capacity stays 1.
TEST(NiScreenElementsDataTest, RefusedInsertionsChangeNothing)
{
    const uint16_t ausList[] = {0, 1, 2, 0, 2, 3};
    struct Case
    {
        uint16_t usVertices;
        uint16_t usTriangles;
        const uint16_t* pusList;
    };
    // Two and zero vertices are too few for a triangle, five vertices come with a triangle count
    // but no list, and in the last case a valid-looking list does not make up for having just two
    // vertices.
    const Case akCases[] = {{2, 0, nullptr}, {0, 0, nullptr}, {5, 2, nullptr}, {2, 1, ausList}};
    for (const Case& kCase : akCases)
    {
        // Fresh data for each case keeps one wrongly accepted insertion from disturbing the next.
        NiRefPtr<NiScreenElementsData> spData = SedQuadData();
        EXPECT_EQ(spData->InsertPolygon(kCase.usVertices, kCase.usTriangles, kCase.pusList), -1)
            << kCase.usVertices << " vertices, " << kCase.usTriangles << " triangles";
        EXPECT_EQ(spData->GetPQuantity(), 0);
        EXPECT_EQ(spData->GetVertexCount(), 0);
        EXPECT_EQ(spData->GetTriangleCount(), 0);
        EXPECT_EQ(spData->GetMaxPQuantity(), 1);
    }
}

// InsertPolygon does not rebase a list it is given. A caller who passes indices counted from the
// polygon's own first vertex would draw with the vertices of an earlier polygon.
TEST(NiScreenElementsDataTest, AGivenTriangleListIsCopiedAsItIs)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    ASSERT_EQ(spData->InsertPolygon(3), 0);
    // Indices of the whole data: the caller has added the polygon's first vertex (3).
    const uint16_t ausList[] = {3, 4, 5, 5, 4, 6};
    EXPECT_EQ(spData->InsertPolygon(4, 2, ausList), 1);
    EXPECT_EQ(SedTriangleList(*spData), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 5, 4, 6}));
    // The triangle before it used 3 indices, so this polygon's part of the list starts at offset
    // 3.
    EXPECT_EQ(spData->GetPolygonAt(1)->m_usTriangle, 3);
}

// A fan of n vertices has n - 2 triangles: 1 for the triangle and 4 for the six vertices make 5.
// The second fan turns around vertex 3, its own first vertex, which shows that generated indices
// are offset into the whole data.
TEST(NiScreenElementsDataTest, APolygonOfSixVerticesIsAFanOfFourTriangles)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    ASSERT_EQ(spData->InsertPolygon(3), 0);
    ASSERT_EQ(spData->InsertPolygon(6), 1);
    EXPECT_EQ(spData->GetTriangleCount(), 5);
    EXPECT_EQ(SedTriangleList(*spData),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 3, 5, 6, 3, 6, 7, 3, 7, 8}));
}

TEST(NiScreenElementsDataTest, CountsAndStepsBelowOneAreTakenAsOne)
{
    // Normals but no colours, two texture sets, then zero or negative values for the capacities
    // and steps. A triangle capacity of -1 and a step of 0 both become 1, which is 3 indices.
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(true, false, 2, 0, -3, 0, 0, -1, 0);
    EXPECT_EQ(spData->GetMaxPQuantity(), 1);
    EXPECT_EQ(spData->GetPGrowBy(), 1);
    EXPECT_EQ(spData->GetMaxVQuantity(), 1);
    EXPECT_EQ(spData->GetVGrowBy(), 1);
    EXPECT_EQ(spData->GetMaxIQuantity(), 3);
    EXPECT_EQ(spData->GetIGrowBy(), 3);
    EXPECT_EQ(spData->GetTextureSets(), 2);
    EXPECT_EQ(spData->GetColors(), nullptr);
    ASSERT_NE(spData->GetNormals(), nullptr);
    EXPECT_TRUE(spData->GetNormals()[0].Equals(NiPoint3(0, 0, -1)));
    // An unused entry of the handle table holds kInvalidHandle, so it cannot be mistaken for
    // polygon 0.
    EXPECT_EQ(spData->GetIndexerEntry(0), NiScreenElementsData::kInvalidHandle);

    // It still grows to any size; grown normals face the viewer too.
    ASSERT_EQ(spData->InsertPolygon(4), 0);
    ASSERT_EQ(spData->InsertPolygon(4), 1);
    // Vertex 7 is the last one of the second quad and lies far beyond the initial capacity of one
    // vertex, so its normal was filled in while growing.
    EXPECT_TRUE(spData->GetNormals()[7].Equals(NiPoint3(0, 0, -1)));
}

// A rectangle call on a three-vertex polygon must fail without side effects, on the data as well
// as on the caller's output variables.
TEST(NiScreenElementsDataTest, RectanglesNeedFourVertices)
{
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, true, 1, 2, 1, 8, 1, 4, 1);
    const int hTriangle = spData->InsertPolygon(3);
    ASSERT_TRUE(spData->SetVertex(hTriangle, 1, NiPoint3(0.5f, 0.25f, 7.0f)));
    // SetVertex leaves a change mark and an outdated bound, so both are cleared here. Otherwise
    // the checks at the end could not tell whether a refused call had set them.
    spData->ClearChangeMarks();
    spData->UpdateBound();

    EXPECT_FALSE(spData->SetRectangle(hTriangle, 0, 0, 1, 1));
    // Starting at -1 shows that a refused GetRectangle leaves its outputs alone.
    float fX = -1, fY = -1, fW = -1, fH = -1;
    EXPECT_FALSE(spData->GetRectangle(hTriangle, fX, fY, fW, fH));
    EXPECT_FALSE(spData->SetTextureRect(hTriangle, 0, 0, 0, 1, 1));
    EXPECT_FLOAT_EQ(fX, -1.0f);
    // Nothing changed: positions, change marks, bound flag.
    EXPECT_TRUE(spData->GetVertices(hTriangle)[1].Equals(NiPoint3(0.5f, 0.25f, 0.0f)));
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
    EXPECT_FALSE(spData->GetBoundNeedsUpdate());
}

// The arguments are left, top, width and height. Corners run from (left, top) to (left, top +
// height), (left + width, top + height) and (left + width, top), here 0.25 + 0.5 = 0.75 across and
// 0.5 + 0.25 = 0.75 down.
TEST(NiScreenElementsDataTest, SetRectangleLaysTheCornersOutAndFlagsTheBound)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    const int h = spData->InsertPolygon(4);
    ASSERT_TRUE(spData->SetRectangle(h, 0.25f, 0.5f, 0.5f, 0.25f));

    const NiPoint3* pkVertex = spData->GetVertices(h);
    EXPECT_TRUE(pkVertex[0].Equals(NiPoint3(0.25f, 0.5f, 0)));
    EXPECT_TRUE(pkVertex[1].Equals(NiPoint3(0.25f, 0.75f, 0)));
    EXPECT_TRUE(pkVertex[2].Equals(NiPoint3(0.75f, 0.75f, 0)));
    EXPECT_TRUE(pkVertex[3].Equals(NiPoint3(0.75f, 0.5f, 0)));
    // Equality with VERTEX_MASK also shows that the insertion before it left no mark of its own.
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::VERTEX_MASK);
    EXPECT_TRUE(spData->GetBoundNeedsUpdate());

    // SetRectangle merely flags the bound; the sphere is recomputed here. Its centre is the middle
    // of the rectangle and its radius half the diagonal: the square root of 0.25 x 0.25 + 0.125 x
    // 0.125, about 0.2795.
    spData->UpdateBound();
    EXPECT_FALSE(spData->GetBoundNeedsUpdate());
    EXPECT_TRUE(spData->GetBound().m_kCenter.Equals(NiPoint3(0.5f, 0.625f, 0)));
    EXPECT_GT(spData->GetBound().m_fRadius, 0.27f);
    EXPECT_LT(spData->GetBound().m_fRadius, 0.28f);

    // SetVertex flattens z.
    ASSERT_TRUE(spData->SetVertex(h, 3, NiPoint3(1, 1, 5)));
    EXPECT_TRUE(spData->GetVertices(h)[3].Equals(NiPoint3(1, 1, 0)));
    // Vertex numbers count within the polygon, so 4 is one past the end of a quad.
    EXPECT_FALSE(spData->SetVertex(h, 4, NiPoint3(1, 1, 0)));
}

TEST(NiScreenElementsDataTest, AfterRemoveAllHandlesStartAtZeroAndOldHandlesAreRefused)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    ASSERT_EQ(spData->InsertPolygon(4), 0);
    ASSERT_EQ(spData->InsertPolygon(4), 1);
    ASSERT_EQ(spData->InsertPolygon(4), 2);
    spData->ClearChangeMarks();

    // Removing everything from filled data marks all the arrays as changed and the bound as
    // outdated, because whatever was derived from the old polygons no longer holds.
    spData->RemoveAll();

    EXPECT_EQ(spData->GetPQuantity(), 0);
    EXPECT_EQ(spData->GetVertexCount(), 0);
    EXPECT_EQ(spData->GetTriangleCount(), 0);
    EXPECT_EQ(spData->GetTriListLength(), 0u);
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::DIRTY_MASK);
    EXPECT_TRUE(spData->GetBoundNeedsUpdate());
    // The record is reset although its slot remains. That is what lets a handle from before the
    // removal be recognised as stale.
    EXPECT_EQ(spData->GetPolygonAt(2)->m_usNumVertices, 0);
    // The storage stays.
    EXPECT_EQ(spData->GetMaxPQuantity(), 3);

    EXPECT_EQ(spData->InsertPolygon(4), 0);
    EXPECT_EQ(spData->GetPolygonAt(0)->m_usVertex, 0);

    // Handle 2 lies inside the table of 3 but has no polygon now that only handle 0 was given out
    // again, so a check against the capacity alone would let it through.
    const int hOld = 2;
    const NiFloatPair kUV(0.5f, 0.5f);
    float fX = 0, fY = 0, fW = 0, fH = 0;
    // The two getters that return pointers are turned into a null test, so that one loop can
    // expect false from every operation. The lambdas capture locals by reference and must run
    // within this test.
    const std::vector<std::function<bool()>> kSetters = {
        [&] { return spData->SetVertex(hOld, 0, NiPoint3(1, 1, 0)); },
        [&] { return spData->SetRectangle(hOld, 0, 0, 1, 1); },
        [&] { return spData->GetRectangle(hOld, fX, fY, fW, fH); },
        [&] { return spData->SetColors(hOld, NiColorRGBA(1, 1, 1, 1)); },
        [&] { return spData->SetTexCoord(hOld, 0, 0, kUV); },
        [&] { return spData->SetTextureRect(hOld, 0, 0, 0, 1, 1); },
        [&] { return spData->SetTexCoords(hOld, 0, kUV, kUV, kUV, kUV); },
        [&] { return spData->GetVertices(hOld) != nullptr; },
        [&] { return spData->GetTexCoords(hOld, 0) != nullptr; },
    };
    for (size_t i = 0; i < kSetters.size(); ++i)
        EXPECT_FALSE(kSetters[i]()) << "operation " << i;

    // RemoveAll of empty data does nothing.
    NiRefPtr<NiScreenElementsData> spEmpty = SedQuadData();
    spEmpty->RemoveAllPolygons();
    EXPECT_EQ(spEmpty->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
    EXPECT_FALSE(spEmpty->GetBoundNeedsUpdate());
}

TEST(NiScreenElementsDataTest, HandlesOutsideTheTableAreRefused)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    ASSERT_EQ(spData->InsertPolygon(4), 0);
    // These are the result of a failed insertion, the first handle past a table of one, the
    // largest 16-bit value, and a number that would become 34464 if it were narrowed to 16 bits
    // before the check.
    for (int iHandle : {-1, 1, 65535, 100000})
    {
        EXPECT_FALSE(spData->IsValidHandle(iHandle)) << iHandle;
        EXPECT_FALSE(spData->SetRectangle(iHandle, 0, 0, 1, 1)) << iHandle;
        EXPECT_EQ(spData->GetVertices(iHandle), nullptr) << iHandle;
    }
    EXPECT_TRUE(spData->IsValidHandle(0));
}

// Data built without colours refuses SetColors and stays unmarked. With colours, a call fills the
// vertices of its own polygon and no others.
TEST(NiScreenElementsDataTest, ColoursNeedColourData)
{
    NiRefPtr<NiScreenElementsData> spPlain = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
    const int hPlain = spPlain->InsertPolygon(4);
    EXPECT_FALSE(spPlain->SetColors(hPlain, NiColorRGBA(1, 1, 1, 1)));
    EXPECT_EQ(spPlain->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);

    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    ASSERT_EQ(spData->InsertPolygon(3), 0);
    const int h = spData->InsertPolygon(4);
    ASSERT_TRUE(spData->SetColors(h, NiColorRGBA(0.25f, 0.5f, 0.75f, 1)));
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::COLOR_MASK);
    // The triangle holds vertices 0 to 2, so the quad owns 3 to 6. Vertex 2 is checked afterwards
    // because it is the neighbour that an offset one too low would overwrite.
    for (uint16_t v = 3; v < 7; ++v)
        EXPECT_FLOAT_EQ(spData->GetColors()[v].b, 0.75f) << v;
    EXPECT_FLOAT_EQ(spData->GetColors()[2].b, 0.0f);
}

TEST(NiScreenElementsDataTest, TextureCoordinates)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    const int h = spData->InsertPolygon(4);

    ASSERT_TRUE(spData->SetTextureRect(h, 0, 0, 0, 1, 1));
    const NiFloatPair* pkUV = spData->GetTexCoords(h, 0);
    // Same corner order as SetRectangle, so a texture laid over the full rectangle appears
    // unrotated.
    const float afExpected[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(pkUV[i].x, afExpected[i][0]) << i;
        EXPECT_FLOAT_EQ(pkUV[i].y, afExpected[i][1]) << i;
    }
    // Rectangles of coordinates set no change mark; one coordinate does.
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
    ASSERT_TRUE(spData->SetQuadTexCoords(h, 0, NiFloatPair(1, 2), NiFloatPair(3, 4), NiFloatPair(5, 6),
                                         NiFloatPair(7, 8)));
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h, 0)[3].y, 8.0f);
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
    // The arguments after the handle are the vertex, then the set. The two refusals further down
    // swap which of them is out of range: vertex 4 of a quad, then set 1 where just set 0 exists.
    ASSERT_TRUE(spData->SetTexCoord(h, 2, 0, NiFloatPair(0.5f, 0.25f)));
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h, 0)[2].y, 0.25f);
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::TEXTURE_MASK);

    // Out of range: set, vertex; data without coordinates.
    EXPECT_FALSE(spData->SetTexCoord(h, 4, 0, NiFloatPair()));
    EXPECT_FALSE(spData->SetTexCoord(h, 0, 1, NiFloatPair()));
    EXPECT_FALSE(spData->SetTextureRect(h, 1, 0, 0, 1, 1));
    EXPECT_EQ(spData->GetTexCoords(h, 1), nullptr);
    // With zero texture sets there is no coordinate array at all. Set 0 is then out of range too,
    // while positions stay available.
    NiRefPtr<NiScreenElementsData> spBare = new NiScreenElementsData(false, false, 0, 1, 1, 4, 1, 2, 1);
    const int hBare = spBare->InsertPolygon(4);
    EXPECT_EQ(spBare->GetTextures(), nullptr);
    EXPECT_FALSE(spBare->SetTextureRect(hBare, 0, 0, 0, 1, 1));
    EXPECT_EQ(spBare->GetTexCoords(hBare, 0), nullptr);
    EXPECT_NE(spBare->GetVertices(hBare), nullptr);
}

// The sets lie one after the other, each as long as the vertex count and not the capacity. A
// larger count therefore moves set 1 even when the storage is kept: from offset 4 to 8 with the
// second quad, then to 12 with the third.
TEST(NiScreenElementsDataTest, SecondTextureSetsStayWithTheirVerticesAsTheDataGrows)
{
    // Room for 12 vertices: the second quad grows the count without re-allocation, the third
    // re-allocates.
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, false, 2, 4, 1, 8, 4, 8, 2);
    const int h0 = spData->InsertPolygon(4);
    ASSERT_TRUE(spData->SetTextureRect(h0, 0, 0.0f, 0.0f, 0.5f, 0.5f));
    // Texture rectangles take edges, not a size: the right edge is 0.75 as given, where
    // SetRectangle would add it to the left edge and reach 1.0.
    ASSERT_TRUE(spData->SetTextureRect(h0, 1, 0.25f, 0.25f, 0.75f, 0.75f));

    const int h1 = spData->InsertPolygon(4);
    ASSERT_TRUE(spData->SetTextureRect(h1, 1, 0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(spData->GetMaxVQuantity(), 8);
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h0, 1)[2].x, 0.75f);
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h0, 0)[2].x, 0.5f);
    // Set 1 starts at the vertex count.
    EXPECT_EQ(spData->GetTexCoords(h0, 1), spData->GetTextures() + 8);

    const int h2 = spData->InsertPolygon(4);
    // Twelve vertices exceed the capacity of 8, so this insertion has to both re-allocate and
    // spread the sets apart.
    EXPECT_GT(spData->GetMaxVQuantity(), 8);
    EXPECT_EQ(spData->GetTexCoords(h0, 1), spData->GetTextures() + 12);
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h0, 1)[0].x, 0.25f);
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h1, 1)[3].y, 0.2f);
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h0, 0)[2].y, 0.5f);
    // New coordinates start at zero. Anything else here would be remains of set 1 from its former
    // place.
    EXPECT_FLOAT_EQ(spData->GetTexCoords(h2, 1)[0].x, 0.0f);
}

// Counts and index offsets are 16-bit, so an insertion has to be checked against 65535 before
// anything is added; a wrapped count would pass for a small one.
TEST(NiScreenElementsDataTest, SixteenBitCountsNeverOverflow)
{
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, false, 0, 1, 1, 1, 1, 1, 1);
    // 21000 vertices as a fan: 20998 triangles, 62994 indices.
    ASSERT_EQ(spData->InsertPolygon(21000), 0);
    // 998 more triangles would need 65988 indices.
    EXPECT_EQ(spData->InsertPolygon(1000), -1);
    EXPECT_EQ(spData->GetPQuantity(), 1);
    EXPECT_EQ(spData->GetVertexCount(), 21000);
    EXPECT_EQ(spData->GetTriangleCount(), 20998);
    // A polygon with its own list may still add vertices up to 65535, not beyond.
    const uint16_t ausTriangle[] = {0, 1, 2};
    // 21000 + 44535 reaches 65535 exactly, and a single triangle adds just 3 indices, for 62997.
    // The fan of so many vertices could not be indexed.
    EXPECT_EQ(spData->InsertPolygon(44535, 1, ausTriangle), 1);
    EXPECT_EQ(spData->GetVertexCount(), 65535);
    EXPECT_EQ(spData->InsertPolygon(3, 1, ausTriangle), -1);
    // With a step of 1 the step rule asks for one more than is needed, 65536 here, which does not
    // fit in 16 bits. The capacity is held at the largest value instead.
    EXPECT_EQ(spData->GetMaxVQuantity(), 65535);
}

TEST(NiScreenElementsDataTest, SavedAndLoadedDataIsEqualAndKeepsWorking)
{
    GeomLoaderScope kLoaders;
    // The capacities are well above what is used, 40 vertices against 7, so the test can tell
    // stored capacity from stored contents.
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, true, 1, 4, 2, 40, 4, 20, 2);
    const int h0 = spData->InsertPolygon(4);
    const int h1 = spData->InsertPolygon(3);
    ASSERT_TRUE(spData->SetRectangle(h0, 0.1f, 0.1f, 0.5f, 0.5f));
    ASSERT_TRUE(spData->SetColors(h1, NiColorRGBA(1, 0, 0, 1)));
    ASSERT_TRUE(spData->SetTextureRect(h0, 0, 0, 0, 1, 1));
    spData->UpdateBound();

    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    // The exact type is confirmed before the cast below relies on it.
    ASSERT_EQ(spLoaded->GetTypeRecord(), &NiScreenElementsData::ms_kTypeRecord);
    NiScreenElementsData* pkLoaded = static_cast<NiScreenElementsData*>(spLoaded.get());
    EXPECT_TRUE(pkLoaded->IsEqual(spData.get()));
    EXPECT_TRUE(spData->IsEqual(pkLoaded));
    EXPECT_EQ(pkLoaded->GetMaxVQuantity(), 40);
    EXPECT_EQ(pkLoaded->GetPQuantity(), 2);

    // The file held 7 vertices; the loaded data uses its stored capacity of 40 without growing.
    for (int i = 0; i < 8; ++i)
        ASSERT_GE(pkLoaded->InsertPolygon(4), 0) << i;
    // 7 loaded vertices and 8 quads of 4 make 39, one short of the capacity, so no vertex growth
    // is due.
    EXPECT_EQ(pkLoaded->GetVertexCount(), 39);
    EXPECT_EQ(pkLoaded->GetMaxVQuantity(), 40);
    // The two loaded polygons and eight new ones have handles 0 to 9. The last one is written to,
    // which needs position and coordinate storage for the full capacity and not just for what the
    // file held.
    EXPECT_TRUE(pkLoaded->SetRectangle(9, 0, 0, 1, 1));
    EXPECT_TRUE(pkLoaded->SetTextureRect(9, 0, 0, 0, 1, 1));
    float fX = 0, fY = 0, fW = 0, fH = 0;
    // The handle given out before saving still names the same rectangle after loading.
    ASSERT_TRUE(pkLoaded->GetRectangle(h0, fX, fY, fW, fH));
    EXPECT_FLOAT_EQ(fW, 0.5f);
    EXPECT_FALSE(pkLoaded->IsEqual(spData.get()));

    // A polygon differing in one record makes the data unequal.
    NiRefPtr<NiObject> spSecond = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spSecond);
    static_cast<NiScreenElementsData*>(spSecond.get())->RemoveAll();
    EXPECT_FALSE(spSecond->IsEqual(spData.get()));
}

// The file has a vertex capacity but no vertices, so the first insertion after loading must
// provide the position storage itself. The second one goes past the stored capacity of 4.
TEST(NiScreenElementsDataTest, LoadedDataWithoutStoredPositionsStillTakesRectangles)
{
    GeomLoaderScope kLoaders;
    // A file whose data has its polygons removed: no vertices, capacity 4 stored.
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    spData->InsertPolygon(4);
    spData->RemoveAll();
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    NiScreenElementsData* pkLoaded = static_cast<NiScreenElementsData*>(spLoaded.get());
    EXPECT_EQ(pkLoaded->GetVertexCount(), 0);
    const int h = pkLoaded->InsertPolygon(4);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(pkLoaded->SetRectangle(h, 0, 0, 1, 1));
    EXPECT_EQ(pkLoaded->GetVertices(h)[2].x, 1.0f);
    EXPECT_EQ(pkLoaded->InsertPolygon(4), 1);
    EXPECT_TRUE(pkLoaded->SetRectangle(1, 0.5f, 0.5f, 0.25f, 0.25f));
}

TEST(NiScreenElementsDataTest, MalformedPolygonRecordsRefuseTheFile)
{
    GeomLoaderScope kLoaders;
    // No colours or texture sets, and a polygon table of 2 with one quad in it, so the file also
    // contains an unused record and an unused handle entry to damage.
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, false, 0, 2, 1, 8, 1, 4, 1);
    spData->InsertPolygon(4);
    const std::vector<unsigned char> kGood = GeomSave({spData.get()});
    ASSERT_FALSE(kGood.empty());
    // From the end: the top-level list (8 bytes), six 16-bit counters (12), the handle table
    // (2 x 2), the records (2 x 8), the polygon capacity (2).
    const size_t uiCounters = 8 + 12;
    const size_t uiIndexer = uiCounters + 4;
    const size_t uiRecords = uiIndexer + 16;
    struct Case
    {
        const char* pcWhat;
        size_t uiFromEnd;
        uint16_t usValue;
    };
    // Each value goes just past a limit where it can: a first vertex of 1 with 4 vertices would
    // end at 5 of 4, handle 2 is one past a table of 2, and polygon count 3 exceeds that same
    // capacity. The capacity of 60000 asks for more records than the file has bytes for.
    const Case akCases[] = {
        {"record vertex count beyond the vertices", uiRecords, 5},
        {"record first vertex beyond the vertices", uiRecords - 2, 1},
        {"record triangles beyond the list", uiRecords - 4, 3},
        {"unused record beyond the vertices", uiRecords - 8, 9},
        {"handle beyond the capacity", uiIndexer - 2, 2},
        {"polygon count above the capacity", uiCounters - 2, 3},
        {"capacity beyond the file", uiRecords + 2, 60000},
    };
    {
        // The unpatched file must load first. Without that, the refusals below could have a cause
        // other than the patched value.
        NiObjectStream kStream;
        ASSERT_TRUE(GeomLoad(kStream, kGood));
    }
    for (const Case& kCase : akCases)
    {
        std::vector<unsigned char> kBytes = kGood;
        SedPatchFromEnd(kBytes, kCase.uiFromEnd, kCase.usValue);
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kBytes)) << kCase.pcWhat;
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << kCase.pcWhat;
    }
}

// The step rule divides by the step, so a zero taken from a file needs its own handling when the
// storage grows.
TEST(NiScreenElementsDataTest, ALoadedStepOfZeroStillGrows)
{
    GeomLoaderScope kLoaders;
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    spData->InsertPolygon(4);
    std::vector<unsigned char> kBytes = GeomSave({spData.get()});
    // Polygon, vertex and index steps 0 (the counters are PGrowBy, PQuantity, MaxV, VGrowBy,
    // MaxI, IGrowBy before the 8-byte top-level list).
    SedPatchFromEnd(kBytes, 8 + 12, 0);
    SedPatchFromEnd(kBytes, 8 + 6, 0);
    SedPatchFromEnd(kBytes, 8 + 2, 0);
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBytes));
    NiScreenElementsData* pkLoaded = static_cast<NiScreenElementsData*>(kStream.GetObjectAt(0));
    // The zero is kept as loaded and not raised to 1 as the constructor does, so growth has to
    // cope with it each time.
    EXPECT_EQ(pkLoaded->GetPGrowBy(), 0);
    EXPECT_EQ(pkLoaded->InsertPolygon(4), 1);
    EXPECT_EQ(pkLoaded->InsertPolygon(5), 2);
    // The quads and the five-vertex polygon need 4 + 4 + 5 = 13 vertices and 6 + 6 + 9 = 21
    // indices.
    EXPECT_GE(pkLoaded->GetMaxVQuantity(), 13);
    EXPECT_GE(pkLoaded->GetMaxIQuantity(), 21);
    EXPECT_TRUE(pkLoaded->SetColors(1, NiColorRGBA(1, 1, 1, 1)));
}

TEST(NiScreenElementsDataTest, DebugLinesNameEveryCounter)
{
    NiRefPtr<NiScreenElementsData> spData = SedQuadData();
    spData->InsertPolygon(4);
    const std::vector<std::string> kLines = GeomDebugLines(*spData);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiScreenElementsData ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usMaxPQuantity = 1"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usPGrowBy = 1"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usPQuantity = 1"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usMaxVQuantity = 4"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usVGrowBy = 1"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usMaxIQuantity = 6"));
    // The index step is reported in indices, three times the triangle step of 1.
    EXPECT_TRUE(GeomHasLine(kLines, "m_usIGrowBy = 3"));
    bool bPolygonLine = false;
    // Matches the start of the line alone, because the value printed after it is not fixed by the
    // test.
    for (const std::string& strLine : kLines)
        bPolygonLine = bPolygonLine || strLine.rfind("m_akPolygon = ", 0) == 0;
    EXPECT_TRUE(bPolygonLine);
    // The triangle-list lines come first.
    EXPECT_TRUE(GeomHasLine(kLines, "m_uiTriListLength = 6"));
}

// Loading and saving must reproduce the file byte for byte, including the flag that says no
// triangle list follows.
TEST(NiScreenElementsDataTest, EmptyDataSavesTheHasListByteItLoaded)
{
    GeomLoaderScope kLoaders;
    // No vertices, triangles, list or polygons; the steps 1.
    GeomDataSpec kSpec;
    GeomBytes kBody = GeomDataBody(kGeomCurrentVersion, kSpec);
    kBody.U16(0).U32(0).U8(0).U16(0); // triangles, list length, has-list, shared normals
    kBody.U16(0);                     // polygon capacity
    // In order: polygon step 1, polygon count 0, vertex capacity 0, vertex step 1, index capacity
    // 0, index step 1. With a polygon capacity of 0, neither records nor handle entries stand
    // before them.
    kBody.U16(1).U16(0).U16(0).U16(1).U16(0).U16(1);
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Top(kBuilder.Add("NiScreenElementsData", kBody));
    const std::vector<unsigned char> kFile = kBuilder.Build();

    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kFile)) << kStream.GetLastErrorText();
    NiScreenElementsData* pkLoaded = static_cast<NiScreenElementsData*>(kStream.GetObjectAt(0));
    EXPECT_EQ(pkLoaded->GetTriList(), nullptr);
    const std::vector<unsigned char> kSaved = GeomSave({pkLoaded});
    EXPECT_EQ(kSaved, kFile);
    // It still takes polygons.
    EXPECT_EQ(pkLoaded->InsertPolygon(4), 0);
    // The list that was absent after loading is created by the first insertion.
    EXPECT_NE(pkLoaded->GetTriList(), nullptr);
}

TEST(NiScreenElementsDataTest, TrianglesWithoutTheirListRefuseTheFile)
{
    GeomLoaderScope kLoaders;
    // The data always keeps a triangle list, so what loads without one would save one: its
    // triangles must be covered by a list read from the file.
    const struct
    {
        const char* pcWhat;
        uint16_t usTriangles;
        uint32_t uiListLength;
        uint8_t ucHasList;
        bool bLoads;
    } akCases[] = {
        {"triangles beyond a short absent list", 2815, 10, 0, false},
        {"triangles with an absent list of their length", 2, 6, 0, false},
        {"triangles with a present list of length 0", 2, 0, 1, false},
        {"no triangles and no list", 0, 0, 0, true},
        {"a list of the triangles", 2, 6, 1, true},
    };
    for (const auto& c : akCases)
    {
        GeomDataSpec kSpec;
        kSpec.usVertices = 4;
        kSpec.kPositions.assign(12, 0.0f);
        GeomBytes kBody = GeomDataBody(kGeomCurrentVersion, kSpec);
        kBody.U16(c.usTriangles).U32(c.uiListLength).U8(c.ucHasList);
        // The indices follow the flag and not the length, so the third case writes six of them
        // although its length says 0.
        if (c.ucHasList != 0)
            kBody.U16s({0, 1, 2, 0, 2, 3});
        kBody.U16(0);                     // shared normals
        kBody.U16(0);                     // polygon capacity
        // Vertex capacity 8 and index capacity 12 are both above the 4 vertices and 6 indices in
        // use, and no polygons are counted.
        kBody.U16(1).U16(0).U16(8).U16(1).U16(12).U16(1);
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        kBuilder.Top(kBuilder.Add("NiScreenElementsData", kBody));
        const std::vector<unsigned char> kFile = kBuilder.Build();

        NiObjectStream kStream;
        const bool bLoaded = GeomLoad(kStream, kFile);
        EXPECT_EQ(bLoaded, c.bLoads) << c.pcWhat << ": " << kStream.GetLastErrorText();
        if (!bLoaded)
        {
            if (!c.bLoads)
                EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << c.pcWhat;
            continue;
        }
        // A file that loaded against expectation was already reported above; saving it again would
        // add nothing.
        if (!c.bLoads)
            continue;
        // What loads saves a file that loads again equal and saves the same bytes.
        const std::vector<unsigned char> kSaved = GeomSave({kStream.GetObjectAt(0)});
        NiObjectStream kReloaded;
        // A failure here ends the whole test and not just this case, since the lines below need
        // the reloaded object.
        ASSERT_TRUE(GeomLoad(kReloaded, kSaved)) << c.pcWhat << ": " << kReloaded.GetLastErrorText();
        EXPECT_TRUE(kReloaded.GetObjectAt(0)->IsEqual(kStream.GetObjectAt(0))) << c.pcWhat;
        EXPECT_EQ(GeomSave({kReloaded.GetObjectAt(0)}), kSaved) << c.pcWhat;
    }
}
