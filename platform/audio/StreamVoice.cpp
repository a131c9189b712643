/*
 * Plays a sound file through one OpenAL source by cycling four stereo buffers: Start and SetFrame
 * call Prime to fill them, and Serve, which has to be called repeatedly during playback, refills
 * the played ones through FillAndQueue. m_kQueued mirrors the source's own queue, so GetFrame can
 * turn the source's offset into a file frame. m_eState can lag behind the source, which is why
 * Start, Pause, GetFrame and SetFrame call GetStatus first to notice a stream that has played out.
 */
#include "platform/audio/StreamVoice.h"

#include "platform/audio/AlBuffer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MilesTypes.h"
#include "platform/audio/SoundFileReader.h"
#include "platform/audio/SafeClamp.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cfloat>

namespace miles
{
StreamVoice::StreamVoice(AudioDevice& rkDevice, uint32_t uiSource, std::unique_ptr<SoundFileReader> spReader)
    : m_rkDevice(rkDevice), m_uiSource(uiSource), m_spReader(std::move(spReader))
{
    alSourcei(uiSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(uiSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(uiSource, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(uiSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alGenBuffers(kBufferCount, m_auiBuffers);
    m_kReadBuffer.resize(size_t(kPieceFrames) * m_spReader->GetChannels());
    m_kStereoBuffer.resize(size_t(kPieceFrames) * 2);
    m_iRate = static_cast<int32_t>(m_spReader->GetRate());
}

StreamVoice::~StreamVoice()
{
    // The buffers have to be detached first: OpenAL refuses to delete a buffer that a source still
    // holds.
    ClearQueue();
    m_rkDevice.DeleteSource(m_uiSource);
    alDeleteBuffers(kBufferCount, m_auiBuffers);
}

void StreamVoice::ClearQueue()
{
    alSourceStop(m_uiSource);
    // Detaching the buffers is not allowed on a playing source, hence the stop before it. The
    // rewind then leaves the source in its initial state, since OpenAL counts buffers queued on a
    // stopped source as already processed.
    alSourcei(m_uiSource, AL_BUFFER, 0);
    alSourceRewind(m_uiSource);
    m_kQueued.clear();
}

bool StreamVoice::FillAndQueue(uint32_t uiBuffer)
{
    if (m_bFileEnded)
        return false;
    uint32_t uiRead = m_spReader->Read(m_kReadBuffer.data(), kPieceFrames);
    // A read of 0 marks the end of a pass. With a loop count of 3, m_iPassesLeft starts at 2, so
    // the file is rewound twice; with 0 it is rewound each time. If the read after the rewind
    // gives nothing either, the stream ends, which keeps an empty file from looping forever.
    if (uiRead == 0 && (m_iLoopCount == 0 || m_iPassesLeft > 0))
    {
        // The file ended and another pass follows.
        if (m_iLoopCount != 0)
            --m_iPassesLeft;
        m_spReader->Seek(0);
        m_ulReadFrame = 0;
        uiRead = m_spReader->Read(m_kReadBuffer.data(), kPieceFrames);
    }
    if (uiRead == 0)
    {
        m_bFileEnded = true;
        return false;
    }
    AlBuffer::ConvertLayout(m_kReadBuffer.data(), uiRead, m_spReader->GetChannels(), AlBuffer::Layout::STEREO,
        m_kStereoBuffer.data());
    alBufferData(uiBuffer, AL_FORMAT_STEREO16, m_kStereoBuffer.data(), static_cast<ALsizei>(uiRead * 4u),
        static_cast<ALsizei>(m_spReader->GetRate()));
    alSourceQueueBuffers(m_uiSource, 1, &uiBuffer);
    m_kQueued.push_back(QueuedPiece{uiBuffer, m_ulReadFrame, uiRead});
    m_ulReadFrame += uiRead;
    return true;
}

bool StreamVoice::Prime(uint64_t ulFrame)
{
    ClearQueue();
    m_spReader->Seek(ulFrame);
    m_ulReadFrame = m_spReader->GetFrames() > 0 ? std::min(ulFrame, m_spReader->GetFrames()) : ulFrame;
    m_bFileEnded = false;
    for (uint32_t uiBuffer : m_auiBuffers)
    {
        if (!FillAndQueue(uiBuffer))
            break;
    }
    return !m_kQueued.empty();
}

void StreamVoice::SetLoopCount(int32_t iLoopCount)
{
    m_iLoopCount = iLoopCount < 0 ? 1 : iLoopCount;
    if (m_eState != State::DONE && m_iLoopCount > 0)
        m_iPassesLeft = m_iLoopCount - 1;
}

void StreamVoice::Start()
{
    GetStatus();
    if (m_eState == State::PLAYING)
        return;
    if (m_eState == State::STOPPED)
    {
        Pause(false);
        return;
    }
    m_iPassesLeft = m_iLoopCount == 0 ? 0 : m_iLoopCount - 1;
    const bool bQueued = Prime(m_ulStartFrame);
    // The start position serves one Start; without a new SetFrame the next one begins at 0.
    m_ulStartFrame = 0;
    if (!bQueued)
        return;
    alSourcePlay(m_uiSource);
    m_eState = State::PLAYING;
}

void StreamVoice::Pause(bool bPause)
{
    GetStatus();
    if (bPause && m_eState == State::PLAYING)
    {
        alSourcePause(m_uiSource);
        m_eState = State::STOPPED;
    }
    else if (!bPause && m_eState == State::STOPPED)
    {
        alSourcePlay(m_uiSource);
        m_eState = State::PLAYING;
    }
}

uint32_t StreamVoice::GetStatus()
{
    if (m_eState == State::PLAYING)
    {
        ALint iState = 0;
        alGetSourcei(m_uiSource, AL_SOURCE_STATE, &iState);
        // A stopped source whose file has not ended has merely run dry, so it stays PLAYING and
        // Serve restarts it.
        if (iState == AL_STOPPED && m_bFileEnded)
        {
            ClearQueue();
            m_eState = State::DONE;
            m_ulStartFrame = 0;
        }
    }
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

void StreamVoice::SetLevels(float fLeft, float fRight)
{
    m_fLeft = SafeClamp(fLeft, 0.0f, 1.0f);
    m_fRight = SafeClamp(fRight, 0.0f, 1.0f);
    alSourcef(m_uiSource, AL_GAIN, std::max(m_fLeft, m_fRight));
}

void StreamVoice::SetRate(int32_t iRate)
{
    if (iRate <= 0)
        return;
    m_iRate = iRate;
    // Playing a 44100 Hz file at 22050 gives a pitch of 0.5. The clamp limits the pitch alone;
    // GetRate still returns the rate asked for.
    const float fPitch = float(iRate) / float(m_spReader->GetRate());
    alSourcef(m_uiSource, AL_PITCH, SafeClamp(fPitch, 1.0f / 16.0f, 16.0f));
}

uint64_t StreamVoice::GetFrame()
{
    GetStatus();
    if (m_eState == State::DONE || m_kQueued.empty())
        return m_ulStartFrame;
    ALint iOffset = 0;
    alGetSourcei(m_uiSource, AL_SAMPLE_OFFSET, &iOffset);
    uint64_t ulOffset = static_cast<uint64_t>(std::max(iOffset, 0));
    // The offset counts from the first queued piece, played ones included.
    for (const QueuedPiece& kPiece : m_kQueued)
    {
        // For a looping file of 10000 frames the pieces are (0, 8192), (8192, 1808), (0, 8192):
        // offset 10100 passes the first two and lands on frame 100 of the new pass.
        if (ulOffset < kPiece.uiFrames)
            return kPiece.ulStartFrame + ulOffset;
        ulOffset -= kPiece.uiFrames;
    }
    return m_ulReadFrame;
}

uint64_t StreamVoice::GetTotalFrames() const { return m_spReader->GetFrames(); }
uint32_t StreamVoice::GetFileRate() const { return m_spReader->GetRate(); }
uint32_t StreamVoice::GetSourceBytesPerFrame() const { return m_spReader->GetSourceBytesPerFrame(); }

void StreamVoice::SetFrame(uint64_t ulFrame)
{
    GetStatus();
    if (m_eState == State::DONE)
    {
        m_ulStartFrame = ulFrame;
        return;
    }
    // Prime leaves the source rewound, so a playing stream has to be set going again below, while
    // a paused one waits at the new frame for Pause(false).
    const bool bQueued = Prime(ulFrame);
    if (!bQueued)
    {
        m_eState = State::DONE;
        return;
    }
    if (m_eState == State::PLAYING)
        alSourcePlay(m_uiSource);
}

void StreamVoice::Serve()
{
    if (m_eState != State::PLAYING)
        return;
    ALint iProcessed = 0;
    alGetSourcei(m_uiSource, AL_BUFFERS_PROCESSED, &iProcessed);
    for (ALint i = 0; i < iProcessed && !m_kQueued.empty(); ++i)
    {
        ALuint uiBuffer = 0;
        alSourceUnqueueBuffers(m_uiSource, 1, &uiBuffer);
        m_kQueued.pop_front();
        // At the end of the file the buffer stays unqueued and the queue shrinks; Prime later
        // takes all four from m_auiBuffers again.
        FillAndQueue(uiBuffer);
    }
    ALint iState = 0;
    alGetSourcei(m_uiSource, AL_SOURCE_STATE, &iState);
    if (iState == AL_STOPPED)
    {
        if (!m_kQueued.empty())
            alSourcePlay(m_uiSource);
        else
        {
            ClearQueue();
            m_eState = State::DONE;
            m_ulStartFrame = 0;
        }
    }
}
}  // namespace miles
