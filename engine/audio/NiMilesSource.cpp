/*
 * Plays one sound through the library, either as a positioned 3-D sample or as a plain sample or
 * stream. A source moves from a name to loaded data to a library handle: SetFilename stores the
 * name and provider, Load reads the data or borrows it from another source, Play makes the handle,
 * and Stop, or Update once the sound has ended, gives it back. Parameter setters store their value
 * and also pass it to a fitting live handle, so Play can apply the stored values to a new one.
 * Several sources may point at one data buffer, and the system's registry decides which of them
 * frees it.
 */
#include "engine/audio/NiMilesSource.h"

#include "engine/audio/Miles3DProviderEntry.h"
#include "engine/audio/NiMilesAudioSystem.h"
#include "engine/core/stream/NiObjectStream.h"

#include "platform/audio/MilesSound.h"

#include <algorithm>
#include <cstring>

NiMilesSource::NiMilesSource(int32_t iType) : NiAudioSource(iType)
{
    SetAudioFlag(ALLOW_SHARING_MASK, !GetStreamed());
}

NiMilesSource::~NiMilesSource()
{
    // This has to happen in this destructor: once the base destructor runs, calls no longer reach
    // this class's Unload, which is what frees the sound data.
    Unload();
}

NiObject* NiMilesSource::CreateObject()
{
    return new NiMilesSource(TYPE_POSITIONED);
}

float NiMilesSource::UnitsPerMeter()
{
    NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
    return pkSystem ? pkSystem->GetUnitsPerMeter() : 1.0f;
}

namespace
{
NiMilesAudioSystem* CurrentMilesSystem()
{
    NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
    // A system of another kind gives null, which callers treat as having no current provider and
    // no digital driver.
    return IsKindOf(&NiMilesAudioSystem::ms_kTypeRecord, pkSystem) ? static_cast<NiMilesAudioSystem*>(pkSystem)
                                                                   : nullptr;
}
}  // namespace

// ---- Flags and file name ------------------------------------------------------------------------

void NiMilesSource::SetAllowSharing(bool bAllow)
{
    // A streamed source has no data in memory to lend, so sharing stays off for it whatever the
    // caller asks.
    NiAudioSource::SetAllowSharing(bAllow && !GetStreamed());
}

void NiMilesSource::SetStreamed(bool bStreamed)
{
    // Only a plain source can stream; for a positioned one the request is stored as false. Turning
    // streaming on also turns sharing off, but turning it off again does not bring sharing back.
    const bool bStream = bStreamed && m_iType == TYPE_PLAIN;
    NiAudioSource::SetStreamed(bStream);
    if (bStream)
        NiAudioSource::SetAllowSharing(false);
}

void NiMilesSource::SetFilename(const char* pcName)
{
    NiMilesAudioSystem* pkSystem = CurrentMilesSystem();
    SetFilenameAndProvider(pcName, pkSystem ? pkSystem->GetCurrentProvider() : nullptr);
}

void NiMilesSource::SetFilenameAndProvider(const char* pcName, Miles3DProviderEntry* pkProvider)
{
    const bool bEqual = m_spFilename && pcName && std::strcmp(m_spFilename.get(), pcName) == 0;
    // Setting the same name on a source with a live handle changes nothing, so a playing sound is
    // not cut off. The provider argument is ignored in that case too.
    if (bEqual && m_pvHandle != nullptr)
        return;
    // A new name unloads the source. The same name without a handle resets it as well; its data
    // is let go too (freed when no other source holds it), since the reset forgets it.
    if (m_spFilename)
        Unload();
    SetLoaded(false);
    StoreFilename(pcName);
    m_pkProvider = pkProvider;
    // GetStatus reads a mark of 0 as played to the end. Any other value keeps a newly named source
    // from reporting DONE before it has played.
    m_iPlayedMark = 6;
}

// ---- Loading ------------------------------------------------------------------------------------

