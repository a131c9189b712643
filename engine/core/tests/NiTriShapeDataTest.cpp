/*
 * Tests triangle-list geometry data and the variant that limits it by active counts, both as built
 * in memory and as read from hand-made files. For the file cases TsdBody lays out the bytes of one
 * record, TsdFile wraps them into a complete file and TsdLoad reads that file back through an
 * object stream. The list length and the list itself are passed separately, so a test can make
 * them disagree and expect the load to fail. Calculated normals are compared within a tolerance,
 * while vertices that no real triangle touches must stay exactly zero.
 */
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A triangle-list body for the version: the vertices (positions only), the triangle count, the
// list (has-list byte from 10.0.1.17) and shared-normal records (one vector per vertex).
GeomBytes TsdBody(uint32_t uiVersion, const std::vector<NiPoint3>& kPositions, uint16_t usTriangles,
                  uint32_t uiListLength, const std::vector<uint16_t>* pkList,
                  const std::vector<std::vector<uint16_t>>& kShared = {})
{
    // usVertices and the positions both come from kPositions, so the vertex count always matches
    // the data and a refused file is refused for its list, its shared records or what follows
    // them.
    GeomDataSpec kSpec;
    kSpec.usVertices = uint16_t(kPositions.size());
    for (const NiPoint3& kPoint : kPositions)
        kSpec.kPositions.insert(kSpec.kPositions.end(), {kPoint.x, kPoint.y, kPoint.z});
    GeomBytes kBody = GeomDataBody(uiVersion, kSpec);
    // The length is written as given and not taken from pkList, which lets a caller claim 4000
    // indices while supplying three.
    kBody.U16(usTriangles).U32(uiListLength);
    // Older layouts have no such byte, so the list follows its length directly. Writing the byte
    // for them would shift each later field by one.
    if (uiVersion >= GeomVersion(10, 0, 1, 17))
        kBody.U8(pkList ? 1 : 0);
    if (pkList)
        kBody.U16s(*pkList);
    // The record count is written even when it is zero. With no records these two bytes end the
    // body, and the oversized-record case further down relies on that when it cuts them off.
    kBody.U16(uint16_t(kShared.size()));
    for (const std::vector<uint16_t>& kRecord : kShared)
        kBody.U16(uint16_t(kRecord.size())).U16s(kRecord);
    return kBody;
}

// Adds the body as the single object and makes it top-level. pcClass is free, so the same body can
// be loaded as a derived class. uiVersion must be the version the body was laid out for.
std::vector<unsigned char> TsdFile(const char* pcClass, const GeomBytes& kBody, uint32_t uiVersion = kGeomCurrentVersion)
{
    GeomFileBuilder kBuilder(uiVersion);
    kBuilder.Top(kBuilder.Add(pcClass, kBody));
    return kBuilder.Build();
}

// Gives null when the load fails or yields no object, so callers assert on the result and print
// the stream's error text.
NiRefPtr<NiTriShapeData> TsdLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kFile)
{
    if (!GeomLoad(kStream, kFile) || kStream.GetObjectCount() < 1)
        return nullptr;
    // The cast is unchecked: the first object in the file must be NiTriShapeData or a class
    // derived from it.
    return static_cast<NiTriShapeData*>(kStream.GetObjectAt(0));
}

void TsdExpectNear(const NiPoint3& kActual, const NiPoint3& kExpected)
{
    // Normals are made unit with the table-driven square root (error below 1 %).
    EXPECT_NEAR(kActual.x, kExpected.x, 0.01f);
    EXPECT_NEAR(kActual.y, kExpected.y, 0.01f);
    EXPECT_NEAR(kActual.z, kExpected.z, 0.01f);
}

