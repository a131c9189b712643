// The ground shadow: laid under its caster (probe at the position plus the offset) onto the
// collidee's flat receiver at the receiver's height, nothing off the receiver or above the box,
// and shown or hidden through the app-culled flag.
#include "client/world/scene/GroundShadow.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

namespace groundshadowtest
{
// A flat receiver of 200 x 200 around (0, 0) at the height, box-tested.
NiRefPtr<NiNode> Receiver(float fHeight)
{
    // The root carries no geometry, only collision data; the floor below it holds the triangles.
    // The caller owns the tree through the returned pointer, and the floor lives as long as the
    // root does.
    NiRefPtr<NiNode> spRoot(new NiNode());
    auto* pkRootData = new NiCollisionData(spRoot.get());
    pkRootData->SetCollisionMode(NiCollisionData::USE_OBB);
    // A test that starts at the root has to go on to its children to reach the floor. The floor
    // has no children, so its own propagation is off.
    pkRootData->SetPropagationMode(NiCollisionData::PROPAGATE_ALWAYS);
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(
        {NiPoint3(-100, -100, 0), NiPoint3(100, -100, 0), NiPoint3(100, 100, 0), NiPoint3(-100, 100, 0)},
        {0, 1, 2, 0, 2, 3});
    NiRefPtr<NiTriShape> spFloor(new NiTriShape(spData.get()));
    // The vertices all lie at z 0, so the height comes from this translation alone.
    spFloor->SetTranslate(NiPoint3(0, 0, fHeight));
    auto* pkData = new NiCollisionData(spFloor.get());
    pkData->SetCollisionMode(NiCollisionData::USE_OBB);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    spRoot->AttachChild(spFloor.get());
    // World transforms are computed here, after attaching; without this the floor's height would
    // not yet have reached its world position.
    spRoot->Update(0.0f, true);
    return spRoot;
}

class GroundShadowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        // The decal scene named by m_kDecal is loaded from this folder, so the files must be
        // written before a test builds a shadow. A failed write ends the test here.
        ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
        m_kDecal = os::WithTrailingSeparator(m_kFolder.Path("")) + "ResSystem\\Misc\\DecalPlane_Shadow.nif";
    }
    void TearDown() override { m_spEngine.reset(); }

    // The world heights of every vertex of the shown decal shapes that hold triangles.
    static std::vector<float> DecalHeights(const GroundShadow& kShadow)
    {
        std::vector<float> kHeights;
        NiNode* pkNode = kShadow.GetNode();
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        {
            auto* pkShape = dynamic_cast<NiTriShape*>(pkNode->GetAt(i));
            // Empty child slots and children of other types both give null from the cast and are
            // skipped along with hidden shapes.
            if (pkShape == nullptr || pkShape->GetAppCulled())
                continue;
            auto* pkData = static_cast<NiTriBasedGeomData*>(pkShape->GetModelData());
            // Only the active triangles count, three indices each: two triangles give six heights,
            // with shared corners repeated, and a shape with none adds nothing.
            const uint32_t uiUsed = uint32_t(pkData->GetActiveTriangleCount()) * 3;
            // Going through the index list leaves out vertices that no active triangle uses. The
            // sum below adds only the shape's own translation, so it is a world height only while
            // the parent node and the shape's rotation and scale leave z unchanged.
            const uint16_t* pusTris = static_cast<NiTriShapeData*>(pkData)->GetTriList();
            for (uint32_t v = 0; v < uiUsed; ++v)
                kHeights.push_back(pkShape->GetTranslate().z + pkData->GetVertices()[pusTris[v]].z);
        }
        return kHeights;
    }

    worldtest::TempFolder m_kFolder;
    std::unique_ptr<EngineStartupScope> m_spEngine;
    std::string m_kDecal;
    // An empty node is enough, because Update receives the position separately.
    NiRefPtr<NiNode> m_spCaster{new NiNode()};
};

TEST_F(GroundShadowTest, IsMadeWithItsOffsetOwnerKindAndTheDecalsBox)
{
    NiRefPtr<GroundShadow> spShadow(new GroundShadow(NiPoint3(0, 0, 50), nullptr, GroundShadow::kSceneShadowKind, m_kDecal.c_str()));
        GroundShadow& kShadow = *spShadow;
    EXPECT_TRUE(kShadow.GetOffset().Equals(NiPoint3(0, 0, 50)));
    EXPECT_EQ(kShadow.GetOwner(), nullptr);
    // The literal pins the number behind kSceneShadowKind, so renumbering it fails here.
    EXPECT_EQ(kShadow.GetKind(), 5);
    ASSERT_NE(kShadow.GetNode(), nullptr);
    EXPECT_EQ(kShadow.GetProbe().GetWidth(), ShadowDecal::kDefaultSize);
    EXPECT_EQ(kShadow.GetProbe().GetCollidee(), nullptr);
}

