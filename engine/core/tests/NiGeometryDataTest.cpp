/*
 * Checks geometry data as an object in memory and as a stored layout: bounds, flags words, array
 * sizes, equality, vertex order, version differences, shared memory groups and the refusal of bad
 * files. Load tests describe the content in a GeomDataSpec, turn it into bytes with GdtShapeBody,
 * wrap these in a GeomFileBuilder and read them through an NiObjectStream. GdtExpectFull compares
 * the result with the values of GdtFullSpec, so these two must change together. Arrays passed to a
 * constructor or to ReplaceArrays belong to the data from then on, which is why no test frees
 * them.
 */
#include "engine/core/geometry/GeometryGroupRegistry.h"
#include "engine/core/geometry/NiAdditionalGeometryData.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/stream/StreamGroup.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

namespace
{
// Three vertices with every array and two texture sets.
GeomDataSpec GdtFullSpec()
{
    GeomDataSpec kSpec;
    kSpec.usVertices = 3;
    kSpec.kPositions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    kSpec.kNormals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    kSpec.kColors = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f};
    kSpec.usSets = 2;
    // The sets lie one after the other, three pairs each, so set 1 starts at the seventh float and
    // its vertex 1 is (0.25, 0.5).
    kSpec.kTextures = {0, 0, 1, 0, 0, 1, 0.5f, 0.5f, 0.25f, 0.5f, 0.5f, 0.25f};
    kSpec.afBound[0] = 0.5f;
    kSpec.afBound[1] = 0.5f;
    // The three points need a radius of about 0.707. Storing 0.75 makes it show if a loader
    // computes the bound anew instead of reading it.
    kSpec.afBound[3] = 0.75f;
    return kSpec;
}

// The body of an NiTriShapeData over a geometry-data part: triangle (0, 1, 2), no shared normals.
GeomBytes GdtShapeBody(uint32_t uiVersion, const GeomDataSpec& kSpec)
{
    GeomBytes kBody = GeomDataBody(uiVersion, kSpec);
    kBody.U16(1).U32(3);
    if (uiVersion >= GeomVersion(10, 0, 1, 17))
        kBody.U8(1);
    kBody.U16s({0, 1, 2}).U16(0);
    return kBody;
}

// Gives null when the load fails or yields no object; the stream belongs to the caller, who can
// still ask it for the error. The cast is unchecked, so the first top object has to be an
// NiTriShapeData.
NiRefPtr<NiTriShapeData> GdtLoadShape(NiObjectStream& kStream, const std::vector<unsigned char>& kFile)
{
    if (!GeomLoad(kStream, kFile) || kStream.GetObjectCount() < 1)
        return nullptr;
    return static_cast<NiTriShapeData*>(kStream.GetObjectAt(0));
}

// A failed ASSERT in here leaves this helper and not the calling test, which goes on afterwards.
void GdtExpectFull(const NiTriShapeData& kData)
{
    ASSERT_EQ(kData.GetVertexCount(), 3u);
    ASSERT_NE(kData.GetVertices(), nullptr);
    EXPECT_EQ(kData.GetVertices()[1].x, 1.0f);
    ASSERT_NE(kData.GetNormals(), nullptr);
    EXPECT_EQ(kData.GetNormals()[2].z, 1.0f);
    ASSERT_NE(kData.GetColors(), nullptr);
    EXPECT_EQ(kData.GetColors()[2].a, 0.5f);
    EXPECT_EQ(kData.GetTextureSets(), 2u);
    ASSERT_NE(kData.GetTextureSet(1), nullptr);
    EXPECT_EQ(kData.GetTextureSet(1)[1].x, 0.25f);
    EXPECT_EQ(kData.GetBound().m_fRadius, 0.75f);
    EXPECT_EQ(kData.GetBound().m_kCenter.x, 0.5f);
    EXPECT_EQ(kData.GetTriangleCount(), 1u);
}
} // namespace

