/*
 * Checks the scene side of geometry: how a shape holds its model data, skin, shader, property
 * state and effect state, and what becomes of them when it is transformed, updated, drawn, cloned,
 * saved and loaded. GtQuad supplies the usual shape, each time with data of its own, so a test may
 * alter it freely. The helper classes take the place of the controller, collision object and
 * shader factory that a shape calls, and log these calls. Factory and renderer are found globally
 * once created, so their lifetime relative to the shapes matters.
 */
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiCollisionObject.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/TestShaderFactory.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A controller that records its deferred changes and may claim to change its target's data.
class GtController : public NiTimeController
{
    // Accepts any target and does nothing in Update. The test chooses the answer to
    // ChangesTargetData, which decides whether the target's data becomes VOLATILE.
    NI_DECLARE_TYPE_RECORD(GtController, NiTimeController)
public:
    GtController(std::vector<std::string>* pkLog, bool bChangesData) : m_pkLog(pkLog), m_bChangesData(bChangesData) {}
    void Update(float) override {}
    bool IsTargetKindValid() const override { return true; }
    bool ChangesTargetData() const override { return m_bChangesData; }
    void ApplyPendingChange() override
    {
        if (m_pkLog)
            m_pkLog->push_back("ApplyPendingChange");
    }
    // Not owned, and may be null, in which case nothing is recorded. The vector has to live as
    // long as pending changes may still be applied.
    std::vector<std::string>* m_pkLog;
    bool m_bChangesData;
};

// A collision object that records its hooks.
class GtCollision : public NiCollisionObject
{
    // Both hooks write to one log, so a test sees their order as well as their number.
    NI_DECLARE_TYPE_RECORD(GtCollision, NiCollisionObject)
public:
    bool UpdateWorldData() override
    {
        m_kLog.push_back("UpdateWorldData");
        return true;
    }
    void OnModelChanged() override { m_kLog.push_back("OnModelChanged"); }
    std::vector<std::string> m_kLog;
};

// A shader factory that records the shaders bound by name.
class GtShaderFactory : public TestShaderFactory
{
public:
    // Installs itself as the one global factory. The destructor sets null and does not bring back
    // an earlier factory, so two of them must not overlap.
    GtShaderFactory() { ShaderFactory::SetInstance(this); }
    ~GtShaderFactory() override { ShaderFactory::SetInstance(nullptr); }
    bool Do_ApplyShaderByName(NiGeometry* pkGeometry, const char* pcName, uint32_t uiImplementation) override
    {
        // The name is copied, so the entry does not depend on the caller's string; a null name is
        // stored as an empty one. The geometry's shader is left as it is.
        m_kApplied.push_back({pkGeometry, pcName ? pcName : "", uiImplementation});
        return true;
    }
    bool Do_ReleaseShader(NiGeometry* pkGeometry) override
    {
        // The geometry may be in the middle of its destruction, so the stored pointer is good for
        // comparing addresses and must not be followed later.
        m_kReleased.push_back(pkGeometry);
        return true;
    }

    struct Applied
    {
        NiGeometry* pkGeometry;
        std::string strName;
        uint32_t uiImplementation;
    };
    std::vector<Applied> m_kApplied;
    std::vector<NiGeometry*> m_kReleased;
};

// A shader that is not a bare declaration.
class GtRealShader : public NiShader
{
    // The type record is all that sets it apart from NiShader. A clone copies a plain NiShader as
    // a declaration, while a shader of this class is bound again by name through the factory.
    NI_DECLARE_TYPE_RECORD(GtRealShader, NiShader)
};

namespace
{
NiRefPtr<NiTriShape> GtQuad()
{
    // A 2 by 2 square in the plane z = 0 with normals along +z, split into the triangles (0, 1, 2)
    // and (2, 1, 3), both counter-clockwise seen from +z. The centre of its bound is (1, 1, 0).
    return new NiTriShape(4, GeomPoints({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}),
                          GeomPoints({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}), nullptr, nullptr, 0, 0, 2,
                          GeomIndices({0, 1, 2, 2, 1, 3}));
}

void GtExpectPoint(const NiPoint3& kActual, const NiPoint3& kExpected, float fTolerance = 1e-4f)
{
    // Compared by component with a tolerance, because rotated and scaled values carry rounding
    // errors.
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}
} // namespace

