#pragma once
// Miles3DProviderEntry: one 3-D provider of the sound library, as the audio system lists it: its
// name (copied), its handle and whether it is open. Closed when destroyed. Main thread only.
#include "platform/audio/MilesTypes.h"

#include <cstdint>
#include <memory>

class Miles3DProviderEntry
{
public:
    // Copies the name; not open.
    Miles3DProviderEntry(const char* pcName, miles::HPROVIDER hProvider);
    // Closes the provider when open.
    ~Miles3DProviderEntry();
    Miles3DProviderEntry(const Miles3DProviderEntry&) = delete;
    Miles3DProviderEntry& operator=(const Miles3DProviderEntry&) = delete;

    // Opens the provider and sets 2 speakers; false when the library refuses.
    bool Open();
    // False when not open; otherwise closes it and forgets the handle; true.
    bool Close();
    // Playing 3-D samples; 0 when not open.
    int32_t ActiveSampleCount() const;

    const char* GetName() const { return m_spName.get(); }
    miles::HPROVIDER GetHandle() const { return m_hProvider; }
    bool IsOpen() const { return m_bOpen; }

private:
    std::unique_ptr<char[]> m_spName;
    miles::HPROVIDER m_hProvider;
    bool m_bOpen = false;
};
