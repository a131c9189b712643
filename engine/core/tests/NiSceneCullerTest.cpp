/*
 * Culls small scenes against the six planes of a camera and checks what is visible, in which order
 * it is drawn and how often objects are tested. A pass walks down from the root with a mask that
 * has one bit for each plane still to be tested; planes that a bound lies wholly inside are
 * dropped for everything below it. Visible geometry is collected in a set, which the drawing
 * function passes to the current renderer, directly or through its sorter. The tests update the
 * scene root before culling, because the pass works on world bounds.
 */
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/NiAlphaAccumulator.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiCullingPlanes.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

namespace
{
// A culler that counts the objects it tests.
class SccCountingCuller : public NiSceneCuller
{
public:
    explicit SccCountingCuller(NiVisibleSet* pkSet) : NiSceneCuller(pkSet) {}
    // Counts before forwarding, so objects that turn out to be outside are included, and the
    // culling result itself is unchanged. The root is counted like its descendants.
    void TestObject(NiAVObject* pkObject) override
    {
        ++m_iTested;
        NiSceneCuller::TestObject(pkObject);
    }
    int m_iTested = 0;
};

// A camera at the origin looking along +x (right +z, up +y) with a 90-degree frustum from 1 to 100.
NiRefPtr<NiCamera> SccCamera(bool bOrtho = false)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    // The perspective extents act as slopes: at x = 10 the view reaches from -10 to 10 in y and z.
    // The orthographic extents are plain distances and stay at 10 for any depth.
    spCamera->SetFrustum(bOrtho ? NiViewFrustum(-10, 10, 10, -10, 1, 100, true)
                                : NiViewFrustum(-1, 1, 1, -1, 1, 100, false));
    // The planes are built from the world transform, which the update brings in line with the
    // camera's own placement.
    spCamera->Update(0.0f);
    return spCamera;
}

// Positive on the inner side and negative outside. The near plane at x = 1 has normal +x and
// constant 1, so a point at x = 0.5 gives 0.5 - 1 = -0.5.
float SccDistance(const NiCullingPlanes& kPlanes, uint32_t uiPlane, const NiPoint3& kPoint)
{
    const NiPlaneEquation& kPlane = kPlanes.GetPlane(uiPlane);
    return kPlane.m_kNormal.Dot(kPoint) - kPlane.m_fConstant;
}
} // namespace

TEST(NiSceneCullerTest, PlanesFaceInwardsForBothProjections)
{
    struct Case
    {
        uint32_t uiPlane;
        NiPoint3 kOutside;
    };
    // Points just outside each plane (perspective: slopes 1; orthographic: half-size 10).
    const Case akPerspective[] = {
        {NiCullingPlanes::NEAR_PLANE, {0.5f, 0, 0}},  {NiCullingPlanes::FAR_PLANE, {101, 0, 0}},
        {NiCullingPlanes::LEFT_PLANE, {10, 0, -11}},  {NiCullingPlanes::RIGHT_PLANE, {10, 0, 11}},
        {NiCullingPlanes::TOP_PLANE, {10, 11, 0}},    {NiCullingPlanes::BOTTOM_PLANE, {10, -11, 0}},
    };
    const Case akOrtho[] = {
        {NiCullingPlanes::NEAR_PLANE, {0.5f, 0, 0}}, {NiCullingPlanes::FAR_PLANE, {101, 0, 0}},
        {NiCullingPlanes::LEFT_PLANE, {50, 0, -11}}, {NiCullingPlanes::RIGHT_PLANE, {50, 0, 11}},
        {NiCullingPlanes::TOP_PLANE, {50, 11, 0}},   {NiCullingPlanes::BOTTOM_PLANE, {50, -11, 0}},
    };
    for (bool bOrtho : {false, true})
    {
        NiRefPtr<NiCamera> spCamera = SccCamera(bOrtho);
        NiCullingPlanes kPlanes;
        kPlanes.Set(spCamera->GetViewFrustum(), spCamera->GetWorldTransform());
        // The point lies off the axis but inside both volumes: in perspective its slopes are 0.5
        // against a limit of 1, and in orthographic its offsets are 5 against 10.
        const NiPoint3 kInside(bOrtho ? 50.0f : 10.0f, 5.0f, -5.0f);
        // Both tables need the same number of entries. With different lengths the conditional
        // would yield a pointer, which a range-based loop cannot walk.
        for (const Case& kCase : bOrtho ? akOrtho : akPerspective)
        {
            EXPECT_GT(SccDistance(kPlanes, kCase.uiPlane, kInside), 0.0f) << bOrtho << " " << kCase.uiPlane;
            // For the left plane in perspective the normal is (1, 0, 1) / 1.414, so the point (10,
            // 0, -11) lies at (10 - 11) / 1.414 = -0.71. A normal facing outwards would turn the
            // sign round.
            EXPECT_LT(SccDistance(kPlanes, kCase.uiPlane, kCase.kOutside), 0.0f) << bOrtho << " " << kCase.uiPlane;
            // Unit normals: the distance is a true distance.
            EXPECT_NEAR(kPlanes.GetPlane(kCase.uiPlane).m_kNormal.Length(), 1.0f, 1e-5f);
        }
    }
}

