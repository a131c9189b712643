/*
 * Checks where a mesh emitter places new particles and which velocity it gives them, for rigid,
 * empty and skinned meshes, and that its mesh links survive streaming and cloning. The tests build
 * tiny shapes with round coordinates and force the raw random draw, so the picked vertex, edge or
 * triangle is known in advance. Some tests emit through the particle system and read the new slot;
 * others call the position and velocity computation directly with a marker position, where an
 * unchanged marker means the emitter found nothing to emit from.
 */
#include "ParticleTestSupport.h"

#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/particle/NiPSysMeshEmitter.h"

namespace
{
// Shares one 16-particle system with one mesh emitter. The emitter starts without geometry, so
// each test registers the shapes it needs.
class NiPSysMeshEmitterTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        m_spSystem = MakeSystem(16);
        m_spEmitter = new NiPSysMeshEmitter("mesh emitter", 1);
        m_spEmitter->m_fLifeSpan = 10.0f;
        // The velocity tests rely on this speed: whatever direction is chosen, the emitted
        // velocity must have length 3.
        m_spEmitter->m_fSpeed = 3.0f;
        m_spSystem->AddModifier(m_spEmitter.get());
        m_spSystem->Update(0.0f);
    }
    NiRefPtr<NiTriShape> Shape(const std::vector<NiPoint3>& kPositions, const std::vector<uint16_t>& kIndices)
    {
        NiRefPtr<NiTriShape> spShape = new NiTriShape(GeomMakeShapeData(kPositions, kIndices).get());
        // Refreshes the world transform, which emission works from. A test that moves the shape
        // afterwards has to update it again.
        spShape->Update(0.0f);
        return spShape;
    }
    // Emits one particle and answers its position and velocity.
    void EmitOne(NiPoint3& rkPosition, NiPoint3& rkVelocity)
    {
        const float fAge = 0.0f;
        // A new particle goes after the live ones and after those added but not yet resolved, so
        // this sum is the slot EmitParticles will fill. It has to be taken before the call, and it
        // moves on by one for each further emission in a test.
        const uint16_t usBefore = uint16_t(Data()->GetActiveVertexCount() + Data()->GetNumAddedParticles());
        // A marker that no test mesh contains, so a slot the emitter failed to write can't pass
        // for a valid position.
        Data()->GetVertices()[usBefore] = NiPoint3(-7, -7, -7);
        m_spEmitter->EmitParticles(1.0f, 1, &fAge);
        rkPosition = Data()->GetVertices()[usBefore];
        rkVelocity = Data()->GetParticleInfo()[usBefore].m_kVelocity;
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiPSysMeshEmitter> m_spEmitter;
};

TEST_F(NiPSysMeshEmitterTest, VertexEmissionPicksByTheRawDraw)
{
    NiRefPtr<NiTriShape> spShape = Shape({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, 2});
    spShape->SetTranslate(0, 10, 0);
    // Without this second update the shape would still have the world transform from before the
    // move, and the y of 10 expected below would be 0.
    spShape->Update(0.0f);
    m_spEmitter->AddGeometry(spShape.get());
    EXPECT_EQ(spShape->GetModelData()->GetKeepFlags() & 0x33, 0x33);
    NiPoint3 p, v;
    // Only the top draw reaches the last vertex: the maximum gives vertex 2 at x = 3, and one less
    // already gives vertex 1 at x = 2. An index rounded to the nearest would give vertex 2 for
    // both.
    SetParticleRandomOverride(kParticleRandMax);
    EmitOne(p, v);
    EXPECT_POINT_NEAR(p, 3, 10, 0, 1e-6);
    SetParticleRandomOverride(kParticleRandMax - 1);
    EmitOne(p, v);
    EXPECT_POINT_NEAR(p, 2, 10, 0, 1e-6);

    NiRefPtr<NiPSysMeshEmitter> spSingle = new NiPSysMeshEmitter("single", 2);
    m_spSystem->AddModifier(spSingle.get());
    // A mesh of a single vertex leaves index 0 as the one valid pick, whatever draw is still
    // forced from above.
    NiRefPtr<NiTriShape> spPoint = Shape({{5, 5, 5}}, {0, 0, 0});
    spSingle->AddGeometry(spPoint.get());
    NiPoint3 kPosition;
    NiPoint3 kVelocity(0, 0, 1);
    spSingle->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
    EXPECT_POINT_NEAR(kPosition, 5, 5, 5, 0);
}

