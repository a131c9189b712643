/*
 * Runs the sound library for the engine and keeps one record for each 3-D provider the library
 * lists. Startup must come first: it obtains the digital driver that plain sources play on and
 * fills the provider list that scene loading searches by name. The system-wide speaker and room
 * calls forward to the per-provider versions with the current provider, which stays null until
 * SetCurrentProvider is called. Shutdown undoes this in reverse, letting go of sources and
 * listener before the driver and library they depend on.
 */
#include "engine/audio/NiMilesAudioSystem.h"

#include "engine/audio/Miles3DProviderEntry.h"
#include "engine/audio/NiMilesListener.h"
#include "engine/audio/NiMilesSource.h"

#include "platform/audio/MilesSound.h"
#include "platform/audio/AudioOutput.h"
#include "platform/os/OsServices.h"

#include <cstdlib>

NiMilesAudioSystem::NiMilesAudioSystem()
{
    m_spListener = new NiMilesListener();
}

NiMilesAudioSystem::~NiMilesAudioSystem()
{
    DestroyProviders();
}

void NiMilesAudioSystem::DestroyProviders()
{
    // The list holds plain pointers, so each record is unlinked and then deleted here. The current
    // provider points at one of these records and has to be cleared with them, or later speaker
    // and room calls would use a deleted record.
    while (!m_kProviders.IsEmpty())
        delete m_kProviders.RemoveHead();
    m_pkCurrentProvider = nullptr;
}

bool NiMilesAudioSystem::Startup(const char* pcRedistFolder)
{
    // Sound file names are game paths (backslashes, any letter case).
    miles::SetFileNameResolver([](const char* pcName) { return os::ResolvePath(pcName); });
    // The folder has to be known before the library starts, since the library looks there for its
    // providers and codecs.
    miles::AIL_set_redist_directory(pcRedistFolder);
    // Covers a process that exits without calling Shutdown.
    std::atexit(miles::AIL_shutdown);
    miles::AIL_startup();
    if (miles::AIL_quick_startup(1, 0, 0, 0, 0) == 0)
        return false;
    miles::AIL_quick_handles(&m_hDigitalDriver, nullptr, nullptr);

    // A second start-up lists the providers afresh instead of adding them again.
    DestroyProviders();
    // hNext is the enumeration cursor: it starts at HPROENUM_FIRST and each call moves it on,
    // until a call returns 0 and ends the loop.
    miles::HPROENUM hNext = miles::HPROENUM_FIRST;
    miles::HPROVIDER hProvider = nullptr;
    const char* pcName = nullptr;
    while (miles::AIL_enumerate_3D_providers(&hNext, &hProvider, &pcName))
    {
        m_kProviders.AddTail(new Miles3DProviderEntry(pcName, hProvider));
        // Listing leaves no provider open. The record keeps the handle, and a source or the
        // listener opens the provider through its record on first use.
        miles::AIL_close_3D_provider(hProvider);
    }
    return true;
}

void NiMilesAudioSystem::Shutdown()
{
    // The base part runs first because sources and the listener still hold library objects, which
    // must be given back while the providers and the driver exist.
    NiAudioSystem::Shutdown();
    DestroyProviders();
    miles::AIL_waveOutClose(m_hDigitalDriver);
    miles::AIL_quick_shutdown();
    miles::AIL_shutdown();
    m_hDigitalDriver = nullptr;
}

NiAudioSource* NiMilesAudioSystem::CreateSource(uint32_t uiType)
{
    return new NiMilesSource(static_cast<int32_t>(uiType));
}

int32_t NiMilesAudioSystem::GetSpeakerType()
{
    return GetProviderSpeakerType(m_pkCurrentProvider);
}

bool NiMilesAudioSystem::SetSpeakerType(int32_t iType)
{
    return SetProviderSpeakerType(m_pkCurrentProvider, iType);
}

bool NiMilesAudioSystem::SetBestSpeakerType()
{
    return SetBestProviderSpeakerType(m_pkCurrentProvider);
}

const char* NiMilesAudioSystem::GetLastError()
{
    return miles::AIL_last_error();
}

