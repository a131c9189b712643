#include "platform/audio/WaveImage.h"

#include <cstring>

namespace miles
{
namespace
{
uint16_t WaveReadU16(const uint8_t* puc) { return static_cast<uint16_t>(puc[0] | (puc[1] << 8)); }
uint32_t WaveReadU32(const uint8_t* puc)
{
    return uint32_t(puc[0]) | (uint32_t(puc[1]) << 8) | (uint32_t(puc[2]) << 16) | (uint32_t(puc[3]) << 24);
}
void WavePutU16(std::vector<uint8_t>& rkOut, uint16_t us)
{
    rkOut.push_back(static_cast<uint8_t>(us));
    rkOut.push_back(static_cast<uint8_t>(us >> 8));
}
void WavePutU32(std::vector<uint8_t>& rkOut, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rkOut.push_back(static_cast<uint8_t>(ui >> (8 * i)));
}
void WavePutTag(std::vector<uint8_t>& rkOut, const char* pcTag) { rkOut.insert(rkOut.end(), pcTag, pcTag + 4); }

constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatImaAdpcm = 0x0011;
}  // namespace

std::optional<WaveLayout> WaveImage::Parse(const uint8_t* pucImage, size_t uiSize)
{
    if (pucImage == nullptr || uiSize < 12 || std::memcmp(pucImage, "RIFF", 4) != 0 ||
        std::memcmp(pucImage + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WaveLayout kLayout;
    bool bHaveFormat = false;
    bool bHaveData = false;
    bool bHaveFact = false;
    uint32_t uiFactFrames = 0;
    size_t uiPos = 12;
    // Chunk headers are read only while 8 bytes remain; chunk bodies are cut to the image.
    while (uiPos + 8 <= uiSize)
    {
        const uint8_t* pucChunk = pucImage + uiPos;
        const uint32_t uiChunkSize = WaveReadU32(pucChunk + 4);
        const size_t uiBodyPos = uiPos + 8;
        const size_t uiAvailable = uiSize - uiBodyPos;
        const size_t uiBodySize = uiChunkSize < uiAvailable ? uiChunkSize : uiAvailable;
        const uint8_t* pucBody = pucImage + uiBodyPos;

        if (std::memcmp(pucChunk, "fmt ", 4) == 0 && !bHaveFormat)
        {
            if (uiBodySize < 16)
                return std::nullopt;
            kLayout.usFormatTag = WaveReadU16(pucBody);
            kLayout.usChannels = WaveReadU16(pucBody + 2);
            kLayout.uiRate = WaveReadU32(pucBody + 4);
            kLayout.uiBlockAlign = WaveReadU16(pucBody + 12);
            kLayout.usBitsPerSample = WaveReadU16(pucBody + 14);
            // An extensible header names the real format in the first two bytes of its GUID.
            if (kLayout.usFormatTag == kWaveFormatExtensible && uiBodySize >= 26)
                kLayout.usFormatTag = WaveReadU16(pucBody + 24);
            bHaveFormat = true;
        }
        else if (std::memcmp(pucChunk, "fact", 4) == 0 && uiBodySize >= 4)
        {
            uiFactFrames = WaveReadU32(pucBody);
            bHaveFact = true;
        }
        else if (std::memcmp(pucChunk, "data", 4) == 0 && !bHaveData)
        {
            kLayout.pucData = pucBody;
            kLayout.uiDataSize = static_cast<uint32_t>(uiBodySize);
            bHaveData = true;
        }
        // Chunks are padded to an even size.
        const uint64_t ulNext = uint64_t(uiBodyPos) + uiChunkSize + (uiChunkSize & 1u);
        if (ulNext > uiSize)
            break;
        uiPos = static_cast<size_t>(ulNext);
    }
    if (!bHaveFormat || !bHaveData || kLayout.usChannels == 0 || kLayout.uiRate == 0 || kLayout.uiBlockAlign == 0)
        return std::nullopt;

    if (kLayout.usFormatTag == kWaveFormatPcm)
        kLayout.uiFrames = kLayout.uiDataSize / kLayout.uiBlockAlign;
    else if (kLayout.usFormatTag == kWaveFormatImaAdpcm)
        // Counted from the blocks: writers disagree on what the fact chunk of ADPCM holds.
        kLayout.uiFrames = ImaAdpcmFrames(kLayout.uiDataSize, kLayout.uiBlockAlign, kLayout.usChannels);
    else if (bHaveFact)
        kLayout.uiFrames = uiFactFrames;
    return kLayout;
}

uint32_t WaveImage::ImaAdpcmFrames(uint32_t uiDataSize, uint32_t uiBlockAlign, uint16_t usChannels)
{
    const uint32_t uiHeader = 4u * usChannels;
    if (usChannels == 0 || uiBlockAlign <= uiHeader)
        return 0;
    // Each channel header holds one frame; every 4 bytes per channel then hold 8 more.
    auto kFramesOf = [&](uint32_t uiBytes) -> uint64_t {
        if (uiBytes < uiHeader)
            return 0;
        return 1 + uint64_t(uiBytes - uiHeader) / (4u * usChannels) * 8u;
    };
    const uint64_t ulFrames = uint64_t(uiDataSize / uiBlockAlign) * kFramesOf(uiBlockAlign) +
                              kFramesOf(uiDataSize % uiBlockAlign);
    return ulFrames > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ulFrames);
}

std::vector<uint8_t> WaveImage::BuildPcm16(const int16_t* psSamples, uint32_t uiFrames, uint16_t usChannels,
    uint32_t uiRate)
{
    const uint32_t uiDataSize = uiFrames * usChannels * 2u;
    std::vector<uint8_t> kOut;
    kOut.reserve(44 + uiDataSize);
    WavePutTag(kOut, "RIFF");
    WavePutU32(kOut, 36 + uiDataSize);
    WavePutTag(kOut, "WAVE");
    WavePutTag(kOut, "fmt ");
    WavePutU32(kOut, 16);
    WavePutU16(kOut, kWaveFormatPcm);
    WavePutU16(kOut, usChannels);
    WavePutU32(kOut, uiRate);
    WavePutU32(kOut, uiRate * usChannels * 2u);
    WavePutU16(kOut, static_cast<uint16_t>(usChannels * 2u));
    WavePutU16(kOut, 16);
    WavePutTag(kOut, "data");
    WavePutU32(kOut, uiDataSize);
    for (uint32_t i = 0; i < uiFrames * usChannels; ++i)
        WavePutU16(kOut, static_cast<uint16_t>(psSamples[i]));
    return kOut;
}
}  // namespace miles