TEST_F(NiPSysMeshEmitterTest, FacesAndEdgesAndDegenerateTriangles)
{
    // Triangles 0 and 1 repeat one corner and have no area, so the search must go on to triangle
    // 2. Its centre is ((0+3+0)/3, (0+0+3)/3, 0) = (1, 1, 0). Vertex 3 belongs to a degenerate
    // triangle only, so a result near (9, 9, 9) would mean no skipping took place.
    NiRefPtr<NiTriShape> spShape = Shape({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {9, 9, 9}},
                                         {0, 0, 0, 3, 3, 3, 0, 1, 2});
    m_spEmitter->AddGeometry(spShape.get());
    m_spEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER;
    NiPoint3 p, v;
    SetParticleRandomOverride(0); // triangle 0 is degenerate, 1 too, 2 is the real one
    EmitOne(p, v);
    EXPECT_POINT_NEAR(p, 1, 1, 0, 1e-5);

    // The draw is still forced to 0, so the same two triangles are skipped first. The middle of
    // (0, 0, 0) and (3, 0, 0) is (1.5, 0, 0).
    m_spEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER;
    EmitOne(p, v); // R = 0: corners 0 and 1
    EXPECT_POINT_NEAR(p, 1.5f, 0, 0, 1e-5);

    // Every triangle degenerate: the last one tried is used.
    NiRefPtr<NiPSysMeshEmitter> spOther = new NiPSysMeshEmitter("other", 3);
    m_spSystem->AddModifier(spOther.get());
    spOther->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER;
    // All seven triangles are degenerate, and the search gives up before it reaches the last one.
    // Triangle 6 is (0, 0, 1) with its centre at (1, 0, 0), so the expected (6, 0, 0) also shows
    // that the number of tries is limited.
    NiRefPtr<NiTriShape> spFlat = Shape({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}},
                                        {0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 1});
    spOther->AddGeometry(spFlat.get());
    NiPoint3 kPosition;
    NiPoint3 kVelocity(0, 0, 1);
    spOther->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
    EXPECT_POINT_NEAR(kPosition, 6, 0, 0, 1e-5); // triangle 5: (2, 2, 2)
}

TEST_F(NiPSysMeshEmitterTest, VelocityTypes)
{
    NiRefPtr<NiTriShape> spShape = Shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    m_spEmitter->AddGeometry(spShape.get());
    NiPoint3 p, v;
    m_spEmitter->m_eInitVelocityType = NiPSysMeshEmitter::NI_VELOCITY_USE_DIRECTION;
    // The axis has length 2 on purpose: the result must be (0, 0, 3), not (0, 0, 6), so the
    // direction is normalised before the speed is applied.
    m_spEmitter->m_kEmissionAxis = NiPoint3(0, 0, 2);
    EmitOne(p, v);
    EXPECT_POINT_NEAR(v, 0, 0, 3, 1e-5);

    m_spEmitter->m_eInitVelocityType = NiPSysMeshEmitter::NI_VELOCITY_USE_RANDOM;
    EmitOne(p, v);
    // The direction is drawn at random, so only the length can be checked.
    EXPECT_NEAR(v.Length(), 3.0f, 1e-4);

    m_spEmitter->m_eInitVelocityType = 7; // unknown: the emitted velocity stays
    // With no declination the emitted direction is +Z, which makes the velocity that has to stay
    // predictable: speed 3 gives (0, 0, 3).
    m_spEmitter->m_fDeclination = 0.0f;
    EmitOne(p, v);
    EXPECT_POINT_NEAR(v, 0, 0, 3, 1e-5);
}

