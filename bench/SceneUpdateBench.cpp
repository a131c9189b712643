// The scene update over a tree of 100,111 objects: a root, 10, 100 and 1,000 nodes below it, and
// 99 triangle shapes under each of the 1,000 (all sharing one small triangle data). Every object
// has its own turned and shifted local transform. Our step is the root's Update without
// controllers: every world transform composed from the parent's, every shape's model bound placed
// in the world, every node's bound merged from its children's.
//
// The peer baseline is the peer scene-graph library (libopenscenegraph-dev) over the same tree:
// matrix transforms for the nodes and the shapes, each shape's transform holding one shared geode
// of one triangle. Two peer lines:
// - the main one is the peer's own update traversal as its users run it to move every object:
//   each transform carries an update callback that sets its matrix (an animation step), the
//   library's update visitor runs over the tree with a new frame number, then the root's bound is
//   asked for, which recomputes every bound the new matrices made stale. The peer keeps no world
//   transforms (its culling composes them later), so it does less than our step.
// - the second, labelled line is the earlier baseline: a node visitor that composes every world
//   matrix on a stack and keeps it, and marks every bound dirty, then the root's bound. The peer's
//   bounds stay in each parent's own frame, so it places no bound in the world and its geode bound
//   is computed once for all shapes.
#include "bench/BenchSummary.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#if MAROVA_BENCH_PEER
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osgUtil/UpdateVisitor>
#endif

namespace
{
constexpr int kFanOut = 10;
constexpr int kShapesPerNode = 99;
constexpr int kObjectCount = 1 + 10 + 100 + 1000 + 1000 * kShapesPerNode;

// The local placement of the i-th child: a small turn about z and a shift.
struct Placement
{
    float fAngle;
    float x, y, z;
};

Placement PlacementOf(int i)
{
    return {0.01f * static_cast<float>(i % 17), static_cast<float>(i % 7) - 3.0f, static_cast<float>(i % 5) - 2.0f,
            0.5f * static_cast<float>(i % 3)};
}

struct OurScene
{
    NiRefPtr<NiNode> spRoot;
    NiRefPtr<NiTriShapeData> spData;

    OurScene()
    {
        NiPoint3* pkVertex = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
        uint16_t* pusList = new uint16_t[3]{0, 1, 2};
        spData = new NiTriShapeData(3, pkVertex, nullptr, nullptr, nullptr, 0, 0, 1, pusList);
        spRoot = new NiNode;
        int iNext = 0;
        Fill(spRoot.get(), 1, iNext);
        spRoot->Update(0.0f, false);
    }

    void Place(NiAVObject* pkObject, int i)
    {
        const Placement k = PlacementOf(i);
        NiMatrix3x3 kTurn;
        kTurn.FromZAngle(k.fAngle);
        pkObject->SetRotate(kTurn);
        pkObject->SetTranslate(k.x, k.y, k.z);
    }

    void Fill(NiNode* pkNode, int iLevel, int& riNext)
    {
        if (iLevel == 4)
        {
            for (int s = 0; s < kShapesPerNode; ++s)
            {
                NiTriShape* pkShape = new NiTriShape(spData.get());
                Place(pkShape, riNext++);
                pkNode->AttachChild(pkShape);
            }
            return;
        }
        for (int c = 0; c < kFanOut; ++c)
        {
            NiNode* pkChild = new NiNode;
            Place(pkChild, riNext++);
            pkNode->AttachChild(pkChild);
            Fill(pkChild, iLevel + 1, riNext);
        }
    }
};

void BM_SceneUpdate(benchmark::State& kState)
{
    static OurScene s_kScene;
    float fTime = 0.0f;
    for (auto _ : kState)
    {
        s_kScene.spRoot->Update(fTime, false);
        fTime += 0.01f;
        benchmark::DoNotOptimize(s_kScene.spRoot->GetWorldBound().m_fRadius);
    }
    kState.SetItemsProcessed(kState.iterations() * kObjectCount);
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5);

#if MAROVA_BENCH_PEER
struct PeerScene
{
    osg::ref_ptr<osg::MatrixTransform> spRoot;
    osg::ref_ptr<osg::Geode> spShape;

