#pragma once
// One OpenAL source playing a whole decoded sound (an AlBuffer) a given number of times.
//
// A finite loop count is played by queueing copies of the buffer, at least a quarter second's
// worth ahead, and topping the queue up from Serve; a loop count of 0 plays the buffer looping
// without end. States: DONE (not started, or played to its end; the start position applies at
// the next Start), PLAYING, STOPPED (paused; Start or Resume continue). Not synchronised: used
// under the sound library's lock.
#include <cstdint>
#include <memory>

namespace miles
{
class AlBuffer;
class AudioDevice;

class SampleVoice
{
public:
    // Takes over the source (deleted with the voice).
    SampleVoice(AudioDevice& rkDevice, uint32_t uiSource);
    ~SampleVoice();
    SampleVoice(const SampleVoice&) = delete;
    SampleVoice& operator=(const SampleVoice&) = delete;

    uint32_t GetSource() const { return m_uiSource; }
    // Stops and detaches the old sound; the new one is DONE at position 0.
    void SetBuffer(std::shared_ptr<AlBuffer> spBuffer);
    const AlBuffer* GetBuffer() const { return m_spBuffer.get(); }

    // 0 loops without end; negative counts are taken as 1.
    void SetLoopCount(int32_t iLoopCount);
    int32_t GetLoopCount() const { return m_iLoopCount; }

    // DONE: plays from the start position; STOPPED: continues; PLAYING: goes on.
    void Start();
    // PLAYING becomes STOPPED where it is.
    void Stop();
    // STOPPED continues.
    void Resume();
    // SMP_FREE without a sound, else SMP_DONE, SMP_PLAYING or SMP_STOPPED.
    uint32_t GetStatus();
    bool IsPlaying() { return GetStatus() == 4u; }

    // Frame in the current pass (the start position while DONE). Positions beyond the sound
    // are cut to its last frame.
    uint32_t GetFrame();
    void SetFrame(uint32_t uiFrame);

    // Tops the queue of a finite loop up and restarts a source that ran dry early.
    void Serve();

private:
    enum class State
    {
        DONE,
        PLAYING,
        STOPPED
    };
    // Notices that OpenAL finished playing.
    void Refresh();
    void Begin();
    uint32_t CopiesAhead() const;
    void QueueCopies(uint32_t uiCount);

    AudioDevice& m_rkDevice;
    uint32_t m_uiSource;
    std::shared_ptr<AlBuffer> m_spBuffer;
    State m_eState = State::DONE;
    int32_t m_iLoopCount = 1;
    int32_t m_iPassesToQueue = 0;   // passes of a finite loop not yet queued
    uint32_t m_uiStartFrame = 0;
};
}  // namespace miles