// A fold: triangle (0, 1, 2) in the z = 0 plane and (3, 4, 5) in the x = 0 plane; vertices 1 and 3
// share a position.
const std::vector<NiPoint3> kTsdFold = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}};
// With this winding the first triangle faces (0, 0, -1) and the second (-1, 0, 0). Vertices 0 and
// 4 also share a position, but no record in the tests links them, so each keeps its own face
// normal.
const std::vector<uint16_t> kTsdFoldList = {0, 1, 2, 3, 4, 5};
} // namespace

TEST(NiTriShapeDataTest, TrianglesAndIndexDataComeFromTheList)
{
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    uint16_t usPrimitives = 0;
    // Starts as a non-null value that is never dereferenced, so the null check below proves that
    // the call wrote null. A triangle list has no strip lengths to report.
    const uint16_t* pusLengths = reinterpret_cast<const uint16_t*>(1);
    const uint16_t* pusIndices = nullptr;
    uint32_t uiIndexCount = 0;
    spData->GetIndexData(usPrimitives, pusLengths, pusIndices, uiIndexCount);
    EXPECT_EQ(usPrimitives, 2u);
    EXPECT_EQ(pusLengths, nullptr);
    EXPECT_EQ(pusIndices, spData->GetTriList());
    // Two triangles of three indices each. The pointer check above also shows that the stored list
    // is handed out and not a copy.
    EXPECT_EQ(uiIndexCount, 6u);
    uint16_t a = 0, b = 0, c = 0;
    // Triangle 1 starts at entry 3 * 1, so it reads entries 3 to 5 of the list: 2, 1, 3.
    spData->GetTriangleIndices(1, a, b, c);
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(c, 3u);
    // Beyond the list: a harmless (0, 0, 0).
    spData->GetTriangleIndices(2, a, b, c);
    EXPECT_EQ(a + b + c, 0);
}

TEST(NiTriShapeDataTest, TriangleIndexArithmeticDoesNotWrapAtSixteenBits)
{
    const uint16_t usTriangles = 30001;
    // The trailing parentheses zero the whole array, so a read at any wrong offset gives 0 and not
    // 7, 8 or 9.
    uint16_t* pusList = new uint16_t[3u * usTriangles]();
    pusList[90000] = 7;
    pusList[90001] = 8;
    pusList[90002] = 9;
    NiRefPtr<NiTriShapeData> spData =
        new NiTriShapeData(10, new NiPoint3[10], nullptr, nullptr, nullptr, 0, 0, usTriangles, pusList);
    uint16_t a = 0, b = 0, c = 0;
    // The offset is 3 * 30000 = 90000, which does not fit in 16 bits. Cut to 16 bits it would be
    // 24464, where the list holds zeros.
    spData->GetTriangleIndices(30000, a, b, c);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 8u);
    EXPECT_EQ(c, 9u);
}

TEST(NiTriShapeDataTest, FlatQuadNormalsAreTheUnitFaceNormal)
{
    // Edges of length 2 give each triangle a cross product of (0, 0, 4), so a result that was
    // summed but never made unit would fail. Both triangles wind the same way, and vertices 1 and
    // 2, which belong to both, get the same direction as the corners.
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, {0, 1, 2, 2, 1, 3});
    spData->CalculateNormals();
    ASSERT_NE(spData->GetNormals(), nullptr);
    for (int i = 0; i < 4; ++i)
        TsdExpectNear(spData->GetNormals()[i], NiPoint3(0, 0, 1));
    // Comparing with the full mask requires each of its bits to be set, not just one of them.
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::NORMAL_MASK, NiGeometryData::NORMAL_MASK);
}

TEST(NiTriShapeDataTest, DegenerateTrianglesAddNothingToTheNormals)
{
    // The second triangle names vertex 3 three times, so its edges and its cross product are zero.
    // Vertex 3 belongs to no other triangle.
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {0, 1, 2, 3, 3, 3});
    spData->CalculateNormals();
    TsdExpectNear(spData->GetNormals()[0], NiPoint3(0, 0, 1));
    // The sum for this vertex has no length. Dividing by that length would give NaN, which would
    // fail here, so the zero vector has to be left as it is.
    EXPECT_TRUE(spData->GetNormals()[3].Equals(NiPoint3::ZERO));
}

