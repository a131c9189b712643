#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/particle/NiPortal.h"
#include "engine/particle/NiPortalLibrary.h"
#include "engine/particle/NiRoom.h"
#include "engine/particle/NiRoomGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// A camera at the point looking along +x (y up, z right), frustum sides at 1 unit per unit.
NiRefPtr<NiCamera> CameraAt(const NiPoint3& kEye, bool bOrtho = false)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 1000, bOrtho));
    spCamera->SetTranslate(kEye);
    spCamera->Update(0.0f);
    return spCamera;
}

// A square portal in the plane x = fX, its winding facing -x (towards a camera before it).
NiRefPtr<NiPortal> SquarePortal(float fX, float fHalf)
{
    const NiPoint3 akVertices[4] = {NiPoint3(fX, -fHalf, -fHalf), NiPoint3(fX, -fHalf, fHalf),
                                    NiPoint3(fX, fHalf, fHalf), NiPoint3(fX, fHalf, -fHalf)};
    NiRefPtr<NiPortal> spPortal = new NiPortal;
    spPortal->SetVertices(4, akVertices);
    spPortal->SetActive(true);
    return spPortal;
}

// A room holding the slab fXMin <= x <= fXMax.
NiRefPtr<NiRoom> SlabRoom(float fXMin, float fXMax)
{
    NiRefPtr<NiRoom> spRoom = new NiRoom;
    NiPlaneEquation kNear;
    kNear.Set(NiPoint3(1, 0, 0), fXMin);
    NiPlaneEquation kFar;
    kFar.Set(NiPoint3(-1, 0, 0), -fXMax);
    spRoom->AddWallPlane(kNear);
    spRoom->AddWallPlane(kFar);
    return spRoom;
}

// Two rooms side by side joined by a portal each way, with one triangle in each.
struct TwoRooms
{
    NiRefPtr<NiRoomGroup> spGroup = new NiRoomGroup;
    NiRefPtr<NiRoom> spA = SlabRoom(-10, 5);
    NiRefPtr<NiRoom> spB = SlabRoom(5, 20);
    NiRefPtr<NiPortal> spAToB = SquarePortal(5, 1);
    NiRefPtr<NiPortal> spBToA = SquarePortal(5, 1);
    NiRefPtr<NiTriShape> spInA = GeomMakeTriangle(NiPoint3(3, 0, 0), 0.5f);
    NiRefPtr<NiTriShape> spInB = GeomMakeTriangle(NiPoint3(12, 0, 0), 0.5f);

    TwoRooms()
    {
        spAToB->SetAdjoiner(spB.get());
        spBToA->SetAdjoiner(spA.get());
        spA->AddOutPortal(spAToB.get());
        spB->AddInPortal(spAToB.get());
        spB->AddOutPortal(spBToA.get());
        spA->AddInPortal(spBToA.get());
        spA->AddFixture(spInA.get());
        spB->AddFixture(spInB.get());
        spGroup->AddRoom(spB.get());
        spGroup->AddRoom(spA.get());
        spGroup->Update(0.0f);
    }
};

bool SetHolds(const NiVisibleSet& kSet, const NiGeometry* pkGeometry)
{
    uint32_t uiFound = 0;
    for (uint32_t i = 0; i < kSet.GetCount(); ++i)
        uiFound += kSet.GetAt(i) == pkGeometry ? 1 : 0;
    return uiFound == 1;
}

TEST(RoomTest, ContainmentIsTheInnerSideOfEveryWall)
{
    NiRefPtr<NiRoom> spEmpty = new NiRoom;
    spEmpty->Update(0.0f);
    EXPECT_TRUE(spEmpty->Contains(NiPoint3(1e6f, -3, 7)));

    NiRefPtr<NiRoom> spRoom = SlabRoom(0, 4);
    spRoom->SetTranslate(NiPoint3(10, 0, 0));
    spRoom->Update(0.0f);
    EXPECT_TRUE(spRoom->Contains(NiPoint3(12, 0, 0)));
    EXPECT_TRUE(spRoom->Contains(NiPoint3(10, 0, 0))); // on a wall
    EXPECT_TRUE(spRoom->Contains(NiPoint3(14, 0, 0)));
    EXPECT_FALSE(spRoom->Contains(NiPoint3(9.9f, 0, 0)));
    EXPECT_FALSE(spRoom->Contains(NiPoint3(2, 0, 0)));
}