TEST(NiGeometryDataTest, ConstructionComputesTheBoundAndTakesANewId)
{
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData({{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2});
    // The points span x from -1 to 1 and y from 0 to 2, so the middle is (0, 1, 0).
    EXPECT_EQ(spData->GetBound().m_kCenter.x, 0.0f);
    EXPECT_EQ(spData->GetBound().m_kCenter.y, 1.0f);
    EXPECT_GT(spData->GetBound().m_fRadius, 0.99f);
    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::MUTABLE);
    // MUTABLE sets no bits in this word, so fresh data without change marks reads 0.
    EXPECT_EQ(spData->GetDirtyFlags(), 0u);

    NiRefPtr<NiTriShapeData> spNext = new NiTriShapeData;
    // Ids run upward in 16 bits, and the cast lets 65535 be followed by 0. No other geometry data
    // may be created between the two objects, or their ids are no longer neighbours.
    EXPECT_EQ(uint16_t(spData->GetDataID() + 1), spNext->GetDataID());
}

TEST(NiGeometryDataTest, NoVerticesOrNoPositionsGiveTheEmptyBound)
{
    // A position array is present but the count is 0, so its one entry must not enter the bound.
    NiRefPtr<NiTriShapeData> spEmpty = new NiTriShapeData(0, new NiPoint3[1], nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(spEmpty->GetBound().m_fRadius, 0.0f);
    // Four vertices are announced with normals alone; with no positions to read, the bound stays
    // empty at the origin.
    NiRefPtr<NiTriShapeData> spNoPositions =
        new NiTriShapeData(4, nullptr, new NiPoint3[4], nullptr, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(spNoPositions->GetBound().m_fRadius, 0.0f);
    EXPECT_TRUE(spNoPositions->GetBound().m_kCenter.Equals(NiPoint3::ZERO));
}

TEST(NiGeometryDataTest, NormalBinormalTangentDataHoldsThreeSections)
{
    NiRefPtr<NiTriShapeData> spData =
        new NiTriShapeData(2, GeomPoints({{0, 0, 0}, {1, 1, 1}}), nullptr, nullptr, nullptr, 0, 0x1000, 0, nullptr);
    EXPECT_EQ(spData->GetNormalBinormalTangentMethod(), 0x1000u);
    // Method 0x1000 gives the normal array three sections of one entry per vertex: 3 * 2 = 6.
    // Index 5 is therefore vertex 1 in the last section.
    EXPECT_EQ(spData->GetNormalEntryCount(), 6u);
    const uint32_t uiWithoutNormals = spData->GetGroupSize();
    spData->CreateNormals(true);
    ASSERT_NE(spData->GetNormals(), nullptr);
    EXPECT_EQ(spData->GetNormals()[5].z, 0.0f);
    // Six entries of 12 bytes each: 72 bytes more than before.
    EXPECT_EQ(spData->GetGroupSize() - uiWithoutNormals, 36u * 2);
    // A mark in the very last entry shows after the round trip that all three sections are written
    // and read, not the first alone.
    spData->GetNormals()[5] = NiPoint3(7, 8, 9);

    GeomLoaderScope kScope;
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spCopy);
    const NiTriShapeData* pkCopy = static_cast<const NiTriShapeData*>(spCopy.get());
    ASSERT_NE(pkCopy->GetNormals(), nullptr);
    EXPECT_EQ(pkCopy->GetNormals()[5].y, 8.0f);
    EXPECT_TRUE(spData->IsEqual(pkCopy));
}

TEST(NiGeometryDataTest, GroupSizeCountsEachHeldArray)
{
    NiRefPtr<NiTriShapeData> spData = new NiTriShapeData(4, new NiPoint3[4], new NiPoint3[4], new NiColorRGBA[4],
                                                         new NiFloatPair[12], 3, 0, 0, nullptr);
    // Positions 48, normals 48, colours 64 and three texture sets of 32 each: 256 bytes.
    EXPECT_EQ(spData->GetGroupSize(), 12u * 4 + 12u * 4 + 16u * 4 + 8u * 4 * 3);
}

TEST(NiGeometryDataTest, TextureSetsAreFoundByIndexAndNeverBeyondTheCount)
{
    NiFloatPair* pkTextures = new NiFloatPair[6];
    // Index 3 is vertex 0 of set 1, as each set takes one pair per vertex.
    pkTextures[3] = NiFloatPair(0.25f, 0.75f);
    NiRefPtr<NiTriShapeData> spData =
        new NiTriShapeData(3, new NiPoint3[3], nullptr, nullptr, pkTextures, 2, 0, 0, nullptr);
    EXPECT_EQ(spData->GetTextureSet(0), pkTextures);
    EXPECT_EQ(spData->GetTextureSet(1), pkTextures + 3);
    EXPECT_EQ(spData->GetTextureSet(1)->y, 0.75f);
    // Sets 0 and 1 exist, so 2 is the first index past the end and gives null instead of a pointer
    // behind the array.
    EXPECT_EQ(spData->GetTextureSet(2), nullptr);
    // Two sets are announced without an array; the lookup must answer null and not compute an
    // offset from null.
    NiRefPtr<NiTriShapeData> spNone = new NiTriShapeData(3, new NiPoint3[3], nullptr, nullptr, nullptr, 2, 0, 0, nullptr);
    EXPECT_EQ(spNone->GetTextureSet(0), nullptr);
}

TEST(NiGeometryDataTest, ConsistencyAndChangeMarksShareOneWord)
{
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData({{0, 0, 0}}, {});
    // The two masks together are 0x0009. The 0x4000 lies in the consistency bits and is dropped,
    // so marking a change cannot switch the consistency.
    spData->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::TEXTURE_MASK | 0x4000);
    EXPECT_EQ(spData->GetDirtyFlags(), 0x0009u);
    spData->SetConsistency(NiGeometryData::VOLATILE);
    EXPECT_EQ(spData->GetDirtyFlags(), 0x8009u);
    // STATIC (0x4000) replaces VOLATILE (0x8000) and is not added to it, which would give 0xC009;
    // the change marks stay.
    spData->SetConsistency(NiGeometryData::STATIC);
    EXPECT_EQ(spData->GetDirtyFlags(), 0x4009u);
    // Removes the marks 0x0009 and leaves the consistency bits alone.
    spData->ClearChangeMarks();
    EXPECT_EQ(spData->GetDirtyFlags(), 0x4000u);
}

