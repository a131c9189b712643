/*
 * Checks the camera from its default view through projection, aiming and picking to its file
 * layout, copying and debug text. An unturned camera looks along +x with +y up and +z to the
 * right, and the expected points follow from that. Setting a translation changes the world
 * transform only after Update, whereas LookAtPoint takes effect at once. Screen positions and
 * ports are fractions of the target with y counted upwards, while window pixels count rows
 * downwards. Picking rays and handing data to the renderer work only while a drawing scope is
 * open.
 */
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void CamExpectPoint(const NiPoint3& kActual, const NiPoint3& kExpected, float fTolerance = 1e-4f)
{
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}

// A camera body for the version after the scene-object part.
GeomBytes CamBody(uint32_t uiVersion, bool bOrtho)
{
    // The writes follow the order of the fields in the file. The group index that older versions
    // put in front is not included; the loading test adds it itself.
    GeomBytes kBody;
    // NiObjectNET: no name, no extra data, no controller; NiAVObject: flags, transform, properties.
    kBody.U32(0).U32(0).U32(NiObjectStream::kNullLinkId);
    kBody.U16(0x0010).Floats({7, 8, 9}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(1.0f);
    kBody.U32(0).U32(NiObjectStream::kNullLinkId);
    // Each version check stands for one layout change, and a wrong one would shift all the fields
    // after it.
    if (uiVersion >= GeomVersion(10, 0, 1, 2))
        kBody.U16(0x1234);
    // Left, right, top, bottom, near and far. The near distance is deliberately below what
    // SetFrustum would accept for this far distance.
    kBody.Floats({-0.25f, 0.75f, 0.5f, -0.5f, 0.01f, 500.0f});
    if (uiVersion >= GeomVersion(10, 0, 1, 5))
        kBody.U8(bOrtho ? 1 : 0);
    // The port as left, right, top and bottom, followed by the LOD adjustment.
    kBody.Floats({0.1f, 0.9f, 0.8f, 0.2f}).F32(2.5f);
    kBody.U32(NiObjectStream::kNullLinkId).U32(0).U32(0);
    if (uiVersion >= GeomVersion(10, 0, 1, 7) && uiVersion <= GeomVersion(10, 0, 1, 14))
        kBody.U32(0);
    return kBody;
}
} // namespace

TEST(NiCameraTest, DefaultsGiveAUnitPerspectiveFrustumAtTheOrigin)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    const NiViewFrustum& f = spCamera->GetViewFrustum();
    EXPECT_EQ(f.m_fLeft, -0.5f);
    EXPECT_EQ(f.m_fRight, 0.5f);
    EXPECT_EQ(f.m_fTop, 0.5f);
    EXPECT_EQ(f.m_fBottom, -0.5f);
    EXPECT_EQ(f.m_fNear, 1.0f);
    EXPECT_EQ(f.m_fFar, 2.0f);
    EXPECT_FALSE(f.m_bOrtho);
    EXPECT_EQ(spCamera->GetMinNearPlaneDist(), 0.1f);
    EXPECT_EQ(spCamera->GetMaxFarNearRatio(), 10000.0f);
    EXPECT_EQ(spCamera->GetViewPort().m_fRight, 1.0f);
    EXPECT_EQ(spCamera->GetViewPort().m_fTop, 1.0f);
    EXPECT_EQ(spCamera->GetLODAdjust(), 1.0f);
    // The three world axes are the columns of the rotation, which is the identity here: x is the
    // direction, y is up and z is right.
    CamExpectPoint(spCamera->GetWorldDirection(), NiPoint3(1, 0, 0));
    CamExpectPoint(spCamera->GetWorldUpVector(), NiPoint3(0, 1, 0));
    CamExpectPoint(spCamera->GetWorldRightAxis(), NiPoint3(0, 0, 1));
    // A camera has no extent, so its bound is a point.
    EXPECT_EQ(spCamera->GetWorldBound().m_fRadius, 0.0f);
}

TEST(NiCameraTest, SetFrustumClampsTheNearDistance)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 0.01f, 1000.0f, false));
    // The near distance is raised to the larger of the minimum of 0.1 and far / 10000. For a far
    // distance of 1000 both are 0.1.
    EXPECT_FLOAT_EQ(spCamera->GetViewFrustum().m_fNear, 0.1f);
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 0.01f, 5000.0f, false));
    // Here the ratio decides: 5000 / 10000 is 0.5. A near distance of 3 in the next case is above
    // both limits and stays.
    EXPECT_FLOAT_EQ(spCamera->GetViewFrustum().m_fNear, 0.5f);
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 3.0f, 5000.0f, true));
    EXPECT_FLOAT_EQ(spCamera->GetViewFrustum().m_fNear, 3.0f);
    EXPECT_TRUE(spCamera->GetViewFrustum().m_bOrtho);
}

