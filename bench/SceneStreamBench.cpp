// Scene-file stream throughput, saved to and loaded from a memory buffer, beside a plain memcpy of
// the same bytes and the allocation of the same objects without a stream:
// - a scene of the engine's own classes: 200 named nodes under one root, each with a material
//   property and 20 named triangle shapes with their own data (24 vertices with normals and
//   texture coordinates, 12 triangles);
// - a generated scene of 101,001 small test objects (1,000 nodes of 100 leaves each).
// The allocation baselines make the same objects with the same names, taken from a table made
// beforehand, so they measure allocation and not the formatting of names.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/stream/NiObjectStream.h"

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Two object graphs are built and saved once, each into a function-local static that keeps the
// root, the saved bytes and their size. The save benchmarks write the kept graph again, the load
// benchmarks read the kept bytes, the memcpy ones copy them and the allocation ones rebuild the
// graph from nothing. Each of them reports its throughput against the size of the saved file, so
// the rates of one scene can be compared directly. The test-class file has to be made before a
// load runs, because making it also registers the loaders. At the end main releases both roots
// before it unregisters the engine's loaders.
constexpr uint32_t kBenchNodeCount = 1000;
constexpr uint32_t kBenchLeavesPerNode = 100;

// A leaf: an id, a position and a counted name.
class BenchLeaf : public NiObject
{
    NI_DECLARE_TYPE_RECORD(BenchLeaf, NiObject)
public:
    static NiObject* Create() { return new BenchLeaf; }
    void LoadBinary(NiObjectStream& kStream) override
    {
        // The fields are read in exactly the order SaveBinary writes them: base part, id, three
        // floats, name. A change to one method needs the same change in the other, or every later
        // read in the stream is shifted.
        NiObject::LoadBinary(kStream);
        kStream.ReadUInt32(m_uiId);
        kStream.ReadArray(m_afPosition, 3);
        kStream.LoadCString(m_spName);
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        kStream.WriteUInt32(m_uiId);
        kStream.WriteArray(m_afPosition, 3);
        kStream.SaveCString(m_spName.get());
    }
    uint32_t m_uiId = 0;
    float m_afPosition[3] = {};
    // The leaf owns its text, and SaveBinary passes a null pointer to SaveCString when no name was
    // set.
    std::unique_ptr<char[]> m_spName;
};

// A node owning its children through a link list.
class BenchNode : public NiObject
{
    NI_DECLARE_TYPE_RECORD(BenchNode, NiObject)
public:
    static NiObject* Create() { return new BenchNode; }
    void LoadBinary(NiObjectStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        // Only the ids of the children are taken in here. The pointers are filled in later by
        // ResolveLinks, since a child may not have been read yet at this point.
        kStream.ReadLinkIdList();
    }
    void ResolveLinks(NiObjectStream& kStream) override
    {
        NiObject::ResolveLinks(kStream);
        // The count comes first and then one link per child, taken in the order SaveBinary wrote
        // them, so the children keep their order through a save and a load.
        const uint32_t uiCount = kStream.GetNextLinkCount();
        m_kChildren.reserve(uiCount);
        for (uint32_t i = 0; i < uiCount; ++i)
            m_kChildren.emplace_back(kStream.GetObjectFromLinkId());
    }
    bool RegisterForSave(NiObjectStream& kStream) override
    {
        // When the base class answers false, the walk stops here: the children are not visited
        // through this node and the caller gets the same answer.
        if (!NiObject::RegisterForSave(kStream))
            return false;
        // Every child is dereferenced, so the list must hold no null entries when a scene is
        // saved. The children's own answers are not needed and are dropped.
        for (const NiRefPtr<NiObject>& spChild : m_kChildren)
            spChild->RegisterForSave(kStream);
        return true;
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        // The count goes before the links because ReadLinkIdList has to know how many ids follow.
        // A node without children still writes its zero.
        kStream.WriteUInt32(uint32_t(m_kChildren.size()));
        for (const NiRefPtr<NiObject>& spChild : m_kChildren)
            kStream.SaveLinkId(spChild.get());
    }
    std::vector<NiRefPtr<NiObject>> m_kChildren;
};

