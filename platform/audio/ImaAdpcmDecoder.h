#pragma once
// Decoder of IMA ADPCM as stored in WAVE data chunks: blocks of uiBlockAlign bytes, each
// starting with one 4-byte header per channel (first sample, step index, a reserved byte),
// followed by groups of 4 bytes per channel in turn, each group holding 8 four-bit codes of
// its channel, low nibble first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace miles
{
class ImaAdpcmDecoder
{
public:
    // Interleaved 16-bit samples of at most uiMaxFrames frames decoded from uiSize bytes. A
    // short last block gives the frames it holds. Empty for no channels (or more than 8), or a
    // block too small for the channel headers.
    static std::vector<int16_t> Decode(const uint8_t* pucData, size_t uiSize, uint16_t usChannels,
        uint32_t uiBlockAlign, uint32_t uiMaxFrames);
};
}  // namespace miles