bool NiMilesSource::Load()
{
    // False also means already loaded, so a caller that needs to know whether the data is there
    // should ask IsLoaded.
    if (IsLoaded() || !m_spFilename)
        return false;
    m_iPlayedMark = 6;

    if (GetAllowSharing() && !GetStreamed())
    {
        // Looks for a source of the same type and file name that already holds data, and takes
        // over its pointer instead of reading the file again. The type has to match because a
        // positioned source keeps a decoded wave while a plain one keeps the file as read. No
        // count of users is kept; Unload asks the registry instead.
        NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
        NiAudioSource* pkDuplicate = pkSystem ? pkSystem->FindSharableDuplicate(this) : nullptr;
        if (pkDuplicate && !pkDuplicate->GetStreamed() &&
            IsKindOf(&NiMilesSource::ms_kTypeRecord, pkDuplicate))
        {
            m_pvSoundData = static_cast<NiMilesSource*>(pkDuplicate)->GetDataHandle();
            SetLoaded(true);
            return true;
        }
    }

    const char* pcName = m_spFilename.get();
    if (m_iType == TYPE_POSITIONED)
    {
        // The size is needed besides the contents, both to recognise the format and to decompress
        // MPEG data.
        const int32_t iSize = miles::AIL_file_size(pcName);
        void* pvFile = miles::AIL_file_read(pcName, nullptr);
        if (pvFile == nullptr || iSize <= 0)
            return false;
        void* pvWave = nullptr;
        // A 3-D sample is given wave data, so each known format ends up as a wave in pvWave. An
        // unknown format, or a decoder that yields nothing, leaves it null and the load fails
        // below.
        switch (miles::AIL_file_type(pvFile, static_cast<uint32_t>(iSize)))
        {
        case miles::AILFILETYPE_PCM_WAV:
            // The file is already the wave wanted, so the buffer changes hands. Nulling pvFile
            // keeps the free below from releasing the data the source is about to keep.
            pvWave = pvFile;
            pvFile = nullptr;
            break;
        case miles::AILFILETYPE_ADPCM_WAV:
        {
            miles::AILSOUNDINFO kInfo;
            if (miles::AIL_WAV_info(pvFile, &kInfo))
                miles::AIL_decompress_ADPCM(&kInfo, &pvWave, nullptr);
            break;
        }
        case miles::AILFILETYPE_MPEG_L3_AUDIO:
            miles::AIL_decompress_ASI(pvFile, static_cast<uint32_t>(iSize), pcName, &pvWave, nullptr, nullptr);
            break;
        default:
            break;
        }
        // Reached with a buffer only when the file was compressed or not recognised; its raw bytes
        // are of no more use once decoding has been tried.
        if (pvFile)
            miles::AIL_mem_free_lock(pvFile);
        if (pvWave == nullptr)
            return false;
        m_pvSoundData = pvWave;
        SetLoaded(true);
        return true;
    }
    if (m_iType == TYPE_PLAIN)
    {
        // A stream is opened when it plays, so its load only checks that the file can be read;
        // a sample reads the file whole. A file that cannot be read is a failed load: the source
        // stays unloaded.
        if (GetStreamed())
        {
            if (miles::AIL_file_size(pcName) < 0)
                return false;
        }
        else
        {
            // The file is kept as read, without decoding here; AllocateHandle later hands the
            // whole image to the library.
            m_pvSoundData = miles::AIL_file_read(pcName, nullptr);
            if (m_pvSoundData == nullptr)
                return false;
        }
        SetLoaded(true);
        return true;
    }
    return true;
}

bool NiMilesSource::Unload()
{
    if (!NiAudioSource::Unload())
        return false;
    if (m_pvSoundData)
    {
        // The buffer is freed only by its last holder. When two sources share one, the first to
        // unload finds the other in the registry and merely drops its pointer, and the second
        // finds nobody and frees it. Without a system there is no registry to ask, so the data is
        // freed.
        NiAudioSystem* pkSystem = NiAudioSystem::GetAudioSystem();
        if (pkSystem == nullptr || pkSystem->IsDataUnshared(this))
            miles::AIL_mem_free_lock(m_pvSoundData);
    }
    // Cleared after the registry was asked, since IsDataUnshared compares this pointer with those
    // of the other sources.
    m_pvSoundData = nullptr;
    SetLoaded(false);
    return true;
}

