/*
 * Tests triangle-strip geometry data: how a triangle number becomes three indices, how records are
 * read and written, and how their arrays share a stream group's memory. Triangle requests go
 * through a static cursor that all strip data share, which speeds up walking but must not change
 * an answer when the data, the order or the lists change. For file cases TsBody lays out a record,
 * TsFile adds the file and perhaps a group, and TsLoad reads it. Malformed strips must be refused
 * with the malformed-file error.
 */
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/stream/StreamGroup.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using TsTriangle = std::array<uint16_t, 3>;

// Packs the three output indices into one value that can be compared whole. Beyond the last
// triangle, or without lists, the expected answer is (0, 0, 0).
TsTriangle TsAsk(const NiTriStripsData& kData, uint16_t usTriangle)
{
    TsTriangle kResult{0, 0, 0};
    kData.GetTriangleIndices(usTriangle, kResult[0], kResult[1], kResult[2]);
    return kResult;
}

// Lays the vertices out in a flat grid two wide: vertex 3 is at (1, 1, 0) and vertex 4 at (0, 2,
// 0). A strip through them in order has no degenerate triangles and faces +z.
std::vector<NiPoint3> TsPositions(uint16_t usCount)
{
    std::vector<NiPoint3> kPositions;
    for (uint16_t i = 0; i < usCount; ++i)
        kPositions.emplace_back(float(i % 2), float(i / 2), 0.0f);
    return kPositions;
}

// A strip-data body for the version: positions for the vertices, the triangle count, the strips
// (lengths, has-lists byte from 10.0.1.17, lists), the group index of the data.
GeomBytes TsBody(uint32_t uiVersion, uint16_t usVertices, uint16_t usTriangles,
                 const std::vector<std::vector<uint16_t>>& kStrips, bool bLists = true, uint32_t uiGroup = 0)
{
    GeomDataSpec kSpec;
    kSpec.usVertices = usVertices;
    for (const NiPoint3& kPoint : TsPositions(usVertices))
        kSpec.kPositions.insert(kSpec.kPositions.end(), {kPoint.x, kPoint.y, kPoint.z});
    kSpec.uiGroup = uiGroup;
    GeomBytes kBody = GeomDataBody(uiVersion, kSpec);
    // The triangle count is written as passed and not worked out from the strips, so a test can
    // make the two disagree.
    kBody.U16(usTriangles).U16(uint16_t(kStrips.size()));
    // With no strips the record ends at the strip count: no lengths and no has-lists byte follow
    // in any version.
    if (kStrips.empty())
        return kBody;
    // All lengths come first, then the flag, then all lists end to end, so a reader knows the
    // total index count before it reaches the lists.
    for (const std::vector<uint16_t>& kStrip : kStrips)
        kBody.U16(uint16_t(kStrip.size()));
    if (uiVersion >= GeomVersion(10, 0, 1, 17))
        kBody.U8(bLists ? 1 : 0);
    if (bLists)
    {
        for (const std::vector<uint16_t>& kStrip : kStrips)
            kBody.U16s(kStrip);
    }
    return kBody;
}

std::vector<unsigned char> TsFile(const GeomBytes& kBody, uint32_t uiVersion = kGeomCurrentVersion,
                                  uint32_t uiGroupSize = 0)
{
    GeomFileBuilder kBuilder(uiVersion);
    // The group has to be added for a body whose uiGroup is 1. With the default size of 0 the file
    // has no group and the body must keep group index 0.
    if (uiGroupSize > 0)
        kBuilder.AddGroup(uiGroupSize);
    kBuilder.Top(kBuilder.Add("NiTriStripsData", kBody));
    return kBuilder.Build();
}

// Gives null on a failed or empty load. The cast is unchecked, so the first object must be strip
// data, as it is in each file from TsFile.
NiRefPtr<NiTriStripsData> TsLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kFile)
{
    if (!GeomLoad(kStream, kFile) || kStream.GetObjectCount() < 1)
        return nullptr;
    return static_cast<NiTriStripsData*>(kStream.GetObjectAt(0));
}
} // namespace

