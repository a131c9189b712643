/*
 * Checks ray picking against small scenes whose hit distances can be worked out by hand, then the
 * box, sphere and capsule intersection routines by themselves. The scene tests build a tree,
 * update it so that world transforms and volumes are current, point a ScenePick at the root and
 * cast a ray from the origin along +z in most cases. PickRayMode1 is used for triangles and
 * PickRay for collision volumes, while Pick runs with whatever the picker's fields say. Several
 * tests reuse one picker, so settings made in an early step still hold in later ones unless they
 * are set back.
 */
#include "client/world/scene/RayCapsule.h"
#include "client/world/scene/ScenePick.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A triangle in the plane z = fDepth facing a ray that comes along +z, covering (0, 0).
NiRefPtr<NiTriShape> FacingTriangle(float fDepth)
{
    // The corner order matters: the edges (1, 2, 0) and (2, 0, 0) have the cross product (0, 0,
    // -4), so the front looks towards -z and meets a ray that travels along +z. Reversing the
    // indices would turn the triangle into a back face.
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({NiPoint3(-1, -1, 0), NiPoint3(0, 1, 0), NiPoint3(1, -1, 0)}, {0, 1, 2});
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    // The depth sits in the translation, not in the vertices, so a pick sees it after the tree
    // above the shape has been updated.
    spShape->SetTranslate(NiPoint3(0.0f, 0.0f, fDepth));
    return spShape;
}

const NiPoint3 kOrigin(0.0f, 0.0f, 0.0f);
// Unit length, so a reported distance equals the depth in z.
const NiPoint3 kAlongZ(0.0f, 0.0f, 1.0f);

// A root holding the object, updated.
NiRefPtr<NiNode> UnderARoot(NiAVObject* pkObject)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    // The root has to hold its own reference, since callers pass the raw pointer of a temporary
    // that is gone once the call's statement ends.
    spRoot->AttachChild(pkObject);
    spRoot->Update(0.0f, true);
    return spRoot;
}

// The pick over the root, asking for normals, colours and texture coordinates.
void AskForEverything(ScenePick& rkPick, NiNode* pkRoot)
{
    rkPick.SetTarget(pkRoot);
    rkPick.m_bReturnNormal = true;
    rkPick.m_bReturnColor = true;
    rkPick.m_bReturnTexture = true;
}

// The children are attached at depths 5, 3 and 7, an order that is neither ascending nor
// descending, so the sorted answer 3, 5, 7 cannot come from walk order by accident.
TEST(ScenePickTest, FindAllSortsAndFindFirstKeepsTheClosest)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    for (const float fDepth : {5.0f, 3.0f, 7.0f})
        spRoot->AttachChild(FacingTriangle(fDepth).get());
    spRoot->Update(0.0f, true);

    ScenePick kPick;
    kPick.SetTarget(spRoot.get());
    ASSERT_TRUE(kPick.PickRayMode1(kOrigin, kAlongZ));
    ASSERT_EQ(kPick.GetResultCount(), 3u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 3.0f);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(1), 5.0f);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(2), 7.0f);
    // With sorting on, the last result is the farthest hit, not the child visited last by rule;
    // here depth 7 happens to be both.
    EXPECT_EQ(kPick.GetLastResult(), kPick.GetResult(2));
    NiPoint3 kPoint;
    ASSERT_TRUE(kPick.GetResultPoint(0, kPoint));
    EXPECT_NEAR(kPoint.z, 3.0f, 1e-5f);
    // Sorting moves the objects together with their distances: result 0 is the second child, the
    // one at depth 3.
    EXPECT_EQ(kPick.GetResultObject(0), spRoot->GetAt(1));
    // Index 3 is one past the end. Each getter then has its own answer for no such result: -1 for
    // the distance, null for the object, false for the point and the normal.
    EXPECT_EQ(kPick.GetResultDistance(3), -1.0f);
    EXPECT_EQ(kPick.GetResultObject(3), nullptr);
    EXPECT_FALSE(kPick.GetResultPoint(3, kPoint));
    EXPECT_FALSE(kPick.GetResultNormal(3, kPoint));

    kPick.m_ePickType = ScenePick::FIND_FIRST;
    // The false asks for a fresh result list, so the three earlier hits do not count. The first
    // child lies at 5, so getting 3 shows that with sorting on, find first still compares the hits
    // instead of stopping at the first one.
    ASSERT_TRUE(kPick.Pick(kOrigin, kAlongZ, false));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 3.0f);

    // A ray that misses leaves no results; one seen from behind is missed with front only.
    EXPECT_FALSE(kPick.PickRayMode1(NiPoint3(10, 10, 0), kAlongZ));
    EXPECT_EQ(kPick.GetResultCount(), 0u);
    // From z = 10 the triangles lie ahead at distances 3, 5 and 7, so this is no miss by position;
    // their normals point the same way as the ray, and such back faces are left out.
    EXPECT_FALSE(kPick.PickRayMode1(NiPoint3(0, 0, 10), NiPoint3(0, 0, -1)));
}

