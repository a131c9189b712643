// Contact-time tests of 1,000 moving boxes against a static mesh of 100,000 triangles: through
// triangle trees (each box a 12-triangle cube tree, the mesh two trees of 50,000 triangles, as a
// triangle list holds at most 65,535), beside these baselines:
// - the peer, set up as its users set it up: one bounding-volume tree shape over all 100,000
//   triangles (both halves as indexed parts of one triangle array, sharing our vertex and index
//   arrays), boxes with the default collision margin, and a convex sweep of each box from its
//   centre along its step's motion. This is the main baseline line.
// - the same peer with the mesh split in two tree shapes, one per half, and box margin 0 (the
//   earlier set-up of this benchmark), as a second, labelled line: the split and the margin make
//   the peer slower than its usual set-up.
//   Both sides count the boxes in contact, and the summary prints the counts and whether they are
//   equal. The peer sweeps a solid box against triangles and stops at the first hit of each box;
//   the tree step finds every contact of the box's surface triangles with the mesh's, and calls
//   back for each, so it does the larger share of work.
// - a brute-force box-triangle test of the same boxes against every triangle. The brute force runs
//   on the first 10 boxes; its per-box time scaled by 100 is the counter "brute_force_all_boxes_ms",
//   and "ratio" compares it with the tree step. It flatters the tree (no culling at all), so it is
//   no measure of speed, only a check on scale.
#include "bench/BenchSummary.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionLibrary.h"
#include "engine/collision/NiCollisionPairs.h"
#include "engine/collision/NiTriangleTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#if MAROVA_BENCH_PEER
#include <btBulletCollisionCommon.h>
#endif

namespace
{
constexpr uint32_t kBoxCount = 1000;
constexpr uint32_t kBruteBoxes = 10;
constexpr uint32_t kGridX = 250;
constexpr uint32_t kGridY = 100; // 250 x 100 quads = 50,000 triangles per patch
constexpr float kStep = 0.1f;

float Height(float x, float y) { return 0.5f * std::sin(0.3f * x) * std::cos(0.2f * y); }

struct Patch
{
    std::vector<NiPoint3> kPoints;
    std::vector<uint16_t> kList;
    std::unique_ptr<NiTriangleTree> spTree;
};

void BuildPatch(Patch& kPatch, float fOffsetY)
{
    for (uint32_t j = 0; j <= kGridY; ++j)
        for (uint32_t i = 0; i <= kGridX; ++i)
        {
            float x = static_cast<float>(i), y = static_cast<float>(j) + fOffsetY;
            kPatch.kPoints.emplace_back(x, y, Height(x, y));
        }
    for (uint32_t j = 0; j < kGridY; ++j)
        for (uint32_t i = 0; i < kGridX; ++i)
        {
            uint16_t a = static_cast<uint16_t>(j * (kGridX + 1) + i);
            uint16_t b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + kGridX + 1),
                     d = static_cast<uint16_t>(c + 1);
            kPatch.kList.insert(kPatch.kList.end(), {a, b, d, a, d, c});
        }
    // Static mesh: model and world vertices are the same array.
    kPatch.spTree = std::make_unique<NiTriangleTree>(static_cast<uint16_t>(kPatch.kList.size() / 3), kPatch.kList.data(),
                                                     kPatch.kPoints.data(), kPatch.kPoints.data(), 1);
}

struct Box
{
    NiBoxVolume kVolume;
    NiPoint3 kVelocity;
    std::vector<NiPoint3> kCorners;
    std::unique_ptr<NiTriangleTree> spTree;
};

