#include "client/world/motion/GameCameraMath.h"
#include "client/world/scene/NsFadeNode.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <cmath>

// A distance set from outside holds as given, current and target alike: the zoom limits apply
// only at the next zoom step.
TEST(GameCameraTest, ASetDistanceOutsideTheLimitsHoldsUntilTheNextZoomStep)
{
    WorldMap kWorld;
    ASSERT_TRUE(kWorld.Initialize(800.0f, 600.0f));
    kWorld.SetCameraZoomRate(0.001f);
    kWorld.SetCameraZoomMin(40.0f);
    kWorld.SetCameraZoomMax(360.0f);
    const struct
    {
        float fSet;
        float fAfterZoom;
    } akCases[] = {{500.0f, 360.0f}, {20.0f, 40.0f}, {280.0f, 280.0f - 0.001f * 280.0f}};
    for (const auto& kCase : akCases)
    {
        kWorld.SetCameraDistance(kCase.fSet);
        EXPECT_EQ(kWorld.GetCameraDistance(), kCase.fSet);
        EXPECT_EQ(kWorld.GetCameraTargetDistance(), kCase.fSet);
        kWorld.ZoomCamera(1);
        EXPECT_FLOAT_EQ(kWorld.GetCameraTargetDistance(), kCase.fAfterZoom);
    }
    kWorld.Shutdown();
}

namespace cameratest
{
bool Near(const NiPoint3& kA, const NiPoint3& kB, float fTolerance = 1e-3f)
{
    return std::fabs(kA.x - kB.x) <= fTolerance && std::fabs(kA.y - kB.y) <= fTolerance &&
           std::fabs(kA.z - kB.z) <= fTolerance;
}
}

TEST(GameCameraTest, FieldOfViewKeepsTheShorterSidesAngle)
{
    const float fTan = std::tan(50.0f * 0.0055555557f * 0.5f * 3.1415927f);
    struct Case
    {
        float fWidth, fHeight, fHalfX, fHalfY;
    };
    const Case akCases[] = {{800, 600, fTan * 800 / 600, fTan}, {600, 800, fTan, fTan * 800 / 600}, {500, 500, fTan, fTan}};
    for (const Case& kCase : akCases)
    {
        NiViewFrustum kFrustum{-1, 1, 1, -1, 10.0f, 6000.0f, false};
        ApplyFieldOfView(50.0f, kCase.fWidth, kCase.fHeight, kFrustum);
        EXPECT_FLOAT_EQ(kFrustum.m_fRight, kCase.fHalfX) << kCase.fWidth << "x" << kCase.fHeight;
        EXPECT_FLOAT_EQ(kFrustum.m_fLeft, -kCase.fHalfX);
        EXPECT_FLOAT_EQ(kFrustum.m_fTop, kCase.fHalfY);
        EXPECT_FLOAT_EQ(kFrustum.m_fBottom, -kCase.fHalfY);
        EXPECT_EQ(kFrustum.m_fNear, 10.0f);
        EXPECT_EQ(kFrustum.m_fFar, 6000.0f);
    }
}

TEST(GameCameraTest, PullInBeforeAnOccluder)
{
    // Target at the origin, wanted camera 300 units back along -y; near 10 gives 290.
    const NiViewFrustum kFrustum{-0.3f, 0.3f, 0.4f, -0.4f, 10.0f, 6000.0f, false};
    const NiPoint3 kTarget(0, 0, 0);
    const NiPoint3 kWanted(0, -300, 0);
    using cameratest::Near;
    // No hit, or a hit beyond 1.5 x 290: the camera stays where it is wanted.
    EXPECT_TRUE(Near(PullCameraIn(kTarget, kWanted, kFrustum, false, NiPoint3(0, -100, 0), NiPoint3(0, 1, 0)), kWanted));
    EXPECT_TRUE(Near(PullCameraIn(kTarget, kWanted, kFrustum, true, NiPoint3(0, -436, 0), NiPoint3(0, 1, 0)), kWanted));
    // A wall at 100 with a normal facing the target: pushed off by r x near x 1.5 = 0.5 x 15.
    EXPECT_TRUE(Near(PullCameraIn(kTarget, kWanted, kFrustum, true, NiPoint3(0, -100, 0), NiPoint3(0, 2, 0)),
                     NiPoint3(0, -92.5f, 0)));
    // A normal of length 0.1 or less: the hit point itself.
    EXPECT_TRUE(Near(PullCameraIn(kTarget, kWanted, kFrustum, true, NiPoint3(0, -100, 0), NiPoint3(0, 0.1f, 0)),
                     NiPoint3(0, -100, 0)));
    // A hit between 290 and 435: shortened to 290 along the hit direction.
    EXPECT_TRUE(Near(PullCameraIn(kTarget, kWanted, kFrustum, true, NiPoint3(0, -400, 0), NiPoint3()),
                     NiPoint3(0, -290, 0)));
}