TEST(NiGeometryTest, ATriShapeBuildsItsDataFromTheArrays)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    ASSERT_NE(spShape->GetModelData(), nullptr);
    // Asks for the exact class, so a base class or another kind of geometry data would not do.
    EXPECT_TRUE(IsExactKindOf(&NiTriShapeData::ms_kTypeRecord, spShape->GetModelData()));
    EXPECT_EQ(spShape->GetModelData()->GetVertexCount(), 4u);
    EXPECT_EQ(spShape->GetTriangleCount(), 2u);
    // Both states come from scene updates, and none has run yet.
    EXPECT_EQ(spShape->GetPropertyState(), nullptr);
    EXPECT_EQ(spShape->GetEffectState(), nullptr);
    EXPECT_EQ(spShape->GetSkinInstance(), nullptr);
    EXPECT_EQ(spShape->GetShader(), nullptr);
    EXPECT_TRUE(IsKindOf(&NiTriBasedGeom::ms_kTypeRecord, spShape.get()));
    EXPECT_TRUE(IsKindOf(&NiGeometry::ms_kTypeRecord, spShape.get()));
}

TEST(NiGeometryTest, SetModelDataIgnoresNullAndRunsTheCollisionHooks)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiGeometryData* pkData = spShape->GetModelData();
    // Null is ignored, so a shape that has data cannot lose it this way.
    spShape->SetModelData(nullptr);
    EXPECT_EQ(spShape->GetModelData(), pkData);

    NiRefPtr<GtCollision> spCollision = new GtCollision;
    spShape->SetCollisionObject(spCollision.get());
    const uint32_t uiRefs = pkData->GetRefCount();
    // Setting the data already held must leave its reference count as it was. The collision hooks
    // run all the same, the model change first and the world data after it.
    spShape->SetModelData(pkData);
    EXPECT_EQ(pkData->GetRefCount(), uiRefs);
    EXPECT_EQ(spCollision->m_kLog, (std::vector<std::string>{"OnModelChanged", "UpdateWorldData"}));

    NiRefPtr<NiTriShapeData> spOther = GeomMakeShapeData({{0, 0, 0}}, {});
    // The shape gives up its reference to the first data here, so pkData must not be used after
    // this call.
    spShape->SetModelData(spOther.get());
    EXPECT_EQ(spShape->GetModelData(), spOther.get());
    // One reference is the test's, the other the shape's.
    EXPECT_EQ(spOther->GetRefCount(), 2u);
}

TEST(NiGeometryTest, TheWorldBoundIsTheModelBoundCarriedByTheWorldTransform)
{
    NiRefPtr<NiTriShape> spShape = GeomMakeTriangle(NiPoint3(1, 0, 0), 2.0f);
    spShape->SetTranslate(10, 0, 0);
    spShape->SetScale(3.0f);
    // Computes the world transform and bound from the values set above: centre 10 + 3 * 1 = 13,
    // radius 3 * 2 = 6.
    spShape->Update(0.0f);
    GtExpectPoint(spShape->GetWorldBound().m_kCenter, NiPoint3(13, 0, 0));
    EXPECT_FLOAT_EQ(spShape->GetWorldBound().m_fRadius, 6.0f);
}

