/*
 * Checks that a BSP node hands its two children to the culler in an order that depends on which
 * side of the node's plane the camera is. BspMakeScene builds a node with a plane across the x
 * axis and two triangles, and BspCullOrder culls it from a point on that axis and returns the
 * geometry in the order it reached the visible set. The other tests cover the limit of two child
 * slots, the world plane derived from the model plane, and streaming, cloning and debug lines.
 */
#include "engine/core/scene/nodes/NiBSPNode.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct BspScene
{
    NiRefPtr<NiBSPNode> spNode;
    NiRefPtr<NiTriShape> spChild0;
    NiRefPtr<NiTriShape> spChild1;
};

// A BSP node over the plane x = fPlaneX with two triangles at x = 20.
BspScene BspMakeScene(float fPlaneX)
{
    BspScene kScene;
    kScene.spNode = new NiBSPNode;
    // A normal and a point on the plane; with the normal along +x the plane constant equals
    // fPlaneX, and larger x is the positive side.
    kScene.spNode->SetModelPlane(NiPlaneEquation(NiPoint3(1, 0, 0), NiPoint3(fPlaneX, 0, 0)));
    // Both triangles have the same x and lie one unit to either side of the axis, so both are in
    // view and neither is nearer. Only the plane can decide their order.
    kScene.spChild0 = GeomMakeTriangle(NiPoint3(20, 1, 0), 0.5f);
    kScene.spChild1 = GeomMakeTriangle(NiPoint3(20, -1, 0), 0.5f);
    kScene.spNode->SetChildAt(0, kScene.spChild0.get());
    kScene.spNode->SetChildAt(1, kScene.spChild1.get());
    // Needed before culling, since it derives the world plane and the world bounds from the model
    // values.
    kScene.spNode->Update(0.0f);
    return kScene;
}

std::vector<NiGeometry*> BspCullOrder(NiAVObject* pkScene, float fCameraX)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 1000, false));
    spCamera->SetTranslate(fCameraX, 0, 0);
    spCamera->Update(0.0f);
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), pkScene, nullptr);
    std::vector<NiGeometry*> kOrder;
    // The set is read in the order in which the culler added to it, which is the order of visiting
    // the children.
    for (uint32_t i = 0; i < kSet.GetCount(); ++i)
        kOrder.push_back(kSet.GetAt(i));
    return kOrder;
}
} // namespace

TEST(NiBSPNodeTest, TheCamerasSideOfThePlaneOrdersTheChildren)
{
    BspScene kScene = BspMakeScene(5.0f);
    const std::vector<NiGeometry*> kZeroFirst = {kScene.spChild0.get(), kScene.spChild1.get()};
    const std::vector<NiGeometry*> kOneFirst = {kScene.spChild1.get(), kScene.spChild0.get()};
    // Negative side: child 1 first.
    EXPECT_EQ(BspCullOrder(kScene.spNode.get(), 0.0f), kOneFirst);
    // Positive side: child 0 first.
    EXPECT_EQ(BspCullOrder(kScene.spNode.get(), 10.0f), kZeroFirst);
    // On the plane the viewing direction decides: (1, 0, 0) as a point lies on the negative side
    // of x = 5 ...
    EXPECT_EQ(BspCullOrder(kScene.spNode.get(), 5.0f), kOneFirst);
    // ... and on the positive side of x = 0.5.
    BspScene kNear = BspMakeScene(0.5f);
    // The direction as a point gives 1 - 0.5 = 0.5 here, positive, against 1 - 5 = -4 in the case
    // before.
    EXPECT_EQ(BspCullOrder(kNear.spNode.get(), 0.5f),
              (std::vector<NiGeometry*>{kNear.spChild0.get(), kNear.spChild1.get()}));
    // A missing child is skipped.
    kScene.spNode->DetachChildAt(1);
    // From this side child 1 would come first; its slot is now empty and child 0 still follows.
    EXPECT_EQ(BspCullOrder(kScene.spNode.get(), 0.0f), (std::vector<NiGeometry*>{kScene.spChild0.get()}));
}

