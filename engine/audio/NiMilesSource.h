#pragma once
// NiMilesSource: an audio source over the sound library. A positioned source is a 3-D sample
// of its provider (the audio system's current provider when its file name was set); a plain
// source a 2-D sample of the digital driver, or a stream read from disk while it plays.
//
// Loaded sound data is shared: a source that allows sharing and is not streamed takes the data
// of another registered source of the same type and file name instead of reading the file, and
// data is freed only when no other registered source holds it. Positioned sounds are decoded to
// wave data once, at load. Setters store their value at once and reach the library only while
// a handle exists; Play applies the stored values. Vectors exchanged with the library have z
// negated; velocities go as meters per millisecond.
#include "engine/audio/NiAudioSource.h"

#include "platform/audio/MilesTypes.h"

class Miles3DProviderEntry;

class NiMilesSource final : public NiAudioSource
{
    NI_DECLARE_TYPE_RECORD(NiMilesSource, NiAudioSource)

public:
    // Played mark 6; allow sharing is the opposite of streamed (so set).
    explicit NiMilesSource(int32_t iType);
    // Unloads (stopping the sound and freeing unshared data), then the source part.
    ~NiMilesSource() override;

    // The loader's create function: a positioned source.
    static NiObject* CreateObject();

    // ---- NiAudioSource operations -------------------------------------------------------------

    // Never set while streamed.
    void SetAllowSharing(bool bAllow) override;
    // Only plain sources stream (other types keep the flag clear); setting it clears sharing.
    void SetStreamed(bool bStreamed) override;
    // SetFilenameAndProvider with the audio system's current provider.
    void SetFilename(const char* pcName) override;
    // Reads (or, for a positioned sound, decodes) the file, or takes shared data; a stream only
    // checks that its file can be read. A file that cannot be read fails and leaves the source
    // unloaded.
    bool Load() override;
    // Also frees the data when no other source holds it, forgets it and clears loaded.
    bool Unload() override;
    bool SetConeData(float fInnerAngle, float fOuterAngle, float fOuterGain) override;
    void GetConeData(float& rfInnerAngle, float& rfOuterAngle, float& rfOuterGain) const override;
    bool SetMinMaxDistance(float fMin, float fMax) override;
    void GetMinMaxDistance(float& rfMin, float& rfMax) const override;
    bool SetGain(float fGain) override;
    float GetGain() const override;
    bool SetPlaybackRate(int32_t iRate) override;
    int32_t GetPlaybackRate() const override;
    void SetLoopCount(int32_t iLoopCount) override;
    bool Play() override;
    bool Stop() override;
    void Rewind() override;
    Status GetStatus() override;
    bool SetPlayTime(float fSeconds) override;
    float GetPlayTime() override;
    bool GetPlayLength(float& rfSeconds) override;
    bool SetPlayPosition(int32_t iPosition) override;
    int32_t GetPlayPosition() override;
    // The fade step; then a finished sound gives its handle back (played mark 0); a positioned
    // source with a handle passes its world position, velocity and (with a cone) orientation.
    void Update(float fTime) override;
    bool SetEffectsLevel(float fLevel) override;
    float GetEffectsLevel() const override;
    bool SetOcclusion(float fOcclusion) override;
    float GetOcclusion() const override;
    bool SetObstruction(float fObstruction) override;
    float GetObstruction() const override;
    NiPoint3 GetLibraryPosition() const override;
    void GetLibraryOrientation(NiPoint3& rkFront, NiPoint3& rkUp) const override;
    // The library's velocity in world units per second for a positioned handle, else (0, 0, 0).
    NiPoint3 GetVelocity() const override;
    void ReleaseHandle() override;

    // ---- Own operations -----------------------------------------------------------------------

    // With a loaded source and a positioned handle: the library's sample preference (answer
    // false otherwise).
    virtual bool SetSamplePreference(const char* pcName, const void* pvValue);
    virtual bool GetSampleAttribute(const char* pcName, void* pvValue);
    virtual const NiPoint3& GetStoredVelocity() const { return m_kVelocity; }

    // As SetFilename, with the provider given. An equal name leaves everything alone only while
    // the source has a handle.
    void SetFilenameAndProvider(const char* pcName, Miles3DProviderEntry* pkProvider);
    // Gets a handle for a loaded source (opening the provider of a positioned one when needed);
    // nothing when one exists.
    void AllocateHandle();
    // The sound data (a block of the sound library), or null.
    void* GetDataHandle() const { return m_pvSoundData; }
    Miles3DProviderEntry* GetProvider() const { return m_pkProvider; }
    // The library handle (a 3-D sample, 2-D sample or stream), or null.
    void* GetLibraryHandle() const { return m_pvHandle; }
    int32_t GetPlayedMark() const { return m_iPlayedMark; }

    // ---- NiObject operations ------------------------------------------------------------------

    // A positioned copy with every value, the provider and the sound data (then shared).
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The source part; a positioned source then reads its provider's name and takes the first
    // provider whose name contains it (setting its file name again with it).
    void LoadBinary(NiObjectStream& kStream) override;
    // The source part; a positioned source then its provider's name (a null text without one).
    void SaveBinary(NiObjectStream& kStream) override;
    // The source part, the same provider and the same sound data.
    bool IsEqual(const NiObject* pkOther) const override;

private:
    bool IsPositionedHandle() const { return m_pvHandle != nullptr && m_iType == TYPE_POSITIONED; }
    bool IsStreamHandle() const { return m_pvHandle != nullptr && m_iType == TYPE_PLAIN && GetStreamed(); }
    bool IsSampleHandle() const { return m_pvHandle != nullptr && m_iType == TYPE_PLAIN && !GetStreamed(); }
    miles::H3DSAMPLE Sample3D() const { return static_cast<miles::H3DSAMPLE>(m_pvHandle); }
    miles::HSTREAM Stream() const { return static_cast<miles::HSTREAM>(m_pvHandle); }
    miles::HSAMPLE Sample2D() const { return static_cast<miles::HSAMPLE>(m_pvHandle); }
    // Bytes per second of the positioned sound: playback rate x bits per sample / 8.
    float PositionedBytesPerSecond() const;
    // World units per meter of the audio system (1 without one).
    static float UnitsPerMeter();

    Miles3DProviderEntry* m_pkProvider = nullptr;
    void* m_pvHandle = nullptr;
    void* m_pvSoundData = nullptr;
    int32_t m_iPlayedMark = 6;
};
