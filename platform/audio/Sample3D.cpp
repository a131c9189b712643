/*
 * Places a voice in space and keeps its settings on the OpenAL source. The setters store their
 * values, then pass them on directly or through a helper: ApplyGain for volume and range,
 * ApplyFilters for the reverb send and muffling, while Apply sends the position, velocity and
 * direction. The listener position is a reference to shared state, so a listener move reaches the
 * gain only when ApplyGain runs again.
 */
#include "platform/audio/Sample3D.h"

#include "platform/audio/AlBuffer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SafeClamp.h"

#include <AL/al.h>
#include <AL/efx.h>

#include <algorithm>
#include <cfloat>

namespace miles
{
Sample3D::Sample3D(AudioDevice& rkDevice, uint32_t uiSource, const Vector3& rkListenerPosition)
    : m_rkDevice(rkDevice), m_kVoice(rkDevice, uiSource), m_rkListenerPosition(rkListenerPosition)
{
    alSourcei(uiSource, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(uiSource, AL_ROLLOFF_FACTOR, 1.0f);
    m_uiDirectFilter = rkDevice.CreateLowpassFilter();
    m_uiSendFilter = rkDevice.CreateLowpassFilter();
    SetDistances(m_fMaxDistance, m_fMinDistance);
    SetCone(m_fConeInner, m_fConeOuter, m_fConeOuterVolume);
    Apply();
    ApplyFilters();
}

Sample3D::~Sample3D()
{
    // The source goes first (with the voice's destructor it would go after the filters).
    const uint32_t uiSource = m_kVoice.GetSource();
    alSourceStop(uiSource);
    // The voice deletes the source only after this body has run, so it is still valid here;
    // unhooking both filters first leaves neither attached when they are deleted.
    alSourcei(uiSource, AL_DIRECT_FILTER, AL_FILTER_NULL);
    alSource3i(uiSource, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    m_rkDevice.DeleteFilter(m_uiDirectFilter);
    m_rkDevice.DeleteFilter(m_uiSendFilter);
}

void Sample3D::SetBuffer(std::shared_ptr<AlBuffer> spBuffer)
{
    m_iRate = spBuffer ? static_cast<int32_t>(spBuffer->GetRate()) : 0;
    // A pitch left by SetRate for the previous sound would otherwise carry over to the new one.
    alSourcef(m_kVoice.GetSource(), AL_PITCH, 1.0f);
    m_kVoice.SetBuffer(std::move(spBuffer));
}

void Sample3D::SetVolume(float fVolume)
{
    m_fVolume = SafeClamp(fVolume, 0.0f, 1.0f);
    ApplyGain();
}

void Sample3D::SetCone(float fInner, float fOuter, float fOuterVolume)
{
    m_fConeInner = SafeClamp(fInner, 0.0f, 360.0f);
    m_fConeOuter = SafeClamp(fOuter, 0.0f, 360.0f);
    m_fConeOuterVolume = SafeClamp(fOuterVolume, 0.0f, 1.0f);
    const ALuint uiSource = m_kVoice.GetSource();
    alSourcef(uiSource, AL_CONE_INNER_ANGLE, m_fConeInner);
    alSourcef(uiSource, AL_CONE_OUTER_ANGLE, m_fConeOuter);
    alSourcef(uiSource, AL_CONE_OUTER_GAIN, m_fConeOuterVolume);
}

void Sample3D::GetCone(float& rfInner, float& rfOuter, float& rfOuterVolume) const
{
    rfInner = m_fConeInner;
    rfOuter = m_fConeOuter;
    rfOuterVolume = m_fConeOuterVolume;
}

void Sample3D::SetDistances(float fMax, float fMin)
{
    m_fMinDistance = SafeClamp(fMin, 0.0f, FLT_MAX);
    // The minimum is settled first because it is the lower bound here: a maximum of 5 with a
    // minimum of 10 becomes 10.
    m_fMaxDistance = SafeClamp(fMax, m_fMinDistance, FLT_MAX);
    const ALuint uiSource = m_kVoice.GetSource();
    alSourcef(uiSource, AL_REFERENCE_DISTANCE, m_fMinDistance);
    alSourcef(uiSource, AL_MAX_DISTANCE, m_fMaxDistance);
    ApplyGain();
}

void Sample3D::SetRate(int32_t iRate)
{
    const AlBuffer* pkBuffer = m_kVoice.GetBuffer();
    if (iRate <= 0 || pkBuffer == nullptr)
        return;
    m_iRate = iRate;
    const float fPitch = float(iRate) / float(pkBuffer->GetRate());
    alSourcef(m_kVoice.GetSource(), AL_PITCH, SafeClamp(fPitch, 1.0f / 16.0f, 16.0f));
}

void Sample3D::SetEffectsLevel(float fLevel)
{
    m_fEffectsLevel = SafeClamp(fLevel, 0.0f, 1.0f);
    ApplyFilters();
}

void Sample3D::SetOcclusion(float fOcclusion)
{
    m_fOcclusion = SafeClamp(fOcclusion, 0.0f, 1.0f);
    ApplyFilters();
}

void Sample3D::SetObstruction(float fObstruction)
{
    m_fObstruction = SafeClamp(fObstruction, 0.0f, 1.0f);
    ApplyFilters();
}

void Sample3D::ApplyGain()
{
    const float fDX = m_kPosition.x - m_rkListenerPosition.x;
    const float fDY = m_kPosition.y - m_rkListenerPosition.y;
    const float fDZ = m_kPosition.z - m_rkListenerPosition.z;
    // Squares are compared, so no root is needed: with a maximum of 200, an offset of (120, 160,
    // 0) gives 40000 on both sides and still sounds. OpenAL's default distance model merely stops
    // attenuating at AL_MAX_DISTANCE, so silence beyond it has to come from the gain.
    const bool bInRange = fDX * fDX + fDY * fDY + fDZ * fDZ <= m_fMaxDistance * m_fMaxDistance;
    alSourcef(m_kVoice.GetSource(), AL_GAIN, bInRange ? m_fVolume : 0.0f);
}

void Sample3D::Apply()
{
    const ALuint uiSource = m_kVoice.GetSource();
    // Negating z in all three vectors converts left-handed coordinates to OpenAL's right-handed
    // ones; the stored vectors stay unflipped for ApplyGain.
    alSource3f(uiSource, AL_POSITION, m_kPosition.x, m_kPosition.y, -m_kPosition.z);
    alSource3f(uiSource, AL_VELOCITY, m_kVelocity.x, m_kVelocity.y, -m_kVelocity.z);
    alSource3f(uiSource, AL_DIRECTION, m_kFront.x, m_kFront.y, -m_kFront.z);
    ApplyGain();
}

void Sample3D::ApplyFilters()
{
    // Without effects the levels are still stored, so the getters answer them.
    if (!m_rkDevice.HasEffects())
        return;
    const ALuint uiSource = m_kVoice.GetSource();
    // Obstruction muffles the direct path; occlusion the direct path and the room's share.
    m_rkDevice.SetLowpass(m_uiDirectFilter, 1.0f, (1.0f - m_fObstruction) * (1.0f - m_fOcclusion));
    // OpenAL copies a filter's settings when it is attached, so it must be attached again after
    // each change. Obstruction 0.5 with occlusion 0.5 gives 0.25 for the direct path and 0.5 for
    // the send.
    alSourcei(uiSource, AL_DIRECT_FILTER, static_cast<ALint>(m_uiDirectFilter));
    m_rkDevice.SetLowpass(m_uiSendFilter, m_fEffectsLevel, 1.0f - m_fOcclusion);
    if (m_fEffectsLevel > 0.0f)
        alSource3i(uiSource, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(m_rkDevice.GetReverbSlot()), 0,
            static_cast<ALint>(m_uiSendFilter));
    else
        alSource3i(uiSource, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
}
}  // namespace miles