TEST(RoomTest, ListsRebuildTheChildrenAndRefuseDuplicates)
{
    NiRefPtr<NiRoom> spRoom = new NiRoom;
    NiRefPtr<NiPortal> spPortal = SquarePortal(1, 1);
    NiRefPtr<NiTriShape> spFixture = GeomMakeTriangle(NiPoint3(0, 0, 0), 1.0f);
    spRoom->AddFixture(spFixture.get());
    spRoom->AddOutPortal(spPortal.get());
    spRoom->AddOutPortal(spPortal.get());
    ASSERT_EQ(spRoom->GetChildCount(), 2u);
    EXPECT_EQ(spRoom->GetAt(0), spPortal.get()); // out-portals first, then fixtures
    EXPECT_EQ(spRoom->GetAt(1), spFixture.get());

    NiRefPtr<NiTriShape> spStranger = GeomMakeTriangle(NiPoint3(0, 0, 0), 1.0f);
    EXPECT_EQ(spRoom->RemoveFixture(spStranger.get()).get(), nullptr);
    EXPECT_EQ(spRoom->RemoveFixture(spFixture.get()).get(), spFixture.get());
    EXPECT_EQ(spRoom->GetChildCount(), 1u);
    EXPECT_EQ(spFixture->GetParent(), nullptr);
}

TEST(RoomTest, OldWallsBecomeWallPlanesInTheRoomFrame)
{
    NiRefPtr<NiRoom> spRoom = new NiRoom;
    NiRefPtr<NiOldWall> spWall = new NiOldWall;
    spWall->m_kPlane.Set(NiPoint3(1, 0, 0), 2.0f);
    spWall->SetTranslate(NiPoint3(3, 0, 0));
    spWall->SetScale(2.0f);
    spRoom->AddLinkedWall(spWall.get());
    spRoom->AddLinkedWall(GeomMakeTriangle(NiPoint3(0, 0, 0), 1.0f).get()); // not a wall: dropped
    spRoom->ConvertWalls();
    ASSERT_EQ(spRoom->GetWallPlanes().size(), 1u);
    // constant = n . t + s c = 3 + 4
    EXPECT_FLOAT_EQ(spRoom->GetWallPlanes()[0].m_kModelPlane.m_fConstant, 7.0f);
    spRoom->Update(0.0f);
    EXPECT_FALSE(spRoom->Contains(NiPoint3(6.9f, 0, 0)));
    EXPECT_TRUE(spRoom->Contains(NiPoint3(7.0f, 0, 0)));
}

TEST(RoomGroupTest, FindsRoomsInListOrderAndForgetsRemovedOnes)
{
    TwoRooms kRooms;
    ASSERT_EQ(kRooms.spGroup->GetRooms().size(), 2u);
    EXPECT_EQ(kRooms.spGroup->GetRooms()[0].get(), kRooms.spA.get()); // added last, at the head
    EXPECT_EQ(kRooms.spGroup->FindRoom(NiPoint3(0, 0, 0)).get(), kRooms.spA.get());
    EXPECT_EQ(kRooms.spGroup->FindRoom(NiPoint3(5, 0, 0)).get(), kRooms.spA.get()); // on both walls
    EXPECT_EQ(kRooms.spGroup->FindRoom(NiPoint3(15, 0, 0)).get(), kRooms.spB.get());
    EXPECT_EQ(kRooms.spGroup->FindRoom(NiPoint3(50, 0, 0)).get(), nullptr);

    // A room without walls is found whenever the rooms before it do not hold the point.
    NiRefPtr<NiRoom> spEverywhere = new NiRoom;
    NiRefPtr<NiRoomGroup> spGroup = new NiRoomGroup;
    spGroup->AddRoom(spEverywhere.get());
    spGroup->AddRoom(kRooms.spB.get());
    spGroup->Update(0.0f);
    EXPECT_EQ(spGroup->FindRoom(NiPoint3(15, 0, 0)).get(), kRooms.spB.get());
    EXPECT_EQ(spGroup->FindRoom(NiPoint3(-50, 0, 0)).get(), spEverywhere.get());

    // Removing B: the portal into it no longer leads anywhere.
    EXPECT_EQ(kRooms.spGroup->RemoveRoom(kRooms.spB.get()).get(), kRooms.spB.get());
    EXPECT_EQ(kRooms.spAToB->GetAdjoiner(), nullptr);
    EXPECT_EQ(kRooms.spGroup->RemoveRoom(kRooms.spB.get()).get(), nullptr);
    EXPECT_EQ(kRooms.spGroup->GetChildCount(), 1u);
}

