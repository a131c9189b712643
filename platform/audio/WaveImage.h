#pragma once
// RIFF WAVE images in memory: reading the layout of one (checked against the image's size) and
// building 16-bit PCM images.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace miles
{
struct WaveLayout
{
    uint16_t usFormatTag = 0;     // the sub-format's tag for an extensible header
    uint16_t usChannels = 0;
    uint16_t usBitsPerSample = 0;
    uint32_t uiRate = 0;
    uint32_t uiBlockAlign = 0;
    const uint8_t* pucData = nullptr; // the data chunk, inside the image
    uint32_t uiDataSize = 0;          // cut to what the image holds
    uint32_t uiFrames = 0;            // from the fact chunk, or computed for PCM and IMA ADPCM
};

class WaveImage
{
public:
    // The layout of a WAVE image of uiSize bytes; empty when it is not one (no RIFF/WAVE header,
    // no format or data chunk, a format chunk too short, no channels, rate or block alignment).
    static std::optional<WaveLayout> Parse(const uint8_t* pucImage, size_t uiSize);
    // Frames held by uiDataSize bytes of IMA ADPCM in blocks of uiBlockAlign bytes (a short last
    // block counts the frames it holds); 0 when the block cannot hold the channel headers.
    static uint32_t ImaAdpcmFrames(uint32_t uiDataSize, uint32_t uiBlockAlign, uint16_t usChannels);
    // A 16-bit PCM image ("RIFF", "fmt " of 16 bytes, "data") of interleaved samples.
    static std::vector<uint8_t> BuildPcm16(const int16_t* psSamples, uint32_t uiFrames,
        uint16_t usChannels, uint32_t uiRate);
};
}  // namespace miles