TEST(NiGeometryTest, ApplyTransformMovesVerticesAndNormalsAndTheBound)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiMatrix3x3 kScale;
    // The z factor of 4 shows in the normals alone, as all vertices have z = 0.
    kScale.FromDiagonal(2.0f, 1.0f, 4.0f);
    spShape->ApplyTransform(kScale, NiPoint3(1, 0, 0), false);
    const NiGeometryData* pkData = spShape->GetModelData();
    // (2, 2, 0) is scaled to (4, 2, 0) and then moved to (5, 2, 0); the translation itself is not
    // scaled.
    GtExpectPoint(pkData->GetVertices()[3], NiPoint3(5, 2, 0));
    // Normals by the inverse transpose: (0, 0, 1) becomes (0, 0, 0.25), not renormalised.
    GtExpectPoint(pkData->GetNormals()[0], NiPoint3(0, 0, 0.25f));
    // x now runs from 1 to 5 and y from 0 to 2: the bound was computed anew from the moved
    // vertices.
    GtExpectPoint(pkData->GetBound().m_kCenter, NiPoint3(3, 1, 0));
}

TEST(NiGeometryTest, ApplyTransformInParentSpaceWithAnIdentityLocalTransformIsTheSame)
{
    NiRefPtr<NiTriShape> spA = GtQuad();
    NiRefPtr<NiTriShape> spB = GtQuad();
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(0.5f);
    // The last argument tells whether the change is given in parent space. Without a local
    // transform both spaces coincide, so the two shapes must end up alike.
    spA->ApplyTransform(kRotate, NiPoint3(1, 2, 3), false);
    spB->ApplyTransform(kRotate, NiPoint3(1, 2, 3), true);
    for (int i = 0; i < 4; ++i)
    {
        GtExpectPoint(spA->GetModelData()->GetVertices()[i], spB->GetModelData()->GetVertices()[i]);
        GtExpectPoint(spA->GetModelData()->GetNormals()[i], spB->GetModelData()->GetNormals()[i]);
    }

    // With a local transform the parent-space change lands where the parent sees it.
    NiRefPtr<NiTriShape> spC = GtQuad();
    spC->SetTranslate(5, 0, 0);
    spC->SetScale(2.0f);
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    // In model space the vertex has to move by 4 / 2 = 2, since the local scale doubles that
    // again: 5 + 2 * 2 = 9.
    spC->ApplyTransform(kIdentity, NiPoint3(4, 0, 0), true);
    spC->Update(0.0f);
    // Vertex 0 (model origin) was at the local origin (5, 0, 0) and moves by 4 in parent space.
    const NiPoint3 kWorld = spC->GetWorldTransform().TransformPoint(spC->GetModelData()->GetVertices()[0]);
    GtExpectPoint(kWorld, NiPoint3(9, 0, 0));
}

TEST(NiGeometryTest, DefaultConsistencyFollowsControllersSkinningAndTheRenderer)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiGeometryData* pkData = spShape->GetModelData();
    pkData->MarkAsChanged(3);
    spShape->SetDefaultConsistency(false);
    // The consistency is chosen without touching the two change marks.
    EXPECT_EQ(pkData->GetDirtyFlags(), NiGeometryData::STATIC | 3u);

    NiRefPtr<GtController> spController = new GtController(nullptr, true);
    spShape->PrependController(spController.get());
    spShape->SetDefaultConsistency(false);
    EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::VOLATILE);
    // Removed so that the skin alone decides in the checks below.
    spShape->RemoveController(spController.get());

    // Skinned without a partition: always volatile.
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance;
    spShape->SetSkinInstance(spSkin.get());
    // Even the argument true, which gives STATIC further down, changes nothing while the skin has
    // no partition.
    spShape->SetDefaultConsistency(true);
    EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::VOLATILE);

    // With a partition the result depends on the argument and the renderer: STATIC without a
    // renderer; with one, STATIC when the argument is true or the renderer's flags are 2, and
    // VOLATILE in the remaining case tried here.
    spSkin->SetSkinPartition(new NiSkinPartition);
    spShape->SetDefaultConsistency(false);
    EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::STATIC); // no renderer
    {
        NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
        TestRenderer& kRenderer = *spRenderer;
        spShape->SetDefaultConsistency(false);
        EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::VOLATILE);
        spShape->SetDefaultConsistency(true);
        EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::STATIC);
        kRenderer.m_uiFlags = 2;
        // The same call as the first one in this block; the changed renderer flags alone turn the
        // result.
        spShape->SetDefaultConsistency(false);
        EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::STATIC);
    }
}