TEST(NiGeometryDataTest, SavingWritesOnlyTheConsistency)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Four marks are set, yet the copy reads 0x4000: they stay out of the file, and loading sets
    // none of its own.
    spData->MarkAsChanged(0x000F);
    spData->SetConsistency(NiGeometryData::STATIC);
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spCopy);
    EXPECT_EQ(static_cast<NiTriShapeData*>(spCopy.get())->GetDirtyFlags(), 0x4000u);
}

TEST(NiGeometryDataTest, ColoursOnOneSideMakeDataUnequalInEitherOrder)
{
    // The colour array is the one difference between the two kinds. Both directions are asked
    // because a comparison guided by its own arrays alone would miss the colours when the plain
    // data is on the left.
    auto make = [](bool bColors) {
        return NiRefPtr<NiTriShapeData>(new NiTriShapeData(2, GeomPoints({{0, 0, 0}, {1, 0, 0}}), nullptr,
                                                           bColors ? new NiColorRGBA[2] : nullptr, nullptr, 0, 0, 0,
                                                           nullptr));
    };
    NiRefPtr<NiTriShapeData> spPlain = make(false);
    NiRefPtr<NiTriShapeData> spColored = make(true);
    // The temporary lives until the end of the statement, so the pointer stays valid during the
    // comparison.
    EXPECT_TRUE(spPlain->IsEqual(make(false).get()));
    EXPECT_FALSE(spPlain->IsEqual(spColored.get()));
    EXPECT_FALSE(spColored->IsEqual(spPlain.get()));
}

