/*
 * Tests a controller that switches a character between levels of bone and shape detail. The
 * fixture builds a root whose children alternate bone and shape and gives every level one of each;
 * the tests then pick levels and read back the update flags, the cull flags and the attached
 * skins. The second test sends the same scene through a save and load, clones it, and ends with a
 * hand-built record whose bone link must be refused. Both tests open a loader scope before they
 * build anything.
 */
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

namespace
{
// Three vertices and the index list 0, 1, 2 make one triangle, which is enough for a shape that
// can be hidden and can carry a skin.
NiRefPtr<NiTriShape> MakeShape()
{
    NiPoint3* pkVertices = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NiRefPtr<NiTriShapeData> spData =
        new NiTriShapeData(3, pkVertices, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
    return new NiTriShape(spData.get());
}

// A character root with three levels: bone sets of one bone each, shape sets of one shape each
// (each with its own skin), all three shapes listed.
struct LODFixture
{
    NiRefPtr<NiNode> spRoot = static_cast<NiNode*>(NiNode::CreateObject());
    // Raw pointers: the references held in the constructor's loop end with each pass, so the bones
    // and shapes live on through spRoot, their parent.
    NiNode* apkBones[3] = {};
    NiTriShape* apkShapes[3] = {};
    // Held here so that a skin can still be compared by address while no shape carries it.
    NiRefPtr<NiSkinInstance> aspSkins[3];
    NiRefPtr<NiBoneLODController> spController = new NiBoneLODController;

    LODFixture()
    {
        std::vector<NiGeometry*> kShapes;
        for (uint32_t i = 0; i < 3; ++i)
        {
            NiRefPtr<NiNode> spBone = static_cast<NiNode*>(NiNode::CreateObject());
            // The order of attachment fixes the child indices: bone i lands at 2 * i and shape i
            // at 2 * i + 1. The GetAt calls in the second test depend on it.
            spRoot->AttachChild(spBone.get());
            apkBones[i] = spBone.get();
            NiRefPtr<NiTriShape> spShape = MakeShape();
            spRoot->AttachChild(spShape.get());
            apkShapes[i] = spShape.get();
            aspSkins[i] = new NiSkinInstance;
            spController->SetBoneSet(i, {spBone.get()});
            spController->SetShapeSet(i, {{spShape.get(), aspSkins[i]}});
            kShapes.push_back(spShape.get());
        }
        spController->SetShapes(kShapes);
        spController->SetLODCount(3);
        spController->SetTarget(spRoot.get());
    }
};

TEST(BoneLODControllerTest, LevelsSelectBonesAndShapes)
{
    AnimationLoaderScope kScope;
    LODFixture kFixture;
    // Bones add up and shapes do not: level 1 keeps its own bone and that of level 2 updating and
    // turns bone 0 off, while shape 1 is the one shape shown.
    ASSERT_TRUE(kFixture.spController->SetBoneLOD(1));
    EXPECT_FALSE(kFixture.apkBones[0]->GetSelectiveUpdate());
    EXPECT_TRUE(kFixture.apkBones[1]->GetSelectiveUpdate());
    EXPECT_TRUE(kFixture.apkBones[2]->GetSelectiveUpdate());
    EXPECT_TRUE(kFixture.apkShapes[0]->GetAppCulled());
    EXPECT_FALSE(kFixture.apkShapes[1]->GetAppCulled());
    EXPECT_TRUE(kFixture.apkShapes[1]->GetSelectiveUpdate());
    EXPECT_TRUE(kFixture.apkShapes[2]->GetAppCulled());
    // The skin moves with the level: the shown shape carries the skin of its set, and a hidden one
    // is left with none.
    EXPECT_EQ(kFixture.apkShapes[1]->GetSkinInstance(), kFixture.aspSkins[1].get());
    EXPECT_EQ(kFixture.apkShapes[0]->GetSkinInstance(), nullptr);

    // The current level, or one beyond the levels: refused, nothing changes.
    EXPECT_FALSE(kFixture.spController->SetBoneLOD(1));
    EXPECT_FALSE(kFixture.spController->SetBoneLOD(3));
    EXPECT_EQ(kFixture.spController->GetBoneLOD(), 1);

    // None: every bone off, every shape hidden.
    ASSERT_TRUE(kFixture.spController->SetBoneLOD(-1));
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(kFixture.apkBones[i]->GetSelectiveUpdate()) << i;
        EXPECT_TRUE(kFixture.apkShapes[i]->GetAppCulled()) << i;
    }
    // With no sets and no level count, even level 0 lies beyond the levels.
    NiRefPtr<NiBoneLODController> spEmpty = new NiBoneLODController;
    EXPECT_FALSE(spEmpty->SetBoneLOD(0));
}

TEST(BoneLODControllerTest, RecordAndCloneReapplyTheLevel)
{
    AnimationLoaderScope kScope;
    LODFixture kFixture;
    ASSERT_TRUE(kFixture.spController->SetBoneLOD(2));
    NiRefPtr<NiObject> spLoaded = AnimationRoundTrip(kFixture.spRoot.get());
    ASSERT_TRUE(spLoaded);
    auto* pkRoot = static_cast<NiNode*>(spLoaded.get());
    auto* pkController = static_cast<NiBoneLODController*>(
        CastIfKindOf(&NiBoneLODController::ms_kTypeRecord, pkRoot->GetControllerHead()));
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetBoneLOD(), 2);
    EXPECT_TRUE(pkController->IsEqual(kFixture.spController.get()));
    // Children alternate bone, shape: the shape of level 2 is shown, the others hidden.
    EXPECT_FALSE(pkRoot->GetAt(5)->GetAppCulled());
    EXPECT_TRUE(pkRoot->GetAt(1)->GetAppCulled());
    EXPECT_TRUE(pkRoot->GetAt(4)->GetSelectiveUpdate());
    EXPECT_FALSE(pkRoot->GetAt(0)->GetSelectiveUpdate());

