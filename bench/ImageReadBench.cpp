// Image reading throughput: a 2048 x 2048 image decoded from memory by each reader (TGA plain
// and run-length, BMP, SGI plain and run-length, DDS in DXT1 and as 32-bit masks, PNG), and DXT1
// decompression, each beside a memcpy of the decoded bytes in the same run. The ratio of a
// decode to its memcpy is the cost of the format over moving the bytes. Each iteration times the
// decode and then its memcpy, so the two see the same load (the machine is shared and its load
// moves within seconds); the printed ratio is the median over the repetitions. The memcpy-only
// runs are kept for the plain throughput figure.
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/texture/ImageReader.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/BmpImageReader.h"
#include "engine/render/images/DdsImageReader.h"
#include "engine/render/images/DxtBlockDecoder.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/render/images/SgiImageReader.h"
#include "engine/render/images/TgaImageReader.h"

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kBenchSide = 2048;
using BenchBytes = std::vector<uint8_t>;

// A photo-like pattern: smooth gradients with a little pseudo-random grain, so run lengths and
// compression behave as on real pictures rather than on flat colour.
uint8_t BenchSample(uint32_t x, uint32_t y, uint32_t c)
{
    uint32_t uiHash = (x * 73856093u) ^ (y * 19349663u) ^ (c * 83492791u);
    uiHash ^= uiHash >> 13;
    const uint32_t uiBase = (c == 0 ? x : c == 1 ? y : (x + y) / 2) / 8;
    return uint8_t(uiBase + (uiHash & 3));
}

void BenchPut16(BenchBytes& a, uint32_t v)
{
    a.push_back(uint8_t(v));
    a.push_back(uint8_t(v >> 8));
}

void BenchPut32(BenchBytes& a, uint32_t v)
{
    BenchPut16(a, v);
    BenchPut16(a, v >> 16);
}

void BenchPut16Be(BenchBytes& a, uint32_t v)
{
    a.push_back(uint8_t(v >> 8));
    a.push_back(uint8_t(v));
}

void BenchPut32Be(BenchBytes& a, uint32_t v)
{
    BenchPut16Be(a, v >> 16);
    BenchPut16Be(a, v);
}

