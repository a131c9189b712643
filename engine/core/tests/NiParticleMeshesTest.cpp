/*
 * Checks the scene object that draws each particle as a mesh. The meshes hang in a container node
 * that belongs to the particle data and is not a child of the scene object, so updates, property
 * states, culling and the release of renderer data have to be passed on to it explicitly. A flag
 * in the data records that the meshes changed; an update that finds it set also refreshes the
 * meshes' states and clears it. Several tests clear the flag first, to see what happens without
 * that refresh.
 */
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/geometry/NiParticleMeshes.h"
#include "engine/core/geometry/NiParticleMeshesData.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Mesh particles of two live particles at (1, 0, 0) and (0, 2, 0), each drawn as a small shape.
struct PmFixture
{
    NiRefPtr<NiParticleMeshesData> spData = new NiParticleMeshesData;
    NiRefPtr<NiParticleMeshes> spMeshes;
    // Lets the tests reach the shapes directly, without going through the container.
    std::vector<NiRefPtr<NiTriShape>> kShapes;

    PmFixture()
    {
        NiPoint3* pkPositions = new NiPoint3[2]{{1, 0, 0}, {0, 2, 0}};
        spData->ReplaceArrays(2, pkPositions, nullptr, nullptr, nullptr, 0, 0);
        // Set after ReplaceArrays, because the live count cannot exceed the slots that exist.
        spData->SetActiveVertexCount(2);
        for (uint32_t i = 0; i < 2; ++i)
        {
            kShapes.push_back(new NiTriShape(GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}).get()));
            spData->GetContainerNode()->SetChildAt(i, kShapes.back().get());
        }
        // Makes the first Update hand property and effect states to the shapes; a test that wants
        // to see them arrive another way clears it again.
        spData->SetMeshesChanged(true);
        spMeshes = new NiParticleMeshes(spData.get());
    }
};
} // namespace

TEST(NiParticleMeshesTest, UpdatesPlaceTheMeshesAtTheParticlesInWorldSpace)
{
    PmFixture kFixture;
    kFixture.spMeshes->SetTranslate(10, 0, 0);
    kFixture.spMeshes->SetScale(-2.0f);
    kFixture.spMeshes->Update(5.0f);

    EXPECT_EQ(kFixture.spMeshes->GetLastUpdateTime(), 5.0f);
    NiNode* pkContainer = kFixture.spData->GetContainerNode();
    EXPECT_EQ(pkContainer->GetTranslate().x, 10.0f);
    // The container receives the absolute value of the object's scale, so -2 becomes 2.
    EXPECT_EQ(pkContainer->GetScale(), 2.0f);
    // Mesh 1 sits at particle 1, in the container's (this object's) world frame.
    EXPECT_EQ(kFixture.kShapes[1]->GetTranslate().y, 2.0f);
    EXPECT_EQ(kFixture.kShapes[1]->GetWorldTranslate().x, 10.0f);
    // Particle 1 has y = 2, which the container's scale of 2 turns into 4; its x of 0 becomes 10
    // through the container's translation.
    EXPECT_EQ(kFixture.kShapes[1]->GetWorldTranslate().y, 4.0f);
    // The changed meshes got their property and effect states, and the flag was cleared.
    EXPECT_FALSE(kFixture.spData->GetMeshesChanged());
    EXPECT_NE(kFixture.kShapes[0]->GetPropertyState(), nullptr);

    // The selective path must record its time too, not just the full update.
    kFixture.spMeshes->SelectiveUpdate(7.0f);
    EXPECT_EQ(kFixture.spMeshes->GetLastUpdateTime(), 7.0f);
}

TEST(NiParticleMeshesTest, StatesAndVisibilityPassToTheContainer)
{
    PmFixture kFixture;
    kFixture.spData->SetMeshesChanged(false);
    kFixture.spMeshes->Update(0.0f);
    // With the flag cleared, Update leaves the states unset. This makes sure that the state found
    // below comes from UpdateProperties.
    EXPECT_EQ(kFixture.kShapes[1]->GetPropertyState(), nullptr);
    kFixture.spMeshes->UpdateProperties();
    EXPECT_NE(kFixture.kShapes[1]->GetPropertyState(), nullptr);

    NiVisibleSet kSet(0, 4);
    NiSceneCuller kCuller(&kSet);
    // Both shapes must reach the visible set, in particle order, although they are not below
    // spMeshes in the scene graph.
    kFixture.spMeshes->OnVisible(&kCuller);
    ASSERT_EQ(kSet.GetCount(), 2u);
    EXPECT_EQ(kSet.GetAt(0), kFixture.kShapes[0].get());
    EXPECT_EQ(kSet.GetAt(1), kFixture.kShapes[1].get());
}

