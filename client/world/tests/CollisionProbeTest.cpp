// The collision probe: triangles under the box become pooled decal shapes with texture
// coordinates projected from above; only box-tested geometry counts; unused shapes are hidden.
#include "client/world/scene/CollisionProbe.h"

#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A flat triangle around (0, 0) in model space, placed at a world point, tested by the mode.
NiRefPtr<NiTriShape> Floor(const NiPoint3& kAt, int32_t eMode)
{
    // The triangle spans 10 units in x and y, so at the default 20 by 20 box it fits whole when
    // the box is centred on it.
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({NiPoint3(-5, -5, 0), NiPoint3(5, -5, 0), NiPoint3(0, 5, 0)}, {0, 1, 2});
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    spShape->SetTranslate(kAt);
    // The pointer is not kept here; the collision data belongs with the shape it is constructed on
    // and is found through that shape.
    auto* pkData = new NiCollisionData(spShape.get());
    pkData->SetCollisionMode(eMode);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    return spShape;
}

// The tree to test against, the node that receives the decal shapes, and the probe between them. A
// test attaches its floors first, then calls Ready, then places the probe.
struct ProbeScene
{
    NiRefPtr<NiNode> spCollidee{new NiNode()};
    NiRefPtr<NiNode> spContainer{new NiNode()};
    CollisionProbe kProbe;

    ProbeScene()
    {
        // The root carries its own collision data that always propagates, so the test goes on down
        // to the floors, which do not propagate further.
        auto* pkData = new NiCollisionData(spCollidee.get());
        pkData->SetCollisionMode(NiCollisionData::USE_OBB);
        pkData->SetPropagationMode(NiCollisionData::PROPAGATE_ALWAYS);
    }
    void Ready()
    {
        // World transforms must be current before the probe tests the tree, so floors have to be
        // attached before this call.
        spCollidee->Update(0.0f, true);
        kProbe.SetCollidee(spCollidee.get());
        kProbe.SetUp();
    }
    std::vector<NiTriShape*> ShownShapes() const
    {
        std::vector<NiTriShape*> kShown;
        for (uint32_t i = 0; i < spContainer->GetArrayCount(); ++i)
        {
            NiAVObject* pkChild = spContainer->GetAt(i);
            if (pkChild != nullptr && !pkChild->GetAppCulled())
                kShown.push_back(static_cast<NiTriShape*>(pkChild));
        }
        return kShown;
    }
};

// Counts the triangles in use, which can be fewer than a pooled shape has room for.
uint16_t ActiveTriangles(NiTriShape* pkShape)
{
    return static_cast<NiTriBasedGeomData*>(pkShape->GetModelData())->GetActiveTriangleCount();
}
}  // namespace

TEST(CollisionProbeTest, SetUpMakesABoxProbeWithItsWireModel)
{
    EngineStartupScope kEngine;
    CollisionProbe kProbe;
    EXPECT_EQ(kProbe.GetWidth(), 20.0f);
    EXPECT_EQ(kProbe.GetHeight(), 20.0f);
    kProbe.SetUp();
    NiNode* pkProbe = kProbe.GetProbeNode();
    ASSERT_NE(pkProbe, nullptr);
    auto* pkData = dynamic_cast<NiCollisionData*>(pkProbe->GetCollisionObject());
    ASSERT_NE(pkData, nullptr);
    EXPECT_EQ(pkData->GetCollisionMode(), NiCollisionData::USE_ABV);
    EXPECT_EQ(pkData->GetPropagationMode(), NiCollisionData::PROPAGATE_NEVER);
    ASSERT_NE(pkData->GetModelABV(), nullptr);
    EXPECT_EQ(pkData->GetModelABV()->GetKind(), NiBoundVolume::BOX_BV);
    ASSERT_NE(pkProbe->FindObjectByName("WireABVTemp"), nullptr);
    EXPECT_FALSE(pkProbe->GetAppCulled());
    kProbe.SetBoxSize(50.0f, 40.0f);
    EXPECT_EQ(kProbe.GetWidth(), 50.0f);
    EXPECT_EQ(kProbe.GetHeight(), 40.0f);
    // The node and its volume are fetched again, so the check holds whether resizing changes the
    // box or replaces it.
    const auto* pkBox = static_cast<const NiBoxVolume*>(
        dynamic_cast<NiCollisionData*>(kProbe.GetProbeNode()->GetCollisionObject())->GetModelABV());
    // Extents are measured from the centre: width 50 gives 25 and height 40 gives 20. The third is
    // expected to be 40, not half of it.
    EXPECT_EQ(pkBox->m_kBox.m_afExtent[0], 25.0f);
    EXPECT_EQ(pkBox->m_kBox.m_afExtent[1], 20.0f);
    EXPECT_EQ(pkBox->m_kBox.m_afExtent[2], 40.0f);
}