TEST(NiGeometryDataTest, EqualityComparesEveryArrayAndTheFlags)
{
    // Each entry changes one thing, through a lambda without captures, which converts to the plain
    // function pointer.
    struct Case
    {
        const char* pcWhat;
        void (*pfnChange)(NiTriShapeData&);
    };
    // The position entry writes through the array pointer, which leaves the stored bound as it
    // was, so the comparison of the arrays has to find the difference. The bound entry puts an
    // empty bound in place of the one computed from two points one unit apart.
    const Case akCases[] = {
        {"position", [](NiTriShapeData& k) { k.GetVertices()[1].z = 5; }},
        {"normal", [](NiTriShapeData& k) { k.GetNormals()[0].x = 1; }},
        {"colour", [](NiTriShapeData& k) { k.GetColors()[1].g = 1; }},
        {"texture", [](NiTriShapeData& k) { k.GetTextures()[1].y = 3; }},
        {"keep", [](NiTriShapeData& k) { k.SetKeepFlags(0x33); }},
        {"compress", [](NiTriShapeData& k) { k.SetCompressFlags(1); }},
        {"bound", [](NiTriShapeData& k) { k.SetBound(NiSphereBound()); }},
        {"additional", [](NiTriShapeData& k) { k.SetAdditionalGeometryData(new NiAdditionalGeometryData); }},
    };
    auto make = []() {
        return NiRefPtr<NiTriShapeData>(new NiTriShapeData(2, GeomPoints({{0, 0, 0}, {1, 0, 0}}), new NiPoint3[2],
                                                           new NiColorRGBA[2], new NiFloatPair[2], 1, 0, 0, nullptr));
    };
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiTriShapeData> spA = make();
        NiRefPtr<NiTriShapeData> spB = make();
        // Equal before the change, so the inequality after it can come from nothing else.
        EXPECT_TRUE(spA->IsEqual(spB.get())) << kCase.pcWhat;
        kCase.pfnChange(*spB);
        EXPECT_FALSE(spA->IsEqual(spB.get())) << kCase.pcWhat;
    }
    // Change marks, consistency and id are not compared.
    NiRefPtr<NiTriShapeData> spA = make();
    NiRefPtr<NiTriShapeData> spB = make();
    spB->MarkAsChanged(3);
    spB->SetConsistency(NiGeometryData::STATIC);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
}

TEST(NiGeometryDataTest, ReplaceArraysKeepsPassThroughBitsAndRecomputesTheBound)
{
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData({{0, 0, 0}}, {});
    NiPoint3* pkOld = spData->GetVertices();
    spData->MarkAsChanged(2);
    spData->SetConsistency(NiGeometryData::STATIC);
    const uint16_t usId = spData->GetDataID();
    // Allocated while the data still holds the old array, so the two addresses must differ and the
    // check below means something. After the swap pkOld is good for comparing addresses and must
    // not be read through.
    NiPoint3* pkNew = GeomPoints({{10, 0, 0}, {12, 0, 0}});
    spData->ReplaceArrays(2, pkNew, nullptr, nullptr, new NiFloatPair[4], 2, 0x2000);
    EXPECT_NE(spData->GetVertices(), pkOld);
    EXPECT_EQ(spData->GetVertexCount(), 2u);
    // Points at x = 10 and 12: centre 11, radius 1. The bound follows the new positions without a
    // separate call.
    EXPECT_EQ(spData->GetBound().m_kCenter.x, 11.0f);
    EXPECT_EQ(spData->GetBound().m_fRadius, 1.0f);
    // The method and the number of texture sets share one word: 0x2000 | 2.
    EXPECT_EQ(spData->GetDataFlags(), 0x2002u);
    // Mark 2 and STATIC (0x4000) were both set before the swap and are still there.
    EXPECT_EQ(spData->GetDirtyFlags(), 0x4002u);
    EXPECT_EQ(spData->GetDataID(), usId);
    // The same array stays; null drops it.
    spData->ReplaceArrays(2, pkNew, nullptr, nullptr, nullptr, 0, 0);
    // Passing the array already held must not free it, or the data would be left with a dangling
    // pointer.
    EXPECT_EQ(spData->GetVertices(), pkNew);
    EXPECT_EQ(spData->GetTextures(), nullptr);
}