TEST(RoomGroupTest, AdjoinerIsClearedWhenTheRoomGoes)
{
    NiRefPtr<NiPortal> spPortal = SquarePortal(5, 1);
    {
        NiRefPtr<NiRoom> spRoom = new NiRoom;
        spPortal->SetAdjoiner(spRoom.get());
        spRoom->AddInPortal(spPortal.get());
    }
    EXPECT_EQ(spPortal->GetAdjoiner(), nullptr);
}

TEST(RoomGroupTest, ThePassSeesThroughPortalsOnceAndRestoresTheirBits)
{
    TwoRooms kRooms;
    NiRefPtr<NiCamera> spCamera = CameraAt(NiPoint3(0, 0, 0));
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), kRooms.spGroup.get(), nullptr);
    EXPECT_EQ(kSet.GetCount(), 2u);
    EXPECT_TRUE(SetHolds(kSet, kRooms.spInA.get()));
    EXPECT_TRUE(SetHolds(kSet, kRooms.spInB.get()));
    EXPECT_EQ(kRooms.spGroup->GetLastRoom(), kRooms.spA.get());
    EXPECT_TRUE(kRooms.spAToB->GetActive());
    EXPECT_TRUE(kRooms.spBToA->GetActive());
    EXPECT_EQ(kRooms.spAToB->GetPortalFlags(), NiPortal::kActiveMask);

    // An inactive portal is not looked through.
    kRooms.spAToB->SetActive(false);
    NiVisibleSet kShut;
    NiSceneCuller kShutCuller(&kShut);
    kShutCuller.Process(spCamera.get(), kRooms.spGroup.get(), nullptr);
    EXPECT_EQ(kShut.GetCount(), 1u);
    EXPECT_TRUE(SetHolds(kShut, kRooms.spInA.get()));
}

TEST(RoomGroupTest, OutsideEveryRoomTheShellOrTheLastRoomIsDrawn)
{
    TwoRooms kRooms;
    NiRefPtr<NiCamera> spOutside = CameraAt(NiPoint3(-20, 0, 0));
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    // No shell, no last room yet: nothing.
    kCuller.Process(spOutside.get(), kRooms.spGroup.get(), nullptr);
    EXPECT_EQ(kSet.GetCount(), 0u);

    NiRefPtr<NiTriShape> spShell = GeomMakeTriangle(NiPoint3(-10, 0, 0), 0.5f);
    kRooms.spGroup->SetShell(spShell.get());
    kRooms.spGroup->Update(0.0f);
    kCuller.Process(spOutside.get(), kRooms.spGroup.get(), nullptr);
    ASSERT_EQ(kSet.GetCount(), 1u);
    EXPECT_EQ(kSet.GetAt(0), spShell.get());
}

