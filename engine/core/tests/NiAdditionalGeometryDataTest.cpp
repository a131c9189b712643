/*
 * Checks extra per-vertex data streams by writing their file form by hand and loading it through
 * an object stream. The descriptor, group and block structs are turned into bytes, wrapped into a
 * one-object file and loaded; the tests then query streams, remove blocks, compare objects, read
 * debug lines or expect a refusal. Several tests also save the object again and look for the
 * original bytes, so the field order used by the builder has to match what the loader reads and
 * the saver writes.
 */
#include "engine/core/geometry/NiAdditionalGeometryData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{
// Describes one stream. Rows are filled by position, so the order of the fields matters. uiBlock
// selects an entry of the block list and uiOffset is the first byte within that block; a row that
// stops before the flags gets 2.
struct AgdDesc
{
    uint32_t uiType;
    uint32_t uiUnit;
    uint32_t uiTotal;
    uint32_t uiStride;
    uint32_t uiBlock;
    uint32_t uiOffset;
    uint8_t ucFlags = 2;
};

// A run of bytes in a block. The component sizes are per vertex, so well-formed bytes number their
// sum times the vertex count: sizes 4, 4, 4, 1, 1, 1, 1 make 16, and 3 vertices need 48 bytes.
struct AgdGroup
{
    uint32_t uiOffset;
    std::vector<uint32_t> kSizes;
    std::vector<unsigned char> kBytes;
};

struct AgdBlock
{
    // Written as given and not derived from the groups, which lets the tests describe blocks whose
    // size and contents disagree.
    uint32_t uiSize;
    std::vector<AgdGroup> kGroups;
};

// The body of an NiAdditionalGeometryData of the current version.
GeomBytes AgdBody(uint16_t usVertices, const std::vector<AgdDesc>& kDescs,
                  const std::vector<std::optional<AgdBlock>>& kBlocks)
{
    GeomBytes kBody;
    kBody.U16(usVertices).U32(uint32_t(kDescs.size()));
    for (const AgdDesc& kDesc : kDescs)
    {
        kBody.U32(kDesc.uiType).U32(kDesc.uiUnit).U32(kDesc.uiTotal).U32(kDesc.uiStride).U32(kDesc.uiBlock);
        kBody.U32(kDesc.uiOffset).U8(kDesc.ucFlags);
    }
    kBody.U32(uint32_t(kBlocks.size()));
    for (const auto& kBlock : kBlocks)
    {
        // An absent block still takes one byte and keeps its index, so the block numbers in the
        // descriptions stay valid.
        kBody.U8(kBlock ? 1 : 0);
        if (!kBlock)
            continue;
        kBody.U32(kBlock->uiSize).U32(uint32_t(kBlock->kGroups.size()));
        // The offsets of all groups come first and their contents follow in a second loop; merging
        // the two loops would change the layout.
        for (const AgdGroup& kGroup : kBlock->kGroups)
            kBody.U32(kGroup.uiOffset);
        for (const AgdGroup& kGroup : kBlock->kGroups)
        {
            kBody.U32(uint32_t(kGroup.kSizes.size()));
            for (uint32_t uiSize : kGroup.kSizes)
                kBody.U32(uiSize);
            kBody.Raw(kGroup.kBytes);
        }
    }
    return kBody;
}

// Each byte equals its own offset plus ucFirst, so a value read through a stream pointer tells
// where that pointer landed. Values wrap after 255.
std::vector<unsigned char> AgdCounting(size_t uiCount, unsigned char ucFirst = 0)
{
    std::vector<unsigned char> kBytes(uiCount);
    for (size_t i = 0; i < uiCount; ++i)
        kBytes[i] = static_cast<unsigned char>(ucFirst + i);
    return kBytes;
}

// Returns null when the load fails. The caller supplies the stream so that it can read the error
// from it afterwards. The cast is unchecked and relies on the file having this class as its one
// top-level object.
NiRefPtr<NiAdditionalGeometryData> AgdLoad(NiObjectStream& kStream, const GeomBytes& kBody)
{
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Top(kBuilder.Add("NiAdditionalGeometryData", kBody));
    if (!GeomLoad(kStream, kBuilder.Build()))
        return nullptr;
    return static_cast<NiAdditionalGeometryData*>(kStream.GetObjectAt(0));
}

// Looks for one unbroken run of bytes, because a saved file has other content around the body.
bool AgdContains(const std::vector<unsigned char>& kHaystack, const std::vector<unsigned char>& kNeedle)
{
    return std::search(kHaystack.begin(), kHaystack.end(), kNeedle.begin(), kNeedle.end()) != kHaystack.end();
}