TEST(NiGeometryTest, AttachingADataChangingControllerMakesTheDataVolatile)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiGeometryData* pkData = spShape->GetModelData();
    // STATIC is set first so that a switch to VOLATILE shows.
    pkData->SetConsistency(NiGeometryData::STATIC);

    // A controller that leaves the data alone changes nothing.
    NiRefPtr<GtController> spPlain = new GtController(nullptr, false);
    spPlain->SetTarget(spShape.get());
    EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::STATIC);

    // One that changes the data (as a morph or texture-coordinate controller) makes it volatile,
    // through the hook the geometry classes install.
    NiRefPtr<GtController> spChanging = new GtController(nullptr, true);
    // Attaching through SetTarget is enough, with no call to SetDefaultConsistency. The new
    // controller also goes to the head of the list, ahead of spPlain.
    spChanging->SetTarget(spShape.get());
    EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::VOLATILE);
    EXPECT_EQ(spShape->GetControllerHead(), spChanging.get());
    spChanging->SetTarget(nullptr);
    spPlain->SetTarget(nullptr);
}

TEST(NiGeometryTest, SkinnedGeometryIsAlwaysSelectiveAndNotRigid)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    // Both variables start at the opposite of what is expected, which shows that the call writes
    // them and does not leave them as they were.
    bool bSelective = true;
    bool bRigid = false;
    spShape->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    EXPECT_FALSE(bSelective);
    EXPECT_TRUE(bRigid);
    spShape->SetSkinInstance(new NiSkinInstance);
    spShape->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    EXPECT_TRUE(bSelective);
    // The value handed back is false while the shape's own rigid flag, read below, is true; the
    // two must not be confused.
    EXPECT_FALSE(bRigid);
    EXPECT_TRUE(spShape->GetSelectiveUpdate());
    EXPECT_TRUE(spShape->GetSelectiveUpdateTransforms());
    EXPECT_TRUE(spShape->GetSelectiveUpdateRigid());
}

TEST(NiGeometryTest, PropertyAndEffectStatesAreKeptFromTheScene)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spRoot->AttachProperty(spAlpha.get());
    NiRefPtr<NiTriShape> spPlain = GtQuad();
    NiRefPtr<NiTriShape> spOwn = GtQuad();
    NiRefPtr<NiAlphaProperty> spOwnAlpha = new NiAlphaProperty;
    spOwn->AttachProperty(spOwnAlpha.get());
    spRoot->AttachChild(spPlain.get());
    spRoot->AttachChild(spOwn.get());
    // Carries the properties from the root down to both shapes, so it has to follow the
    // attachments.
    spRoot->UpdateProperties();
    ASSERT_NE(spPlain->GetPropertyState(), nullptr);
    EXPECT_EQ(spPlain->GetPropertyState()->GetAt(NiProperty::ALPHA), spAlpha.get());
    // The shape's own alpha takes the slot in front of the root's. The two shapes differ in that
    // slot and so cannot share one state.
    EXPECT_EQ(spOwn->GetPropertyState()->GetAt(NiProperty::ALPHA), spOwnAlpha.get());
    EXPECT_NE(spOwn->GetPropertyState(), spPlain->GetPropertyState());

    NiRefPtr<NiInheritedEffects> spEffects = new NiInheritedEffects;
    spPlain->ApplyEffectState(spEffects.get());
    EXPECT_EQ(spPlain->GetEffectState(), spEffects.get());
    // Null clears the effect state, unlike SetModelData, which ignores it.
    spPlain->ApplyEffectState(nullptr);
    EXPECT_EQ(spPlain->GetEffectState(), nullptr);
}