TEST_F(NiPSysMeshEmitterTest, EmptyMeshesAndEmptyListsGiveNoPosition)
{
    // The marker for the whole test. It is compared with tolerance 0, because a failed pick must
    // leave the caller's position exactly as it was.
    NiPoint3 kPosition(4, 4, 4);
    NiPoint3 kVelocity(0, 0, 1);
    m_spEmitter->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
    EXPECT_POINT_NEAR(kPosition, 4, 4, 4, 0);

    NiRefPtr<NiTriShape> spEmpty = new NiTriShape(GeomMakeShapeData({}, {}).get());
    m_spEmitter->AddGeometry(spEmpty.get());
    // Each emission type from 0 to 4 has to cope with a mesh that has neither vertices nor
    // triangles.
    for (uint32_t eType : {0u, 1u, 2u, 3u, 4u})
    {
        m_spEmitter->m_eEmissionType = eType;
        m_spEmitter->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
        EXPECT_POINT_NEAR(kPosition, 4, 4, 4, 0);
    }
    // Points but no triangles: faces and edges give nothing, vertices work.
    NiRefPtr<NiPSysMeshEmitter> spOther = new NiPSysMeshEmitter("other", 3);
    m_spSystem->AddModifier(spOther.get());
    NiRefPtr<NiTriShape> spNoTriangles = Shape({{1, 2, 3}}, {});
    spOther->AddGeometry(spNoTriangles.get());
    spOther->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE;
    spOther->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
    EXPECT_POINT_NEAR(kPosition, 4, 4, 4, 0);
    // The same emitter and mesh now succeed, so the failure above came from the missing triangles
    // and not from the mesh as a whole.
    spOther->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES;
    spOther->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
    EXPECT_POINT_NEAR(kPosition, 1, 2, 3, 0);
}

// Skin data of one bone moving every vertex of the triangle with weight 1.
NiRefPtr<NiSkinData> OneBoneSkin(uint32_t uiBones)
{
    // With a count of 0 the bone array is null and the skin has no bones, which the out-of-range
    // case below needs. For larger counts only bone 0 receives weights.
    NiRefPtr<NiSkinData> spSkin = new NiSkinData;
    std::unique_ptr<NiSkinData::BoneData[]> spBones(uiBones ? new NiSkinData::BoneData[uiBones] : nullptr);
    if (uiBones > 0)
    {
        spBones[0].m_usVerts = 3;
        // The array length must match m_usVerts, and the indices 0 to 2 name the vertices of the
        // single triangle that the callers use.
        spBones[0].m_spBoneVertData.reset(new NiSkinData::BoneVertData[3]);
        for (uint16_t i = 0; i < 3; ++i)
            spBones[0].m_spBoneVertData[i] = {i, 1.0f};
    }
    spSkin->SetBoneData(uiBones, std::move(spBones));
    return spSkin;
}

