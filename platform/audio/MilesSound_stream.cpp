// Streams.
#include "platform/audio/AilState.h"
#include "platform/audio/DigitalDriver.h"
#include "platform/audio/MilesSound.h"
#include "platform/audio/SoundFileReader.h"
#include "platform/audio/StreamVoice.h"

#include <algorithm>

namespace miles
{
namespace
{
// Streams belong to the digital driver, so without one there is nothing to search. As with
// samples, the result is used only under the caller's guard.
StreamVoice* FindStreamVoice(HSTREAM hStream)
{
    AilState& s = AilState::Get();
    return s.m_spDriver ? s.m_spDriver->FindStream(HandleId(hStream)) : nullptr;
}
}  // namespace

HSTREAM AIL_open_stream(HDIGDRIVER hDriver, const char* pcFileName, int32_t iStreamMemory)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_open_stream %s", pcFileName ? pcFileName : "");
    DigitalDriver* pkDriver = s.FindDriver(hDriver);
    if (pkDriver == nullptr || pcFileName == nullptr)
    {
        s.SetError("The digital driver is not open.");
        return nullptr;
    }
    // The name passes through Resolve before it reaches the file system. Opening the reader first
    // means a missing file takes neither an id nor a voice.
    std::unique_ptr<SoundFileReader> spReader = SoundFileReader::Open(s.Resolve(pcFileName));
    if (!spReader)
    {
        s.SetError("The sound file cannot be opened.");
        return nullptr;
    }
    const uintptr_t uiId = s.NewId();
    // Ownership of the reader moves to the driver here, so spReader must not be used below, not
    // even on the failure path.
    if (pkDriver->OpenStream(uiId, std::move(spReader)) == nullptr)
    {
        s.SetError("No voice is free.");
        return nullptr;
    }
    return IdHandle<HSTREAM>(uiId);
}

void AIL_close_stream(HSTREAM hStream)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_close_stream");
    if (s.m_spDriver)
        s.m_spDriver->CloseStream(HandleId(hStream));
}

void AIL_set_stream_loop_count(HSTREAM hStream, int32_t iLoopCount)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_stream_loop_count %d", iLoopCount);
    if (StreamVoice* pkStream = FindStreamVoice(hStream))
        pkStream->SetLoopCount(iLoopCount);
}

int32_t AIL_stream_loop_count(HSTREAM hStream)
{
    auto kGuard = LockAil();
    StreamVoice* pkStream = FindStreamVoice(hStream);
    return pkStream ? pkStream->GetLoopCount() : 0;
}

void AIL_start_stream(HSTREAM hStream)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_start_stream");
    if (StreamVoice* pkStream = FindStreamVoice(hStream))
        pkStream->Start();
}

// Any non-zero iOnOff asks for a pause and 0 asks for the opposite, so one call serves both
// directions.
void AIL_pause_stream(HSTREAM hStream, int32_t iOnOff)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_pause_stream %d", iOnOff);
    if (StreamVoice* pkStream = FindStreamVoice(hStream))
        pkStream->Pause(iOnOff != 0);
}

// The answer 0 marks an unknown handle, since the status values begin at 1.
uint32_t AIL_stream_status(HSTREAM hStream)
{
    auto kGuard = LockAil();
    StreamVoice* pkStream = FindStreamVoice(hStream);
    return pkStream ? pkStream->GetStatus() : 0;
}

void AIL_set_stream_volume_levels(HSTREAM hStream, float fLeft, float fRight)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_stream_volume_levels %g %g", fLeft, fRight);
    if (StreamVoice* pkStream = FindStreamVoice(hStream))
        pkStream->SetLevels(fLeft, fRight);
}

void AIL_stream_volume_levels(HSTREAM hStream, float* pfLeft, float* pfRight)
{
    auto kGuard = LockAil();
    StreamVoice* pkStream = FindStreamVoice(hStream);
    if (pfLeft)
        *pfLeft = pkStream ? pkStream->GetLeft() : 0.0f;
    if (pfRight)
        *pfRight = pkStream ? pkStream->GetRight() : 0.0f;
}

void AIL_set_stream_playback_rate(HSTREAM hStream, int32_t iRate)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_stream_playback_rate %d", iRate);
    if (StreamVoice* pkStream = FindStreamVoice(hStream))
        pkStream->SetRate(iRate);
}

int32_t AIL_stream_playback_rate(HSTREAM hStream)
{
    auto kGuard = LockAil();
    StreamVoice* pkStream = FindStreamVoice(hStream);
    return pkStream ? pkStream->GetRate() : 0;
}

void AIL_set_stream_ms_position(HSTREAM hStream, int32_t iMilliseconds)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_stream_ms_position %d", iMilliseconds);
    StreamVoice* pkStream = FindStreamVoice(hStream);
    // Negative times are ignored; converted to unsigned they would become enormous frame numbers.
    if (pkStream == nullptr || iMilliseconds < 0)
        return;
    // Uses the file's rate rather than the playback rate, so a time names the same place in the
    // file however fast it plays: 2000 ms at 44100 Hz is frame 88200.
    pkStream->SetFrame(uint64_t(iMilliseconds) * pkStream->GetFileRate() / 1000u);
}

void AIL_stream_ms_position(HSTREAM hStream, int32_t* piTotal, int32_t* piCurrent)
{
    auto kGuard = LockAil();
    StreamVoice* pkStream = FindStreamVoice(hStream);
    // Both start at 0 so that an unknown handle still gives the caller defined results.
    int32_t iTotal = 0;
    int32_t iCurrent = 0;
    if (pkStream)
    {
        const uint64_t ulRate = pkStream->GetFileRate();
        // Frames turn into milliseconds at the file's rate, so 3969000 frames at 44100 Hz are
        // 90000 ms. The clamp to the largest int32_t, nearly 25 days, keeps a long stream from
        // showing a negative time.
        iTotal = static_cast<int32_t>(std::min<uint64_t>(pkStream->GetTotalFrames() * 1000u / ulRate, 0x7FFFFFFF));
        iCurrent = static_cast<int32_t>(std::min<uint64_t>(pkStream->GetFrame() * 1000u / ulRate, 0x7FFFFFFF));
    }
    if (piTotal)
        *piTotal = iTotal;
    if (piCurrent)
        *piCurrent = iCurrent;
}

void AIL_set_stream_position(HSTREAM hStream, uint32_t uiPosition)
{
    auto kGuard = LockAil();
    AilState::Get().Trace("AIL_set_stream_position %u", uiPosition);
    // Converts a byte position to a frame, rounding down to a whole frame: with 4 bytes per frame,
    // 4099 gives frame 1024.
    if (StreamVoice* pkStream = FindStreamVoice(hStream))
        pkStream->SetFrame(uiPosition / pkStream->GetSourceBytesPerFrame());
}

uint32_t AIL_stream_position(HSTREAM hStream)
{
    auto kGuard = LockAil();
    StreamVoice* pkStream = FindStreamVoice(hStream);
    if (pkStream == nullptr)
        return 0;
    // A stream can be longer than 32 bits of bytes, so the position stops at the largest value
    // instead of wrapping to a small one. The type of min is spelled out because the limit is a
    // 32-bit literal.
    return static_cast<uint32_t>(
        std::min<uint64_t>(pkStream->GetFrame() * pkStream->GetSourceBytesPerFrame(), 0xFFFFFFFFu));
}
}  // namespace miles
