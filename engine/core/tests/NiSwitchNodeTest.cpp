/*
 * Checks a switch node that shows at most one child, picked by index, and that can leave its other
 * children out of date until they are needed. SwtMakeScene builds the node with two triangles, and
 * a recording controller on each child reveals which children an update reached and with what
 * time. SwtCull runs a cull and returns what was visible. The tests also follow the stamps: a
 * child whose stamp lags behind the node's update stamp is stale, and culling it or caching the
 * model bound brings it up to date.
 */
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// A controller that records the times it was updated with.
class SwtController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(SwtController, NiTimeController)
public:
    void Update(float fTime) override { m_kTimes.push_back(fTime); }
    // Accepts whatever object the controller is put on, so a plain triangle will do as the target.
    bool IsTargetKindValid() const override { return true; }
    std::vector<float> m_kTimes;
};

namespace
{
// Holds its own references to the children and controllers, so a test can detach a child and still
// inspect it and its recorded times.
struct SwtScene
{
    NiRefPtr<NiSwitchNode> spSwitch;
    NiRefPtr<NiTriShape> aspChild[2];
    NiRefPtr<SwtController> aspController[2];
};

// A switch node with two triangles 10 units in front of a default camera, a controller on each.
SwtScene SwtMakeScene()
{
    SwtScene kScene;
    kScene.spSwitch = new NiSwitchNode;
    for (int i = 0; i < 2; ++i)
    {
        // The centres lie at x = 10 and x = 11 with a radius of 0.2. The two bounds do not
        // overlap, which lets a test tell one child's bound from the union of both.
        kScene.aspChild[i] = GeomMakeTriangle(NiPoint3(10.0f + float(i), 0, 0), 0.2f);
        kScene.aspController[i] = new SwtController;
        kScene.aspChild[i]->PrependController(kScene.aspController[i].get());
        kScene.spSwitch->AttachChild(kScene.aspChild[i].get());
    }
    return kScene;
}

NiRefPtr<NiCamera> SwtCamera()
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    // The sides open by one unit per unit of depth. At a distance of 10 the view reaches 10 units
    // to each side, so both triangles fit well inside, and only the switch index decides what is
    // visible.
    spCamera->SetFrustum(NiViewFrustum(-1, 1, 1, -1, 1, 1000, false));
    spCamera->Update(0.0f);
    return spCamera;
}

// Makes a new camera, visible set and culler for each call, so no result carries over from an
// earlier cull. The returned pointers own nothing and are good only while the scene keeps the
// geometry alive.
std::vector<NiGeometry*> SwtCull(NiAVObject* pkScene)
{
    NiRefPtr<NiCamera> spCamera = SwtCamera();
    NiVisibleSet kSet;
    NiSceneCuller kCuller(&kSet);
    kCuller.Process(spCamera.get(), pkScene, nullptr);
    // The pointers are copied out because kSet ends with this function.
    std::vector<NiGeometry*> kVisible;
    for (uint32_t i = 0; i < kSet.GetCount(); ++i)
        kVisible.push_back(kSet.GetAt(i));
    return kVisible;
}
} // namespace

// The node's stamp starts at 1 while a new child's stamp is 0, so a child that has never been
// updated already counts as stale.
TEST(NiSwitchNodeTest, DefaultsAndChildStamps)
{
    NiRefPtr<NiSwitchNode> spSwitch = new NiSwitchNode;
    EXPECT_EQ(spSwitch->GetIndex(), -1);
    EXPECT_TRUE(spSwitch->GetUpdateOnlyActiveChild());
    EXPECT_EQ(spSwitch->GetUpdateStamp(), 1u);
    EXPECT_EQ(spSwitch->GetActiveChild(), nullptr);
    SwtScene kScene = SwtMakeScene();
    EXPECT_EQ(kScene.spSwitch->GetChildStamp(0), 0u);
    EXPECT_EQ(kScene.spSwitch->GetChildStamp(1), 0u);
}

// The three phases share one scene, and the recorded times accumulate from one phase to the next.
TEST(NiSwitchNodeTest, OnlyTheActiveChildIsUpdatedAndBounded)
{
    SwtScene kScene = SwtMakeScene();
    kScene.spSwitch->SetIndex(0);
    kScene.spSwitch->Update(2.0f);
    EXPECT_EQ(kScene.aspController[0]->m_kTimes, (std::vector<float>{2.0f}));
    EXPECT_TRUE(kScene.aspController[1]->m_kTimes.empty());
    EXPECT_EQ(kScene.spSwitch->GetChildStamp(0), kScene.spSwitch->GetUpdateStamp());
    EXPECT_TRUE(kScene.spSwitch->GetWorldBound().Equals(kScene.aspChild[0]->GetWorldBound()));
    EXPECT_FLOAT_EQ(kScene.spSwitch->GetWorldBound().m_fRadius, 0.2f);

    // Without an active child the update leaves the bound; a bound recomputation empties it.
    const NiSphereBound kBefore = kScene.spSwitch->GetWorldBound();
    kScene.spSwitch->SetIndex(-1);
    kScene.spSwitch->Update(3.0f);
    EXPECT_TRUE(kScene.spSwitch->GetWorldBound().Equals(kBefore));
    kScene.spSwitch->UpdateWorldBound();
    EXPECT_EQ(kScene.spSwitch->GetWorldBound().m_fRadius, 0.0f);

    // Without update-only-active every child is updated and the bound is their union.
    kScene.spSwitch->SetUpdateOnlyActiveChild(false);
    kScene.spSwitch->Update(4.0f);
    // Exactly one entry proves that the updates at 2.0 and 3.0 passed this child by.
    EXPECT_EQ(kScene.aspController[1]->m_kTimes, (std::vector<float>{4.0f}));
    // The centres are 1 apart and each radius is 0.2, so the union has a radius of about (1 + 0.2
    // + 0.2) / 2 = 0.7. A single child's 0.2 would fail here.
    EXPECT_GT(kScene.spSwitch->GetWorldBound().m_fRadius, 0.5f);
}

