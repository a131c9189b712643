// Skinned geometry, precaching, batches, screen textures and the renderer's shut-down on the recording
// device.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/tests/SkinTestSupport.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/geometry/NiDX9BufferGroup.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/geometry/VertexPackTable.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "platform/gfx/d3d/D3DBufferBase.h"

#include <cstring>

using namespace d3d9;

namespace
{
// Update derives the node's world transform from its local one. The node has no parent, so its
// world translation equals kTranslate. Without the call, anything that reads the world transform
// would not see the new position.
NiRefPtr<NiNode> BoneNode(const NiPoint3& kTranslate)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    spNode->SetTranslate(kTranslate);
    spNode->Update(0.0f);
    return spNode;
}

// A skinned mesh: its shape, the skin's bones and root.
struct SkinnedMesh
{
    // The strong references keep the nodes alive for as long as the mesh. Tests move a bone after
    // the mesh is built, so they need to reach it here by its bone number.
    NiRefPtr<NiTriShape> spShape;
    NiRefPtr<NiNode> spRoot;
    std::vector<NiRefPtr<NiNode>> kBones;
};

// A mesh of one triangle per entry of kTriangleBones: triangle t has its own three vertices,
// each fully weighted to one bone of the entry (so a triangle touches up to three bones). Bone b
// sits at (10 b, 0, 0) with an identity bind; the partitions hold at most uiBonesPerPartition.
SkinnedMesh MakeSkinnedMesh(const std::vector<std::vector<uint16_t>>& kTriangleBones, uint32_t uiBoneCount,
                            uint8_t ucBonesPerPartition, uint8_t ucBonesPerVertex = 2, bool bPartition = true)
{
    std::vector<NiPoint3> kPositions;
    std::vector<uint16_t> kIndices;
    // One entry per bone, in bone order. The entries start without weights, and a bone that no
    // triangle names keeps an empty list.
    std::vector<SkinTestBone> kBones(uiBoneCount);
    for (const std::vector<uint16_t>& kTriangle : kTriangleBones)
    {
        for (uint32_t c = 0; c < 3; ++c)
        {
            // The index is taken before the push, so it equals the position the new vertex is
            // about to get. Vertices are not shared between triangles: corner c of triangle t is
            // vertex 3 t + c.
            const uint16_t usVertex = static_cast<uint16_t>(kPositions.size());
            // Each triangle gets the same three model points: (0, 0, 0), (1, 0, 0) and (2, 1, 0).
            // Only the bones set triangles apart in the world, and later tests compute expected
            // positions from these points.
            kPositions.push_back(NiPoint3(float(c), float(c == 2), 0.0f));
            kIndices.push_back(usVertex);
            // The modulo lets an entry name fewer than three bones: {0, 1} would give corners 0, 1
            // and 2 the bones 0, 1 and 0. An entry must not be empty, and its bones must be below
            // uiBoneCount, because both index without a check.
            kBones[kTriangle[c % kTriangle.size()]].kWeights.push_back({usVertex, 1.0f});
        }
    }
    NiRefPtr<NiSkinData> spSkinData = SkinMakeData(kBones);
    NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(kPositions, kIndices);
    SkinnedMesh kMesh;
    // The skin's root sits at the origin, so it adds nothing to the bone matrices and a bone's
    // offset shows up unchanged in them.
    kMesh.spRoot = BoneNode(NiPoint3(0, 0, 0));
    std::vector<NiAVObject*> kBonePointers;
    for (uint32_t b = 0; b < uiBoneCount; ++b)
    {
        // The bones are 10 units apart along x, so a matrix's x translation tells which bone it
        // came from: 10 is bone 1, 30 is bone 3.
        kMesh.kBones.push_back(BoneNode(NiPoint3(10.0f * b, 0, 0)));
        kBonePointers.push_back(kMesh.kBones.back().get());
    }
    // The pointer array must follow the order of the bones in the skin data, since a weight list
    // and its node are matched only by index.
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spSkinData.get(), kMesh.spRoot.get(), kBonePointers.data());
    if (bPartition)
    {
        NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
        // An EXPECT is used because the fatal ASSERT macros of GoogleTest return from the function
        // without a value, which does not compile in a function that returns a mesh.
        EXPECT_TRUE(spPartition->MakePartitions(spData.get(), spSkinData.get(), ucBonesPerPartition, ucBonesPerVertex, true));
        spSkin->SetSkinPartition(spPartition.get());
    }
    kMesh.spShape = new NiTriShape(spData.get());
    kMesh.spShape->SetSkinInstance(spSkin.get());
    return kMesh;
}

// Fixture for the tests below. A test calls Create, then either one of the DrawInFrame helpers or
// Begin, its own render calls and End, and finally reads the call log of m_spMachine. Tests that
// change device capabilities do so before Create.
class RendererSkinTest : public RendererTestBase
{
protected:
    void SetUp() override { RendererTestBase::SetUp(); }
    void Create()
    {
        // A failed ASSERT leaves only this helper, not the calling test, so a test would run on
        // after a failure here with the failure already recorded.
        ASSERT_NE(CreateWindowed(), nullptr);
        // The calls made while the renderer was created are dropped, so counts and searches in a
        // test start with its own work.
        m_spMachine->ClearCalls();
    }
    bool Begin()
    {
        // The frame has to be open before its render target group. The && skips the second call
        // when the first fails, and the result goes back to the caller so that a test can stop on
        // it.
        return m_spRenderer->BeginFrame() && m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    }
    void End()
    {
        // The calls undo Begin in reverse order: the target group is closed first, then the frame,
        // and only a finished frame is displayed.
        ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        ASSERT_TRUE(m_spRenderer->EndFrame());
        ASSERT_TRUE(m_spRenderer->DisplayFrame());
    }
    void DrawInFrame(NiTriShape* pkShape)
    {
        ASSERT_TRUE(Begin());
        m_spRenderer->RenderShape(pkShape, nullptr, nullptr);
        End();
    }
    // Checks that the prefixes occur in the log in this order. Other calls may lie between them. A
    // prefix listed twice needs two separate calls, because each search starts after the previous
    // match.
    void ExpectInOrder(const std::vector<std::string>& kPrefixes) const
    {
        long iLast = -1;
        for (const std::string& kPrefix : kPrefixes)
        {
            const long iAt = m_spMachine->FindCall(kPrefix, static_cast<size_t>(iLast + 1));
            EXPECT_GT(iAt, iLast) << kPrefix;
            // A prefix that is not found leaves iLast at the last good match. If the second of
            // three prefixes is missing after a match at call 5, the third is still searched for
            // from call 6, so one failure does not hide the next.
            iLast = std::max(iLast, iAt);
        }
    }
    void DrawInFrameScreen(NiScreenTexture* pkScreenTexture)
    {
        ASSERT_TRUE(Begin());
        m_spRenderer->RenderScreenTexture(pkScreenTexture, nullptr, nullptr);
        End();
    }
};
} // namespace

// The bytes of a recording vertex buffer.
const std::vector<uint8_t>& BytesOf(IDirect3DVertexBuffer9* pkBuffer)
{
    // The cast is unchecked and holds only for buffers made by the recording device. The result is
    // a reference into the buffer, not a copy, so it must not be used after the buffer is
    // released.
    return static_cast<D3DVertexBufferBase*>(pkBuffer)->GetBytes();
}

// Reads three consecutive floats as a position. The copy by memcpy works at any byte offset
// regardless of alignment. Nothing checks the range, so uiOffset + 12 must not exceed the size of
// the buffer.
NiPoint3 PositionAt(const std::vector<uint8_t>& kBytes, uint32_t uiOffset)
{
    NiPoint3 kPoint;
    std::memcpy(&kPoint, kBytes.data() + uiOffset, 12);
    return kPoint;
}