// Loads the body, saves the object and expects the saved file to hold the body unchanged.
void AgdExpectSavedAsLoaded(const GeomBytes& kBody)
{
    NiObjectStream kStream;
    NiRefPtr<NiAdditionalGeometryData> spData = AgdLoad(kStream, kBody);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(spData) << kStream.GetLastErrorText();
    const std::vector<unsigned char> kSaved = GeomSave({spData.get()});
    // The match is byte for byte, so the groups, their offsets and their component sizes must all
    // come out as they went in.
    EXPECT_TRUE(AgdContains(kSaved, kBody.Get()));
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spData->IsEqual(spLoaded.get()));
}
} // namespace

TEST(NiAdditionalGeometryDataTest, InterleavedStreamsShareOneGroup)
{
    GeomLoaderScope kScope;
    const uint16_t usVertices = 3;
    // Each vertex takes 16 bytes: the FLOAT3 fills 0 to 11 and the UBYTE4 fills 12 to 15. The
    // total of both streams is the whole interleaved span, 3 * 16 = 48, and not just the bytes of
    // their own elements.
    const GeomBytes kBody =
        AgdBody(usVertices,
                {{NiAdditionalGeometryData::AGD_NITYPE_FLOAT3, 12, 16u * usVertices, 16, 0, 0},
                 {NiAdditionalGeometryData::AGD_NITYPE_UBYTE4, 4, 16u * usVertices, 16, 0, 12}},
                {AgdBlock{16u * usVertices, {{0, {4, 4, 4, 1, 1, 1, 1}, AgdCounting(16u * usVertices)}}}});
    AgdExpectSavedAsLoaded(kBody);

    NiObjectStream kStream;
    NiRefPtr<NiAdditionalGeometryData> spData = AgdLoad(kStream, kBody);
    ASSERT_TRUE(spData);
    void* pvData = nullptr;
    uint32_t uiType = 0, uiTotal = 0, uiUnit = 0, uiStride = 0;
    uint16_t usCount = 0;
    ASSERT_TRUE(spData->GetDataStream(1, pvData, uiType, usCount, uiTotal, uiUnit, uiStride));
    EXPECT_EQ(uiType, uint32_t(NiAdditionalGeometryData::AGD_NITYPE_UBYTE4));
    EXPECT_EQ(usCount, usVertices);
    EXPECT_EQ(uiTotal, 48u);
    EXPECT_EQ(uiUnit, 4u);
    EXPECT_EQ(uiStride, 16u);
    // The bytes hold their own offsets, so the second stream starts at 12 and its next vertex, one
    // stride on, reads 12 + 16 = 28.
    EXPECT_EQ(static_cast<unsigned char*>(pvData)[0], 12);
    EXPECT_EQ(static_cast<unsigned char*>(pvData)[16], 28);
}

TEST(NiAdditionalGeometryDataTest, AdjoiningStreamsShareAGroupAndDistantOnesOpenAnother)
{
    GeomLoaderScope kScope;
    // With 2 vertices the first layout puts FLOAT2 in bytes 0 to 15 and FLOAT1 in 16 to 23, with
    // no gap, for a block of 24.
    const uint16_t usVertices = 2;
    // FLOAT2 at 0 (8 bytes per vertex) and FLOAT1 right after it: one group (4, 4, 4).
    AgdExpectSavedAsLoaded(
        AgdBody(usVertices,
                {{NiAdditionalGeometryData::AGD_NITYPE_FLOAT2, 8, 8u * usVertices, 8, 0, 0},
                 {NiAdditionalGeometryData::AGD_NITYPE_FLOAT1, 4, 4u * usVertices, 4, 0, 8u * usVertices}},
                {AgdBlock{12u * usVertices, {{0, {4, 4, 4}, AgdCounting(12u * usVertices)}}}}));
    // A FLOAT1 that starts 8 bytes after the first one's range: a second group at its offset.
    const uint32_t uiSecond = 4u * usVertices + 8;
    // uiSecond is 4 * 2 + 8 = 16. The first stream covers bytes 0 to 7, nothing describes 8 to 15,
    // and the second covers 16 to 23. The groups carry 8 bytes each, so the gap takes part in the
    // block size of 24 but has no bytes in the file.
    AgdExpectSavedAsLoaded(AgdBody(
        usVertices,
        {{NiAdditionalGeometryData::AGD_NITYPE_FLOAT1, 4, 4u * usVertices, 4, 0, 0},
         {NiAdditionalGeometryData::AGD_NITYPE_USHORT2, 4, 4u * usVertices, 4, 0, uiSecond}},
        {AgdBlock{uiSecond + 4u * usVertices,
                  {{0, {4}, AgdCounting(4u * usVertices)}, {uiSecond, {2, 2}, AgdCounting(4u * usVertices, 100)}}}}));
}