TEST(NiSceneCullerTest, ObjectsOutsideAreDroppedAndInsidePlanesAreSwitchedOffForTheSubtree)
{
    NiRefPtr<NiCamera> spCamera = SccCamera();
    NiRefPtr<NiNode> spRoot = new NiNode;
    // The centre is 9 units inside the near plane and about 7.1 inside the side planes. These
    // distances exceed the radius of 1, so no plane remains to be tested.
    NiRefPtr<GeomProbe> spInside = new GeomProbe(NiPoint3(10, 0, 0), 1.0f);
    // The centre lies exactly on the far plane at x = 100, so its distance of 0 is within the
    // radius of 5 and the sphere crosses the plane.
    NiRefPtr<GeomProbe> spStraddling = new GeomProbe(NiPoint3(100, 0, 0), 5.0f);
    // The distance to the near plane is -11, which is beyond the radius, so the whole sphere is
    // outside.
    NiRefPtr<GeomProbe> spOutside = new GeomProbe(NiPoint3(-10, 0, 0), 1.0f);
    spRoot->AttachChild(spInside.get());
    spRoot->AttachChild(spStraddling.get());
    spRoot->AttachChild(spOutside.get());
    // The root's bound has to contain its children, from x = -11 to x = 105. It therefore crosses
    // the near and far planes, and the root can be neither dropped nor taken as wholly inside.
    spRoot->Update(0.0f);

    NiVisibleSet kSet;
    SccCountingCuller kCuller(&kSet);
    // With no set passed in, the pass uses the one given to the constructor.
    kCuller.Process(spCamera.get(), spRoot.get(), nullptr);
    // The root and its three children. The outside probe also costs a test, since that is how it
    // is found to be outside.
    EXPECT_EQ(kCuller.m_iTested, 4);
    EXPECT_EQ(spInside->m_iVisible, 1);
    EXPECT_EQ(spInside->m_uiMaskSeen, 0u);
    // The sibling tested after a wholly inside object still starts from the parent's mask: only
    // the far plane, which it straddles, stays active.
    EXPECT_EQ(spStraddling->m_iVisible, 1);
    EXPECT_EQ(spStraddling->m_uiMaskSeen, 1u << NiCullingPlanes::FAR_PLANE);
    EXPECT_EQ(spOutside->m_iVisible, 0);
    // The pass forgets its camera and keeps the culler's target.
    EXPECT_EQ(kCuller.GetCamera(), nullptr);
    EXPECT_EQ(kCuller.GetVisibleSet(), &kSet);
}

