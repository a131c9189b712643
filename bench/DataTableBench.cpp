// Loading data tables against their floor: a set of generated tables of 50 MB in all (half of
// them scrambled), loaded with DataTable::Load (read, restore, row walk, MD5), beside the same
// files read whole into kept buffers plus the MD5 of the same bytes. The program ends with the
// median of each and their ratio.
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBenchTableCount = 10;
constexpr size_t kBenchTotalBytes = 50u * 1024u * 1024u;

struct BenchTableSet
{
    std::string m_kFolder;  // game form, trailing backslash
    std::vector<std::string> m_kPaths;
    size_t m_uiTotalBytes = 0;

    BenchTableSet()
    {
        m_kFolder = os::CreateTempDirectory("marova_table_bench_");
        if (m_kFolder.empty())
            std::fprintf(stderr, "cannot make a temporary folder\n");
        const size_t uiBytesPerTable = kBenchTotalBytes / kBenchTableCount;
        for (int t = 0; t < kBenchTableCount; ++t)
        {
            DataTableWriter kWriter(1000 + static_cast<uint32_t>(t));
            kWriter.SetScrambled(t % 2 == 1);
            for (int c = 0; c < 12; ++c)
                kWriter.AddColumn("Column" + std::to_string(c), 1, 4);
            size_t uiBytes = 52 + 56 * 12;
            uint32_t uiRow = 0;
            while (uiBytes < uiBytesPerTable)
            {
                // Rows of 120 to 375 bytes: an id, numbers and a name.
                TableRowBuilder kRow;
                kRow.PutU16(static_cast<uint16_t>(uiRow)).PutU32(uiRow * 7).PutU32(uiRow ^ 0x5A5A5A5A);
                kRow.PutText("Row " + std::to_string(uiRow), 32);
                kRow.PutZeros(78 + (uiRow * 37) % 256).PutTerminatedText("a sample text of the row");
                uiBytes += kRow.GetLength() + 2;
                kWriter.AddRow(kRow);
                ++uiRow;
            }
            const std::string kPath = m_kFolder + "BenchTable" + std::to_string(t) + ".qzt";
            if (!kWriter.WriteFile(kPath.c_str()))
                std::fprintf(stderr, "cannot write %s\n", kPath.c_str());
            m_kPaths.push_back(kPath);
            const int64_t iSize = os::GetFileSize(kPath.c_str());
            m_uiTotalBytes += iSize > 0 ? static_cast<size_t>(iSize) : 0;
        }
    }
    ~BenchTableSet()
    {
        if (!m_kFolder.empty())
            os::RemoveDirectoryTree(m_kFolder.c_str());
    }
};

BenchTableSet& GetBenchTables()
{
    static BenchTableSet s_kTables;
    return s_kTables;
}

void BM_LoadDataTables(benchmark::State& kState)
{
    BenchTableSet& kSet = GetBenchTables();
    std::vector<std::unique_ptr<DataTable>> kTables;
    for (size_t i = 0; i < kSet.m_kPaths.size(); ++i)
        kTables.push_back(std::make_unique<DataTable>());
    for (auto _ : kState)
    {
        for (size_t i = 0; i < kSet.m_kPaths.size(); ++i)
        {
            // As the table classes do: the buffer is allocated afresh for every load.
            kTables[i]->FreeFile();
            if (!kTables[i]->Load(kSet.m_kPaths[i].c_str()))
                kState.SkipWithError("load failed");
            benchmark::DoNotOptimize(kTables[i]->GetRow(kTables[i]->GetRowCount() - 1));
        }
    }
    kState.SetBytesProcessed(static_cast<int64_t>(kState.iterations()) * static_cast<int64_t>(kSet.m_uiTotalBytes));
}
BENCHMARK(BM_LoadDataTables)->Unit(benchmark::kMillisecond);

// The floor of a load: the same files opened and read as a load reads them, each into a fresh
// unfilled buffer kept alive until the next round as a loaded table keeps its own, and the MD5 of
// the same bytes a load computes.
void BM_ReadFilesAndDigest(benchmark::State& kState)
{
    BenchTableSet& kSet = GetBenchTables();
    std::vector<std::unique_ptr<uint8_t[]>> kBuffers(kSet.m_kPaths.size());
    for (auto _ : kState)
    {
        for (size_t i = 0; i < kSet.m_kPaths.size(); ++i)
        {
            os::File kFile = os::File::Open(kSet.m_kPaths[i].c_str(), os::FileMode::Read);
            const int64_t iSize = kFile ? kFile.Size() : -1;
            if (iSize < 0)
            {
                kState.SkipWithError("open failed");
                break;
            }
            kBuffers[i].reset();
            kBuffers[i] = std::make_unique_for_overwrite<uint8_t[]>(size_t(iSize) + 1);
            if (kFile.Read(kBuffers[i].get(), size_t(iSize)) != size_t(iSize))
            {
                kState.SkipWithError("read failed");
                break;
            }
            const std::string kDigest = ComputeMd5Text(kBuffers[i].get(), size_t(iSize));
            benchmark::DoNotOptimize(kDigest.data());
        }
    }
    kState.SetBytesProcessed(static_cast<int64_t>(kState.iterations()) * static_cast<int64_t>(kSet.m_uiTotalBytes));
}
BENCHMARK(BM_ReadFilesAndDigest)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    GetBenchTables();
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    std::printf("\n%.1f MB in %d tables\n", static_cast<double>(GetBenchTables().m_uiTotalBytes) / (1024.0 * 1024.0),
                kBenchTableCount);
    kReporter.PrintRatio("load", "BM_LoadDataTables", "read files + MD5", "BM_ReadFilesAndDigest");
    benchmark::Shutdown();
    return 0;
}