// ---- Handle -------------------------------------------------------------------------------------

void NiMilesSource::AllocateHandle()
{
    // An existing handle is kept, so calling Play on a sounding source starts the same handle
    // again instead of making a second one. Each failure below leaves m_pvHandle null, and Play
    // reports that as false.
    if (m_pvHandle != nullptr || !IsLoaded())
        return;
    NiMilesAudioSystem* pkSystem = CurrentMilesSystem();
    const miles::HDIGDRIVER hDriver = pkSystem ? pkSystem->GetDigitalDriver() : nullptr;
    if (m_iType == TYPE_PLAIN)
    {
        // A stream is opened by file name and reads as it plays; a sample plays from the data that
        // Load left in memory.
        if (GetStreamed())
            m_pvHandle = miles::AIL_open_stream(hDriver, m_spFilename.get(), 0);
        else
            m_pvHandle = miles::AIL_allocate_file_sample(hDriver, m_pvSoundData, 0);
        return;
    }
    if (m_iType != TYPE_POSITIONED || GetStreamed() || m_pkProvider == nullptr)
        return;
    // Providers are closed after listing, so the first positioned source to play on one opens it
    // here.
    if (!m_pkProvider->IsOpen() && !m_pkProvider->Open())
        return;
    miles::H3DSAMPLE hSample = miles::AIL_allocate_3D_sample_handle(m_pkProvider->GetHandle());
    if (hSample == nullptr)
        return;
    // A sample that does not accept the data is handed back at once, as nothing else would
    // remember it. m_pvHandle is set only after this succeeds, so a stored 3-D handle has its data
    // attached.
    if (miles::AIL_set_3D_sample_file(hSample, m_pvSoundData) == 0)
    {
        miles::AIL_release_3D_sample_handle(hSample);
        return;
    }
    m_pvHandle = hSample;
}

void NiMilesSource::ReleaseHandle()
{
    if (m_pvHandle == nullptr)
        return;
    // Each kind of handle has its own release call, so the kind must be settled while m_pvHandle
    // is still set. It is cleared last, which also makes a repeated call do nothing.
    if (IsStreamHandle())
    {
        miles::AIL_pause_stream(Stream(), 1);
        miles::AIL_close_stream(Stream());
    }
    else if (m_iType == TYPE_PLAIN)
        miles::AIL_release_sample_handle(Sample2D());
    else
        miles::AIL_release_3D_sample_handle(Sample3D());
    m_pvHandle = nullptr;
}

// ---- Playing ------------------------------------------------------------------------------------

bool NiMilesSource::Play()
{
    if (!IsLoaded())
        return false;
    // The handle comes before the parameters because the setters below reach the library only
    // through a live handle. Stop and the end of a sound both give the handle back, so a new one
    // knows nothing of earlier settings and needs them all again.
    AllocateHandle();
    if (m_pvHandle == nullptr)
        return false;

    if (IsConeSet())
        SetConeData(m_fConeInnerAngle, m_fConeOuterAngle, m_fConeOuterGain);
    // Distances, times and levels at or near zero count as not set and are skipped, which leaves
    // the library's own defaults in place. Gain is sent without such a test, because 0 is a
    // meaningful volume.
    if (m_fMinDistance > 0.0001f)
        SetMinMaxDistance(m_fMinDistance, m_fMaxDistance);
    SetGain(m_fGain);
    // A rate of 0 or less is not sent, so the sound plays at the rate the library took from its
    // data.
    if (m_iPlaybackRate > 0)
        SetPlaybackRate(m_iPlaybackRate);
    if (m_fPlayTime > 0.0001f)
        SetPlayTime(m_fPlayTime);
    // Sent after the play time, so when both are stored the position decides where the sound
    // starts.
    if (m_iPlayPosition != 0)
        SetPlayPosition(m_iPlayPosition);
    if (m_fEffectsLevel > 0.0001f)
        SetEffectsLevel(m_fEffectsLevel);
    if (m_fOcclusion > 0.0001f)
        SetOcclusion(m_fOcclusion);
    if (m_fObstruction > 0.0001f)
        SetObstruction(m_fObstruction);

    if (IsPositionedHandle())
    {
        // The loop count is sent here because SetLoopCount passes it on only while the sound is
        // playing, and this handle has not started yet.
        miles::AIL_set_3D_sample_loop_count(Sample3D(), m_iLoopCount);
        miles::AIL_start_3D_sample(Sample3D());
    }
    else if (IsStreamHandle())
    {
        miles::AIL_set_stream_loop_count(Stream(), m_iLoopCount);
        miles::AIL_start_stream(Stream());
    }
    else
    {
        miles::AIL_set_sample_loop_count(Sample2D(), m_iLoopCount);
        miles::AIL_start_sample(Sample2D());
    }
    return true;
}