// A geometry with properties of its own keeps a merged state of its own; updated again, it follows
// what changed above it, keeps its own properties first, and a state someone else still holds
// from an earlier update is left as it was.
TEST(NiGeometryTest, AnOwnPropertyStateFollowsTheSceneAtEachUpdateAndAHeldOneStaysAsItWas)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiAlphaProperty> spRootAlpha = new NiAlphaProperty;
    spRoot->AttachProperty(spRootAlpha.get());
    NiRefPtr<NiTriShape> spOwn = GtQuad();
    NiRefPtr<NiMaterialProperty> spOwnMaterial = new NiMaterialProperty;
    spOwn->AttachProperty(spOwnMaterial.get());
    spRoot->AttachChild(spOwn.get());
    // First merge: the alpha comes from the root, the material from the shape.
    spRoot->UpdateProperties();
    ASSERT_NE(spOwn->GetPropertyState(), nullptr);
    EXPECT_EQ(spOwn->GetPropertyState()->GetAt(NiProperty::ALPHA), spRootAlpha.get());
    EXPECT_EQ(spOwn->GetPropertyState()->GetAt(NiProperty::MATERIAL), spOwnMaterial.get());

    // The root's alpha replaced and a material given to the root: the new alpha comes through,
    // the geometry's own material stays in front of the root's.
    NiRefPtr<NiAlphaProperty> spNewAlpha = new NiAlphaProperty;
    NiRefPtr<NiMaterialProperty> spRootMaterial = new NiMaterialProperty;
    spRoot->RemovePropertyObject(spRootAlpha.get());
    spRoot->AttachProperty(spNewAlpha.get());
    spRoot->AttachProperty(spRootMaterial.get());
    spRoot->UpdateProperties();
    EXPECT_EQ(spOwn->GetPropertyState()->GetAt(NiProperty::ALPHA), spNewAlpha.get());
    EXPECT_EQ(spOwn->GetPropertyState()->GetAt(NiProperty::MATERIAL), spOwnMaterial.get());

    // A state held elsewhere is not rewritten by the next update.
    NiRefPtr<NiInheritedProperties> spHeld = spOwn->GetPropertyState();
    spRoot->RemovePropertyObject(spNewAlpha.get());
    spRoot->AttachProperty(spRootAlpha.get());
    spRoot->UpdateProperties();
    // The held state and the shape's new one differ in the alpha, so they have to be two objects.
    // Rewriting the held one in place would change it under its holder.
    EXPECT_EQ(spHeld->GetAt(NiProperty::ALPHA), spNewAlpha.get());
    EXPECT_EQ(spOwn->GetPropertyState()->GetAt(NiProperty::ALPHA), spRootAlpha.get());
    EXPECT_EQ(spOwn->GetPropertyState()->GetAt(NiProperty::MATERIAL), spOwnMaterial.get());
}

TEST(NiGeometryTest, DrawingMakesTheStatesCurrentAndRunsPendingChangesFirst)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiTriShape> spShape = GtQuad();
    // Gives the shape a property state that can be compared with the renderer's after drawing.
    spShape->UpdateProperties();
    std::vector<std::string> kLog;
    NiRefPtr<GtController> spController = new GtController(&kLog, false);
    spShape->PrependController(spController.get());

    // Outside a frame nothing is drawn, but deferred changes still apply.
    spShape->RenderImmediate(&kRenderer);
    EXPECT_EQ(kLog.size(), 1u);
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderShape"), 0u);
    {
        GeomDrawingScope kScope(kRenderer);
        ASSERT_TRUE(kScope.IsOpen());
        spShape->RenderImmediate(&kRenderer);
        EXPECT_EQ(kRenderer.CountCalls("Do_RenderShape"), 1u);
        ASSERT_EQ(kRenderer.m_kDrawn.size(), 1u);
        EXPECT_EQ(kRenderer.m_kDrawn[0], static_cast<void*>(spShape.get()));
        // Read before the strips are drawn, since a draw makes the states of its own geometry
        // current.
        EXPECT_EQ(kRenderer.GetCurrentPropertyState(), spShape->GetPropertyState());

        // The temporary returned by GeomMakeStripsData lives to the end of the statement, by which
        // time the strips hold a reference of their own.
        NiRefPtr<NiTriStrips> spStrips =
            new NiTriStrips(GeomMakeStripsData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}).get());
        spStrips->RenderImmediate(&kRenderer);
        EXPECT_EQ(kRenderer.CountCalls("Do_RenderTristrips"), 1u);
    }
    // Two draws of the shape make two entries, one outside and one inside the frame; the strips
    // have no controller and add none.
    EXPECT_EQ(kLog.size(), 2u);
}