TEST(NiCameraTest, WorldToScreenProjectsPointsInFrontOfTheEye)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    // Results lie between 0 and 1, so an output left unwritten would fail the checks.
    float fX = -1.0f;
    float fY = -1.0f;
    ASSERT_TRUE(spCamera->WorldToScreen(NiPoint3(2, 0, 0), fX, fY, 0.0f));
    EXPECT_FLOAT_EQ(fX, 0.5f);
    EXPECT_FLOAT_EQ(fY, 0.5f);
    // This point is behind the eye. Without the rejection, dividing by its negative depth could
    // still give a screen position.
    EXPECT_FALSE(spCamera->WorldToScreen(NiPoint3(-2, 0, 0), fX, fY, 0.0f));
    // Right is +z, up is +y: the point at slope (0.25, 0.25) lands at three quarters of the port.
    ASSERT_TRUE(spCamera->WorldToScreen(NiPoint3(2, 0.5f, 0.5f), fX, fY, 0.0f));
    // The slope 0.25 is half of the frustum's 0.5, so the point lies halfway from the centre to
    // the edge: 0.5 + 0.5 * 0.5.
    EXPECT_FLOAT_EQ(fX, 0.75f);
    EXPECT_FLOAT_EQ(fY, 0.75f);
    // Outside the frustum sideways.
    EXPECT_FALSE(spCamera->WorldToScreen(NiPoint3(2, 0, 1.5f), fX, fY, 0.0f));
    // A port maps into its own part of the target.
    spCamera->SetViewPort(NiCameraPort(0.5f, 1.0f, 0.5f, 0.0f));
    ASSERT_TRUE(spCamera->WorldToScreen(NiPoint3(2, 0, 0), fX, fY, 0.0f));
    // The centre of the view falls on the centre of the port: halfway between 0.5 and 1 across,
    // and halfway between 0 and 0.5 up.
    EXPECT_FLOAT_EQ(fX, 0.75f);
    EXPECT_FLOAT_EQ(fY, 0.25f);
}

TEST(NiCameraTest, AsymmetricOrthographicFrustumsProjectTheirOwnEdges)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    // Neither range is centred on the view axis, so code that assumed a symmetric frustum would
    // give other results.
    spCamera->SetFrustum(NiViewFrustum(0.0f, 4.0f, 3.0f, 1.0f, 1.0f, 10.0f, true));
    spCamera->Update(0.0f);
    float fX = 0.0f;
    float fY = 0.0f;
    // Right 1 (z), up 2 (y): a quarter across, half up.
    ASSERT_TRUE(spCamera->WorldToScreen(NiPoint3(5, 2, 1), fX, fY, 0.0f));
    // Across (1 - 0) / (4 - 0), up (2 - 1) / (3 - 1). The depth of 5 has no influence without
    // perspective.
    EXPECT_NEAR(fX, 0.25f, 1e-5f);
    EXPECT_NEAR(fY, 0.5f, 1e-5f);
    // One unit to the left of the axis, outside because the left edge is at 0.
    EXPECT_FALSE(spCamera->WorldToScreen(NiPoint3(5, 2, -1), fX, fY, 0.0f));
}

TEST(NiCameraTest, LookAtPointTurnsTheCameraAndRefusesDegenerateRequests)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetTranslate(0, 0, 10);
    spCamera->Update(0.0f);
    const NiMatrix3x3 kBefore = spCamera->GetRotate();
    // Seen from (0, 0, 10) the view runs along -z, parallel to the given up vector, so no right
    // axis can be derived. The call must fail and leave the rotation as it was.
    EXPECT_FALSE(spCamera->LookAtPoint(NiPoint3(0, 0, 0), NiPoint3(0, 0, 1)));
    EXPECT_TRUE(spCamera->GetRotate().Equals(kBefore));
    // The target is the camera's own position, so there is no direction to look in.
    EXPECT_FALSE(spCamera->LookAtPoint(NiPoint3(0, 0, 10), NiPoint3(0, 1, 0)));

    ASSERT_TRUE(spCamera->LookAtPoint(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0)));
    CamExpectPoint(spCamera->GetWorldDirection(), NiPoint3(0, 0, -1));
    CamExpectPoint(spCamera->GetWorldUpAxis(), NiPoint3(0, 1, 0));
    float fX = 0.0f;
    float fY = 0.0f;
    // The point is 1.5 in front of the eye, between the default near distance of 1 and far
    // distance of 2. It projects to the centre without an Update, so LookAtPoint has refreshed the
    // projection as well.
    ASSERT_TRUE(spCamera->WorldToScreen(NiPoint3(0, 0, 8.5f), fX, fY, 0.0f));
    EXPECT_NEAR(fX, 0.5f, 1e-5f);
    EXPECT_NEAR(fY, 0.5f, 1e-5f);

    // Under a turned parent the local rotation is what makes the world rotation right.
    NiRefPtr<NiNode> spParent = new NiNode;
    NiMatrix3x3 kTurn;
    kTurn.FromYAngle(1.0f);
    spParent->SetRotate(kTurn);
    spParent->AttachChild(spCamera.get());
    spParent->Update(0.0f);
    // The rotation that is stored is relative to the parent, so the parent's turn has to be taken
    // out of it. Storing the wanted world rotation directly would add the turn a second time.
    ASSERT_TRUE(spCamera->LookAtPoint(NiPoint3(0, 5, 0), NiPoint3(0, 0, 1)));
    // The parent's turn has also moved the camera away from (0, 0, 10), so the expected direction
    // starts from its current world location.
    NiPoint3 kExpected = NiPoint3(0, 5, 0).Subtract(spCamera->GetWorldLocation());
    kExpected.Unitize();
    CamExpectPoint(spCamera->GetWorldDirection(), kExpected);
}