TEST(NiAdditionalGeometryDataTest, EmptyBlocksAndStreamsWithoutDataAnswerFalse)
{
    GeomLoaderScope kScope;
    const uint16_t usVertices = 2;
    // Five streams over four slots: block 1 serves streams 1 and 4, block 2 is absent, and block 3
    // is present but has size 0 and no groups. Stream 3 has no type, and stream 1 carries flags 7
    // so that it can be told from the default 2 later.
    const GeomBytes kBody =
        AgdBody(usVertices,
                {{NiAdditionalGeometryData::AGD_NITYPE_FLOAT1, 4, 8, 4, 0, 0},
                 {NiAdditionalGeometryData::AGD_NITYPE_FLOAT1, 4, 8, 4, 1, 0, 7},
                 {NiAdditionalGeometryData::AGD_NITYPE_FLOAT1, 4, 8, 4, 2, 0},
                 {NiAdditionalGeometryData::AGD_NITYPE_INVALID, 0, 0, 0, 0, 0},
                 {NiAdditionalGeometryData::AGD_NITYPE_FLOAT1, 4, 8, 4, 1, 8}},
                {AgdBlock{8, {{0, {4}, AgdCounting(8)}}}, AgdBlock{16, {{0, {4, 4}, AgdCounting(16, 50)}}}, std::nullopt,
                 AgdBlock{0, {}}});
    AgdExpectSavedAsLoaded(kBody);
    NiObjectStream kStream;
    NiRefPtr<NiAdditionalGeometryData> spData = AgdLoad(kStream, kBody);
    ASSERT_TRUE(spData);

    void* pvData = nullptr;
    uint32_t uiType = 99, uiTotal = 0, uiUnit = 0, uiStride = 0;
    uint16_t usCount = 0;
    EXPECT_TRUE(spData->GetDataStream(1, pvData, uiType, usCount, uiTotal, uiUnit, uiStride));
    // The bytes of block 1 count from 50, which proves that the pointer leads into that block and
    // not into block 0.
    EXPECT_EQ(static_cast<unsigned char*>(pvData)[0], 50);
    EXPECT_FALSE(spData->GetDataStream(2, pvData, uiType, usCount, uiTotal, uiUnit, uiStride)); // empty slot
    // Set to a value the call would not produce, so the check below shows that the type is written
    // even when the answer is false.
    uiType = 99;
    EXPECT_FALSE(spData->GetDataStream(3, pvData, uiType, usCount, uiTotal, uiUnit, uiStride)); // no type
    EXPECT_EQ(uiType, 0u);
    EXPECT_FALSE(spData->GetDataStream(5, pvData, uiType, usCount, uiTotal, uiUnit, uiStride)); // no stream

    // Removing block 1 with clearing zeroes its streams but keeps their flags.
    EXPECT_TRUE(spData->RemoveDataBlock(1, true));
    // Both streams that refer to block 1 must be reset, not just the first one found.
    for (uint32_t uiStream : {1u, 4u})
    {
        const NiAdditionalGeometryData::DataStream* pkDesc = spData->GetDataStreamDescription(uiStream);
        EXPECT_EQ(pkDesc->m_uiType, 0u);
        // The fields are unsigned, so a sum of 0 stands for all of them being 0 at these small
        // sizes.
        EXPECT_EQ(pkDesc->m_uiUnitSize + pkDesc->m_uiTotalSize + pkDesc->m_uiStride, 0u);
        EXPECT_EQ(pkDesc->m_uiBlockIndex + pkDesc->m_uiBlockOffset, 0u);
    }
    EXPECT_EQ(spData->GetDataStreamDescription(1)->m_ucFlags, 7u);
    EXPECT_EQ(spData->GetDataStreamDescription(4)->m_ucFlags, 2u);
    EXPECT_FALSE(spData->GetDataStream(1, pvData, uiType, usCount, uiTotal, uiUnit, uiStride));
    // Block 0 keeps its place and its data when block 1 goes, so stream 0 still answers.
    EXPECT_TRUE(spData->GetDataStream(0, pvData, uiType, usCount, uiTotal, uiUnit, uiStride));
    // The slot is already empty, so a second removal reports false, as does an index past the last
    // slot.
    EXPECT_FALSE(spData->RemoveDataBlock(1, true));
    EXPECT_FALSE(spData->RemoveDataBlock(9, false));
    // Removing without clearing leaves the descriptions as they were.
    EXPECT_TRUE(spData->RemoveDataBlock(0, false));
    EXPECT_EQ(spData->GetDataStreamDescription(0)->m_uiType, uint32_t(NiAdditionalGeometryData::AGD_NITYPE_FLOAT1));
    // The description still names a type and a block, but the block is gone, so there is no data
    // to return.
    EXPECT_FALSE(spData->GetDataStream(0, pvData, uiType, usCount, uiTotal, uiUnit, uiStride));
}