const uint16_t kCubeList[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

struct Scene
{
    Patch akPatch[2];
    std::vector<std::unique_ptr<Box>> kBoxes;

    Scene()
    {
        InitCollisionLibrary();
        BuildPatch(akPatch[0], 0.0f);
        BuildPatch(akPatch[1], static_cast<float>(kGridY));
        uint32_t uiSeed = 12345;
        auto Next = [&]() {
            uiSeed = uiSeed * 1664525u + 1013904223u;
            return static_cast<float>(uiSeed >> 8) / 16777216.0f;
        };
        for (uint32_t n = 0; n < kBoxCount; ++n)
        {
            auto spBox = std::make_unique<Box>();
            NiOrientedBox& kShape = spBox->kVolume.m_kBox;
            float x = 2.0f + Next() * (kGridX - 4), y = 2.0f + Next() * (2 * kGridY - 4);
            kShape.m_kCenter = NiPoint3(x, y, Height(x, y) + 0.4f + Next() * 2.0f);
            for (float& fExtent : kShape.m_afExtent)
                fExtent = 0.25f + 0.25f * Next();
            spBox->kVelocity = NiPoint3(Next() - 0.5f, Next() - 0.5f, -10.0f * Next());
            for (int c = 0; c < 8; ++c)
                spBox->kCorners.push_back(kShape.m_kCenter.Add(NiPoint3((c & 1) ? kShape.m_afExtent[0] : -kShape.m_afExtent[0],
                                                                        (c & 2) ? kShape.m_afExtent[1] : -kShape.m_afExtent[1],
                                                                        (c & 4) ? kShape.m_afExtent[2] : -kShape.m_afExtent[2])));
            spBox->spTree = std::make_unique<NiTriangleTree>(12, kCubeList, spBox->kCorners.data(),
                                                             spBox->kCorners.data(), 1);
            spBox->spTree->SetTimeStep(kStep);
            spBox->spTree->SetVelocity(spBox->kVelocity);
            kBoxes.push_back(std::move(spBox));
        }
    }
};

Scene& GetScene()
{
    static Scene s_kScene;
    return s_kScene;
}

// One step through the trees: every box tree against both mesh trees, to triangle level. The
// result is the number of boxes in contact; pbInContact (when given) gets each box's answer.
uint32_t TreeStep(Scene& kScene, std::vector<bool>* pbInContact = nullptr)
{
    uint32_t uiHits = 0;
    for (size_t n = 0; n < kScene.kBoxes.size(); ++n)
    {
        Box& kBox = *kScene.kBoxes[n];
        bool bAny = false;
        for (Patch& kPatch : kScene.akPatch)
        {
            bool bCollided = false;
            kBox.spTree->FindCollisions(kPatch.spTree.get(), nullptr, nullptr, nullptr, nullptr, -1, -1, bCollided);
            bAny |= bCollided;
        }
        uiHits += bAny ? 1u : 0u;
        if (pbInContact)
            (*pbInContact)[n] = bAny;
    }
    return uiHits;
}

#if MAROVA_BENCH_PEER
btIndexedMesh PeerPart(Patch& kPatch)
{
    btIndexedMesh kMesh;
    kMesh.m_numTriangles = static_cast<int>(kPatch.kList.size() / 3);
    kMesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(kPatch.kList.data());
    kMesh.m_triangleIndexStride = 3 * sizeof(uint16_t);
    kMesh.m_numVertices = static_cast<int>(kPatch.kPoints.size());
    kMesh.m_vertexBase = reinterpret_cast<const unsigned char*>(kPatch.kPoints.data());
    kMesh.m_vertexStride = sizeof(NiPoint3);
    kMesh.m_indexType = PHY_SHORT;
    kMesh.m_vertexType = PHY_FLOAT;
    return kMesh;
}

// The same scene in the peer: one collision world with the mesh as bounding-volume tree shapes
// over our own arrays (one shape over both halves, or one per half when bSplit), and one box shape
// per box (default margin, or margin 0 when bSplit).
struct PeerScene
{
    btDefaultCollisionConfiguration kConfiguration;
    btCollisionDispatcher kDispatcher{&kConfiguration};
    btDbvtBroadphase kBroadphase;
    btCollisionWorld kWorld{&kDispatcher, &kBroadphase, &kConfiguration};
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> kArrays;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> kMeshes;
    std::vector<std::unique_ptr<btCollisionObject>> kObjects;
    std::vector<std::unique_ptr<btBoxShape>> kBoxes;

    PeerScene(Scene& kScene, bool bSplit)
    {
        if (bSplit)
        {
            for (Patch& kPatch : kScene.akPatch)
            {
                auto spArray = std::make_unique<btTriangleIndexVertexArray>();
                spArray->addIndexedMesh(PeerPart(kPatch), PHY_SHORT);
                AddMesh(std::move(spArray));
            }
        }
        else
        {
            auto spArray = std::make_unique<btTriangleIndexVertexArray>();
            for (Patch& kPatch : kScene.akPatch)
                spArray->addIndexedMesh(PeerPart(kPatch), PHY_SHORT);
            AddMesh(std::move(spArray));
        }
        kWorld.updateAabbs();
        for (auto& spBox : kScene.kBoxes)
        {
            const float* afExtent = spBox->kVolume.m_kBox.m_afExtent;
            auto spShape = std::make_unique<btBoxShape>(btVector3(afExtent[0], afExtent[1], afExtent[2]));
            if (bSplit)
                spShape->setMargin(0.0f);
            kBoxes.push_back(std::move(spShape));
        }
    }

    void AddMesh(std::unique_ptr<btTriangleIndexVertexArray> spArray)
    {
        auto spMesh = std::make_unique<btBvhTriangleMeshShape>(spArray.get(), true);
        auto spObject = std::make_unique<btCollisionObject>();
        spObject->setCollisionShape(spMesh.get());
        kWorld.addCollisionObject(spObject.get());
        kArrays.push_back(std::move(spArray));
        kMeshes.push_back(std::move(spMesh));
        kObjects.push_back(std::move(spObject));
    }
};

PeerScene& GetPeerScene(Scene& kScene)
{
    static PeerScene s_kPeer(kScene, false);
    return s_kPeer;
}

PeerScene& GetSplitPeerScene(Scene& kScene)
{
    static PeerScene s_kPeer(kScene, true);
    return s_kPeer;
}

// Every box swept from its centre over its step's motion; the number of boxes that hit.
uint32_t PeerStep(Scene& kScene, PeerScene& kPeer, std::vector<bool>* pbInContact = nullptr)
{
    uint32_t uiHits = 0;
    for (size_t n = 0; n < kScene.kBoxes.size(); ++n)
    {
        const Box& kBox = *kScene.kBoxes[n];
        const NiPoint3& c = kBox.kVolume.m_kBox.m_kCenter;
        const NiPoint3 e = c.Add(kBox.kVelocity.Scale(kStep));
        btTransform kFrom, kTo;
        kFrom.setIdentity();
        kTo.setIdentity();
        kFrom.setOrigin(btVector3(c.x, c.y, c.z));
        kTo.setOrigin(btVector3(e.x, e.y, e.z));
        btCollisionWorld::ClosestConvexResultCallback kResult(kFrom.getOrigin(), kTo.getOrigin());
        kPeer.kWorld.convexSweepTest(kPeer.kBoxes[n].get(), kFrom, kTo, kResult, 0.0f);
        const bool bHit = kResult.hasHit();
        uiHits += bHit ? 1u : 0u;
        if (pbInContact)
            (*pbInContact)[n] = bHit;
    }
    return uiHits;
}

void BM_PeerBvhSweepStep(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    PeerScene& kPeer = GetPeerScene(kScene);
    uint32_t uiHits = 0;
    for (auto _ : kState)
        benchmark::DoNotOptimize(uiHits = PeerStep(kScene, kPeer));
    kState.counters["boxes_in_contact"] = static_cast<double>(uiHits);
}
BENCHMARK(BM_PeerBvhSweepStep)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_PeerSplitBvhSweepStep(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    PeerScene& kPeer = GetSplitPeerScene(kScene);
    uint32_t uiHits = 0;
    for (auto _ : kState)
        benchmark::DoNotOptimize(uiHits = PeerStep(kScene, kPeer));
    kState.counters["boxes_in_contact"] = static_cast<double>(uiHits);
}
BENCHMARK(BM_PeerSplitBvhSweepStep)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The tree step and the peer's usual set-up timed in the same iterations, so both see the same
// load on a shared machine.
void BM_TreeVersusPeerInterleaved(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    PeerScene& kPeer = GetPeerScene(kScene);
    using Clock = std::chrono::steady_clock;
    double fTreeMs = 0.0, fPeerMs = 0.0;
    for (auto _ : kState)
    {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(TreeStep(kScene));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(PeerStep(kScene, kPeer));
        auto t2 = Clock::now();
        const double fTree = std::chrono::duration<double>(t1 - t0).count();
        fTreeMs += fTree * 1e3;
        fPeerMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        // The reported time is the tree step's; the peer's goes to the counters.
        kState.SetIterationTime(fTree);
    }
    const double fIterations = static_cast<double>(kState.iterations());
    kState.counters["baseline_ms"] = fIterations > 0 ? fPeerMs / fIterations : 0.0;
    kState.counters["ratio"] = fPeerMs > 0.0 ? fTreeMs / fPeerMs : 0.0;
}
BENCHMARK(BM_TreeVersusPeerInterleaved)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5);
#endif