// Follows one hardware-skinned draw from the buffers to the device. The expected sizes come from
// the data: three vertices of 12 (position) + 12 (weights) + 8 (texture) = 32 bytes make 96, and
// three 16-bit indices make 6. World matrix b is transform 256 + b, and render state 151 is the
// vertex blend mode, which must be back at 0 after the draw.
TEST_F(RendererSkinTest, ASkinnedShapeDrawsItsPartitionWithTheBoneMatricesAndVertexBlending)
{
    Create();
    // One triangle: its first vertex on bone 0, the other two on bone 1.
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    NiSkinPartition* pkPartition = kMesh.spShape->GetSkinInstance()->GetSkinPartition();
    ASSERT_EQ(pkPartition->GetPartitionCount(), 1u);
    ASSERT_EQ(pkPartition->GetPartitions()[0].m_usBones, 2u);
    ASSERT_TRUE(m_spRenderer->IsHardwareSkinned(kMesh.spShape.get(), nullptr));
    // Static data is what lets the second draw, at the end of the test, expect no lock at all. It
    // has to be set before the first draw, which creates the buffers.
    kMesh.spShape->GetModelData()->SetConsistency(NiGeometryData::STATIC);
    DrawInFrame(kMesh.spShape.get());
    // Position with three blend weights and one texture slot (32 bytes) in a private managed
    // buffer; world matrices 0 and 1 are the two bones; one weight blends two matrices.
    ExpectInOrder({"CreateVertexBuffer(96,0x8,0x10a,1)", "Lock(vertexbuffer#", "Unlock(vertexbuffer#",
                   "CreateIndexBuffer(6,0x8,101,1)", "SetTransform(256)", "SetTransform(257)",
                   "SetRenderState(151,1)", "SetStreamSource(0,vertexbuffer#", "SetIndices(indexbuffer#", "SetFVF(0x10a)",
                   "DrawIndexedPrimitive(4,0,0,3,0,1)", "SetRenderState(151,0)"});
    // Transform 258 would be a third bone matrix. The partition has two bones, so only 256 and 257
    // may be loaded.
    EXPECT_EQ(m_spMachine->CountCalls("SetTransform(258)"), 0u);
    EXPECT_EQ(kMesh.spShape->GetModelData()->GetRendererData(), nullptr) << "the partition holds the buffers";

    D3DMATRIX kBone1;
    ASSERT_EQ(Device()->GetTransform(D3DTS_WORLDMATRIX(1), &kBone1), D3D_OK);
    // Direct3D multiplies row vectors, so the translation sits in the fourth row. Bone 1 stands at
    // x = 10 and the bind, root and shape transforms are identities, which leaves 10 as the whole
    // x offset.
    EXPECT_FLOAT_EQ(kBone1.m[3][0], 10.0f);
    const NiDX9SkinInstanceData* pkBones = m_spRenderer->GetSkinInstanceData(kMesh.spShape->GetSkinInstance());
    ASSERT_NE(pkBones, nullptr);
    EXPECT_EQ(pkBones->uiMatrixCount, 2u);

    // The partition's vertices carry their weights by partition bone: the first weight is that
    // of bone 0 (1 for the first vertex, 0 for the others).
    auto* pkRecord = static_cast<GeometryBufferData*>(pkPartition->GetPartitions()[0].m_pvRendererData);
    ASSERT_NE(pkRecord, nullptr);
    const std::vector<uint8_t>& kBytes = BytesOf(pkRecord->GetRange(0)->pkVertexBuffer);
    // The map leads from a vertex's place in the partition to its index in the mesh. The partition
    // may order its vertices differently, so the check cannot assume that v is the mesh vertex.
    const uint16_t* pusMap = pkPartition->GetPartitions()[0].m_pusVertexMap.get();
    for (uint32_t v = 0; v < 3; ++v)
    {
        float fWeight = -1.0f;
        // Vertex v starts at v * 32, and its first weight follows the 12 bytes of position. For v
        // = 1 that is byte 44.
        std::memcpy(&fWeight, kBytes.data() + v * 32 + 12, 4);
        EXPECT_FLOAT_EQ(fWeight, pusMap[v] == 0 ? 1.0f : 0.0f) << v;
    }

    // Static data drawn again in the next frame is not packed again.
    m_spMachine->ClearCalls();
    DrawInFrame(kMesh.spShape.get());
    // The prefix covers vertex and index buffers alike, so neither may be locked in the second
    // frame.
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,3,0,1)"), 1u);
}

// Vertex blending follows the partition's weights per vertex, not its bone count: four bones
// with two weights a vertex blend by one weight (two matrices), as the vertices carry.
TEST_F(RendererSkinTest, VertexBlendingFollowsThePartitionsWeightsPerVertex)
{
    Create();
    // Both triangles fit into one partition of up to four bones, while each vertex has room for
    // two weights. Bone count and weights per vertex therefore differ, and the blend mode shows
    // which of them was used.
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}, {2, 3, 3}}, 4, 4, 2);
    NiSkinPartition* pkPartition = kMesh.spShape->GetSkinInstance()->GetSkinPartition();
    ASSERT_EQ(pkPartition->GetPartitionCount(), 1u);
    ASSERT_EQ(pkPartition->GetPartitions()[0].m_usBones, 4u);
    ASSERT_EQ(pkPartition->GetPartitions()[0].m_usBonesPerVertex, 2u);
    ASSERT_TRUE(m_spRenderer->IsHardwareSkinned(kMesh.spShape.get(), nullptr));
    DrawInFrame(kMesh.spShape.get());
    ExpectInOrder({"SetRenderState(151,1)", "DrawIndexedPrimitive(", "SetRenderState(151,0)"});
    // Mode 3 stands for three weights over four matrices, which is what a choice by the four bones
    // would give.
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(151,3)"), 0u);
}

// A partition holds model-space vertices with their weights; the bones move it on the device.
// Mutable data is packed again when it is marked changed, every partition of it, and not for a
// new frame or a moved bone alone.
TEST_F(RendererSkinTest, AMutableSkinnedShapeIsPackedAgainWhenItsDataIsMarkedChangedNotEachFrame)
{
    Create();
    // Two triangles on bones 0-1 and 2-3, two bones per partition: two partitions.
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}, {2, 3, 3}}, 4, 2);
    NiGeometryData* pkData = kMesh.spShape->GetModelData();
    // The consistency was not set by the helper, so this confirms the premise that fresh shape
    // data starts out as mutable.
    ASSERT_EQ(pkData->GetConsistency(), NiGeometryData::MUTABLE);
    NiSkinPartition* pkPartition = kMesh.spShape->GetSkinInstance()->GetSkinPartition();
    ASSERT_EQ(pkPartition->GetPartitionCount(), 2u);
    DrawInFrame(kMesh.spShape.get());
    // Each partition has its own vertex buffer, so the first draw locks two.
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 2u);

    // The next frames, one with a bone moved: the bone matrix follows, the vertices stay packed.
    m_spMachine->ClearCalls();
    DrawInFrame(kMesh.spShape.get());
    kMesh.kBones[3]->SetTranslate(NiPoint3(32.0f, 0, 0));
    // Without the update the bone's world transform would still be the old one and the bone matrix
    // would not follow the move.
    kMesh.kBones[3]->Update(0.0f);
    DrawInFrame(kMesh.spShape.get());
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 0u);
    // Two frames of two partitions each give four draws.
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 4u);
    // The last partition drawn blends bones 2 and 3.
    D3DMATRIX kBone3;
    ASSERT_EQ(Device()->GetTransform(D3DTS_WORLDMATRIX(1), &kBone3), D3D_OK);
    // The matrix left in slot 1 belongs to the second bone of the last partition, bone 3. It was
    // built at x = 30, so 32 proves that the moved position was used.
    EXPECT_FLOAT_EQ(kBone3.m[3][0], 32.0f);

    // The vertices moved and marked: both partitions are packed again with the new positions.
    for (uint32_t v = 0; v < pkData->GetVertexCount(); ++v)
        pkData->GetVertices()[v].z += 0.5f;
    // Writing through the vertex pointer alone does not tell the renderer about the change. The
    // mark is what makes the next draw pack both partitions.
    pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    m_spMachine->ClearCalls();
    DrawInFrame(kMesh.spShape.get());
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 2u);
    for (uint32_t p = 0; p < 2; ++p)
    {
        const SkinPartitionRecord& kPart = pkPartition->GetPartitions()[p];
        auto* pkRecord = static_cast<GeometryBufferData*>(kPart.m_pvRendererData);
        ASSERT_NE(pkRecord, nullptr);
        const std::vector<uint8_t>& kBytes = BytesOf(pkRecord->GetRange(0)->pkVertexBuffer);
        for (uint32_t v = 0; v < kPart.m_usVertices; ++v)
        {
            // Each partition buffer is read from its first byte, so vertex v lies at v times the
            // stride of stream 0.
            const NiPoint3 kPacked = PositionAt(kBytes, v * pkRecord->GetStride(0));
            const NiPoint3& kModel = pkData->GetVertices()[kPart.m_pusVertexMap[v]];
            EXPECT_FLOAT_EQ(kPacked.z, kModel.z) << "partition " << p << " vertex " << v;
            // The packed x equals the model x although the bones of the second partition stand at
            // 20 and 32. A deformed vertex would be shifted by that much, so this shows that the
            // buffer holds model space.
            EXPECT_FLOAT_EQ(kPacked.x, kModel.x) << "partition " << p << " vertex " << v;
        }
    }
}