bool NiMilesSource::Stop()
{
    if (!IsLoaded() || m_pvHandle == nullptr)
        return false;
    // The library has no stop call for streams in use here, so a stream is paused; ReleaseHandle
    // then closes it. The stored parameters stay, and the next Play starts from them, not from
    // where the sound was stopped.
    if (IsPositionedHandle())
        miles::AIL_stop_3D_sample(Sample3D());
    else if (IsStreamHandle())
        miles::AIL_pause_stream(Stream(), 1);
    else
        miles::AIL_stop_sample(Sample2D());
    ReleaseHandle();
    return true;
}

void NiMilesSource::Rewind()
{
    // Moves only a live handle. The stored play time and position are untouched, so a later Play
    // on a new handle still starts from those.
    if (!IsLoaded() || m_pvHandle == nullptr)
        return;
    if (IsPositionedHandle())
        miles::AIL_set_3D_sample_offset(Sample3D(), 0);
    else if (IsStreamHandle())
        miles::AIL_set_stream_ms_position(Stream(), 0);
    else
        miles::AIL_set_sample_ms_position(Sample2D(), 0);
}

NiAudioSource::Status NiMilesSource::GetStatus()
{
    if (!IsLoaded())
        return NOT_SET;
    // Without a handle the library cannot be asked, so the mark tells a sound that ran to its end
    // (0, set by Update) from one that has not.
    if (m_pvHandle == nullptr)
        return m_iPlayedMark == 0 ? DONE : NOT_SET;
    uint32_t uiStatus = 0;
    if (IsPositionedHandle())
        uiStatus = miles::AIL_3D_sample_status(Sample3D());
    else if (IsStreamHandle())
        uiStatus = miles::AIL_stream_status(Stream());
    else
        uiStatus = miles::AIL_sample_status(Sample2D());
    switch (uiStatus)
    {
    case miles::SMP_FREE:
        return FREE;
    case miles::SMP_DONE:
        return DONE;
    case miles::SMP_PLAYING:
        return PLAYING;
    case miles::SMP_STOPPED:
        return STOPPED;
    case miles::SMP_PLAYINGBUTRELEASED:
        return RELEASED;
    default:
        return NOT_SET;
    }
}

void NiMilesSource::Update(float fTime)
{
    NiAudioSource::Update(fTime);
    // A finished sound gives its handle back during the frame update, not at the moment it ends.
    // The mark is set to 0 along with this, so GetStatus goes on answering DONE once the handle is
    // gone, even where the library had said FREE.
    const Status eStatus = GetStatus();
    if (eStatus == DONE || eStatus == FREE)
    {
        m_iPlayedMark = 0;
        ReleaseHandle();
    }
    if (!IsPositionedHandle())
        return;
    // The library's frame is the engine's with z negated; velocities in meters per millisecond.
    const NiPoint3& kPosition = m_kWorld.m_kTranslate;
    miles::AIL_set_3D_position(Sample3D(), kPosition.x, kPosition.y, -kPosition.z);
    // At 10 units per meter the scale is 0.0001, so a velocity of 50 units per second along z is
    // sent as -0.005 meters per millisecond.
    const float fScale = 1.0f / (UnitsPerMeter() * 1000.0f);
    miles::AIL_set_3D_velocity_vector(Sample3D(), m_kVelocity.x * fScale, m_kVelocity.y * fScale,
        -m_kVelocity.z * fScale);
    // Orientation matters only for a sound whose loudness depends on direction, so it is sent only
    // when a cone was set.
    if (IsConeSet())
    {
        const NiPoint3 kFront = m_kWorld.m_kRotate.TimesPoint(m_kDirection);
        const NiPoint3 kUp = m_kWorld.m_kRotate.TimesPoint(m_kUp);
        miles::AIL_set_3D_orientation(Sample3D(), kFront.x, kFront.y, -kFront.z, kUp.x, kUp.y, -kUp.z);
    }
}