TEST(GameCameraTest, ShakeMovesUpForKindOneAndSidewaysOtherwise)
{
    NiMatrix3x3 kRotate;
    kRotate.FromColumns(NiPoint3(0, 1, 0), NiPoint3(0, 0, 1), NiPoint3(1, 0, 0));
    EXPECT_TRUE(cameratest::Near(CameraShakeOffset(1, 2.0f, kRotate), NiPoint3(0, 0, 2)));
    EXPECT_TRUE(cameratest::Near(CameraShakeOffset(0, 2.0f, kRotate), NiPoint3(2, 0, 0)));
    EXPECT_TRUE(cameratest::Near(CameraShakeOffset(3, -1.0f, kRotate), NiPoint3(-1, 0, 0)));
}

TEST(GameCameraTest, WorldCameraStartValuesZoomAndShake)
{
    WorldMap kWorld;
    ASSERT_TRUE(kWorld.Initialize(800.0f, 600.0f));
    EXPECT_EQ(kWorld.GetFieldOfView(), 50.0f);
    EXPECT_EQ(kWorld.GetCameraDistance(), 300.0f);
    // Before any map load the world is seen to 6000 units (a load then takes the view-distance
    // setting).
    EXPECT_EQ(kWorld.GetMainFarDistance(), 6000.0f);
    EXPECT_EQ(kWorld.GetCamera()->GetViewFrustum().m_fFar, 6000.0f);
    EXPECT_EQ(kWorld.GetCamera()->GetViewFrustum().m_fNear, 10.0f);
    // The application's start values.
    kWorld.SetCameraZoomRate(0.001f);
    kWorld.SetCameraZoomMin(40.0f);
    kWorld.SetCameraZoomMax(360.0f);
    kWorld.SetCameraDistance(280.0f);
    EXPECT_EQ(kWorld.GetCameraTargetDistance(), 280.0f);
    // A lower maximum takes effect at the next zoom step.
    kWorld.SetCameraZoomMax(200.0f);
    EXPECT_EQ(kWorld.GetCameraTargetDistance(), 280.0f);
    kWorld.ZoomCamera(-1);
    EXPECT_EQ(kWorld.GetCameraTargetDistance(), 200.0f);

    kWorld.CameraShake(nullptr);
    EXPECT_FALSE(kWorld.IsCameraShaking());
    uint8_t aucRow[32] = {};
    aucRow[2] = 200; // amplitude 2.00
    aucRow[6] = 10;  // period 0.10
    aucRow[10] = 50; // decay 0.50
    aucRow[14] = 1;  // kind 1: up and down
    kWorld.CameraShake(aucRow);
    EXPECT_TRUE(kWorld.IsCameraShaking());
    kWorld.Shutdown();
}

