// Vertex element packing: the packer table's choices and the conversions of each element kind.
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/geometry/VertexPackTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Each test runs against a freshly created packer table. TearDown calls Destroy even when the test
// has already destroyed the table itself, as TableRowsFollowOutputAndInputTypes does, so a
// repeated Destroy has to be harmless.
class VertexPackTableTest : public ::testing::Test
{
protected:
    void SetUp() override { VertexPackTable::Create(); }
    void TearDown() override { VertexPackTable::Destroy(); }

    // Three vertices with normals, colours and one texture set.
    static NiRefPtr<NiTriShapeData> MakeData()
    {
        auto* pkPositions = new NiPoint3[3]{NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(7, 8, 9)};
        auto* pkNormals = new NiPoint3[3]{NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0)};
        auto* pkColors = new NiColorRGBA[3]{NiColorRGBA(1.0f, 0.5f, 0.0f, 1.0f), NiColorRGBA(0, 0, 0, 0),
                                            NiColorRGBA(0.2f, 0.4f, 0.6f, 0.8f)};
        auto* pkTextures = new NiFloatPair[3]{NiFloatPair(0.25f, 0.75f), NiFloatPair(1, 0), NiFloatPair(0, 1)};
        auto* pusIndices = new uint16_t[3]{0, 1, 2};
        // None of the five arrays is freed here; they are handed over with the shape data. The
        // tests rely on exactly three vertices and a single texture set.
        return NiRefPtr<NiTriShapeData>(
            new NiTriShapeData(3, pkPositions, pkNormals, pkColors, pkTextures, 1, 0, 1, pusIndices));
    }

    // Copies values out with memcpy because an element may start at an offset that is not aligned
    // for T. The offset is in bytes and the count is in values of T. There is no bounds check, so
    // the caller keeps offset plus count times sizeof(T) inside the buffer.
    template <class T>
    static std::vector<T> Read(const std::vector<uint8_t>& kBytes, size_t uiOffset, size_t uiCount)
    {
        std::vector<T> kValues(uiCount);
        std::memcpy(kValues.data(), kBytes.data() + uiOffset, uiCount * sizeof(T));
        return kValues;
    }
};
} // namespace

TEST_F(VertexPackTableTest, FloatElementsCopyTruncateAndWiden)
{
    NiRefPtr<NiTriShapeData> spData = MakeData();
    // The 0xCD fill makes stray writes visible: a byte that still holds it was not touched by the
    // packer.
    std::vector<uint8_t> kOut(3 * 16, 0xCD);
    // Output type 2 is three floats, 12 bytes. The answer counts packed bytes, 3 x 12 = 36, and
    // not the 48 bytes the stride spans. The second vertex starts at byte 16.
    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 2, VertexPackTable::SOURCE_POSITION, 16,
                                           kOut.data()),
              36u);
    EXPECT_EQ(Read<float>(kOut, 16, 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(kOut[12], 0xCD) << "the bytes between elements are not touched";

    // Output type 3 is four floats, so three vertices give 48 bytes and fill the stride
    // completely. The source has only three components and the fourth is written as 0.
    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 3, VertexPackTable::SOURCE_POSITION, 16,
                                           kOut.data()),
              48u);
    EXPECT_EQ(Read<float>(kOut, 32, 4), (std::vector<float>{7, 8, 9, 0}));

    // Output type 1 is two floats, so the z of each normal is dropped: (0,0,1), (0,1,0), (1,0,0)
    // become (0,0), (0,1), (1,0). With a stride of 8 they lie next to each other.
    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 1, VertexPackTable::SOURCE_NORMAL, 8,
                                           kOut.data()),
              24u);
    EXPECT_EQ(Read<float>(kOut, 0, 6), (std::vector<float>{0, 0, 0, 1, 1, 0}));

    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 1, VertexPackTable::SOURCE_TEXCOORD0, 8,
                                           kOut.data()),
              24u);
    EXPECT_EQ(Read<float>(kOut, 0, 2), (std::vector<float>{0.25f, 0.75f}));
    // A missing texture set packs zeros.
    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 1, VertexPackTable::SOURCE_TEXCOORD0 + 1, 8,
                                           kOut.data()),
              24u);
    // The previous call left (1, 0) at byte 8, the second vertex of the set that exists. Reading
    // zeros here shows that the missing set is really written and not just skipped.
    EXPECT_EQ(Read<float>(kOut, 8, 2), (std::vector<float>{0, 0}));
}