TEST_F(RendererSkinTest, APartitionWithMoreBonesThanTheDeviceBlendsIsSkippedWithItsMessage)
{
    Create();
    // The recording device blends four matrices by default. That is the limit the six-bone
    // partition has to exceed.
    ASSERT_EQ(m_spRenderer->GetMaxBonesPerPartition(), 4u);
    // Two triangles over six bones fill one partition; a third on bone 6 makes another.
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 2}, {3, 4, 5}, {6, 6, 6}}, 7, 6);
    NiSkinPartition* pkPartition = kMesh.spShape->GetSkinInstance()->GetSkinPartition();
    ASSERT_EQ(pkPartition->GetPartitionCount(), 2u);
    uint32_t uiBig = 0;
    // The order of the partitions is not assumed. The loop only counts those above the limit: one
    // has six bones, the other only bone 6.
    for (uint32_t i = 0; i < 2; ++i)
        if (pkPartition->GetPartitions()[i].m_usBones > 4)
            ++uiBig;
    ASSERT_EQ(uiBig, 1u);
    DrawInFrame(kMesh.spShape.get());
    EXPECT_TRUE(DebugContains("DrawSkinnedPrimitive> Cannot render partition with 6 bones without a shader!\n"));
    // The oversized partition is left out on its own and does not stop the rest of the shape from
    // being drawn.
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 1u) << "the other partition draws";
}

TEST_F(RendererSkinTest, WithoutDeviceBlendingTheSkinIsDeformedIntoTheVolatileBuffer)
{
    // The capability has to change before Create, because the renderer derives its HW_SKINNING
    // flag from it when it is made.
    m_spMachine->m_kAdapters[0].kHalCaps.MaxVertexBlendMatrices = 0;
    Create();
    ASSERT_EQ(m_spRenderer->GetFlags() & NiDX9Renderer::HW_SKINNING, 0u);
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    ASSERT_FALSE(m_spRenderer->IsHardwareSkinned(kMesh.spShape.get(), nullptr));
    DrawInFrame(kMesh.spShape.get());
    NiGeometryData* pkData = kMesh.spShape->GetModelData();
    // The draw itself turned the data volatile. Positions deformed on the processor hold only for
    // the current bone pose, so they must be written again for later frames.
    EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::VOLATILE);
    auto* pkRecord = static_cast<GeometryBufferData*>(pkData->GetRendererData());
    ASSERT_NE(pkRecord, nullptr);
    EXPECT_EQ(pkRecord->m_pkGroup->GetKind(), NiDX9BufferGroup::KIND_VOLATILE);
    // Dynamic default-pool buffer, plain positions (20-byte vertices), no vertex blending.
    // The shader loads the world matrix, then packs (deforms) the vertices and binds them.
    ExpectInOrder({"SetTransform(256)", "CreateVertexBuffer(2048,0x208,0x102,0)", "Lock(vertexbuffer#",
                   "SetFVF(0x102)", "DrawIndexedPrimitive(4,0,0,3,0,1)"});
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(151,"), 0u);
    // Vertex 0 (at the origin) follows bone 0 (at the origin), vertices 1 (1, 0) and 2 (2, 1)
    // bone 1 (10 along x).
    const std::vector<uint8_t>& kBytes = BytesOf(pkRecord->GetRange(0)->pkVertexBuffer);
    // The record's vertices start at the range's offset and not necessarily at the first byte of
    // the buffer, so each position is read relative to it.
    const uint32_t uiBase = pkRecord->GetRange(0)->uiOffset;
    EXPECT_FLOAT_EQ(PositionAt(kBytes, uiBase + 0).x, 0.0f);
    // With 20 bytes a vertex, vertex 1 starts at byte 20. Its model x of 1 plus the bone's 10
    // gives 11; vertex 2 at byte 40 gives 2 + 10 = 12.
    EXPECT_FLOAT_EQ(PositionAt(kBytes, uiBase + 20).x, 11.0f);
    EXPECT_FLOAT_EQ(PositionAt(kBytes, uiBase + 40).x, 12.0f);
    EXPECT_FLOAT_EQ(PositionAt(kBytes, uiBase + 40).y, 1.0f);

    // A bone that moves moves the vertices in the next frame.
    kMesh.kBones[1]->SetTranslate(NiPoint3(20, 0, 0));
    kMesh.kBones[1]->Update(0.0f);
    DrawInFrame(kMesh.spShape.get());
    // The bytes and the offset are fetched again after the second draw, because volatile data may
    // land in another place each time. Vertex 1 is now expected at 1 + 20 = 21.
    const std::vector<uint8_t>& kAgain = BytesOf(pkRecord->GetRange(0)->pkVertexBuffer);
    EXPECT_FLOAT_EQ(PositionAt(kAgain, pkRecord->GetRange(0)->uiOffset + 20).x, 21.0f);
}