namespace cameratest
{
// A placed object: a node named "Scene Root" (a fading node for a static object) holding a
// geometry and a collision sphere at the point.
NiRefPtr<NiNode> PlacedObject(bool bStatic, const NiPoint3& kAt)
{
    NiRefPtr<NiNode> spObject(bStatic ? static_cast<NiNode*>(new NsFadeNode(false)) : new NiNode());
    spObject->SetName("Scene Root");
    auto* pkPoints = new NiPoint3[3]{kAt, kAt.Add(NiPoint3(1, 0, 0)), kAt.Add(NiPoint3(0, 0, 1))};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
    spObject->AttachChild(spShape.get());
    NiRefPtr<NiNode> spBody(new NiNode());
    NiCollisionData* pkData = new NiCollisionData(spBody.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    pkData->SetModelABV(new NiSphereVolume(kAt, 10.0f));
    spBody->SetCollisionObject(pkData);
    spObject->AttachChild(spBody.get());
    return spObject;
}
}

TEST(GameCameraTest, OccludersFadeOutOnceAndBackInWhenTheWayIsClear)
{
    EngineStartupScope kEngine;
    WorldMap kWorld;
    ASSERT_TRUE(kWorld.Initialize(128.0f, 96.0f));
    ASSERT_FLOAT_EQ(kWorld.GetCameraDistance(), 300.0f);
    // Between the player and the camera (along -y): a static object at 100 and an animated one
    // at 150; a static one at 400 lies beyond the camera.
    NiRefPtr<NiNode> spWall = cameratest::PlacedObject(true, NiPoint3(0, -100, 0));
    NiRefPtr<NiNode> spMill = cameratest::PlacedObject(false, NiPoint3(0, -150, 0));
    NiRefPtr<NiNode> spFar = cameratest::PlacedObject(true, NiPoint3(0, -400, 0));
    for (NiNode* pkObject : {spWall.get(), spMill.get(), spFar.get()})
        kWorld.GetStaticObjectRoot()->AttachChild(pkObject);
    kWorld.GetPlacedObjectsNode()->Update(0.0f, true);
    auto& rkWall = static_cast<NsFadeNode&>(*spWall);
    auto& rkFar = static_cast<NsFadeNode&>(*spFar);

    const NiPoint3 kPlayer(0, 0, 0);
    EXPECT_TRUE(kWorld.FadeOccluders(kPlayer, NiPoint3(0, -1, 0)));
    EXPECT_EQ(kWorld.GetOccluderCount(), 1u);
    EXPECT_EQ(kWorld.GetFadingNodeCount(), 2u); // the wall, and the mill only to be dropped again
    EXPECT_EQ(rkWall.GetFadeState(), NsFadeNode::FADING_OUT);
    EXPECT_FALSE(rkWall.driveVisibility);
    EXPECT_EQ(rkFar.GetFadeState(), NsFadeNode::NO_FADE);
    // Half way out the wall stands at 1 - 0.8 / 2 (it fades to 0.2, not away).
    spWall->Update(0.0f, true);
    spWall->Update(1.0f, true);
    EXPECT_NEAR(rkWall.GetFadeAlpha(), 0.6f, 1e-4f);

    // Still in the way: no second start.
    EXPECT_FALSE(kWorld.FadeOccluders(kPlayer, NiPoint3(0, -1, 0)));
    EXPECT_EQ(kWorld.GetOccluderCount(), 1u);
    EXPECT_NEAR(rkWall.GetFadeAlpha(), 0.6f, 1e-4f);

    // The camera turned the other way: the wall fades back in from where it was.
    EXPECT_FALSE(kWorld.FadeOccluders(kPlayer, NiPoint3(0, 1, 0)));
    EXPECT_EQ(kWorld.GetOccluderCount(), 0u);
    EXPECT_EQ(rkWall.GetFadeState(), NsFadeNode::FADING_IN);
    EXPECT_TRUE(rkWall.driveVisibility);
    spWall->Update(0.0f, true);
    EXPECT_NEAR(rkWall.GetFadeAlpha(), 0.6f, 1e-4f);

    // A map load forgets them all.
    kWorld.ClearForLoad();
    EXPECT_EQ(kWorld.GetFadingNodeCount(), 0u);
    kWorld.Shutdown();
}

// In a house the room shell's collision (floor, walls and roof, moved into the collision tree as
// a house map's ground object is registered) keeps the camera in front of them: turned all the
// way round a player near the back wall, the camera never passes the back wall (+y), the side
// wall (-x), the floor or the roof; the open sides of the sample room let it out.
TEST(GameCameraTest, TheRoomShellKeepsTheCameraInsideItsWalls)
{
    EngineStartupScope kEngine;
    WorldMap& rkWorld = WorldMap::Get();
    ASSERT_TRUE(rkWorld.Initialize(128.0f, 96.0f));
    NiRefPtr<NiNode> spRoom(sample_minihouse::BuildRoomShell());
    rkWorld.GetGroundObjectNode()->AttachChild(spRoom.get());
    spRoom->Update(0.0f, true);
    ASSERT_TRUE(rkWorld.GetMiniHouse().LoadRoomShell(spRoom.get(), 0, 0, 0, rkWorld.GetCollisionTree()));
    ASSERT_GT(rkWorld.GetCollisionTree()->GetChildCount(), 0u);
    const float h = sample_minihouse::kRoomHalf;
    const float fTop = sample_minihouse::kWallHeight;
    const NiPoint3 kPlayer(-h + 60.0f, h - 60.0f, 60.0f);
    auto kPrevious = WorldMap::GetHooks().kPlayerPosition;
    WorldMap::GetHooks().kPlayerPosition = [&kPlayer](NiPoint3& rkPoint) {
        rkPoint = kPlayer;
        return true;
    };
    rkWorld.SetCameraDistance(300.0f);
    int iPulledIn = 0;
    for (int iPitch : {0, 40})
    {
        rkWorld.SetCameraRotation(0.0f, static_cast<float>(iPitch) / 0.35f);
        for (int iStep = 0; iStep < 36; ++iStep)
        {
            rkWorld.SetCameraRotation(10.0f / 0.35f, 0.0f);
            rkWorld.UpdateCamera(static_cast<float>(iStep));
            const NiPoint3 kAt = rkWorld.GetCamera()->GetWorldTranslate();
            SCOPED_TRACE(testing::Message() << "pitch " << iPitch << " step " << iStep << " at " << kAt.x << ", "
                                            << kAt.y << ", " << kAt.z);
            EXPECT_LT(kAt.y, h) << "behind the back wall";
            EXPECT_GT(kAt.x, -h) << "behind the side wall";
            EXPECT_GT(kAt.z, 0.0f) << "below the floor";
            EXPECT_LT(kAt.z, fTop) << "above the roof";
            if (kAt.Subtract(kPlayer).Length() < 250.0f)
                ++iPulledIn;
        }
    }
    EXPECT_GT(iPulledIn, 0) << "the walls stood in the camera's way somewhere";
    WorldMap::GetHooks().kPlayerPosition = kPrevious;
    rkWorld.Shutdown();
}