TEST(NiGeometryDataTest, VerticesCompareLexicographicallyOverTheChosenParts)
{
    NiColorRGBA* pkColors = new NiColorRGBA[3];
    pkColors[0] = NiColorRGBA(1, 0, 0, 1);
    pkColors[1] = NiColorRGBA(0, 0, 0, 1);
    pkColors[2] = NiColorRGBA(0, 0, 0, 1);
    NiRefPtr<NiTriShapeData> spData = new NiTriShapeData(3, GeomPoints({{1, 2, 3}, {1, 2, 3}, {0, 9, 9}}), nullptr,
                                                         pkColors, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(spData->CompareVertices(0, 1, NiGeometryData::COMPARE_POSITION), 0);
    // The positions tie, so the colours decide: red 1 against 0 gives 1, and -1 with the indices
    // swapped.
    EXPECT_EQ(spData->CompareVertices(0, 1, NiGeometryData::COMPARE_POSITION | NiGeometryData::COMPARE_COLOR), 1);
    EXPECT_EQ(spData->CompareVertices(1, 0, NiGeometryData::COMPARE_POSITION | NiGeometryData::COMPARE_COLOR), -1);
    // x decides first: 0 < 1 gives -1 although y and z are larger.
    EXPECT_EQ(spData->CompareVertices(2, 0, NiGeometryData::COMPARE_POSITION), -1);
    // Normals are not there, so asking for them compares nothing.
    EXPECT_EQ(spData->CompareVertices(0, 1, NiGeometryData::COMPARE_NORMAL), 0);

    std::unique_ptr<uint16_t[]> spOrder;
    std::unique_ptr<uint16_t[]> spRank;
    // Gives a permutation and its inverse: spOrder[place] is the vertex, spRank[vertex] the place.
    // Vertex 2 leads by its x, then 1 comes before 0 by red, so the order is {2, 1, 0} and the
    // rank of vertex 2 is 0.
    spData->SortVertexIndices(NiGeometryData::COMPARE_POSITION | NiGeometryData::COMPARE_COLOR, spOrder, spRank);
    EXPECT_EQ(spOrder[0], 2u);
    EXPECT_EQ(spOrder[1], 1u);
    EXPECT_EQ(spOrder[2], 0u);
    for (uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(spRank[spOrder[i]], i);
}

TEST(NiGeometryDataTest, EveryVersionLayoutLoads)
{
    struct Case
    {
        uint32_t uiVersion;
        bool bForced; // below what the stream's header accepts
    };
    const Case akCases[] = {
        {GeomVersion(4, 0, 0, 2), true},    {GeomVersion(4, 2, 1, 0), false},   {GeomVersion(5, 0, 0, 2), false},
        {GeomVersion(5, 0, 0, 10), false},  {GeomVersion(10, 0, 0, 1), false},  {GeomVersion(10, 0, 0, 2), false},
        {GeomVersion(10, 0, 1, 16), false}, {GeomVersion(10, 0, 1, 17), false}, {GeomVersion(10, 1, 0, 114), false},
        {GeomVersion(10, 3, 0, 7), false},  {kGeomCurrentVersion, false},
    };
    GeomLoaderScope kScope;
    for (const Case& kCase : akCases)
    {
        GeomDataSpec kSpec = GdtFullSpec();
        // These three are set for all versions, also for those whose layout has no place for them;
        // there the loaded data has to show zero.
        kSpec.usConsistency = NiGeometryData::STATIC;
        kSpec.ucKeep = 0x11;
        kSpec.ucCompress = 3;
        GeomFileBuilder kBuilder(kCase.uiVersion, kCase.bForced ? GeomVersion(4, 2, 1, 0) : 0);
        kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(kCase.uiVersion, kSpec)));
        std::unique_ptr<NiObjectStream> spStream(kCase.bForced ? new GeomForcedVersionStream(kCase.uiVersion)
                                                                : new NiObjectStream);
        NiRefPtr<NiTriShapeData> spData = GdtLoadShape(*spStream, kBuilder.Build());
        ASSERT_TRUE(spData) << std::hex << kCase.uiVersion << " " << spStream->GetLastErrorText();
        GdtExpectFull(*spData);
        const bool bHasFlags = kCase.uiVersion >= GeomVersion(10, 0, 1, 16);
        EXPECT_EQ(spData->GetKeepFlags(), bHasFlags ? 0x11u : 0u) << std::hex << kCase.uiVersion;
        EXPECT_EQ(spData->GetCompressFlags(), bHasFlags ? 3u : 0u) << std::hex << kCase.uiVersion;
        const bool bHasConsistency = kCase.uiVersion >= GeomVersion(5, 0, 0, 10);
        EXPECT_EQ(spData->GetConsistency(), bHasConsistency ? uint32_t(NiGeometryData::STATIC) : 0u)
            << std::hex << kCase.uiVersion;
        // GdtExpectFull looks at the triangle count alone. The last index is right only if the
        // byte before the indices was handled as the version demands.
        EXPECT_EQ(spData->GetTriList()[2], 2u);
    }
}