// ---- Parameters ---------------------------------------------------------------------------------

bool NiMilesSource::SetConeData(float fInnerAngle, float fOuterAngle, float fOuterGain)
{
    // The values are stored before the handle is checked. A false result therefore means that no
    // live 3-D sample received them, not that they were lost: the cone flag makes the next Play
    // send them. The other parameter setters report in the same way.
    m_fConeInnerAngle = fInnerAngle;
    m_fConeOuterAngle = fOuterAngle;
    m_fConeOuterGain = fOuterGain;
    SetConeSet(true);
    if (!IsPositionedHandle())
        return false;
    miles::AIL_set_3D_sample_cone(Sample3D(), fInnerAngle, fOuterAngle, fOuterGain);
    return true;
}

void NiMilesSource::GetConeData(float& rfInnerAngle, float& rfOuterAngle, float& rfOuterGain) const
{
    // While a 3-D sample is live the library's values are returned; otherwise the stored ones are.
    // The other getters with a stored counterpart follow this pattern.
    if (IsPositionedHandle())
    {
        miles::AIL_3D_sample_cone(Sample3D(), &rfInnerAngle, &rfOuterAngle, &rfOuterGain);
        return;
    }
    rfInnerAngle = m_fConeInnerAngle;
    rfOuterAngle = m_fConeOuterAngle;
    rfOuterGain = m_fConeOuterGain;
}

bool NiMilesSource::SetMinMaxDistance(float fMin, float fMax)
{
    m_fMinDistance = fMin;
    m_fMaxDistance = fMax;
    if (!IsPositionedHandle())
        return false;
    // The library call takes the maximum first, the reverse of this method's arguments; the getter
    // below has the same order.
    miles::AIL_set_3D_sample_distances(Sample3D(), fMax, fMin);
    return true;
}

void NiMilesSource::GetMinMaxDistance(float& rfMin, float& rfMax) const
{
    if (IsPositionedHandle())
    {
        miles::AIL_3D_sample_distances(Sample3D(), &rfMax, &rfMin);
        return;
    }
    rfMin = m_fMinDistance;
    rfMax = m_fMaxDistance;
}

bool NiMilesSource::SetGain(float fGain)
{
    m_fGain = fGain;
    if (m_pvHandle == nullptr)
        return false;
    // Only the value sent is limited, not the one stored: a gain of 1.5 plays at 1.0, yet GetGain
    // returns 1.5 while there is no handle.
    const float fClamped = std::clamp(fGain, 0.0f, 1.0f);
    if (IsPositionedHandle())
        miles::AIL_set_3D_sample_volume(Sample3D(), fClamped);
    else if (IsStreamHandle())
        miles::AIL_set_stream_volume_levels(Stream(), fClamped, fClamped);
    else
        miles::AIL_set_sample_volume_levels(Sample2D(), fClamped, fClamped);
    return true;
}

float NiMilesSource::GetGain() const
{
    if (m_pvHandle == nullptr)
        return m_fGain;
    // SetGain gives left and right the same level, so reading the left one is enough.
    float fLeft = 0.0f;
    if (IsPositionedHandle())
        return miles::AIL_3D_sample_volume(Sample3D());
    if (IsStreamHandle())
        miles::AIL_stream_volume_levels(Stream(), &fLeft, nullptr);
    else
        miles::AIL_sample_volume_levels(Sample2D(), &fLeft, nullptr);
    return fLeft;
}