    NiRefPtr<NiObject> spClone = kFixture.spRoot->Clone();
    auto* pkCloneRoot = static_cast<NiNode*>(spClone.get());
    auto* pkCloned = static_cast<NiBoneLODController*>(pkCloneRoot->GetControllerHead());
    ASSERT_NE(pkCloned, nullptr);
    EXPECT_EQ(pkCloned->GetBoneLOD(), 2);
    // The clone starts at level 2, so 0 is a real change; asking for 2 again would return false.
    ASSERT_TRUE(pkCloned->SetBoneLOD(0));
    // The clone switches its own shapes, not the source's.
    EXPECT_FALSE(pkCloneRoot->GetAt(1)->GetAppCulled());
    // The source is still at level 2, so its own shape 0 stays hidden.
    EXPECT_TRUE(kFixture.apkShapes[0]->GetAppCulled());
    // A skin instance without bones in the cloned scene is shared by its copy.
    EXPECT_EQ(static_cast<NiGeometry*>(pkCloneRoot->GetAt(1))->GetSkinInstance(), kFixture.aspSkins[0].get());

    // A bone link to something that is not a scene object is malformed.
    SceneFileBuilder kFile(NiObjectStream::PackVersion(20, 0, 0, 4));
    // Add returns the link number of the record; the controller body below uses it as its one bone
    // link.
    const uint32_t uiData = kFile.Add("NiFloatData", kFile.ObjectPart().U32(0));
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 1}).U32(NiObjectStream::kNullLinkId);
    kBody.U32(uint32_t(-1)).U32(1).U32(1).U32(1).U32(uiData).U32(0).U32(0);
    kFile.Top(kFile.Add("NiBoneLODController", kBody));
    NiObjectStream kStream;
    EXPECT_FALSE(SceneFileLoad(kStream, kFile.Build()));
}
} // namespace