TEST(NiCameraTest, WindowPixelsMapToWorldRays)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetTranslate(1, 2, 3);
    spCamera->Update(0.0f);
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    // Without a renderer there is no target whose size could turn pixels into fractions.
    EXPECT_FALSE(spCamera->WindowPointToRay(320, 240, kOrigin, kDirection));

    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    // No target group in use yet.
    EXPECT_FALSE(spCamera->WindowPointToRay(320, 240, kOrigin, kDirection));
    // Must stay open for the rest of the test, as rays depend on the target in use.
    GeomDrawingScope kScope(kRenderer);
    ASSERT_TRUE(kScope.IsOpen());
    ASSERT_TRUE(spCamera->WindowPointToRay(320, 240, kOrigin, kDirection));
    CamExpectPoint(kOrigin, NiPoint3(1, 2, 3));
    CamExpectPoint(kDirection, NiPoint3(1, 0, 0));
    // The top-left pixel looks up and left: rows count downwards.
    ASSERT_TRUE(spCamera->WindowPointToRay(0, 0, kOrigin, kDirection));
    // The forward axis plus half of up and minus half of right, from the frustum's slopes of 0.5.
    // The components are (1, 0.5, -0.5) since right is +z.
    NiPoint3 kCorner(1, 0.5f, -0.5f);
    kCorner.Unitize();
    CamExpectPoint(kDirection, kCorner);
    // Outside a smaller port.
    spCamera->SetViewPort(NiCameraPort(0.5f, 1.0f, 1.0f, 0.0f));
    // The target is 640 pixels wide, so 100 is at about 0.16, left of the port's edge at 0.5.
    // Pixel 480 is at 0.75, the middle of the port, and looks straight ahead.
    EXPECT_FALSE(spCamera->WindowPointToRay(100, 240, kOrigin, kDirection));
    ASSERT_TRUE(spCamera->WindowPointToRay(480, 240, kOrigin, kDirection));
    CamExpectPoint(kDirection, NiPoint3(1, 0, 0));
    // Orthographic: parallel rays from points of the frustum.
    spCamera->SetViewPort(NiCameraPort());
    spCamera->SetFrustum(NiViewFrustum(-4, 4, 3, -3, 1, 100, true));
    ASSERT_TRUE(spCamera->WindowPointToRay(640, 0, kOrigin, kDirection));
    // The position (1, 2, 3) moved 3 up along y and 4 right along z. The near distance is not
    // added: x stays 1.
    CamExpectPoint(kOrigin, NiPoint3(1, 5, 7));
    CamExpectPoint(kDirection, NiPoint3(1, 0, 0));
}

TEST(NiCameraTest, TheRendererTakesTheCamerasData)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetTranslate(4, 5, 6);
    spCamera->Update(0.0f);
    // Refused while no drawing scope is open.
    EXPECT_FALSE(kRenderer.SetCameraData(spCamera.get()));
    GeomDrawingScope kScope(kRenderer);
    EXPECT_FALSE(kRenderer.SetCameraData(static_cast<const NiCamera*>(nullptr)));
    ASSERT_TRUE(kRenderer.SetCameraData(spCamera.get()));
    // Entry 0 is the location, 1 the direction and 3 the right axis.
    CamExpectPoint(kRenderer.m_akCameraData[0], NiPoint3(4, 5, 6));
    CamExpectPoint(kRenderer.m_akCameraData[1], NiPoint3(1, 0, 0));
    CamExpectPoint(kRenderer.m_akCameraData[3], NiPoint3(0, 0, 1));
    // Compares addresses: the renderer is handed the camera's own frustum and not a copy.
    EXPECT_EQ(kRenderer.m_pkLastFrustum, &spCamera->GetViewFrustum());
}

