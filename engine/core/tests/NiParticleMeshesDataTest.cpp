/*
 * Checks particle data whose particles are each drawn by a scene node, kept in a container node at
 * the same index as the particle. Removing particles or lowering the live count has to keep the
 * container in step with the particle arrays, and UpdateMeshes copies position, rotation and scale
 * from the arrays to the nodes of live particles. The later tests save and load the data with its
 * container, and expect files to be refused when the container leads back to the data or when its
 * link names something other than a node.
 */
#include "engine/core/math/NiMath.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/geometry/NiParticleMeshes.h"
#include "engine/core/geometry/NiParticleMeshesData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Mesh-particle data of n particles at x = i with one mesh node per particle.
struct PmdFixture
{
    NiRefPtr<NiParticleMeshesData> spData = new NiParticleMeshesData;
    // Holds a reference of its own to each mesh, so a mesh that the container lets go can still be
    // inspected.
    std::vector<NiRefPtr<NiNode>> kMeshes;

    explicit PmdFixture(uint16_t usCount)
    {
        // Not deleted here: the array passes to the data through ReplaceArrays below.
        NiPoint3* pkPositions = new NiPoint3[usCount];
        for (uint16_t i = 0; i < usCount; ++i)
        {
            pkPositions[i] = NiPoint3(float(i), 0, 0);
            kMeshes.push_back(new NiNode);
            spData->GetContainerNode()->SetChildAt(i, kMeshes.back().get());
        }
        // The slots must exist before the live count is set, since the count is clamped to the
        // number of slots.
        spData->ReplaceArrays(usCount, pkPositions, nullptr, nullptr, nullptr, 0, 0);
        spData->SetActiveVertexCount(usCount);
        // Files always carry radii, sizes and (in this layout) rotations.
        spData->SetRadii(std::make_unique<float[]>(usCount));
        // make_unique zeroes the floats, so radii and sizes are 0 until a test sets its own.
        spData->SetSizes(std::make_unique<float[]>(usCount));
        spData->SetRotations(std::make_unique<NiQuaternion[]>(usCount));
    }
};

} // namespace

TEST(NiParticleMeshesDataTest, NewDataHasAnEmptyContainer)
{
    NiRefPtr<NiParticleMeshesData> spData = new NiParticleMeshesData;
    ASSERT_NE(spData->GetContainerNode(), nullptr);
    EXPECT_EQ(spData->GetContainerNode()->GetChildCount(), 0u);
    EXPECT_FALSE(spData->GetMeshesChanged());
    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::VOLATILE);
    // An object made by the factory starts with the old rotation layout switched on.
    NiRefPtr<NiObject> spLoaded = NiParticleMeshesData::CreateObject();
    EXPECT_TRUE(static_cast<NiParticleMeshesData*>(spLoaded.get())->GetOldRotationLayout());
}

TEST(NiParticleMeshesDataTest, RemovingAParticleMovesTheLastMeshIntoItsPlace)
{
    PmdFixture kFixture(5);
    NiNode* pkContainer = kFixture.spData->GetContainerNode();
    EXPECT_EQ(kFixture.spData->RemoveParticle(1), 4u);
    // Of the live particles 0 to 4, the last fills the gap: mesh 4 moves to slot 1 and slot 4
    // becomes empty. The position moves with it, so x at index 1 is 4 below.
    EXPECT_EQ(pkContainer->GetAt(1), kFixture.kMeshes[4].get());
    EXPECT_EQ(pkContainer->GetAt(4), nullptr);
    EXPECT_EQ(kFixture.kMeshes[1]->GetParent(), nullptr);
    EXPECT_EQ(kFixture.kMeshes[1]->GetRefCount(), 1u); // only the fixture holds it
    EXPECT_EQ(kFixture.kMeshes[4]->GetParent(), pkContainer);
    EXPECT_EQ(kFixture.spData->GetVertices()[1].x, 4.0f);

    // The last live particle: its mesh is only detached.
    EXPECT_EQ(kFixture.spData->RemoveParticle(3), 3u);
    EXPECT_EQ(pkContainer->GetAt(3), nullptr);
    EXPECT_EQ(kFixture.kMeshes[3]->GetParent(), nullptr);
    EXPECT_EQ(pkContainer->GetAt(1), kFixture.kMeshes[4].get());
}