TEST(PortalTest, ClipFrustumNarrowsToTheScreenRectangle)
{
    struct Case
    {
        const char* pcName;
        NiPoint3 kEye;
        bool bOrtho;
        bool bSeen;
        float afFrustum[4]; // left, right, top, bottom after clipping
    };
    const Case akCases[] = {
        {"ahead, perspective", NiPoint3(0, 0, 0), false, true, {-0.25f, 0.25f, 0.25f, -0.25f}},
        {"ahead, orthographic", NiPoint3(0, 0, 0), true, true, {-1.0f, 1.0f, 1.0f, -1.0f}},
        {"seen from behind", NiPoint3(8, 0, 0), false, false, {}},
        {"off to the side", NiPoint3(0, 0, 20), false, false, {}},
    };
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiPortal> spPortal = SquarePortal(4, 1);
        spPortal->Update(0.0f);
        NiRefPtr<NiCamera> spCamera = CameraAt(kCase.kEye, kCase.bOrtho);
        NiVisibleSet kSet;
        NiSceneCuller kCuller(&kSet);
        kCuller.Process(spCamera.get(), nullptr, nullptr); // no scene: the camera is not kept
        // Give the culler the camera through a pass over an empty node.
        NiRefPtr<NiNode> spEmpty = new NiNode;
        spEmpty->Update(0.0f);
        struct Probe : public NiNode
        {
            NiPortal* pkPortal = nullptr;
            bool bSeen = false;
            NiViewFrustum kAfter;
            void OnVisible(NiSceneCuller* pkCuller) override
            {
                bSeen = pkPortal->ClipFrustum(pkCuller);
                kAfter = pkCuller->GetFrustum();
            }
        };
        NiRefPtr<Probe> spProbe = new Probe;
        spProbe->pkPortal = spPortal.get();
        spProbe->AttachChild(GeomMakeTriangle(kCase.kEye, 1.0f).get());
        spProbe->Update(0.0f);
        spProbe->SetWorldBound(NiSphereBound());
        NiSphereBound kHuge;
        kHuge.m_fRadius = 1e6f;
        spProbe->SetWorldBound(kHuge);
        kCuller.Process(spCamera.get(), spProbe.get(), nullptr);
        ASSERT_EQ(spProbe->bSeen, kCase.bSeen) << kCase.pcName;
        if (kCase.bSeen)
        {
            EXPECT_NEAR(spProbe->kAfter.m_fLeft, kCase.afFrustum[0], 1e-5f) << kCase.pcName;
            EXPECT_NEAR(spProbe->kAfter.m_fRight, kCase.afFrustum[1], 1e-5f) << kCase.pcName;
            EXPECT_NEAR(spProbe->kAfter.m_fTop, kCase.afFrustum[2], 1e-5f) << kCase.pcName;
            EXPECT_NEAR(spProbe->kAfter.m_fBottom, kCase.afFrustum[3], 1e-5f) << kCase.pcName;
        }
    }
}

TEST(PortalTest, APortalPartlyBehindTheCameraOpensToTheFrustumEdge)
{
    // From (0, 0, 0): vertices behind (x = -1) and ahead (x = 3) on the right side only.
    const NiPoint3 akVertices[4] = {NiPoint3(-1, 0.5f, 0.5f), NiPoint3(3, 0.5f, 0.5f), NiPoint3(3, -0.5f, 0.5f),
                                    NiPoint3(-1, -0.5f, 0.5f)};
    NiRefPtr<NiPortal> spPortal = new NiPortal;
    spPortal->SetVertices(4, akVertices);
    spPortal->SetActive(true);
    spPortal->Update(0.0f);
    // Its winding faces -z, towards the camera.
    const NiPoint3 kFacing = akVertices[1].Subtract(akVertices[0]).Cross(akVertices[2].Subtract(akVertices[0]));
    ASSERT_LT(kFacing.z, 0.0f);

    struct Probe : public NiNode
    {
        NiPortal* pkPortal = nullptr;
        bool bSeen = false;
        NiViewFrustum kAfter;
        void OnVisible(NiSceneCuller* pkCuller) override
        {
            bSeen = pkPortal->ClipFrustum(pkCuller);
            kAfter = pkCuller->GetFrustum();
        }
    };
    NiRefPtr<Probe> spProbe = new Probe;
    spProbe->pkPortal = spPortal.get();
    NiSphereBound kHuge;
    kHuge.m_fRadius = 1e6f;
    spProbe->SetWorldBound(kHuge);
    NiRefPtr<NiCamera> spCamera = CameraAt(NiPoint3(0, 0, 0));
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), spProbe.get(), nullptr);
    ASSERT_TRUE(spProbe->bSeen);
    // The crossings project far to the right: the frustum keeps its right edge; the left edge
    // moves to the nearest projected point (z / x = 0.5 / 3).
    EXPECT_NEAR(spProbe->kAfter.m_fRight, 1.0f, 1e-6f);
    EXPECT_NEAR(spProbe->kAfter.m_fLeft, 0.5f / 3.0f, 1e-5f);
    EXPECT_NEAR(spProbe->kAfter.m_fTop, 1.0f, 1e-6f);
    EXPECT_NEAR(spProbe->kAfter.m_fBottom, -1.0f, 1e-6f);

    // Wholly behind: not seen.
    const NiPoint3 akBehind[4] = {NiPoint3(-3, 0.5f, 0.5f), NiPoint3(-1, 0.5f, 0.5f), NiPoint3(-1, -0.5f, 0.5f),
                                  NiPoint3(-3, -0.5f, 0.5f)};
    spPortal->SetVertices(4, akBehind);
    spPortal->Update(0.0f);
    kCuller.Process(spCamera.get(), spProbe.get(), nullptr);
    EXPECT_FALSE(spProbe->bSeen);
    // Fewer than three vertices: never.
    spPortal->SetVertices(2, akVertices);
    spPortal->Update(0.0f);
    kCuller.Process(spCamera.get(), spProbe.get(), nullptr);
    EXPECT_FALSE(spProbe->bSeen);
}