TEST(NiGeometryTest, VisibleGeometryJoinsTheSetOrTheCullersHook)
{
    class AppendingCuller : public NiSceneCuller
    {
    public:
        // Has no visible set to fill, so the geometry must arrive through the hook.
        AppendingCuller() : NiSceneCuller(nullptr, 1) {}
        void AppendVisible(NiGeometry* pkGeometry) override { m_kAppended.push_back(pkGeometry); }
        std::vector<NiGeometry*> m_kAppended;
    };
    NiRefPtr<NiTriShape> spShape = GtQuad();
    // Starts with room for none and grows by 2: the third entry needs the second growth, which
    // makes the capacity 4. The same geometry is added three times and counted three times.
    NiVisibleSet kSet(0, 2);
    NiSceneCuller kCuller(&kSet);
    spShape->OnVisible(&kCuller);
    spShape->OnVisible(&kCuller);
    spShape->OnVisible(&kCuller);
    EXPECT_EQ(kSet.GetCount(), 3u);
    EXPECT_EQ(kSet.GetCapacity(), 4u);
    AppendingCuller kAppending;
    spShape->OnVisible(&kAppending);
    EXPECT_EQ(kAppending.m_kAppended.size(), 1u);
}

TEST(NiGeometryTest, ReleasingRendererDataCoversDataAndSkin)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiTriShape> spShape = GtQuad();
    // Without a skin there is just the geometry data to purge.
    spShape->ReleaseRendererData(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("PurgeGeometryData"), 1u);
    EXPECT_EQ(kRenderer.CountCalls("PurgeSkinInstance"), 0u);
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance;
    spSkin->SetSkinPartition(new NiSkinPartition);
    spShape->SetSkinInstance(spSkin.get());
    // The counts add up over the test: a second purge of the geometry data, and the first of the
    // skin instance and of its partition.
    spShape->ReleaseRendererData(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("PurgeGeometryData"), 2u);
    EXPECT_EQ(kRenderer.CountCalls("PurgeSkinInstance"), 1u);
    EXPECT_EQ(kRenderer.CountCalls("PurgeSkinPartitionRendererData"), 1u);
}

TEST(NiGeometryTest, ClonesShareTheDataAndCopyShaderDeclarations)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiRefPtr<NiShader> spDeclaration = new NiShader;
    spDeclaration->SetName("Glass");
    spDeclaration->SetImplementation(3);
    spShape->SetShader(spDeclaration.get());
    NiRefPtr<NiObject> spCopy = spShape->Clone();
    ASSERT_TRUE(IsExactKindOf(&NiTriShape::ms_kTypeRecord, spCopy.get()));
    const NiTriShape* pkCopy = static_cast<const NiTriShape*>(spCopy.get());
    // The pointer is the same, so a change to the arrays through the clone also shows in the
    // original.
    EXPECT_EQ(pkCopy->GetModelData(), spShape->GetModelData());
    ASSERT_NE(pkCopy->GetShader(), nullptr);
    // Another object with the same name and implementation: the declaration is copied, not shared.
    EXPECT_NE(pkCopy->GetShader(), spDeclaration.get());
    EXPECT_STREQ(pkCopy->GetShader()->GetName(), "Glass");
    EXPECT_EQ(pkCopy->GetShader()->GetImplementation(), 3u);
    EXPECT_TRUE(spShape->IsEqual(pkCopy));
}

