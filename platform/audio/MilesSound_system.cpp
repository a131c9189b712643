// Library start-up, the digital driver and the output choices.
#include "platform/audio/AilState.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/DigitalDriver.h"
#include "platform/audio/MilesSound.h"

#include <algorithm>

namespace miles
{
const char* AIL_set_redist_directory(const char* pcFolder)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    // Static storage keeps the returned text alive after the call. The next call overwrites it, so
    // a caller that needs it longer must copy it.
    static std::string s_kPrevious;
    s_kPrevious = s.m_kRedistFolder;
    s.m_kRedistFolder = pcFolder ? pcFolder : "";
    s.Trace("AIL_set_redist_directory %s", s.m_kRedistFolder.c_str());
    return s_kPrevious.c_str();
}

// Only marks the library as started. The device is opened later by AIL_quick_startup, which
// refuses to run without this mark.
int32_t AIL_startup()
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_startup");
    s.m_bStarted = true;
    return 1;
}

void AIL_shutdown()
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    if (!s.m_bStarted)
        return;
    s.Trace("AIL_shutdown");
    s.CloseDriver();
    s.m_bStarted = false;
}

// The pointer refers to the shared error string, so copy the text before making calls that may
// record another error.
const char* AIL_last_error()
{
    auto kGuard = LockAil();
    return AilState::Get().m_kLastError.c_str();
}

int32_t AIL_quick_startup(int32_t iUseDigital, int32_t iUseMidi, uint32_t uiOutputRate, int32_t iOutputBits,
    int32_t iOutputChannels)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_quick_startup %d %d %u %d %d", iUseDigital, iUseMidi, uiOutputRate, iOutputBits, iOutputChannels);
    if (!s.m_bStarted)
    {
        s.SetError("The sound library is not started.");
        return 0;
    }
    if (iUseDigital == 0)
    {
        s.SetError("No digital output was asked for.");
        return 0;
    }
    // A repeated call keeps the open driver and its handle. Changed loopback settings therefore
    // wait until the driver is closed and opened again.
    if (s.m_spDriver)
        return 1;
    std::unique_ptr<AudioDevice> spDevice = s.m_bUseLoopback
        ? AudioDevice::OpenLoopback(s.m_iLoopbackRate, s.m_iLoopbackChannels)
        : AudioDevice::OpenDefault();
    if (!spDevice)
    {
        s.SetError("The output device cannot be opened.");
        return 0;
    }
    // The driver takes over the device and is given the library's lock together with the callback
    // that serves all voices.
    s.m_spDriver = std::make_unique<DigitalDriver>(std::move(spDevice), s.GetLock(),
        [] { AilState::Get().ServeAll(); });
    // A fresh id per opening means that handles from an earlier driver do not match this one.
    s.m_uiDriverId = s.NewId();
    return 1;
}

void AIL_quick_handles(HDIGDRIVER* phDigital, void** ppMidi, void** ppDls)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    if (phDigital)
        *phDigital = s.m_spDriver ? IdHandle<HDIGDRIVER>(s.m_uiDriverId) : nullptr;
    if (ppMidi)
        *ppMidi = nullptr;
    if (ppDls)
        *ppDls = nullptr;
}

void AIL_quick_shutdown()
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_quick_shutdown");
    // Leaves m_bStarted set, unlike AIL_shutdown, so AIL_quick_startup can open a driver again
    // directly.
    s.CloseDriver();
}

void AIL_waveOutClose(HDIGDRIVER hDriver)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    s.Trace("AIL_waveOutClose");
    if (s.FindDriver(hDriver))
        s.CloseDriver();
}

bool UseLoopbackOutput(int32_t iRate, int32_t iChannels)
{
    auto kGuard = LockAil();
    // Refused values return before the state is touched, so the previous output choice stays in
    // force.
    if (iRate < 8000 || !AudioDevice::IsLoopbackFormatKnown(iChannels))
        return false;
    AilState& s = AilState::Get();
    s.m_bUseLoopback = true;
    s.m_iLoopbackRate = iRate;
    s.m_iLoopbackChannels = iChannels;
    return true;
}

void UseDeviceOutput()
{
    auto kGuard = LockAil();
    AilState::Get().m_bUseLoopback = false;
}

// Mixes uiFrames frames into pfOut, which must hold uiFrames times the channel count in floats.
// Works only on a driver opened in loopback mode.
bool RenderLoopback(HDIGDRIVER hDriver, float* pfOut, uint32_t uiFrames)
{
    auto kGuard = LockAil();
    AilState& s = AilState::Get();
    DigitalDriver* pkDriver = s.FindDriver(hDriver);
    if (pkDriver == nullptr || !pkDriver->GetDevice().IsLoopback() || pfOut == nullptr)
        return false;
    const uint32_t uiChannels = static_cast<uint32_t>(pkDriver->GetDevice().GetChannels());
    // Serve as often as a service thread would, so that queues never run dry while mixing.
    constexpr uint32_t kServeFrames = 64;
    for (uint32_t uiDone = 0; uiDone < uiFrames;)
    {
        // The last chunk takes the remainder: 150 frames run as 64, 64 and 22.
        const uint32_t uiChunk = std::min(kServeFrames, uiFrames - uiDone);
        s.ServeAll();
        // The offset counts floats, not frames, so in stereo the second chunk starts at element
        // 128.
        pkDriver->GetDevice().Render(pfOut + size_t(uiDone) * uiChannels, uiChunk);
        uiDone += uiChunk;
    }
    // Lets the voices react to the final chunk before the caller looks at them.
    s.ServeAll();
    return true;
}

void SetFileNameResolver(FileNameResolver resolver)
{
    auto kGuard = LockAil();
    AilState::Get().m_kResolver = std::move(resolver);
}

void SetCallTrace(CallTrace trace)
{
    auto kGuard = LockAil();
    AilState::Get().m_kTrace = std::move(trace);
}
}  // namespace miles
