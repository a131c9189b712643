/*
 * Checks how NiLODNode picks the child to show, by distance with NiRangeLODData and by projected
 * size with NiScreenLODData. The helpers build a scene of three levels and a camera at a chosen
 * distance, and a cull pass then tells which child was shown. World ranges, centres and bounds are
 * derived by the node's Update or by UpdateWorldData, so a changed transform or bound needs one of
 * these calls before the results are read. Other tests cover streaming, cloning, equality and
 * debug output.
 */
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiLODNode.h"
#include "engine/core/scene/nodes/NiRangeLODData.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/nodes/NiScreenLODData.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A camera at (-distance, sideways, 0) looking along +x towards the origin.
NiRefPtr<NiCamera> LodCamera(float fDistance, float fSideways = 0.0f, float fScale = 1.0f)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    // The sides have slope 1 at a near distance of 1, and the far plane at 10000 lies well beyond
    // the 2000 units used below, so it is the ranges and not the frustum that hide a child there.
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 10000, false));
    spCamera->SetTranslate(-fDistance, 0, fSideways);
    spCamera->SetLODAdjust(fScale);
    // The world position comes from Update, so this has to follow SetTranslate.
    spCamera->Update(0.0f);
    return spCamera;
}

// Sets the count first to make room, then fills the ranges in the order of the list, so the
// position in the list is the level number.
NiRefPtr<NiRangeLODData> LodRanges(std::initializer_list<std::pair<float, float>> kRanges)
{
    NiRefPtr<NiRangeLODData> spData = new NiRangeLODData;
    spData->SetRangeCount(uint32_t(kRanges.size()));
    uint32_t i = 0;
    for (const auto& kRange : kRanges)
        spData->SetRange(i++, kRange.first, kRange.second);
    return spData;
}

// Holds its own references to the children, so that a test can still compare against a child, or
// keep it alive, after the node has detached it.
struct LodScene
{
    NiRefPtr<NiLODNode> spNode;
    NiRefPtr<NiTriShape> aspChild[3];
};

// A LOD node at the origin with three small triangles and the ranges [0, 10), [10, 50), [50, 1000).
LodScene LodMakeScene()
{
    LodScene kScene;
    kScene.spNode = new NiLODNode;
    for (int i = 0; i < 3; ++i)
    {
        // The three triangles have the same place and size, so which one is visible depends on the
        // chosen level and not on where the camera looks.
        kScene.aspChild[i] = GeomMakeTriangle(NiPoint3(0, 0, 0), 0.5f);
        kScene.spNode->AttachChild(kScene.aspChild[i].get());
    }
    kScene.spNode->SetLODData(LodRanges({{0, 10}, {10, 50}, {50, 1000}}).get());
    // Derives the world centre and world ranges from the data that was just attached; the level
    // choice works with these.
    kScene.spNode->Update(0.0f);
    return kScene;
}

// The geometry the culler finds under the scene for the camera.
NiGeometry* LodShown(NiAVObject* pkScene, NiCamera* pkCamera)
{
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(pkCamera, pkScene, nullptr);
    // Returns the geometry when exactly one was found. No geometry and several both give null, so
    // a null result does not tell the two apart.
    return kSet.GetCount() == 1 ? kSet.GetAt(0) : nullptr;
}
} // namespace

TEST(NiLODNodeTest, DistanceRangesChooseTheChild)
{
    LodScene kScene = LodMakeScene();
    EXPECT_EQ(kScene.spNode->GetIndex(), 0);
    // A distance of 30 lies in [10, 50) and gives level 1, while 5 lies in [0, 10) and gives level
    // 0. At 2000 the last range, ending at 1000, is passed: nothing is shown and the index becomes
    // -1.
    EXPECT_EQ(LodShown(kScene.spNode.get(), LodCamera(30).get()), kScene.aspChild[1].get());
    EXPECT_EQ(LodShown(kScene.spNode.get(), LodCamera(5).get()), kScene.aspChild[0].get());
    EXPECT_EQ(LodShown(kScene.spNode.get(), LodCamera(2000).get()), nullptr);
    EXPECT_EQ(kScene.spNode->GetIndex(), -1);
    // Level 1 without its child falls back to child 0.
    kScene.spNode->DetachChildAt(1);
    // Detaching leaves slot 1 empty instead of moving the later children down. If they moved, 30
    // units would show the third triangle here.
    EXPECT_EQ(LodShown(kScene.spNode.get(), LodCamera(30).get()), kScene.aspChild[0].get());
}