TEST(NiParticleMeshesTest, MeshParticlesAreNeverRigid)
{
    PmFixture kFixture;
    // Both flags start opposite to the expected result, so the checks pass only if the call really
    // writes them.
    bool bSelective = false;
    bool bRigid = true;
    kFixture.spMeshes->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    EXPECT_TRUE(bSelective);
    EXPECT_FALSE(bRigid);
    EXPECT_TRUE(kFixture.spMeshes->GetSelectiveUpdateTransforms());
    EXPECT_FALSE(kFixture.spMeshes->GetSelectiveUpdateRigid());
    // The container is marked as not rigid as well, since the meshes in it move with their
    // particles.
    EXPECT_FALSE(kFixture.spData->GetContainerNode()->GetSelectiveUpdateRigid());
}

TEST(NiParticleMeshesTest, ReleasingRendererDataReachesTheMeshes)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    PmFixture kFixture;
    // Discards calls made while the fixture was built, leaving those of the release to be counted.
    kRenderer.ClearCalls();
    kFixture.spMeshes->ReleaseRendererData(&kRenderer);
    // The particle data and the two meshes' data.
    EXPECT_EQ(kRenderer.CountCalls("PurgeGeometryData"), 3u);
}

TEST(NiParticleMeshesTest, ClonesAndDebugLines)
{
    PmFixture kFixture;
    NiRefPtr<NiObject> spCopy = kFixture.spMeshes->Clone();
    ASSERT_TRUE(IsExactKindOf(&NiParticleMeshes::ms_kTypeRecord, spCopy.get()));
    // The clone shares the particle data with the original, so it points to the same object
    // instead of a copy.
    EXPECT_EQ(static_cast<NiParticleMeshes*>(spCopy.get())->GetModelData(), kFixture.spData.get());
    const std::vector<std::string> kLines = GeomDebugLines(*kFixture.spMeshes);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiParticles ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiParticleMeshes ---"));

    // With plain particle data the container steps do nothing.
    NiRefPtr<NiParticlesData> spPlain = new NiParticlesData;
    NiRefPtr<NiParticleMeshes> spOdd = new NiParticleMeshes(nullptr);
    // Plain particle data has no container. Update and OnVisible must both accept that, and
    // nothing is added to the visible set.
    spOdd->SetModelData(spPlain.get());
    spOdd->Update(1.0f);
    NiVisibleSet kSet(0, 4);
    NiSceneCuller kCuller(&kSet);
    spOdd->OnVisible(&kCuller);
    EXPECT_EQ(kSet.GetCount(), 0u);
}

TEST(NiParticleMeshesTest, AStateWalkThroughMeshParticlesIsNeverSkipped)
{
    PmFixture kFixture;
    kFixture.spData->SetMeshesChanged(false);
    NiRefPtr<NiNode> spFigure = new NiNode;
    spFigure->AttachChild(kFixture.spMeshes.get());
    // The same record goes through both walks, so the second one could be skipped if nothing
    // seemed to have changed.
    NiAVObject::StateWalkRecord kWalk;
    EXPECT_TRUE(spFigure->UpdateStatesIfChanged(kWalk));
    // The container is no child of the meshes: what changes in it is not counted for the figure.
    NiRefPtr<NiWireframeProperty> spWireframe = new NiWireframeProperty;
    kFixture.spData->GetContainerNode()->AttachProperty(spWireframe.get());
    // Must return true although the change is out of the figure's sight; otherwise the shapes
    // would keep a state without the new wireframe property.
    EXPECT_TRUE(spFigure->UpdateStatesIfChanged(kWalk));
    ASSERT_NE(kFixture.kShapes[0]->GetPropertyState(), nullptr);
    EXPECT_EQ(kFixture.kShapes[0]->GetPropertyState()->GetAt(NiProperty::WIREFRAME), spWireframe.get());
}