BenchBytes BenchTga(bool bRunLength)
{
    BenchBytes a = {0, 0, uint8_t(bRunLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    BenchPut16(a, kBenchSide);
    BenchPut16(a, kBenchSide);
    a.push_back(24);
    a.push_back(0x20);
    for (uint32_t y = 0; y < kBenchSide; ++y)
    {
        for (uint32_t x = 0; x < kBenchSide;)
        {
            if (!bRunLength)
            {
                a.insert(a.end(), {BenchSample(x, y, 2), BenchSample(x, y, 1), BenchSample(x, y, 0)});
                ++x;
                continue;
            }
            // Alternate runs of 8 equal pixels and raw packets of 8.
            if ((x / 8) % 2 == 0)
            {
                a.insert(a.end(), {uint8_t(0x80 + 7), BenchSample(x, y, 2), BenchSample(x, y, 1), BenchSample(x, y, 0)});
            }
            else
            {
                a.push_back(7);
                for (uint32_t i = 0; i < 8; ++i)
                    a.insert(a.end(), {BenchSample(x + i, y, 2), BenchSample(x + i, y, 1), BenchSample(x + i, y, 0)});
            }
            x += 8;
        }
    }
    return a;
}

BenchBytes BenchBmp()
{
    BenchBytes a;
    BenchPut16(a, 0x4D42);
    BenchPut32(a, 54 + kBenchSide * kBenchSide * 3);
    BenchPut32(a, 0);
    BenchPut32(a, 54);
    BenchPut32(a, 40);
    BenchPut32(a, kBenchSide);
    BenchPut32(a, kBenchSide);
    BenchPut16(a, 1);
    BenchPut16(a, 24);
    for (int i = 0; i < 6; ++i)
        BenchPut32(a, 0);
    for (uint32_t y = 0; y < kBenchSide; ++y)
        for (uint32_t x = 0; x < kBenchSide; ++x)
            a.insert(a.end(), {BenchSample(x, y, 2), BenchSample(x, y, 1), BenchSample(x, y, 0)});
    return a;
}

BenchBytes BenchSgi(bool bRunLength)
{
    BenchBytes a;
    BenchPut16Be(a, 474);
    a.push_back(bRunLength ? 1 : 0);
    a.push_back(1);
    BenchPut16Be(a, 3);
    BenchPut16Be(a, kBenchSide);
    BenchPut16Be(a, kBenchSide);
    BenchPut16Be(a, 3);
    a.resize(512, 0);
    if (!bRunLength)
    {
        for (uint32_t c = 0; c < 3; ++c)
            for (uint32_t y = 0; y < kBenchSide; ++y)
                for (uint32_t x = 0; x < kBenchSide; ++x)
                    a.push_back(BenchSample(x, y, c));
        return a;
    }
    // Each row: literal packets of 64 values.
    std::vector<BenchBytes> aaRows;
    for (uint32_t c = 0; c < 3; ++c)
    {
        for (uint32_t y = 0; y < kBenchSide; ++y)
        {
            BenchBytes aRow;
            for (uint32_t x = 0; x < kBenchSide; x += 64)
            {
                aRow.push_back(0x80 | 64);
                for (uint32_t i = 0; i < 64; ++i)
                    aRow.push_back(BenchSample(x + i, y, c));
            }
            aRow.push_back(0);
            aaRows.push_back(aRow);
        }
    }
    uint32_t uiOffset = 512 + 8 * uint32_t(aaRows.size());
    for (const BenchBytes& aRow : aaRows)
    {
        BenchPut32Be(a, uiOffset);
        uiOffset += uint32_t(aRow.size());
    }
    for (const BenchBytes& aRow : aaRows)
        BenchPut32Be(a, uint32_t(aRow.size()));
    for (const BenchBytes& aRow : aaRows)
        a.insert(a.end(), aRow.begin(), aRow.end());
    return a;
}

BenchBytes BenchDdsHeader(uint32_t uiPfFlags, uint32_t uiFourCc, uint32_t uiBits, const uint32_t auiMasks[4])
{
    BenchBytes a;
    for (uint32_t v : {0x20534444u, 124u, 0x1007u, kBenchSide, kBenchSide, 0u, 0u, 0u})
        BenchPut32(a, v);
    a.resize(a.size() + 44, 0);
    for (uint32_t v : {32u, uiPfFlags, uiFourCc, uiBits, auiMasks[0], auiMasks[1], auiMasks[2], auiMasks[3], 0x1000u, 0u})
        BenchPut32(a, v);
    a.resize(a.size() + 12, 0);
    return a;
}

BenchBytes BenchDxt1Blocks()
{
    BenchBytes a;
    for (uint32_t by = 0; by < kBenchSide / 4; ++by)
    {
        for (uint32_t bx = 0; bx < kBenchSide / 4; ++bx)
        {
            const uint32_t uiColor0 = ((bx & 31) << 11) | ((by & 63) << 5) | 31;
            BenchPut16(a, uiColor0);
            BenchPut16(a, uiColor0 >> 1);
            BenchPut32(a, (bx * 2654435761u) ^ by);
        }
    }
    return a;
}

BenchBytes BenchDds(bool bDxt1)
{
    if (bDxt1)
    {
        const uint32_t auiNone[4] = {0, 0, 0, 0};
        BenchBytes a = BenchDdsHeader(0x4, 0x31545844u, 0, auiNone);
        const BenchBytes aBlocks = BenchDxt1Blocks();
        a.insert(a.end(), aBlocks.begin(), aBlocks.end());
        return a;
    }
    const uint32_t auiMasks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    BenchBytes a = BenchDdsHeader(0x41, 0, 32, auiMasks);
    for (uint32_t y = 0; y < kBenchSide; ++y)
        for (uint32_t x = 0; x < kBenchSide; ++x)
            a.insert(a.end(), {BenchSample(x, y, 2), BenchSample(x, y, 1), BenchSample(x, y, 0), 255});
    return a;
}

void BenchPngWrite(png_structp pkPng, png_bytep pucData, size_t uiLength)
{
    BenchBytes* pa = static_cast<BenchBytes*>(png_get_io_ptr(pkPng));
    pa->insert(pa->end(), pucData, pucData + uiLength);
}

void BenchPngFlush(png_structp)
{
}

BenchBytes BenchPng()
{
    BenchBytes aOut;
    BenchBytes aImage(size_t(kBenchSide) * kBenchSide * 3);
    std::vector<png_bytep> apRows(kBenchSide);
    for (uint32_t y = 0; y < kBenchSide; ++y)
    {
        apRows[y] = aImage.data() + size_t(y) * kBenchSide * 3;
        for (uint32_t x = 0; x < kBenchSide; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                apRows[y][x * 3 + c] = BenchSample(x, y, c);
    }
    png_structp pkPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pkInfo = png_create_info_struct(pkPng);
    if (setjmp(png_jmpbuf(pkPng)))
    {
        png_destroy_write_struct(&pkPng, &pkInfo);
        aOut.clear();
        return aOut;
    }
    png_set_write_fn(pkPng, &aOut, &BenchPngWrite, &BenchPngFlush);
    png_set_IHDR(pkPng, pkInfo, kBenchSide, kBenchSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pkPng, pkInfo);
    png_write_image(pkPng, apRows.data());
    png_write_end(pkPng, nullptr);
    png_destroy_write_struct(&pkPng, &pkInfo);
    return aOut;
}

// A memcpy of uiBytes into fresh pixel data made as a reader makes it (same format, allocation
// and lack of zero fill), so a decode and its baseline differ only in the decoding; seconds.
double BenchTimedMemcpy(const NiPixelData& kSource, const PixelFormatDesc& kFormat)
{
    const auto kStart = std::chrono::steady_clock::now();
    NiRefPtr<NiPixelData> spDest = new NiPixelData(kBenchSide, kBenchSide, kFormat, 1, 1, NiPixelData::Fill::UNFILLED);
    std::memcpy(spDest->GetPixels(0), kSource.GetPixels(0), kSource.GetTotalSizeInBytes());
    benchmark::DoNotOptimize(spDest->GetPixels(0));
    benchmark::ClobberMemory();
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
    return fSeconds;
}

// Runs pfnWork once per iteration (its time is the benchmark's) and, right after it in the same
// iteration, the memcpy baseline of its decoded bytes, so both see the same load on a shared
// machine; counters "baseline_ms" and "ratio" carry the baseline. pfnWork answers the decoded
// bytes, or 0 when it failed.
template <typename Work>
void BenchPaired(benchmark::State& kState, const PixelFormatDesc& kBaselineFormat, Work&& kWork)
{
    NiRefPtr<NiPixelData> spSource = new NiPixelData(kBenchSide, kBenchSide, kBaselineFormat, 1, 1);
    uint64_t uiDecoded = 0;
    double fWork = 0.0, fBaseline = 0.0;
    for (auto _ : kState)
    {
        const auto kStart = std::chrono::steady_clock::now();
        uiDecoded = kWork();
        const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
        if (uiDecoded == 0)
        {
            kState.SkipWithError("decode failed");
            return;
        }
        kState.SetIterationTime(fSeconds);
        fWork += fSeconds;
        fBaseline += BenchTimedMemcpy(*spSource, kBaselineFormat);
    }
    kState.SetBytesProcessed(int64_t(kState.iterations() * uiDecoded));
    kState.counters["baseline_ms"] = fBaseline * 1e3 / double(kState.iterations());
    kState.counters["ratio"] = fBaseline > 0.0 ? fWork / fBaseline : 0.0;
}

// Decodes the file once per iteration beside the memcpy of its decoded bytes.
void BenchDecode(benchmark::State& kState, ImageReader& kReader, const BenchBytes& aFile,
                 const PixelFormatDesc& kBaselineFormat)
{
    BenchPaired(kState, kBaselineFormat, [&]() -> uint64_t {
        EngineMemoryStream kStream(aFile.data(), uint32_t(aFile.size()));
        NiRefPtr<NiPixelData> spPixels = kReader.LoadPixels(kStream, nullptr);
        if (!spPixels)
            return 0;
        benchmark::DoNotOptimize(spPixels->GetPixels(0));
        return spPixels->GetTotalSizeInBytes();
    });
    kState.counters["file_bytes"] = double(aFile.size());
}

// A memcpy of the decoded bytes alone, as in the runs before the decodes were paired.
void BenchMemcpy(benchmark::State& kState, const PixelFormatDesc& kFormat)
{
    NiRefPtr<NiPixelData> spSource = new NiPixelData(kBenchSide, kBenchSide, kFormat, 1, 1);
    const uint64_t uiBytes = spSource->GetTotalSizeInBytes();
    for (auto _ : kState)
    {
        NiRefPtr<NiPixelData> spDest =
            new NiPixelData(kBenchSide, kBenchSide, kFormat, 1, 1, NiPixelData::Fill::UNFILLED);
        std::memcpy(spDest->GetPixels(0), spSource->GetPixels(0), uiBytes);
        benchmark::DoNotOptimize(spDest->GetPixels(0));
        benchmark::ClobberMemory();
    }
    kState.SetBytesProcessed(int64_t(kState.iterations() * uiBytes));
}

constexpr uint64_t kBenchRgbaBytes = uint64_t(kBenchSide) * kBenchSide * 4;

// 24-bit uncompressed TGA, top row first. Baseline: memcpy of the decoded RGB24 bytes (2048 x
// 2048 x 3, 12 MB).
void BM_TgaDecode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchTga(false);
    TgaImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::RGB24);
}

// 24-bit run-length TGA: runs of 8 equal pixels alternating with raw packets of 8 (256 packets
// a row). Baseline: memcpy of the decoded RGB24 bytes (12 MB).
void BM_TgaRunLengthDecode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchTga(true);
    TgaImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::RGB24);
}

