/*
 * Plays a voice without any position in space. The constructor configures the OpenAL source once
 * and attaches the buffer; the setters then keep the clamped levels or the requested rate and pass
 * the matching gain or pitch to the source.
 */
#include "platform/audio/Sample2D.h"

#include "platform/audio/AlBuffer.h"
#include "platform/audio/SafeClamp.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cfloat>

namespace miles
{
Sample2D::Sample2D(AudioDevice& rkDevice, uint32_t uiSource, std::shared_ptr<AlBuffer> spBuffer)
    : m_kVoice(rkDevice, uiSource)
{
    // Plain sound: no position, no distance, the channels straight to the outputs.
    alSourcei(uiSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(uiSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(uiSource, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(uiSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    m_iRate = static_cast<int32_t>(spBuffer->GetRate());
    m_kVoice.SetBuffer(std::move(spBuffer));
    SetLevels(1.0f, 1.0f);
}

void Sample2D::SetLevels(float fLeft, float fRight)
{
    m_fLeft = SafeClamp(fLeft, 0.0f, 1.0f);
    m_fRight = SafeClamp(fRight, 0.0f, 1.0f);
    // One gain serves both channels: levels 0.2 and 0.8 play at 0.8.
    alSourcef(m_kVoice.GetSource(), AL_GAIN, std::max(m_fLeft, m_fRight));
}

void Sample2D::SetRate(int32_t iRate)
{
    if (iRate <= 0 || m_kVoice.GetBuffer() == nullptr)
        return;
    m_iRate = iRate;
    const float fPitch = float(iRate) / float(m_kVoice.GetBuffer()->GetRate());
    // Asking 44100 of a 22050 sound gives pitch 2; m_iRate keeps the request even when the pitch
    // is clamped.
    alSourcef(m_kVoice.GetSource(), AL_PITCH, SafeClamp(fPitch, 1.0f / 16.0f, 16.0f));
}
}  // namespace miles