TEST(NiGeometryDataTest, OldFilesTakeOnlyTheSetCountBeforeFiveZeroZeroTen)
{
    GeomLoaderScope kScope;
    for (uint32_t uiVersion : {GeomVersion(5, 0, 0, 2), GeomVersion(5, 0, 0, 10)})
    {
        GeomDataSpec kSpec = GdtFullSpec();
        // With no normals stored, the method bits have no array read before them that they could
        // contradict.
        kSpec.kNormals.clear();
        // Bits 6-11 of the word: taken only from 5.0.0.10 on.
        kSpec.usNBTMethod = 0x0840;
        GeomFileBuilder kBuilder(uiVersion);
        kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(uiVersion, kSpec)));
        NiObjectStream kStream;
        NiRefPtr<NiTriShapeData> spData = GdtLoadShape(kStream, kBuilder.Build());
        ASSERT_TRUE(spData);
        EXPECT_EQ(spData->GetDataFlags(), uiVersion < GeomVersion(5, 0, 0, 10) ? 0x0002u : 0x0842u);
    }
}

TEST(NiGeometryDataTest, CurrentFilesRoundTripWithEveryField)
{
    GeomLoaderScope kScope;
    GeomDataSpec kSpec = GdtFullSpec();
    kSpec.ucKeep = 0x33;
    kSpec.ucCompress = 1;
    kSpec.usConsistency = NiGeometryData::VOLATILE;
    // Links count the objects in the order they are added: the shape data is 0, the extra data 1.
    // The latter is not a top object and is reached through this link.
    kSpec.uiAdditionalLink = 1;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(kGeomCurrentVersion, kSpec)));
    // Extra vertex data with no streams and no blocks: vertex count, stream count, block count.
    kBuilder.Add("NiAdditionalGeometryData", GeomBytes().U16(0).U32(0).U32(0));
    NiObjectStream kStream;
    NiRefPtr<NiTriShapeData> spData = GdtLoadShape(kStream, kBuilder.Build());
    ASSERT_TRUE(spData) << kStream.GetLastErrorText();
    ASSERT_NE(spData->GetAdditionalGeometryData(), nullptr);
    EXPECT_EQ(spData->GetKeepFlags(), 0x33u);
    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::VOLATILE);

    // The program's own save is byte for byte the layout read above.
    const std::vector<unsigned char> kSaved = GeomSave({spData.get()});
    // Complete files are compared, so the order and width of the fields and the order of the
    // objects must match the builder, not just the values.
    EXPECT_EQ(kSaved, kBuilder.Build());
}

TEST(NiGeometryDataTest, AdditionalDataLinksMustNameAdditionalData)
{
    GeomLoaderScope kScope;
    GeomDataSpec kSpec = GdtFullSpec();
    // Object 1 exists but is a second NiTriShapeData. The number is valid, so the check of the
    // class has to refuse it.
    kSpec.uiAdditionalLink = 1;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(kGeomCurrentVersion, kSpec)));
    kBuilder.Add("NiTriShapeData", GdtShapeBody(kGeomCurrentVersion, GdtFullSpec()));
    NiObjectStream kStream;
    EXPECT_FALSE(GeomLoad(kStream, kBuilder.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
}

TEST(NiGeometryDataTest, GroupedFilesCarveEveryArrayFromTheGroup)
{
    GeomLoaderScope kScope;
    GeomDataSpec kSpec = GdtFullSpec();
    // One group is added below, and 1 names it.
    kSpec.uiGroup = 1;
    // 36 + 36 + 48 + 48 bytes.
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    // Per vertex, positions and normals take 12 bytes each, colours 16 and the two texture sets 8
    // each. The four arrays fill the group to its last byte.
    kBuilder.AddGroup(168);
    kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(kGeomCurrentVersion, kSpec)));
    NiRefPtr<NiTriShapeData> spData;
    StreamGroup* pkGroup = nullptr;
    {
        NiObjectStream kStream;
        spData = GdtLoadShape(kStream, kBuilder.Build());
        ASSERT_TRUE(spData) << kStream.GetLastErrorText();
        pkGroup = spData->GetGroup();
        ASSERT_NE(pkGroup, nullptr);
        // One share per carved array: positions, normals, colours and textures.
        EXPECT_EQ(pkGroup->GetObjectCount(), 4u);
        const unsigned char* pucVertices = reinterpret_cast<const unsigned char*>(spData->GetVertices());
        // An address inside the block shows that the positions lie in the group and not in an
        // allocation of their own.
        EXPECT_GE(pucVertices, pkGroup->GetBlock());
        EXPECT_LT(pucVertices, pkGroup->GetBlock() + pkGroup->GetSize());
    }
    // The stream has let go; the data's arrays keep the group alive.
    GdtExpectFull(*spData);
    EXPECT_EQ(spData->GetGroupSize(), 168u);

    // Saving keeps the group; the file reloads with the same arrays.
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spCopy);
    EXPECT_NE(static_cast<NiTriShapeData*>(spCopy.get())->GetGroup(), nullptr);
    EXPECT_TRUE(spData->IsEqual(spCopy.get()));

    // Dropping arrays returns their shares; the group goes with the last (checked by the
    // sanitizer: nothing leaks and nothing is freed twice).
    spData->ReplaceArrays(3, spData->GetVertices(), nullptr, nullptr, nullptr, 0, 0);
    // The positions were handed back and keep their share, so pkGroup is still valid here; the
    // other three shares have been returned.
    EXPECT_EQ(pkGroup->GetObjectCount(), 1u);
    // An array from outside takes the place of the last carved one. From here on pkGroup dangles
    // and must not be used.
    spData->ReplaceArrays(3, GeomPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(spData->GetGroup(), nullptr);
    spData = nullptr;
}