namespace
{
// A world point from a model point and a row-vector device matrix.
NiPoint3 RowTimes(const NiPoint3& kPoint, const D3DMATRIX& kMatrix)
{
    // The point is taken as a row vector with w = 1, so row 3 is added as the translation and the
    // fourth column is ignored. A matrix with only a translation of (10, 0, 0) takes (1, 0, 0) to
    // (11, 0, 0). Projection matrices would need a division by w, which is not done here.
    float afOut[3];
    for (int c = 0; c < 3; ++c)
        afOut[c] = kPoint.x * kMatrix.m[0][c] + kPoint.y * kMatrix.m[1][c] + kPoint.z * kMatrix.m[2][c] +
                   kMatrix.m[3][c];
    return NiPoint3(afOut[0], afOut[1], afOut[2]);
}

// One triangle (0, 0, 0), (1, 0, 0), (2, 1, 0) fully on one bone, with every transform of the
// chain away from the identity: bone offset, bone world (scaled), root parent world (turned a
// quarter about z and moved), skin transform (scaled and moved) and the shape's own world.
SkinnedMesh MakeTransformedSkin()
{
    SkinTestBone kBone;
    kBone.kWeights = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}};
    // The bind offset moves along z only, an axis in which the triangle is flat, so a lost offset
    // shows directly in the z result.
    kBone.kBind.m_kTranslate = NiPoint3(0, 0, 1);
    NiTransform3D kSkin;
    kSkin.m_kTranslate = NiPoint3(0, 3, 0);
    kSkin.m_fScale = 0.5f;
    NiRefPtr<NiSkinData> spSkinData = SkinMakeData({kBone}, kSkin);
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(2, 1, 0)}, {0, 1, 2});
    SkinnedMesh kMesh;
    kMesh.spRoot = new NiNode;
    NiMatrix3x3 kQuarter;
    kQuarter.FromZAngle(1.57079632679f); // (x, y, z) -> (y, -x, z)
    kMesh.spRoot->SetRotate(kQuarter);
    kMesh.spRoot->SetTranslate(NiPoint3(5, 0, 0));
    kMesh.spRoot->Update(0.0f);
    kMesh.kBones.push_back(BoneNode(NiPoint3(1, 2, 3)));
    kMesh.kBones[0]->SetScale(2.0f);
    // BoneNode has already updated the node once, before the scale was set. This second update
    // brings the scale into the world transform.
    kMesh.kBones[0]->Update(0.0f);
    NiAVObject* pkBone = kMesh.kBones[0].get();
    // The skin has a single bone, so the address of one pointer serves as the whole bone array.
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spSkinData.get(), kMesh.spRoot.get(), &pkBone);
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    EXPECT_TRUE(spPartition->MakePartitions(spData.get(), spSkinData.get(), 4, 2, true));
    spSkin->SetSkinPartition(spPartition.get());
    kMesh.spShape = new NiTriShape(spData.get());
    kMesh.spShape->SetSkinInstance(spSkin.get());
    // The shape's own world is moved too, so a path that leaves it out, or applies it twice, ends
    // 10 units off in z.
    kMesh.spShape->SetTranslate(NiPoint3(0, 0, -10));
    kMesh.spShape->Update(0.0f);
    return kMesh;
}
} // namespace

// Runs the same mesh through both skinning paths and multiplies the packed vertices by the world
// matrix the device was left with. The two paths split the transform chain differently between
// vertices and matrix, so neither the bytes nor the matrices can be compared alone, only their
// product.
TEST_F(RendererSkinTest, BoneMatricesAndProcessorSkinningPutAVertexAtTheSameWorldPosition)
{
    // Vertex (2, 1, 0): offset -> (2, 1, 1); bone (x 2, + (1, 2, 3)) -> (5, 4, 5); inverse root
    // (- (5, 0, 0), then (x, y, z) -> (-y, x, z)) -> (-4, 0, 5); skin (x 0.5, + (0, 3, 0))
    // -> (-2, 3, 2.5); the shape's world (+ (0, 0, -10)) -> (-2, 3, -7.5).
    const NiPoint3 kExpected(-2.0f, 3.0f, -7.5f);
    // Entry 0 holds the points from the device path and entry 1 those from the processor path.
    std::vector<NiPoint3> kWorld[2];
    for (const bool bDevice : {true, false})
    {
        SCOPED_TRACE(bDevice ? "bone matrices" : "processor skinning");
        m_spMachine->m_kAdapters[0].kHalCaps.MaxVertexBlendMatrices = bDevice ? 4 : 0;
        Create();
        SkinnedMesh kMesh = MakeTransformedSkin();
        ASSERT_EQ(m_spRenderer->IsHardwareSkinned(kMesh.spShape.get(), nullptr), bDevice);
        DrawInFrame(kMesh.spShape.get());
        D3DMATRIX kMatrix;
        // All vertices follow one bone, so matrix 0 is enough in both runs. It holds the bone's
        // full matrix in the device run and the shape's world matrix in the processor run, where
        // the vertices are already deformed.
        ASSERT_EQ(Device()->GetTransform(D3DTS_WORLDMATRIX(0), &kMatrix), D3D_OK);
        const SkinPartitionRecord& kPart = kMesh.spShape->GetSkinInstance()->GetSkinPartition()->GetPartitions()[0];
        // The buffers hang on the partition when the device blends, and on the geometry data when
        // the processor deforms the vertices.
        auto* pkRecord = static_cast<GeometryBufferData*>(bDevice ? kPart.m_pvRendererData
                                                                  : kMesh.spShape->GetModelData()->GetRendererData());
        ASSERT_NE(pkRecord, nullptr);
        const std::vector<uint8_t>& kBytes = BytesOf(pkRecord->GetRange(0)->pkVertexBuffer);
        const uint32_t uiStride = pkRecord->GetStride(0);
        // PositionAt reads 12 bytes without a range check, so the stride must at least cover a
        // position.
        ASSERT_GE(uiStride, 12u);
        kWorld[bDevice ? 0 : 1].assign(3, NiPoint3(0, 0, 0));
        for (uint32_t v = 0; v < 3; ++v)
        {
            // The partition's buffer holds its vertices in the order of its vertex map.
            const uint32_t uiVertex = bDevice ? kPart.m_pusVertexMap[v] : v;
            ASSERT_LT(uiVertex, 3u);
            // Points are stored under their mesh index, so that both runs can be compared vertex
            // by vertex whatever order the partition chose.
            kWorld[bDevice ? 0 : 1][uiVertex] =
                RowTimes(PositionAt(kBytes, pkRecord->GetRange(0)->uiOffset + v * uiStride), kMatrix);
        }
        const NiPoint3& kAt = kWorld[bDevice ? 0 : 1][2];
        EXPECT_NEAR(kAt.x, kExpected.x, 1e-4f);
        EXPECT_NEAR(kAt.y, kExpected.y, 1e-4f);
        EXPECT_NEAR(kAt.z, kExpected.z, 1e-4f);
        // The renderer goes before Direct3D is shut down. The next round's Create then starts anew
        // and picks up the changed blend capability.
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    // The worked example covers only vertex 2. Comparing the two runs with each other covers the
    // other vertices as well.
    for (uint32_t v = 0; v < 3; ++v)
    {
        EXPECT_NEAR(kWorld[0][v].x, kWorld[1][v].x, 1e-4f) << v;
        EXPECT_NEAR(kWorld[0][v].y, kWorld[1][v].y, 1e-4f) << v;
        EXPECT_NEAR(kWorld[0][v].z, kWorld[1][v].z, 1e-4f) << v;
    }
}

TEST_F(RendererSkinTest, WeightsThatDoNotSumToOneAreReportedAndStillWritten)
{
    Create();
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    SkinPartitionRecord& kPart = kMesh.spShape->GetSkinInstance()->GetSkinPartition()->GetPartitions()[0];
    // There are two weights per vertex, so entries 0 and 1 belong to the partition's first vertex.
    // Whichever of them holds the bone's weight, their sum becomes 0.99, which is 0.01 short of
    // one, the two numbers in the expected message.
    kPart.m_pfWeights[0] = 0.99f - kPart.m_pfWeights[1];
    DrawInFrame(kMesh.spShape.get());
    EXPECT_TRUE(DebugContains("ILLEGAL WEIGHTS! Vertex    0 - Weight Sum  0.99000  ( 0.01000)\n"));
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 1u);
}