TEST(NiAdditionalGeometryDataTest, DebugLinesNameTypesFlagsAndBlocks)
{
    GeomLoaderScope kScope;
    NiObjectStream kStream;
    // Type 40 has no name, yet the file still loads and the type is printed as unknown. Block 0 is
    // absent, which gives the lines with size 0 and NULL, while type 7 with a unit of 12 uses the
    // bytes of block 1.
    NiRefPtr<NiAdditionalGeometryData> spData =
        AgdLoad(kStream, AgdBody(1,
                                 {{7, 12, 12, 12, 1, 0, 5}, {40, 0, 0, 0, 0, 0, 4}, {1, 4, 4, 4, 1, 0, 0}},
                                 {std::nullopt, AgdBlock{12, {{0, {4, 4, 4}, AgdCounting(12)}}}}));
    ASSERT_TRUE(spData) << kStream.GetLastErrorText();
    const std::vector<std::string> kLines = GeomDebugLines(*spData);
    // The lines are only looked up, so their order is not checked here.
    for (const char* pcLine : {"--- NiAdditionalGeometryData ---", "m_usVertexCount = 1", "m_uiDataStreamCount = 3",
                               "    DataStream Index = 1", "        m_uiType = AGD_NITYPE_LONG3",
                               "        m_uiType = UNKNOWN!!!", "        m_uiType = AGD_NITYPE_FLOAT1",
                               "        m_uiUnitSize = 12", "        Keep = true", "        Keep = false",
                               "        Consistency = VOLATILE", "        Consistency = STATIC",
                               "m_aDataBlocks.GetSize() = 2", "    DataBlock Index = 0", "    DataBlock Index = 1",
                               "        m_uiDataBlockSize = 12", "        m_uiDataBlockSize = 0",
                               "        m_pucDataBlock = NULL"})
    {
        EXPECT_TRUE(GeomHasLine(kLines, pcLine)) << pcLine;
    }
    EXPECT_STREQ(NiAdditionalGeometryData::GetTypeName(2), "AGD_NITYPE_FLOAT2");
    // 33 is the first value past the real types: it still has a name, but the last check below
    // gets 0 components for it.
    EXPECT_STREQ(NiAdditionalGeometryData::GetTypeName(33), "AGD_NITYPE_COUNT");
    uint32_t auiSizes[4] = {};
    // The return value is the number of components and the array receives the byte size of each,
    // here three of 2 bytes.
    EXPECT_EQ(NiAdditionalGeometryData::GetTypeComponents(19, auiSizes), 3u); // USHORT3
    EXPECT_EQ(auiSizes[2], 2u);
    EXPECT_EQ(NiAdditionalGeometryData::GetTypeComponents(32, auiSizes), 4u); // BLEND4
    EXPECT_EQ(auiSizes[3], 1u);
    EXPECT_EQ(NiAdditionalGeometryData::GetTypeComponents(33, auiSizes), 0u);
}

TEST(NiAdditionalGeometryDataTest, EqualityComparesDescriptionsAndBlockBytes)
{
    GeomLoaderScope kScope;
    auto kMake = [](uint8_t ucFlags, unsigned char ucFirst, uint32_t uiStride) {
        return AgdBody(2, {{1, 4, 8, uiStride, 0, 0, ucFlags}}, {AgdBlock{8, {{0, {4}, AgdCounting(8, ucFirst)}}}});
    };
    // Each object is loaded through a stream of its own, so the four loads do not affect one
    // another.
    NiObjectStream kStreamA, kStreamB, kStreamC, kStreamD;
    NiRefPtr<NiAdditionalGeometryData> spA = AgdLoad(kStreamA, kMake(2, 0, 4));
    NiRefPtr<NiAdditionalGeometryData> spFlags = AgdLoad(kStreamB, kMake(3, 0, 4));
    NiRefPtr<NiAdditionalGeometryData> spBytes = AgdLoad(kStreamC, kMake(2, 1, 4));
    NiRefPtr<NiAdditionalGeometryData> spSame = AgdLoad(kStreamD, kMake(2, 0, 4));
    ASSERT_TRUE(spA && spFlags && spBytes && spSame);
    EXPECT_TRUE(spA->IsEqual(spSame.get()));
    EXPECT_FALSE(spA->IsEqual(spFlags.get()));
    // The descriptions are the same in both objects; the bytes start at 1 instead of 0, so the
    // difference can come only from the block contents.
    EXPECT_FALSE(spA->IsEqual(spBytes.get()));
    NiRefPtr<NiAdditionalGeometryData> spEmpty = new NiAdditionalGeometryData;
    EXPECT_FALSE(spA->IsEqual(spEmpty.get()));
}