// The leaf names "leaf<id>", made once so that building a scene only copies them.
const std::vector<std::string>& GetBenchLeafNames()
{
    // The table is filled on the first call and then kept. GetBenchSceneFile builds a scene before
    // any benchmark runs, so the formatting of the names is never part of a timed loop.
    static const std::vector<std::string> s_kNames = [] {
        std::vector<std::string> kNames;
        for (uint32_t i = 0; i < kBenchNodeCount * kBenchLeavesPerNode; ++i)
            kNames.push_back("leaf" + std::to_string(i));
        return kNames;
    }();
    return s_kNames;
}

NiRefPtr<BenchNode> BuildBenchScene()
{
    const std::vector<std::string>& kNames = GetBenchLeafNames();
    NiRefPtr<BenchNode> spRoot = new BenchNode;
    for (uint32_t n = 0; n < kBenchNodeCount; ++n)
    {
        // The raw pointer is held by nothing until it is put into the root's list below, where a
        // counted reference takes it over.
        BenchNode* pkNode = new BenchNode;
        for (uint32_t i = 0; i < kBenchLeavesPerNode; ++i)
        {
            BenchLeaf* pkLeaf = new BenchLeaf;
            // The id is also the index into the name table: leaf 5 of node 3 gets id 305 and the
            // name "leaf305". The highest id is 999 * 100 + 99 = 99,999, the last entry of the
            // table.
            pkLeaf->m_uiId = n * kBenchLeavesPerNode + i;
            pkLeaf->m_afPosition[0] = float(i);
            pkLeaf->m_afPosition[1] = float(n);
            pkLeaf->m_afPosition[2] = 1.0f;
            const std::string& kName = kNames[pkLeaf->m_uiId];
            // The characters are left uninitialised because the copy below fills all of them. The
            // extra byte is for the terminating zero, which is copied along with the text.
            pkLeaf->m_spName = std::make_unique_for_overwrite<char[]>(kName.size() + 1);
            std::memcpy(pkLeaf->m_spName.get(), kName.c_str(), kName.size() + 1);
            pkNode->m_kChildren.emplace_back(pkLeaf);
        }
        spRoot->m_kChildren.emplace_back(pkNode);
    }
    return spRoot;
}

constexpr uint32_t kRealNodeCount = 200;
constexpr uint32_t kRealShapesPerNode = 20;
constexpr uint16_t kRealVertices = 24;
constexpr uint16_t kRealTriangles = 12;
// One root, and for each node the node itself, its material and two objects per shape (the shape
// and its data): 1 + 200 * (2 + 2 * 20) = 8,401.
constexpr uint32_t kRealObjectCount = 1 + kRealNodeCount * (2 + 2 * kRealShapesPerNode);

struct RealSceneNames
{
    std::vector<std::string> m_kNodes;
    std::vector<std::string> m_kShapes;
};

const RealSceneNames& GetRealSceneNames()
{
    // The shape names lie in one flat list, node after node, so shape i of node n is found at n *
    // kRealShapesPerNode + i. BuildRealScene relies on that order.
    static const RealSceneNames s_kNames = [] {
        RealSceneNames kNames;
        for (uint32_t n = 0; n < kRealNodeCount; ++n)
        {
            kNames.m_kNodes.push_back("node" + std::to_string(n));
            for (uint32_t i = 0; i < kRealShapesPerNode; ++i)
                kNames.m_kShapes.push_back("shape" + std::to_string(n) + "_" + std::to_string(i));
        }
        return kNames;
    }();
    return s_kNames;
}

