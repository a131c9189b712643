/*
 * Checks the bone transforms, bounds and vertex weights of skin data across file versions, round
 * trips, comparison and refusal of bad input. SkdBody writes bodies by hand in the layout of a
 * given version, and SkdLoad turns them into an object, while SkinMakeData builds objects directly
 * for the equality and round-trip cases. The weight count and the weight array are separate facts:
 * a bone can keep its count while its array is null, and such data still saves, loads and compares
 * equal. A GeomLoaderScope has to be alive around the loads.
 */
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/tests/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A skin-data body of the version: skin transform, bones each with translation (b, 0, 0), bound
// radius b + 1 and the given weights.
GeomBytes SkdBody(uint32_t uiVersion, const std::vector<std::vector<std::pair<uint16_t, float>>>& kBones,
                  bool bHasWeights = true, uint32_t uiBoneCount = 0xFFFFFFFFu,
                  uint32_t uiPartitionLink = NiObjectStream::kNullLinkId)
{
    GeomBytes kBody = SkinObjectBody(uiVersion);
    SkinTransformBytes(kBody, NiPoint3(0, 0, 5));
    // 0xFFFFFFFF means "use the real number of bones". Any other value is written as given, which
    // lets a test announce more bones than the body holds.
    kBody.U32(uiBoneCount != 0xFFFFFFFFu ? uiBoneCount : uint32_t(kBones.size()));
    if (uiVersion >= GeomVersion(4, 0, 0, 1) && uiVersion <= GeomVersion(10, 1, 0, 100))
        kBody.U32(uiPartitionLink);
    if (uiVersion >= GeomVersion(4, 1, 0, 13))
        kBody.U8(bHasWeights ? 1 : 0);
    for (size_t b = 0; b < kBones.size(); ++b)
    {
        SkinTransformBytes(kBody, NiPoint3(float(b), 0, 0));
        kBody.Floats({0, 0, 0, float(b) + 1});
        // The count is written even when the weights are left out, so a loader can keep it without
        // having an array.
        kBody.U16(uint16_t(kBones[b].size()));
        if (!bHasWeights && uiVersion >= GeomVersion(4, 1, 0, 13))
            continue;
        for (const auto& kWeight : kBones[b])
            kBody.U16(kWeight.first).F32(kWeight.second);
    }
    if (uiVersion == GeomVersion(4, 1, 0, 9))
        kBody.U8(0);
    return kBody;
}

// Returns null when the load fails or yields no object. The returned pointer holds its own
// reference, but the cast is unchecked, so the first object in the file must be skin data.
NiRefPtr<NiSkinData> SkdLoad(NiObjectStream& kStream, const GeomFileBuilder& kBuilder)
{
    if (!GeomLoad(kStream, kBuilder.Build()) || kStream.GetObjectCount() < 1)
        return nullptr;
    return static_cast<NiSkinData*>(kStream.GetObjectAt(0));
}
} // namespace

TEST(NiSkinDataTest, CurrentFilesLoadEveryBoneAndWeight)
{
    GeomLoaderScope kScope;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    // Bone 0 has two entries, vertex 0 at 1.0 and vertex 2 at 0.25; bone 1 has one. Vertex 2 at
    // entry 1 makes sure that the stored vertex number is read and not the entry's position.
    kBuilder.Top(kBuilder.Add("NiSkinData", SkdBody(kGeomCurrentVersion, {{{0, 1.0f}, {2, 0.25f}}, {{1, 0.5f}}})));
    NiObjectStream kStream;
    NiRefPtr<NiSkinData> spData = SkdLoad(kStream, kBuilder);
    ASSERT_TRUE(spData);
    EXPECT_EQ(spData->GetSkinTransform().m_kTranslate.z, 5.0f);
    ASSERT_EQ(spData->GetBoneCount(), 2u);
    const NiSkinData::BoneData* pkBones = spData->GetBoneData();
    // For bone 1 SkdBody writes translation x = 1 and radius 1 + 1 = 2, so these values show that
    // the second bone record was read from the right offset.
    EXPECT_EQ(pkBones[1].m_kSkinToBone.m_kTranslate.x, 1.0f);
    EXPECT_EQ(pkBones[1].m_kBound.m_fRadius, 2.0f);
    ASSERT_EQ(pkBones[0].m_usVerts, 2u);
    ASSERT_TRUE(pkBones[0].m_spBoneVertData);
    EXPECT_EQ(pkBones[0].m_spBoneVertData[1].m_usVert, 2u);
    EXPECT_EQ(pkBones[0].m_spBoneVertData[1].m_fWeight, 0.25f);
    EXPECT_EQ(spData->GetOldSkinPartition(), nullptr);
}