TEST(NiTriShapeDataTest, SharedNormalRecordsGiveSeamTwinsTheSummedNormal)
{
    GeomLoaderScope kScope;
    const float fHalf = 1.0f / std::sqrt(2.0f);
    {
        NiObjectStream kStream;
        // Six records match the six vertices. Record 1 names vertex 3 and record 3 names vertex 1;
        // both directions are needed for both twins to be summed.
        NiRefPtr<NiTriShapeData> spData =
            TsdLoad(kStream, TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kTsdFold, 2, 6, &kTsdFoldList,
                                                               {{}, {3}, {}, {1}, {}, {}})));
        ASSERT_TRUE(spData) << kStream.GetLastErrorText();
        spData->CalculateNormals();
        // The face normals (0, 0, -1) and (-1, 0, 0) add up to (-1, 0, -1), whose length is the
        // square root of 2, so each part becomes about -0.707.
        TsdExpectNear(spData->GetNormals()[1], NiPoint3(-fHalf, 0, -fHalf));
        TsdExpectNear(spData->GetNormals()[3], NiPoint3(-fHalf, 0, -fHalf));
        // Vertex 0 has an empty record and keeps the normal of its own triangle, although vertex 4
        // lies at the same place.
        TsdExpectNear(spData->GetNormals()[0], NiPoint3(0, 0, -1));
    }
    {
        // Records that do not cover every vertex are ignored.
        NiObjectStream kStream;
        NiRefPtr<NiTriShapeData> spData = TsdLoad(
            kStream, TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kTsdFold, 2, 6, &kTsdFoldList, {{}, {3}})));
        ASSERT_TRUE(spData);
        spData->CalculateNormals();
        // Two records for six vertices: record 1 still names vertex 3, yet each twin keeps only
        // its own face normal.
        TsdExpectNear(spData->GetNormals()[1], NiPoint3(0, 0, -1));
        TsdExpectNear(spData->GetNormals()[3], NiPoint3(-1, 0, 0));
    }
}

TEST(NiTriShapeDataTest, SharedNormalRecordsShareOnePoolAndSurviveARoundTrip)
{
    GeomLoaderScope kScope;
    const std::vector<NiPoint3> kPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    NiObjectStream kStream;
    // There are no triangles and no list here, so the shared records are read without depending on
    // either.
    NiRefPtr<NiTriShapeData> spData = TsdLoad(
        kStream, TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kPositions, 0, 0, nullptr,
                                                   {{1}, {2}, {0, 1, 3}, {2}})));
    ASSERT_TRUE(spData) << kStream.GetLastErrorText();
    ASSERT_EQ(spData->GetSharedNormalCount(), 4u);
    const NiTriShapeData::SharedNormalRecord* pkRecords[4];
    for (uint16_t v = 0; v < 4; ++v)
        pkRecords[v] = spData->GetSharedNormalRecord(v);
    // Valid record numbers are 0 to 3; the count itself is already out of range and gives null.
    EXPECT_EQ(spData->GetSharedNormalRecord(4), nullptr);
    // The first block holds one entry per record; a record that no longer fits starts a new
    // block of twice the size, from which later records are served.
    EXPECT_EQ(pkRecords[1]->m_pusIndices, pkRecords[0]->m_pusIndices + 1);
    // Four records make a first block of four entries. Records 0 and 1 use two of them, so record
    // 2 with its three entries moves to a block of eight, and record 3 follows it there at offset
    // 3.
    EXPECT_EQ(pkRecords[3]->m_pusIndices, pkRecords[2]->m_pusIndices + 3);
    EXPECT_EQ(pkRecords[2]->m_pusIndices[2], 3u);
    EXPECT_EQ(spData->GetTriList(), nullptr);

    // The save has to write the entries of both blocks, and record 2, checked after the reload, is
    // one from the second block.
    const std::vector<unsigned char> kSaved = GeomSave({spData.get()});
    NiObjectStream kReload;
    NiRefPtr<NiTriShapeData> spCopy = TsdLoad(kReload, kSaved);
    ASSERT_TRUE(spCopy);
    ASSERT_EQ(spCopy->GetSharedNormalCount(), 4u);
    EXPECT_EQ(spCopy->GetSharedNormalRecord(2)->m_usCount, 3u);
    EXPECT_EQ(spCopy->GetSharedNormalRecord(2)->m_pusIndices[1], 1u);
}