// The brute force: the first boxes against every triangle with the box-triangle find.
uint32_t BruteStep(Scene& kScene, uint32_t uiBoxes)
{
    uint32_t uiHits = 0;
    const NiPoint3 kStill;
    for (uint32_t n = 0; n < uiBoxes; ++n)
    {
        Box& kBox = *kScene.kBoxes[n];
        bool bHit = false;
        for (Patch& kPatch : kScene.akPatch)
            for (size_t t = 0; t + 2 < kPatch.kList.size(); t += 3)
            {
                float fTime;
                NiPoint3 kPoint, kN0, kN1;
                bHit |= FindBoxTriangle(kStep, kBox.kVolume, kBox.kVelocity, kPatch.kPoints[kPatch.kList[t]],
                                        kPatch.kPoints[kPatch.kList[t + 1]], kPatch.kPoints[kPatch.kList[t + 2]], kStill,
                                        fTime, kPoint, false, kN0, kN1);
            }
        uiHits += bHit ? 1u : 0u;
    }
    return uiHits;
}

void BM_TreeStep(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    uint32_t uiHits = 0;
    for (auto _ : kState)
        benchmark::DoNotOptimize(uiHits = TreeStep(kScene));
    kState.counters["boxes_in_contact"] = static_cast<double>(uiHits);
}
BENCHMARK(BM_TreeStep)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_BruteForceSubsetStep(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    uint32_t uiHits = 0;
    for (auto _ : kState)
        benchmark::DoNotOptimize(uiHits = BruteStep(kScene, kBruteBoxes));
    kState.counters["boxes_in_contact_of_10"] = static_cast<double>(uiHits);
}
BENCHMARK(BM_BruteForceSubsetStep)->Unit(benchmark::kMillisecond);