    PeerScene()
    {
        osg::ref_ptr<osg::Geometry> spGeometry = new osg::Geometry;
        osg::ref_ptr<osg::Vec3Array> spVertices = new osg::Vec3Array;
        spVertices->push_back(osg::Vec3(0, 0, 0));
        spVertices->push_back(osg::Vec3(1, 0, 0));
        spVertices->push_back(osg::Vec3(0, 1, 0));
        spGeometry->setVertexArray(spVertices.get());
        spGeometry->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::TRIANGLES, 0, 3));
        spShape = new osg::Geode;
        spShape->addDrawable(spGeometry.get());
        spRoot = new osg::MatrixTransform;
        int iNext = 0;
        Fill(spRoot.get(), 1, iNext);
        spRoot->getBound();
    }

    // An animation step of one transform: its matrix set again, then its children.
    class SetMatrixCallback : public osg::NodeCallback
    {
    public:
        explicit SetMatrixCallback(const osg::Matrix& kMatrix) : m_kMatrix(kMatrix) {}
        void operator()(osg::Node* pkNode, osg::NodeVisitor* pkVisitor) override
        {
            static_cast<osg::MatrixTransform*>(pkNode)->setMatrix(m_kMatrix);
            traverse(pkNode, pkVisitor);
        }

    private:
        osg::Matrix m_kMatrix;
    };

    static osg::MatrixTransform* Placed(int i)
    {
        const Placement k = PlacementOf(i);
        osg::MatrixTransform* pkTransform = new osg::MatrixTransform;
        const osg::Matrix kMatrix =
            osg::Matrix::rotate(k.fAngle, osg::Vec3(0, 0, 1)) * osg::Matrix::translate(k.x, k.y, k.z);
        pkTransform->setMatrix(kMatrix);
        pkTransform->setUpdateCallback(new SetMatrixCallback(kMatrix));
        return pkTransform;
    }

    void Fill(osg::Group* pkGroup, int iLevel, int& riNext)
    {
        if (iLevel == 4)
        {
            for (int s = 0; s < kShapesPerNode; ++s)
            {
                osg::MatrixTransform* pkShape = Placed(riNext++);
                pkShape->addChild(spShape.get());
                pkGroup->addChild(pkShape);
            }
            return;
        }
        for (int c = 0; c < kFanOut; ++c)
        {
            osg::MatrixTransform* pkChild = Placed(riNext++);
            pkGroup->addChild(pkChild);
            Fill(pkChild, iLevel + 1, riNext);
        }
    }
};

// Composes and keeps every world matrix, and marks every bound for recomputation.
class WorldVisitor : public osg::NodeVisitor
{
public:
    WorldVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
    {
        m_kWorld.resize(kObjectCount);
        m_kStack.reserve(8);
    }

    void Run(osg::MatrixTransform& kRoot)
    {
        m_uiNext = 0;
        m_kStack.assign(1, osg::Matrix::identity());
        kRoot.accept(*this);
    }

    void apply(osg::MatrixTransform& kTransform) override
    {
        kTransform.dirtyBound();
        const osg::Matrix kWorld = kTransform.getMatrix() * m_kStack.back();
        m_kWorld[m_uiNext++] = kWorld;
        m_kStack.push_back(kWorld);
        traverse(kTransform);
        m_kStack.pop_back();
    }

    void apply(osg::Geode&) override {}

private:
    std::vector<osg::Matrix> m_kWorld;
    std::vector<osg::Matrix> m_kStack;
    size_t m_uiNext = 0;
};

PeerScene& GetPeerScene()
{
    static PeerScene s_kScene;
    return s_kScene;
}

// The peer's own update traversal, then the root's bound.
void BM_PeerUpdateTraversal(benchmark::State& kState)
{
    PeerScene& rkScene = GetPeerScene();
    osgUtil::UpdateVisitor kVisitor;
    osg::ref_ptr<osg::FrameStamp> spStamp = new osg::FrameStamp;
    kVisitor.setFrameStamp(spStamp.get());
    unsigned int uiFrame = 0;
    for (auto _ : kState)
    {
        spStamp->setFrameNumber(++uiFrame);
        spStamp->setSimulationTime(0.01 * uiFrame);
        kVisitor.setTraversalNumber(uiFrame);
        rkScene.spRoot->accept(kVisitor);
        benchmark::DoNotOptimize(rkScene.spRoot->getBound().radius());
    }
    kState.SetItemsProcessed(kState.iterations() * kObjectCount);
}
BENCHMARK(BM_PeerUpdateTraversal)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_PeerSceneUpdate(benchmark::State& kState)
{
    PeerScene& rkScene = GetPeerScene();
    static WorldVisitor s_kVisitor;
    for (auto _ : kState)
    {
        s_kVisitor.Run(*rkScene.spRoot);
        benchmark::DoNotOptimize(rkScene.spRoot->getBound().radius());
    }
    kState.SetItemsProcessed(kState.iterations() * kObjectCount);
}
BENCHMARK(BM_PeerSceneUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5);
#endif
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    benchmark::Shutdown();
    std::printf("\n%d objects (1,111 nodes, %d shapes)\n", kObjectCount, 1000 * kShapesPerNode);
#if MAROVA_BENCH_PEER
    kReporter.PrintRatio("scene update", "BM_SceneUpdate", "peer update traversal", "BM_PeerUpdateTraversal");
    kReporter.PrintRatio("scene update", "BM_SceneUpdate", "peer world-matrix visitor", "BM_PeerSceneUpdate");
#else
    std::printf("peer baseline not built (libopenscenegraph-dev missing)\n");
#endif
    return 0;
}