TEST(NiParticleMeshesDataTest, LoweringTheLiveCountDetachesTheMeshesBeyondIt)
{
    PmdFixture kFixture(5);
    kFixture.spData->SetActiveVertexCount(2);
    EXPECT_EQ(kFixture.spData->GetActiveVertexCount(), 2u);
    // The meshes of particles 0 and 1 stay; those at indices 2 to 4 lose their parent but live on
    // through the fixture.
    EXPECT_EQ(kFixture.spData->GetContainerNode()->GetChildCount(), 2u);
    for (uint32_t i = 2; i < 5; ++i)
        EXPECT_EQ(kFixture.kMeshes[i]->GetParent(), nullptr);
    // Raising it detaches nothing and is clamped to the slots.
    kFixture.spData->SetActiveVertexCount(9);
    EXPECT_EQ(kFixture.spData->GetActiveVertexCount(), 5u);
    EXPECT_EQ(kFixture.spData->GetContainerNode()->GetChildCount(), 2u);
}

TEST(NiParticleMeshesDataTest, MeshesFollowTheirParticles)
{
    PmdFixture kFixture(3);
    // A mesh is scaled by the absolute value of size times radius: particle 0 gives 2 x 0.5 = 1
    // and particle 1 gives 1 x 2 = 2.
    kFixture.spData->SetSizes(std::unique_ptr<float[]>(new float[3]{-2.0f, 1.0f, 3.0f}));
    kFixture.spData->SetRadii(std::unique_ptr<float[]>(new float[3]{0.5f, 2.0f, 1.0f}));
    auto pkRotations = std::make_unique<NiQuaternion[]>(3);
    // A quarter turn about z, with w first: the cosine and sine of 45 degrees are both about
    // 0.7071. Unlike the identity used for the others, it shows whether the rotation reaches the
    // mesh.
    pkRotations[0] = NiQuaternion(0.70710677f, 0, 0, 0.70710677f);
    pkRotations[1] = pkRotations[2] = NiQuaternion(1, 0, 0, 0);
    kFixture.spData->SetRotations(std::move(pkRotations));
    kFixture.spData->SetActiveVertexCount(2);
    // Lowering the live count detached mesh 2, so it is put back to have a mesh beyond the live
    // range.
    kFixture.spData->GetContainerNode()->SetChildAt(2, kFixture.kMeshes[2].get());
    // If the update reached particle 2, its scale would become 3 x 1 = 3, so a remaining 7 proves
    // that it was passed over.
    kFixture.kMeshes[2]->SetScale(7.0f);

    kFixture.spData->UpdateMeshes();
    EXPECT_EQ(kFixture.kMeshes[0]->GetScale(), 1.0f); // |-2 x 0.5|
    EXPECT_EQ(kFixture.kMeshes[1]->GetScale(), 2.0f);
    EXPECT_EQ(kFixture.kMeshes[1]->GetTranslate().x, 1.0f);
    NiMatrix3x3 kExpected;
    QuaternionToMatrix(kFixture.spData->GetRotations()[0], kExpected);
    EXPECT_TRUE(kFixture.kMeshes[0]->GetRotate().Equals(kExpected));
    // Particle 2 is not live: its mesh is left alone.
    EXPECT_EQ(kFixture.kMeshes[2]->GetScale(), 7.0f);
}