TEST(NiLODNodeTest, TheCamerasDistanceScaleAndViewAxisMeasureTheDistance)
{
    LodScene kScene = LodMakeScene();
    // Scale 2 switches at half the distances: 30 units count as 60.
    EXPECT_EQ(LodShown(kScene.spNode.get(), LodCamera(30, 0, 2.0f).get()), kScene.aspChild[2].get());
    // Far to the side but only 5 units along the view axis: level 0 (the child itself is at
    // the centre and still inside the wide frustum).
    NiRefPtr<NiRangeLODData> spRanges = static_cast<NiRangeLODData*>(kScene.spNode->GetLODData());
    NiRefPtr<NiCamera> spSideways = LodCamera(5, 4);
    EXPECT_EQ(spRanges->GetLODLevel(spSideways.get(), kScene.spNode.get()), 0);
}

TEST(NiLODNodeTest, WorldRangesFollowTheNodesScaleAndTheCentreItsTransform)
{
    LodScene kScene = LodMakeScene();
    NiRangeLODData* pkRanges = static_cast<NiRangeLODData*>(kScene.spNode->GetLODData());
    pkRanges->SetCenter(NiPoint3(1, 0, 0));
    kScene.spNode->SetScale(2.0f);
    kScene.spNode->SetTranslate(0, 5, 0);
    // Update carries the data into world space. Scale 2 turns the range 10 to 50 into 20 to 100,
    // and the centre (1, 0, 0) becomes (2, 0, 0), then (2, 5, 0) with the translation.
    kScene.spNode->Update(0.0f);
    float fNear = 0.0f;
    float fFar = 0.0f;
    ASSERT_TRUE(pkRanges->GetWorldRange(1, fNear, fFar));
    EXPECT_EQ(fNear, 20.0f);
    EXPECT_EQ(fFar, 100.0f);
    EXPECT_TRUE(pkRanges->GetWorldCenter().Equals(NiPoint3(2, 5, 0)));
    // Three ranges have the indices 0 to 2, so 3 is reported as a failure.
    EXPECT_FALSE(pkRanges->GetWorldRange(3, fNear, fFar));
}

TEST(NiLODNodeTest, RangeIndicesFollowIncreasingNearDistances)
{
    NiRefPtr<NiRangeLODData> spSorted = LodRanges({{0, 10}, {10, 50}, {50, 1000}});
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(spSorted->GetLODIndex(i), i);
    // Indices outside the ranges are clamped to the nearest end: -4 gives 0, and 9 gives 2, the
    // last of three.
    EXPECT_EQ(spSorted->GetLODIndex(-4), 0);
    EXPECT_EQ(spSorted->GetLODIndex(9), 2);
    // The near distances run 50, 0, 10, so the second range starts nearer than the first, and
    // asking for index 1 stays at 0.
    NiRefPtr<NiRangeLODData> spUnsorted = LodRanges({{50, 1000}, {0, 10}, {10, 50}});
    EXPECT_EQ(spUnsorted->GetLODIndex(0), 0);
    EXPECT_EQ(spUnsorted->GetLODIndex(1), 0);
    NiRefPtr<NiRangeLODData> spEmpty = new NiRangeLODData;
    // With no ranges there is no valid index, so both queries answer -1, and the level query does
    // so even with a null node.
    EXPECT_EQ(spEmpty->GetLODIndex(0), -1);
    EXPECT_EQ(spEmpty->GetLODLevel(LodCamera(1).get(), nullptr), -1);
    // Shrinking keeps the first ranges.
    spSorted->SetRangeCount(1);
    float fNear = 0.0f;
    float fFar = 0.0f;
    ASSERT_TRUE(spSorted->GetRange(0, fNear, fFar));
    EXPECT_EQ(fFar, 10.0f);
}

TEST(NiLODNodeTest, ADisabledNodeKeepsItsIndex)
{
    LodScene kScene = LodMakeScene();
    // With the choice by distance switched off, the index set by hand decides. A camera at 5 units
    // would otherwise pick child 0.
    kScene.spNode->SetLODActive(false);
    kScene.spNode->SetIndex(2);
    EXPECT_EQ(LodShown(kScene.spNode.get(), LodCamera(5).get()), kScene.aspChild[2].get());
}