TEST(NiGeometryTest, ClonesOfFactoryShadersAreBoundByNameAndFactoriesForgetDestroyedGeometry)
{
    // Created before the shape and therefore destroyed after it, so it is still installed when the
    // shape goes.
    NiRefPtr<GtShaderFactory> spFactory = new GtShaderFactory;
    GtShaderFactory& kFactory = *spFactory;
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiRefPtr<NiShader> spShader = new GtRealShader;
    spShader->SetName("Skin");
    spShape->SetShader(spShader.get());
    NiRefPtr<NiObject> spCopy = spShape->Clone();
    // The one call comes from the clone; SetShader on the original did not go through the factory.
    ASSERT_EQ(kFactory.m_kApplied.size(), 1u);
    EXPECT_EQ(kFactory.m_kApplied[0].pkGeometry, static_cast<NiGeometry*>(static_cast<NiTriShape*>(spCopy.get())));
    EXPECT_EQ(kFactory.m_kApplied[0].strName, "Skin");
    // Keeps the address for the comparison after the clone is destroyed on the next line; it must
    // not be followed from then on.
    NiGeometry* pkCopy = static_cast<NiTriShape*>(spCopy.get());
    spCopy = nullptr;
    ASSERT_FALSE(kFactory.m_kReleased.empty());
    // Looks at the last entry, as releases recorded earlier do not matter here.
    EXPECT_EQ(kFactory.m_kReleased.back(), pkCopy);
}

TEST(NiGeometryTest, StreamingKeepsDataAndTheShaderDeclarationAndBindsItAfterLoading)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiRefPtr<NiShader> spDeclaration = new NiShader;
    spDeclaration->SetName("Water");
    spDeclaration->SetImplementation(2);
    spShape->SetShader(spDeclaration.get());
    spShape->SetName("quad");
    const std::vector<unsigned char> kBytes = GeomSave({spShape.get()});
    ASSERT_FALSE(kBytes.empty());

    // Installed after the save and before the load, so the one binding recorded comes from
    // loading.
    NiRefPtr<GtShaderFactory> spFactory = new GtShaderFactory;
    GtShaderFactory& kFactory = *spFactory;
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBytes)) << kStream.GetLastErrorText();
    NiObject* pkLoaded = kStream.GetObjectAt(0);
    ASSERT_TRUE(IsExactKindOf(&NiTriShape::ms_kTypeRecord, pkLoaded));
    const NiTriShape* pkShape = static_cast<const NiTriShape*>(pkLoaded);
    EXPECT_TRUE(spShape->IsEqual(pkShape));
    // The recording factory does not replace the shader, so the declaration read from the file is
    // still in place.
    ASSERT_NE(pkShape->GetShader(), nullptr);
    EXPECT_STREQ(pkShape->GetShader()->GetName(), "Water");
    ASSERT_EQ(kFactory.m_kApplied.size(), 1u);
    EXPECT_EQ(kFactory.m_kApplied[0].strName, "Water");
    EXPECT_EQ(kFactory.m_kApplied[0].uiImplementation, 2u);
}

TEST(NiGeometryTest, LinksOfTheWrongClassAreRefused)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiTriShape> spShape = GtQuad();
    std::vector<unsigned char> kBytes = GeomSave({spShape.get()});
    ASSERT_FALSE(kBytes.empty());
    // The model data link (link 1, after the shape) is turned into a link to the shape itself: the
    // file then names a scene object where geometry data belongs.
    const uint32_t uiOld = 1;
    bool bPatched = false;
    NiObjectStream kCheck;
    // The file loads while untouched, so the refusal further down comes from the patch.
    ASSERT_TRUE(GeomLoad(kCheck, kBytes));
    // Looks for the bytes 01 00 00 00 FF FF FF FF 00: two 32-bit links, low byte first, and a zero
    // after them. The limit keeps i + 8 inside the file.
    for (size_t i = 0; i + 9 < kBytes.size(); ++i)
    {
        // The two links of the geometry part: data (1) then skin (-1).
        if (kBytes[i] == uiOld && kBytes[i + 1] == 0 && kBytes[i + 2] == 0 && kBytes[i + 3] == 0 &&
            kBytes[i + 4] == 0xFF && kBytes[i + 5] == 0xFF && kBytes[i + 6] == 0xFF && kBytes[i + 7] == 0xFF &&
            kBytes[i + 8] == 0)
        {
            // Turns 1 into 0, the number of the shape. The loop stops here, so a single link is
            // changed.
            kBytes[i] = 0;
            bPatched = true;
            break;
        }
    }
    // Without a match the bytes would load as before, and the check below would fail for a
    // misleading reason.
    ASSERT_TRUE(bPatched);
    NiObjectStream kStream;
    EXPECT_FALSE(GeomLoad(kStream, kBytes));
    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
}

