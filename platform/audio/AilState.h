#pragma once
// The sound library's process-wide state: its lock, started mark, last error, output choice,
// file-name resolver, call trace, memory blocks, the digital driver and the 3-D provider.
// Handles are ids drawn from one counter and never reused. Created on first use and never
// destroyed, so that AIL_shutdown may run from the exit list after static destructors.
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MemoryBlockRegistry.h"
#include "platform/audio/MilesTypes.h"
#include "platform/audio/Provider3D.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace miles
{
class DigitalDriver;

class AilState
{
public:
    static AilState& Get();

    std::recursive_timed_mutex& GetLock() { return m_kLock; }

    bool m_bStarted = false;
    std::string m_kRedistFolder;
    std::string m_kLastError;
    // Output of the next driver.
    bool m_bUseLoopback = false;
    int32_t m_iLoopbackRate = 48000;
    int32_t m_iLoopbackChannels = 2;
    FileNameResolver m_kResolver;
    CallTrace m_kTrace;
    MemoryBlockRegistry m_kBlocks;
    std::unique_ptr<DigitalDriver> m_spDriver;
    uintptr_t m_uiDriverId = 0;
    Provider3D m_kProvider;

    // The only provider's handle value.
    static constexpr uintptr_t kProviderId = 1;

    uintptr_t NewId() { return m_uiNextId++; }
    void SetError(const char* pcText) { m_kLastError = pcText; }
    // Formats and hands one call to the trace (nothing without a trace).
    void Trace(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
    // The host path of a game file name.
    std::string Resolve(const char* pcFileName) const;

    // The driver when the handle names it; null otherwise.
    DigitalDriver* FindDriver(HDIGDRIVER hDriver);
    // The provider when the handle names it; null otherwise.
    Provider3D* FindProvider(HPROVIDER hProvider);
    // Closes the provider and the driver (samples, streams and buffers first).
    void CloseDriver();
    // Serves the driver's and the provider's voices.
    void ServeAll();

private:
    AilState() = default;

    std::recursive_timed_mutex m_kLock;
    uintptr_t m_uiNextId = 2;
};

// Holds the library's lock for a public operation.
inline std::unique_lock<std::recursive_timed_mutex> LockAil()
{
    return std::unique_lock<std::recursive_timed_mutex>(AilState::Get().GetLock());
}

template <class THandle>
uintptr_t HandleId(THandle hHandle)
{
    return reinterpret_cast<uintptr_t>(hHandle);
}

template <class THandle>
THandle IdHandle(uintptr_t uiId)
{
    return reinterpret_cast<THandle>(uiId);
}
}  // namespace miles