TEST(PortalTest, StreamRoundTripKeepsRoomOrderPortalsAndWalls)
{
    NiPortalLibraryLink();
    GeomLoaderScope kScope({{"NiPortal", &NiPortal::CreateObject},
                            {"NiRoom", &NiRoom::CreateObject},
                            {"NiRoomGroup", &NiRoomGroup::CreateObject},
                            {"NiWall", &NiOldWall::CreateObject}});
    TwoRooms kRooms;
    NiRefPtr<NiRoom> spThird = SlabRoom(20, 30);
    kRooms.spGroup->AddRoom(spThird.get());
    kRooms.spBToA->SetActive(false);

    std::vector<unsigned char> kBytes = GeomSave({kRooms.spGroup.get()});
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBytes)) << kStream.GetLastErrorText();
    NiRoomGroup* pkLoaded = static_cast<NiRoomGroup*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    ASSERT_EQ(pkLoaded->GetRooms().size(), 3u);
    EXPECT_TRUE(kRooms.spGroup->IsEqual(pkLoaded));
    EXPECT_EQ(pkLoaded->GetRooms()[0]->GetWallPlanes().size(), 2u);
    EXPECT_FLOAT_EQ(pkLoaded->GetRooms()[0]->GetWallPlanes()[0].m_kModelPlane.m_fConstant, 20.0f);
    const NiRoom* pkA = pkLoaded->GetRooms()[1].get();
    const NiRoom* pkB = pkLoaded->GetRooms()[2].get();
    ASSERT_EQ(pkA->GetOutPortals().size(), 1u);
    EXPECT_EQ(pkA->GetOutPortals()[0]->GetAdjoiner(), pkB);
    EXPECT_EQ(pkA->GetInPortals()[0].get(), pkB->GetOutPortals()[0].get());
    EXPECT_FALSE(pkB->GetOutPortals()[0]->GetActive());
    EXPECT_EQ(pkA->GetFixtures().size(), 1u);

    // A changed wall makes the groups differ.
    kRooms.spA->AddWallPlane(NiPlaneEquation());
    EXPECT_FALSE(kRooms.spGroup->IsEqual(pkLoaded));

    // A wall-plane count beyond the file makes it malformed.
    NiRefPtr<NiRoom> spRoom = SlabRoom(0, 1);
    std::vector<unsigned char> kRoomBytes = GeomSave({spRoom.get()});
    const std::vector<unsigned char> kCount = {2, 0, 0, 0};
    auto kAt = std::search(kRoomBytes.begin(), kRoomBytes.end(), kCount.begin(), kCount.end());
    ASSERT_NE(kAt, kRoomBytes.end());
    *(kAt + 2) = 0x7F;
    NiObjectStream kBad;
    EXPECT_FALSE(GeomLoad(kBad, kRoomBytes));
}

// A portal's adjoiner is not counted: a file whose portal leads to a room nothing else holds,
// or to an object that is not a room, must not leave the portal pointing at a freed object.
TEST(PortalTest, ALoadedPortalNeverOutlivesItsAdjoiner)
{
    NiPortalLibraryLink();
    GeomLoaderScope kScope({{"NiPortal", &NiPortal::CreateObject},
                            {"NiRoom", &NiRoom::CreateObject},
                            {"NiRoomGroup", &NiRoomGroup::CreateObject},
                            {"NiWall", &NiOldWall::CreateObject},
                            {"NiNode", &NiNode::CreateObject}});
    const struct
    {
        const char* pcName;
        bool bRoom;
    } akCases[] = {{"a room held only by the file", true}, {"a plain node", false}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiRoom> spA = SlabRoom(-10, 5);
        NiRefPtr<NiPortal> spDoor = SquarePortal(5, 1);
        spA->AddOutPortal(spDoor.get());
        NiRefPtr<NiAVObject> spBeyond = kCase.bRoom ? NiRefPtr<NiAVObject>(SlabRoom(5, 20).get())
                                                    : NiRefPtr<NiAVObject>(new NiNode);
        spDoor->SetAdjoiner(spBeyond.get());
        const std::vector<unsigned char> kBytes = GeomSave({spA.get(), spBeyond.get()});

        NiRefPtr<NiRoom> spLoaded;
        {
            NiObjectStream kStream;
            ASSERT_TRUE(GeomLoad(kStream, kBytes)) << kStream.GetLastErrorText();
            spLoaded = static_cast<NiRoom*>(kStream.GetObjectAt(0));
            ASSERT_EQ(spLoaded->GetOutPortals().size(), 1u);
            NiAVObject* pkAdjoiner = spLoaded->GetOutPortals()[0]->GetAdjoiner();
            if (kCase.bRoom)
            {
                ASSERT_EQ(pkAdjoiner, kStream.GetObjectAt(1));
                ASSERT_EQ(static_cast<NiRoom*>(pkAdjoiner)->GetInPortals().size(), 1u);
            }
            else
            {
                EXPECT_EQ(pkAdjoiner, nullptr);
            }
        }
        // The file's other object is gone: the portal leads nowhere.
        EXPECT_EQ(spLoaded->GetOutPortals()[0]->GetAdjoiner(), nullptr);
    }
}