TEST_F(VertexPackTableTest, ColourElements)
{
    NiRefPtr<NiTriShapeData> spData = MakeData();
    std::vector<uint8_t> kOut(12);
    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 4, VertexPackTable::SOURCE_COLOR, 4,
                                           kOut.data()),
              12u);
    // 0.5 x 255 rounds to 128; 0.2, 0.4, 0.6, 0.8 give 51, 102, 153, 204.
    EXPECT_EQ(Read<uint32_t>(kOut, 0, 3), (std::vector<uint32_t>{0xFFFF8000u, 0x00000000u, 0xCC336699u}));

    // Geometry without a colour array gets opaque white. The buffer still holds the earlier
    // colours, so the check also proves that the call wrote all three vertices.
    NiRefPtr<NiTriShapeData> spPlain(new NiTriShapeData(3, new NiPoint3[3], nullptr, nullptr, nullptr, 0, 0, 1,
                                                        new uint16_t[3]{0, 1, 2}));
    EXPECT_EQ(VertexPackTable::PackElement(3, spPlain.get(), nullptr, 4, VertexPackTable::SOURCE_COLOR, 4,
                                           kOut.data()),
              12u);
    EXPECT_EQ(Read<uint32_t>(kOut, 0, 3), (std::vector<uint32_t>(3, 0xFFFFFFFFu)));
}

TEST_F(VertexPackTableTest, TableRowsFollowOutputAndInputTypes)
{
    struct Case
    {
        uint32_t uiOutput;
        uint32_t uiInput;
        bool bPacker;
    };
    // A false row means that GetPacker answers null for that pair, so a caller has to test the
    // result before calling it. Output 2 appears with both results, with input 3 and with input
    // 33, which shows that the answer depends on the pair and not on the output type alone.
    const Case akCases[] = {
        {0, 0, true},  {2, 3, true},   {3, 17, true},  {4, 3, true},   {4, 5, true},  {4, 1, true},
        {4, 16, true}, {5, 4, true},   {6, 29, true},  {8, 3, false},  {8, 0, false}, {16, 1, false},
        {17, 3, false}, {2, 33, false}, {18, 1, false},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(VertexPackTable::GetPacker(kCase.uiOutput, kCase.uiInput) != nullptr, kCase.bPacker)
            << kCase.uiOutput << " " << kCase.uiInput;
    NiRefPtr<NiTriShapeData> spData = MakeData();
    std::vector<uint8_t> kOut(12, 0xAB);
    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 8, VertexPackTable::SOURCE_POSITION, 4,
                                           kOut.data()),
              0u)
        << "UBYTE4N packs nothing";
    // The fill byte survives, so a pair without a packer leaves the output alone as well as
    // answering 0.
    EXPECT_EQ(kOut[0], 0xAB);
    // Type 2 needs 12 bytes per vertex. With a stride of 8 each vertex would overwrite part of the
    // one before it, so the call is refused.
    EXPECT_EQ(VertexPackTable::PackElement(3, spData.get(), nullptr, 2, VertexPackTable::SOURCE_POSITION, 8,
                                           kOut.data()),
              0u)
        << "a stride shorter than the element";
    // After Destroy the lookup answers null even for a pair that had a packer above.
    VertexPackTable::Destroy();
    EXPECT_EQ(VertexPackTable::GetPacker(2, 3), nullptr);
}

