// Wire models of bounding volumes: shape counts per volume kind, the walk over a subtree (no
// endless descent into added wire models), geometry boxes, and kinds that give nothing.
#include "client/world/scene/BoundWireframes.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
NiBoxVolume* UnitBox(const NiPoint3& kCenter)
{
    const float afExtent[3] = {1.0f, 2.0f, 3.0f};
    return new NiBoxVolume(afExtent, kCenter, NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
}

NiRefPtr<NiNode> NodeWithVolume(NiBoundVolume* pkVolume)
{
    NiRefPtr<NiNode> spNode(new NiNode());
    auto* pkData = new NiCollisionData(spNode.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetModelABV(pkVolume);
    return spNode;
}

NiTriShape* ShapeAt(NiNode* pkNode, uint32_t uiIndex)
{
    NiAVObject* pkChild = pkNode->GetAt(uiIndex);
    return IsKindOf(&NiTriShape::ms_kTypeRecord, pkChild) ? static_cast<NiTriShape*>(pkChild) : nullptr;
}

uint16_t TriangleCount(NiTriShape* pkShape)
{
    return static_cast<NiTriShapeData*>(pkShape->GetModelData())->GetTriangleCount();
}
}  // namespace

TEST(BoundWireframesTest, EachVolumeKindGivesItsMesh)
{
    EngineStartupScope kEngine;
    const NiColorRGB kRed(1.0f, 0.0f, 0.0f);
    // Box: 8 corners at centre +- factor x extent, 12 triangles.
    NiBoxVolume* pkBox = UnitBox(NiPoint3(10, 0, 0));
    std::unique_ptr<NiBoundVolume> spBox(pkBox);
    NiRefPtr<NiNode> spWire = BuildBoundWireframe(pkBox, kRed, 2.0f, nullptr);
    ASSERT_TRUE(spWire);
    ASSERT_EQ(spWire->GetArrayCount(), 1u);
    NiTriShape* pkShape = ShapeAt(spWire.get(), 0);
    ASSERT_NE(pkShape, nullptr);
    EXPECT_EQ(pkShape->GetModelData()->GetVertexCount(), 8u);
    EXPECT_EQ(TriangleCount(pkShape), 12u);
    float fMaxX = -1e9f, fMaxZ = -1e9f;
    for (uint16_t i = 0; i < 8; ++i)
    {
        fMaxX = std::max(fMaxX, pkShape->GetModelData()->GetVertices()[i].x);
        fMaxZ = std::max(fMaxZ, pkShape->GetModelData()->GetVertices()[i].z);
    }
    EXPECT_FLOAT_EQ(fMaxX, 12.0f);
    EXPECT_FLOAT_EQ(fMaxZ, 6.0f);
    // Never colliding, wire drawn, emissive only in the requested colour.
    auto* pkData = dynamic_cast<NiCollisionData*>(spWire->GetCollisionObject());
    ASSERT_NE(pkData, nullptr);
    EXPECT_EQ(pkData->GetCollisionMode(), NiCollisionData::NOTEST);
    EXPECT_EQ(pkData->GetPropagationMode(), NiCollisionData::PROPAGATE_NEVER);
    auto* pkWireProperty = static_cast<NiWireframeProperty*>(spWire->GetProperty(NiProperty::WIREFRAME));
    ASSERT_NE(pkWireProperty, nullptr);
    EXPECT_TRUE(pkWireProperty->GetWireframe());
    auto* pkVertexColor = static_cast<NiVertexColorProperty*>(spWire->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(pkVertexColor, nullptr);
    EXPECT_EQ(pkVertexColor->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
    auto* pkMaterial = static_cast<NiMaterialProperty*>(spWire->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    EXPECT_EQ(pkMaterial->GetEmittance().r, 1.0f);

    // Sphere: 72 vertices, 80 triangles, radius x factor x 1.05.
    NiSphereVolume kSphere(NiPoint3(0, 0, 5), 2.0f);
    spWire = BuildBoundWireframe(&kSphere, kRed, 1.0f, nullptr);
    ASSERT_TRUE(spWire);
    pkShape = ShapeAt(spWire.get(), 0);
    ASSERT_NE(pkShape, nullptr);
    EXPECT_EQ(pkShape->GetModelData()->GetVertexCount(), 72u);
    EXPECT_EQ(TriangleCount(pkShape), 80u);
    for (uint16_t i = 0; i < 72; ++i)
        EXPECT_NEAR(pkShape->GetModelData()->GetVertices()[i].Subtract(NiPoint3(0, 0, 5)).Length(), 2.1f, 1e-4f);

    // Capsule: 66 vertices and 128 triangles; one of length 0 is the sphere wire.
    NiCapsuleVolume kCapsule(1.0f, 3.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    spWire = BuildBoundWireframe(&kCapsule, kRed, 1.0f, nullptr);
    ASSERT_TRUE(spWire);
    pkShape = ShapeAt(spWire.get(), 0);
    ASSERT_NE(pkShape, nullptr);
    EXPECT_EQ(pkShape->GetModelData()->GetVertexCount(), 66u);
    EXPECT_EQ(TriangleCount(pkShape), 128u);
    NiCapsuleVolume kBall(1.0f, 1.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    spWire = BuildBoundWireframe(&kBall, kRed, 1.0f, nullptr);
    ASSERT_TRUE(spWire);
    EXPECT_EQ(ShapeAt(spWire.get(), 0)->GetModelData()->GetVertexCount(), 72u);

    // Union of a sphere and a box: one node, two shapes.
    NiUnionVolume kUnion;
    kUnion.AddChild(new NiSphereVolume(NiPoint3(0, 0, 0), 1.0f));
    kUnion.AddChild(UnitBox(NiPoint3(0, 0, 0)));
    spWire = BuildBoundWireframe(&kUnion, kRed, 1.0f, nullptr);
    ASSERT_TRUE(spWire);
    EXPECT_EQ(spWire->GetArrayCount(), 2u);

    // Half-space: 12 vertices, 6 triangles.
    NiHalfSpaceVolume kHalf(NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    spWire = BuildBoundWireframe(&kHalf, kRed, 1.0f, nullptr);
    ASSERT_TRUE(spWire);
    EXPECT_EQ(ShapeAt(spWire.get(), 0)->GetModelData()->GetVertexCount(), 12u);
    EXPECT_EQ(TriangleCount(ShapeAt(spWire.get(), 0)), 6u);

    EXPECT_FALSE(BuildBoundWireframe(nullptr, kRed, 1.0f, nullptr));
}

// A volume kind the wire models do not know (type number 3).
class KindThreeVolume final : public NiBoundVolume
{
public:
    int32_t GetKind() const override { return 3; }
    void UpdateWorld(const NiBoundVolume&, const NiTransform3D&) override {}
    NiBoundVolume* CreateTwin() const override { return new KindThreeVolume(); }
    NiBoundVolume* Clone() const override { return new KindThreeVolume(); }
    void CopyFrom(const NiBoundVolume&) override {}
    bool IsEqual(const NiBoundVolume& kOther) const override { return kOther.GetKind() == 3; }
    void AddViewerLines(const char*, DebugLineArray&) const override {}
};

// Where the capsule and half-space vertices lie, worked by hand from the formulas.
TEST(BoundWireframesTest, CapsuleAndHalfSpaceVerticesLieWhereTheFormulasPutThem)
{
    EngineStartupScope kEngine;
    const NiColorRGB kBlue(0.0f, 0.0f, 1.0f);
    // Radius 1 along z from (0, 0, -2) to (0, 0, 2): k = 1.05, R = 1.05, d = (0, 0, 1),
    // u = (0, 1, 0), w = u x d = (1, 0, 0); A = O - 0.05 (D + R d) = (0, 0, -2.2525),
    // B = O + 1.05 D = (0, 0, 2.2).
    NiCapsuleVolume kCapsule(1.0f, 3.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    NiRefPtr<NiNode> spWire = BuildBoundWireframe(&kCapsule, kBlue, 1.0f, nullptr);
    ASSERT_TRUE(spWire);
    NiTriShape* pkShape = ShapeAt(spWire.get(), 0);
    ASSERT_NE(pkShape, nullptr);
    const NiPoint3* pkV = pkShape->GetModelData()->GetVertices();
    const float fHalfRoot = 0.74246212f; // sqrt(1/2) x 1.05
    struct Vertex
    {
        int iIndex;
        NiPoint3 kAt;
    } const akVertices[] = {
        {0, NiPoint3(fHalfRoot, 0.0f, -2.2525f - fHalfRoot)},
        {16, NiPoint3(1.05f, 0.0f, -2.2525f)},
        {20, NiPoint3(0.0f, 1.05f, -2.2525f)},
        {36, NiPoint3(0.0f, 1.05f, 2.2f)},
        {48, NiPoint3(fHalfRoot, 0.0f, 2.2f + fHalfRoot)},
        {64, NiPoint3(0.0f, 0.0f, -3.3025f)},
        {65, NiPoint3(0.0f, 0.0f, 3.25f)},
    };
    for (const Vertex& kVertex : akVertices)
    {
        EXPECT_NEAR(pkV[kVertex.iIndex].x, kVertex.kAt.x, 1e-4f) << kVertex.iIndex;
        EXPECT_NEAR(pkV[kVertex.iIndex].y, kVertex.kAt.y, 1e-4f) << kVertex.iIndex;
        EXPECT_NEAR(pkV[kVertex.iIndex].z, kVertex.kAt.z, 1e-4f) << kVertex.iIndex;
    }
    // Eight triangles per ring step: the seventh closes the first cap on vertex 64, and the last
    // step wraps to ring position 0.
    const uint16_t* pusList = static_cast<NiTriShapeData*>(pkShape->GetModelData())->GetTriList();
    EXPECT_EQ(std::vector<uint16_t>(pusList + 18, pusList + 21), (std::vector<uint16_t>{1, 0, 64}));
    EXPECT_EQ(std::vector<uint16_t>(pusList + 360, pusList + 363), (std::vector<uint16_t>{15, 0, 16}));

    // Half-space z >= 0 through the origin, seen for an object of world radius 10, factor 0.5:
    // u = (0, 1, 0), U = 10 u, W = 10 (u x n) = (10, 0, 0), o = 0.25 x 10 n, h = 5 n.
    NiRefPtr<NiNode> spObject(new NiNode());
    NiSphereBound kBound;
    kBound.m_fRadius = 10.0f;
    spObject->SetWorldBound(kBound);
    NiHalfSpaceVolume kHalf(NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    spWire = BuildBoundWireframe(&kHalf, kBlue, 0.5f, spObject.get());
    ASSERT_TRUE(spWire);
    pkV = ShapeAt(spWire.get(), 0)->GetModelData()->GetVertices();
    const Vertex akHalf[] = {
        {0, NiPoint3(10.0f, 10.0f, 2.5f)}, {1, NiPoint3(10.0f, -10.0f, 2.5f)}, {2, NiPoint3(-10.0f, -10.0f, 2.5f)},
        {3, NiPoint3(-10.0f, 10.0f, 2.5f)}, {4, NiPoint3(0.5f, 0.5f, 2.5f)},   {10, NiPoint3(-0.5f, -0.5f, 5.0f)},
    };
    for (const Vertex& kVertex : akHalf)
    {
        EXPECT_NEAR(pkV[kVertex.iIndex].x, kVertex.kAt.x, 1e-4f) << kVertex.iIndex;
        EXPECT_NEAR(pkV[kVertex.iIndex].y, kVertex.kAt.y, 1e-4f) << kVertex.iIndex;
        EXPECT_NEAR(pkV[kVertex.iIndex].z, kVertex.kAt.z, 1e-4f) << kVertex.iIndex;
    }

    // Type number 3: no wire model, and the walk attaches nothing.
    KindThreeVolume kOther;
    EXPECT_FALSE(BuildBoundWireframe(&kOther, kBlue, 1.0f, nullptr));
    NiRefPtr<NiNode> spHolder = NodeWithVolume(new KindThreeVolume());
    AttachBoundWireframes(spHolder.get(), kBlue, 1.0f, "Wire", true);
    EXPECT_EQ(spHolder->GetArrayCount(), 0u);
}

TEST(BoundWireframesTest, TheWalkAttachesOneWireModelPerVolumeNode)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiNode> spA = NodeWithVolume(UnitBox(NiPoint3(0, 0, 0)));
    NiRefPtr<NiNode> spB = NodeWithVolume(UnitBox(NiPoint3(5, 0, 0)));
    spRoot->AttachChild(spA.get());
    spA->AttachChild(spB.get()); // nested: both get one
    // A node without a volume gets nothing.
    NiRefPtr<NiNode> spOther(new NiNode());
    spRoot->AttachChild(spOther.get());
    AttachBoundWireframes(spRoot.get(), NiColorRGB(0, 0, 1), 1.0f, "Wire", false);
    // A box-volume node keeps its own collision data and gets one child named "Wire" with 8 / 12.
    ASSERT_EQ(spB->GetArrayCount(), 1u);
    auto* pkWire = static_cast<NiNode*>(spB->GetAt(0));
    EXPECT_STREQ(pkWire->GetName(), "Wire");
    EXPECT_EQ(ShapeAt(pkWire, 0)->GetModelData()->GetVertexCount(), 8u);
    EXPECT_NE(dynamic_cast<NiCollisionData*>(spB->GetCollisionObject())->GetModelABV(), nullptr);
    ASSERT_EQ(spA->GetArrayCount(), 2u);
    EXPECT_EQ(spOther->GetArrayCount(), 0u);
    // A second walk adds one more per volume node, never a wire model of a wire model.
    AttachBoundWireframes(spRoot.get(), NiColorRGB(0, 0, 1), 1.0f, "Wire", false);
    EXPECT_EQ(spB->GetArrayCount(), 2u);
    EXPECT_EQ(pkWire->GetArrayCount(), 1u);

    // Triangle geometry tested by its triangles gets a fitted box beside it, with its transform.
    NiRefPtr<NiNode> spHolder(new NiNode());
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(
        {NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(0, 2, 0), NiPoint3(0, 0, 1)}, {0, 1, 2, 0, 2, 3});
    NiRefPtr<NiTriShape> spShape(new NiTriShape(spData.get()));
    spShape->SetTranslate(NiPoint3(7, 0, 0));
    auto* pkShapeData = new NiCollisionData(spShape.get());
    pkShapeData->SetCollisionMode(NiCollisionData::USE_TRI);
    spHolder->AttachChild(spShape.get());
    AttachBoundWireframes(spHolder.get(), NiColorRGB(0, 1, 0), 1.0f, "Geo", false);
    EXPECT_EQ(spHolder->GetArrayCount(), 1u); // not without the flag
    AttachBoundWireframes(spHolder.get(), NiColorRGB(0, 1, 0), 1.0f, "Geo", true);
    ASSERT_EQ(spHolder->GetArrayCount(), 2u);
    EXPECT_STREQ(spHolder->GetAt(1)->GetName(), "Geo");
    EXPECT_TRUE(spHolder->GetAt(1)->GetTranslate().Equals(NiPoint3(7, 0, 0)));
    AttachBoundWireframes(nullptr, NiColorRGB(0, 1, 0), 1.0f, "Geo", true);
}