TEST(NiSceneCullerTest, ANodeWhollyInsidePassesMaskZeroAndItsChildrenAreNotTested)
{
    NiRefPtr<NiCamera> spCamera = SccCamera();
    NiRefPtr<NiNode> spRoot = new NiNode;
    // A child far outside the frustum under a node whose own bound says it is inside.
    NiRefPtr<GeomProbe> spChild = new GeomProbe(NiPoint3(-50, 0, 0), 1.0f);
    spRoot->AttachChild(spChild.get());
    spRoot->Update(0.0f);
    NiSphereBound kInside;
    kInside.m_kCenter = NiPoint3(10, 0, 0);
    kInside.m_fRadius = 1.0f;
    // Has to come after the update, which would otherwise replace this bound with one computed
    // from the child.
    spRoot->SetWorldBound(kInside);

    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), spRoot.get(), nullptr);
    // The child sits at x = -50, behind the camera, and is still reported as visible. A mask of 0
    // leaves no plane to test it against, so a node's bound must enclose its children for culling
    // to be correct.
    EXPECT_EQ(spChild->m_iVisible, 1);
    EXPECT_EQ(spChild->m_uiMaskSeen, 0u);
}

TEST(NiSceneCullerTest, ApplicationCulledObjectsNeverReachTheTest)
{
    NiRefPtr<NiCamera> spCamera = SccCamera();
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<GeomProbe> spHidden = new GeomProbe(NiPoint3(10, 0, 0), 1.0f);
    // The sphere itself would pass, as it has the same position and size as the inside probe of an
    // earlier test. Only the flag can keep it out.
    spHidden->SetAppCulled(true);
    NiRefPtr<GeomProbe> spShown = new GeomProbe(NiPoint3(10, 1, 0), 1.0f);
    spRoot->AttachChild(spHidden.get());
    spRoot->AttachChild(spShown.get());
    spRoot->Update(0.0f);
    NiVisibleSet kSet;
    SccCountingCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), spRoot.get(), nullptr);
    EXPECT_EQ(kCuller.m_iTested, 2); // the root and the shown child
    EXPECT_EQ(spHidden->m_iVisible, 0);
    EXPECT_EQ(spShown->m_iVisible, 1);
}