TEST_F(VertexPackTableTest, NormalizingAndIntegerPackers)
{
    // Bytes 255, 0, 127 as unit and centred; shorts to SHORT2; floats truncated into UBYTE4.
    const uint8_t aucBytes[3] = {255, 0, 127};
    float afOut[3] = {};
    // The frame is filled by hand and given straight to the packers, without PackElement. The
    // three parts of this test share it, so a field that is not set again keeps its value from the
    // part before; the vertex count stays 1 throughout.
    VertexPackFrame kFrame;
    kFrame.usOutputType = 2;
    kFrame.usInputType = 27;  // three unit bytes
    kFrame.usVertexCount = 1;
    kFrame.pucSource = aucBytes;
    kFrame.uiSourceElementSize = 3;
    kFrame.uiSourceStride = 3;
    kFrame.uiOutputElementSize = 12;
    kFrame.uiOutputStride = 12;
    kFrame.pucOutput = reinterpret_cast<uint8_t*>(afOut);
    EXPECT_EQ(VertexPackTable::GetPacker(2, 27)(kFrame), 12u);
    EXPECT_FLOAT_EQ(afOut[0], 1.0f);
    EXPECT_FLOAT_EQ(afOut[1], 0.0f);
    EXPECT_FLOAT_EQ(afOut[2], 127.0f / 255.0f);
    // Same bytes and same sizes, only the input type changes. Centred bytes have their zero at
    // 127, so byte 0 gives -1 and byte 127 gives 0.
    kFrame.usInputType = 23;  // three centred bytes
    EXPECT_EQ(VertexPackTable::GetPacker(2, 23)(kFrame), 12u);
    EXPECT_FLOAT_EQ(afOut[1], -1.0f);
    EXPECT_FLOAT_EQ(afOut[2], 0.0f);

    const float afSource[4] = {3.9f, -2.5f, 300.0f, 7.0f};
    uint8_t aucOut[4] = {};
    kFrame.usOutputType = 5;
    kFrame.usInputType = 3;
    kFrame.pucSource = reinterpret_cast<const uint8_t*>(afSource);
    // The element is three floats long while the stride covers four. The 7.0 lies in the gap
    // between elements and must not be taken for a fourth component, which is why the last output
    // byte is expected to be 0.
    kFrame.uiSourceElementSize = 12;
    kFrame.uiSourceStride = 16;
    kFrame.uiOutputElementSize = 4;
    kFrame.uiOutputStride = 4;
    kFrame.pucOutput = aucOut;
    EXPECT_EQ(VertexPackTable::GetPacker(5, 3)(kFrame), 4u);
    // The fraction is cut off and not rounded: 3.9 gives 3.
    EXPECT_EQ(aucOut[0], 3);
    EXPECT_EQ(aucOut[1], 0xFE);       // -2 keeps its low byte
    // Values above 255 wrap and are not clamped: 300 keeps its low byte, 44.
    EXPECT_EQ(aucOut[2], 300 & 0xFF);
    EXPECT_EQ(aucOut[3], 0) << "a component the source lacks";

    const uint16_t ausShorts[4] = {0x1200, 0x3400, 0x5600, 0x7800};
    uint32_t uiColor = 0;
    kFrame.usOutputType = 4;
    kFrame.usInputType = 20;
    kFrame.pucSource = reinterpret_cast<const uint8_t*>(ausShorts);
    kFrame.uiSourceElementSize = 8;
    kFrame.uiSourceStride = 8;
    kFrame.pucOutput = reinterpret_cast<uint8_t*>(&uiColor);
    EXPECT_EQ(VertexPackTable::GetPacker(4, 20)(kFrame), 4u);
    // Each short gives its high byte to the colour: 0x1200, 0x3400 and 0x5600 become red 0x12,
    // green 0x34 and blue 0x56, and 0x7800 becomes alpha 0x78 in the top byte.
    EXPECT_EQ(uiColor, 0x78123456u);
}

