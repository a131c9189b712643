#pragma once
// Decoding of whole sound images in memory through libsndfile (WAVE of every encoding it reads,
// MPEG audio, and the other formats it knows), to 16-bit samples.
#include "platform/audio/PcmSound.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace miles
{
class SoundDecoder
{
public:
    // Most samples (over all channels) one decoded sound may hold: 512 MiB of 16-bit samples.
    static constexpr uint64_t kMaxSamples = uint64_t(1) << 28;

    // The decoded image of uiSize bytes; empty when libsndfile cannot read it, it has no frames
    // or channels (or more than 8), or it decodes to more than kMaxSamples samples.
    static std::optional<PcmSound> Decode(const uint8_t* pucImage, size_t uiSize);
};
}  // namespace miles
