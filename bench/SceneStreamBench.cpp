// Scene-file stream throughput: a generated scene of 101,001 objects (1,000 nodes of 100 leaves
// each under one root) saved to and loaded from a memory buffer, beside a plain memcpy of the
// same bytes and the allocation of the same objects without a stream.
#include "engine/core/object/NiObject.h"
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
        kStream.ReadLinkIdList();
    }
    void ResolveLinks(NiObjectStream& kStream) override
    {
        NiObject::ResolveLinks(kStream);
        const uint32_t uiCount = kStream.GetNextLinkCount();
        m_kChildren.reserve(uiCount);
        for (uint32_t i = 0; i < uiCount; ++i)
            m_kChildren.emplace_back(kStream.GetObjectFromLinkId());
    }
    bool RegisterForSave(NiObjectStream& kStream) override
    {
        if (!NiObject::RegisterForSave(kStream))
            return false;
        for (const NiRefPtr<NiObject>& spChild : m_kChildren)
            spChild->RegisterForSave(kStream);
        return true;
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        kStream.WriteUInt32(uint32_t(m_kChildren.size()));
        for (const NiRefPtr<NiObject>& spChild : m_kChildren)
            kStream.SaveLinkId(spChild.get());
    }
    std::vector<NiRefPtr<NiObject>> m_kChildren;
};

NiRefPtr<BenchNode> BuildBenchScene()
{
    NiRefPtr<BenchNode> spRoot = new BenchNode;
    for (uint32_t n = 0; n < kBenchNodeCount; ++n)
    {
        BenchNode* pkNode = new BenchNode;
        for (uint32_t i = 0; i < kBenchLeavesPerNode; ++i)
        {
            BenchLeaf* pkLeaf = new BenchLeaf;
            pkLeaf->m_uiId = n * kBenchLeavesPerNode + i;
            pkLeaf->m_afPosition[0] = float(i);
            pkLeaf->m_afPosition[1] = float(n);
            pkLeaf->m_afPosition[2] = 1.0f;
            char acName[32];
            const int iLength = std::snprintf(acName, sizeof(acName), "leaf%u", pkLeaf->m_uiId);
            pkLeaf->m_spName = std::make_unique<char[]>(size_t(iLength) + 1);
            std::memcpy(pkLeaf->m_spName.get(), acName, size_t(iLength) + 1);
            pkNode->m_kChildren.emplace_back(pkLeaf);
        }
        spRoot->m_kChildren.emplace_back(pkNode);
    }
    return spRoot;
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
        NiObjectStream::StreamStaticInit();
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

constexpr uint32_t kBenchObjectCount = 1 + kBenchNodeCount * (1 + kBenchLeavesPerNode);

void BM_SceneSave(benchmark::State& kState)
{
    BenchSceneFile& kFile = GetBenchSceneFile();
    for (auto _ : kState)
    {
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(kFile.spRoot.get());
        std::unique_ptr<unsigned char[]> spBytes;
        uint32_t uiSize = 0;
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
    const BenchSceneFile& kFile = GetBenchSceneFile();
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    std::printf("\n%u objects, %u bytes\n", kBenchObjectCount, kFile.uiSize);
    kReporter.PrintRatio("save", "BM_SceneSave", "load", "BM_SceneLoad");
    kReporter.PrintRatio("save", "BM_SceneSave", "memcpy", "BM_SceneMemcpy");
    kReporter.PrintRatio("load", "BM_SceneLoad", "memcpy", "BM_SceneMemcpy");
    kReporter.PrintRatio("load", "BM_SceneLoad", "allocation alone", "BM_SceneAllocateOnly");
    benchmark::Shutdown();
    NiObjectStream::StreamStaticShutdown();
    return 0;
}
