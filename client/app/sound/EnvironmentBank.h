#pragma once
// EnvironmentBank: the map's ambience. LoadAmbience reads the map's ambience table into circular
// areas; each frame the own character's ground position is tested against every area, and an
// area's looping sound starts when the character enters it and stops when it leaves. Plain
// sounds play in the bank's three slots (with a per-slot volume factor); positioned sounds play
// on the inner NearestSoundBank at the area's centre, each with its own id and record. Every gain
// is master x bank volume x the area's volume. Main thread only.
#include "client/app/sound/IndexedSoundBank.h"
#include "client/app/sound/NearestSoundBank.h"

#include <memory>
#include <string>
#include <vector>

class AmbienceArea;

// Starts and stops the sound of an area.
class AmbienceAreaListener
{
public:
    virtual ~AmbienceAreaListener() = default;
    // The id the area's sound got (its slot for plain sounds), or -1 when nothing started.
    virtual int32_t StartAreaSound(AmbienceArea& kArea) = 0;
    virtual void StopAreaSound(AmbienceArea& kArea) = 0;
};

class AmbienceArea
{
public:
    enum Kind : int32_t
    {
        KIND_PLAIN = 0,
        KIND_POSITIONED = 1,
    };

    virtual ~AmbienceArea() = default;
    // Strictly inside: radius^2 > (x - centre x)^2 + (y - centre y)^2.
    virtual bool Contains(float fX, float fY) const;
    virtual void GetPosition(float* pfX, float* pfY) const;
    virtual float GetRadius() const { return m_fRadius; }

    std::string m_kSoundName;
    int32_t m_iVolumePercent = 100;
    int32_t m_iKind = KIND_PLAIN;
    int32_t m_iId = 0;
    bool m_bInside = false;
    AmbienceAreaListener* m_pkListener = nullptr;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fRadius = 0.0f;
};

// A positioned area sound that plays: the id it was started with, its source and its volume
// factor (percent x 0.01). The record keeps a reference, so that a source the inner bank lets go
// of stays valid for the volume refresh and the stop.
struct AreaSoundRecord
{
    int32_t iId = 0;
    NiRefPtr<NiAudioSource> spSource;
    float fVolume = 1.0f;
};

class EnvironmentBank : public IndexedSoundBank, public AmbienceAreaListener
{
public:
    static constexpr int32_t kPlainVoices = 3;
    static constexpr int32_t kInnerCacheSize = 10;

    EnvironmentBank();
    ~EnvironmentBank() override;

    // The base Init with 3 voices whatever was asked; 3 slots; the inner bank's Init with the
    // voices beyond 3 and cache size 10; slot volumes 0. False when either Init fails.
    bool Init(SoundVoicePool& kPool, int32_t iVoices) override;
    // The inner bank's volume first, then its own.
    void SetVolume(float fVolume) override;
    // Tests the own character's x and y against every area in order (entering starts, leaving
    // stops the area's sound), then the base update.
    void Update(float fTime) override;

    // ClearAreas, then the areas of the map's table ("AmbienceSound\<map>.qzt" under ResSystem).
    // A map name that is not a plain file name, a path that does not fit, a missing table or
    // one with another layout or a bad row leaves the bank without areas.
    void LoadAmbience(const char* pcMapName);
    // Plain slots released (which stops them) and every area deleted; the positioned records and
    // the inner bank's sounds are left alone.
    void ClearAreas();
    // Every positioned record's source and every plain slot's source take the current volumes.
    void RefreshVolumes();

    // Plain: the first free slot below the voice limit starts the area's sound looped and
    // streamed (its slot number; -1 when no slot is free or the start fails). Positioned: the
    // sound starts at (centre x, centre y, the character's z) on the inner bank with distances
    // (radius x 130 / 256, radius), and a new distinct id is answered (the area's current id when
    // its sound already plays; -1 when the start fails). Other kinds: -1.
    int32_t StartAreaSound(AmbienceArea& kArea) override;
    // Plain: stops and releases the area's slot when its source plays. Positioned: stops the
    // area's record's source (while the inner bank still counts it) and removes the record.
    void StopAreaSound(AmbienceArea& kArea) override;

    NearestSoundBank& GetInner() { return m_kInner; }
    size_t GetAreaCount() const { return m_kAreas.size(); }
    AmbienceArea* GetArea(size_t uiIndex) const;
    size_t GetRecordCount() const { return m_kRecords.size(); }
    const AreaSoundRecord* GetRecord(size_t uiIndex) const;
    float GetSlotVolume(int32_t iSlot) const;

private:
    std::vector<std::unique_ptr<AmbienceArea>> m_kAreas;
    NearestSoundBank m_kInner;
    std::vector<AreaSoundRecord> m_kRecords;
    float m_afSlotVolumes[kPlainVoices] = {};
    int32_t m_iLastAreaSoundId = 0;
};