TEST(NiTriShapeDataTest, TheHasListByteExistsFromTenZeroOneSeventeen)
{
    GeomLoaderScope kScope;
    const std::vector<NiPoint3> kPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<uint16_t> kList = {0, 1, 2};
    // The first two versions sit on either side of the change. If the byte were expected in the
    // older one, the zero first byte of index 0 would be taken as the flag and the list would come
    // out null.
    for (uint32_t uiVersion : {GeomVersion(10, 0, 1, 16), GeomVersion(10, 0, 1, 17), kGeomCurrentVersion})
    {
        NiObjectStream kStream;
        NiRefPtr<NiTriShapeData> spData =
            TsdLoad(kStream, TsdFile("NiTriShapeData", TsdBody(uiVersion, kPositions, 1, 3, &kList), uiVersion));
        ASSERT_TRUE(spData) << std::hex << uiVersion << " " << kStream.GetLastErrorText();
        ASSERT_NE(spData->GetTriList(), nullptr);
        EXPECT_EQ(spData->GetTriList()[1], 1u);
    }
    // A has-list byte of 0 leaves the list null; nothing reads it.
    NiObjectStream kStream;
    // The length 3 agrees with one triangle, so the record is accepted and the length is kept even
    // though no list follows.
    NiRefPtr<NiTriShapeData> spData =
        TsdLoad(kStream, TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kPositions, 1, 3, nullptr)));
    ASSERT_TRUE(spData);
    EXPECT_EQ(spData->GetTriList(), nullptr);
    EXPECT_EQ(spData->GetTriListLength(), 3u);
    // Starting at 9 shows that the call writes zeros when there is no list and does not leave the
    // outputs untouched.
    uint16_t a = 9, b = 9, c = 9;
    spData->GetTriangleIndices(0, a, b, c);
    EXPECT_EQ(a + b + c, 0);
    // Normals are still allocated without a list. No triangle adds to them, so they stay zero.
    spData->CalculateNormals();
    EXPECT_TRUE(spData->GetNormals()[0].Equals(NiPoint3::ZERO));
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spCopy);
    EXPECT_EQ(static_cast<NiTriShapeData*>(spCopy.get())->GetTriList(), nullptr);
}

