/*
 * Checks NiLinesData, geometry data that carries one connectivity byte per vertex. Files are built
 * in memory, loaded and saved again, and must come back byte for byte. The other tests compare
 * objects with and without flags and make sure that a file ending too early is refused.
 */
#include "engine/core/geometry/NiLinesData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Writes the common geometry part with as many vertices as there are flags, then the flags
// themselves at the very end. For {1, 0, 1, 0} that is four points from (0, 0, 0) to (3, 0, 0),
// followed by the bytes 1, 0, 1, 0.
GeomBytes LdBody(const std::vector<uint8_t>& kFlags)
{
    GeomDataSpec kData;
    kData.usVertices = uint16_t(kFlags.size());
    for (size_t i = 0; i < kFlags.size(); ++i)
        kData.kPositions.insert(kData.kPositions.end(), {float(i), 0, 0});
    GeomBytes kBody = GeomDataBody(kGeomCurrentVersion, kData);
    for (uint8_t ucFlag : kFlags)
        kBody.U8(ucFlag);
    return kBody;
}
} // namespace

TEST(NiLinesDataTest, ConnectivityBytesLoadAndRoundTrip)
{
    const std::vector<std::vector<uint8_t>> kPatterns = {{1, 1, 1, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}};
    for (const std::vector<uint8_t>& kFlags : kPatterns)
    {
        GeomLoaderScope kScope;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        kBuilder.Top(kBuilder.Add("NiLinesData", LdBody(kFlags)));
        NiObjectStream kStream;
        ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        NiLinesData* pkData = static_cast<NiLinesData*>(kStream.GetObjectAt(0));
        // Must hold before the next line reads four bytes through this pointer.
        ASSERT_NE(pkData->GetFlags(), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(pkData->GetFlags(), pkData->GetFlags() + 4), kFlags);
        // Saving gives the same bytes back.
        EXPECT_EQ(GeomSave({pkData}), kBuilder.Build());
    }
}

TEST(NiLinesDataTest, EqualityComparesTheFlags)
{
    NiRefPtr<NiLinesData> spA = new NiLinesData;
    NiRefPtr<NiLinesData> spB = new NiLinesData;
    // Two vertices each, so the flag arrays given below must have two bytes.
    spA->ReplaceArrays(2, new NiPoint3[2], nullptr, nullptr, nullptr, 0, 0);
    spB->ReplaceArrays(2, new NiPoint3[2], nullptr, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    // One object now has flags and the other has none. That must count as a difference from either
    // side, without reading the absent array.
    spA->SetFlags(std::unique_ptr<uint8_t[]>(new uint8_t[2]{1, 0}));
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    EXPECT_FALSE(spB->IsEqual(spA.get()));
    // Same length with one byte different, so the contents are compared and not just the presence
    // of flags.
    spB->SetFlags(std::unique_ptr<uint8_t[]>(new uint8_t[2]{1, 1}));
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->SetFlags(std::unique_ptr<uint8_t[]>(new uint8_t[2]{1, 0}));
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    // Lines have no faces to take normals from, so the call must leave the data without any.
    spA->CalculateNormals();
    EXPECT_EQ(spA->GetNormals(), nullptr);
    const std::vector<std::string> kLines = GeomDebugLines(*spA);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiLinesData ---"));
}

TEST(NiLinesDataTest, AShortFileIsRefused)
{
    GeomLoaderScope kScope;
    std::vector<unsigned char> kBody = LdBody({1, 1, 1, 1}).Get();
    // Removes exactly the four connectivity bytes. The common part stays whole, so loading fails
    // at the point where the flags are read.
    for (int i = 0; i < 4; ++i)
        kBody.pop_back();
    GeomBytes kShort;
    kShort.Raw(kBody);
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Add("NiLinesData", kShort);
    NiObjectStream kStream;
    EXPECT_FALSE(GeomLoad(kStream, kBuilder.Build()));
}