bool NiMilesSource::SetPlaybackRate(int32_t iRate)
{
    m_iPlaybackRate = iRate;
    if (m_pvHandle == nullptr)
        return false;
    if (IsPositionedHandle())
        miles::AIL_set_3D_sample_playback_rate(Sample3D(), iRate);
    else if (IsStreamHandle())
        miles::AIL_set_stream_playback_rate(Stream(), iRate);
    else
        miles::AIL_set_sample_playback_rate(Sample2D(), iRate);
    return true;
}

int32_t NiMilesSource::GetPlaybackRate() const
{
    if (m_pvHandle == nullptr)
        return m_iPlaybackRate;
    if (IsPositionedHandle())
        return miles::AIL_3D_sample_playback_rate(Sample3D());
    if (IsStreamHandle())
        return miles::AIL_stream_playback_rate(Stream());
    return miles::AIL_sample_playback_rate(Sample2D());
}

void NiMilesSource::SetLoopCount(int32_t iLoopCount)
{
    NiAudioSource::SetLoopCount(iLoopCount);
    // A source that is not playing just keeps the count, and Play sends it before starting.
    if (GetStatus() != PLAYING)
        return;
    if (IsPositionedHandle())
        miles::AIL_set_3D_sample_loop_count(Sample3D(), iLoopCount);
    else if (IsStreamHandle())
        miles::AIL_set_stream_loop_count(Stream(), iLoopCount);
    else
        miles::AIL_set_sample_loop_count(Sample2D(), iLoopCount);
}

bool NiMilesSource::SetEffectsLevel(float fLevel)
{
    // Effects level, occlusion and obstruction exist only for 3-D samples. A plain source stores
    // them, but they never reach its handle.
    m_fEffectsLevel = fLevel;
    if (!IsPositionedHandle())
        return false;
    miles::AIL_set_3D_sample_effects_level(Sample3D(), fLevel);
    return true;
}

float NiMilesSource::GetEffectsLevel() const
{
    return IsPositionedHandle() ? miles::AIL_3D_sample_effects_level(Sample3D()) : m_fEffectsLevel;
}

bool NiMilesSource::SetOcclusion(float fOcclusion)
{
    m_fOcclusion = fOcclusion;
    if (!IsPositionedHandle())
        return false;
    miles::AIL_set_3D_sample_occlusion(Sample3D(), fOcclusion);
    return true;
}

float NiMilesSource::GetOcclusion() const
{
    return IsPositionedHandle() ? miles::AIL_3D_sample_occlusion(Sample3D()) : m_fOcclusion;
}

bool NiMilesSource::SetObstruction(float fObstruction)
{
    m_fObstruction = fObstruction;
    if (!IsPositionedHandle())
        return false;
    miles::AIL_set_3D_sample_obstruction(Sample3D(), fObstruction);
    return true;
}

float NiMilesSource::GetObstruction() const
{
    return IsPositionedHandle() ? miles::AIL_3D_sample_obstruction(Sample3D()) : m_fObstruction;
}

NiPoint3 NiMilesSource::GetLibraryPosition() const
{
    if (!IsPositionedHandle())
        return NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kPosition;
    miles::AIL_3D_position(Sample3D(), &kPosition.x, &kPosition.y, &kPosition.z);
    kPosition.z = -kPosition.z;
    return kPosition;
}

void NiMilesSource::GetLibraryOrientation(NiPoint3& rkFront, NiPoint3& rkUp) const
{
    if (!IsPositionedHandle())
        return;
    miles::AIL_3D_orientation(Sample3D(), &rkFront.x, &rkFront.y, &rkFront.z, &rkUp.x, &rkUp.y, &rkUp.z);
    rkFront.z = -rkFront.z;
    rkUp.z = -rkUp.z;
}

NiPoint3 NiMilesSource::GetVelocity() const
{
    // Answers from the library, not from m_kVelocity, so a source without a live 3-D sample gives
    // zero even when a velocity is stored. The scale undoes the one in Update.
    if (!IsPositionedHandle())
        return NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 kVelocity;
    miles::AIL_3D_velocity(Sample3D(), &kVelocity.x, &kVelocity.y, &kVelocity.z);
    const float fScale = UnitsPerMeter() * 1000.0f;
    return NiPoint3(kVelocity.x * fScale, kVelocity.y * fScale, -kVelocity.z * fScale);
}