// The late update uses the time of the node's last Update, here 5.0, because culling is given no
// time of its own.
TEST(NiSwitchNodeTest, AChildThatBecomesActiveCatchesUpWhenFirstCulled)
{
    SwtScene kScene = SwtMakeScene();
    kScene.spSwitch->SetIndex(0);
    kScene.spSwitch->Update(5.0f);
    EXPECT_EQ(SwtCull(kScene.spSwitch.get()), (std::vector<NiGeometry*>{kScene.aspChild[0].get()}));
    kScene.spSwitch->SetIndex(1);
    // SetIndex only selects the child; the catch-up waits for the cull that follows.
    EXPECT_TRUE(kScene.aspController[1]->m_kTimes.empty());
    EXPECT_EQ(SwtCull(kScene.spSwitch.get()), (std::vector<NiGeometry*>{kScene.aspChild[1].get()}));
    EXPECT_EQ(kScene.aspController[1]->m_kTimes, (std::vector<float>{5.0f}));
    // Up to date now: culling again does not update it again.
    SwtCull(kScene.spSwitch.get());
    EXPECT_EQ(kScene.aspController[1]->m_kTimes.size(), 1u);
}

// Covers three ways to name nothing: an index past the two children, the value -1, and a slot
// whose child has been detached. The earlier Update makes sure that an empty result comes from the
// index.
TEST(NiSwitchNodeTest, AnIndexThatNamesNoChildShowsNothing)
{
    SwtScene kScene = SwtMakeScene();
    kScene.spSwitch->SetIndex(0);
    kScene.spSwitch->Update(0.0f);
    kScene.spSwitch->SetIndex(7);
    EXPECT_TRUE(SwtCull(kScene.spSwitch.get()).empty());
    kScene.spSwitch->SetIndex(-1);
    EXPECT_TRUE(SwtCull(kScene.spSwitch.get()).empty());
    // The index is -1 at this point, so this detach only empties slot 1; the index is pointed at
    // that slot afterwards.
    kScene.spSwitch->DetachChildAt(1);
    kScene.spSwitch->SetIndex(1);
    EXPECT_TRUE(SwtCull(kScene.spSwitch.get()).empty());
}

TEST(NiSwitchNodeTest, DetachingTheActiveChildClearsTheIndexAndResetsTheStamp)
{
    SwtScene kScene = SwtMakeScene();
    kScene.spSwitch->SetIndex(1);
    kScene.spSwitch->Update(0.0f);
    // Shows that the stamp has really moved on, otherwise the check for 1 after the detach would
    // prove nothing.
    EXPECT_GT(kScene.spSwitch->GetUpdateStamp(), 1u);
    NiRefPtr<NiAVObject> spChild = kScene.spSwitch->DetachChild(kScene.aspChild[1].get());
    EXPECT_EQ(spChild.get(), kScene.aspChild[1].get());
    EXPECT_EQ(kScene.spSwitch->GetIndex(), -1);
    EXPECT_EQ(kScene.spSwitch->GetUpdateStamp(), 1u);
    EXPECT_EQ(kScene.spSwitch->GetChildStamp(1), 0u);

    // Detaching another child keeps an index that still names one.
    kScene.spSwitch->SetChildAt(1, kScene.aspChild[1].get());
    kScene.spSwitch->SetIndex(1);
    // Slot 1 still holds its child after slot 0 is emptied, so the index stays at 1 and does not
    // fall back to -1 as it did above.
    kScene.spSwitch->DetachChildAt(0);
    EXPECT_EQ(kScene.spSwitch->GetIndex(), 1);
}

// The model bound takes in the inactive child as well, so that child is first updated with the
// node's last time, 6.0.
TEST(NiSwitchNodeTest, CachingTheModelBoundRefreshesStaleChildren)
{
    SwtScene kScene = SwtMakeScene();
    kScene.spSwitch->SetIndex(0);
    kScene.spSwitch->Update(6.0f);
    kScene.spSwitch->CacheModelBound();
    EXPECT_EQ(kScene.aspController[1]->m_kTimes, (std::vector<float>{6.0f}));
    EXPECT_EQ(kScene.spSwitch->GetChildStamp(1), kScene.spSwitch->GetUpdateStamp());
    // The stamps match by now, so this refresh finds nothing stale and records no second update.
    kScene.spSwitch->RefreshStaleChildren();
    EXPECT_EQ(kScene.aspController[1]->m_kTimes.size(), 1u);
}