// Both in one run, with the scaled brute-force time and the ratio as counters.
void BM_TreeVersusBruteForce(benchmark::State& kState)
{
    Scene& kScene = GetScene();
    using Clock = std::chrono::steady_clock;
    double fTreeMs = 0.0, fBruteMs = 0.0;
    for (auto _ : kState)
    {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(TreeStep(kScene));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(BruteStep(kScene, kBruteBoxes));
        auto t2 = Clock::now();
        fTreeMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        fBruteMs = std::chrono::duration<double, std::milli>(t2 - t1).count() * (kBoxCount / kBruteBoxes);
    }
    kState.counters["tree_step_ms"] = fTreeMs;
    kState.counters["brute_force_all_boxes_ms"] = fBruteMs;
    kState.counters["ratio"] = fTreeMs > 0.0 ? fBruteMs / fTreeMs : 0.0;
}
BENCHMARK(BM_TreeVersusBruteForce)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    benchmark::Shutdown();
    std::printf("\n%u boxes against %u triangles, step %.2f\n", kBoxCount, 2 * kGridX * kGridY * 2, kStep);
#if MAROVA_BENCH_PEER
    Scene& kScene = GetScene();
    std::vector<bool> kTree(kBoxCount), kPeer(kBoxCount), kSplit(kBoxCount);
    const uint32_t uiTree = TreeStep(kScene, &kTree);
    const uint32_t uiPeer = PeerStep(kScene, GetPeerScene(kScene), &kPeer);
    const uint32_t uiSplit = PeerStep(kScene, GetSplitPeerScene(kScene), &kSplit);
    uint32_t uiDiffer = 0, uiSplitDiffer = 0;
    for (uint32_t n = 0; n < kBoxCount; ++n)
    {
        uiDiffer += kTree[n] != kPeer[n] ? 1u : 0u;
        uiSplitDiffer += kTree[n] != kSplit[n] ? 1u : 0u;
    }
    std::printf("boxes in contact: triangle trees %u, peer %u (%s; %u boxes answered differently; the peer's "
                "default margin widens each box)\n",
                uiTree, uiPeer, uiTree == uiPeer ? "equal" : "NOT equal", uiDiffer);
    std::printf("boxes in contact: triangle trees %u, peer split/margin 0 %u (%s; %u boxes answered differently)\n",
                uiTree, uiSplit, uiTree == uiSplit ? "equal" : "NOT equal", uiSplitDiffer);
    kReporter.PrintRatio("triangle-tree step", "BM_TreeStep", "peer BVH sweep (one tree)", "BM_PeerBvhSweepStep");
    kReporter.PrintPairedRatio("triangle-tree step", "BM_TreeVersusPeerInterleaved", "peer one tree, interleaved");
    kReporter.PrintRatio("triangle-tree step", "BM_TreeStep", "peer split, margin 0", "BM_PeerSplitBvhSweepStep");
#else
    std::printf("peer baseline not built (libbullet-dev missing)\n");
#endif
    return 0;
}