TEST(NiTriShapeDataTest, BadListsAndRecordsAreRefused)
{
    const std::vector<NiPoint3> kPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2, so 3 is the smallest one that must be refused.
    const std::vector<uint16_t> kBeyond = {0, 1, 3};
    const std::vector<uint16_t> kShort = {0, 1, 2};
    const std::vector<uint16_t> kGood = {0, 1, 2};
    struct Case
    {
        const char* pcWhat;
        std::vector<unsigned char> kFile;
    };
    // Each case breaks one relation. Two triangles need six indices where three are given, and
    // 4000 indices would take 8000 bytes. In the dynamic cases the active vertex and triangle
    // counts follow the body: 4 exceeds the 3 vertices, and 2 exceeds the single triangle.
    const Case akCases[] = {
        {"index beyond the vertices", TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kPositions, 1, 3, &kBeyond))},
        {"list shorter than the triangles",
         TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kPositions, 2, 3, &kShort))},
        {"list longer than the file", TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kPositions, 1, 4000, &kGood))},
        // A length with no list once sized screen storage of gigabytes.
        {"length without a list beyond its triangles",
         TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kPositions, 1, 0xF0000000u, nullptr))},
        {"screen data length without a list beyond its triangles",
         TsdFile("NiScreenElementsData", TsdBody(kGeomCurrentVersion, kPositions, 1, 0xF0000000u, nullptr))},
        {"shared normal beyond the vertices",
         TsdFile("NiTriShapeData", TsdBody(kGeomCurrentVersion, kPositions, 1, 3, &kGood, {{1}, {7}, {}}))},
        {"dynamic active vertices beyond the vertices",
         TsdFile("NiTriShapeDynamicData",
                 GeomBytes().Raw(TsdBody(kGeomCurrentVersion, kPositions, 1, 3, &kGood).Get()).U16(4).U16(1))},
        {"dynamic active triangles beyond the triangles",
         TsdFile("NiTriShapeDynamicData",
                 GeomBytes().Raw(TsdBody(kGeomCurrentVersion, kPositions, 1, 3, &kGood).Get()).U16(3).U16(2))},
    };
    GeomLoaderScope kScope;
    for (const Case& kCase : akCases)
    {
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kCase.kFile)) << kCase.pcWhat;
        // The error code is checked too, so a load that fails for some other reason does not count
        // as a refusal.
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << kCase.pcWhat;
    }
    // Three records of which the second claims 60000 entries.
    const std::vector<unsigned char> kBytes = TsdBody(kGeomCurrentVersion, kPositions, 1, 3, &kGood).Get();
    GeomBytes kPatched;
    // The last two bytes of the body are its record count of 0. They are replaced by a count of 3,
    // an empty record and a record whose 60000 entries would need 120000 bytes.
    kPatched.Raw(std::vector<unsigned char>(kBytes.begin(), kBytes.end() - 2)).U16(3).U16(0).U16(60000).U16(0);
    NiObjectStream kStream;
    EXPECT_FALSE(GeomLoad(kStream, TsdFile("NiTriShapeData", kPatched)));
    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
}