TEST(NiSceneCullerTest, ProcessFillsTheGivenSetWithTheVisibleGeometryAndNeedsCameraAndScene)
{
    NiRefPtr<NiCamera> spCamera = SccCamera();
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiTriShape> spNear = GeomMakeTriangle(NiPoint3(10, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spBehind = GeomMakeTriangle(NiPoint3(-10, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spFar = GeomMakeTriangle(NiPoint3(50, 0, 0), 1.0f);
    spRoot->AttachChild(spNear.get());
    spRoot->AttachChild(spBehind.get());
    spRoot->AttachChild(spFar.get());
    spRoot->Update(0.0f);

    NiVisibleSet kOwn;
    NiVisibleSet kOther;
    NiSceneCuller kCuller(&kOwn);
    kCuller.Process(nullptr, spRoot.get(), &kOther);
    kCuller.Process(spCamera.get(), nullptr, &kOther);
    // Without a camera or without a scene a pass returns with nothing added, so the set is still
    // empty before the valid call.
    EXPECT_EQ(kOther.GetCount(), 0u);
    kCuller.Process(spCamera.get(), spRoot.get(), &kOther);
    // Geometry is added in the order of attachment, with the triangle behind the camera left out.
    // The set passed in replaces the culler's own for this pass only, which is why kOwn stays
    // empty.
    ASSERT_EQ(kOther.GetCount(), 2u);
    EXPECT_EQ(kOther.GetAt(0), spNear.get());
    EXPECT_EQ(kOther.GetAt(1), spFar.get());
    EXPECT_EQ(kOwn.GetCount(), 0u);
    // The set is not emptied by a pass.
    kCuller.Process(spCamera.get(), spRoot.get(), &kOther);
    // Two old entries plus two new ones. A caller who wants one pass only has to empty the set
    // first.
    EXPECT_EQ(kOther.GetCount(), 4u);

    // SetFrustum rebuilds the planes only during a pass (with a camera).
    kCuller.SetFrustum(NiViewFrustum(-2, 2, 2, -2, 1, 5, false));
    // The far distance of 100 is left from the camera of the last pass; 5 would mean that the new
    // frustum had been accepted.
    EXPECT_EQ(kCuller.GetFrustum().m_fFar, 100.0f);
}

TEST(NiSceneCullerTest, VisibleSetsGrowByTheirStepAndTruncateOnSmallerCapacity)
{
    NiRefPtr<NiTriShape> spShape = GeomMakeTriangle(NiPoint3(0, 0, 0), 1.0f);
    // Room for 2 entries and a growth step of 3. The third Add finds the set full and extends it
    // to 2 + 3 = 5.
    NiVisibleSet kSet(2, 3);
    for (int i = 0; i < 3; ++i)
        kSet.Add(spShape.get());
    EXPECT_EQ(kSet.GetCapacity(), 5u);
    EXPECT_EQ(kSet.GetCount(), 3u);
    kSet.SetCapacity(2);
    EXPECT_EQ(kSet.GetCount(), 2u);
    // Index 2 was valid before the set shrank. Beyond the count the accessor returns null, not the
    // stale entry.
    EXPECT_EQ(kSet.GetAt(2), nullptr);
    kSet.RemoveAll();
    // Emptying resets the count only, so a set reused for each pass keeps its storage.
    EXPECT_EQ(kSet.GetCapacity(), 2u);
    // With a step of 0, adding the step to the capacity would never make room, so Add has to grow
    // the set in another way.
    NiVisibleSet kNoStep(0, 0);
    kNoStep.Add(spShape.get());
    EXPECT_EQ(kNoStep.GetCount(), 1u);
}

TEST(NiSceneCullerTest, CullAndDrawSceneNeedsRendererCameraSceneAndASet)
{
    NiRefPtr<NiCamera> spCamera = SccCamera();
    NiRefPtr<NiNode> spRoot = new NiNode;
    // The temporary pointer goes away at the end of this statement, and the root's reference keeps
    // the triangle alive.
    spRoot->AttachChild(GeomMakeTriangle(NiPoint3(10, 0, 0), 1.0f).get());
    spRoot->Update(0.0f);
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    // No renderer has been constructed in this test, so there is no current one and the call stops
    // before culling.
    EXPECT_EQ(CullAndDrawScene(spCamera.get(), spRoot.get(), kCuller), 0);
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    EXPECT_EQ(CullAndDrawScene(nullptr, spRoot.get(), kCuller), 0);
    EXPECT_EQ(CullAndDrawScene(spCamera.get(), nullptr, kCuller), 0);
    NiSceneCuller kNoSet(nullptr);
    // Neither the culler nor the argument supplies a set, so there is nowhere to put the result.
    EXPECT_EQ(CullAndDrawScene(spCamera.get(), spRoot.get(), kNoSet), 0);
    EXPECT_EQ(kRenderer.CountCalls("Do_SetCameraData"), 0u);
    // With a renderer but outside a frame the culling still runs; drawing is refused later.
    EXPECT_EQ(CullAndDrawScene(spCamera.get(), spRoot.get(), kNoSet, &kSet), 1);
    // The return value counts visible objects, not draw calls, so 1 was returned above although
    // nothing was drawn.
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderShape"), 0u);
}

TEST(NiSceneCullerTest, WithoutASorterTheVisibleGeometryIsDrawnInOrder)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiCamera> spCamera = SccCamera();
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiTriShape> spFar = GeomMakeTriangle(NiPoint3(60, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spNear = GeomMakeTriangle(NiPoint3(5, 0, 0), 1.0f);
    // At x = 0 and z = 50 the centre is about 35 units outside the right plane, far more than its
    // radius.
    NiRefPtr<NiTriShape> spGone = GeomMakeTriangle(NiPoint3(0, 0, 50), 1.0f);
    spRoot->AttachChild(spFar.get());
    spRoot->AttachChild(spNear.get());
    spRoot->AttachChild(spGone.get());
    spRoot->Update(0.0f);
    spRoot->UpdateProperties();
    NiVisibleSet kSet(1024, 1024);
    NiSceneCuller kCuller(&kSet);
    // Drawing is refused unless a frame and a group are open, so this scope has to live through
    // both calls below.
    GeomDrawingScope kScope(kRenderer);
    ASSERT_TRUE(kScope.IsOpen());
    EXPECT_EQ(CullAndDrawScene(spCamera.get(), spRoot.get(), kCuller), 2);
    EXPECT_EQ(kRenderer.CountCalls("Do_SetCameraData"), 1u);
    ASSERT_EQ(kRenderer.m_kDrawn.size(), 2u);
    // The triangle at 60 is drawn before the one at 5 because it was attached first; distance
    // plays no part without a sorter.
    EXPECT_EQ(kRenderer.m_kDrawn[0], static_cast<void*>(spFar.get()));
    EXPECT_EQ(kRenderer.m_kDrawn[1], static_cast<void*>(spNear.get()));
    // The set is emptied before each pass.
    EXPECT_EQ(CullAndDrawScene(spCamera.get(), spRoot.get(), kCuller), 2);
    // Still 2 after the second call, where the culler's own Process would have appended and left
    // 4.
    EXPECT_EQ(kSet.GetCount(), 2u);
}

TEST(NiSceneCullerTest, TheRenderersSorterDrawsBlendedGeometryBackToFront)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiAlphaAccumulator> spSorter = new NiAlphaAccumulator;
    kRenderer.SetSorter(spSorter.get());
    EXPECT_EQ(spSorter->GetRefCount(), 2u);

    NiRefPtr<NiCamera> spCamera = SccCamera();
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spBlendedGroup = new NiNode;
    NiRefPtr<NiAlphaProperty> spBlend = new NiAlphaProperty;
    spBlend->SetAlphaBlending(true);
    // The property sits on the group and not on the three triangles. UpdateProperties below has to
    // carry it down before the sorter can tell that they are blended.
    spBlendedGroup->AttachProperty(spBlend.get());
    NiRefPtr<NiTriShape> spNearGlass = GeomMakeTriangle(NiPoint3(5, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spFarGlass = GeomMakeTriangle(NiPoint3(40, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spMidGlass = GeomMakeTriangle(NiPoint3(20, 0, 0), 1.0f);
    spBlendedGroup->AttachChild(spNearGlass.get());
    spBlendedGroup->AttachChild(spFarGlass.get());
    spBlendedGroup->AttachChild(spMidGlass.get());
    NiRefPtr<NiTriShape> spWall = GeomMakeTriangle(NiPoint3(30, 0, 0), 1.0f);
    NiRefPtr<NiAlphaProperty> spOpaque = new NiAlphaProperty;
    spWall->AttachProperty(spOpaque.get());
    // The blended group is attached before the wall, so drawing in scene order would put the glass
    // first and the test would fail.
    spRoot->AttachChild(spBlendedGroup.get());
    spRoot->AttachChild(spWall.get());
    spRoot->Update(0.0f);
    spRoot->UpdateProperties();

    NiVisibleSet kSet(1024, 1024);
    NiSceneCuller kCuller(&kSet);
    {
        // The inner block closes the frame before the results are checked.
        GeomDrawingScope kScope(kRenderer);
        EXPECT_EQ(CullAndDrawScene(spCamera.get(), spRoot.get(), kCuller), 4);
    }
    ASSERT_EQ(kRenderer.m_kDrawn.size(), 4u);
    // The wall is not blended, so it comes first although its depth of 30 lies between the glass
    // panes. The panes follow at 40, 20 and 5, while they were attached as 5, 40, 20.
    EXPECT_EQ(kRenderer.m_kDrawn[0], static_cast<void*>(spWall.get()));
    EXPECT_EQ(kRenderer.m_kDrawn[1], static_cast<void*>(spFarGlass.get()));
    EXPECT_EQ(kRenderer.m_kDrawn[2], static_cast<void*>(spMidGlass.get()));
    EXPECT_EQ(kRenderer.m_kDrawn[3], static_cast<void*>(spNearGlass.get()));
    // After drawing, the sorter holds neither a camera nor items, so nothing from this pass
    // carries over into the next.
    EXPECT_EQ(spSorter->GetCamera(), nullptr);
    EXPECT_EQ(spSorter->GetItemCount(), 0u);
    kRenderer.SetSorter(nullptr);
    // Clearing the sorter gives back the renderer's reference and leaves only the local one.
    EXPECT_EQ(spSorter->GetRefCount(), 1u);
}
