/*
 * Checks how a billboard node turns itself towards a camera in each of its modes, how its bound
 * allows for that turning, and how the mode survives streaming and cloning. The helpers build an
 * updated node with one triangle child and an aimed camera; a test then calls RotateToCamera, or
 * lets the scene culler do it, and reads the columns of the node's world rotation. Column 0 is the
 * node's right axis, column 1 its up axis and column 2 the axis that should face the viewer. World
 * transforms are read throughout, so a changed translation has to go through Update before it
 * counts.
 */
#include "engine/core/scene/nodes/NiBillboardNode.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void BbnExpectPoint(const NiPoint3& kActual, const NiPoint3& kExpected, float fTolerance = 1e-4f)
{
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}

// A camera at the position looking at the target with +y up (or +x up when looking along y).
NiRefPtr<NiCamera> BbnCamera(const NiPoint3& kEye, const NiPoint3& kTarget)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 0.5f, 1000, false));
    spCamera->SetTranslate(kEye);
    // LookAtPoint aims from the world location, so the translation has to reach the world
    // transform first.
    spCamera->Update(0.0f);
    const NiPoint3 kLine = kTarget.Subtract(kEye);
    // An up vector parallel to the view gives no usable camera orientation. From (0, 10, 0) to the
    // origin the line is (0, -10, 0) and 10 > 0, so +x is taken; from (-10, 3, 0) the test is 3 >
    // 10, so +y stays.
    const bool bVertical = std::fabs(kLine.y) > std::fabs(kLine.x) + std::fabs(kLine.z);
    // No Update follows: LookAtPoint refreshes the camera's world axes itself, and the tests read
    // them straight from the returned camera.
    EXPECT_TRUE(spCamera->LookAtPoint(kTarget, bVertical ? NiPoint3(1, 0, 0) : NiPoint3(0, 1, 0)));
    return spCamera;
}

NiRefPtr<NiBillboardNode> BbnMakeNode(uint16_t usMode)
{
    NiRefPtr<NiBillboardNode> spNode = new NiBillboardNode;
    spNode->SetMode(usMode);
    // The child sits on the node's local z axis, the axis that is turned to the viewer, so a turn
    // shows in where the child ends up.
    spNode->AttachChild(GeomMakeTriangle(NiPoint3(0, 0, 1), 0.5f).get());
    spNode->Update(0.0f);
    return spNode;
}

void BbnExpectOrthonormal(const NiMatrix3x3& kRotate)
{
    // The transpose times the matrix holds the dot products of the columns: ones on the diagonal
    // mean unit length, zeros elsewhere mean right angles.
    const NiMatrix3x3 kProduct = kRotate.TransposeTimesMatrix(kRotate);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(kProduct.m_afEntry[i][j], i == j ? 1.0f : 0.0f, 1e-4f);
    }
}
} // namespace

TEST(NiBillboardNodeTest, RotateAboutUpKeepsItsOrientationWithTheCameraStraightAbove)
{
    NiRefPtr<NiBillboardNode> spNode = BbnMakeNode(NiBillboardNode::ROTATE_ABOUT_UP);
    // The camera lies exactly on the axis the node may turn about, so its direction has no
    // horizontal part and no angle can be derived from it. The node must then keep the rotation it
    // had, here the identity.
    NiRefPtr<NiCamera> spCamera = BbnCamera(NiPoint3(0, 10, 0), NiPoint3(0, 0, 0));
    spNode->RotateToCamera(*spCamera);
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    EXPECT_TRUE(spNode->GetWorldRotate().Equals(kIdentity));
}

TEST(NiBillboardNodeTest, RotateAboutUpPointsTheZAxisAtTheCameraWhenCulled)
{
    NiRefPtr<NiBillboardNode> spNode = BbnMakeNode(NiBillboardNode::ROTATE_ABOUT_UP);
    // The height of 3 must not tilt the node: only the horizontal part of the eye direction, (-10,
    // 0, 0), counts, which gives a z axis of (-1, 0, 0) and leaves the up axis at (0, 1, 0).
    NiRefPtr<NiCamera> spCamera = BbnCamera(NiPoint3(-10, 3, 0), NiPoint3(0, 0, 0));
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    // RotateToCamera is not called here; the turn has to happen as part of the culling pass,
    // before the child is added to the visible set.
    kCuller.Process(spCamera.get(), spNode.get(), nullptr);
    ASSERT_EQ(kSet.GetCount(), 1u);
    BbnExpectPoint(spNode->GetWorldRotate().GetColumn(2), NiPoint3(-1, 0, 0));
    BbnExpectPoint(spNode->GetWorldRotate().GetColumn(1), NiPoint3(0, 1, 0));
    // The child was updated with the turned node: its point (0, 0, 1) now lies towards the camera.
    BbnExpectPoint(kSet.GetAt(0)->GetWorldTranslate(), NiPoint3(0, 0, 0));
    // A rotation sends (0, 0, 1) to its third column, so the child's point must land on the z axis
    // checked above.
    const NiPoint3 kChildPoint = kSet.GetAt(0)->GetWorldTransform().TransformPoint(NiPoint3(0, 0, 1));
    BbnExpectPoint(kChildPoint, NiPoint3(-1, 0, 0));
}