TEST(ScenePickTest, NormalTextureAndColourOfATriangleHit)
{
    NiRefPtr<NiNode> spRoot = UnderARoot(FacingTriangle(2.0f).get());
    ScenePick kPick;
    AskForEverything(kPick, spRoot.get());
    ASSERT_TRUE(kPick.PickRayMode1(kOrigin, kAlongZ));
    NiPoint3 kNormal;
    ASSERT_TRUE(kPick.GetResultNormal(0, kNormal));
    // The normal is that of the front side, against the ray's direction.
    EXPECT_NEAR(kNormal.z, -1.0f, 1e-5f);
    const PickResult* pkResult = kPick.GetResult(0);
    ASSERT_NE(pkResult, nullptr);
    // No vertex colours or coordinates: white and zero.
    EXPECT_EQ(pkResult->kColor.r, 1.0f);
    EXPECT_EQ(pkResult->afTexture[0], 0.0f);
    // A triangle hit carries -1 here; hits on collision volumes carry 0 for a sphere, 1 for a box
    // and 2 for a capsule in the tests below.
    EXPECT_EQ(pkResult->iBoundKind, -1);
}

// Two ways of being out of sight are treated differently: a culled object is still picked unless
// the picker is told to skip it, while a switch's inactive child is left out in both picks.
TEST(ScenePickTest, HiddenAndInactiveSwitchChildren)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiTriShape> spHidden = FacingTriangle(2.0f);
    spHidden->SetAppCulled(true);
    spRoot->AttachChild(spHidden.get());
    NiRefPtr<NiSwitchNode> spSwitch(new NiSwitchNode());
    spSwitch->AttachChild(FacingTriangle(4.0f).get());
    spSwitch->AttachChild(FacingTriangle(6.0f).get());
    // Makes the child at depth 6 the active one; the child at depth 4 must not show up in the
    // results.
    spSwitch->SetIndex(1);
    spRoot->AttachChild(spSwitch.get());
    spRoot->Update(0.0f, true);

    ScenePick kPick;
    kPick.SetTarget(spRoot.get());
    ASSERT_TRUE(kPick.PickRayMode1(kOrigin, kAlongZ));
    ASSERT_EQ(kPick.GetResultCount(), 2u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 2.0f);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(1), 6.0f);

    // Drops the culled triangle at depth 2, which leaves the switch's active child at 6 as the
    // closest hit.
    kPick.m_bSkipHidden = true;
    ASSERT_TRUE(kPick.Pick(kOrigin, kAlongZ, false));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 6.0f);
}

// Makes a node without geometry, so a hit on it can come from its volume alone. Callers pass a
// newly made volume and keep no pointer to it, and they update the tree before picking.
NiRefPtr<NiNode> WithCollision(NiBoundVolume* pkVolume, int32_t ePropagation,
                               int32_t eMode = NiCollisionData::USE_ABV)
{
    NiRefPtr<NiNode> spObject(new NiNode());
    // The data is tied to the node from both sides: it is built with the node as its scene object,
    // and the node receives it through SetCollisionObject below.
    NiCollisionData* pkData = new NiCollisionData(spObject.get());
    pkData->SetCollisionMode(eMode);
    pkData->SetPropagationMode(ePropagation);
    pkData->SetModelABV(pkVolume);
    spObject->SetCollisionObject(pkData);
    return spObject;
}