// A room group whose shell is the group itself, another group whose shell is the first, or a
// node holding the group makes the file malformed, and nothing of it stays alive. The files are
// saved from acyclic scenes and the one shell link is then pointed back.
TEST(RoomGroupTest, FilesWhoseShellLeadsBackToItsGroupAreMalformed)
{
    NiPortalLibraryLink();
    GeomLoaderScope kScope({{"NiPortal", &NiPortal::CreateObject},
                            {"NiRoom", &NiRoom::CreateObject},
                            {"NiRoomGroup", &NiRoomGroup::CreateObject},
                            {"NiWall", &NiOldWall::CreateObject}});
    // The tail of a group's record: children {1 link}, no effects, the shell link, no rooms.
    const auto Tail = [](uint8_t ucChild, uint8_t ucShell) {
        return std::vector<unsigned char>{1, 0, 0, 0, ucChild, 0, 0, 0, 0, 0, 0, 0, ucShell, 0, 0, 0, 0, 0, 0, 0};
    };
    const struct
    {
        const char* pcName;
        std::function<NiRefPtr<NiObject>()> fnScene;
        uint8_t ucGroupChild, ucShell, ucNewShell;
        bool bCycle;
    } akCases[] = {
        // Group 0 with shell node 1.
        {"the group itself",
         [] {
             NiRefPtr<NiRoomGroup> spGroup = new NiRoomGroup;
             spGroup->SetShell(new NiNode);
             return NiRefPtr<NiObject>(spGroup.get());
         },
         1, 1, 0, true},
        // Group 0 with shell group 1, whose shell is node 2.
        {"a group whose shell is the first",
         [] {
             NiRefPtr<NiRoomGroup> spOuter = new NiRoomGroup;
             NiRefPtr<NiRoomGroup> spInner = new NiRoomGroup;
             spInner->SetShell(new NiNode);
             spOuter->SetShell(spInner.get());
             return NiRefPtr<NiObject>(spOuter.get());
         },
         2, 2, 0, true},
        // Node 0 holding group 1, whose shell is node 2.
        {"a node holding the group",
         [] {
             NiRefPtr<NiNode> spTop = new NiNode;
             NiRefPtr<NiRoomGroup> spGroup = new NiRoomGroup;
             spGroup->SetShell(new NiNode);
             spTop->AttachChild(spGroup.get());
             return NiRefPtr<NiObject>(spTop.get());
         },
         2, 2, 0, true},
        // The same node made the shell of a second group it does not hold: no cycle.
        {"a shell shared without a cycle",
         [] {
             NiRefPtr<NiRoomGroup> spGroup = new NiRoomGroup;
             spGroup->SetShell(new NiNode);
             return NiRefPtr<NiObject>(spGroup.get());
         },
         1, 1, 1, false},
    };
    for (const auto& c : akCases)
    {
        const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
        std::vector<unsigned char> kBytes = GeomSave({c.fnScene().get()});
        ASSERT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << c.pcName;
        const std::vector<unsigned char> kTail = Tail(c.ucGroupChild, c.ucShell);
        auto kAt = std::search(kBytes.begin(), kBytes.end(), kTail.begin(), kTail.end());
        ASSERT_NE(kAt, kBytes.end()) << c.pcName;
        *(kAt + 12) = c.ucNewShell;
        {
            NiObjectStream kStream;
            EXPECT_EQ(GeomLoad(kStream, kBytes), !c.bCycle) << c.pcName;
            if (c.bCycle)
                EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << c.pcName;
        }
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << c.pcName;
    }
}