namespace
{
// A static square of two triangles with normals, colours and one texture set.
NiRefPtr<NiTriShape> MakeStaticSquare(float fX, uint8_t ucKeepFlags)
{
    // The arrays come from new[] and are not deleted here, because the shape's data takes them
    // over. That is what allows the precache to free them later.
    auto* pkNormals = new NiPoint3[4]{NiPoint3(0, 0, 1), NiPoint3(0, 0, 1), NiPoint3(0, 0, 1), NiPoint3(0, 0, 1)};
    auto* pkColors = new NiColorRGBA[4];
    auto* pkTextures = new NiFloatPair[4];
    // The triangles 0, 1, 2 and 2, 1, 3 share the edge between vertices 1 and 2 and run in the
    // same direction, so the square has four vertices, six indices and one facing.
    NiRefPtr<NiTriShape> spShape(new NiTriShape(
        4, GeomPoints({NiPoint3(fX, 0, 0), NiPoint3(fX + 1, 0, 0), NiPoint3(fX, 1, 0), NiPoint3(fX + 1, 1, 0)}),
        pkNormals, pkColors, pkTextures, 1, 0, 2, GeomIndices({0, 1, 2, 2, 1, 3})));
    spShape->GetModelData()->SetConsistency(NiGeometryData::STATIC);
    // The flags name the arrays that stay in memory after packing: 0 lets them all go, 0xFF keeps
    // them all.
    spShape->GetModelData()->SetKeepFlags(ucKeepFlags);
    return spShape;
}
} // namespace

TEST_F(RendererSkinTest, PrecachingTwoShapesOfOneSharedBufferLocksItOnceAndFreesWhatIsNotKept)
{
    Create();
    NiDX9BufferGroupManager* pkGroups = m_spRenderer->GetBufferGroupManager();
    NiDX9BufferGroup* pkPacked = pkGroups->CreateGroup(NiDX9BufferGroup::KIND_PACKED);
    NiRefPtr<NiTriShape> spFreed = MakeStaticSquare(0.0f, 0);
    NiRefPtr<NiTriShape> spIndexed = MakeStaticSquare(2.0f, NiGeometryData::KEEP_INDICES);
    // The shape has to join the packed group before it is precached. Without a group of its own
    // choosing it would get private buffers, as in the next test.
    ASSERT_TRUE(pkGroups->AddToGroup(pkPacked, spFreed->GetModelData(), nullptr, false));
    ASSERT_TRUE(pkGroups->AddToGroup(pkPacked, spIndexed->GetModelData(), nullptr, false));
    EXPECT_TRUE(m_spRenderer->PrecacheGeometry(spFreed.get(), 0, 0));
    EXPECT_TRUE(m_spRenderer->PrecacheGeometry(spIndexed.get(), 0, 0));
    EXPECT_EQ(m_spRenderer->GetPrecacheQueueLength(), 2u);
    // One 64 KB block holds both; nothing is written before the frame starts.
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer(65536,"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), 0u);

    // Opening the frame is what empties the queue and fills the buffers, so the checks on locks
    // and freed arrays can only come after it.
    ASSERT_TRUE(Begin());
    EXPECT_EQ(m_spRenderer->GetPrecacheQueueLength(), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u) << "one lock over both shapes";
    // Only the vertex writes are joined into one lock; the indices are locked once per shape.
    EXPECT_EQ(m_spMachine->CountCalls("Lock(indexbuffer#"), 2u);
    // Position, normal, colour, one texture set: 36 bytes a vertex; the second shape follows
    // the first in the block.
    const std::vector<std::string> kLocks = m_spMachine->CallsStartingWith("Lock(vertexbuffer#");
    // A fatal check, since the next line reads the first entry.
    ASSERT_EQ(kLocks.size(), 1u);
    // The lock starts at offset 0 and covers both shapes: 12 + 12 + 4 + 8 = 36 bytes a vertex,
    // times eight vertices, is 288.
    EXPECT_NE(kLocks[0].find(",0,288,0x0)"), std::string::npos) << kLocks[0];
    for (NiTriShape* pkShape : {spFreed.get(), spIndexed.get()})
    {
        auto* pkData = static_cast<NiTriShapeData*>(pkShape->GetModelData());
        EXPECT_EQ(pkData->GetVertices(), nullptr);
        EXPECT_EQ(pkData->GetNormals(), nullptr);
        EXPECT_EQ(pkData->GetColors(), nullptr);
        EXPECT_EQ(pkData->GetTextures(), nullptr);
        // With the arrays gone there is nothing to pack from, so the data must not remain marked
        // as changed.
        EXPECT_EQ(pkData->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0u);
    }
    EXPECT_EQ(static_cast<NiTriShapeData*>(spFreed->GetModelData())->GetTriList(), nullptr);
    EXPECT_NE(static_cast<NiTriShapeData*>(spIndexed->GetModelData())->GetTriList(), nullptr) << "indices kept";

    // Both draw from their buffers without packing again.
    m_spMachine->ClearCalls();
    m_spRenderer->RenderShape(spFreed.get(), nullptr, nullptr);
    m_spRenderer->RenderShape(spIndexed.get(), nullptr, nullptr);
    End();
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), 0u);
    // The second shape starts 4 * 36 = 144 bytes into the shared buffer. It keeps its own indices
    // from 0 to 3 and reaches its vertices through a base vertex of 4.
    ExpectInOrder({"DrawIndexedPrimitive(4,0,0,4,0,2)", "DrawIndexedPrimitive(4,4,0,4,0,2)"});
}

TEST_F(RendererSkinTest, PrecachingInThePrivateGroupPacksEachShapeOnceAtTheFrameStart)
{
    Create();
    NiRefPtr<NiTriShape> spShape = MakeStaticSquare(0.0f, 0xFF);
    EXPECT_TRUE(m_spRenderer->PrecacheGeometry(spShape.get(), 0, 0));
    ASSERT_TRUE(Begin());
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u);
    m_spRenderer->RenderShape(spShape.get(), nullptr, nullptr);
    End();
    // The log was not cleared since the precache, so a count that is still 1 means that the draw
    // added no lock.
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u) << "drawn without packing again";
    EXPECT_NE(spShape->GetModelData()->GetVertices(), nullptr) << "every array kept";
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,4,0,2)"), 1u);

    // Volatile data is not precached; a purge drops a queued record.
    NiRefPtr<NiTriShape> spVolatile = MakeStaticSquare(0.0f, 0);
    spVolatile->GetModelData()->SetConsistency(NiGeometryData::VOLATILE);
    // Volatile data is rewritten when it is drawn, so there is nothing to fill ahead. The call
    // still reports success, and the queue length of 1 further down comes from spPurged alone.
    EXPECT_TRUE(m_spRenderer->PrecacheGeometry(spVolatile.get(), 0, 0));
    NiRefPtr<NiTriShape> spPurged = MakeStaticSquare(0.0f, 0);
    EXPECT_TRUE(m_spRenderer->PrecacheGeometry(spPurged.get(), 0, 0));
    EXPECT_EQ(m_spRenderer->GetPrecacheQueueLength(), 1u);
    // The purge has to take the record out of the queue as well as off the geometry. A record left
    // in the queue would be filled at the next frame start after its buffers were given up.
    m_spRenderer->PurgeGeometryData(spPurged->GetModelData());
    EXPECT_EQ(m_spRenderer->GetPrecacheQueueLength(), 0u);
    EXPECT_EQ(spPurged->GetModelData()->GetRendererData(), nullptr);
}

TEST_F(RendererSkinTest, PrecachedSkinPartitionsAreFilledAtTheFrameStartAndFreeTheirWeights)
{
    Create();
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    NiGeometryData* pkData = kMesh.spShape->GetModelData();
    pkData->SetConsistency(NiGeometryData::STATIC);
    EXPECT_TRUE(m_spRenderer->PrecacheGeometry(kMesh.spShape.get(), 0, 0));
    EXPECT_EQ(m_spRenderer->GetPrecacheQueueLength(), 1u);
    ASSERT_TRUE(Begin());
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u);
    // Once the partition's buffer is filled, the per-bone vertex weights are released from the
    // skin data. The draw that follows therefore has to work from the buffer alone.
    EXPECT_EQ(kMesh.spShape->GetSkinInstance()->GetSkinData()->GetBoneData()[1].m_spBoneVertData, nullptr);
    m_spRenderer->RenderShape(kMesh.spShape.get(), nullptr, nullptr);
    End();
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,3,0,1)"), 1u);
}