TEST_F(VertexPackTableTest, SkinPartitionsReadDataThroughTheirVertexMapButNotTheirWeights)
{
    NiRefPtr<NiTriShapeData> spData = MakeData();
    SkinPartitionRecord kPartition;
    kPartition.m_usVertices = 2;
    kPartition.m_usBonesPerVertex = 3;
    // Partition vertex 0 is data vertex 2, and partition vertex 1 is data vertex 0. Weights and
    // palette below are already stored in partition order, three entries for each partition
    // vertex.
    kPartition.m_pusVertexMap.reset(new uint16_t[2]{2, 0});
    kPartition.m_pfWeights.reset(new float[6]{0.5f, 0.25f, 0.25f, 1.0f, 0.0f, 0.0f});
    kPartition.m_pucBonePalette.reset(new uint8_t[6]{1, 2, 3, 4, 5, 6});

    std::vector<uint8_t> kOut(2 * 12);
    EXPECT_EQ(VertexPackTable::PackElement(2, spData.get(), &kPartition, 2, VertexPackTable::SOURCE_POSITION, 12,
                                           kOut.data()),
              24u);
    EXPECT_EQ(Read<float>(kOut, 0, 6), (std::vector<float>{7, 8, 9, 1, 2, 3}));
    // The weights come out in their stored order. Sending them through the vertex map as well
    // would ask for the weights of vertex 2, which the six floats do not contain.
    EXPECT_EQ(VertexPackTable::PackElement(2, spData.get(), &kPartition, 2, VertexPackTable::SOURCE_BLEND_WEIGHTS, 12,
                                           kOut.data()),
              24u);
    EXPECT_EQ(Read<float>(kOut, 0, 6), (std::vector<float>{0.5f, 0.25f, 0.25f, 1, 0, 0}));
    // Three bone indices per vertex are padded with 0 to the four bytes of the output element.
    EXPECT_EQ(VertexPackTable::PackElement(2, spData.get(), &kPartition, 4, VertexPackTable::SOURCE_BLEND_INDICES, 4,
                                           kOut.data()),
              8u);
    EXPECT_EQ(Read<uint8_t>(kOut, 0, 8), (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));

    EXPECT_EQ(VertexPackTable::PackElement(2, spData.get(), nullptr, 2, VertexPackTable::SOURCE_BLEND_WEIGHTS, 12,
                                           kOut.data()),
              0u)
        << "weights need a partition";
    // A vertex map naming a vertex the data lacks packs nothing.
    kPartition.m_pusVertexMap[1] = 3;
    // The data holds vertices 0 to 2, so index 3 is one past the end. The first map entry is still
    // valid, yet the whole call answers 0.
    EXPECT_EQ(VertexPackTable::PackElement(2, spData.get(), &kPartition, 2, VertexPackTable::SOURCE_POSITION, 12,
                                           kOut.data()),
              0u);
    EXPECT_EQ(VertexPackTable::PackElement(4, spData.get(), nullptr, 2, VertexPackTable::SOURCE_POSITION, 12,
                                           kOut.data()),
              0u)
        << "more vertices than the data holds";
}

// This is a plain test without the fixture, because the table has to come from the engine start-up
// and not from SetUp.
TEST(RendererLibraryTest, EngineStartupBuildsThePackerTableAndShutdownFreesIt)
{
    EXPECT_EQ(NiDX9RendererLibrary::GetRegistrationCount(), 1u);
    // Clears a table that may be left over, so that IsCreated below can only be true because of
    // the start-up.
    VertexPackTable::Destroy();
    {
        EngineStartupScope kEngine;
        // The checks after the block need this scope to be the one that shuts the engine down when
        // it closes, so the test stops here if it is not the owner.
        ASSERT_TRUE(kEngine.IsOwner());
        EXPECT_TRUE(NiDX9RendererLibrary::IsStarted());
        EXPECT_TRUE(VertexPackTable::IsCreated());
        EXPECT_NE(VertexPackTable::GetPacker(2, 3), nullptr);
        // A second start-up does nothing.
        NiDX9RendererLibrary::Startup();
        EXPECT_TRUE(VertexPackTable::IsCreated());
    }
    EXPECT_FALSE(NiDX9RendererLibrary::IsStarted());
    EXPECT_FALSE(VertexPackTable::IsCreated());
}
