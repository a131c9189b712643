#pragma once
// NiAudioSystem: the engine's audio system, a process-wide singleton (GetAudioSystem) made by
// the audio library's start-up (RegisterAudioLoaders) and deleted by its shut-down.
//
// It owns the listener, keeps a registry of every audio source in existence (a source joins in
// its constructor and leaves in its destructor; the registry holds no references), creates
// sources, starts and stops the sound library, sets the speaker layout and room type, converts
// world units to meters, and runs the per-frame update of the listener and every source. The
// only implementation is NiMilesAudioSystem. Scene files load values into the singleton and its
// listener; they never create a second one. Main thread only.
#include "engine/core/object/NiObject.h"
#include "engine/core/containers/NiPtrList.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAudioListener;
class NiAudioSource;

class NiAudioSystem : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiAudioSystem, NiObject)

public:
    ~NiAudioSystem() override;

    // The singleton; null before the audio library starts and after it ends.
    static NiAudioSystem* GetAudioSystem() { return ms_pkAudioSystem; }

    // ---- Virtual operations -------------------------------------------------------------------

    // Starts the sound library; the folder is where its providers and codecs live.
    virtual bool Startup(const char* pcRedistFolder) = 0;
    // Unloads every source, empties the source list and releases the listener from the library.
    virtual void Shutdown();
    // A new source of the type (0 positioned, 1 plain); the caller takes its reference.
    virtual NiAudioSource* CreateSource(uint32_t uiType) = 0;
    virtual int32_t GetSpeakerType() = 0;
    virtual bool SetSpeakerType(int32_t iType) = 0;
    virtual bool SetBestSpeakerType() = 0;
    virtual const char* GetLastError() = 0;
    // With the listener and bUpdateAll set: the listener's Update, then UpdateAllSources.
    virtual void Update(float fTime, bool bUpdateAll);
    // Play (Stop) on every registered source.
    virtual void PlayAllSources();
    virtual void StopAllSources();
    // Every registered source's per-frame Update (time).
    virtual void UpdateAllSources(float fTime);
    // False (nothing stored) for 0 or less; otherwise stores the world units per meter.
    virtual bool SetUnitsPerMeter(float fUnits);
    virtual float GetUnitsPerMeter() const;
    virtual bool QueryCapability() = 0;
    virtual bool SetRoomType(int32_t iType) = 0;
    virtual int32_t GetRoomType() = 0;
    // Appends the source to the registry.
    virtual void AddSource(NiAudioSource* pkSource);
    // Removes the source from the registry, only while it is being destroyed (count 0).
    virtual void RemoveSource(NiAudioSource* pkSource);

    // ---- Listener and source registry ---------------------------------------------------------

    NiAudioListener* GetListener() const { return m_spListener.get(); }
    // Walk the registry from its head: the first (next) source and the position after it;
    // null at the end.
    NiAudioSource* GetFirstSource(NiPosition& rkPos) const;
    NiAudioSource* GetNextSource(NiPosition& rkPos) const;
    uint32_t GetSourceCount() const { return m_kSources.GetCount(); }
    // The first other registered source that allows sharing, holds sound data, has the same
    // type and the same file name (byte comparison); null if none.
    NiAudioSource* FindSharableDuplicate(NiAudioSource* pkSource) const;
    // Whether no other registered source holds the same sound data.
    bool IsDataUnshared(NiAudioSource* pkSource) const;
    // Another registered source that allows sharing and has the same bare file name; null if
    // none.
    NiAudioSource* FindSourceByLocalName(NiAudioSource* pkSource) const;

    // ---- NiObject operations ------------------------------------------------------------------

    // NiObject's part, float32 units per meter (through SetUnitsPerMeter: 0 or less keeps the
    // old value), uint8 stream flag.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // NiObject's comparison and equal units per meter.
    bool IsEqual(const NiObject* pkOther) const override;

    // Installs (or, with null, clears) the singleton; the global holds a reference.
    static void SetAudioSystem(NiAudioSystem* pkSystem);

protected:
    NiAudioSystem();

    // The stream flag byte (the Miles system reads and writes its own instead).
    virtual uint8_t& StreamFlag() { return m_ucStreamFlag; }

    uint8_t m_ucStreamFlag = 0;
    float m_fUnitsPerMeter = 1.0f;
    NiRefPtr<NiAudioListener> m_spListener;
    NiPtrList<NiAudioSource> m_kSources;

    static NiAudioSystem* ms_pkAudioSystem;
};