bool NiMilesAudioSystem::SetUnitsPerMeter(float fUnits)
{
    // The base refuses 0 or less, so the division below cannot divide by zero. With 64 units per
    // meter each open provider gets the factor 0.015625.
    if (!NiAudioSystem::SetUnitsPerMeter(fUnits))
        return false;
    NiPosition kPos = m_kProviders.GetHeadPos();
    while (kPos)
    {
        Miles3DProviderEntry* pkProvider = m_kProviders.GetNext(kPos);
        if (pkProvider->IsOpen())
            miles::AIL_set_3D_distance_factor(pkProvider->GetHandle(), 1.0f / fUnits);
    }
    return true;
}

bool NiMilesAudioSystem::QueryCapability()
{
    return false;
}

bool NiMilesAudioSystem::SetRoomType(int32_t iType)
{
    return SetProviderRoomType(m_pkCurrentProvider, iType);
}

int32_t NiMilesAudioSystem::GetRoomType()
{
    return GetProviderRoomType(m_pkCurrentProvider);
}

bool NiMilesAudioSystem::ProviderSupportsRooms(Miles3DProviderEntry* pkProvider)
{
    return pkProvider != nullptr && miles::AIL_3D_room_type(pkProvider->GetHandle()) != -1;
}

Miles3DProviderEntry* NiMilesAudioSystem::GetFirstProvider(NiPosition& rkPos) const
{
    // GetNext returns the record at the position and moves the position on, so rkPos already names
    // the following record when the caller gets this one.
    rkPos = m_kProviders.GetHeadPos();
    return rkPos ? m_kProviders.GetNext(rkPos) : nullptr;
}

Miles3DProviderEntry* NiMilesAudioSystem::GetNextProvider(NiPosition& rkPos) const
{
    return rkPos ? m_kProviders.GetNext(rkPos) : nullptr;
}

int32_t NiMilesAudioSystem::GetProviderSpeakerType(Miles3DProviderEntry* pkProvider)
{
    return pkProvider ? miles::AIL_3D_speaker_type(pkProvider->GetHandle()) : -1;
}

bool NiMilesAudioSystem::SetProviderSpeakerType(Miles3DProviderEntry* pkProvider, int32_t iType)
{
    if (pkProvider == nullptr || !pkProvider->IsOpen())
        return false;
    // The set call gives no result here, so success is judged by reading the layout back.
    // SetBestProviderSpeakerType depends on this to tell a refused layout from an accepted one.
    miles::AIL_set_3D_speaker_type(pkProvider->GetHandle(), iType);
    miles::AIL_3D_speaker_type(pkProvider->GetHandle());
    return miles::AIL_3D_speaker_type(pkProvider->GetHandle()) == iType;
}

bool NiMilesAudioSystem::SetBestProviderSpeakerType(Miles3DProviderEntry* pkProvider)
{
    if (pkProvider == nullptr || !pkProvider->IsOpen())
        return false;
    // Counts down through the layout constants, so the widest layout the provider accepts wins and
    // remains set.
    for (int32_t iType = miles::AIL_3D_71_SPEAKER; iType >= miles::AIL_3D_2_SPEAKER; --iType)
    {
        if (SetProviderSpeakerType(pkProvider, iType))
            return true;
    }
    return false;
}

bool NiMilesAudioSystem::SetProviderPreference(Miles3DProviderEntry* pkProvider, const char* pcName, const void* pvValue)
{
    return pkProvider != nullptr && miles::AIL_set_3D_provider_preference(pkProvider->GetHandle(), pcName, pvValue) != 0;
}

bool NiMilesAudioSystem::GetProviderAttribute(Miles3DProviderEntry* pkProvider, const char* pcName, void* pvValue)
{
    return pkProvider != nullptr && miles::AIL_3D_provider_attribute(pkProvider->GetHandle(), pcName, pvValue) != 0;
}

bool NiMilesAudioSystem::SetProviderRoomType(Miles3DProviderEntry* pkProvider, int32_t iType)
{
    if (pkProvider == nullptr)
        return false;
    // The result says whether the provider reports a room type at all, not whether it took iType.
    miles::AIL_set_3D_room_type(pkProvider->GetHandle(), iType);
    return miles::AIL_3D_room_type(pkProvider->GetHandle()) != -1;
}

int32_t NiMilesAudioSystem::GetProviderRoomType(Miles3DProviderEntry* pkProvider)
{
    return pkProvider ? miles::AIL_3D_room_type(pkProvider->GetHandle()) : -1;
}
