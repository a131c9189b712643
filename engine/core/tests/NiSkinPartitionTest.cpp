/*
 * Checks how MakePartitions splits a skinned mesh into pieces that stay within a bone limit, and
 * how such pieces are saved, loaded, compared and released. The tests state influences per vertex;
 * helpers turn them into per-bone weight lists and a mesh, and read single rows back out of a
 * piece's flat arrays. The expected numbers follow the build: triangles over the limit lose their
 * weakest bones, bone sets are merged, triangles are assigned to them, and then local indices,
 * weights and palettes are written. Weights and palettes hold one row per local vertex, and
 * indices and palette entries are local to their piece.
 */
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/tests/SkinTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using SkpInfluences = std::vector<std::vector<std::pair<uint32_t, float>>>; // per vertex: (bone, weight)

// Skin data whose bones carry the per-vertex influences (bone b lists its vertices in vertex order).
NiRefPtr<NiSkinData> SkpSkin(const SkpInfluences& kPerVertex, uint32_t uiMinBones = 0)
{
    // The bone count is the highest index used plus one, or uiMinBones if that is larger. Indices
    // that are skipped become bones without weights: influences on bones 1 and 40 give 41 bones.
    uint32_t uiBones = uiMinBones;
    for (const auto& kList : kPerVertex)
    {
        for (const auto& kEntry : kList)
            uiBones = std::max(uiBones, kEntry.first + 1);
    }
    std::vector<SkinTestBone> kBones(uiBones);
    // Turns the per-vertex lists inside out. Because the outer loop runs over the vertices, each
    // bone receives its entries in rising vertex order.
    for (size_t v = 0; v < kPerVertex.size(); ++v)
    {
        for (const auto& kEntry : kPerVertex[v])
            kBones[kEntry.first].kWeights.push_back({uint16_t(v), kEntry.second});
    }
    return SkinMakeData(kBones);
}

// Vertices at distinct positions (x = index) unless a position is given.
NiRefPtr<NiTriShapeData> SkpMesh(uint16_t usVertices, const std::vector<uint16_t>& kIndices,
                                 const std::map<uint16_t, NiPoint3>& kPositions = {})
{
    // Distinct default positions matter: vertices at the same position with the same bones count
    // as twins when bones are removed, so a test that wants twins has to place them through
    // kPositions.
    std::vector<NiPoint3> kPoints;
    for (uint16_t v = 0; v < usVertices; ++v)
    {
        auto it = kPositions.find(v);
        kPoints.push_back(it != kPositions.end() ? it->second : NiPoint3(float(v), 0, 0));
    }
    return GeomMakeShapeData(kPoints, kIndices);
}

std::vector<uint16_t> SkpArray(const uint16_t* pusValues, uint32_t uiCount)
{
    // A null array gives an empty vector, so a missing array fails the comparison with a filled
    // one instead of being read.
    return pusValues ? std::vector<uint16_t>(pusValues, pusValues + uiCount) : std::vector<uint16_t>();
}

// The weights of local vertex v of a piece.
std::vector<float> SkpWeights(const SkinPartitionRecord& kPiece, uint32_t v)
{
    // Rows follow one another without gaps: with 4 bones per vertex, local vertex 2 owns entries 8
    // to 11. v is a local index; use SkpLocal to get it from a mesh vertex.
    const float* pfFirst = kPiece.m_pfWeights.get() + v * kPiece.m_usBonesPerVertex;
    return std::vector<float>(pfFirst, pfFirst + kPiece.m_usBonesPerVertex);
}

std::vector<uint8_t> SkpPalette(const SkinPartitionRecord& kPiece, uint32_t v)
{
    // Same row layout as the weights, so slot i of both rows belongs together. The bytes are
    // positions in m_pusBones of the piece, not bone indices of the skin.
    const uint8_t* pucFirst = kPiece.m_pucBonePalette.get() + v * kPiece.m_usBonesPerVertex;
    return std::vector<uint8_t>(pucFirst, pucFirst + kPiece.m_usBonesPerVertex);
}

// The local index of a mesh vertex in a piece; -1 when absent.
int SkpLocal(const SkinPartitionRecord& kPiece, uint16_t usVertex)
{
    // A linear search is enough for pieces this small. The result goes straight into SkpWeights as
    // an unsigned row number, so callers must ask for vertices that the piece contains.
    for (uint32_t i = 0; i < kPiece.m_usVertices; ++i)
    {
        if (kPiece.m_pusVertexMap[i] == usVertex)
            return int(i);
    }
    return -1;
}