TEST(ScenePickTest, CollisionBoundsByKindAndPropagation)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    // From inside a sphere: distance 0.
    spRoot->AttachChild(WithCollision(new NiSphereVolume(NiPoint3(0, 0, 0), 1.0f), NiCollisionData::PROPAGATE_NEVER).get());
    spRoot->Update(0.0f, true);
    ScenePick kPick;
    kPick.SetTarget(spRoot.get());
    ASSERT_TRUE(kPick.PickRay(kOrigin, kAlongZ));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    EXPECT_EQ(kPick.GetResult(0)->iBoundKind, 0);
    EXPECT_EQ(kPick.GetResultDistance(0), 0.0f);

    // A box ahead: entered at its near face, the normal against the ray; the tolerance widens it.
    const float afExtent[3] = {1.0f, 1.0f, 1.0f};
    NiRefPtr<NiNode> spBoxRoot(new NiNode());
    // Centred at z = 10 with half extents of 1, so the near face lies at 9.
    spBoxRoot->AttachChild(WithCollision(new NiBoxVolume(afExtent, NiPoint3(0, 0, 10), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                                         NiPoint3(0, 0, 1)),
                                         NiCollisionData::PROPAGATE_NEVER)
                               .get());
    spBoxRoot->Update(0.0f, true);
    kPick.SetTarget(spBoxRoot.get());
    ASSERT_TRUE(kPick.PickRay(kOrigin, kAlongZ));
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 9.0f);
    EXPECT_EQ(kPick.GetResult(0)->iBoundKind, 1);
    NiPoint3 kNormal;
    ASSERT_TRUE(kPick.GetResultNormal(0, kNormal));
    EXPECT_EQ(kNormal.z, -1.0f);
    // x = 1.5 is half a unit outside the box's extent of 1, so the ray misses without a tolerance
    // and hits once the tolerance is 1.
    EXPECT_FALSE(kPick.PickRay(NiPoint3(1.5f, 0, 0), kAlongZ));
    kPick.m_fTolerance = 1.0f;
    EXPECT_TRUE(kPick.PickRay(NiPoint3(1.5f, 0, 0), kAlongZ));

    // Propagate on success: a hit descends into the children (a node answers nothing itself),
    // a miss stops there.
    NiRefPtr<NiNode> spParent = WithCollision(new NiSphereVolume(NiPoint3(0, 0, 10), 2.0f),
                                              NiCollisionData::PROPAGATE_ON_SUCCESS);
    // The child's sphere is smaller than the parent's around the same centre: its near side is at
    // 9 and the parent's at 8, so the distance tells which of the two answered.
    spParent->AttachChild(WithCollision(new NiSphereVolume(NiPoint3(0, 0, 10), 1.0f), NiCollisionData::PROPAGATE_NEVER).get());
    spParent->Update(0.0f, true);
    // The picker still carries the tolerance of the box step; it goes back to zero before exact
    // distances are compared.
    kPick.m_fTolerance = 0.0f;
    kPick.SetTarget(spParent.get());
    ASSERT_TRUE(kPick.PickRay(kOrigin, kAlongZ));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 9.0f);
    EXPECT_EQ(kPick.GetResultObject(0), spParent->GetAt(0));
    EXPECT_FALSE(kPick.PickRay(NiPoint3(5, 0, 0), kAlongZ));
}