TEST(NiParticleMeshesDataTest, FilesRoundTripWithTheirMeshes)
{
    GeomLoaderScope kScope;
    PmdFixture kFixture(2);
    // The name serves twice: it shows that the mesh itself came through the file, and it is the
    // one difference from kOther below.
    kFixture.kMeshes[1]->SetName("Spark");
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(kFixture.spData.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(kFixture.spData->IsEqual(spLoaded.get()));
    NiParticleMeshesData* pkLoaded = static_cast<NiParticleMeshesData*>(spLoaded.get());
    ASSERT_NE(pkLoaded->GetContainerNode(), nullptr);
    ASSERT_NE(pkLoaded->GetContainerNode()->GetAt(1), nullptr);
    EXPECT_STREQ(pkLoaded->GetContainerNode()->GetAt(1)->GetName(), "Spark");

    PmdFixture kOther(2);
    EXPECT_FALSE(kFixture.spData->IsEqual(kOther.spData.get())); // the mesh names differ
    EXPECT_TRUE(GeomHasLine(GeomDebugLines(*kFixture.spData), "--- NiParticleMeshesData ---"));
}

TEST(NiParticleMeshesDataTest, AContainerThatDrawsTheDataItselfIsRefused)
{
    GeomLoaderScope kScope;
    // The data's container holds a mesh-particle object drawing that same data: saved while the
    // loop exists, then taken apart so that the test's objects can go.
    NiRefPtr<NiParticleMeshesData> spData = new NiParticleMeshesData;
    NiRefPtr<NiParticleMeshes> spMeshes = new NiParticleMeshes(spData.get());
    // Closes the loop: the data holds its container, the container holds spMeshes, and spMeshes
    // holds the data again.
    spData->GetContainerNode()->AttachChild(spMeshes.get());
    const std::vector<unsigned char> kBytes = GeomSave({spData.get()});
    spData->GetContainerNode()->DetachChild(spMeshes.get());
    ASSERT_FALSE(kBytes.empty());

    NiObjectStream kStream;
    EXPECT_FALSE(GeomLoad(kStream, kBytes));
    EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));

    // The same through a second data object's container.
    NiRefPtr<NiParticleMeshesData> spInner = new NiParticleMeshesData;
    NiRefPtr<NiParticleMeshes> spInnerMeshes = new NiParticleMeshes(spInner.get());
    // The longer loop runs from spData through its container to spInnerMeshes and spInner, then
    // through the inner container to spMeshes and back to spData.
    spData->GetContainerNode()->AttachChild(spInnerMeshes.get());
    spInner->GetContainerNode()->AttachChild(spMeshes.get());
    const std::vector<unsigned char> kIndirect = GeomSave({spData.get()});
    // Detaching spMeshes breaks the loop but leaves spInnerMeshes in the outer container. The last
    // file therefore still nests one mesh-particle object in another's container, which is
    // allowed.
    spInner->GetContainerNode()->DetachChild(spMeshes.get());
    NiObjectStream kIndirectStream;
    EXPECT_FALSE(GeomLoad(kIndirectStream, kIndirect));

    // Without the loop the file loads.
    const std::vector<unsigned char> kFine = GeomSave({spData.get()});
    NiObjectStream kFineStream;
    EXPECT_TRUE(GeomLoad(kFineStream, kFine)) << kFineStream.GetLastErrorText();
}

TEST(NiParticleMeshesDataTest, TheContainerLinkMustNameANode)
{
    GeomLoaderScope kScope;
    GeomDataSpec kData;
    kData.usVertices = 1;
    kData.kPositions = {0, 0, 0};
    GeomBytes kBody = GeomDataBody(kGeomCurrentVersion, kData);
    // In order: no radii, one live particle, no sizes, no rotations, no angles, no axes, then the
    // link. Link 0 names the first object, and this file has just one.
    kBody.U8(0).U16(1).U8(0).U8(0).U8(0).U8(0).U32(0); // the container link names the data itself
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    kBuilder.Top(kBuilder.Add("NiParticleMeshesData", kBody));
    NiObjectStream kStream;
    EXPECT_FALSE(GeomLoad(kStream, kBuilder.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
}
