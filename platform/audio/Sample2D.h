#pragma once
// A 2-D sample of the digital driver: a stereo voice played straight to the front channels
// (mono sounds on both), with left and right levels and a playback rate.
#include "platform/audio/SampleVoice.h"

#include <cstdint>
#include <memory>

namespace miles
{
class AlBuffer;
class AudioDevice;

class Sample2D
{
public:
    // Takes over the source; plays the buffer (stereo layout) at its own rate, levels 1.
    Sample2D(AudioDevice& rkDevice, uint32_t uiSource, std::shared_ptr<AlBuffer> spBuffer);

    SampleVoice& GetVoice() { return m_kVoice; }
    // Levels 0..1 (clamped); the gain is the louder of the two.
    void SetLevels(float fLeft, float fRight);
    float GetLeft() const { return m_fLeft; }
    float GetRight() const { return m_fRight; }
    // Frames per second (0 or less is ignored).
    void SetRate(int32_t iRate);
    int32_t GetRate() const { return m_iRate; }

private:
    SampleVoice m_kVoice;
    float m_fLeft = 1.0f;
    float m_fRight = 1.0f;
    int32_t m_iRate = 0;
};
}  // namespace miles
