#include "client/world/scene/RayCapsule.h"
#include "client/world/scene/ScenePick.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A triangle in the plane z = fDepth facing a ray that comes along +z, covering (0, 0).
NiRefPtr<NiTriShape> FacingTriangle(float fDepth)
{
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({NiPoint3(-1, -1, 0), NiPoint3(0, 1, 0), NiPoint3(1, -1, 0)}, {0, 1, 2});
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    spShape->SetTranslate(NiPoint3(0.0f, 0.0f, fDepth));
    return spShape;
}

const NiPoint3 kOrigin(0.0f, 0.0f, 0.0f);
const NiPoint3 kAlongZ(0.0f, 0.0f, 1.0f);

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
    EXPECT_EQ(kPick.GetLastResult(), kPick.GetResult(2));
    NiPoint3 kPoint;
    ASSERT_TRUE(kPick.GetResultPoint(0, kPoint));
    EXPECT_NEAR(kPoint.z, 3.0f, 1e-5f);
    EXPECT_EQ(kPick.GetResultObject(0), spRoot->GetAt(1));
    EXPECT_EQ(kPick.GetResultDistance(3), -1.0f);
    EXPECT_EQ(kPick.GetResultObject(3), nullptr);
    EXPECT_FALSE(kPick.GetResultPoint(3, kPoint));
    EXPECT_FALSE(kPick.GetResultNormal(3, kPoint));

    kPick.m_ePickType = ScenePick::FIND_FIRST;
    ASSERT_TRUE(kPick.Pick(kOrigin, kAlongZ, false));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 3.0f);

    // A ray that misses leaves no results; one seen from behind is missed with front only.
    EXPECT_FALSE(kPick.PickRayMode1(NiPoint3(10, 10, 0), kAlongZ));
    EXPECT_EQ(kPick.GetResultCount(), 0u);
    EXPECT_FALSE(kPick.PickRayMode1(NiPoint3(0, 0, 10), NiPoint3(0, 0, -1)));
}

TEST(ScenePickTest, NormalTextureAndColourOfATriangleHit)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiTriShape> spShape = FacingTriangle(2.0f);
    spRoot->AttachChild(spShape.get());
    spRoot->Update(0.0f, true);

    ScenePick kPick;
    kPick.SetTarget(spRoot.get());
    kPick.m_bReturnNormal = true;
    kPick.m_bReturnColor = true;
    kPick.m_bReturnTexture = true;
    ASSERT_TRUE(kPick.PickRayMode1(kOrigin, kAlongZ));
    NiPoint3 kNormal;
    ASSERT_TRUE(kPick.GetResultNormal(0, kNormal));
    EXPECT_NEAR(kNormal.z, -1.0f, 1e-5f);
    const PickResult* pkResult = kPick.GetResult(0);
    ASSERT_NE(pkResult, nullptr);
    // No vertex colours or coordinates: white and zero.
    EXPECT_EQ(pkResult->kColor.r, 1.0f);
    EXPECT_EQ(pkResult->afTexture[0], 0.0f);
    EXPECT_EQ(pkResult->iBoundKind, -1);
}

TEST(ScenePickTest, HiddenAndInactiveSwitchChildren)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiTriShape> spHidden = FacingTriangle(2.0f);
    spHidden->SetAppCulled(true);
    spRoot->AttachChild(spHidden.get());
    NiRefPtr<NiSwitchNode> spSwitch(new NiSwitchNode());
    spSwitch->AttachChild(FacingTriangle(4.0f).get());
    spSwitch->AttachChild(FacingTriangle(6.0f).get());
    spSwitch->SetIndex(1);
    spRoot->AttachChild(spSwitch.get());
    spRoot->Update(0.0f, true);

    ScenePick kPick;
    kPick.SetTarget(spRoot.get());
    ASSERT_TRUE(kPick.PickRayMode1(kOrigin, kAlongZ));
    ASSERT_EQ(kPick.GetResultCount(), 2u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 2.0f);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(1), 6.0f);

    kPick.m_bSkipHidden = true;
    ASSERT_TRUE(kPick.Pick(kOrigin, kAlongZ, false));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 6.0f);
}

