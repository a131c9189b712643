#pragma once
// An OpenAL buffer holding one decoded sound, shared by the voices that play it (the buffer is
// deleted with its last holder, which must first have detached it from its source).
#include "platform/audio/PcmSound.h"

#include <cstdint>
#include <memory>

namespace miles
{
class AlBuffer
{
public:
    // How the sound is laid out for playing: mixed down to mono (positioned sound) or spread to
    // stereo (2-D sound: mono duplicated, further channels dropped).
    enum class Layout
    {
        MONO,
        STEREO
    };

    // A buffer of the sound in the layout; null when OpenAL refuses it.
    static std::shared_ptr<AlBuffer> Create(const PcmSound& kSound, Layout eLayout);
    ~AlBuffer();
    AlBuffer(const AlBuffer&) = delete;
    AlBuffer& operator=(const AlBuffer&) = delete;

    uint32_t GetId() const { return m_uiId; }
    uint32_t GetFrames() const { return m_uiFrames; }
    uint32_t GetRate() const { return m_uiRate; }
    // The stored form's bytes per frame (byte positions) and bits per sample.
    uint32_t GetSourceBytesPerFrame() const { return m_uiSourceBytesPerFrame; }

    // Converts interleaved samples of any channel count into the layout.
    static void ConvertLayout(const int16_t* psIn, uint32_t uiFrames, uint16_t usChannels, Layout eLayout,
        int16_t* psOut);

private:
    AlBuffer() = default;

    uint32_t m_uiId = 0;
    uint32_t m_uiFrames = 0;
    uint32_t m_uiRate = 0;
    uint32_t m_uiSourceBytesPerFrame = 0;
};
}  // namespace miles