TEST(NiTriShapeDataTest, SetTriangleListReplacesTheListAndItsLength)
{
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    uint16_t* pusList = spData->GetTriList();
    // Handing back the list the data already holds must keep it. Freeing the old list before
    // storing the new pointer would leave the data with released memory.
    spData->SetTriangleList(1, pusList);
    EXPECT_EQ(spData->GetTriList(), pusList);
    spData->SetTriangleList(2, GeomIndices({0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(spData->GetTriangleCount(), 2u);
    // The length follows from the triangle count, 3 * 2, as the call passes no length.
    EXPECT_EQ(spData->GetTriListLength(), 6u);
    spData->SetTriangleList(2, nullptr);
    EXPECT_EQ(spData->GetTriList(), nullptr);
}

TEST(NiTriShapeDataTest, EqualityComparesTheListButNotTheSharedNormals)
{
    NiRefPtr<NiTriShapeData> spA = GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    NiRefPtr<NiTriShapeData> spB = GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    // GetTriList gives the live array, so this write changes spB itself.
    spB->GetTriList()[2] = 1;
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // The same triangle twice: the first three indices match spA, so the difference lies in the
    // counts and the longer list.
    NiRefPtr<NiTriShapeData> spC = GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 2});
    EXPECT_FALSE(spA->IsEqual(spC.get()));
}

TEST(NiTriShapeDynamicDataTest, ActiveCountsLimitTheBoundTheNormalsAndTheIndexData)
{
    // The first ten vertices form a grid with x from 0 to 1 and y from 0 to 4. The other ninety
    // lie far away at 500, so a single one of them in the bound would push its radius over the
    // limit tested below.
    std::vector<NiPoint3> kPositions(100, NiPoint3(500, 500, 500));
    for (int i = 0; i < 10; ++i)
        kPositions[i] = NiPoint3(float(i % 2), float(i / 2), 0);
    // Unused triangles are filled with (99, 99, 99), a valid but degenerate triangle. Only the
    // first six entries are then overwritten with the two active ones.
    std::vector<uint16_t> kList(3 * 50, 99);
    const std::vector<uint16_t> kActive = {0, 1, 2, 2, 1, 3};
    std::copy(kActive.begin(), kActive.end(), kList.begin());
    NiRefPtr<NiTriShapeDynamicData> spData = new NiTriShapeDynamicData(
        100, GeomPoints(kPositions), nullptr, nullptr, nullptr, 0, 0, 50, GeomIndices(kList), 10, 2);
    // The full counts describe the arrays and are not reduced by the active counts of 10 and 2.
    EXPECT_EQ(spData->GetVertexCount(), 100u);
    EXPECT_EQ(spData->GetTriangleCount(), 50u);
    EXPECT_EQ(spData->GetTriListLength(), 150u);
    EXPECT_LT(spData->GetBound().m_fRadius, 10.0f);
    EXPECT_LT(spData->GetBound().m_kCenter.y, 10.0f);

    uint16_t usPrimitives = 0;
    const uint16_t* pusLengths = nullptr;
    const uint16_t* pusIndices = nullptr;
    uint32_t uiIndexCount = 0;
    spData->GetIndexData(usPrimitives, pusLengths, pusIndices, uiIndexCount);
    EXPECT_EQ(usPrimitives, 2u);
    // Two active triangles give 6 indices, not the 150 in the list.
    EXPECT_EQ(uiIndexCount, 6u);

    spData->CalculateNormals();
    TsdExpectNear(spData->GetNormals()[3], NiPoint3(0, 0, 1));
    // Vertices beyond the active ones keep what the (inactive) triangles left: nothing.
    EXPECT_TRUE(spData->GetNormals()[99].Equals(NiPoint3::ZERO));

    spData->SetActiveTriangleCount(1);
    spData->SetActiveVertexCount(3);
    EXPECT_EQ(spData->GetActiveTriangleCount(), 1u);
    EXPECT_EQ(spData->GetActiveVertexCount(), 3u);
}

TEST(NiTriShapeDynamicDataTest, RoundTripKeepsTheActiveCounts)
{
    GeomLoaderScope kScope;
    // Both active counts, 3 of 4 vertices and 1 of 2 triangles, are below the full ones, so a
    // reload that fell back to the full counts would be noticed.
    NiRefPtr<NiTriShapeDynamicData> spData = new NiTriShapeDynamicData(
        4, GeomPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), nullptr, nullptr, nullptr, 0, 0, 2,
        GeomIndices({0, 1, 2, 2, 1, 3}), 3, 1);
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spCopy);
    // The exact class has to be known before the cast below, and a plain NiTriShapeData would have
    // lost the active counts.
    ASSERT_TRUE(IsExactKindOf(&NiTriShapeDynamicData::ms_kTypeRecord, spCopy.get()));
    const NiTriShapeDynamicData* pkCopy = static_cast<const NiTriShapeDynamicData*>(spCopy.get());
    EXPECT_EQ(pkCopy->GetActiveVertexCount(), 3u);
    EXPECT_EQ(pkCopy->GetActiveTriangleCount(), 1u);
    EXPECT_TRUE(spData->IsEqual(pkCopy));
    // Only the active count changes; the arrays stay identical, so equality has to compare the
    // active counts as well.
    spData->SetActiveTriangleCount(2);
    EXPECT_FALSE(spData->IsEqual(pkCopy));
    const std::vector<std::string> kLines = GeomDebugLines(*spData);
    EXPECT_TRUE(GeomHasLine(kLines, "m_usActiveVertices = 3"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usActiveTriangles = 2"));
}