// 24-bit BMP, bottom row first. Baseline: memcpy of the decoded RGB24 bytes (12 MB).
void BM_BmpDecode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchBmp();
    BmpImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::RGB24);
}

// Uncompressed three-channel SGI (planes one after another). Baseline: memcpy of the decoded
// RGB24 bytes (12 MB).
void BM_SgiDecode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchSgi(false);
    SgiImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::RGB24);
}

// Run-length three-channel SGI, every channel row literal packets of 64 values (32 a row).
// Baseline: memcpy of the decoded RGB24 bytes (12 MB).
void BM_SgiRunLengthDecode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchSgi(true);
    SgiImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::RGB24);
}

// DDS holding DXT1 blocks, kept as blocks. Baseline: memcpy of the DXT1 bytes it gives (2 MB).
void BM_DdsDxt1Decode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchDds(true);
    DdsImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::DXT1);
}

// DDS of 32-bit pixels given by channel masks. Baseline: memcpy of the decoded RGBA32 bytes
// (16 MB).
void BM_DdsMasked32Decode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchDds(false);
    DdsImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::RGBA32);
}

// PNG (RGB, default filters and compression), given as RGBA32. Baseline: memcpy of the decoded
// RGBA32 bytes (16 MB).
void BM_PngDecode(benchmark::State& kState)
{
    static const BenchBytes s_aFile = BenchPng();
    PngImageReader kReader;
    BenchDecode(kState, kReader, s_aFile, PixelFormatDesc::RGBA32);
}