TEST_F(NiPSysMeshEmitterTest, SkinnedMeshesEmitFromTheSkinnedVerticesWithinTheirBones)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spBone = new NiNode;
    spBone->SetTranslate(10, 0, 0);
    spRoot->AttachChild(spBone.get());
    // The bone's world transform has to hold the 10 units along x before positions are skinned
    // with it.
    spRoot->Update(0.0f);
    NiRefPtr<NiTriShape> spShape = Shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    NiRefPtr<NiSkinData> spSkin = OneBoneSkin(1);
    // Entry 0 pairs with bone 0 of the skin data, so the array needs as many entries as the skin
    // has bones.
    NiAVObject* apkBones[1] = {spBone.get()};
    spShape->SetSkinInstance(new NiSkinInstance(spSkin.get(), spRoot.get(), apkBones));
    m_spEmitter->AddGeometry(spShape.get());
    SetParticleRandomOverride(0); // the first partition, its first vertex
    NiPoint3 kPosition;
    NiPoint3 kVelocity(0, 0, 1);
    m_spEmitter->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
    // The unskinned corners have x of 0 or 1 and the bone adds 10, so a result near 0 would mean
    // the skinning was left out. The tolerance of 1 admits any of the three corners.
    EXPECT_NEAR(kPosition.x, 10.0f, 1.0f + 1e-5f); // one of the corners moved by the bone
    EXPECT_NEAR(kPosition.y, 0.0f, 1.0f + 1e-5f);

    // The same partition over a skin instance without bones: the bone index is out of range.
    NiRefPtr<NiPSysMeshEmitter> spOther = new NiPSysMeshEmitter("other", 3);
    m_spSystem->AddModifier(spOther.get());
    NiRefPtr<NiTriShape> spBroken = Shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    // The partition is built from the skin that has one bone, so it refers to bone 0. Attached to
    // an instance with no bones, that index has nothing to point to.
    ASSERT_TRUE(spPartition->MakePartitions(spShape->GetTriangleData(), spSkin.get(), 4, 4, false));
    NiRefPtr<NiSkinInstance> spNoBones = new NiSkinInstance(OneBoneSkin(0).get(), spRoot.get(), nullptr);
    // Set before the geometry is registered, so that the emitter meets this mismatched partition
    // when it takes the mesh in.
    spNoBones->SetSkinPartition(spPartition.get());
    spBroken->SetSkinInstance(spNoBones.get());
    spOther->AddGeometry(spBroken.get());
    kPosition = NiPoint3(4, 4, 4);
    for (uint32_t eType : {0u, 1u, 2u})
    {
        spOther->m_eEmissionType = eType;
        spOther->ComputeInitialPositionAndVelocity(kPosition, kVelocity);
        EXPECT_POINT_NEAR(kPosition, 4, 4, 4, 0);
    }
}

TEST_F(NiPSysMeshEmitterTest, StreamRoundTripAndClone)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiTriShape> spShape = Shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    spShape->SetName("shape");
    // The attach order matters: the shape becomes child 0 and the particle system child 1, and the
    // loaded and cloned trees are read by these indices.
    spRoot->AttachChild(spShape.get());
    spRoot->AttachChild(m_spSystem.get());
    m_spEmitter->AddGeometry(spShape.get());
    m_spEmitter->m_eEmissionType = NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE;
    m_spEmitter->m_kEmissionAxis = NiPoint3(0, 1, 0);

    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spRoot.get()}, kStream));
    NiNode* pkRoot = static_cast<NiNode*>(kStream.GetObjectAt(0));
    auto* pkSystem = static_cast<NiParticleSystem*>(pkRoot->GetAt(1));
    auto* pkEmitter = static_cast<NiPSysMeshEmitter*>(pkSystem->GetModifierByName("mesh emitter"));
    ASSERT_NE(pkEmitter, nullptr);
    EXPECT_TRUE(pkEmitter->IsEqual(m_spEmitter.get()));
    // The link must lead to the shape loaded in the same tree. Equal content would not be enough,
    // so the pointers are compared.
    EXPECT_EQ(pkEmitter->GetGeometryAt(0), pkRoot->GetAt(0));

    NiRefPtr<NiObject> spClone = spRoot->Clone();
    NiNode* pkCloneRoot = static_cast<NiNode*>(spClone.get());
    auto* pkCloneSystem = static_cast<NiParticleSystem*>(pkCloneRoot->GetAt(1));
    auto* pkCloneEmitter = static_cast<NiPSysMeshEmitter*>(pkCloneSystem->GetModifierByName("mesh emitter"));
    // Cloning from the root copies shape and emitter together, and the copied emitter must point
    // to the copied shape, not to the original one.
    EXPECT_EQ(pkCloneEmitter->GetGeometryAt(0), pkCloneRoot->GetAt(0));
    // (Clones of named objects may get unique names, so the meshes are not compared by equality.)
    EXPECT_EQ(pkCloneEmitter->GetGeometryCount(), 1u);
    EXPECT_EQ(pkCloneEmitter->m_eEmissionType, uint32_t(NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE));
    EXPECT_POINT_NEAR(pkCloneEmitter->m_kEmissionAxis, 0, 1, 0, 0);
}
} // namespace