TEST(CollisionProbeTest, TrianglesUnderTheBoxBecomeShapesWithProjectedCoordinates)
{
    // Declared before the scene so that it is destroyed after it: the nodes and the probe go while
    // the engine is still up.
    EngineStartupScope kEngine;
    ProbeScene kScene;
    kScene.spCollidee->AttachChild(Floor(NiPoint3(100, 100, 0), NiCollisionData::USE_OBB).get());
    kScene.Ready();
    // The box covers 90 to 110 in x and y, and the triangle 95 to 105.
    kScene.kProbe.Place(0.0f, kScene.spContainer.get(), NiPoint3(100, 100, 0));
    // The count covers touched geometries; the ground patch takes a shape in the container but is
    // not a contact.
    EXPECT_EQ(kScene.kProbe.GetContactCount(), 1u);
    // The collidee's shape and the (empty, no terrain) ground patch shape.
    ASSERT_EQ(kScene.spContainer->GetArrayCount(), 2u);
    auto* pkShape = static_cast<NiTriShape*>(kScene.spContainer->GetAt(0));
    EXPECT_FALSE(pkShape->GetAppCulled());
    EXPECT_EQ(ActiveTriangles(pkShape), 1u);
    EXPECT_GE(pkShape->GetModelData()->GetVertexCount(), 3u);
    // Model-space positions under the collidee's world transform.
    EXPECT_TRUE(pkShape->GetTranslate().Equals(NiPoint3(100, 100, 0)));
    // The vertex stays at (0, 5, 0) and the shape's translation carries it to (100, 105, 0) in the
    // world.
    EXPECT_TRUE(pkShape->GetModelData()->GetVertices()[2].Equals(NiPoint3(0, 5, 0)));
    // u = (x - centre x) / width + 0.5, v likewise: (95, 95) -> (0.25, 0.25); (100, 105) -> (0.5, 0.75).
    const NiFloatPair* pkUv = pkShape->GetModelData()->GetTextures();
    EXPECT_FLOAT_EQ(pkUv[0].x, 0.25f);
    EXPECT_FLOAT_EQ(pkUv[0].y, 0.25f);
    // Vertex 1 is at x = 105: (105 - 100) / 20 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(pkUv[1].x, 0.75f);
    EXPECT_FLOAT_EQ(pkUv[2].x, 0.5f);
    EXPECT_FLOAT_EQ(pkUv[2].y, 0.75f);
    const NiColorRGBA& kColor = pkShape->GetModelData()->GetColors()[0];
    EXPECT_TRUE(kColor.r == 1.0f && kColor.g == 1.0f && kColor.b == 1.0f && kColor.a == 1.0f);
    // The mask drops the higher bits, which may hold anything; the low twelve must all be set.
    EXPECT_EQ(pkShape->GetModelData()->GetDirtyFlags() & 0x0FFF, 0x0FFF);

    // Far from the triangle: no contact; the first pooled shape is re-used for the ground, the
    // other hidden.
    kScene.kProbe.Place(0.0f, kScene.spContainer.get(), NiPoint3(400, 400, 0));
    EXPECT_EQ(kScene.kProbe.GetContactCount(), 0u);
    ASSERT_EQ(kScene.spContainer->GetArrayCount(), 2u);
    EXPECT_FALSE(kScene.spContainer->GetAt(0)->GetAppCulled());
    EXPECT_TRUE(kScene.spContainer->GetAt(1)->GetAppCulled());
    // Once the pool is large enough, moving back and forth makes no shape and no data.
    kScene.kProbe.Place(0.0f, kScene.spContainer.get(), NiPoint3(100, 100, 0));
    // Slot 0 has by now served the floor, the ground and the floor again, so its buffers have been
    // through both roles before their addresses are noted.
    const NiGeometryData* apkData[2] = {static_cast<NiTriShape*>(kScene.spContainer->GetAt(0))->GetModelData(),
                                        static_cast<NiTriShape*>(kScene.spContainer->GetAt(1))->GetModelData()};
    // The list ends at 100 so that the last placement needs both shapes and the second must be
    // shown again.
    for (const float fAt : {400.0f, 100.0f, 400.0f, 100.0f})
    {
        kScene.kProbe.Place(0.0f, kScene.spContainer.get(), NiPoint3(fAt, fAt, 0));
        ASSERT_EQ(kScene.spContainer->GetArrayCount(), 2u);
        EXPECT_EQ(static_cast<NiTriShape*>(kScene.spContainer->GetAt(0))->GetModelData(), apkData[0]);
        EXPECT_EQ(static_cast<NiTriShape*>(kScene.spContainer->GetAt(1))->GetModelData(), apkData[1]);
    }
    EXPECT_FALSE(kScene.spContainer->GetAt(1)->GetAppCulled());
}

TEST(CollisionProbeTest, EachBoxTestedGeometryGetsItsShapeAndTriangleTestedOnesNone)
{
    EngineStartupScope kEngine;
    ProbeScene kScene;
    kScene.spCollidee->AttachChild(Floor(NiPoint3(0, 0, 0), NiCollisionData::USE_OBB).get());
    kScene.spCollidee->AttachChild(Floor(NiPoint3(3, 3, 1), NiCollisionData::USE_OBB).get());
    // This floor also lies under the box, x from -4 to 6 and y from -6 to 4, so its triangle mode
    // alone keeps it out of the count.
    kScene.spCollidee->AttachChild(Floor(NiPoint3(1, -1, 2), NiCollisionData::USE_TRI).get());
    kScene.Ready();
    kScene.kProbe.Place(0.0f, kScene.spContainer.get(), NiPoint3(0, 0, 0));
    EXPECT_EQ(kScene.kProbe.GetContactCount(), 2u);
    ASSERT_EQ(kScene.spContainer->GetArrayCount(), 3u); // two geometries and the ground patch
    // Shapes follow the order in which the floors were attached, each with its own floor's
    // translation.
    EXPECT_TRUE(kScene.spContainer->GetAt(0)->GetTranslate().Equals(NiPoint3(0, 0, 0)));
    EXPECT_TRUE(kScene.spContainer->GetAt(1)->GetTranslate().Equals(NiPoint3(3, 3, 1)));
    // Without a container nothing is drawn and nothing breaks.
    EXPECT_TRUE(kScene.kProbe.Project(0.0f, nullptr, 0.0f, 0.0f));
}