bool NiMilesSource::SetSamplePreference(const char* pcName, const void* pvValue)
{
    if (!IsLoaded() || !IsPositionedHandle())
        return false;
    return miles::AIL_set_3D_sample_preference(Sample3D(), pcName, pvValue) != 0;
}

bool NiMilesSource::GetSampleAttribute(const char* pcName, void* pvValue)
{
    if (!IsLoaded() || !IsPositionedHandle())
        return false;
    return miles::AIL_3D_sample_attribute(Sample3D(), pcName, pvValue) != 0;
}

// ---- Time and position --------------------------------------------------------------------------

float NiMilesSource::PositionedBytesPerSecond() const
{
    // Uses the sample's current playback rate, not the one in the wave header, and counts the
    // bytes of one channel: 44100 samples per second at 16 bits give 88200. The result is 0 when
    // the data is not a readable wave, and callers must allow for that.
    miles::AILSOUNDINFO kInfo;
    if (!miles::AIL_WAV_info(m_pvSoundData, &kInfo))
        return 0.0f;
    return float(miles::AIL_3D_sample_playback_rate(Sample3D())) * (float(kInfo.bits) / 8.0f);
}

bool NiMilesSource::SetPlayTime(float fSeconds)
{
    m_fPlayTime = fSeconds;
    if (!IsLoaded() || m_pvHandle == nullptr)
        return false;
    if (IsPositionedHandle())
    {
        // 3-D samples are positioned by byte, not by time: 1.5 seconds at 88200 bytes per second
        // become offset 132300. A negative time is turned into 0 first, because converting a
        // negative float to an unsigned integer is undefined.
        const float fOffset = PositionedBytesPerSecond() * fSeconds;
        miles::AIL_set_3D_sample_offset(Sample3D(), fOffset > 0.0f ? static_cast<uint32_t>(fOffset) : 0u);
    }
    else if (IsStreamHandle())
        miles::AIL_set_stream_ms_position(Stream(), static_cast<int32_t>(fSeconds * 1000.0f));
    else
        miles::AIL_set_sample_ms_position(Sample2D(), static_cast<int32_t>(fSeconds * 1000.0f));
    return true;
}

float NiMilesSource::GetPlayTime()
{
    if (!IsLoaded() || m_pvHandle == nullptr)
        return m_fPlayTime;
    int32_t iCurrent = 0;
    if (IsStreamHandle())
    {
        miles::AIL_stream_ms_position(Stream(), nullptr, &iCurrent);
        return float(iCurrent) * 0.001f;
    }
    if (IsSampleHandle())
    {
        miles::AIL_sample_ms_position(Sample2D(), nullptr, &iCurrent);
        return float(iCurrent) * 0.001f;
    }
    if (IsPositionedHandle())
    {
        const float fBytesPerSecond = PositionedBytesPerSecond();
        // The reverse of SetPlayTime: offset 132300 at 88200 bytes per second gives 1.5 seconds.
        // The test avoids dividing by zero when the data is not a readable wave.
        return fBytesPerSecond > 0.0f ? float(miles::AIL_3D_sample_offset(Sample3D())) / fBytesPerSecond : 0.0f;
    }
    return 0.0f;
}

bool NiMilesSource::GetPlayLength(float& rfSeconds)
{
    if (!IsLoaded())
        return false;
    if (m_iType == TYPE_PLAIN && GetStreamed())
    {
        // A stream's length is known only from the open stream, so there is none to give before
        // Play or after Stop, and rfSeconds is left as it was.
        if (m_pvHandle == nullptr)
            return false;
        int32_t iTotal = 0;
        miles::AIL_stream_ms_position(Stream(), &iTotal, nullptr);
        rfSeconds = float(iTotal) * 0.001f;
        return true;
    }
    // Data that is not a readable wave (or a sound without data) has no length to give.
    miles::AILSOUNDINFO kInfo;
    if (!miles::AIL_WAV_info(m_pvSoundData, &kInfo) || kInfo.rate == 0)
        return false;
    // Uses the rate in the wave header, so SetPlaybackRate does not change the result: 88200
    // samples at 44100 per second last 2 seconds.
    rfSeconds = float(kInfo.samples) / float(kInfo.rate);
    return true;
}