// Model +x becomes world +z under this turn, so a world offset of 0.5 in z is 0.25 in model x
// after the scale of 2 is divided out. The test follows that one point through interpolation,
// normals and both coordinate spaces.
TEST(ScenePickTest, ATurnedScaledGeometryIsHitInItsModelSpaceAndAnsweredInTheChosenSpace)
{
    // The facing triangle with a normal, a colour and texture coordinates per corner, turned a
    // quarter about y (model +z becomes world -x), scaled by 2 and moved to x = 10.
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({NiPoint3(-1, -1, 0), NiPoint3(0, 1, 0), NiPoint3(1, -1, 0)}, {0, 1, 2});
    // One pure colour per corner makes the interpolated r, g and b equal to the three corner
    // weights. The arrays are handed to ReplaceArrays and not freed here.
    NiColorRGBA* pkColors = new NiColorRGBA[3]{NiColorRGBA(1, 0, 0, 1), NiColorRGBA(0, 1, 0, 1), NiColorRGBA(0, 0, 1, 1)};
    NiFloatPair* pkTextures = new NiFloatPair[3]{NiFloatPair(0, 0), NiFloatPair(0, 1), NiFloatPair(1, 0)};
    // The third corner's normal differs from the other two on purpose: with three equal normals,
    // the smooth and the face normal would be the same and the later comparison would prove
    // nothing.
    spData->ReplaceArrays(3, GeomPoints({NiPoint3(-1, -1, 0), NiPoint3(0, 1, 0), NiPoint3(1, -1, 0)}),
                          GeomPoints({NiPoint3(0, 0, -1), NiPoint3(0, 0, -1), NiPoint3(1, 0, 0)}), pkColors, pkTextures,
                          1, 0);
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    NiMatrix3x3 kTurn;
    kTurn.FromYAngle(1.5707963f);
    spShape->SetRotate(kTurn);
    spShape->SetScale(2.0f);
    spShape->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
    NiRefPtr<NiNode> spRoot = UnderARoot(spShape.get());
    ScenePick kPick;
    AskForEverything(kPick, spRoot.get());
    // Along -x at z = 0.5: the model point (0.25, 0, 0), weights 0.125, 0.5, 0.375 on the corners.
    const NiPoint3 kFrom(20.0f, 0.0f, 0.5f);
    const NiPoint3 kAlongMinusX(-1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(kPick.PickRayMode1(kFrom, kAlongMinusX));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    const PickResult* pkHit = kPick.GetResult(0);
    // World units: from x = 20 to the plane at x = 10. In the triangle's own space the way is just
    // 5 long, so a distance left unscaled would show here.
    EXPECT_NEAR(pkHit->fDistance, 10.0f, 1e-4f);
    EXPECT_NEAR(pkHit->kPoint.x, 10.0f, 1e-4f);
    EXPECT_NEAR(pkHit->kPoint.y, 0.0f, 1e-4f);
    EXPECT_NEAR(pkHit->kPoint.z, 0.5f, 1e-4f);
    EXPECT_NEAR(pkHit->kNormal.x, 1.0f, 1e-4f); // the face normal (0, 0, -1) turned into the world
    EXPECT_NEAR(pkHit->kNormal.z, 0.0f, 1e-4f);
    EXPECT_EQ(pkHit->usTriangle, 0);
    EXPECT_EQ(pkHit->ausVertex[2], 2);
    // The coordinates are (0, 0), (0, 1) and (1, 0), so the first component is the third corner's
    // weight and the second component is the second corner's weight.
    EXPECT_NEAR(pkHit->afTexture[0], 0.375f, 1e-4f);
    EXPECT_NEAR(pkHit->afTexture[1], 0.5f, 1e-4f);
    EXPECT_NEAR(pkHit->kColor.r, 0.125f, 1e-4f);
    EXPECT_NEAR(pkHit->kColor.g, 0.5f, 1e-4f);
    EXPECT_NEAR(pkHit->kColor.b, 0.375f, 1e-4f);
    EXPECT_NEAR(pkHit->kColor.a, 1.0f, 1e-4f);

    // Smooth normals interpolate the corners' normals, (0.375, 0, -0.625) made unit, then turned.
    kPick.m_bSmoothNormal = true;
    ASSERT_TRUE(kPick.PickRayMode1(kFrom, kAlongMinusX));
    // About 0.729, which gives a world normal near (0.857, 0, 0.514): model -z turns into world +x
    // and model +x into world +z.
    const float fLength = std::sqrt(0.375f * 0.375f + 0.625f * 0.625f);
    EXPECT_NEAR(kPick.GetResult(0)->kNormal.x, 0.625f / fLength, 1e-4f);
    EXPECT_NEAR(kPick.GetResult(0)->kNormal.z, 0.375f / fLength, 1e-4f);

    // In model coordinates the point and the normal stay in the geometry's own space.
    kPick.m_eCoordinateType = ScenePick::MODEL_COORDINATES;
    // Back to the face normal, so the expected z is exactly -1 and not the blend of the corner
    // normals.
    kPick.m_bSmoothNormal = false;
    ASSERT_TRUE(kPick.PickRayMode1(kFrom, kAlongMinusX));
    EXPECT_NEAR(kPick.GetResult(0)->kPoint.x, 0.25f, 1e-4f);
    EXPECT_NEAR(kPick.GetResult(0)->kPoint.z, 0.0f, 1e-4f);
    EXPECT_NEAR(kPick.GetResult(0)->kNormal.z, -1.0f, 1e-4f);
    // The distance does not follow the coordinate type: it stays 10 in world units although the
    // point is given in model space.
    EXPECT_NEAR(kPick.GetResult(0)->fDistance, 10.0f, 1e-4f);
}

TEST(ScenePickTest, WhatIsKeptFollowsThePickTypeTheSortAndTheMode)
{
    // Three facing triangles in child order at depths 5, 3 and 7.
    NiRefPtr<NiNode> spRoot(new NiNode());
    for (const float fDepth : {5.0f, 3.0f, 7.0f})
        spRoot->AttachChild(FacingTriangle(fDepth).get());
    spRoot->Update(0.0f, true);

    // One row sets the three choices that decide what is kept, then lists the expected hits. Both
    // lists run in result order and must have the same length, as they are read with one index.
    struct Case
    {
        const char* pcName;
        int32_t ePick;
        int32_t eSort;
        int32_t eMode;
        std::vector<float> kDistances; // in result order
        std::vector<NiAVObject*> kObjects;
    };
    NiAVObject* pkFirst = spRoot->GetAt(0);
    NiAVObject* pkSecond = spRoot->GetAt(1);
    NiAVObject* pkThird = spRoot->GetAt(2);
    const Case akCases[] = {
        {"triangles, find first, no sort: the walk ends at the first child's hit", ScenePick::FIND_FIRST,
         ScenePick::NO_SORT, ScenePick::TRIANGLE_INTERSECT, {5.0f}, {pkFirst}},
        {"triangles, find all, no sort: walk order", ScenePick::FIND_ALL, ScenePick::NO_SORT,
         ScenePick::TRIANGLE_INTERSECT, {5.0f, 3.0f, 7.0f}, {pkFirst, pkSecond, pkThird}},
        {"bounds, find first: the node itself", ScenePick::FIND_FIRST, ScenePick::SORT, ScenePick::BOUND_INTERSECT,
         {0.0f}, {spRoot.get()}},
        {"bounds, find all: every geometry, unsorted", ScenePick::FIND_ALL, ScenePick::SORT,
         ScenePick::BOUND_INTERSECT, {0.0f, 0.0f, 0.0f}, {pkFirst, pkSecond, pkThird}},
    };
    for (const Case& kCase : akCases)
    {
        // A new picker per row, so no setting or result leaks from one row into the next.
        ScenePick kPick;
        kPick.SetTarget(spRoot.get());
        kPick.m_ePickType = kCase.ePick;
        kPick.m_eSortType = kCase.eSort;
        kPick.m_eIntersectType = kCase.eMode;
        ASSERT_TRUE(kPick.Pick(kOrigin, kAlongZ, false)) << kCase.pcName;
        // Stops the test on a wrong count, as the loop below indexes the expected lists by the
        // picker's count.
        ASSERT_EQ(kPick.GetResultCount(), kCase.kObjects.size()) << kCase.pcName;
        for (uint32_t i = 0; i < kPick.GetResultCount(); ++i)
        {
            EXPECT_EQ(kPick.GetResultObject(i), kCase.kObjects[i]) << kCase.pcName << " " << i;
            EXPECT_FLOAT_EQ(kPick.GetResultDistance(i), kCase.kDistances[i]) << kCase.pcName << " " << i;
        }
    }

    // Keeping earlier results adds to them.
    ScenePick kPick;
    kPick.SetTarget(spRoot.get());
    kPick.m_eSortType = ScenePick::NO_SORT;
    ASSERT_TRUE(kPick.Pick(kOrigin, kAlongZ, false));
    // The same three triangles are hit again and stored again: repeated hits are not merged, so 3
    // + 3 gives 6.
    ASSERT_TRUE(kPick.Pick(kOrigin, kAlongZ, true));
    EXPECT_EQ(kPick.GetResultCount(), 6u);
}

// The distance reveals who answered: the parent's sphere is entered at 10 - 2 = 8, the child's at
// 20 - 1 = 19.
TEST(ScenePickTest, ACollisionVolumesPropagationDecidesWhetherItsChildrenArePicked)
{
    // A parent with a sphere of radius 2 either on the ray (at z = 10) or beside it, over a child
    // whose own sphere (radius 1 at z = 20) is always on the ray and stores its hit.
    struct Case
    {
        const char* pcName;
        int32_t eMode;
        int32_t ePropagation;
        bool bParentOnRay;
        float fDistance; // of the one result, or -1 for none
        bool bParentAnswers;
    };
    // The parent stores its own hit just under PROPAGATE_NEVER; under the other known settings a
    // result comes from the child. PROPAGATE_ON_FAILURE descends after a hit as well as after a
    // miss. An untested volume counts as a miss, so it stops the walk on success but not under
    // always, and an unknown propagation value yields nothing even with the parent on the ray.
    const Case akCases[] = {
        {"on success, hit", NiCollisionData::USE_ABV, NiCollisionData::PROPAGATE_ON_SUCCESS, true, 19.0f, false},
        {"on success, miss", NiCollisionData::USE_ABV, NiCollisionData::PROPAGATE_ON_SUCCESS, false, -1.0f, false},
        {"on failure, hit", NiCollisionData::USE_ABV, NiCollisionData::PROPAGATE_ON_FAILURE, true, 19.0f, false},
        {"on failure, miss", NiCollisionData::USE_ABV, NiCollisionData::PROPAGATE_ON_FAILURE, false, 19.0f, false},
        {"always, miss", NiCollisionData::USE_ABV, NiCollisionData::PROPAGATE_ALWAYS, false, 19.0f, false},
        {"never, hit", NiCollisionData::USE_ABV, NiCollisionData::PROPAGATE_NEVER, true, 8.0f, true},
        {"never, miss", NiCollisionData::USE_ABV, NiCollisionData::PROPAGATE_NEVER, false, -1.0f, false},
        {"an unknown propagation", NiCollisionData::USE_ABV, 7, true, -1.0f, false},
        {"not tested, on success: a miss", NiCollisionData::NOTEST, NiCollisionData::PROPAGATE_ON_SUCCESS, true,
         -1.0f, false},
        {"not tested, always", NiCollisionData::NOTEST, NiCollisionData::PROPAGATE_ALWAYS, true, 19.0f, false},
    };
    for (const Case& kCase : akCases)
    {
        // Moved 50 units aside in y, far beyond its radius of 2, while the child stays on the ray.
        const NiPoint3 kParentCentre = kCase.bParentOnRay ? NiPoint3(0, 0, 10) : NiPoint3(0, 50, 10);
        NiRefPtr<NiNode> spParent =
            WithCollision(new NiSphereVolume(kParentCentre, 2.0f), kCase.ePropagation, kCase.eMode);
        spParent->AttachChild(
            WithCollision(new NiSphereVolume(NiPoint3(0, 0, 20), 1.0f), NiCollisionData::PROPAGATE_NEVER).get());
        spParent->Update(0.0f, true);
        ScenePick kPick;
        kPick.SetTarget(spParent.get());
        const bool bHit = kPick.PickRay(kOrigin, kAlongZ);
        // A negative distance in the row means no result at all; the remaining checks need one and
        // are skipped.
        if (kCase.fDistance < 0.0f)
        {
            EXPECT_FALSE(bHit) << kCase.pcName;
            EXPECT_EQ(kPick.GetResultCount(), 0u) << kCase.pcName;
            continue;
        }
        ASSERT_TRUE(bHit) << kCase.pcName;
        ASSERT_EQ(kPick.GetResultCount(), 1u) << kCase.pcName;
        EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), kCase.fDistance) << kCase.pcName;
        EXPECT_EQ(kPick.GetResultObject(0), kCase.bParentAnswers ? spParent.get() : spParent->GetAt(0)) << kCase.pcName;
    }
}

