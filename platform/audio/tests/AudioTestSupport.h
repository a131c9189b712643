/*
 * Makes test sounds as vectors of 16-bit samples, packs them as WAVE bytes or sound files, and
 * measures what the library renders from them. LoopbackFixture starts the library before each test
 * and shuts it down afterwards; its Render pulls the output as floats, which Rms and MaxAbs reduce
 * to one number.
 */
#pragma once
// Shared fixture of the sound-layer tests: the library started on a loopback driver, helpers
// that make sound files and file images, and rendering.
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MilesSound.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace audiotest
{
constexpr int32_t kRate = 48000;

// Little-endian RIFF WAVE bytes of 16-bit interleaved samples, written field by field.
inline std::vector<uint8_t> MakeWaveBytes(const std::vector<int16_t>& kSamples, uint16_t usChannels,
    uint32_t uiRate, uint16_t usFormat = 1, uint16_t usBits = 16)
{
    std::vector<uint8_t> kOut;
    auto kU16 = [&](uint32_t v) { kOut.push_back(uint8_t(v)); kOut.push_back(uint8_t(v >> 8)); };
    auto kU32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) kOut.push_back(uint8_t(v >> (8 * i))); };
    auto kTag = [&](const char* p) { kOut.insert(kOut.end(), p, p + 4); };
    const uint32_t uiData = uint32_t(kSamples.size() * 2);
    kTag("RIFF");
    // 36 is what follows the size field before the samples: 4 bytes of WAVE, 24 of the format
    // chunk and 8 of the data chunk's header. usFormat and usBits change header fields alone; the
    // samples are written as 16 bits whatever they say.
    kU32(36 + uiData);
    kTag("WAVE");
    kTag("fmt ");
    kU32(16);
    kU16(usFormat);
    kU16(usChannels);
    kU32(uiRate);
    kU32(uiRate * usChannels * (usBits / 8));
    kU16(usChannels * (usBits / 8));
    kU16(usBits);
    kTag("data");
    kU32(uiData);
    for (int16_t s : kSamples)
        kU16(uint16_t(s));
    return kOut;
}

// A copy of the bytes in a block of the sound library.
inline void* ToBlock(const std::vector<uint8_t>& kBytes)
{
    // The library takes sound images from its own blocks, not from vector memory. The caller owns
    // the block and frees it with AIL_mem_free_lock.
    void* pvBlock = miles::AIL_mem_alloc_lock(uint32_t(kBytes.size()));
    std::memcpy(pvBlock, kBytes.data(), kBytes.size());
    return pvBlock;
}

// A ramp that never repeats within 32767 frames and is never zero.
inline std::vector<int16_t> MakeRamp(uint32_t uiFrames, uint16_t usChannels, int iStep = 7)
{
    // With step 7 frame 0 is 101, frame 1 is 108, and frame 4272 wraps to 5. Channels after the
    // first hold the negated value, so swapped stereo channels show up. The largest value, 30000,
    // fits 16 bits.
    std::vector<int16_t> kOut;
    for (uint32_t f = 0; f < uiFrames; ++f)
        for (uint16_t c = 0; c < usChannels; ++c)
            kOut.push_back(int16_t(((int(f) * iStep + 100) % 30000 + 1) * (c == 0 ? 1 : -1)));
    return kOut;
}