void SkpExpectWeights(const std::vector<float>& kActual, const std::vector<float>& kExpected)
{
    // A failed size check returns from this helper alone and keeps the loop within both vectors;
    // the calling test goes on.
    ASSERT_EQ(kActual.size(), kExpected.size());
    for (size_t i = 0; i < kActual.size(); ++i)
        EXPECT_NEAR(kActual[i], kExpected[i], 1e-5f) << "slot " << i;
}
} // namespace

TEST(NiSkinPartitionTest, TrianglesWithinTheLimitMergeIntoOnePieceWithPerBoneWeights)
{
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(4, {0, 1, 2, 1, 3, 2});
    // Triangle 0 uses bones 0 and 1, triangle 1 uses 0, 1 and 2. The first set lies within the
    // second and three bones fit the limit of 4, so one piece is enough.
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}, {{1, 2.0f}}, {{2, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    // The first number limits the bones of a piece, the second the bones per vertex, and the flag
    // asks for a palette even when both limits are equal.
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, true));
    ASSERT_EQ(spPartition->GetPartitionCount(), 1u);
    const SkinPartitionRecord& kPiece = spPartition->GetPartitions()[0];
    EXPECT_EQ(kPiece.m_usTriangles, 2u);
    EXPECT_EQ(kPiece.m_usStrips, 0u);
    EXPECT_EQ(kPiece.m_usVertices, 4u);
    EXPECT_EQ(SkpArray(kPiece.m_pusVertexMap.get(), 4), (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(SkpArray(kPiece.m_pusTriList.get(), 6), (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
    // Three bones padded with bone 0 up to V = 4.
    EXPECT_EQ(kPiece.m_usBones, 4u);
    EXPECT_EQ(SkpArray(kPiece.m_pusBones.get(), 4), (std::vector<uint16_t>{0, 1, 2, 0}));
    EXPECT_EQ(kPiece.m_usBonesPerVertex, 4u);
    // With equal limits, weight slot i belongs to bone i of the piece, so the weights stay in bone
    // order and are not sorted by size.
    SkpExpectWeights(SkpWeights(kPiece, 0), {1, 0, 0, 0});
    SkpExpectWeights(SkpWeights(kPiece, 1), {0.5f, 0.5f, 0, 0});
    // Vertex 2's single weight of 2.0 is normalised to 1.
    SkpExpectWeights(SkpWeights(kPiece, 2), {0, 1, 0, 0});
    SkpExpectWeights(SkpWeights(kPiece, 3), {0, 0, 1, 0});
    ASSERT_TRUE(kPiece.m_pucBonePalette);
    // The palette of an equal-limit piece is the plain sequence 0 to 3 for each vertex, including
    // this one, whose whole weight sits in slot 2.
    EXPECT_EQ(SkpPalette(kPiece, 3), (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(kPiece.m_pvRendererData, nullptr);

    // Without the palette request, equal limits build no palette.
    NiRefPtr<NiSkinPartition> spNoPalette = new NiSkinPartition;
    ASSERT_TRUE(spNoPalette->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    EXPECT_EQ(spNoPalette->GetPartitions()[0].m_pucBonePalette, nullptr);
}

TEST(NiSkinPartitionTest, TheWeakestBonesOfATriangleOverTheLimitAreRemovedFromItAndItsTwins)
{
    // Triangle 0 uses six bones. Vertex 3 is a copy of vertex 0 (same position, same bones);
    // vertex 4 shares the position but not the bones and must keep bone 1.
    const NiPoint3 kCorner(9, 9, 9);
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(6, {0, 1, 2, 3, 4, 5}, {{0, kCorner}, {3, kCorner}, {4, kCorner}});
    // Over triangle 0 the weights are 0.9, 0.1, 0.6, 0.4, 0.7 and 0.3 for bones 0 to 5. Two bones
    // have to go to reach the limit of 4, and the smallest weights belong to bones 1 and 5.
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 0.9f}, {1, 0.1f}},
                                           {{2, 0.6f}, {3, 0.4f}},
                                           {{4, 0.7f}, {5, 0.3f}},
                                           {{0, 0.9f}, {1, 0.1f}},
                                           {{0, 0.5f}, {1, 0.25f}, {5, 0.25f}},
                                           {{0, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    // The remaining bones {0, 2, 3, 4} and the second triangle's {0, 1, 5} make six together, too
    // many for one piece of 4.
    ASSERT_EQ(spPartition->GetPartitionCount(), 2u);

    // Bone 1 (0.1) and then bone 5 (0.3) left triangle 0: bones 0, 2, 3, 4 remain.
    const SkinPartitionRecord& kFirst = spPartition->GetPartitions()[0];
    EXPECT_EQ(SkpArray(kFirst.m_pusBones.get(), kFirst.m_usBones), (std::vector<uint16_t>{0, 2, 3, 4}));
    // Vertex 0 has lost bone 1, so its remaining 0.9 is rescaled to 1. Vertex 2 likewise goes from
    // 0.7 to 1, in slot 3, where bone 4 stands.
    SkpExpectWeights(SkpWeights(kFirst, SkpLocal(kFirst, 0)), {1, 0, 0, 0});
    SkpExpectWeights(SkpWeights(kFirst, SkpLocal(kFirst, 1)), {0, 0.6f, 0.4f, 0});
    SkpExpectWeights(SkpWeights(kFirst, SkpLocal(kFirst, 2)), {0, 0, 0, 1});

    const SkinPartitionRecord& kSecond = spPartition->GetPartitions()[1];
    // Bone 1 is still needed by vertex 4, and the fourth place is filled up with bone 0. Vertex 3
    // has lost bone 1 along with its twin and carries the full weight on bone 0, although its own
    // triangle is within the limit.
    EXPECT_EQ(SkpArray(kSecond.m_pusBones.get(), kSecond.m_usBones), (std::vector<uint16_t>{0, 1, 5, 0}));
    SkpExpectWeights(SkpWeights(kSecond, SkpLocal(kSecond, 3)), {1, 0, 0, 0});
    SkpExpectWeights(SkpWeights(kSecond, SkpLocal(kSecond, 4)), {0.5f, 0.25f, 0.25f, 0});
}

TEST(NiSkinPartitionTest, EqualWeakestWeightsRemoveTheBoneFoundFirstInBucketOrder)
{
    struct Case
    {
        const char* pcName;
        uint32_t uiFirst;  // the bone of vertex 0
        uint32_t uiSecond; // the bone of vertex 1
        uint32_t uiKept;   // the weak bone that stays
    };
    // Bones 1 and 2: bucket 1 comes first, so bone 1 goes. Bones 1 and 38 share bucket 1: bone 38
    // entered the map later, sits at the head and goes.
    const Case akCases[] = {{"buckets 1 and 2", 1, 2, 2}, {"same bucket", 1, 38, 1}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiTriShapeData> spMesh = SkpMesh(3, {0, 1, 2});
        // Three bones meet a limit of 2, so exactly one must go. The two weak ones tie at 0.2, and
        // bone 40 is never the weakest with at least 0.8.
        NiRefPtr<NiSkinData> spSkin =
            SkpSkin({{{kCase.uiFirst, 0.2f}, {40, 0.8f}}, {{kCase.uiSecond, 0.2f}, {40, 0.8f}}, {{40, 1.0f}}});
        NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
        ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 2, 2, false));
        ASSERT_EQ(spPartition->GetPartitionCount(), 1u);
        const SkinPartitionRecord& kPiece = spPartition->GetPartitions()[0];
        // The bone list is in rising order, so the surviving weak bone takes slot 0 and bone 40
        // slot 1.
        EXPECT_EQ(SkpArray(kPiece.m_pusBones.get(), kPiece.m_usBones),
                  (std::vector<uint16_t>{uint16_t(kCase.uiKept), 40}));
        // The loser is the vertex whose weak bone was removed. In the first case bone 2 stays, so
        // vertex 0 loses; in the second bone 1 stays, so vertex 1 does. Its 0.8 on bone 40 is then
        // rescaled to 1.
        const uint16_t usLoser = kCase.uiKept == kCase.uiFirst ? 1 : 0;
        const uint16_t usKeeper = 1 - usLoser;
        SkpExpectWeights(SkpWeights(kPiece, SkpLocal(kPiece, usLoser)), {0, 1});
        SkpExpectWeights(SkpWeights(kPiece, SkpLocal(kPiece, usKeeper)), {0.2f, 0.8f});
    }
}

TEST(NiSkinPartitionTest, AVertexKeepsItsLargestWeightsUpToTheVertexLimit)
{
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(3, {0, 1, 2});
    NiRefPtr<NiSkinData> spSkin =
        SkpSkin({{{0, 0.1f}, {1, 0.3f}, {2, 0.2f}, {3, 0.15f}, {4, 0.25f}}, {{0, 1.0f}}, {{0, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    // Five bones fit the piece limit of 8, so no bone is taken from the triangle; what has to be
    // cut here is the fifth influence of vertex 0.
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 8, 4, false));
    ASSERT_EQ(spPartition->GetPartitionCount(), 1u);
    const SkinPartitionRecord& kPiece = spPartition->GetPartitions()[0];
    // Bone 0 stays in the list because vertices 1 and 2 still use it. The list is filled up to the
    // vertex limit of 4 at most, so five bones remain five and are not padded to 8.
    EXPECT_EQ(SkpArray(kPiece.m_pusBones.get(), kPiece.m_usBones), (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(kPiece.m_usBonesPerVertex, 4u);
    // Bone 0 (0.1) is cut; the other four are rescaled by 1 / 0.9 and stored largest first.
    SkpExpectWeights(SkpWeights(kPiece, 0), {0.3f / 0.9f, 0.25f / 0.9f, 0.2f / 0.9f, 0.15f / 0.9f});
    // Local indices equal bone indices here, so the row reads as the bones in order of weight: 1
    // (0.3), 4 (0.25), 2 (0.2), 3 (0.15).
    EXPECT_EQ(SkpPalette(kPiece, 0), (std::vector<uint8_t>{1, 4, 2, 3}));
    // The palette is always built when the limits differ.
    EXPECT_EQ(SkpPalette(kPiece, 1), (std::vector<uint8_t>{0, 0, 0, 0}));
    SkpExpectWeights(SkpWeights(kPiece, 1), {1, 0, 0, 0});
}

TEST(NiSkinPartitionTest, DifferentLimitsStoreWeightsLargestFirstWithTheirPalette)
{
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(3, {0, 1, 2});
    NiRefPtr<NiSkinData> spSkin =
        SkpSkin({{{11, 0.8f}, {13, 0.2f}}, {{10, 0.5f}, {12, 0.5f}}, {{11, 0.2f}, {13, 0.8f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 6, 4, false));
    const SkinPartitionRecord& kPiece = spPartition->GetPartitions()[0];
    // The piece lists its bones in rising order, which makes bones 10, 11, 12 and 13 the local
    // bones 0, 1, 2 and 3.
    EXPECT_EQ(SkpArray(kPiece.m_pusBones.get(), kPiece.m_usBones), (std::vector<uint16_t>{10, 11, 12, 13}));
    SkpExpectWeights(SkpWeights(kPiece, 0), {0.8f, 0.2f, 0, 0});
    // Bone 11 is local bone 1 and bone 13 is local bone 3. Vertex 2 has the same bones with the
    // weights exchanged, so its weights read the same and its palette is turned round.
    EXPECT_EQ(SkpPalette(kPiece, 0), (std::vector<uint8_t>{1, 3, 0, 0}));
    SkpExpectWeights(SkpWeights(kPiece, 2), {0.8f, 0.2f, 0, 0});
    EXPECT_EQ(SkpPalette(kPiece, 2), (std::vector<uint8_t>{3, 1, 0, 0}));
    // Equal weights keep their order.
    EXPECT_EQ(SkpPalette(kPiece, 1), (std::vector<uint8_t>{0, 2, 0, 0}));
}

TEST(NiSkinPartitionTest, DisjointSetsThatFitTogetherMergeIntoOnePiece)
{
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(6, {0, 1, 2, 3, 4, 5});
    // The first triangle uses bones {0, 1}, the second {2, 3}. They share nothing, but their union
    // has exactly four bones and just meets the limit.
    NiRefPtr<NiSkinData> spSkin =
        SkpSkin({{{0, 1.0f}}, {{1, 1.0f}}, {{0, 1.0f}}, {{2, 1.0f}}, {{3, 1.0f}}, {{3, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    ASSERT_EQ(spPartition->GetPartitionCount(), 1u);
    const SkinPartitionRecord& kPiece = spPartition->GetPartitions()[0];
    EXPECT_EQ(SkpArray(kPiece.m_pusBones.get(), 4), (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(kPiece.m_usTriangles, 2u);
    EXPECT_EQ(kPiece.m_usVertices, 6u);

    // With room for only two bones the sets stay apart: two pieces in triangle order.
    NiRefPtr<NiSkinPartition> spTwo = new NiSkinPartition;
    ASSERT_TRUE(spTwo->MakePartitions(spMesh.get(), spSkin.get(), 2, 2, false));
    ASSERT_EQ(spTwo->GetPartitionCount(), 2u);
    EXPECT_EQ(SkpArray(spTwo->GetPartitions()[0].m_pusBones.get(), 2), (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(SkpArray(spTwo->GetPartitions()[1].m_pusBones.get(), 2), (std::vector<uint16_t>{2, 3}));
    // The second piece keeps the mesh vertices 3, 4 and 5 in its map, while its triangle refers to
    // them by the local numbers 0, 1 and 2.
    EXPECT_EQ(SkpArray(spTwo->GetPartitions()[1].m_pusVertexMap.get(), 3), (std::vector<uint16_t>{3, 4, 5}));
    EXPECT_EQ(SkpArray(spTwo->GetPartitions()[1].m_pusTriList.get(), 3), (std::vector<uint16_t>{0, 1, 2}));
}

TEST(NiSkinPartitionTest, ASetLeftWithoutTrianglesIsDroppedAndTheLastSetTakesItsPlace)
{
    // Triangle t has vertices 3t, 3t + 1, 3t + 2, one bone each. Merging leaves the sets
    // {0, 2, 3, 5}, {0, 1, 2, 5}, {0, 1, 4, 5}; every triangle of the middle set is taken by a set
    // marked before it, so it is dropped and {0, 1, 4, 5} moves into its place with its triangles.
    const std::vector<std::vector<uint32_t>> kTriangleBones = {{3, 5, 5}, {0, 2, 5}, {4, 1, 0}, {0, 2, 2},
                                                               {5, 0, 1}, {5, 1, 4}, {3, 2, 0}};
    SkpInfluences kInfluences;
    std::vector<uint16_t> kIndices;
    for (const auto& kBones : kTriangleBones)
    {
        for (uint32_t uiBone : kBones)
        {
            // Each corner gets a vertex of its own, so no two triangles share one. The index must
            // be taken before the influence is added, while the size still equals the number of
            // the new vertex.
            kIndices.push_back(uint16_t(kInfluences.size()));
            kInfluences.push_back({{uiBone, 1.0f}});
        }
    }
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(uint16_t(kInfluences.size()), kIndices);
    NiRefPtr<NiSkinData> spSkin = SkpSkin(kInfluences);
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    ASSERT_EQ(spPartition->GetPartitionCount(), 2u);
    const SkinPartitionRecord& kFirst = spPartition->GetPartitions()[0];
    EXPECT_EQ(SkpArray(kFirst.m_pusBones.get(), 4), (std::vector<uint16_t>{0, 2, 3, 5}));
    // Triangles 0, 1, 3 and 6 use {3, 5}, {0, 2, 5}, {0, 2} and {0, 2, 3}, which all lie within
    // {0, 2, 3, 5}.
    EXPECT_EQ(kFirst.m_usTriangles, 4u);
    // Vertices are numbered in the order the triangles use them: triangles 0, 1 and 3 fill places
    // 0 to 8, so place 9 is the first corner of triangle 6, mesh vertex 3 * 6 = 18.
    EXPECT_EQ(kFirst.m_pusVertexMap[9], 18u); // triangle 6 comes after triangles 0, 1 and 3
    const SkinPartitionRecord& kSecond = spPartition->GetPartitions()[1];
    EXPECT_EQ(SkpArray(kSecond.m_pusBones.get(), 4), (std::vector<uint16_t>{0, 1, 4, 5}));
    EXPECT_EQ(kSecond.m_usTriangles, 3u);
    // The corners of triangles 2, 4 and 5, the ones that need bone 1 or 4.
    EXPECT_EQ(SkpArray(kSecond.m_pusVertexMap.get(), kSecond.m_usVertices),
              (std::vector<uint16_t>{6, 7, 8, 12, 13, 14, 15, 16, 17}));
}

TEST(NiSkinPartitionTest, RepeatedIndicesAndUninfluencedVerticesAreHandled)
{
    // Triangle 1 repeats a vertex and belongs to no piece; vertex 2 has no influence.
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(5, {0, 1, 2, 3, 3, 4});
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 1.0f}}, {{1, 1.0f}}, {}, {{2, 1.0f}}, {{2, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    ASSERT_EQ(spPartition->GetPartitionCount(), 1u);
    const SkinPartitionRecord& kPiece = spPartition->GetPartitions()[0];
    // Vertices 3 and 4 occur in the skipped triangle alone, so the piece has just the three
    // vertices of triangle 0.
    EXPECT_EQ(kPiece.m_usTriangles, 1u);
    EXPECT_EQ(kPiece.m_usVertices, 3u);
    // A vertex without influences has a weight sum of zero. It must keep zeros and not be divided
    // by that sum.
    SkpExpectWeights(SkpWeights(kPiece, 2), {0, 0, 0, 0});
}

TEST(NiSkinPartitionTest, ARemovalThatLeavesAVertexWithoutBonesFailsAndBuildsNothing)
{
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(3, {0, 1, 2});
    // The triangle has two bones and a limit of 1. Whichever bone goes, a vertex is left with
    // none: vertex 0 without bone 0, vertices 1 and 2 without bone 1.
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 1.0f}}, {{1, 1.0f}}, {{1, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    EXPECT_FALSE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 1, 1, false));
    // After the failure the object must look as if nothing had been built, with a count of zero
    // and no array.
    EXPECT_EQ(spPartition->GetPartitionCount(), 0u);
    EXPECT_EQ(spPartition->GetPartitions(), nullptr);
    // A missing mesh or missing skin data is reported through the return value and must not crash.
    EXPECT_FALSE(spPartition->MakePartitions(nullptr, spSkin.get(), 4, 4, false));
    EXPECT_FALSE(spPartition->MakePartitions(spMesh.get(), nullptr, 4, 4, false));
}

TEST(NiSkinPartitionTest, WeightsBeyondTheMeshAndFreedWeightsAreIgnored)
{
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(3, {0, 1, 2});
    // Vertex 7 does not exist in the mesh.
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}, {}, {}, {}, {}, {{1, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    // Bone 1 influences nothing but the absent vertex 7 and so does not reach the piece; the
    // places after bone 0 are padding.
    EXPECT_EQ(SkpArray(spPartition->GetPartitions()[0].m_pusBones.get(), 4), (std::vector<uint16_t>{0, 0, 0, 0}));

    // Once the weights are freed, the build sees vertices without influences. Unlike a vertex
    // emptied by bone removal, this is no failure: the piece is built with zero weights.
    spSkin->FreeVertexWeights();
    NiRefPtr<NiSkinPartition> spFreed = new NiSkinPartition;
    ASSERT_TRUE(spFreed->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    SkpExpectWeights(SkpWeights(spFreed->GetPartitions()[0], 0), {0, 0, 0, 0});
}

TEST(NiSkinPartitionTest, StripDataIsPartitionedTriangleByTriangle)
{
    NiRefPtr<NiTriStripsData> spStrips =
        GeomMakeStripsData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 3}});
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 1.0f}}, {{0, 1.0f}}, {{1, 1.0f}}, {{1, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    // Strips go through the same call as lists; the result is an ordinary triangle list.
    ASSERT_TRUE(spPartition->MakePartitions(spStrips.get(), spSkin.get(), 4, 4, false));
    const SkinPartitionRecord& kPiece = spPartition->GetPartitions()[0];
    EXPECT_EQ(kPiece.m_usTriangles, 2u);
    // Strip triangles (0, 1, 2) and (2, 1, 3).
    EXPECT_EQ(SkpArray(kPiece.m_pusTriList.get(), 6), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
}

namespace
{
// A partition with one strip piece and one list piece, every array present.
NiRefPtr<NiSkinPartition> SkpLoadedFixture(NiObjectStream& kStream, uint32_t uiVersion)
{
    GeomBytes kBody = SkinObjectBody(uiVersion);
    const bool bFlags = uiVersion >= GeomVersion(10, 0, 1, 18);
    kBody.U32(2);
    // Piece 0: 3 vertices, 1 triangle, 2 bones, no strips, 2 bones per vertex.
    kBody.U16(3).U16(1).U16(2).U16(0).U16(2).U16s({4, 7});
    if (bFlags)
        kBody.U8(1);
    kBody.U16s({5, 6, 9});
    if (bFlags)
        kBody.U8(1);
    kBody.Floats({1, 0, 0.5f, 0.5f, 0, 1});
    if (bFlags)
        kBody.U8(1);
    // The palette's presence byte is written for old versions too. The six palette bytes are three
    // rows of two local bone numbers, so they have to stay below the bone count of 2.
    kBody.U16s({0, 1, 2}).U8(1).Raw({0, 1, 1, 0, 1, 1});
    // Piece 1: 4 vertices, 2 triangles, 1 bone, one strip of 4, 1 bone per vertex, no palette.
    kBody.U16(4).U16(2).U16(1).U16(1).U16(1).U16(3);
    if (bFlags)
        kBody.U8(1);
    kBody.U16s({0, 1, 2, 3});
    if (bFlags)
        kBody.U8(1);
    // Four weights of 1, one per vertex, then the length of the single strip. The strip lengths
    // stand between the weights and the index flag and have no flag of their own.
    kBody.Floats({1, 1, 1, 1}).U16(4);
    if (bFlags)
        kBody.U8(1);
    kBody.U16s({0, 1, 2, 3}).U8(0);
    GeomFileBuilder kBuilder(uiVersion);
    kBuilder.Top(kBuilder.Add("NiSkinPartition", kBody));
    // On failure the caller gets null and finds the reason in kStream, which is why the stream is
    // passed in and not created here.
    if (!GeomLoad(kStream, kBuilder.Build()))
        return nullptr;
    return static_cast<NiSkinPartition*>(kStream.GetObjectAt(0));
}
} // namespace

TEST(NiSkinPartitionTest, FilesLoadAndRoundTripEveryArray)
{
    for (uint32_t uiVersion : {kGeomCurrentVersion, GeomVersion(10, 0, 1, 17)})
    {
        SCOPED_TRACE(uiVersion);
        GeomLoaderScope kScope;
        NiObjectStream kStream;
        NiRefPtr<NiSkinPartition> spPartition = SkpLoadedFixture(kStream, uiVersion);
        ASSERT_TRUE(spPartition) << kStream.GetLastErrorText();
        ASSERT_EQ(spPartition->GetPartitionCount(), 2u);
        const SkinPartitionRecord& kList = spPartition->GetPartitions()[0];
        EXPECT_EQ(SkpArray(kList.m_pusBones.get(), 2), (std::vector<uint16_t>{4, 7}));
        EXPECT_EQ(SkpArray(kList.m_pusVertexMap.get(), 3), (std::vector<uint16_t>{5, 6, 9}));
        SkpExpectWeights(SkpWeights(kList, 1), {0.5f, 0.5f});
        EXPECT_EQ(SkpPalette(kList, 2), (std::vector<uint8_t>{1, 1}));
        const SkinPartitionRecord& kStrip = spPartition->GetPartitions()[1];
        // For a piece with strips the index count is the sum of the strip lengths, here 4, and not
        // three per triangle, which would give 6.
        EXPECT_EQ(kStrip.GetIndexCount(), 4u);
        EXPECT_EQ(SkpArray(kStrip.m_pusTriList.get(), 4), (std::vector<uint16_t>{0, 1, 2, 3}));
        EXPECT_EQ(kStrip.m_pucBonePalette, nullptr);

        NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spPartition.get());
        ASSERT_TRUE(spLoaded);
        EXPECT_TRUE(spPartition->IsEqual(spLoaded.get()));
    }
}

TEST(NiSkinPartitionTest, BuiltPartitionsRoundTripAndCompare)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(4, {0, 1, 2, 1, 3, 2});
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}, {{1, 1.0f}}, {{2, 1.0f}}});
    NiRefPtr<NiSkinPartition> spA = new NiSkinPartition;
    // Limits of 4 and 2 differ, so this partition has a palette and takes the palette path of
    // saving and loading as well.
    ASSERT_TRUE(spA->MakePartitions(spMesh.get(), spSkin.get(), 4, 2, false));
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spA.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spA->IsEqual(spLoaded.get()));

    NiRefPtr<NiSkinPartition> spB = new NiSkinPartition;
    // Same mesh and skin, but 4 weights per vertex instead of 2 and no palette, which is enough to
    // make the two unequal.
    ASSERT_TRUE(spB->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    EXPECT_TRUE(spA->IsEqual(spA.get()));
    NiRefPtr<NiSkinPartition> spEmpty = new NiSkinPartition;
    EXPECT_FALSE(spA->IsEqual(spEmpty.get()));
}

TEST(NiSkinPartitionTest, BadFilesAreRefused)
{
    struct Case
    {
        const char* pcName;
        GeomBytes kBody;
    };
    // Builds one piece with a single triangle and a single bone whose arrays all have the right
    // length; the third index and the first palette entry are the two values a case can spoil.
    auto kPiece = [](uint16_t usIndex, uint8_t ucPalette, uint16_t usVertices) {
        GeomBytes kBody = SkinObjectBody(kGeomCurrentVersion);
        kBody.U32(1).U16(usVertices).U16(1).U16(1).U16(0).U16(1).U16(0);
        kBody.U8(1).U16s(std::vector<uint16_t>(usVertices, 0));
        kBody.U8(1);
        for (uint16_t v = 0; v < usVertices; ++v)
            kBody.F32(1.0f);
        kBody.U8(1).U16s({0, 1, usIndex});
        kBody.U8(1);
        for (uint16_t v = 0; v < usVertices; ++v)
            kBody.U8(v == 0 ? ucPalette : 0);
        return kBody;
    };
    GeomBytes kTooMany = SkinObjectBody(kGeomCurrentVersion);
    // Announces 16,777,216 pieces with two bytes behind them, so the count must be checked against
    // the data that is left before memory is taken for it.
    kTooMany.U32(0x01000000u).U16(0);
    GeomBytes kLongWeights = SkinObjectBody(kGeomCurrentVersion);
    // 60000 vertices with 60000 weights each make 3,600,000,000 weights, which is beyond a signed
    // 32-bit number, and 14,400,000,000 bytes, beyond an unsigned one. The vertex map is flagged
    // absent, so the reader gets straight to the weights, of which there is one.
    kLongWeights.U32(1).U16(60000).U16(0).U16(0).U16(0).U16(60000).U8(0).U8(1).F32(0);

    // The arguments are index, palette entry and vertex count. Index 3 is the first one past three
    // vertices, and palette entry 1 the first one past a single bone.
    const std::vector<Case> kCases = {{"index beyond the piece", kPiece(3, 0, 3)},
                                      {"palette beyond the bones", kPiece(2, 1, 3)},
                                      {"piece count", kTooMany},
                                      {"weights beyond the file", kLongWeights}};
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        GeomLoaderScope kScope;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        kBuilder.Top(kBuilder.Add("NiSkinPartition", kCase.kBody));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kBuilder.Build()));
        // The error code matters as much as the refusal: it shows that the contents were rejected
        // and not, say, an unknown class.
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
    // The same piece with valid entries loads.
    GeomLoaderScope kScope;
    GeomFileBuilder kBuilder(kGeomCurrentVersion);
    // Index 2 is the last valid one for three vertices and palette entry 0 the only one for a
    // single bone, so the failures above come from the spoiled values and not from the layout of
    // the body.
    kBuilder.Top(kBuilder.Add("NiSkinPartition", kPiece(2, 0, 3)));
    NiObjectStream kStream;
    EXPECT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
}

TEST(NiSkinPartitionTest, DestructionAndRebuildingAskTheRendererToDropItsData)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiTriShapeData> spMesh = SkpMesh(3, {0, 1, 2});
    NiRefPtr<NiSkinData> spSkin = SkpSkin({{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    // The first build finds no earlier pieces, so there is nothing to drop yet.
    EXPECT_EQ(kRenderer.CountCalls("PurgeSkinPartitionRendererData"), 0u);
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spSkin.get(), 4, 4, false));
    // Building again replaces the existing piece, whose renderer data has to be released first.
    EXPECT_EQ(kRenderer.CountCalls("PurgeSkinPartitionRendererData"), 1u);
    // Drops the last reference, so the destructor runs here and purges the piece of the second
    // build. The counter adds up over the test, hence 2 and not 1.
    spPartition = nullptr;
    EXPECT_EQ(kRenderer.CountCalls("PurgeSkinPartitionRendererData"), 2u);
}