// The ray crosses the capsule's side at z = 9 and z = 11, and the entry point must win.
TEST(ScenePickTest, CapsuleBoundTakesTheNearerPoint)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    // Radius 1, half length 3, along x, centred at (0, 0, 10).
    spRoot->AttachChild(WithCollision(new NiCapsuleVolume(1.0f, 3.0f, NiPoint3(0, 0, 10), NiPoint3(1, 0, 0)),
                                      NiCollisionData::PROPAGATE_NEVER)
                            .get());
    spRoot->Update(0.0f, true);
    ScenePick kPick;
    kPick.SetTarget(spRoot.get());
    ASSERT_TRUE(kPick.PickRay(kOrigin, kAlongZ));
    EXPECT_NEAR(kPick.GetResultDistance(0), 9.0f, 1e-4f);
    EXPECT_EQ(kPick.GetResult(0)->iBoundKind, 2);
}

// A ray and its expected crossings with the capsule. The values in adT are multiples of
// kDirection, in the order the routine returns them; slots beyond iParameters are fillers and are
// not compared.
struct CapsuleCase
{
    const char* pcName;
    DVec3 kOrigin;
    DVec3 kDirection;
    int32_t iParameters;
    double adT[2];
};

TEST(RayCapsuleTest, ParametersOfTheCylinderAndTheEndSpheres)
{
    // Axis from (0, 0, 0) to (4, 0, 0), radius 1.
    DSegment kCapsule;
    // The direction is the whole axis from end to end, not a unit vector: its length of 4 is the
    // length of the cylinder part. With the end spheres the capsule reaches from x = -1 to x = 5.
    kCapsule.kDirection.Set(4, 0, 0);
    kCapsule.dRadius = 1.0;
    // Worked by hand: from y = -5 the side is entered at y = -1 and left at y = 1, giving 4 and 6.
    // At x = -0.5 the end sphere's half chord is sqrt(1 - 0.25), hence 5 minus and plus
    // sqrt(0.75). A tangent ray gives one parameter, not two equal ones. The backwards row returns
    // 10 before 4, so a caller must not take the first parameter for the nearer one.
    const CapsuleCase akCases[] = {
        {"perpendicular through the middle", DVec3(2, -5, 0), DVec3(0, 1, 0), 2, {4.0, 6.0}},
        {"along the axis outside the radius", DVec3(-5, 2, 0), DVec3(1, 0, 0), 0, {0, 0}},
        {"along the axis inside the radius", DVec3(-5, 0, 0), DVec3(1, 0, 0), 2, {4.0, 10.0}},
        {"grazing the cylinder", DVec3(2, -5, 1), DVec3(0, 1, 0), 1, {5.0, 0}},
        {"through the first end sphere", DVec3(-0.5, -5, 0), DVec3(0, 1, 0), 2, {5.0 - std::sqrt(0.75), 5.0 + std::sqrt(0.75)}},
        {"missing beyond the second end", DVec3(6, -5, 0), DVec3(0, 1, 0), 0, {0, 0}},
        {"through the second end sphere", DVec3(4.5, -5, 0), DVec3(0, 1, 0), 2, {5.0 - std::sqrt(0.75), 5.0 + std::sqrt(0.75)}},
        {"a direction twice unit length halves the parameters", DVec3(2, -5, 0), DVec3(0, 2, 0), 2, {2.0, 3.0}},
        // Parallel and against the axis: the far end's parameter comes first.
        {"along the axis backwards inside the radius", DVec3(9, 0, 0), DVec3(-1, 0, 0), 2, {10.0, 4.0}},
    };
    // Each case also with the whole picture turned (x to y, y to z, z to x) and moved by
    // (10, -3, 7): the parameters are the same; the capsule then starts away from the origin
    // and its axis takes the other branch of the basis.
    const auto Turned = [](const DVec3& k) { return DVec3(k.z, k.x, k.y); };
    const DVec3 kShift(10, -3, 7);
    for (const bool bTurned : {false, true})
    {
        DSegment kPlaced = kCapsule;
        if (bTurned)
        {
            // The shift belongs to points alone; directions are turned but not moved, here and for
            // the ray below. Turning and moving keep lengths, which is why the expected parameters
            // still hold.
            kPlaced.kOrigin = Turned(kCapsule.kOrigin) + kShift;
            kPlaced.kDirection = Turned(kCapsule.kDirection);
        }
        for (const CapsuleCase& kCase : akCases)
        {
            const DVec3 kOrigin = bTurned ? Turned(kCase.kOrigin) + kShift : kCase.kOrigin;
            const DVec3 kDirection = bTurned ? Turned(kCase.kDirection) : kCase.kDirection;
            double adT[2] = {0, 0};
            // The direction comes before the origin. Both have the same type, so swapped arguments
            // would compile without a word.
            const int32_t iCount = RayCapsuleIntersect(kPlaced, kDirection, kOrigin, adT);
            ASSERT_EQ(iCount, kCase.iParameters) << kCase.pcName << (bTurned ? " (turned)" : "");
            for (int32_t i = 0; i < iCount; ++i)
                EXPECT_NEAR(adT[i], kCase.adT[i], 1e-9) << kCase.pcName << (bTurned ? " (turned) " : " ") << i;
        }
    }
}