TEST(NiLODNodeTest, StreamingKeepsTheRangesAndOldFilesHoldThemInline)
{
    GeomLoaderScope kScope;
    LodScene kScene = LodMakeScene();
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(kScene.spNode.get());
    ASSERT_TRUE(spCopy);
    EXPECT_TRUE(kScene.spNode->IsEqual(spCopy.get()));
    const NiLODNode* pkCopy = static_cast<const NiLODNode*>(spCopy.get());
    // The loaded node must have received data of the same class, not merely some LOD data, before
    // the casts below rely on it.
    ASSERT_TRUE(IsExactKindOf(&NiRangeLODData::ms_kTypeRecord, pkCopy->GetLODData()));

    // In this older version the centre and ranges are part of the node's own record. The body
    // below is written field by field in the order the loader reads it, so a field left out or
    // misplaced would shift everything after it.
    const uint32_t uiVersion = GeomVersion(10, 0, 1, 2);
    GeomBytes kBody;
    kBody.U32(0);                                          // NiObject group index
    kBody.U32(0).U32(0).U32(NiObjectStream::kNullLinkId);  // name, extra data, controller
    // A 16-bit word, then the transform: zero translation, an identity 3x3 rotation and scale 1.
    kBody.U16(0x0010).Floats({0, 0, 0}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(1.0f);
    kBody.U32(0).U32(NiObjectStream::kNullLinkId);         // properties, collision object
    kBody.U32(0).U32(0);                                   // children, effects
    kBody.U16(1).I32(0);                                   // switch flags, index
    // Centre (1, 2, 3), a count of 2, then the near and far pairs 0 to 15 and 15 to 90.
    kBody.Floats({1, 2, 3}).U32(2).Floats({0, 15, 15, 90}); // inline centre and ranges
    GeomFileBuilder kBuilder(uiVersion);
    kBuilder.Top(kBuilder.Add("NiLODNode", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
    const NiLODNode* pkOld = static_cast<const NiLODNode*>(kStream.GetObjectAt(0));
    // The inline values must end up in a separate NiRangeLODData object, just as with the newer
    // layout.
    ASSERT_TRUE(IsExactKindOf(&NiRangeLODData::ms_kTypeRecord, pkOld->GetLODData()));
    const NiRangeLODData* pkRanges = static_cast<const NiRangeLODData*>(pkOld->GetLODData());
    EXPECT_EQ(pkRanges->GetRangeCount(), 2u);
    EXPECT_TRUE(pkRanges->GetCenter().Equals(NiPoint3(1, 2, 3)));
    float fNear = 0.0f;
    float fFar = 0.0f;
    ASSERT_TRUE(pkRanges->GetRange(1, fNear, fFar));
    EXPECT_EQ(fNear, 15.0f);
    EXPECT_EQ(fFar, 90.0f);

    // A range count beyond the file refuses it.
    std::vector<unsigned char> kBad = kBuilder.Build();
    // The count is the uint32 before the four range floats and the 8-byte top-level list.
    kBad[kBad.size() - 8 - 16 - 4 + 2] = 0x40;
    // Setting the third byte of the little-endian count turned 2 into 0x00400002, about four
    // million ranges. The loader must notice this against the file size. A new stream is used so
    // that the error code belongs to this load.
    NiObjectStream kBadStream;
    EXPECT_FALSE(GeomLoad(kBadStream, kBad));
    EXPECT_EQ(kBadStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
}

TEST(NiLODNodeTest, EqualityOfLODDataClonesAndDebugLines)
{
    LodScene kA = LodMakeScene();
    LodScene kB = LodMakeScene();
    EXPECT_TRUE(kA.spNode->IsEqual(kB.spNode.get()));
    // Moves the far distance of one range from 10 to 11, which is enough to make the nodes differ.
    // The two scenes were built separately, so the equality above compares contents and not
    // pointers.
    static_cast<NiRangeLODData*>(kB.spNode->GetLODData())->SetRange(0, 0, 11);
    EXPECT_FALSE(kA.spNode->IsEqual(kB.spNode.get()));
    // Data of different classes are not compared.
    kB.spNode->SetLODData(new NiScreenLODData);
    EXPECT_TRUE(kA.spNode->IsEqual(kB.spNode.get()));
    kB.spNode->SetLODData(nullptr);
    // Data on one side and none on the other is a difference, and it is checked both ways round
    // because either node may be the one without data.
    EXPECT_FALSE(kA.spNode->IsEqual(kB.spNode.get()));
    EXPECT_FALSE(kB.spNode->IsEqual(kA.spNode.get()));
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*kB.spNode), "NULL LOD Data"));

    NiRefPtr<NiObject> spClone = kA.spNode->Clone();
    const NiLODNode* pkClone = static_cast<const NiLODNode*>(spClone.get());
    ASSERT_NE(pkClone->GetLODData(), nullptr);
    // The clone owns a data object of its own with equal contents, so changing the ranges of one
    // node leaves the other alone.
    EXPECT_NE(pkClone->GetLODData(), kA.spNode->GetLODData());
    EXPECT_TRUE(kA.spNode->IsEqual(pkClone));
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*kA.spNode), "range[1] = 10   50"));
}

