/*
 * Exercises a scene node whose sort mode decides whether the geometry culled below it is marked as
 * unsorted, and the way that mode is stored in files. One test culls a small tree into a visible
 * set and reads the no-sort flag back from the shapes. The other builds node bodies field by
 * field, loads them, and then checks the mode through a round trip, a comparison and a clone. The
 * body helper must write its fields in exactly the order the stream reads them.
 */
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
NiRefPtr<NiCamera> SanCamera()
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 1000, false));
    spCamera->Update(0.0f);
    return spCamera;
}

// The NiObject (old files), NiObjectNET, NiAVObject and NiNode parts of an empty node body.
GeomBytes SanNodePart(uint32_t uiVersion)
{
    GeomBytes kBody;
    if (uiVersion <= GeomVersion(10, 1, 0, 113))
        kBody.U32(0);
    kBody.U32(0).U32(0).U32(NiObjectStream::kNullLinkId);
    kBody.U16(0x0010).Floats({0, 0, 0}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(1.0f);
    kBody.U32(0).U32(NiObjectStream::kNullLinkId);
    kBody.U32(0).U32(0);
    return kBody;
}
} // namespace

TEST(NiSortAdjustNodeTest, TheModeSetsOrClearsTheSortOffFlagOfCulledGeometry)
{
    NiRefPtr<NiSortAdjustNode> spNode = new NiSortAdjustNode;
    EXPECT_EQ(spNode->GetSortingMode(), NiSortAdjustNode::SORTING_INHERIT);
    NiRefPtr<NiNode> spGroup = new NiNode;
    NiRefPtr<NiTriShape> spDeep = GeomMakeTriangle(NiPoint3(10, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spDirect = GeomMakeTriangle(NiPoint3(12, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spOutside = GeomMakeTriangle(NiPoint3(-12, 0, 0), 1.0f);
    spGroup->AttachChild(spDeep.get());
    spNode->AttachChild(spGroup.get());
    spNode->AttachChild(spDirect.get());
    spNode->AttachChild(spOutside.get());
    spNode->Update(0.0f);
    NiRefPtr<NiTriShape> spEarlier = GeomMakeTriangle(NiPoint3(10, 0, 0), 1.0f);
    spEarlier->Update(0.0f);

    NiRefPtr<NiCamera> spCamera = SanCamera();
    NiVisibleSet kSet;
    kSet.Add(spEarlier.get()); // already in the set: not the node's
    NiSceneCuller kCuller(&kSet);
    spNode->SetSortingMode(NiSortAdjustNode::SORTING_OFF);
    kCuller.Process(spCamera.get(), spNode.get(), nullptr);
    // The three are the earlier shape, the nested one and the direct one; the shape at x = -12
    // lies outside the view. Process therefore adds to the set it was given and does not empty it
    // first.
    EXPECT_EQ(kSet.GetCount(), 3u);
    EXPECT_TRUE(spDeep->GetNoSort());
    EXPECT_TRUE(spDirect->GetNoSort());
    EXPECT_FALSE(spOutside->GetNoSort());
    EXPECT_FALSE(spEarlier->GetNoSort());

    // The flags are still on from the first pass, so this pass has to clear them; a node that
    // merely left them alone would fail here.
    spNode->SetSortingMode(NiSortAdjustNode::SORTING_INHERIT);
    kCuller.Process(spCamera.get(), spNode.get(), nullptr);
    EXPECT_FALSE(spDeep->GetNoSort());
    EXPECT_FALSE(spDirect->GetNoSort());
}

TEST(NiSortAdjustNodeTest, FilesClampLargeModesAndOldFilesCarryADroppedAccumulatorLink)
{
    GeomLoaderScope kScope;
    struct Case
    {
        uint32_t uiVersion;
        int32_t iStored;
        int32_t iLoaded;
    };
    // A stored 2 becomes 0, not 1, while -3 is kept, so the limit works on the upper end alone.
    const Case akCases[] = {
        {kGeomCurrentVersion, 1, 1},
        {kGeomCurrentVersion, 2, 0},
        {kGeomCurrentVersion, -3, -3},
        {GeomVersion(10, 0, 1, 0), 1, 1},
    };
    for (const Case& kCase : akCases)
    {
        GeomBytes kBody = SanNodePart(kCase.uiVersion);
        kBody.I32(kCase.iStored);
        if (kCase.uiVersion < kGeomCurrentVersion)
            kBody.U32(NiObjectStream::kNullLinkId);
        GeomFileBuilder kBuilder(kCase.uiVersion);
        kBuilder.Top(kBuilder.Add("NiSortAdjustNode", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        const NiSortAdjustNode* pkNode = static_cast<const NiSortAdjustNode*>(kStream.GetObjectAt(0));
        EXPECT_EQ(pkNode->GetSortingMode(), kCase.iLoaded) << kCase.iStored;
    }
    NiRefPtr<NiSortAdjustNode> spNode = new NiSortAdjustNode;
    spNode->SetSortingMode(1);
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spNode.get());
    ASSERT_TRUE(spCopy);
    EXPECT_TRUE(spNode->IsEqual(spCopy.get()));
    NiRefPtr<NiObject> spClone = spNode->Clone();
    EXPECT_EQ(static_cast<NiSortAdjustNode*>(spClone.get())->GetSortingMode(), 1);
    static_cast<NiSortAdjustNode*>(spClone.get())->SetSortingMode(0);
    EXPECT_FALSE(spNode->IsEqual(spClone.get()));
}