// The line through the ray meets the capsule at y = -1 and y = 1. Starting at y = 0 the parameters
// are -1 and 1, and the negative one is dropped along with its point.
TEST(RayCapsuleTest, HitPointsDropParametersBehindTheRay)
{
    DSegment kCapsule;
    kCapsule.kDirection.Set(4, 0, 0);
    kCapsule.dRadius = 1.0;
    DSegment kRay;
    kRay.kOrigin.Set(2, 0, 0); // inside
    kRay.kDirection.Set(0, 1, 0);
    int32_t iCount = 0;
    DVec3 akPoints[2];
    double adT[2];
    ASSERT_TRUE(RayCapsuleHitPoints(kRay, kCapsule, iCount, akPoints, adT));
    ASSERT_EQ(iCount, 1);
    EXPECT_NEAR(akPoints[0].y, 1.0, 1e-12);
    EXPECT_NEAR(adT[0], 1.0, 1e-12); // the kept parameter comes first

    // From y = 5 going up, the crossings are at -4 and -6, both behind the start; the count must
    // fall from the earlier 1 to 0.
    kRay.kOrigin.Set(2, 5, 0); // pointing away
    EXPECT_FALSE(RayCapsuleHitPoints(kRay, kCapsule, iCount, akPoints, adT));
    EXPECT_EQ(iCount, 0);

    // A vector this short is treated as having no direction: Normalize sets it to zero and returns
    // 0 instead of blowing up a tiny length by division.
    DVec3 kTiny(1e-9, 0, 0);
    EXPECT_EQ(kTiny.Normalize(), 0.0);
    EXPECT_EQ(kTiny.x, 0.0);
}