// DXT1 blocks decompressed to RGBA32. Baseline: memcpy of the decompressed RGBA32 bytes (16 MB).
void BM_Dxt1Decompress(benchmark::State& kState)
{
    static const BenchBytes s_aBlocks = BenchDxt1Blocks();
    NiRefPtr<NiPixelData> spSource = new NiPixelData(kBenchSide, kBenchSide, PixelFormatDesc::DXT1, 1, 1);
    std::memcpy(spSource->GetPixels(0), s_aBlocks.data(), s_aBlocks.size());
    DxtBlockDecoder kDecoder;
    BenchPaired(kState, PixelFormatDesc::RGBA32, [&]() -> uint64_t {
        NiRefPtr<NiPixelData> spResult = kDecoder.Decompress(*spSource);
        if (!spResult)
            return 0;
        benchmark::DoNotOptimize(spResult->GetPixels(0));
        return kBenchRgbaBytes;
    });
}

void BM_MemcpyRgb24(benchmark::State& kState)
{
    BenchMemcpy(kState, PixelFormatDesc::RGB24);
}

void BM_MemcpyRgba32(benchmark::State& kState)
{
    BenchMemcpy(kState, PixelFormatDesc::RGBA32);
}

void BM_MemcpyDxt1(benchmark::State& kState)
{
    BenchMemcpy(kState, PixelFormatDesc::DXT1);
}
} // namespace

// Each decode beside the memcpy of its decoded bytes: TGA, BMP and SGI give RGB24; DDS DXT1
// keeps its blocks; the 32-bit DDS, PNG and DXT1 decompression give RGBA32.
BENCHMARK(BM_MemcpyRgb24)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TgaDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_TgaRunLengthDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_BmpDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_SgiDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_SgiRunLengthDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_MemcpyDxt1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DdsDxt1Decode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_MemcpyRgba32)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DdsMasked32Decode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_Dxt1Decompress)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Image-sized blocks come from the reused heap for the decodes and the memcpy alike, rather
    // than from fresh mappings whose page faults would swamp both (and vary with the order).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    std::printf("\n%u x %u images; each decode beside a memcpy of its decoded bytes\n", kBenchSide, kBenchSide);
    kReporter.PrintPairedRatio("TGA 24-bit", "BM_TgaDecode", "memcpy RGB24");
    kReporter.PrintPairedRatio("TGA run-length", "BM_TgaRunLengthDecode", "memcpy RGB24");
    kReporter.PrintPairedRatio("BMP 24-bit", "BM_BmpDecode", "memcpy RGB24");
    kReporter.PrintPairedRatio("SGI", "BM_SgiDecode", "memcpy RGB24");
    kReporter.PrintPairedRatio("SGI run-length", "BM_SgiRunLengthDecode", "memcpy RGB24");
    kReporter.PrintPairedRatio("DDS DXT1 (blocks kept)", "BM_DdsDxt1Decode", "memcpy DXT1");
    kReporter.PrintPairedRatio("DDS 32-bit masks", "BM_DdsMasked32Decode", "memcpy RGBA32");
    kReporter.PrintPairedRatio("PNG RGB", "BM_PngDecode", "memcpy RGBA32");
    kReporter.PrintPairedRatio("DXT1 decompression", "BM_Dxt1Decompress", "memcpy RGBA32");
    benchmark::Shutdown();
    return 0;
}