TEST(NiBillboardNodeTest, RigidFaceCameraTakesTheCamerasAxes)
{
    NiRefPtr<NiBillboardNode> spNode = BbnMakeNode(NiBillboardNode::RIGID_FACE_CAMERA);
    // An oblique view, so that none of the camera's direction components is zero and swapped or
    // negated axes show up.
    NiRefPtr<NiCamera> spCamera = BbnCamera(NiPoint3(-6, 4, 3), NiPoint3(0, 0, 0));
    spNode->RotateToCamera(*spCamera);
    const NiMatrix3x3& kRotate = spNode->GetWorldRotate();
    BbnExpectPoint(kRotate.GetColumn(0), spCamera->GetWorldRightAxis());
    BbnExpectPoint(kRotate.GetColumn(1), spCamera->GetWorldUpAxis());
    // The node's z axis points back at the viewer, hence the negated view direction. Right, up and
    // backwards together form a proper rotation without mirroring.
    BbnExpectPoint(kRotate.GetColumn(2), spCamera->GetWorldDirection().Scale(-1.0f));
}

TEST(NiBillboardNodeTest, AlwaysFaceCameraFacesBackAlongTheViewWithoutRoll)
{
    NiRefPtr<NiBillboardNode> spNode = BbnMakeNode(NiBillboardNode::ALWAYS_FACE_CAMERA);
    // A camera looking along +x, rolled about its view axis.
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    NiMatrix3x3 kRoll;
    // Turning about x leaves the view direction at +x and tilts only the camera's up and right
    // axes.
    kRoll.FromAngleAxis(0.4f, 1, 0, 0);
    spCamera->SetRotate(kRoll);
    spCamera->SetTranslate(-10, 0, 0);
    spCamera->Update(0.0f);
    spNode->RotateToCamera(*spCamera);
    const NiMatrix3x3& kRotate = spNode->GetWorldRotate();
    BbnExpectPoint(kRotate.GetColumn(2), NiPoint3(-1, 0, 0));
    // No roll: the node's x axis stays horizontal and its up axis leans only towards +y.
    EXPECT_NEAR(kRotate.GetColumn(0).y, 0.0f, 1e-5f);
    // If the roll were taken over, this value would be cos(0.4), about 0.92, so the limit of 0.99
    // tells the two cases apart.
    EXPECT_GT(kRotate.GetColumn(1).y, 0.99f);
    BbnExpectOrthonormal(kRotate);
}

TEST(NiBillboardNodeTest, FaceCentreModesPointTheBackAxisAtTheEye)
{
    // Both modes are held to the same two conditions: the z axis points at the eye and the axes
    // are orthonormal. Roll, where they may differ, is not compared.
    for (uint16_t usMode : {uint16_t(NiBillboardNode::ALWAYS_FACE_CENTER), uint16_t(NiBillboardNode::RIGID_FACE_CENTER)})
    {
        NiRefPtr<NiBillboardNode> spNode = BbnMakeNode(usMode);
        spNode->SetTranslate(0, 0, 5);
        // The helper updated the node before it was moved, so the new translation needs another
        // update.
        spNode->Update(0.0f);
        // The camera looks at the origin, not at the node: the node must still face the eye.
        NiRefPtr<NiCamera> spCamera = BbnCamera(NiPoint3(-10, 2, 0), NiPoint3(0, 0, 0));
        spNode->RotateToCamera(*spCamera);
        // The eye (-10, 2, 0) minus the node (0, 0, 5) is (-10, 2, -5), about (-0.88, 0.18, -0.44)
        // as a unit vector. Facing back along the view would give about (-0.98, 0.20, 0), so the
        // check separates the two rules.
        NiPoint3 kToEye = spCamera->GetWorldLocation().Subtract(NiPoint3(0, 0, 5));
        kToEye.Unitize();
        BbnExpectPoint(spNode->GetWorldRotate().GetColumn(2), kToEye) ;
        BbnExpectOrthonormal(spNode->GetWorldRotate());
    }
    // An eye at the node's origin turns nothing.
    NiRefPtr<NiBillboardNode> spNode = BbnMakeNode(NiBillboardNode::ALWAYS_FACE_CENTER);
    // A default camera stands at the origin, where the node is too. The vector between them is
    // zero and has no direction to face.
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spNode->RotateToCamera(*spCamera);
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    EXPECT_TRUE(spNode->GetWorldRotate().Equals(kIdentity));
}