TEST(NiGeometryTest, TriangleVerticesPointIntoThePositions)
{
    NiRefPtr<NiTriShape> spShape = GtQuad();
    NiPoint3* pkP0 = nullptr;
    NiPoint3* pkP1 = nullptr;
    NiPoint3* pkP2 = nullptr;
    // Triangle 1 is (2, 1, 3). The pointers lead into the position array itself, so writing
    // through them would change the shape.
    spShape->GetTriangleVertices(1, pkP0, pkP1, pkP2);
    const NiPoint3* pkVertices = spShape->GetModelData()->GetVertices();
    EXPECT_EQ(pkP0, pkVertices + 2);
    EXPECT_EQ(pkP1, pkVertices + 1);
    EXPECT_EQ(pkP2, pkVertices + 3);
    // The quad has triangles 0 and 1, so 2 is out of range and null comes back.
    spShape->GetTriangleVertices(2, pkP0, pkP1, pkP2);
    EXPECT_EQ(pkP0, nullptr);

    NiRefPtr<NiTriStrips> spStrips =
        new NiTriStrips(GeomMakeStripsData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 3}}).get());
    // Four indices make two triangles. The odd one swaps its first two vertices, (1, 2, 3) to (2,
    // 1, 3), which keeps the winding of the strip's first triangle.
    spStrips->GetTriangleVertices(1, pkP0, pkP1, pkP2);
    const NiPoint3* pkStripVertices = spStrips->GetModelData()->GetVertices();
    EXPECT_EQ(pkP0, pkStripVertices + 2);
    EXPECT_EQ(pkP1, pkStripVertices + 1);
    EXPECT_EQ(pkP2, pkStripVertices + 3);
    spStrips->GetTriangleVertices(2, pkP0, pkP1, pkP2);
    EXPECT_EQ(pkP0, nullptr);
}

TEST(NiGeometryTest, CalculateNormalsForwardsToTheData)
{
    NiRefPtr<NiTriShape> spShape =
        new NiTriShape(3, GeomPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr, nullptr, nullptr, 0, 0, 1,
                       GeomIndices({0, 1, 2}));
    // No normals were given, so the array has to be made here. The triangle runs counter-clockwise
    // in the plane z = 0, which gives normals along +z.
    spShape->CalculateNormals();
    ASSERT_NE(spShape->GetModelData()->GetNormals(), nullptr);
    EXPECT_NEAR(spShape->GetModelData()->GetNormals()[0].z, 1.0f, 0.01f);
}

TEST(NiGeometryTest, EqualityAndDebugLines)
{
    NiRefPtr<NiTriShape> spA = GtQuad();
    NiRefPtr<NiTriShape> spB = GtQuad();
    // The two shapes have separate data objects with the same content: equality goes by content,
    // not by pointer.
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    // A skin on one side is enough to differ. Both directions are asked, because either object may
    // be the one without it.
    spB->SetSkinInstance(new NiSkinInstance);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    EXPECT_FALSE(spB->IsEqual(spA.get()));
    NiRefPtr<NiTriShape> spC = GtQuad();
    // The difference lies in the model data, so comparing the shapes has to reach down to the
    // positions.
    spC->GetModelData()->GetVertices()[0].x = 9;
    EXPECT_FALSE(spA->IsEqual(spC.get()));
    const std::vector<std::string> kLines = GeomDebugLines(*spA);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiGeometry ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiTriBasedGeom ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiTriShape ---"));
}