TEST_F(RendererSkinTest, ABatchDrawsItsShapesAtItsEndAndAnEmptyBatchNothing)
{
    Create();
    ASSERT_TRUE(Begin());
    m_spRenderer->BeginBatch(nullptr, nullptr);
    // A batch without shapes must pass through its begin and end without any draw call.
    m_spRenderer->EndBatch();
    EXPECT_EQ(m_spMachine->CountCalls("Draw"), 0u);

    NiRefPtr<NiTriShape> spFirst = MakeStaticSquare(0.0f, 0xFF);
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    m_spRenderer->BeginBatch(nullptr, nullptr);
    m_spRenderer->BatchRenderShape(spFirst.get(), nullptr, nullptr);
    m_spRenderer->BatchRenderShape(kMesh.spShape.get(), nullptr, nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("Draw"), 0u) << "nothing before the batch ends";
    m_spRenderer->EndBatch();
    // Both shapes are drawn in the order they were added. Vertex blending is switched on between
    // them, so the unskinned square is drawn without it.
    ExpectInOrder({"DrawIndexedPrimitive(4,0,0,4,0,2)", "SetRenderState(151,1)", "DrawIndexedPrimitive(4,0,0,3,0,1)"});
    m_spMachine->ClearCalls();
    // A second end without a new begin finds no records, which shows that the first end cleared
    // its list.
    m_spRenderer->EndBatch();
    EXPECT_EQ(m_spMachine->CountCalls("Draw"), 0u) << "the batch was emptied";
    End();
}

// Covers the three places where renderer data can hang: private buffers of a shape, buffers on a
// skin partition and a shape in a packed group. Each pointer must be cleared when the renderer
// goes, or the surviving geometry would point at freed records.
TEST_F(RendererSkinTest, GeometryThatOutlivesItsRendererLosesItsRendererData)
{
    Create();
    NiRefPtr<NiTriShape> spShape = MakeStaticSquare(0.0f, 0xFF);
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    NiRefPtr<NiTriShape> spPacked = MakeStaticSquare(3.0f, 0xFF);
    NiDX9BufferGroupManager* pkGroups = m_spRenderer->GetBufferGroupManager();
    ASSERT_TRUE(pkGroups->AddToGroup(pkGroups->CreateGroup(NiDX9BufferGroup::KIND_PACKED), spPacked->GetModelData(),
                                     nullptr, false));
    ASSERT_TRUE(Begin());
    m_spRenderer->RenderShape(spShape.get(), nullptr, nullptr);
    m_spRenderer->RenderShape(kMesh.spShape.get(), nullptr, nullptr);
    m_spRenderer->RenderShape(spPacked.get(), nullptr, nullptr);
    End();
    // The reference stays usable after the renderer is gone, because the mesh owns the partition
    // and outlives it.
    SkinPartitionRecord& kPart = kMesh.spShape->GetSkinInstance()->GetSkinPartition()->GetPartitions()[0];
    ASSERT_NE(spShape->GetModelData()->GetRendererData(), nullptr);
    ASSERT_NE(kPart.m_pvRendererData, nullptr);
    ASSERT_NE(spPacked->GetModelData()->GetRendererData(), nullptr);

    m_spRenderer = nullptr;
    EXPECT_EQ(spShape->GetModelData()->GetRendererData(), nullptr);
    EXPECT_EQ(kPart.m_pvRendererData, nullptr);
    EXPECT_EQ(spPacked->GetModelData()->GetRendererData(), nullptr);

    // A new renderer draws the same geometry afresh.
    NiDX9Renderer::ShutdownDirect3D();
    // Create also clears the log, so the final count covers only the two draws of the new
    // renderer.
    Create();
    DrawInFrame(spShape.get());
    DrawInFrame(kMesh.spShape.get());
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 2u);
}

TEST_F(RendererSkinTest, AScreenTextureIsDrawnInPixelsWithItsOwnStatesAndRefilledOnlyWhenChanged)
{
    Create();
    NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(nullptr);
    // The arguments are row, column, width and height. The first corner lands at x = 4 - 0.5 = 3.5
    // and y = 32 - 0.5 = 31.5; the half pixel lines texels up with pixels in Direct3D 9.
    spScreen->AddNewScreenRect(32, 4, 16, 8, 0, 0, NiColorRGBA(1, 1, 1, 1));
    // A rectangle left of the screen wraps to its right edge.
    spScreen->AddNewScreenRect(0, -8, 4, 4, 0, 0, NiColorRGBA(1, 0, 0, 1));
    // Drawing a screen texture uses property states of its own, so the renderer's current state is
    // remembered here and must be the same object afterwards.
    NiInheritedProperties* pkBefore = m_spRenderer->GetCurrentPropertyState();
    ASSERT_TRUE(Begin());
    m_spRenderer->RenderScreenTexture(spScreen.get(), nullptr, nullptr);
    End();
    EXPECT_EQ(m_spRenderer->GetCurrentPropertyState(), pkBefore);
    // Screen position, colour and one texture set (28 bytes), six indices per rectangle; alpha
    // blending on and the depth test off for the draw only.
    ExpectInOrder({"CreateVertexBuffer(224,0x8,0x144,1)", "Lock(vertexbuffer#", "CreateIndexBuffer(24,0x8,101,1)",
                   "SetRenderState(27,1)", "SetRenderState(7,0)", "SetFVF(0x144)", "DrawIndexedPrimitive(4,0,0,8,0,4)",
                   "SetRenderState(7,1)", "SetRenderState(27,0)"});
    auto* pkRecord = static_cast<GeometryBufferData*>(spScreen->GetRendererData());
    ASSERT_NE(pkRecord, nullptr);
    const std::vector<uint8_t>& kBytes = BytesOf(pkRecord->GetRange(0)->pkVertexBuffer);
    float afFirst[4] = {}, afThird[4] = {}, afWrapped[2] = {};
    // Screen vertices carry x, y, z and the reciprocal w in their first 16 bytes. The fourth value
    // must be 1, since these positions are not transformed any more.
    std::memcpy(afFirst, kBytes.data(), 16);
    // Vertex 2 of the first rectangle lies on its right edge: 4 + 16 - 0.5 = 19.5.
    std::memcpy(afThird, kBytes.data() + 2 * 28, 16);
    // Each rectangle takes four vertices, so vertex 4 is the first of the second one. Its x is -8
    // - 0.5 + 640 = 631.5.
    std::memcpy(afWrapped, kBytes.data() + 4 * 28, 8);
    EXPECT_FLOAT_EQ(afFirst[0], 3.5f);
    EXPECT_FLOAT_EQ(afFirst[1], 31.5f);
    EXPECT_FLOAT_EQ(afFirst[3], 1.0f);
    EXPECT_FLOAT_EQ(afThird[0], 19.5f);
    EXPECT_FLOAT_EQ(afWrapped[0], 640.0f - 8.5f);
    EXPECT_FLOAT_EQ(afWrapped[1], 480.0f - 0.5f);

    m_spMachine->ClearCalls();
    DrawInFrameScreen(spScreen.get());
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), 0u) << "unchanged: not refilled";
    spScreen->MarkAsChanged(1);
    m_spMachine->ClearCalls();
    DrawInFrameScreen(spScreen.get());
    // The mark causes exactly one refill of the vertex buffer.
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u);
}

