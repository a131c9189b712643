/*
 * Plays one buffer a set number of times on an OpenAL source. Begin queues the first copies, Serve
 * replaces the played ones while m_iPassesToQueue lasts, and Refresh notices the end. m_eState is
 * kept apart from OpenAL's own state, which reads stopped both at the end and when the queue
 * merely ran dry. A finite loop longer than its first copies needs Serve called regularly, or it
 * falls silent once they are used up.
 */
#include "platform/audio/SampleVoice.h"

#include "platform/audio/AlBuffer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MilesTypes.h"

#include <AL/al.h>

#include <algorithm>
#include <vector>

namespace miles
{
SampleVoice::SampleVoice(AudioDevice& rkDevice, uint32_t uiSource) : m_rkDevice(rkDevice), m_uiSource(uiSource) {}

SampleVoice::~SampleVoice()
{
    // The source lets go of the buffer before the buffer may be deleted.
    m_rkDevice.DeleteSource(m_uiSource);
}

void SampleVoice::SetBuffer(std::shared_ptr<AlBuffer> spBuffer)
{
    // OpenAL refuses a buffer change on a playing source, so the stop comes first.
    alSourceStop(m_uiSource);
    alSourcei(m_uiSource, AL_BUFFER, 0);
    alSourceRewind(m_uiSource);
    m_spBuffer = std::move(spBuffer);
    m_eState = State::DONE;
    m_iPassesToQueue = 0;
    m_uiStartFrame = 0;
}

void SampleVoice::SetLoopCount(int32_t iLoopCount)
{
    m_iLoopCount = iLoopCount < 0 ? 1 : iLoopCount;
    Refresh();
    if (m_eState == State::DONE || !m_spBuffer)
        return;
    if (m_iLoopCount == 0)
    {
        alSourcei(m_uiSource, AL_LOOPING, AL_TRUE);
        m_iPassesToQueue = 0;
        return;
    }
    alSourcei(m_uiSource, AL_LOOPING, AL_FALSE);
    ALint iQueued = 0;
    ALint iProcessed = 0;
    alGetSourcei(m_uiSource, AL_BUFFERS_QUEUED, &iQueued);
    alGetSourcei(m_uiSource, AL_BUFFERS_PROCESSED, &iProcessed);
    // The pass now playing counts towards the new total: with 3 copies unplayed, a count of 5
    // leaves 2 to queue. Copies already queued stay, so a count of 1 leaves 0 to add.
    m_iPassesToQueue = std::max(0, m_iLoopCount - (iQueued - iProcessed));
}

uint32_t SampleVoice::CopiesAhead() const
{
    // Enough passes queued to cover a quarter second, so the service never lets it run dry.
    const uint64_t ulWanted = (uint64_t(m_spBuffer->GetRate()) / 4 + m_spBuffer->GetFrames() - 1) / m_spBuffer->GetFrames();
    // Rounded up: at 22050 frames a second 5512 are wanted, so a 1000-frame sound takes 6 copies,
    // and a 50-frame one stops at the limit of 64.
    return static_cast<uint32_t>(std::clamp<uint64_t>(ulWanted, 1, 64));
}

void SampleVoice::QueueCopies(uint32_t uiCount)
{
    if (uiCount == 0)
        return;
    std::vector<ALuint> kIds(uiCount, m_spBuffer->GetId());
    alSourceQueueBuffers(m_uiSource, static_cast<ALsizei>(uiCount), kIds.data());
}

void SampleVoice::Begin()
{
    alSourceStop(m_uiSource);
    alSourcei(m_uiSource, AL_BUFFER, 0);
    alSourceRewind(m_uiSource);
    if (m_iLoopCount == 0)
    {
        alSourcei(m_uiSource, AL_LOOPING, AL_TRUE);
        // Queued rather than attached, since OpenAL refuses further queueing on a source with an
        // attached buffer and SetLoopCount may turn this into a finite loop.
        QueueCopies(1);
        m_iPassesToQueue = 0;
    }
    else
    {
        alSourcei(m_uiSource, AL_LOOPING, AL_FALSE);
        const uint32_t uiNow = std::min<uint32_t>(static_cast<uint32_t>(m_iLoopCount), CopiesAhead());
        QueueCopies(uiNow);
        m_iPassesToQueue = m_iLoopCount - static_cast<int32_t>(uiNow);
    }
    if (m_uiStartFrame > 0)
        alSourcei(m_uiSource, AL_SAMPLE_OFFSET, static_cast<ALint>(m_uiStartFrame));
    alSourcePlay(m_uiSource);
    m_uiStartFrame = 0;
    m_eState = State::PLAYING;
}

void SampleVoice::Refresh()
{
    if (m_eState != State::PLAYING || !m_spBuffer)
        return;
    ALint iState = 0;
    alGetSourcei(m_uiSource, AL_SOURCE_STATE, &iState);
    if (iState == AL_STOPPED && m_iPassesToQueue == 0)
    {
        m_eState = State::DONE;
        m_uiStartFrame = 0;
    }
}

void SampleVoice::Start()
{
    if (!m_spBuffer)
        return;
    // Without this, a sound that has ended since the last call would still count as playing and
    // not start again.
    Refresh();
    if (m_eState == State::PLAYING)
        return;
    if (m_eState == State::STOPPED)
    {
        Resume();
        return;
    }
    Begin();
}

void SampleVoice::Stop()
{
    // A sound that has already ended becomes DONE here instead of STOPPED.
    Refresh();
    if (m_eState != State::PLAYING)
        return;
    alSourcePause(m_uiSource);
    m_eState = State::STOPPED;
}

void SampleVoice::Resume()
{
    if (m_eState != State::STOPPED)
        return;
    alSourcePlay(m_uiSource);
    m_eState = State::PLAYING;
}

uint32_t SampleVoice::GetStatus()
{
    if (!m_spBuffer)
        return SMP_FREE;
    Refresh();
    switch (m_eState)
    {
    case State::PLAYING:
        return SMP_PLAYING;
    case State::STOPPED:
        return SMP_STOPPED;
    default:
        return SMP_DONE;
    }
}

uint32_t SampleVoice::GetFrame()
{
    if (!m_spBuffer)
        return 0;
    Refresh();
    if (m_eState == State::DONE)
        return m_uiStartFrame;
    ALint iOffset = 0;
    alGetSourcei(m_uiSource, AL_SAMPLE_OFFSET, &iOffset);
    // The offset runs over the whole queue, so 2500 in a 1000-frame sound is frame 500 of its
    // pass.
    return static_cast<uint32_t>(std::max(iOffset, 0)) % m_spBuffer->GetFrames();
}

void SampleVoice::SetFrame(uint32_t uiFrame)
{
    if (!m_spBuffer)
        return;
    uiFrame = std::min(uiFrame, m_spBuffer->GetFrames() - 1);
    Refresh();
    if (m_eState == State::DONE)
    {
        m_uiStartFrame = uiFrame;
        return;
    }
    // Offsets count from the first queued buffer: drop the passes already played first.
    Serve();
    alSourcei(m_uiSource, AL_SAMPLE_OFFSET, static_cast<ALint>(uiFrame));
}

void SampleVoice::Serve()
{
    if (m_eState != State::PLAYING || !m_spBuffer || m_iLoopCount == 0)
        return;
    ALint iState = 0;
    ALint iProcessed = 0;
    // The state is read before the count: a source seen as stopped has processed its whole queue,
    // so the count is complete and no played copy is left to be heard again.
    alGetSourcei(m_uiSource, AL_SOURCE_STATE, &iState);
    alGetSourcei(m_uiSource, AL_BUFFERS_PROCESSED, &iProcessed);
    if (iProcessed > 0)
    {
        std::vector<ALuint> kDone(static_cast<size_t>(iProcessed));
        alSourceUnqueueBuffers(m_uiSource, iProcessed, kDone.data());
    }
    // One new copy per played one keeps the queue at its length: with 2 played and 5 passes left,
    // 2 are queued and 3 remain.
    const uint32_t uiMore = std::min<uint32_t>(static_cast<uint32_t>(std::max(iProcessed, 0)),
        static_cast<uint32_t>(m_iPassesToQueue));
    QueueCopies(uiMore);
    m_iPassesToQueue -= static_cast<int32_t>(uiMore);
    if (iState == AL_STOPPED)
    {
        ALint iQueued = 0;
        alGetSourcei(m_uiSource, AL_BUFFERS_QUEUED, &iQueued);
        if (iQueued > 0)
            alSourcePlay(m_uiSource);
        else
        {
            m_eState = State::DONE;
            m_uiStartFrame = 0;
        }
    }
}
}  // namespace miles