TEST(NiAdditionalGeometryDataTest, BadFilesAreRefused)
{
    const uint16_t usVertices = 2;
    const AgdDesc kFloat1{1, 4, 8, 4, 0, 0};
    // One more than the 25 that the last part of this test accepts; the component list below is
    // over its limit in the same way.
    std::vector<AgdGroup> kManyGroups(26, AgdGroup{0, {}, {}});
    AgdGroup kManyComponents{0, std::vector<uint32_t>(26, 0), {}};
    GeomBytes kManyStreams;
    // The count promises a huge number of descriptions and the body ends right after it, so the
    // loader has to refuse it.
    kManyStreams.U16(usVertices).U32(0x10000000u);
    GeomBytes kHugeBlock;
    // The block claims 0x7FFFFFFF bytes and has no groups, far more than this small file holds.
    kHugeBlock.U16(usVertices).U32(0).U32(1).U8(1).U32(0x7FFFFFFFu).U32(0);
    struct Case
    {
        const char* pcName;
        GeomBytes kBody;
    };
    // Two rows fail on arithmetic. A group at offset 4 with 4 bytes for each of 2 vertices ends at
    // 12, past the block size of 8. A stream with stride 8 puts its second vertex at bytes 8 to
    // 11, again past 8, although its stated total is 8.
    const std::vector<Case> kCases = {
        {"26 groups", AgdBody(usVertices, {}, {AgdBlock{8, kManyGroups}})},
        {"26 components", AgdBody(usVertices, {}, {AgdBlock{8, {kManyComponents}}})},
        {"group beyond the block", AgdBody(usVertices, {kFloat1}, {AgdBlock{8, {{4, {4}, AgdCounting(8)}}}})},
        {"stream beyond the block", AgdBody(usVertices, {{1, 4, 8, 8, 0, 0}}, {AgdBlock{8, {{0, {4}, AgdCounting(8)}}}})},
        {"stream count", kManyStreams},
        {"block larger than the file", kHugeBlock},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        GeomLoaderScope kScope;
        // A new stream for each case, so the error code belongs to this load alone.
        NiObjectStream kStream;
        EXPECT_FALSE(AgdLoad(kStream, kCase.kBody));
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
    // 25 groups and 25 components are within the limits.
    GeomLoaderScope kScope;
    NiObjectStream kStream;
    EXPECT_TRUE(AgdLoad(kStream, AgdBody(usVertices, {},
                                         {AgdBlock{8, std::vector<AgdGroup>(25, AgdGroup{0, {}, {}})},
                                          AgdBlock{0, {{0, std::vector<uint32_t>(25, 0), {}}}}})))
        << kStream.GetLastErrorText();
}

TEST(NiAdditionalGeometryDataTest, GeometryDataLinksItsExtraStreams)
{
    GeomLoaderScope kScope;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    // Added before the shape data, because the index returned here is needed as the link in that
    // object's body.
    const uint32_t uiExtra =
        kBuilder.Add("NiAdditionalGeometryData", AgdBody(1, {{1, 4, 4, 4, 0, 0}}, {AgdBlock{4, {{0, {4}, AgdCounting(4)}}}}));
    GeomDataSpec kSpec;
    kSpec.usVertices = 1;
    kSpec.kPositions = {0, 0, 0};
    kSpec.uiAdditionalLink = uiExtra;
    GeomBytes kShape = GeomDataBody(kGeomCurrentVersion, kSpec);
    // These zero fields are the shape's own part and have to follow the geometry part shared with
    // other classes.
    kShape.U16(0).U32(0).U8(0).U16(0);
    // Only the shape data is a top-level object, so it is the one found at index 0 although it was
    // added second. The extra data is reached through the link.
    kBuilder.Top(kBuilder.Add("NiTriShapeData", kShape));
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
    NiGeometryData* pkData = static_cast<NiGeometryData*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkData->GetAdditionalGeometryData(), nullptr);
    EXPECT_EQ(pkData->GetAdditionalGeometryData()->GetDataStreamCount(), 1u);
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*pkData), "--- NiAdditionalGeometryData ---"));
}
