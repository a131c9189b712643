#pragma once
// A stream of the digital driver: a sound file decoded a piece at a time into a queue of four
// stereo buffers of an OpenAL source played straight to the front channels. Serve refills the
// queue; at the end of the file a loop count other than 1 starts it again (0 without end).
// States as for samples: DONE (not started, or played out), PLAYING, STOPPED (paused).
// Not synchronised: used under the sound library's lock.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace miles
{
class AudioDevice;
class SoundFileReader;

class StreamVoice
{
public:
    // Takes over the source and the reader.
    StreamVoice(AudioDevice& rkDevice, uint32_t uiSource, std::unique_ptr<SoundFileReader> spReader);
    ~StreamVoice();
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    void SetLoopCount(int32_t iLoopCount);
    int32_t GetLoopCount() const { return m_iLoopCount; }
    void Start();
    // Pauses (true) or continues (false).
    void Pause(bool bPause);
    uint32_t GetStatus();

    void SetLevels(float fLeft, float fRight);
    float GetLeft() const { return m_fLeft; }
    float GetRight() const { return m_fRight; }
    void SetRate(int32_t iRate);
    int32_t GetRate() const { return m_iRate; }

    // Frame being heard, and total frames of the file (0 when unknown).
    uint64_t GetFrame();
    uint64_t GetTotalFrames() const;
    uint32_t GetFileRate() const;
    uint32_t GetSourceBytesPerFrame() const;
    // Continues from the frame (the start position while DONE).
    void SetFrame(uint64_t ulFrame);

    // Unqueues played buffers, refills them from the file and restarts a source that ran dry.
    void Serve();

private:
    enum class State
    {
        DONE,
        PLAYING,
        STOPPED
    };
    struct QueuedPiece
    {
        uint32_t uiBuffer;
        uint64_t ulStartFrame;
        uint32_t uiFrames;
    };
    static constexpr uint32_t kBufferCount = 4;
    static constexpr uint32_t kPieceFrames = 8192;

    // Clears the queue and fills it from the frame; false when nothing could be read.
    bool Prime(uint64_t ulFrame);
    // Reads the next piece into the buffer and queues it; false at the (final) end.
    bool FillAndQueue(uint32_t uiBuffer);
    void ClearQueue();

    AudioDevice& m_rkDevice;
    uint32_t m_uiSource;
    std::unique_ptr<SoundFileReader> m_spReader;
    uint32_t m_auiBuffers[kBufferCount] = {};
    std::deque<QueuedPiece> m_kQueued;
    std::vector<int16_t> m_kReadBuffer;
    std::vector<int16_t> m_kStereoBuffer;
    State m_eState = State::DONE;
    int32_t m_iLoopCount = 1;
    int32_t m_iPassesLeft = 0;      // passes still to start after the current one (finite loops)
    uint64_t m_ulReadFrame = 0;     // next frame the reader gives
    uint64_t m_ulStartFrame = 0;    // where the next Start begins
    bool m_bFileEnded = false;      // nothing more will be read
    float m_fLeft = 1.0f;
    float m_fRight = 1.0f;
    int32_t m_iRate = 0;
};
}  // namespace miles