TEST(NiSkinDataTest, FilesWithoutWeightsKeepTheCountsOnly)
{
    GeomLoaderScope kScope;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Top(kBuilder.Add("NiSkinData", SkdBody(kGeomCurrentVersion, {{{0, 1.0f}, {1, 1.0f}}}, false)));
    NiObjectStream kStream;
    NiRefPtr<NiSkinData> spData = SkdLoad(kStream, kBuilder);
    ASSERT_TRUE(spData);
    EXPECT_EQ(spData->GetBoneData()[0].m_usVerts, 2u);
    EXPECT_EQ(spData->GetBoneData()[0].m_spBoneVertData, nullptr);
}

TEST(NiSkinDataTest, OlderLayoutsLoad)
{
    // 4.1.0.12 has no has-weights byte (weights always present); 4.1.0.9 ends with a spare
    // byte; 10.1.0.100 carries the old partition link.
    for (uint32_t uiVersion : {GeomVersion(4, 1, 0, 9), GeomVersion(4, 1, 0, 12), GeomVersion(10, 1, 0, 100)})
    {
        // Adds the packed version number to any failure message, since the three layouts share the
        // same checks.
        SCOPED_TRACE(uiVersion);
        GeomLoaderScope kScope;
        GeomFileBuilder kBuilder(uiVersion, kGeomCurrentVersion);
        kBuilder.Top(kBuilder.Add("NiSkinData", SkdBody(uiVersion, {{{3, 0.75f}}})));
        // The stream is told which layout to read, as in the builder call above, where the body's
        // version and the current version are passed separately.
        GeomForcedVersionStream kStream(uiVersion);
        ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        NiSkinData* pkData = static_cast<NiSkinData*>(kStream.GetObjectAt(0));
        ASSERT_EQ(pkData->GetBoneCount(), 1u);
        ASSERT_TRUE(pkData->GetBoneData()[0].m_spBoneVertData);
        EXPECT_EQ(pkData->GetBoneData()[0].m_spBoneVertData[0].m_usVert, 3u);
        EXPECT_EQ(pkData->GetBoneData()[0].m_spBoneVertData[0].m_fWeight, 0.75f);
    }
}

TEST(NiSkinDataTest, RoundTripKeepsWeightsWhenTheFirstBoneMovesNothing)
{
    GeomLoaderScope kScope;
    // The first bone has no weights at all. If the has-weights byte were decided from bone 0
    // alone, the arm's two entries would be lost on saving.
    SkinTestBone kRoot;
    kRoot.kBound.m_fRadius = 3.0f;
    SkinTestBone kArm;
    kArm.kWeights = {{0, 0.5f}, {4, 1.0f}};
    kArm.kBind.m_kTranslate = NiPoint3(1, 2, 3);
    NiTransform3D kSkin;
    kSkin.m_fScale = 2.0f;
    NiRefPtr<NiSkinData> spData = SkinMakeData({kRoot, kArm}, kSkin);

    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    NiSkinData* pkLoaded = static_cast<NiSkinData*>(spLoaded.get());
    ASSERT_TRUE(pkLoaded->GetBoneData()[1].m_spBoneVertData);
    EXPECT_EQ(pkLoaded->GetBoneData()[1].m_spBoneVertData[1].m_usVert, 4u);
    // Compared in both directions, so that neither object can pass merely by holding a subset of
    // the other's data.
    EXPECT_TRUE(spData->IsEqual(pkLoaded));
    EXPECT_TRUE(pkLoaded->IsEqual(spData.get()));
}