TEST(NiSwitchNodeTest, SelectiveUpdatesTouchOnlyTheActiveChild)
{
    SwtScene kScene = SwtMakeScene();
    kScene.spSwitch->SetIndex(1);
    bool bSelective = false;
    bool bRigid = false;
    // Runs before SelectiveUpdate because it marks the active child for selective updates, which
    // the next line requires before going on.
    kScene.spSwitch->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    ASSERT_TRUE(kScene.aspChild[1]->GetSelectiveUpdate());
    kScene.spSwitch->SelectiveUpdate(7.0f);
    EXPECT_EQ(kScene.aspController[1]->m_kTimes, (std::vector<float>{7.0f}));
    EXPECT_TRUE(kScene.aspController[0]->m_kTimes.empty());
    EXPECT_EQ(kScene.spSwitch->GetChildStamp(1), kScene.spSwitch->GetUpdateStamp());
    // The controller pass follows the active child too: child 1 has now recorded 7.0 and 8.0,
    // child 0 still nothing.
    kScene.spSwitch->UpdateControllersRecursive(8.0f);
    EXPECT_EQ(kScene.aspController[1]->m_kTimes.back(), 8.0f);
    EXPECT_TRUE(kScene.aspController[0]->m_kTimes.empty());
}

TEST(NiSwitchNodeTest, StreamingCloningEqualityAndDebugLines)
{
    GeomLoaderScope kScope;
    SwtScene kScene = SwtMakeScene();
    for (NiRefPtr<NiTriShape>& spChild : kScene.aspChild)
        spChild->RemoveAllControllers(); // the test controllers are not in the loader registry
    // Neither value is a default (those are -1 and true), so a field lost in streaming or cloning
    // cannot go unnoticed.
    kScene.spSwitch->SetIndex(1);
    kScene.spSwitch->SetUpdateOnlyActiveChild(false);
    NiRefPtr<NiObject> spCopy = GeomRoundTrip(kScene.spSwitch.get());
    ASSERT_TRUE(spCopy);
    const NiSwitchNode* pkCopy = static_cast<const NiSwitchNode*>(spCopy.get());
    EXPECT_EQ(pkCopy->GetIndex(), 1);
    EXPECT_FALSE(pkCopy->GetUpdateOnlyActiveChild());
    EXPECT_TRUE(kScene.spSwitch->IsEqual(pkCopy));

    NiRefPtr<NiObject> spClone = kScene.spSwitch->Clone();
    EXPECT_TRUE(kScene.spSwitch->IsEqual(spClone.get()));
    // Changes the clone only. The original keeps index 1, which the debug lines below still
    // expect.
    static_cast<NiSwitchNode*>(spClone.get())->SetIndex(0);
    EXPECT_FALSE(kScene.spSwitch->IsEqual(spClone.get()));

    const std::vector<std::string> kLines = GeomDebugLines(*kScene.spSwitch);
    EXPECT_TRUE(GeomHasLine(kLines, "m_iIndex = 1"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_bUpdateOnlyActive = false"));
}

TEST(NiSwitchNodeTest, OldFilesTakeTheSwitchFlagsFromTheLegacyObjectFlags)
{
    GeomLoaderScope kScope;
    const uint32_t uiVersion = GeomVersion(10, 0, 1, 0);
    // The two values differ only in bit 0x0100: 0x0110 & 0x0100 is non-zero and must give true,
    // while 0x0010 & 0x0100 is 0 and must give false.
    for (uint16_t usFlags : {uint16_t(0x0110), uint16_t(0x0010)})
    {
        GeomBytes kBody;
        kBody.U32(0);                                  // NiObject group index
        kBody.U32(0).U32(0).U32(NiObjectStream::kNullLinkId); // name, extra data, controller
        // After the flags come the translation, a 3x3 identity rotation and the scale.
        kBody.U16(usFlags).Floats({0, 0, 0}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(1.0f);
        kBody.U32(0).U32(NiObjectStream::kNullLinkId); // properties, collision object
        kBody.U32(0).U32(0);                           // children, effects
        // The body ends with the index. It has no switch flags of its own, which is why the object
        // flags are the only source for the setting.
        kBody.I32(0);                                  // index
        GeomFileBuilder kBuilder(uiVersion);
        kBuilder.Top(kBuilder.Add("NiSwitchNode", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
        const NiSwitchNode* pkSwitch = static_cast<const NiSwitchNode*>(kStream.GetObjectAt(0));
        EXPECT_EQ(pkSwitch->GetUpdateOnlyActiveChild(), (usFlags & 0x0100) != 0) << usFlags;
        EXPECT_EQ(pkSwitch->GetIndex(), 0);
    }
}
