#pragma once
// NiMilesAudioSystem: the audio system over the sound library: starts it with digital output,
// lists its 3-D providers, keeps the current one, sets speaker layout, distance factor and room
// type, and makes NiMilesSource sources. Its listener is a NiMilesListener, made at once.
// Main thread only.
#include "engine/audio/NiAudioSystem.h"
#include "engine/core/containers/NiPtrList.h"

#include "platform/audio/MilesTypes.h"

#include <cstdint>

class Miles3DProviderEntry;

class NiMilesAudioSystem final : public NiAudioSystem
{
    NI_DECLARE_TYPE_RECORD(NiMilesAudioSystem, NiAudioSystem)

public:
    // Creates the listener.
    NiMilesAudioSystem();
    // Destroys the provider records.
    ~NiMilesAudioSystem() override;

    // ---- NiAudioSystem operations -------------------------------------------------------------

    // Starts the library with digital output on and lists its 3-D providers (each closed at
    // once). False only when the digital output cannot start; no provider is not a failure.
    bool Startup(const char* pcRedistFolder) override;
    // The base shut-down, then every provider record destroyed and the library shut down.
    void Shutdown() override;
    NiAudioSource* CreateSource(uint32_t uiType) override;
    int32_t GetSpeakerType() override;
    bool SetSpeakerType(int32_t iType) override;
    // Tries the layouts 5, 4, 3, 2, 1, 0 on the current provider; stops at the first accepted.
    bool SetBestSpeakerType() override;
    const char* GetLastError() override;
    // The base; when it succeeds every open provider gets the distance factor 1 / units.
    bool SetUnitsPerMeter(float fUnits) override;
    bool QueryCapability() override;
    bool SetRoomType(int32_t iType) override;
    int32_t GetRoomType() override;

    // ---- Own operations -----------------------------------------------------------------------

    // Stored only; no audio operation reads it.
    virtual void SetWindowHandle(uintptr_t uiWindow) { m_uiWindowHandle = uiWindow; }
    virtual uintptr_t GetWindowHandle() const { return m_uiWindowHandle; }
    // False for no provider; otherwise whether the provider's room type is not -1.
    virtual bool ProviderSupportsRooms(Miles3DProviderEntry* pkProvider);

    Miles3DProviderEntry* GetFirstProvider(NiPosition& rkPos) const;
    Miles3DProviderEntry* GetNextProvider(NiPosition& rkPos) const;
    Miles3DProviderEntry* GetCurrentProvider() const { return m_pkCurrentProvider; }
    void SetCurrentProvider(Miles3DProviderEntry* pkProvider) { m_pkCurrentProvider = pkProvider; }
    miles::HDIGDRIVER GetDigitalDriver() const { return m_hDigitalDriver; }

    // The same operations on a given provider; nothing (or false / -1) for null, and the
    // speaker setters also need it open.
    int32_t GetProviderSpeakerType(Miles3DProviderEntry* pkProvider);
    bool SetProviderSpeakerType(Miles3DProviderEntry* pkProvider, int32_t iType);
    bool SetBestProviderSpeakerType(Miles3DProviderEntry* pkProvider);
    bool SetProviderPreference(Miles3DProviderEntry* pkProvider, const char* pcName, const void* pvValue);
    bool GetProviderAttribute(Miles3DProviderEntry* pkProvider, const char* pcName, void* pvValue);
    bool SetProviderRoomType(Miles3DProviderEntry* pkProvider, int32_t iType);
    int32_t GetProviderRoomType(Miles3DProviderEntry* pkProvider);

protected:
    uint8_t& StreamFlag() override { return m_ucMilesStreamFlag; }

private:
    // Destroys every provider record (closing open ones) and forgets the current one.
    void DestroyProviders();

    uint8_t m_ucMilesStreamFlag = 0;
    uintptr_t m_uiWindowHandle = 0;
    miles::HDIGDRIVER m_hDigitalDriver = nullptr;
    NiPtrList<Miles3DProviderEntry> m_kProviders;
    Miles3DProviderEntry* m_pkCurrentProvider = nullptr;
};