TEST(NiBillboardNodeTest, TheBoundHoldsTheSubtreeInAnyOrientation)
{
    NiRefPtr<NiBillboardNode> spNode = new NiBillboardNode;
    NiRefPtr<NiTriShape> spChild = GeomMakeTriangle(NiPoint3(3, 0, 0), 1.0f);
    spNode->AttachChild(spChild.get());
    spNode->SetTranslate(10, 0, 0);
    spNode->Update(0.0f);
    // The centre is the node's own origin and not the child's centre at (13, 0, 0), because only a
    // sphere about the pivot stays valid when the node turns.
    BbnExpectPoint(spNode->GetWorldBound().m_kCenter, NiPoint3(10, 0, 0));
    // The radius is the child's distance plus the child's own radius: 3 + 1.
    EXPECT_FLOAT_EQ(spNode->GetWorldBound().m_fRadius, 4.0f);
    // A bound propagated up after the child moved includes the child where it now is.
    spChild->SetTranslate(2, 0, 0);
    // Only the child is updated, so the new bound has to travel up to the parent. The triangle's
    // centre is now 3 + 2 = 5 from the pivot, and its radius of 1 makes 6.
    spChild->Update(0.0f);
    EXPECT_FLOAT_EQ(spNode->GetWorldBound().m_fRadius, 6.0f);
    // Without children nothing is recomputed.
    NiRefPtr<NiBillboardNode> spEmpty = new NiBillboardNode;
    spEmpty->SetTranslate(1, 1, 1);
    spEmpty->Update(0.0f);
    EXPECT_EQ(spEmpty->GetWorldBound().m_fRadius, 0.0f);
}

TEST(NiBillboardNodeTest, StreamingCloningEqualityAndDebugLines)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiBillboardNode> spNode = new NiBillboardNode;
    EXPECT_EQ(spNode->GetMode(), NiBillboardNode::ROTATE_ABOUT_UP);
    spNode->SetMode(NiBillboardNode::RIGID_FACE_CENTER);
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(spNode.get());
    ASSERT_TRUE(spCopy);
    EXPECT_EQ(static_cast<NiBillboardNode*>(spCopy.get())->GetMode(), NiBillboardNode::RIGID_FACE_CENTER);
    EXPECT_TRUE(spNode->IsEqual(spCopy.get()));
    NiRefPtr<NiObject> spClone = spNode->Clone();
    EXPECT_TRUE(spNode->IsEqual(spClone.get()));
    // Changing the clone must leave the source alone and must be enough on its own to break
    // equality.
    static_cast<NiBillboardNode*>(spClone.get())->SetMode(0);
    EXPECT_FALSE(spNode->IsEqual(spClone.get()));
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*spNode), "m_eMode = RIGID_FACE_CENTER"));
    spNode->SetMode(6);
    // A value without a mode name is printed as its number.
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*spNode), "m_eMode = 6"));

    // Files before 10.0.1.2 keep the mode in bits 8-15 of the object flags.
    const uint32_t uiVersion = GeomVersion(10, 0, 1, 0);
    GeomBytes kBody;
    kBody.U32(0).U32(0).U32(0).U32(NiObjectStream::kNullLinkId);
    // The mode is taken from the second byte of 0x0210, which is 2 and must load as
    // RIGID_FACE_CAMERA; the low byte 0x10 holds other flags. No separate mode field is written to
    // this body.
    kBody.U16(0x0210).Floats({0, 0, 0}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(1.0f);
    kBody.U32(0).U32(NiObjectStream::kNullLinkId).U32(0).U32(0);
    GeomFileBuilder kBuilder(uiVersion);
    kBuilder.Top(kBuilder.Add("NiBillboardNode", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
    EXPECT_EQ(static_cast<NiBillboardNode*>(kStream.GetObjectAt(0))->GetMode(), NiBillboardNode::RIGID_FACE_CAMERA);
}