TEST_F(GroundShadowTest, LiesOnTheReceiverUnderTheCasterAtTheReceiversHeight)
{
    struct Case
    {
        float fReceiver;
        NiPoint3 kCaster;
        bool bLaid;
    };
    // The box spans 100 upwards from the caster (offset 50, half height 50).
    const Case akCases[] = {
        {10.0f, NiPoint3(20, -30, 0), true},
        {80.0f, NiPoint3(0, 0, 0), true},
        {-20.0f, NiPoint3(0, 0, 0), false},   // below the caster's feet
        {10.0f, NiPoint3(400, 0, 0), false},  // off the receiver
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.fReceiver);
        NiRefPtr<NiNode> spReceiver = Receiver(kCase.fReceiver);
        // A new shadow for each case keeps contacts and triangles of the previous case out of the
        // result.
        NiRefPtr<GroundShadow> spShadow(new GroundShadow(NiPoint3(0, 0, 50), nullptr, GroundShadow::kSceneShadowKind, m_kDecal.c_str()));
        GroundShadow& kShadow = *spShadow;
        kShadow.SetCollidee(spReceiver.get());
        kShadow.Update(m_spCaster.get(), kCase.kCaster);
        // The probe has to follow the caster even when nothing is laid: (20, -30, 0) gives (20,
        // -30, 50).
        EXPECT_TRUE(kShadow.GetProbe().GetProbeNode()->GetTranslate().Equals(kCase.kCaster.Add(NiPoint3(0, 0, 50))));
        const std::vector<float> kHeights = DecalHeights(kShadow);
        EXPECT_EQ(kShadow.GetProbe().GetContactCount() > 0, kCase.bLaid);
        EXPECT_EQ(!kHeights.empty(), kCase.bLaid);
        // When nothing is laid this loop has no rounds, so the emptiness check before it decides
        // those cases.
        for (float fHeight : kHeights)
            EXPECT_FLOAT_EQ(fHeight, kCase.fReceiver);
    }
}

TEST_F(GroundShadowTest, WithoutACasterOrCollideeNothingIsLaid)
{
    NiRefPtr<NiNode> spReceiver = Receiver(10.0f);
    NiRefPtr<GroundShadow> spShadow(new GroundShadow(NiPoint3(0, 0, 50), nullptr, GroundShadow::kSceneShadowKind, m_kDecal.c_str()));
        GroundShadow& kShadow = *spShadow;
    kShadow.Update(m_spCaster.get(), NiPoint3(0, 0, 0));
    EXPECT_TRUE(DecalHeights(kShadow).empty());
    kShadow.SetCollidee(spReceiver.get());
    kShadow.Update(nullptr, NiPoint3(0, 0, 0));
    EXPECT_TRUE(DecalHeights(kShadow).empty());
    // Height 10 lies within the box, so this last update proves that the two empty results came
    // from the missing collidee and the missing caster, and that the same shadow recovers from
    // both.
    kShadow.Update(m_spCaster.get(), NiPoint3(0, 0, 0));
    EXPECT_FALSE(DecalHeights(kShadow).empty());
}

TEST_F(GroundShadowTest, IsShownAndHiddenThroughAppCulled)
{
    NiRefPtr<GroundShadow> spShadow(new GroundShadow(NiPoint3(0, 0, 50), nullptr, GroundShadow::kSceneShadowKind, m_kDecal.c_str()));
        GroundShadow& kShadow = *spShadow;
    kShadow.SetShown(false);
    // This flag sits on the parent node, while DecalHeights reads the flags of the shapes below
    // it, so the node is checked directly.
    EXPECT_TRUE(kShadow.GetNode()->GetAppCulled());
    EXPECT_FALSE(kShadow.IsShown());
    kShadow.SetShown(true);
    EXPECT_FALSE(kShadow.GetNode()->GetAppCulled());
    EXPECT_TRUE(kShadow.IsShown());
}
}  // namespace groundshadowtest