TEST(NiScreenLODDataTest, ProjectedSizesPickTheFirstProportionReached)
{
    NiRefPtr<NiScreenLODData> spData = new NiScreenLODData;
    spData->SetProportionCount(3);
    spData->SetProportion(0, 0.5f);
    spData->SetProportion(1, 0.25f);
    spData->SetProportion(2, 0.1f);
    NiRefPtr<NiLODNode> spNode = new NiLODNode;
    // Default frustum slopes 0.5: size = radius / distance x 2.
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetTranslate(-10, 0, 0);
    spCamera->Update(0.0f);
    struct Case
    {
        float fRadius;
        int32_t iLevel;
    };
    // The distance is 10, so a radius of 1.5 gives size 0.3, which misses 0.5 but reaches 0.25:
    // level 1. A radius of 0.25 gives 0.05, below the three proportions, and so level 3, one past
    // the last. A radius of 3 gives 0.6, which reaches the first: level 0.
    for (const Case& kCase : {Case{1.5f, 1}, Case{0.25f, 3}, Case{3.0f, 0}})
    {
        NiSphereBound kBound;
        kBound.m_fRadius = kCase.fRadius;
        spData->SetBound(kBound);
        // Carries the new bound into world space. Without it the level would still be taken from
        // the previous radius.
        spData->UpdateWorldData(spNode.get());
        EXPECT_EQ(spData->GetLODLevel(spCamera.get(), spNode.get()), kCase.iLevel) << kCase.fRadius;
    }
    // Inside the sphere: level 0 whatever the proportions.
    NiSphereBound kHuge;
    kHuge.m_fRadius = 20.0f;
    spData->SetBound(kHuge);
    // By the formula, radius 20 at distance 10 gives size 4, far below 100, so level 0 can come
    // only from the check that the camera is inside the sphere.
    spData->SetProportion(0, 100.0f);
    spData->UpdateWorldData(spNode.get());
    EXPECT_EQ(spData->GetLODLevel(spCamera.get(), spNode.get()), 0);
    // Three proportions separate four levels, so indices are clamped to 0 through 3.
    EXPECT_EQ(spData->GetLODIndex(-1), 0);
    EXPECT_EQ(spData->GetLODIndex(7), 3);
    EXPECT_EQ(spData->GetLODIndex(1), 1);
}

TEST(NiScreenLODDataTest, AnEmptyBoundIsGatheredFromTheChildrenOnceAndKept)
{
    NiRefPtr<NiLODNode> spNode = new NiLODNode;
    NiRefPtr<NiTriShape> spChild = GeomMakeTriangle(NiPoint3(100, 0, 0), 2.0f);
    spNode->AttachChild(spChild.get());
    NiRefPtr<NiScreenLODData> spData = new NiScreenLODData;
    spNode->SetLODData(spData.get());
    spNode->SetTranslate(0, 10, 0);
    // The data has no bound yet, so this Update gathers it from the attached child and then moves
    // it by the node's translation.
    spNode->Update(0.0f);
    // The child's bound, not a sphere that also holds the old centre.
    EXPECT_TRUE(spData->GetWorldBound().m_kCenter.Equals(NiPoint3(100, 10, 0)));
    EXPECT_FLOAT_EQ(spData->GetWorldBound().m_fRadius, 2.0f);
    // The stored bound is in the node's own space, so it lacks the translation of 10 along y that
    // the world centre has.
    EXPECT_TRUE(spData->GetBound().m_kCenter.Equals(NiPoint3(100, 0, 0)));
    // Kept afterwards: moving the child does not change it.
    spChild->SetTranslate(50, 0, 0);
    // Moving the node still moves the world centre, from y = 10 to y = 20. Gathering the child's
    // bound again would have put x at 150.
    spNode->SetTranslate(0, 20, 0);
    spNode->Update(1.0f);
    EXPECT_TRUE(spData->GetWorldBound().m_kCenter.Equals(NiPoint3(100, 20, 0)));
}

TEST(NiScreenLODDataTest, StreamingEqualityAndDebugLines)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiScreenLODData> spData = new NiScreenLODData;
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(1, 2, 3);
    kBound.m_fRadius = 4.0f;
    spData->SetBound(kBound);
    spData->SetProportionCount(2);
    spData->SetProportion(0, 0.5f);
    spData->SetProportion(1, 0.125f);
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spCopy);
    EXPECT_TRUE(spData->IsEqual(spCopy.get()));
    NiRefPtr<NiLODData> spDuplicate = spData->Duplicate();
    EXPECT_TRUE(spData->IsEqual(spDuplicate.get()));
    // Changed after both copies were made. The file copy still holds 0.125, so the comparison must
    // fail, while the debug lines below show the new 0.25.
    spData->SetProportion(1, 0.25f);
    EXPECT_FALSE(spData->IsEqual(spCopy.get()));
    const std::vector<std::string> kLines = GeomDebugLines(*spData);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiScreenLODData ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "Proportion[1] = 0.25"));
    EXPECT_TRUE(GeomHasLine(kLines, "Bound = (1, 2, 3) , 4"));
}