// A room whose fixture is the room itself, the node holding it or a group holding it makes the
// file malformed, and nothing of it stays alive (a scene file found by fuzzing linked the room's
// parent node as its fixture). The files are saved from acyclic scenes, a room with fixture node
// F, and the one fixture link is then pointed back; a fixture left as saved loads.
TEST(RoomTest, FilesWhoseFixtureLeadsBackToItsRoomAreMalformed)
{
    NiPortalLibraryLink();
    GeomLoaderScope kScope({{"NiPortal", &NiPortal::CreateObject},
                            {"NiRoom", &NiRoom::CreateObject},
                            {"NiRoomGroup", &NiRoomGroup::CreateObject},
                            {"NiWall", &NiOldWall::CreateObject}});
    // The tail of the room's record: no wall planes, no in- or out-portals, fixtures {F}.
    const auto Tail = [](uint8_t ucFixture) {
        return std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, ucFixture, 0, 0, 0};
    };
    const auto RoomWithFixture = [] {
        NiRefPtr<NiRoom> spRoom = new NiRoom;
        spRoom->AddFixture(new NiNode);
        return spRoom;
    };
    const struct
    {
        const char* pcName;
        std::function<NiRefPtr<NiObject>()> fnScene;
        uint8_t ucFixture, ucNewFixture;
        bool bCycle;
    } akCases[] = {
        // Room 0 with fixture 1.
        {"the room itself", [&] { return NiRefPtr<NiObject>(RoomWithFixture().get()); }, 1, 0, true},
        // Node 0 holding room 1, whose fixture is 2.
        {"the node holding the room",
         [&] {
             NiRefPtr<NiNode> spTop = new NiNode;
             spTop->AttachChild(RoomWithFixture().get());
             return NiRefPtr<NiObject>(spTop.get());
         },
         2, 0, true},
        // Group 0 holding room 1, whose fixture is 2.
        {"the group holding the room",
         [&] {
             NiRefPtr<NiRoomGroup> spGroup = new NiRoomGroup;
             spGroup->AddRoom(RoomWithFixture().get());
             return NiRefPtr<NiObject>(spGroup.get());
         },
         2, 0, true},
        {"the fixture as saved",
         [&] {
             NiRefPtr<NiNode> spTop = new NiNode;
             spTop->AttachChild(RoomWithFixture().get());
             return NiRefPtr<NiObject>(spTop.get());
         },
         2, 2, false},
    };
    for (const auto& c : akCases)
    {
        const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
        std::vector<unsigned char> kBytes = GeomSave({c.fnScene().get()});
        ASSERT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << c.pcName;
        const std::vector<unsigned char> kTail = Tail(c.ucFixture);
        auto kAt = std::search(kBytes.begin(), kBytes.end(), kTail.begin(), kTail.end());
        ASSERT_NE(kAt, kBytes.end()) << c.pcName;
        *(kAt + 16) = c.ucNewFixture;
        {
            NiObjectStream kStream;
            EXPECT_EQ(GeomLoad(kStream, kBytes), !c.bCycle) << c.pcName;
            if (c.bCycle)
                EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << c.pcName;
        }
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << c.pcName;
    }
}

// A fixture that is the room or holds it is refused, one below it is kept.
TEST(RoomTest, AFixtureHoldingItsRoomIsRefused)
{
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        NiRefPtr<NiNode> spTop = new NiNode;
        NiRefPtr<NiRoom> spRoom = new NiRoom;
        spTop->AttachChild(spRoom.get());
        spRoom->AddFixture(spRoom.get());
        spRoom->AddFixture(spTop.get());
        EXPECT_TRUE(spRoom->GetFixtures().empty());
        NiRefPtr<NiNode> spInside = new NiNode;
        spRoom->AddFixture(spInside.get());
        ASSERT_EQ(spRoom->GetFixtures().size(), 1u);
        EXPECT_EQ(spInside->GetParent(), spRoom.get());
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
}