NiRefPtr<NiNode> WithCollision(NiBoundVolume* pkVolume, int32_t ePropagation)
{
    NiRefPtr<NiNode> spObject(new NiNode());
    NiCollisionData* pkData = new NiCollisionData(spObject.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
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
    EXPECT_FALSE(kPick.PickRay(NiPoint3(1.5f, 0, 0), kAlongZ));
    kPick.m_fTolerance = 1.0f;
    EXPECT_TRUE(kPick.PickRay(NiPoint3(1.5f, 0, 0), kAlongZ));

    // Propagate on success: a hit descends into the children (a node answers nothing itself),
    // a miss stops there.
    NiRefPtr<NiNode> spParent = WithCollision(new NiSphereVolume(NiPoint3(0, 0, 10), 2.0f),
                                              NiCollisionData::PROPAGATE_ON_SUCCESS);
    spParent->AttachChild(WithCollision(new NiSphereVolume(NiPoint3(0, 0, 10), 1.0f), NiCollisionData::PROPAGATE_NEVER).get());
    spParent->Update(0.0f, true);
    kPick.m_fTolerance = 0.0f;
    kPick.SetTarget(spParent.get());
    ASSERT_TRUE(kPick.PickRay(kOrigin, kAlongZ));
    ASSERT_EQ(kPick.GetResultCount(), 1u);
    EXPECT_FLOAT_EQ(kPick.GetResultDistance(0), 9.0f);
    EXPECT_EQ(kPick.GetResultObject(0), spParent->GetAt(0));
    EXPECT_FALSE(kPick.PickRay(NiPoint3(5, 0, 0), kAlongZ));
}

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
    kCapsule.kDirection.Set(4, 0, 0);
    kCapsule.dRadius = 1.0;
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
            kPlaced.kOrigin = Turned(kCapsule.kOrigin) + kShift;
            kPlaced.kDirection = Turned(kCapsule.kDirection);
        }
        for (const CapsuleCase& kCase : akCases)
        {
            const DVec3 kOrigin = bTurned ? Turned(kCase.kOrigin) + kShift : kCase.kOrigin;
            const DVec3 kDirection = bTurned ? Turned(kCase.kDirection) : kCase.kDirection;
            double adT[2] = {0, 0};
            const int32_t iCount = RayCapsuleIntersect(kPlaced, kDirection, kOrigin, adT);
            ASSERT_EQ(iCount, kCase.iParameters) << kCase.pcName << (bTurned ? " (turned)" : "");
            for (int32_t i = 0; i < iCount; ++i)
                EXPECT_NEAR(adT[i], kCase.adT[i], 1e-9) << kCase.pcName << (bTurned ? " (turned) " : " ") << i;
        }
    }
}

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

    kRay.kOrigin.Set(2, 5, 0); // pointing away
    EXPECT_FALSE(RayCapsuleHitPoints(kRay, kCapsule, iCount, akPoints, adT));
    EXPECT_EQ(iCount, 0);

    DVec3 kTiny(1e-9, 0, 0);
    EXPECT_EQ(kTiny.Normalize(), 0.0);
    EXPECT_EQ(kTiny.x, 0.0);
}

TEST(ScenePickTest, SlabAndSphereTests)
{
    PickBox kBox{NiPoint3(0, 0, 0), {NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)}, {1, 2, 3}};
    float fDistance = 0;
    NiPoint3 kNormal;
    // From inside the distance is the leaving one, the normal still turned against the ray.
    ASSERT_TRUE(RayBoxSlabTest(kBox, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), fDistance, kNormal));
    EXPECT_EQ(fDistance, 2.0f);
    EXPECT_EQ(kNormal.y, -1.0f);
    // Parallel to a slab and outside it.
    EXPECT_FALSE(RayBoxSlabTest(kBox, NiPoint3(5, 0, 0), NiPoint3(0, 1, 0), fDistance, kNormal));
    // Behind the ray.
    EXPECT_FALSE(RayBoxSlabTest(kBox, NiPoint3(0, 10, 0), NiPoint3(0, 1, 0), fDistance, kNormal));

    ASSERT_TRUE(RaySphereTest(NiPoint3(0, 0, 10), 2.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1), fDistance));
    EXPECT_EQ(fDistance, 8.0f);
    EXPECT_FALSE(RaySphereTest(NiPoint3(0, 0, 10), 2.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, -1), fDistance));
    EXPECT_FALSE(RaySphereTest(NiPoint3(0, 5, 10), 2.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1), fDistance));
}
}