TEST(NiCameraTest, EveryFileLayoutLoadsAndTheCurrentOneRoundTrips)
{
    GeomLoaderScope kScope;
    // The versions stand at the edges of the layout changes in CamBody: the first with each new
    // field, and the last with and first without the extra value.
    for (uint32_t uiVersion : {GeomVersion(10, 0, 1, 0), GeomVersion(10, 0, 1, 2), GeomVersion(10, 0, 1, 5),
                               GeomVersion(10, 0, 1, 7), GeomVersion(10, 0, 1, 14), GeomVersion(10, 0, 1, 15),
                               kGeomCurrentVersion})
    {
        GeomFileBuilder kBuilder(uiVersion);
        GeomBytes kBody;
        if (uiVersion <= GeomVersion(10, 1, 0, 113))
            kBody.U32(0); // NiObject group index
        kBody.Raw(CamBody(uiVersion, true).Get());
        kBuilder.Top(kBuilder.Add("NiCamera", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << std::hex << uiVersion << " " << kStream.GetLastErrorText();
        const NiCamera* pkCamera = static_cast<const NiCamera*>(kStream.GetObjectAt(0));
        // Loaded without the near clamp.
        EXPECT_EQ(pkCamera->GetViewFrustum().m_fNear, 0.01f);
        EXPECT_EQ(pkCamera->GetViewFrustum().m_fLeft, -0.25f);
        EXPECT_EQ(pkCamera->GetViewFrustum().m_bOrtho, uiVersion >= GeomVersion(10, 0, 1, 5)) << std::hex << uiVersion;
        EXPECT_EQ(pkCamera->GetViewPort().m_fBottom, 0.2f);
        EXPECT_EQ(pkCamera->GetLODAdjust(), 2.5f);
    }
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Top(kBuilder.Add("NiCamera", CamBody(kGeomCurrentVersion, true)));
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build()));
    NiObject* pkCamera = kStream.GetObjectAt(0);
    // Only the sizes are compared here; the round trip below checks the values.
    EXPECT_EQ(GeomSave({pkCamera}).size(), kBuilder.Build().size());
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(pkCamera);
    ASSERT_TRUE(spCopy);
    EXPECT_TRUE(pkCamera->IsEqual(spCopy.get()));
}

TEST(NiCameraTest, ClonesCopyTheViewAndEqualityComparesIt)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 0.75f, -0.75f, 1, 800, false));
    spCamera->SetViewPort(NiCameraPort(0.0f, 0.5f, 1.0f, 0.5f));
    spCamera->SetLODAdjust(3.0f);
    spCamera->SetTranslate(1, 1, 1);
    spCamera->Update(0.0f);
    NiRefPtr<NiObject> spCopy = spCamera->Clone();
    const NiCamera* pkCopy = static_cast<const NiCamera*>(spCopy.get());
    EXPECT_TRUE(spCamera->IsEqual(pkCopy));
    EXPECT_EQ(pkCopy->GetLODAdjust(), 3.0f);
    // The clone is not updated in this test, so its world transform must already be usable after
    // Clone.
    CamExpectPoint(pkCopy->GetWorldLocation(), NiPoint3(1, 1, 1));
    EXPECT_EQ(pkCopy->GetWorldToCameraMatrix()[3][3], spCamera->GetWorldToCameraMatrix()[3][3]);

    NiRefPtr<NiCamera> spOther = new NiCamera;
    EXPECT_FALSE(spCamera->IsEqual(spOther.get()));
    // The orthographic flag is not compared.
    NiRefPtr<NiCamera> spOrtho = new NiCamera;
    // Starts from the other camera's frustum, so the flag is the only difference. The defaults of
    // 1 and 2 are not touched by the near clamp.
    NiViewFrustum kFrustum = spOther->GetViewFrustum();
    kFrustum.m_bOrtho = true;
    spOrtho->SetFrustum(kFrustum);
    EXPECT_TRUE(spOther->IsEqual(spOrtho.get()));

    const std::vector<std::string> kLines = GeomDebugLines(*spCamera);
    EXPECT_TRUE(GeomHasLine(kLines, "m_kViewFrustum = (N=1,F=800,L=-1,R=1,T=0.75,B=-0.75,O=0)"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_kPort = (L=0,R=0.5,T=1,B=0.5)"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_kWorldDir = (1,0,0)"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_fMaxFarNearRatio = 10000"));
}