TEST(NiGeometryDataTest, DataWithoutArraysDoesNotKeepItsGroup)
{
    GeomLoaderScope kScope;
    GeomDataSpec kEmpty;
    kEmpty.uiGroup = 1;
    GeomDataSpec kFull = GdtFullSpec();
    kFull.uiGroup = 1;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.AddGroup(168);
    GeomBytes kEmptyBody = GeomDataBody(kGeomCurrentVersion, kEmpty);
    // A shape part without triangles: count 0, index count 0, the byte before the indices 0, and
    // no shared normals.
    kEmptyBody.U16(0).U32(0).U8(0).U16(0);
    kBuilder.Top(kBuilder.Add("NiTriShapeData", kEmptyBody));
    kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(kGeomCurrentVersion, kFull)));
    NiRefPtr<NiObject> spEmpty;
    NiRefPtr<NiObject> spFull;
    {
        NiObjectStream kStream;
        ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        spEmpty = kStream.GetObjectAt(0);
        spFull = kStream.GetObjectAt(1);
    }
    // The file names the group for both objects, but a share comes with an array and this data has
    // none. Keeping the pointer would let it outlast the group.
    EXPECT_EQ(spEmpty->GetGroup(), nullptr);
    EXPECT_NE(spFull->GetGroup(), nullptr);
    // Saving the empty data names no group.
    spFull = nullptr;
    // The full data held the last shares, so the group no longer exists when this save runs.
    EXPECT_FALSE(GeomSave({spEmpty.get()}).empty());
}