TEST(NiTriStripsDataTest, OneStripAlternatesItsWinding)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiTriStripsData> spData = GeomMakeStripsData(TsPositions(5), {{0, 1, 2, 3, 4}});
    // A strip of n indices makes n - 2 triangles, here 5 - 2.
    EXPECT_EQ(spData->GetTriangleCount(), 3u);
    EXPECT_EQ(TsAsk(*spData, 0), (TsTriangle{0, 1, 2}));
    // Triangle 1 covers entries 1 to 3 of the strip, which are 1, 2, 3. In odd triangles the first
    // two are swapped, so that it faces the same way as its neighbours.
    EXPECT_EQ(TsAsk(*spData, 1), (TsTriangle{2, 1, 3}));
    EXPECT_EQ(TsAsk(*spData, 2), (TsTriangle{2, 3, 4}));
    // Asked directly, not after triangle 0.
    NiTriStripsData::ResetStripCursor();
    EXPECT_EQ(TsAsk(*spData, 1), (TsTriangle{2, 1, 3}));
}

TEST(NiTriStripsDataTest, WalkingAndDirectRequestsAgreeAcrossStrips)
{
    GeomLoaderScope kScope;
    // The first strip holds triangles 0 and 1, the second holds triangle 2, whose indices begin at
    // entry 4 of the joined lists.
    NiRefPtr<NiTriStripsData> spData = GeomMakeStripsData(TsPositions(7), {{0, 1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(TsAsk(*spData, 0), (TsTriangle{0, 1, 2}));
    EXPECT_EQ(TsAsk(*spData, 1), (TsTriangle{2, 1, 3}));
    // This request follows triangle 1, so the walk steps over the strip boundary. After the reset
    // the same triangle has to be found from the start.
    const TsTriangle kWalked = TsAsk(*spData, 2);
    NiTriStripsData::ResetStripCursor();
    EXPECT_EQ(TsAsk(*spData, 2), kWalked);
    EXPECT_EQ(kWalked, (TsTriangle{4, 5, 6}));
    // Out of order and beyond the end.
    EXPECT_EQ(TsAsk(*spData, 0), (TsTriangle{0, 1, 2}));
    // Triangle 3 equals the total count and is out of range. The request after it shows that a
    // failed lookup does not spoil the next one.
    EXPECT_EQ(TsAsk(*spData, 3), (TsTriangle{0, 0, 0}));
    EXPECT_EQ(TsAsk(*spData, 1), (TsTriangle{2, 1, 3}));
}

TEST(NiTriStripsDataTest, TheCursorNeverFollowsOtherDataOrReplacedLists)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiTriStripsData> spA = GeomMakeStripsData(TsPositions(7), {{0, 1, 2, 3}, {4, 5, 6}});
    NiRefPtr<NiTriStripsData> spB = GeomMakeStripsData(TsPositions(5), {{4, 3, 2, 1, 0}});
    EXPECT_EQ(TsAsk(*spA, 0), (TsTriangle{0, 1, 2}));
    // Triangle 1 looks like the next step after the request on spA, but it belongs to other data.
    // A cursor that did not notice would answer from the lists of spA.
    EXPECT_EQ(TsAsk(*spB, 1), (TsTriangle{2, 3, 1}));
    EXPECT_EQ(TsAsk(*spA, 1), (TsTriangle{2, 1, 3}));
    EXPECT_EQ(TsAsk(*spA, 2), (TsTriangle{4, 5, 6}));
    // The lists are replaced between two sequential requests: the walk restarts.
    spA->ReplaceStripData(1, GeomIndices({5}), GeomIndices({6, 5, 4, 3, 2}));
    // One strip of five indices makes three triangles, so the count agrees with the new lengths.
    spA->SetTriangleCount(3);
    EXPECT_EQ(TsAsk(*spA, 0), (TsTriangle{6, 5, 4}));
    // The current lengths are passed back and must stay valid while only the lists change. A
    // cursor still on the old lists would answer (4, 5, 3) for triangle 1.
    spA->ReplaceStripData(1, spA->GetStripLengths(), GeomIndices({0, 1, 2, 3, 4}));
    EXPECT_EQ(TsAsk(*spA, 1), (TsTriangle{2, 1, 3}));
}

TEST(NiTriStripsDataTest, IndexDataReportsStripsLengthsAndLists)
{
    NiRefPtr<NiTriStripsData> spData = GeomMakeStripsData(TsPositions(7), {{0, 1, 2, 3}, {4, 5, 6}});
    uint16_t usPrimitives = 0;
    const uint16_t* pusLengths = nullptr;
    const uint16_t* pusIndices = nullptr;
    uint32_t uiIndexCount = 0;
    spData->GetIndexData(usPrimitives, pusLengths, pusIndices, uiIndexCount);
    // For strips the primitive count is the number of strips, not of triangles, and the lengths
    // array tells where each one ends.
    EXPECT_EQ(usPrimitives, 2u);
    EXPECT_EQ(pusLengths, spData->GetStripLengths());
    EXPECT_EQ(pusIndices, spData->GetStripLists());
    EXPECT_EQ(uiIndexCount, 7u);
    // Seven positions of 12 bytes, two lengths and seven indices of 2 bytes each: 84 + 4 + 14 =
    // 102 bytes.
    EXPECT_EQ(spData->GetGroupSize(), 12u * 7 + 2u * 2 + 2u * 7);
}

TEST(NiTriStripsDataTest, NormalsOfAFlatStripAreUnitAndDegenerateTrianglesAreSkipped)
{
    // A flat strip with a repeated index in the middle (two degenerate triangles) and a vertex
    // that only those touch.
    std::vector<NiPoint3> kPositions = TsPositions(6);
    kPositions[5] = NiPoint3(9, 9, 9);
    // The strip gives (0, 1, 2), (2, 1, 3), (2, 3, 3) and (3, 3, 5). The last two repeat an index
    // and have no area, so only the first two add to the normals.
    NiRefPtr<NiTriStripsData> spData = GeomMakeStripsData(kPositions, {{0, 1, 2, 3, 3, 5}});
    spData->CalculateNormals();
    ASSERT_NE(spData->GetNormals(), nullptr);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(spData->GetNormals()[i].z, 1.0f, 0.01f) << i;
        EXPECT_NEAR(spData->GetNormals()[i].x, 0.0f, 0.01f) << i;
    }
    // Vertex 5 appears only in a triangle without area, so its sum stays zero and must not be
    // divided by its length.
    EXPECT_TRUE(spData->GetNormals()[5].Equals(NiPoint3::ZERO));
    EXPECT_EQ(spData->GetDirtyFlags() & NiGeometryData::NORMAL_MASK, NiGeometryData::NORMAL_MASK);
}

TEST(NiTriStripsDataTest, EveryVersionLayoutRoundTrips)
{
    GeomLoaderScope kScope;
    const std::vector<std::vector<uint16_t>> kStrips = {{0, 1, 2, 3}, {4, 5, 6}};
    // The first two versions have no has-lists byte and the last two do, so both layouts are read,
    // including the versions right at the change.
    for (uint32_t uiVersion : {GeomVersion(4, 2, 1, 0), GeomVersion(10, 0, 1, 16), GeomVersion(10, 0, 1, 17),
                               kGeomCurrentVersion})
    {
        NiObjectStream kStream;
        NiRefPtr<NiTriStripsData> spData = TsLoad(kStream, TsFile(TsBody(uiVersion, 7, 3, kStrips), uiVersion));
        ASSERT_TRUE(spData) << std::hex << uiVersion << " " << kStream.GetLastErrorText();
        EXPECT_EQ(spData->GetStripCount(), 2u);
        EXPECT_EQ(TsAsk(*spData, 2), (TsTriangle{4, 5, 6}));
        NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
        ASSERT_TRUE(spCopy);
        // After the round trip the data has to equal what was loaded, whichever layout it came
        // from.
        EXPECT_TRUE(spData->IsEqual(spCopy.get()));
    }
    // The current writer's bytes are the current layout.
    NiObjectStream kStream;
    const std::vector<unsigned char> kFile = TsFile(TsBody(kGeomCurrentVersion, 7, 3, kStrips));
    NiRefPtr<NiTriStripsData> spData = TsLoad(kStream, kFile);
    ASSERT_TRUE(spData);
    // Comparing whole files catches a wrong field order or size that a reader with the same
    // mistake would hide.
    EXPECT_EQ(GeomSave({spData.get()}), kFile);
}

TEST(NiTriStripsDataTest, NoStripsEndsTheRecordAndNoListsLeaveThemNull)
{
    GeomLoaderScope kScope;
    {
        NiObjectStream kStream;
        NiRefPtr<NiTriStripsData> spData = TsLoad(kStream, TsFile(TsBody(kGeomCurrentVersion, 3, 0, {})));
        ASSERT_TRUE(spData) << kStream.GetLastErrorText();
        EXPECT_EQ(spData->GetStripCount(), 0u);
        // No strips means no lengths are read, so the pointer stays null. Code that walks the
        // strips has to go by the strip count.
        EXPECT_EQ(spData->GetStripLengths(), nullptr);
        EXPECT_EQ(TsAsk(*spData, 0), (TsTriangle{0, 0, 0}));
    }
    {
        NiObjectStream kStream;
        // The lengths are present and agree with three triangles, so the load succeeds although
        // the lists are left out.
        NiRefPtr<NiTriStripsData> spData =
            TsLoad(kStream, TsFile(TsBody(kGeomCurrentVersion, 5, 3, {{0, 1, 2, 3, 4}}, false)));
        ASSERT_TRUE(spData) << kStream.GetLastErrorText();
        EXPECT_NE(spData->GetStripLengths(), nullptr);
        EXPECT_EQ(spData->GetStripLists(), nullptr);
        // Triangle 1 is within the count, but without lists there is nothing to look up.
        EXPECT_EQ(TsAsk(*spData, 1), (TsTriangle{0, 0, 0}));
        NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
        ASSERT_TRUE(spCopy);
        EXPECT_EQ(static_cast<NiTriStripsData*>(spCopy.get())->GetStripLists(), nullptr);
    }
}

TEST(NiTriStripsDataTest, GroupedStripsAreCarvedAndReturnedToTheGroup)
{
    GeomLoaderScope kScope;
    // 5 positions (60 bytes), 1 length (2 bytes), 5 indices (10 bytes), padding allowed by the group.
    NiRefPtr<NiTriStripsData> spData;
    StreamGroup* pkGroup = nullptr;
    {
        NiObjectStream kStream;
        // The group size of 72 is exactly what the three arrays need: 60 + 2 + 10.
        spData = TsLoad(kStream, TsFile(TsBody(kGeomCurrentVersion, 5, 3, {{0, 1, 2, 3, 4}}, true, 1),
                                        kGeomCurrentVersion, 72));
        ASSERT_TRUE(spData) << kStream.GetLastErrorText();
        pkGroup = spData->GetGroup();
        ASSERT_NE(pkGroup, nullptr);
        // Positions, lengths and lists are three separate pieces of the group, and each counts as
        // one share.
        EXPECT_EQ(pkGroup->GetObjectCount(), 3u);
    }
    // The stream is gone by now. The group lives on through the shares held by spData, which also
    // keeps the raw pkGroup usable.
    EXPECT_EQ(spData->GetGroupSize(), 72u);
    EXPECT_EQ(TsAsk(*spData, 2), (TsTriangle{2, 3, 4}));
    // The renderer drops the lists after upload: one share goes back.
    spData->ReplaceStripData(1, spData->GetStripLengths(), nullptr);
    // Passing the lengths back keeps their share, so only the lists leave: 3 becomes 2.
    EXPECT_EQ(pkGroup->GetObjectCount(), 2u);
    spData = nullptr; // the sanitizer checks that the group goes with the last share
}

TEST(NiTriStripsDataTest, StripDataWithoutStripsLeavesTheGroupCountAlone)
{
    GeomLoaderScope kScope;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    // Both objects need 36 bytes for positions, and the second needs 2 for its length and 6 for
    // its list. That makes 80 bytes, which leaves 16 spare for alignment.
    kBuilder.AddGroup(96);
    kBuilder.Top(kBuilder.Add("NiTriStripsData", TsBody(kGeomCurrentVersion, 3, 0, {}, true, 1)));
    kBuilder.Top(kBuilder.Add("NiTriStripsData", TsBody(kGeomCurrentVersion, 3, 1, {{0, 1, 2}}, true, 1)));
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
    NiRefPtr<NiObject> spEmpty = kStream.GetObjectAt(0);
    NiRefPtr<NiObject> spFull = kStream.GetObjectAt(1);
    StreamGroup* pkGroup = spFull->GetGroup();
    ASSERT_NE(pkGroup, nullptr);
    // Positions of both (2 carves), lengths and lists of the second.
    EXPECT_EQ(pkGroup->GetObjectCount(), 4u);
    // The stream holds references as well. Without this call, clearing spEmpty would not destroy
    // the object and the count would not change.
    kStream.RemoveAllTopLevelObjects();
    spEmpty = nullptr;
    // The empty data returns only its positions. Returning lengths and lists it never took would
    // bring the count down to 1 while spFull still uses three pieces.
    EXPECT_EQ(pkGroup->GetObjectCount(), 3u);
}

TEST(NiTriStripsDataTest, BadStripsAreRefused)
{
    struct Case
    {
        const char* pcWhat;
        std::vector<unsigned char> kFile;
    };
    // A strip needs at least three indices. In the first case {0, 1} makes 2 - 2 = 0 triangles and
    // the other strip one, which matches the stated count, so only the length check can refuse it.
    // Five indices make 3 triangles, so counts of 1 and 9 are both wrong. Index 5 is just past
    // five vertices, and a group of 64 bytes is less than the 72 needed.
    const Case akCases[] = {
        {"a strip of two indices", TsFile(TsBody(kGeomCurrentVersion, 5, 1, {{0, 1}, {2, 3, 4}}))},
        {"a strip of no indices", TsFile(TsBody(kGeomCurrentVersion, 5, 1, {{}, {2, 3, 4}}))},
        {"lengths beyond the triangle count", TsFile(TsBody(kGeomCurrentVersion, 5, 1, {{0, 1, 2, 3, 4}}))},
        {"lengths short of the triangle count", TsFile(TsBody(kGeomCurrentVersion, 5, 9, {{0, 1, 2, 3, 4}}))},
        {"an index beyond the vertices", TsFile(TsBody(kGeomCurrentVersion, 5, 3, {{0, 1, 2, 3, 5}}))},
        {"a group too small for the strips",
         TsFile(TsBody(kGeomCurrentVersion, 5, 3, {{0, 1, 2, 3, 4}}, true, 1), kGeomCurrentVersion, 64)},
        {"more strips than the file holds", TsFile(GeomBytes().Raw(TsBody(kGeomCurrentVersion, 5, 0, {}).Get()))},
    };
    GeomLoaderScope kScope;
    for (const Case& kCase : akCases)
    {
        std::vector<unsigned char> kFile = kCase.kFile;
        // With no strips the strip count is the last field of the body, which fixes its place near
        // the end of the file. The low byte comes first: 0x9C40 is 40000, and that many lengths
        // would need 80000 bytes.
        if (std::string(kCase.pcWhat) == "more strips than the file holds")
        {
            // Patch the strip count (just before the 8-byte top-level list) to 40000.
            kFile[kFile.size() - 10] = 0x40;
            kFile[kFile.size() - 9] = 0x9C;
        }
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kFile)) << kCase.pcWhat;
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << kCase.pcWhat;
    }
}

TEST(NiTriStripsDataTest, EqualityAndDebugLines)
{
    NiRefPtr<NiTriStripsData> spA = GeomMakeStripsData(TsPositions(7), {{0, 1, 2, 3}, {4, 5, 6}});
    NiRefPtr<NiTriStripsData> spB = GeomMakeStripsData(TsPositions(7), {{0, 1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    // Changes the last index of the second strip through the live array, so the comparison has to
    // reach the end of the joined lists.
    spB->GetStripLists()[6] = 3;
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // The joined indices, the strip count and the triangle count all equal those of spA. Only the
    // lengths differ, 3 and 4 instead of 4 and 3, so they have to be compared too.
    NiRefPtr<NiTriStripsData> spC = GeomMakeStripsData(TsPositions(7), {{0, 1, 2}, {3, 4, 5, 6}});
    EXPECT_FALSE(spA->IsEqual(spC.get()));
    const std::vector<std::string> kLines = GeomDebugLines(*spA);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiTriStripsData ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usStrips = 2"));
    // The strips give 2 + 1 triangles.
    EXPECT_TRUE(GeomHasLine(kLines, "m_usTriangles = 3"));
}
