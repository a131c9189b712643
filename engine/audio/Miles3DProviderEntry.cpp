/*
 * Opens and closes one 3-D provider, with m_bOpen deciding which library calls are made: Open sets
 * it only after the library accepts, and Close, the destructor and the sample count reach the
 * library only while it is set.
 */
#include "engine/audio/Miles3DProviderEntry.h"

#include "engine/core/containers/NiHeapText.h"

#include "platform/audio/MilesSound.h"

Miles3DProviderEntry::Miles3DProviderEntry(const char* pcName, miles::HPROVIDER hProvider)
    : m_spName(NiHeapTextCopy(pcName)), m_hProvider(hProvider)
{
}

Miles3DProviderEntry::~Miles3DProviderEntry()
{
    if (m_bOpen)
        Close();
}

bool Miles3DProviderEntry::Open()
{
    if (miles::AIL_open_3D_provider(m_hProvider) != miles::M3D_NOERR)
        return false;
    miles::AIL_set_3D_speaker_type(m_hProvider, miles::AIL_3D_2_SPEAKER);
    m_bOpen = true;
    return true;
}

bool Miles3DProviderEntry::Close()
{
    if (!m_bOpen)
        return false;
    miles::AIL_close_3D_provider(m_hProvider);
    // From here on GetHandle gives null, although the name stays readable.
    m_hProvider = nullptr;
    m_bOpen = false;
    return true;
}

int32_t Miles3DProviderEntry::ActiveSampleCount() const
{
    return m_bOpen ? miles::AIL_active_3D_sample_count(m_hProvider) : 0;
}