NiTriShapeData* MakeRealShapeData(uint32_t uiSeed)
{
    // The arrays come from new[] and are passed on to the shape data at the end; nothing here
    // frees them.
    NiPoint3* pkVertex = new NiPoint3[kRealVertices];
    NiPoint3* pkNormal = new NiPoint3[kRealVertices];
    NiFloatPair* pkTexture = new NiFloatPair[kRealVertices];
    for (uint16_t v = 0; v < kRealVertices; ++v)
    {
        // The 24 vertices form a grid of 4 columns and 6 rows, and the seed only moves the whole
        // grid in z. Vertex 23 lies at x 3, y 5 and gets the texture coordinates (1, 1), because
        // the divisors 3 and 5 are the highest column and row.
        pkVertex[v] = NiPoint3(float(v % 4), float(v / 4), float(uiSeed % 7));
        pkNormal[v] = NiPoint3(0.0f, 0.0f, 1.0f);
        pkTexture[v] = NiFloatPair{float(v % 4) / 3.0f, float(v / 4) / 5.0f};
    }
    uint16_t* pusList = new uint16_t[kRealTriangles * 3];
    for (uint16_t t = 0; t < kRealTriangles * 3; ++t)
        pusList[t] = uint16_t((t + uiSeed) % kRealVertices);
    return new NiTriShapeData(kRealVertices, pkVertex, pkNormal, nullptr, pkTexture, 1, 0, kRealTriangles, pusList);
}

NiRefPtr<NiNode> BuildRealScene()
{
    const RealSceneNames& kNames = GetRealSceneNames();
    NiRefPtr<NiNode> spRoot = new NiNode(kRealNodeCount);
    spRoot->SetName("root");
    for (uint32_t n = 0; n < kRealNodeCount; ++n)
    {
        NiNode* pkNode = new NiNode(kRealShapesPerNode);
        pkNode->SetName(kNames.m_kNodes[n].c_str());
        pkNode->SetTranslate(float(n), 0.0f, 0.0f);
        NiMaterialProperty* pkMaterial = new NiMaterialProperty;
        // The alpha alternates between 0.5 for even nodes and 1.0 for odd ones.
        pkMaterial->SetAlpha(0.5f + float(n % 2) / 2.0f);
        pkNode->AttachProperty(pkMaterial);
        for (uint32_t i = 0; i < kRealShapesPerNode; ++i)
        {
            // The running number of the shape serves as the seed of its data and as the index of
            // its name. Shape 4 of node 3 is number 64, so its vertices lie at z = 64 % 7 = 1 and
            // its index list starts at 64 % 24 = 16.
            NiTriShape* pkShape = new NiTriShape(MakeRealShapeData(n * kRealShapesPerNode + i));
            pkShape->SetName(kNames.m_kShapes[n * kRealShapesPerNode + i].c_str());
            pkShape->SetTranslate(0.0f, float(i), 0.0f);
            pkNode->AttachChild(pkShape);
        }
        spRoot->AttachChild(pkNode);
    }
    return spRoot;
}

struct RealSceneFile
{
    NiRefPtr<NiNode> spRoot;
    std::unique_ptr<unsigned char[]> spBytes;
    uint32_t uiSize = 0;
};

RealSceneFile& GetRealSceneFile()
{
    // The root is kept beside the bytes so that the save benchmark writes the very graph these
    // bytes came from. The reference returned is not const, which lets main release the root.
    static RealSceneFile s_kFile = [] {
        RealSceneFile kFile;
        kFile.spRoot = BuildRealScene();
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(kFile.spRoot.get());
        kStream.Save(kFile.spBytes, kFile.uiSize);
        return kFile;
    }();
    return s_kFile;
}

struct BenchSceneFile
{
    NiRefPtr<BenchNode> spRoot;
    std::unique_ptr<unsigned char[]> spBytes;
    uint32_t uiSize = 0;
};

BenchSceneFile& GetBenchSceneFile()
{
    static BenchSceneFile s_kFile = [] {
        // The engine's loaders for the real scene, and the stream's registry for the test classes.
        RegisterMainLoaders();
        // The names registered here are the class names given to NI_DECLARE_TYPE_RECORD in the two
        // test classes; renaming a class means changing both places.
        NiObjectStream::RegisterLoader("BenchLeaf", &BenchLeaf::Create);
        NiObjectStream::RegisterLoader("BenchNode", &BenchNode::Create);
        BenchSceneFile kFile;
        kFile.spRoot = BuildBenchScene();
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(kFile.spRoot.get());
        kStream.Save(kFile.spBytes, kFile.uiSize);
        return kFile;
    }();
    return s_kFile;
}