TEST(NiSkinDataTest, EqualityComparesTransformsBoundsAndEveryEntry)
{
    SkinTestBone kBone;
    kBone.kWeights = {{0, 0.5f}, {1, 0.5f}};
    NiRefPtr<NiSkinData> spA = SkinMakeData({kBone});
    EXPECT_TRUE(spA->IsEqual(SkinMakeData({kBone}).get()));

    // Each variant starts as a copy of kBone and changes a single value, so every mismatch points
    // to one compared field.
    SkinTestBone kOtherWeight = kBone;
    kOtherWeight.kWeights[1].second = 0.25f;
    EXPECT_FALSE(spA->IsEqual(SkinMakeData({kOtherWeight}).get()));
    SkinTestBone kOtherVertex = kBone;
    kOtherVertex.kWeights[1].first = 2;
    EXPECT_FALSE(spA->IsEqual(SkinMakeData({kOtherVertex}).get()));
    SkinTestBone kOtherBound = kBone;
    kOtherBound.kBound.m_fRadius = 1.0f;
    EXPECT_FALSE(spA->IsEqual(SkinMakeData({kOtherBound}).get()));
    SkinTestBone kOtherBind = kBone;
    kOtherBind.kBind.m_fScale = 0.5f;
    EXPECT_FALSE(spA->IsEqual(SkinMakeData({kOtherBind}).get()));
    NiTransform3D kSkin;
    kSkin.m_kTranslate.y = 1.0f;
    EXPECT_FALSE(spA->IsEqual(SkinMakeData({kBone}, kSkin).get()));
    // The first bone is identical in both, so the comparison has to notice the bone count, 1
    // against 2.
    EXPECT_FALSE(spA->IsEqual(SkinMakeData({kBone, kBone}).get()));
}

TEST(NiSkinDataTest, FreeVertexWeightsKeepsTheCounts)
{
    SkinTestBone kBone;
    kBone.kWeights = {{0, 1.0f}, {1, 1.0f}};
    NiRefPtr<NiSkinData> spData = SkinMakeData({kBone, kBone});
    // Only the arrays are dropped. The count of 2 stays on both bones, so a null array must be
    // checked for before the count is used to walk it.
    spData->FreeVertexWeights();
    for (uint32_t b = 0; b < 2; ++b)
    {
        EXPECT_EQ(spData->GetBoneData()[b].m_spBoneVertData, nullptr);
        EXPECT_EQ(spData->GetBoneData()[b].m_usVerts, 2u);
    }
    // Freed weights travel as a file without weights and come back equal.
    GeomLoaderScope kScope;
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spData->IsEqual(spLoaded.get()));
}

TEST(NiSkinDataTest, BadFilesAreRefused)
{
    struct Case
    {
        const char* pcName;
        GeomBytes kBody;
    };
    // The body announces 268,435,456 bones and contains one.
    GeomBytes kTooManyBones = SkdBody(kGeomCurrentVersion, {{{0, 1.0f}}}, true, 0x10000000u);
    // A weight count beyond what is left of the file.
    GeomBytes kTooManyWeights = SkinObjectBody(kGeomCurrentVersion);
    SkinTransformBytes(kTooManyWeights);
    // One bone with its weights present; the transform, bound and count that follow are valid up
    // to the weight count.
    kTooManyWeights.U32(1).U8(1);
    SkinTransformBytes(kTooManyWeights);
    // An entry takes six bytes, a 16-bit vertex and a float, so 5000 of them need 30,000 bytes
    // where only one entry follows.
    kTooManyWeights.Floats({0, 0, 0, 1}).U16(5000).U16(0).F32(1.0f);
    // A truncated bone record.
    GeomBytes kTruncated = SkinObjectBody(kGeomCurrentVersion);
    SkinTransformBytes(kTruncated);
    // Two bones are announced, but the body ends after the first three floats of bone 0's
    // transform.
    kTruncated.U32(2).U8(1).Floats({1, 0, 0});

    std::vector<Case> kCases = {{"bone count", kTooManyBones},
                                {"weight count", kTooManyWeights},
                                {"truncated", kTruncated}};
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        GeomLoaderScope kScope;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        kBuilder.Top(kBuilder.Add("NiSkinData", kCase.kBody));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kBuilder.Build()));
        // The three bodies fail at different points of the load and must still report the same
        // error code.
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
}

TEST(NiSkinDataTest, AnOldPartitionLinkMustNameAPartition)
{
    // The last version that still carries the partition link, so the loader has to resolve it.
    const uint32_t uiVersion = GeomVersion(10, 1, 0, 100);
    GeomLoaderScope kScope;
    GeomFileBuilder kBuilder(uiVersion);
    // The skin data links itself instead of a partition.
    kBuilder.Top(kBuilder.Add("NiSkinData", SkdBody(uiVersion, {{{0, 1.0f}}}, true, 0xFFFFFFFFu, 0)));
    NiObjectStream kStream;
    EXPECT_FALSE(GeomLoad(kStream, kBuilder.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
}