TEST(PortalTest, ACloneIsARealCopyLeadingToTheClonedRoom)
{
    TwoRooms kRooms;
    NiRefPtr<NiObject> spPortalCopy = kRooms.spAToB->Clone();
    ASSERT_TRUE(spPortalCopy);
    ASSERT_NE(spPortalCopy.get(), kRooms.spAToB.get());
    NiPortal* pkCopy = static_cast<NiPortal*>(spPortalCopy.get());
    EXPECT_EQ(pkCopy->GetVertexCount(), 4u);
    EXPECT_TRUE(pkCopy->GetActive());
    // Its room was not cloned with it: it leads nowhere rather than to the original.
    EXPECT_EQ(pkCopy->GetAdjoiner(), nullptr);
    EXPECT_TRUE(kRooms.spAToB->IsEqual(pkCopy));
}

// Cloning the whole indoor scene copies each room as a plain node, which would not forget the
// portals that lead into it: a copied portal leads nowhere rather than into such a copy, so
// dropping that copy first leaves no portal pointing at freed memory.
TEST(PortalTest, APortalClonedWithItsRoomsNeverLeadsIntoACopyThatCanGoFirst)
{
    TwoRooms kRooms;
    NiRefPtr<NiObject> spGroupCopy = kRooms.spGroup->Clone();
    ASSERT_TRUE(spGroupCopy);
    NiNode* pkGroupCopy = static_cast<NiNode*>(spGroupCopy.get());
    auto IndexIn = [](const NiNode* pkNode, const NiAVObject* pkChild) {
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (pkNode->GetAt(i) == pkChild)
                return i;
        return ~0u;
    };
    const uint32_t uiA = IndexIn(kRooms.spGroup.get(), kRooms.spA.get());
    const uint32_t uiB = IndexIn(kRooms.spGroup.get(), kRooms.spB.get());
    const uint32_t uiDoor = IndexIn(kRooms.spA.get(), kRooms.spAToB.get());
    ASSERT_NE(uiA, ~0u);
    ASSERT_NE(uiB, ~0u);
    ASSERT_NE(uiDoor, ~0u);
    NiNode* pkACopy = static_cast<NiNode*>(pkGroupCopy->GetAt(uiA));
    ASSERT_NE(pkACopy, nullptr);
    NiPortal* pkDoorCopy = static_cast<NiPortal*>(CastIfKindOf(&NiPortal::ms_kTypeRecord, pkACopy->GetAt(uiDoor)));
    ASSERT_NE(pkDoorCopy, nullptr);
    ASSERT_NE(pkDoorCopy, kRooms.spAToB.get());
    EXPECT_NE(pkDoorCopy->GetAdjoiner(), kRooms.spB.get()) << "never into the original room";
    pkGroupCopy->DetachChildAt(uiB);
    EXPECT_EQ(pkDoorCopy->GetAdjoiner(), nullptr);
    // The copy still culls like any node tree, the door copy included.
    pkGroupCopy->Update(0.0f);
    // The originals are untouched.
    EXPECT_EQ(kRooms.spAToB->GetAdjoiner(), kRooms.spB.get());
}

TEST(PortalLibraryTest, RegistersTheFourNames)
{
    NiPortalLibraryLink();
    GeomLoaderScope kScope;
    ShutdownPortalLibrary();
    InitPortalLibrary();
    InitPortalLibrary();
    EXPECT_TRUE(IsPortalLibraryRegistered());
    for (const char* pcName : {"NiPortal", "NiRoom", "NiRoomGroup", "NiWall"})
        EXPECT_NE(NiObjectStream::GetLoader(pcName), nullptr) << pcName;
    NiRefPtr<NiObject> spWall = NiObjectStream::CreateObjectByClassName("NiWall");
    ASSERT_TRUE(spWall);
    EXPECT_EQ(spWall->GetTypeRecord(), &NiOldWall::ms_kTypeRecord);
    // A saved wall loads again, plane and all.
    static_cast<NiOldWall*>(spWall.get())->m_kPlane.Set(NiPoint3(0, 1, 0), 4.0f);
    NiRefPtr<NiObject> spWallCopy = GeomRoundTrip(spWall.get());
    ASSERT_TRUE(spWallCopy);
    EXPECT_EQ(spWallCopy->GetTypeRecord(), &NiOldWall::ms_kTypeRecord);
    EXPECT_FLOAT_EQ(static_cast<NiOldWall*>(spWallCopy.get())->m_kPlane.m_fConstant, 4.0f);
    ShutdownPortalLibrary();
    EXPECT_EQ(NiObjectStream::GetLoader("NiRoom"), nullptr);
}
} // namespace