// The root, and for each node the node and its leaves: 1 + 1,000 * (1 + 100) = 101,001.
constexpr uint32_t kBenchObjectCount = 1 + kBenchNodeCount * (1 + kBenchLeavesPerNode);

void BM_RealSceneSave(benchmark::State& kState)
{
    RealSceneFile& kFile = GetRealSceneFile();
    for (auto _ : kState)
    {
        // A new stream and a new buffer are used in each iteration, so making and releasing them
        // is part of the measured time.
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(kFile.spRoot.get());
        std::unique_ptr<unsigned char[]> spBytes;
        uint32_t uiSize = 0;
        // The graph does not change between iterations, so a save has to give the size of the
        // first one. A different size is treated as a failure even if Save itself succeeds.
        if (!kStream.Save(spBytes, uiSize) || uiSize != kFile.uiSize)
            kState.SkipWithError("save failed");
        benchmark::DoNotOptimize(spBytes.get());
    }
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
    kState.counters["objects"] = kRealObjectCount;
}
BENCHMARK(BM_RealSceneSave)->Unit(benchmark::kMillisecond);

void BM_RealSceneLoad(benchmark::State& kState)
{
    RealSceneFile& kFile = GetRealSceneFile();
    for (auto _ : kState)
    {
        NiObjectStream kStream;
        // The object count covers the top-level objects only. One root was inserted before the
        // save, so 1 is expected here and not the 8,401 objects of the whole scene.
        if (!kStream.Load(kFile.spBytes.get(), kFile.uiSize) || kStream.GetObjectCount() != 1)
            kState.SkipWithError("load failed");
        benchmark::DoNotOptimize(kStream.GetObjectAt(0));
    }
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
    kState.counters["objects"] = kRealObjectCount;
}
BENCHMARK(BM_RealSceneLoad)->Unit(benchmark::kMillisecond);

// The same engine objects made, named, filled and linked, and released, without a stream.
void BM_RealSceneAllocateOnly(benchmark::State& kState)
{
    RealSceneFile& kFile = GetRealSceneFile();
    for (auto _ : kState)
    {
        NiRefPtr<NiNode> spRoot = BuildRealScene();
        benchmark::DoNotOptimize(spRoot.get());
    }
    // No bytes are moved in this loop. The file size is used so that the rate can be put beside
    // those of the save, the load and the memcpy.
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
}
BENCHMARK(BM_RealSceneAllocateOnly)->Unit(benchmark::kMillisecond);

void BM_RealSceneMemcpy(benchmark::State& kState)
{
    RealSceneFile& kFile = GetRealSceneFile();
    // The target is allocated before the loop, which leaves only the copy to be timed.
    std::unique_ptr<unsigned char[]> spCopy(new unsigned char[kFile.uiSize]);
    for (auto _ : kState)
    {
        std::memcpy(spCopy.get(), kFile.spBytes.get(), kFile.uiSize);
        benchmark::DoNotOptimize(spCopy.get());
        // The same bytes are copied to the same place each time. Without this barrier the compiler
        // could treat the repeated writes as unneeded and drop them.
        benchmark::ClobberMemory();
    }
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
}
BENCHMARK(BM_RealSceneMemcpy)->Unit(benchmark::kMillisecond);

void BM_SceneSave(benchmark::State& kState)
{
    BenchSceneFile& kFile = GetBenchSceneFile();
    for (auto _ : kState)
    {
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(kFile.spRoot.get());
        std::unique_ptr<unsigned char[]> spBytes;
        uint32_t uiSize = 0;
        // The kept size is the reference here as well: the 101,001 objects must produce the same
        // number of bytes in each iteration.
        if (!kStream.Save(spBytes, uiSize) || uiSize != kFile.uiSize)
            kState.SkipWithError("save failed");
        benchmark::DoNotOptimize(spBytes.get());
    }
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
    kState.counters["objects"] = kBenchObjectCount;
}
BENCHMARK(BM_SceneSave)->Unit(benchmark::kMillisecond);