TEST(ScenePickTest, SlabAndSphereTests)
{
    // Centre, three unit axes, then the half extents 1, 2 and 3 along them; different extents show
    // up a mix-up of axes.
    PickBox kBox{NiPoint3(0, 0, 0), {NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)}, {1, 2, 3}};
    float fDistance = 0;
    NiPoint3 kNormal;
    // From inside the distance is the leaving one, the normal still turned against the ray.
    ASSERT_TRUE(RayBoxSlabTest(kBox, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), fDistance, kNormal));
    // Going from the centre along y, the ray leaves at the half extent 2. There is no entry ahead
    // of the start, so the exit is reported.
    EXPECT_EQ(fDistance, 2.0f);
    EXPECT_EQ(kNormal.y, -1.0f);
    // Parallel to a slab and outside it.
    EXPECT_FALSE(RayBoxSlabTest(kBox, NiPoint3(5, 0, 0), NiPoint3(0, 1, 0), fDistance, kNormal));
    // Behind the ray.
    EXPECT_FALSE(RayBoxSlabTest(kBox, NiPoint3(0, 10, 0), NiPoint3(0, 1, 0), fDistance, kNormal));

    ASSERT_TRUE(RaySphereTest(NiPoint3(0, 0, 10), 2.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1), fDistance));
    // The near side of the sphere: 10 - 2.
    EXPECT_EQ(fDistance, 8.0f);
    EXPECT_FALSE(RaySphereTest(NiPoint3(0, 0, 10), 2.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, -1), fDistance));
    // The centre lies 5 units off the ray in y, more than the radius of 2; the check before it has
    // the sphere wholly behind the start.
    EXPECT_FALSE(RaySphereTest(NiPoint3(0, 5, 10), 2.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1), fDistance));
}
}