bool NiMilesSource::SetPlayPosition(int32_t iPosition)
{
    // Kept apart from the play time: setting one does not update the other's stored value, and
    // Play applies this one last.
    m_iPlayPosition = iPosition;
    if (!IsLoaded() || m_pvHandle == nullptr)
        return false;
    if (IsPositionedHandle())
        miles::AIL_set_3D_sample_offset(Sample3D(), static_cast<uint32_t>(iPosition));
    else if (IsStreamHandle())
        miles::AIL_set_stream_position(Stream(), static_cast<uint32_t>(iPosition));
    else
        miles::AIL_set_sample_position(Sample2D(), static_cast<uint32_t>(iPosition));
    return true;
}

int32_t NiMilesSource::GetPlayPosition()
{
    if (!IsLoaded() || m_pvHandle == nullptr)
        return m_iPlayPosition;
    if (IsPositionedHandle())
        return static_cast<int32_t>(miles::AIL_3D_sample_offset(Sample3D()));
    if (IsStreamHandle())
        return static_cast<int32_t>(miles::AIL_stream_position(Stream()));
    return static_cast<int32_t>(miles::AIL_sample_position(Sample2D()));
}

// ---- Cloning, streaming, comparison -------------------------------------------------------------

NiObject* NiMilesSource::NewCopy(NiCloningContext& kContext)
{
    NiMilesSource* pkCopy = new NiMilesSource(TYPE_POSITIONED);
    CopyInto(pkCopy, kContext);
    pkCopy->m_pkProvider = m_pkProvider;
    // The copy points at the same buffer and reads nothing from disk. Whichever of the two unloads
    // first leaves the data alone, because Unload finds the other one still holding it.
    pkCopy->m_pvSoundData = m_pvSoundData;
    return pkCopy;
}

void NiMilesSource::LoadBinary(NiObjectStream& kStream)
{
    NiAudioSource::LoadBinary(kStream);
    if (m_iType != TYPE_POSITIONED)
        return;
    std::unique_ptr<char[]> spProviderName;
    // The name is read before the system is looked up, so the stream stands at the right place for
    // the next data even when there is no Miles system to search.
    kStream.LoadCString(spProviderName);
    NiMilesAudioSystem* pkSystem = CurrentMilesSystem();
    if (!spProviderName || pkSystem == nullptr)
        return;
    NiPosition kPos;
    for (Miles3DProviderEntry* pkProvider = pkSystem->GetFirstProvider(kPos); pkProvider;
         pkProvider = pkSystem->GetNextProvider(kPos))
    {
        // The stored name needs to be only a part of the provider's name, so "Soft" would find a
        // provider called "Soft 3D". The first match in list order is taken; with no match the
        // provider stays as it was.
        if (pkProvider->GetName() && std::strstr(pkProvider->GetName(), spProviderName.get()))
        {
            SetFilenameAndProvider(m_spFilename.get(), pkProvider);
            return;
        }
    }
}

void NiMilesSource::SaveBinary(NiObjectStream& kStream)
{
    NiAudioSource::SaveBinary(kStream);
    // Written only for positioned sources, matching the type test in LoadBinary; the two must
    // change together or the rest of the stream would be misread. A source without a provider
    // writes a null name.
    if (m_iType == TYPE_POSITIONED)
        kStream.SaveCString(m_pkProvider ? m_pkProvider->GetName() : nullptr);
}

bool NiMilesSource::IsEqual(const NiObject* pkOther) const
{
    if (!NiAudioSource::IsEqual(pkOther))
        return false;
    const NiMilesSource* pkSource = static_cast<const NiMilesSource*>(pkOther);
    // Compares pointers, not contents: two sources that each read the same file are unequal unless
    // they share one buffer.
    return m_pkProvider == pkSource->m_pkProvider && m_pvSoundData == pkSource->m_pvSoundData;
}