TEST(NiBSPNodeTest, OnlyTwoChildSlotsExist)
{
    BspScene kScene = BspMakeScene(5.0f);
    NiRefPtr<NiTriShape> spThird = GeomMakeTriangle(NiPoint3(20, 0, 0), 0.5f);
    // Both slots are taken, so the call leaves the node as it was and the third triangle without a
    // parent.
    kScene.spNode->AttachChild(spThird.get());
    EXPECT_EQ(kScene.spNode->GetChildCount(), 2u);
    EXPECT_EQ(spThird->GetParent(), nullptr);
    // Index 2 is past the last slot: the call answers null and the array does not grow.
    EXPECT_EQ(kScene.spNode->SetChildAt(2, spThird.get()), nullptr);
    EXPECT_EQ(kScene.spNode->GetArrayCount(), 2u);
    kScene.spNode->DetachChildAt(0);
    // With slot 0 free the same call succeeds and fills the gap.
    kScene.spNode->AttachChild(spThird.get());
    EXPECT_EQ(kScene.spNode->GetAt(0), spThird.get());
}

TEST(NiBSPNodeTest, TheWorldPlaneFollowsTheNodeAndApplyTransformMovesTheModelPlane)
{
    BspScene kScene = BspMakeScene(5.0f);
    kScene.spNode->SetTranslate(3, 0, 0);
    kScene.spNode->SetScale(2.0f);
    kScene.spNode->Update(0.0f);
    EXPECT_TRUE(kScene.spNode->GetWorldPlane().m_kNormal.Equals(NiPoint3(1, 0, 0)));
    // The model constant 5 is scaled by 2 and moved by 3 along the normal: 5 * 2 + 3 = 13. The
    // normal keeps its unit length despite the scale.
    EXPECT_FLOAT_EQ(kScene.spNode->GetWorldPlane().m_fConstant, 13.0f);

    BspScene kMoved = BspMakeScene(5.0f);
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    // A copy of the vertex, not a reference, so that the value before the change survives
    // ApplyTransform.
    const NiPoint3 kVertexBefore = kMoved.spChild0->GetModelData()->GetVertices()[0];
    // Unlike SetTranslate, this changes the model data itself: the plane goes from 5 to 7 and the
    // vertices of the child move by the same 2 units.
    kMoved.spNode->ApplyTransform(kIdentity, NiPoint3(2, 0, 0), false);
    EXPECT_FLOAT_EQ(kMoved.spNode->GetModelPlane().m_fConstant, 7.0f);
    const NiPoint3 kVertexAfter = kMoved.spChild0->GetModelData()->GetVertices()[0];
    EXPECT_FLOAT_EQ(kVertexAfter.x - kVertexBefore.x, 2.0f);
}

TEST(NiBSPNodeTest, StreamingCloningEqualityAndDebugLines)
{
    // Stands before the round trip, because loading needs the classes registered.
    GeomLoaderScope kScope;
    BspScene kScene = BspMakeScene(5.0f);
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(kScene.spNode.get());
    ASSERT_TRUE(spCopy);
    EXPECT_TRUE(kScene.spNode->IsEqual(spCopy.get()));
    EXPECT_FLOAT_EQ(static_cast<NiBSPNode*>(spCopy.get())->GetModelPlane().m_fConstant, 5.0f);
    NiRefPtr<NiObject> spClone = kScene.spNode->Clone();
    EXPECT_TRUE(kScene.spNode->IsEqual(spClone.get()));
    // Changes the plane of the clone alone, which shows that the model plane takes part in the
    // comparison.
    static_cast<NiBSPNode*>(spClone.get())->SetModelPlane(NiPlaneEquation(NiPoint3(0, 1, 0), NiPoint3(0, 0, 0)));
    EXPECT_FALSE(kScene.spNode->IsEqual(spClone.get()));
    const std::vector<std::string> kLines = GeomDebugLines(*kScene.spNode);
    EXPECT_TRUE(GeomHasLine(kLines, "m_kModelPlane = (1,0,0), 5"));
    // The node has no translation or scale of its own here, so its world plane equals the model
    // plane.
    EXPECT_TRUE(GeomHasLine(kLines, "m_kWorldPlane = (1,0,0), 5"));
}