TEST_F(RendererSkinTest, ALostDeviceDrawsNoScreenRectanglesOrBatchAndKeepsTheirBuffers)
{
    Create();
    NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(nullptr);
    spScreen->AddNewScreenRect(0, 0, 8, 8, 0, 0, NiColorRGBA(1, 1, 1, 1));
    NiRefPtr<NiTriShape> spShape = MakeStaticSquare(0.0f, 0xFF);
    // A first draw on the working device creates the buffers, so that the loss has something to
    // leave intact.
    DrawInFrameScreen(spScreen.get());
    auto* pkRecord = static_cast<GeometryBufferData*>(spScreen->GetRendererData());
    ASSERT_NE(pkRecord, nullptr);
    ASSERT_TRUE(pkRecord->IsValid());

    // The renderer learns of the loss when it starts the frame, so the state is set before
    // BeginFrame.
    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICELOST;
    m_spMachine->ClearCalls();
    // Either result of BeginFrame is accepted here; what matters is the lost state that the next
    // line demands.
    ASSERT_TRUE(m_spRenderer->BeginFrame() || m_spRenderer->IsDeviceLost());
    ASSERT_TRUE(m_spRenderer->IsDeviceLost());
    m_spRenderer->RenderScreenTexture(spScreen.get(), nullptr, nullptr);
    m_spRenderer->BeginBatch(nullptr, nullptr);
    m_spRenderer->BatchRenderShape(spShape.get(), nullptr, nullptr);
    m_spRenderer->EndBatch();
    EXPECT_EQ(m_spMachine->CountCalls("Draw"), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), 0u);
    EXPECT_TRUE(pkRecord->IsValid());
    // The same record as before must still be attached: a lost device skips the draws but does not
    // take the buffers from the geometry.
    EXPECT_EQ(spScreen->GetRendererData(), pkRecord);
}

namespace
{
// A shader of two empty passes; the second turns fog on, which marks where it starts in the log.
NiRefPtr<NiD3DShader> TwoPassShader(NiDX9Renderer* pkRenderer)
{
    NiRefPtr<NiD3DShader> spShader = new NiD3DShader();
    EXPECT_TRUE(spShader->Initialize(pkRenderer));
    NiRefPtr<NiD3DRenderPass> spFirst = NiD3DRenderPass::Create();
    NiRefPtr<NiD3DRenderPass> spSecond = NiD3DRenderPass::Create();
    // The state is restored when the pass ends, so the log shows SetRenderState(28,1) where the
    // second pass starts and SetRenderState(28,0) where it is left.
    spSecond->SetRenderState(D3DRS_FOGENABLE, 1, true);
    spShader->SetPass(0, spFirst.get());
    spShader->SetPass(1, spSecond.get());
    spShader->SetPassCount(2);
    return spShader;
}
} // namespace

TEST_F(RendererSkinTest, PrecachingUnderAShaderWithADeclarationPacksTheDeclarationsLayout)
{
    Create();
    // The scope object creates the pack table here and destroys it at any exit from the test,
    // including the early return of a failed ASSERT.
    struct PackTableScope
    {
        PackTableScope() { VertexPackTable::Create(); }
        ~PackTableScope() { VertexPackTable::Destroy(); }
    } kPackTable;
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    kMesh.spShape->GetModelData()->SetConsistency(NiGeometryData::STATIC);
    NiRefPtr<NiD3DShader> spShader = TwoPassShader(m_spRenderer.get());
    // Position, weights and blend indices: 12 + 12 + 4 bytes a vertex.
    NiRefPtr<NiD3DShaderDeclaration> spDeclaration = NiD3DShaderDeclaration::Create(m_spRenderer.get(), 3, 1);
    ASSERT_NE(spDeclaration, nullptr);
    ASSERT_TRUE(spDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, 2, 0));
    ASSERT_TRUE(spDeclaration->SetEntry(1, 0, NiGenericShaderDeclaration::SHADERPARAM_BLEND_WEIGHTS, 2, 0));
    ASSERT_TRUE(spDeclaration->SetEntry(2, 0, NiGenericShaderDeclaration::SHADERPARAM_BLEND_INDICES, 4, 0));
    ASSERT_EQ(spDeclaration->GetStreamStride(0), 28u);
    spShader->SetShaderDeclaration(spDeclaration.get());
    // The shader must be on the shape before the precache, because the precache takes the vertex
    // layout from the shape's shader.
    kMesh.spShape->SetShader(spShader.get());

    EXPECT_TRUE(m_spRenderer->PrecacheGeometry(kMesh.spShape.get(), 0, 0));
    EXPECT_EQ(m_spRenderer->GetPrecacheQueueLength(), 1u);
    ASSERT_TRUE(Begin());
    EXPECT_EQ(m_spRenderer->GetPrecacheQueueLength(), 0u);
    NiSkinPartition* pkPartition = kMesh.spShape->GetSkinInstance()->GetSkinPartition();
    const auto* pkRecord = static_cast<const GeometryBufferData*>(pkPartition->GetPartitions()[0].m_pvRendererData);
    ASSERT_NE(pkRecord, nullptr);
    // A fixed-function vertex code of 0 means that the layout comes from the declaration instead.
    EXPECT_EQ(pkRecord->m_uiFVF, 0u);
    EXPECT_EQ(pkRecord->GetStreamCount(), 1u);
    EXPECT_EQ(pkRecord->GetStride(0), 28u);
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u);
    // Drawn from what the precache packed: no second packing, each pass draws the partition.
    m_spRenderer->RenderShape(kMesh.spShape.get(), nullptr, nullptr);
    End();
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u);
    // One partition drawn by two passes gives two draws, both from the single packed buffer.
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,3,0,1)"), 2u);
}

TEST_F(RendererSkinTest, WithoutDeviceBlendingAShaderWithVertexProgramsInEveryPassDrawsThePartitions)
{
    // The library's program creators, left as found.
    struct LibraryScope
    {
        // This initialiser runs before the constructor's body, so it records whether the library
        // was down before Startup. Only then does the destructor shut it down, and a library
        // started elsewhere stays up.
        bool bStarted = !NiDX9RendererLibrary::IsStarted();
        LibraryScope() { NiDX9RendererLibrary::Startup(); }
        ~LibraryScope()
        {
            if (bStarted)
                NiDX9RendererLibrary::Shutdown();
        }
    } kLibrary;
    m_spMachine->m_kAdapters[0].kHalCaps.MaxVertexBlendMatrices = 0;
    // Blending by the fixed pipeline is switched off while vertex shaders are available, so
    // hardware skinning can only come from the shader's vertex programs.
    m_spMachine->m_kAdapters[0].kHalCaps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    Create();
    ASSERT_EQ(m_spRenderer->GetFlags() & NiDX9Renderer::HW_SKINNING, 0u);
    {
        // The mesh, shader and program live in an inner block, so they are released before the
        // renderer, which goes before the library scope ends.
        SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
        NiTriShape* pkShape = kMesh.spShape.get();
        NiRefPtr<NiD3DShader> spShader = TwoPassShader(m_spRenderer.get());
        static const char s_acProgram[] = "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\n";
        // The size leaves out the string's terminating zero, so only the program text is passed.
        NiRefPtr<NiD3DVertexShader> spProgram = NiDX9RendererLibrary::GetAsmCreator()->CreateVertexShaderFromBuffer(
            s_acProgram, sizeof(s_acProgram) - 1, "Skin", nullptr, nullptr, nullptr, 0, false);
        ASSERT_NE(spProgram, nullptr);
        EXPECT_FALSE(m_spRenderer->IsHardwareSkinned(pkShape, spShader.get())) << "no pass has a program";
        spShader->GetPass(0)->SetVertexProgram(spProgram.get());
        // A single pass without a program is enough to refuse, since that pass could not move the
        // vertices by their bones.
        EXPECT_FALSE(m_spRenderer->IsHardwareSkinned(pkShape, spShader.get())) << "the second pass has none";
        spShader->GetPass(1)->SetVertexProgram(spProgram.get());
        EXPECT_TRUE(m_spRenderer->IsHardwareSkinned(pkShape, spShader.get()));
        EXPECT_FALSE(m_spRenderer->IsHardwareSkinned(pkShape, nullptr)) << "the shape has no shader of its own";
        pkShape->SetShader(spShader.get());
        EXPECT_TRUE(m_spRenderer->IsHardwareSkinned(pkShape, nullptr));

        m_spMachine->ClearCalls();
        DrawInFrame(pkShape);
        // The processor path would have made the data volatile, as an earlier test shows, so any
        // other value means that the vertices were not deformed.
        EXPECT_NE(pkShape->GetModelData()->GetConsistency(), NiGeometryData::VOLATILE);
        EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,3,0,1)"), 2u) << "the partition in each pass";
        pkShape->SetShader(nullptr);
    }
    m_spRenderer = nullptr;
}