inline std::vector<int16_t> MakeSine(uint32_t uiFrames, double dFrequency, double dAmplitude = 12000.0)
{
    std::vector<int16_t> kOut(uiFrames);
    for (uint32_t f = 0; f < uiFrames; ++f)
        kOut[f] = int16_t(dAmplitude * std::sin(2.0 * M_PI * dFrequency * f / kRate));
    return kOut;
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder
{
public:
    TempFolder()
    {
        static int s_iCounter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders within one process.
        m_kPath = std::filesystem::temp_directory_path() /
                  ("marova_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iCounter));
        std::filesystem::create_directories(m_kPath);
    }
    ~TempFolder()
    {
        // Given an error code, remove_all doesn't throw a filesystem error, which in a destructor
        // would end the program.
        std::error_code kError;
        std::filesystem::remove_all(m_kPath, kError);
    }
    std::string File(const std::string& kName) const { return (m_kPath / kName).string(); }

private:
    std::filesystem::path m_kPath;
};

inline void WriteBytes(const std::string& kPath, const std::vector<uint8_t>& kBytes)
{
    FILE* pkFile = std::fopen(kPath.c_str(), "wb");
    // A failed ASSERT returns from this function alone; the calling test runs on.
    ASSERT_NE(pkFile, nullptr);
    std::fwrite(kBytes.data(), 1, kBytes.size(), pkFile);
    std::fclose(pkFile);
}

inline std::vector<uint8_t> ReadBytes(const std::string& kPath)
{
    std::vector<uint8_t> kOut;
    FILE* pkFile = std::fopen(kPath.c_str(), "rb");
    if (pkFile == nullptr)
        return kOut;
    uint8_t aucBuffer[4096];
    size_t uiRead;
    while ((uiRead = std::fread(aucBuffer, 1, sizeof(aucBuffer), pkFile)) > 0)
        kOut.insert(kOut.end(), aucBuffer, aucBuffer + uiRead);
    std::fclose(pkFile);
    return kOut;
}

// Writes 16-bit samples through libsndfile's writer in the given format (for example
// SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM or SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III).
inline bool WriteSoundFile(const std::string& kPath, const std::vector<int16_t>& kSamples, int iChannels,
    int iRate, int iFormat)
{
    SF_INFO kInfo{};
    kInfo.samplerate = iRate;
    kInfo.channels = iChannels;
    kInfo.format = iFormat;
    SNDFILE* pkFile = sf_open(kPath.c_str(), SFM_WRITE, &kInfo);
    if (pkFile == nullptr)
        return false;
    const sf_count_t lFrames = sf_count_t(kSamples.size() / size_t(iChannels));
    const bool bOk = sf_writef_short(pkFile, kSamples.data(), lFrames) == lFrames;
    sf_close(pkFile);
    return bOk;
}

// Reads a sound file through libsndfile as 16-bit samples (empty on failure).
inline std::vector<int16_t> ReadSoundFile(const std::string& kPath, int* piChannels = nullptr)
{
    SF_INFO kInfo{};
    SNDFILE* pkFile = sf_open(kPath.c_str(), SFM_READ, &kInfo);
    std::vector<int16_t> kOut;
    if (pkFile == nullptr)
        return kOut;
    kOut.resize(size_t(kInfo.frames) * size_t(kInfo.channels));
    // The header's frame count sizes the buffer, then the count actually read trims it, so no
    // zeros are left at the end if fewer frames were decoded.
    kOut.resize(size_t(sf_readf_short(pkFile, kOut.data(), kInfo.frames)) * size_t(kInfo.channels));
    if (piChannels)
        *piChannels = kInfo.channels;
    sf_close(pkFile);
    return kOut;
}

inline float ToFloat(int16_t s) { return float(s) / 32768.0f; }

// uiStart and uiCount are frames, uiStride is the channel count and uiOffset the channel: frame
// 2400 of the right channel in stereo is index 2400 * 2 + 1 = 4801. The caller has to keep the
// range within kData.
inline double Rms(const std::vector<float>& kData, size_t uiStart, size_t uiCount, size_t uiStride = 1,
    size_t uiOffset = 0)
{
    double dSum = 0.0;
    size_t uiN = 0;
    for (size_t i = uiStart; i < uiStart + uiCount; ++i, ++uiN)
    {
        const double d = kData[i * uiStride + uiOffset];
        dSum += d * d;
    }
    return uiN ? std::sqrt(dSum / double(uiN)) : 0.0;
}

// The bounds are vector indices, not frames, so stereo frame 4800 is index 9600; an end past the
// data is cut to its size.
inline double MaxAbs(const std::vector<float>& kData, size_t uiBegin = 0, size_t uiEnd = size_t(-1))
{
    double dMax = 0.0;
    for (size_t i = uiBegin; i < std::min(uiEnd, kData.size()); ++i)
        dMax = std::max(dMax, double(std::fabs(kData[i])));
    return dMax;
}

// The library started on a loopback driver of the channel count.
class LoopbackFixture : public ::testing::Test
{
protected:
    void StartLibrary(int32_t iChannels)
    {
        // The loopback output is chosen before the driver is opened. A failed ASSERT here makes
        // SetUp fail, and GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(miles::UseLoopbackOutput(kRate, iChannels));
        miles::AIL_startup();
        ASSERT_EQ(miles::AIL_quick_startup(1, 0, 0, 0, 0), 1) << miles::AIL_last_error();
        miles::AIL_quick_handles(&m_hDriver, nullptr, nullptr);
        ASSERT_NE(m_hDriver, nullptr);
        m_iChannels = iChannels;
    }
    void SetUp() override { StartLibrary(2); }
    void TearDown() override
    {
        miles::AIL_shutdown();
        miles::UseDeviceOutput();
        miles::SetFileNameResolver(nullptr);
        miles::SetCallTrace(nullptr);
    }
    // Renders frames (interleaved, m_iChannels per frame).
    std::vector<float> Render(uint32_t uiFrames)
    {
        // -9 lies far outside the usual range of -1 to 1, so a sample left unwritten stands out:
        // MaxAbs gives 9.
        std::vector<float> kOut(size_t(uiFrames) * size_t(m_iChannels), -9.0f);
        EXPECT_TRUE(miles::RenderLoopback(m_hDriver, kOut.data(), uiFrames));
        return kOut;
    }
    miles::HPROVIDER OpenProvider()
    {
        miles::HPROENUM hEnum = miles::HPROENUM_FIRST;
        miles::HPROVIDER hProvider = nullptr;
        const char* pcName = nullptr;
        EXPECT_EQ(miles::AIL_enumerate_3D_providers(&hEnum, &hProvider, &pcName), 1);
        EXPECT_EQ(miles::AIL_open_3D_provider(hProvider), miles::M3D_NOERR);
        return hProvider;
    }

    miles::HDIGDRIVER m_hDriver = nullptr;
    int32_t m_iChannels = 2;
};
}  // namespace audiotest