TEST(NiGeometryDataTest, BadFilesAreRefused)
{
    struct Case
    {
        const char* pcWhat;
        std::vector<unsigned char> kFile;
    };
    std::vector<Case> kCases;
    {
        // The group is smaller than the arrays carved from it.
        GeomDataSpec kSpec = GdtFullSpec();
        kSpec.uiGroup = 1;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        // The arrays need 168 bytes, so 100 cannot hold them.
        kBuilder.AddGroup(100);
        kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(kGeomCurrentVersion, kSpec)));
        kCases.push_back({"group too small", kBuilder.Build()});
    }
    {
        GeomDataSpec kSpec = GdtFullSpec();
        // The table has a single group, so 5 names none.
        kSpec.uiGroup = 5;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        kBuilder.AddGroup(168);
        kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(kGeomCurrentVersion, kSpec)));
        kCases.push_back({"group beyond the table", kBuilder.Build()});
    }
    {
        // 60000 vertices announced, three present.
        GeomDataSpec kSpec = GdtFullSpec();
        // The positions alone would need 60000 * 12 = 720000 bytes. No shape part is added, as
        // reading has to stop before it.
        kSpec.usVertices = 60000;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        kBuilder.Top(kBuilder.Add("NiTriShapeData", GeomDataBody(kGeomCurrentVersion, kSpec)));
        kCases.push_back({"vertex count beyond the file", kBuilder.Build()});
    }
    {
        // Three sections of normals announced after a one-section normal array was read.
        GeomDataSpec kSpec = GdtFullSpec();
        kSpec.usNBTMethod = 0x1000;
        // In this version the word with the method follows the normals: three entries are already
        // read when 3 * 3 = 9 turn out to be needed.
        const uint32_t uiVersion = GeomVersion(5, 0, 0, 10);
        GeomFileBuilder kBuilder(uiVersion);
        kBuilder.Top(kBuilder.Add("NiTriShapeData", GdtShapeBody(uiVersion, kSpec)));
        kCases.push_back({"late binormal method", kBuilder.Build()});
    }
    {
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        GeomBytes kBody = GdtShapeBody(kGeomCurrentVersion, GdtFullSpec());
        // The shape's own tail is 2 + 4 + 1 + 6 + 2 = 15 bytes. Cutting 30 removes it together
        // with 15 bytes of the geometry part before it.
        const std::vector<unsigned char> kBytes(kBody.Get().begin(), kBody.Get().end() - 30);
        GeomBytes kCut;
        kCut.Raw(kBytes);
        kBuilder.Add("NiTriShapeData", kCut);
        kCases.push_back({"truncated body", kBuilder.Build()});
    }
    GeomLoaderScope kScope;
    for (const Case& kCase : kCases)
    {
        // A new stream for each case, so that no error code or object is left over from the one
        // before.
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kCase.kFile)) << kCase.pcWhat;
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << kCase.pcWhat;
        // A refused file must leave no half-read objects in the stream.
        EXPECT_EQ(kStream.GetObjectCount(), 0u) << kCase.pcWhat;
    }
}

TEST(NiGeometryDataTest, DestructionAsksTheRendererToDropItsData)
{
    // Creating the renderer is enough for the data to find it, as nothing here passes it on. It
    // has to outlive the data, hence the inner block; the purge is counted after that block.
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    {
        NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData({{0, 0, 0}}, {});
    }
    EXPECT_EQ(kRenderer.CountCalls("PurgeGeometryData"), 1u);
}

TEST(NiGeometryDataTest, DebugLinesNameEveryField)
{
    NiRefPtr<NiTriShapeData> spData =
        new NiTriShapeData(3, new NiPoint3[3], nullptr, nullptr, new NiFloatPair[6], 2, 0x1000, 0, nullptr);
    spData->SetKeepFlags(5);
    const std::vector<std::string> kLines = GeomDebugLines(*spData);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiGeometryData ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usVertices = 3"));
    // The method is printed in decimal: 0x1000 is 4096.
    EXPECT_TRUE(GeomHasLine(kLines, "NormalBinormalTangent = 4096"));
    EXPECT_TRUE(GeomHasLine(kLines, "Num Texture Sets = 2"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_ucKeepFlags = 5"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_spAdditionalGeomData = 0"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usTriangles = 0"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_uiTriListLength = 0"));
}

TEST(NiGeometryDataTest, TheGroupRegistryBaseAnswersNothingAndIsCurrentWhileItLives)
{
    // Fails if a registry created elsewhere is still alive: the constructor makes a registry the
    // current one, and the destructor takes that back.
    EXPECT_EQ(GeometryGroupRegistry::GetCurrent(), nullptr);
    {
        GeometryGroupRegistry kRegistry;
        EXPECT_EQ(GeometryGroupRegistry::GetCurrent(), &kRegistry);
        // The base class manages no groups: creation gives null, a null group counts as empty, and
        // the other calls report false, here with null arguments throughout.
        EXPECT_EQ(kRegistry.CreateGroup(2), nullptr);
        EXPECT_TRUE(kRegistry.IsGroupEmpty(nullptr));
        EXPECT_FALSE(kRegistry.AddToGroup(nullptr, nullptr, nullptr));
        EXPECT_FALSE(kRegistry.RemoveFromGroup(nullptr, nullptr));
        EXPECT_FALSE(kRegistry.DestroyGroup(nullptr));
    }
    EXPECT_EQ(GeometryGroupRegistry::GetCurrent(), nullptr);
}
