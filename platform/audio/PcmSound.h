#pragma once
// A decoded sound: interleaved 16-bit samples with the layout of the stored form they came
// from (which byte positions refer to).
#include <cstdint>
#include <vector>

namespace miles
{
struct PcmSound
{
    std::vector<int16_t> kSamples; // interleaved
    uint16_t usChannels = 0;
    uint32_t uiRate = 0;
    uint32_t uiFrames = 0;
    // Bytes per frame and bits per sample of the stored form: as stored for PCM, the 16-bit
    // decoded form for compressed sounds.
    uint32_t uiSourceBytesPerFrame = 0;
    uint16_t usSourceBits = 0;
};
}  // namespace miles