TEST_F(RendererSkinTest, APartitionedShapeRunsEachPassOverAllItsPartitionsWithTheirBones)
{
    Create();
    // Two triangles on bones 0-1 and 2-3, two bones per partition: two partitions.
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}, {2, 3, 3}}, 4, 2);
    NiSkinPartition* pkPartition = kMesh.spShape->GetSkinInstance()->GetSkinPartition();
    ASSERT_EQ(pkPartition->GetPartitionCount(), 2u);
    NiRefPtr<NiD3DShader> spShader = TwoPassShader(m_spRenderer.get());
    kMesh.spShape->SetShader(spShader.get());
    DrawInFrame(kMesh.spShape.get());
    // Pass 0 draws both partitions, then pass 1 both again, never interleaved.
    ExpectInOrder({"SetTransform(256)", "DrawIndexedPrimitive(4,0,0,3,0,1)", "SetTransform(256)",
                   "DrawIndexedPrimitive(4,0,0,3,0,1)", "SetRenderState(28,1)", "SetTransform(256)",
                   "DrawIndexedPrimitive(4,0,0,3,0,1)", "SetTransform(256)", "DrawIndexedPrimitive(4,0,0,3,0,1)",
                   "SetRenderState(28,0)"});
    // Two passes over two partitions make four draws.
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 4u);
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(28,1)"), 1u) << "the second pass is entered once";
}

TEST_F(RendererSkinTest, ABatchIsOnePipelineOfItsShaderOverEveryRecordSkinnedOnesIncluded)
{
    Create();
    NiRefPtr<NiD3DShader> spShader = TwoPassShader(m_spRenderer.get());
    NiRefPtr<NiTriShape> spSquare = MakeStaticSquare(0.0f, 0xFF);
    // Only the square carries the shader. The skinned mesh has none, yet it has to be drawn in
    // both passes because the whole batch runs through one shader.
    spSquare->SetShader(spShader.get());
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    ASSERT_TRUE(Begin());
    m_spRenderer->BeginBatch(nullptr, nullptr);
    m_spRenderer->BatchRenderShape(spSquare.get(), nullptr, nullptr);
    m_spRenderer->BatchRenderShape(kMesh.spShape.get(), nullptr, nullptr);
    // The log is cleared just before the batch ends, so the order checked below holds only what
    // EndBatch itself does.
    m_spMachine->ClearCalls();
    m_spRenderer->EndBatch();
    ExpectInOrder({"DrawIndexedPrimitive(4,0,0,4,0,2)", "SetRenderState(151,1)", "DrawIndexedPrimitive(4,0,0,3,0,1)",
                   "SetRenderState(28,1)", "SetRenderState(151,0)", "SetTransform(256)",
                   "DrawIndexedPrimitive(4,0,0,4,0,2)", "SetRenderState(151,1)", "DrawIndexedPrimitive(4,0,0,3,0,1)",
                   "SetRenderState(28,0)"});
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(28,1)"), 1u) << "the batch shader's passes run once";
    End();
}

TEST_F(RendererSkinTest, AListRecordIsDrawnOnceWhateverStripCountsItCarries)
{
    Create();
    NiRefPtr<NiTriShape> spSquare = MakeStaticSquare(0.0f, 0xFF);
    // The first draw creates the record, which the test then alters by hand before drawing again.
    DrawInFrame(spSquare.get());
    auto* pkRecord = static_cast<GeometryBufferData*>(spSquare->GetModelData()->GetRendererData());
    ASSERT_NE(pkRecord, nullptr);
    // Type 4 is a triangle list in Direct3D. The strip fields are only meant for strips, so the
    // type has to decide how the record is drawn.
    ASSERT_EQ(pkRecord->m_uiPrimitiveType, 4u);
    // Strip lengths left on a list record must not split or repeat its draw.
    pkRecord->m_kStripLengths = {3, 3, 3};
    pkRecord->m_pusStripLengths = pkRecord->m_kStripLengths.data();
    pkRecord->m_uiStripCount = 3;
    m_spMachine->ClearCalls();
    DrawInFrame(spSquare.get());
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 1u);
    // The one draw still covers the whole square: four vertices and two triangles.
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,4,0,2)"), 1u);
}

TEST_F(RendererSkinTest, AShadersBoneLayoutIsComputedInTheSameFrameAndPublishedOnTheSkinUntilTheRendererGoes)
{
    Create();
    SkinnedMesh kMesh = MakeSkinnedMesh({{0, 1, 1}}, 2, 4);
    NiSkinInstance* pkSkin = kMesh.spShape->GetSkinInstance();
    kMesh.spShape->Update(0.0f);
    ASSERT_TRUE(Begin());
    // The draw path's form first, then a shader's three-row form in the same frame: the second
    // is computed, not skipped by the frame stamp.
    m_spRenderer->RenderShape(kMesh.spShape.get(), nullptr, nullptr);
    EXPECT_EQ(pkSkin->GetBoneMatrixLayout(), 4u);
    // In the draw path's four-row form no separate skin-to-world matrix is published; the
    // three-row form below has one.
    EXPECT_EQ(pkSkin->GetSkinToWorldMatrix(), nullptr);
    const NiDX9SkinInstanceData* pkData = m_spRenderer->CalculateSkinBoneMatrices(kMesh.spShape.get(), 3, false, true);
    ASSERT_NE(pkData, nullptr);
    EXPECT_EQ(pkData->uiLayout, 3u);
    EXPECT_EQ(pkSkin->GetBoneMatrixLayout(), 3u);
    EXPECT_EQ(pkSkin->GetBoneMatrixCount(), 2u);
    // The skin points straight at the renderer's own storage instead of holding a copy. Those
    // pointers therefore must not outlive the renderer, which the end of the test checks.
    EXPECT_EQ(pkSkin->GetBoneMatrices(), pkData->kBoneMatrices.data());
    ASSERT_NE(pkSkin->GetSkinToWorldMatrix(), nullptr) << "the world kept apart";
    // Bone 1 sits at (10, 0, 0) with an identity bind: three rows of [R | t], t in the fourth
    // column.
    const float* pfBone1 = static_cast<const float*>(pkSkin->GetBoneMatrices()) + 12;
    // A bone takes 3 * 4 = 12 floats in this form, so bone 1 starts at float 12. The identity
    // rotation fills the first three columns, and the 10 in x is the fourth float.
    const float afExpected[12] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(pfBone1[i], afExpected[i]) << i;
    // Asked again in the same form and frame: the same matrices, nothing recomputed.
    EXPECT_EQ(m_spRenderer->CalculateSkinBoneMatrices(kMesh.spShape.get(), 3, false, true), pkData);
    End();
    // A null shape is answered with null, even outside a frame.
    EXPECT_EQ(m_spRenderer->CalculateSkinBoneMatrices(nullptr, 3, false, true), nullptr);

    // The renderer's end takes back what it published.
    m_spRenderer = nullptr;
    EXPECT_EQ(pkSkin->GetBoneMatrices(), nullptr);
    EXPECT_EQ(pkSkin->GetBoneMatrixCount(), 0u);
    EXPECT_EQ(pkSkin->GetSkinToWorldMatrix(), nullptr);
}
