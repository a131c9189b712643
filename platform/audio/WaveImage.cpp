#include "platform/audio/WaveImage.h"

#include <string>

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

namespace miles
{
namespace
{
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatImaAdpcm = 0x0011;
}  // namespace

std::optional<WaveLayout> WaveImage::Parse(const uint8_t* pucImage, size_t uiSize)
{
    ByteReader kImage(pucImage, uiSize);
    const std::string kRiff = kImage.FieldText(4);
    kImage.Skip(4); // the RIFF size: the image's own size is what counts
    const std::string kWave = kImage.FieldText(4);
    if (!kImage.Ok() || kRiff != "RIFF" || kWave != "WAVE")
        return std::nullopt;

    WaveLayout kLayout;
    bool bHaveFormat = false;
    bool bHaveData = false;
    bool bHaveFact = false;
    uint32_t uiFactFrames = 0;
    // Chunk headers are read only while 8 bytes remain; chunk bodies are cut to the image.
    while (kImage.Remaining() >= 8)
    {
        const std::string kTag = kImage.FieldText(4);
        const uint32_t uiChunkSize = kImage.U32();
        const size_t uiBodyPos = kImage.Position();
        ByteReader kBody = kImage.Sub(kImage.ClampCount(uiChunkSize, 1, SIZE_MAX));
        const size_t uiBodySize = kBody.Size();

        if (kTag == "fmt " && !bHaveFormat)
        {
            if (uiBodySize < 16)
                return std::nullopt;
            kLayout.usFormatTag = kBody.U16();
            kLayout.usChannels = kBody.U16();
            kLayout.uiRate = kBody.U32();
            kBody.Skip(4); // bytes per second
            kLayout.uiBlockAlign = kBody.U16();
            kLayout.usBitsPerSample = kBody.U16();
            // An extensible header names the real format in the first two bytes of its GUID.
            if (kLayout.usFormatTag == kWaveFormatExtensible && uiBodySize >= 26)
            {
                kBody.Skip(8); // extension size, valid bits, channel mask
                kLayout.usFormatTag = kBody.U16();
            }
            bHaveFormat = true;
        }
        else if (kTag == "fact" && uiBodySize >= 4)
        {
            uiFactFrames = kBody.U32();
            bHaveFact = true;
        }
        else if (kTag == "data" && !bHaveData)
        {
            kLayout.pucData = kBody.Data();
            kLayout.uiDataSize = static_cast<uint32_t>(uiBodySize);
            bHaveData = true;
        }
        // Chunks are padded to an even size.
        const uint64_t ulNext = uint64_t(uiBodyPos) + uiChunkSize + (uiChunkSize & 1u);
        if (ulNext > uiSize || !kImage.Seek(static_cast<size_t>(ulNext)))
            break;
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
    ByteWriter kOut;
    kOut.Bytes("RIFF", 4);
    kOut.U32(36 + uiDataSize);
    kOut.Bytes("WAVE", 4);
    kOut.Bytes("fmt ", 4);
    kOut.U32(16);
    kOut.U16(kWaveFormatPcm);
    kOut.U16(usChannels);
    kOut.U32(uiRate);
    kOut.U32(uiRate * usChannels * 2u);
    kOut.U16(static_cast<uint16_t>(usChannels * 2u));
    kOut.U16(16);
    kOut.Bytes("data", 4);
    kOut.U32(uiDataSize);
    for (uint32_t i = 0; i < uiFrames * usChannels; ++i)
        kOut.I16(psSamples[i]);
    return kOut.Release();
}
}  // namespace miles