void BM_SceneLoad(benchmark::State& kState)
{
    BenchSceneFile& kFile = GetBenchSceneFile();
    for (auto _ : kState)
    {
        NiObjectStream kStream;
        // Only the root counts as a top-level object; the nodes and leaves are reached through its
        // links.
        if (!kStream.Load(kFile.spBytes.get(), kFile.uiSize) || kStream.GetObjectCount() != 1)
            kState.SkipWithError("load failed");
        benchmark::DoNotOptimize(kStream.GetObjectAt(0));
    }
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
    kState.counters["objects"] = kBenchObjectCount;
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// The allocation part of a load alone: the same objects made, texts allocated, children linked
// and everything released, without reading anything.
void BM_SceneAllocateOnly(benchmark::State& kState)
{
    BenchSceneFile& kFile = GetBenchSceneFile();
    for (auto _ : kState)
    {
        // The names are copied from the ready table, so the work is one allocation per object, one
        // per name and the growth of the child lists.
        NiRefPtr<BenchNode> spRoot = BuildBenchScene();
        benchmark::DoNotOptimize(spRoot.get());
    }
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
}
BENCHMARK(BM_SceneAllocateOnly)->Unit(benchmark::kMillisecond);

void BM_SceneMemcpy(benchmark::State& kState)
{
    BenchSceneFile& kFile = GetBenchSceneFile();
    std::unique_ptr<unsigned char[]> spCopy(new unsigned char[kFile.uiSize]);
    for (auto _ : kState)
    {
        std::memcpy(spCopy.get(), kFile.spBytes.get(), kFile.uiSize);
        benchmark::DoNotOptimize(spCopy.get());
        benchmark::ClobberMemory();
    }
    kState.SetBytesProcessed(int64_t(kState.iterations()) * kFile.uiSize);
}
BENCHMARK(BM_SceneMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // This call comes before the one for the engine scene and before the benchmarks run, because
    // the loaders are registered inside it. It also keeps the building of the scenes out of the
    // timings, even when a filter selects a single benchmark.
    const BenchSceneFile& kFile = GetBenchSceneFile();
    const RealSceneFile& kReal = GetRealSceneFile();
    BenchSummaryReporter kReporter;
    // The reporter keeps the results of the run, from which the ratios below are taken by
    // benchmark name. The strings must therefore match the names of the benchmark functions.
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    std::printf("\nengine scene: %u objects, %u bytes\n", kRealObjectCount, kReal.uiSize);
    kReporter.PrintRatio("save", "BM_RealSceneSave", "load", "BM_RealSceneLoad");
    kReporter.PrintRatio("save", "BM_RealSceneSave", "memcpy", "BM_RealSceneMemcpy");
    kReporter.PrintRatio("load", "BM_RealSceneLoad", "memcpy", "BM_RealSceneMemcpy");
    kReporter.PrintRatio("load", "BM_RealSceneLoad", "allocation alone", "BM_RealSceneAllocateOnly");
    std::printf("\ntest-class scene: %u objects, %u bytes\n", kBenchObjectCount, kFile.uiSize);
    kReporter.PrintRatio("save", "BM_SceneSave", "load", "BM_SceneLoad");
    kReporter.PrintRatio("save", "BM_SceneSave", "memcpy", "BM_SceneMemcpy");
    kReporter.PrintRatio("load", "BM_SceneLoad", "memcpy", "BM_SceneMemcpy");
    kReporter.PrintRatio("load", "BM_SceneLoad", "allocation alone", "BM_SceneAllocateOnly");
    benchmark::Shutdown();
    // The statics would otherwise hold their graphs until after main has returned. Releasing them
    // here destroys the objects while the engine's loaders are still registered; the getters only
    // hand out the existing statics and build nothing again.
    GetRealSceneFile().spRoot = nullptr;
    GetBenchSceneFile().spRoot = nullptr;
    UnregisterMainLoaders();
    return 0;
}
