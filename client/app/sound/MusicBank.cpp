/*
 * Plays background music from two slots that swap roles, so that one track can fade out while the
 * next fades in. PlayMapMusic reads a map's track list, draws one track and hands it to PlayMusic,
 * which either starts it in the current slot or crossfades into the other. Update does the delayed
 * work: it notices the end of a track, frees a slot that has faded out and starts the replay after
 * a wait. It has to run regularly, since fades and replays are completed only there.
 */
#include "client/app/sound/MusicBank.h"

#include "client/app/sound/SoundBankList.h"
#include "client/app/sound/SoundServices.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/format/TableRows.h"

#include "engine/audio/NiAudioSource.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/OsServices.h"

namespace
{
// Update compares gains with this limit instead of with 0, so a fade that ends a hair above 0
// still counts as finished.
constexpr float kSilentGain = 0.00001f;
constexpr float kCrossfadeStartGain = 0.0001f;

float MusicNow()
{
    return static_cast<float>(GetElapsedSeconds());
}

bool MusicSourcePlays(NiAudioSource* pkSource)
{
    return pkSource != nullptr && pkSource->GetStatus() == NiAudioSource::PLAYING;
}

SoundKey MusicSlotKey(int32_t iSlot)
{
    SoundKey kKey;
    kKey.iIndex = iSlot;
    return kKey;
}
}

bool MusicBank::ReadMapMusic(uint16_t usMapId, MapMusic* pkMusic)
{
    const MapViewInfoTable* pkTable = MapViewInfoTable::GetInstance();
    MapViewInfoRow kRow;
    // On failure the caller's structure is left untouched, so it must not be read after a false
    // result.
    if (pkTable == nullptr || !pkTable->ReadById(usMapId, kRow))
        return false;
    for (uint32_t i = 0; i < MapViewInfoRow::kMusicCount; ++i)
        pkMusic->akTracks[i] = kRow.m_akMusic[i];
    pkMusic->usReplayDelayMs = kRow.m_usReplayDelayMs;
    pkMusic->uiVolumePercent = kRow.m_uiMusicVolumePercent;
    pkMusic->iChoiceCount = 0;
    for (const std::string& kTrack : pkMusic->akTracks)
    {
        // The first name beginning with '-' ends the choices, even if more names follow: "a", "b",
        // "-", "c" gives 2, and a leading '-' gives 0. An empty name does not end the list and
        // counts as a choice.
        if (!kTrack.empty() && kTrack[0] == '-')
            break;
        ++pkMusic->iChoiceCount;
    }
    return true;
}

bool MusicBank::Init(SoundVoicePool& kPool, int32_t iVoices)
{
    const bool bGranted = IndexedSoundBank::Init(kPool, iVoices);
    AllocateSlots(2);
    // Only placeholders: PlayMusic and StartMusicNow put the real name into a slot before they
    // load it.
    SetName(0, "bogus");
    SetName(1, "bogus");
    return bGranted;
}

float MusicBank::TargetGain() const
{
    return m_fVolume * m_fVolumeFactor * GetSoundMasterVolume();
}

void MusicBank::SetVolume(float fVolume)
{
    m_fVolume = fVolume;
    for (const NiRefPtr<NiAudioSource>& spSource : m_kInstances)
        spSource->SetGain(TargetGain());
}

void MusicBank::PlayMusic(const char* pcName, bool bLoop, float fVolumeFactor)
{
    // Asking for the track already named, in whatever case, changes nothing, so moving between
    // maps with the same music does not restart it.
    if (pcName == nullptr || CompareNoCase(pcName, m_kMusicName.c_str()) == 0)
        return;
    m_fVolumeFactor = fVolumeFactor;
    m_kMusicName = pcName;
    char acLine[320];
    os::OutputDebugStringA("************************************************************************\n");
    os::OutputDebugStringA("************************************************************************\n");
    FormatBounded(acLine, sizeof(acLine), "*************** name%s**************************\n", pcName);
    os::OutputDebugStringA(acLine);
    if (!m_bEnabled)
        return;
    os::OutputDebugStringA("-----------------------enable skipeed---------------------\n");

    NiAudioSource* pkCurrent = GetSourceAt(m_iCurrentSlot);
    // A crossfade needs a track that plays and a fade time; without either the new track simply
    // takes over the current slot.
    if (!MusicSourcePlays(pkCurrent) || m_fFadeTime == 0.0f)
    {
        StartMusicNow(bLoop);
        return;
    }
    // Crossfade: the playing slot fades out and becomes the other slot.
    const float fNow = MusicNow();
    pkCurrent->SetFade(0.0f, fNow, m_fFadeTime);
    // After the swap the old track sits in the other slot, where Update releases it once it is
    // silent. The new current slot may still hold the remains of an earlier crossfade, so it is
    // released before the load; GetOrLoad2D would otherwise return that old source.
    std::swap(m_iCurrentSlot, m_iOtherSlot);
    SetName(m_iCurrentSlot, m_kMusicName.c_str());
    ReleaseSlot(MusicSlotKey(m_iCurrentSlot));
    NiAudioSource* pkNew = GetOrLoad2D(MusicSlotKey(m_iCurrentSlot), true);
    if (pkNew == nullptr)
        return;
    pkNew->SetGain(kCrossfadeStartGain);
    pkNew->SetFade(TargetGain(), fNow, m_fFadeTime);
    Play(MusicSlotKey(m_iCurrentSlot), bLoop, true);
    m_iState = STATE_STARTED;
    m_bPlaying = true;
}

void MusicBank::StartMusicNow(bool bLoop)
{
    // The cached source has to go first, because a filled slot is returned as it is and the new
    // name would have no effect.
    ReleaseSlot(MusicSlotKey(m_iCurrentSlot));
    SetName(m_iCurrentSlot, m_kMusicName.c_str());
    NiAudioSource* pkSource = GetOrLoad2D(MusicSlotKey(m_iCurrentSlot), true);
    if (pkSource == nullptr)
    {
        m_bPlaying = false;
        m_iState = STATE_IDLE;
        return;
    }
    pkSource->SetGain(0.0f);
    pkSource->SetFade(TargetGain(), MusicNow(), m_fFadeTime);
    Play(MusicSlotKey(m_iCurrentSlot), bLoop, true);
    m_iState = STATE_STARTED;
    m_bPlaying = true;
}

bool MusicBank::ChooseTrack(const MapMusic& kMusic, std::string* pkTrack)
{
    // No track can be chosen without choices, and the draw must not divide by 0.
    if (kMusic.iChoiceCount <= 0)
        return false;
    // The remainder keeps the draw within the counted choices: a draw of 7 with 3 choices gives
    // track 1.
    const int32_t iChoice = SoundRandom() % kMusic.iChoiceCount;
    m_iLastChoice = iChoice;
    *pkTrack = kMusic.akTracks[iChoice];
    return true;
}

void MusicBank::PlayMapMusic(uint16_t usMapId, bool bLoop)
{
    if (!m_bEnabled)
        return;
    // Back to full volume first, so that a map without a row or without tracks does not inherit
    // the factor of the map before.
    m_fVolumeFactor = 1.0f;
    MapMusic kMusic;
    if (!ReadMapMusic(usMapId, &kMusic))
        return;
    // Kept even when the map has no tracks, because the replay in Update goes by this id.
    m_usMapId = usMapId;
    m_iChoiceCount = kMusic.iChoiceCount;
    if (m_iChoiceCount == 0)
        return;
    // Set here as well as passed on, since PlayMusic returns early for the track already named and
    // would leave the factor at 1. A value of 70 percent gives 0.7.
    m_fVolumeFactor = static_cast<float>(kMusic.uiVolumePercent) * 0.01f;
    std::string kTrack;
    if (ChooseTrack(kMusic, &kTrack))
        PlayMusic(kTrack.c_str(), bLoop, m_fVolumeFactor);
}

void MusicBank::StopMusic()
{
    if (m_fFadeTime == 0.0f)
    {
        for (int32_t iSlot : {m_iCurrentSlot, m_iOtherSlot})
        {
            if (NiAudioSource* pkSource = GetSourceAt(iSlot))
                pkSource->Stop();
        }
        m_iState = STATE_IDLE;
    }
    else
    {
        const float fNow = MusicNow();
        bool bFaded = false;
        for (int32_t iSlot : {m_iCurrentSlot, m_iOtherSlot})
        {
            NiAudioSource* pkSource = GetSourceAt(iSlot);
            if (MusicSourcePlays(pkSource))
            {
                // The sources are not stopped here; they go on fading, and Update stops or
                // releases them once they are silent.
                pkSource->SetFade(0.0f, fNow, m_fFadeTime);
                bFaded = true;
            }
        }
        if (bFaded)
            m_iState = STATE_FADING_OUT;
    }
    // Both flags are cleared so that Update does not take the stop for a track that ended by
    // itself and start a replay.
    m_bWaitingToReplay = false;
    m_bPlaying = false;
}

void MusicBank::Update(float fTime)
{
    if (!m_bEnabled)
        return;
    NiAudioSource* pkCurrent = GetSourceAt(m_iCurrentSlot);
    // True only on the first update after a track ended by itself: m_bPlaying is cleared inside,
    // so the time of the end is noted once and the wait runs from there.
    if (pkCurrent != nullptr && !MusicSourcePlays(pkCurrent) && m_bPlaying)
    {
        m_fStoppedAt = fTime;
        m_bPlaying = false;
        m_bWaitingToReplay = true;
        m_iState = STATE_IDLE;
    }
    NiAudioSource* pkOther = GetSourceAt(m_iOtherSlot);
    if (pkOther != nullptr && pkOther->GetGain() < kSilentGain)
    {
        pkOther->Stop();
        ReleaseSlot(MusicSlotKey(m_iOtherSlot));
        m_iState = STATE_IDLE;
    }
    if (m_iState == STATE_FADING_OUT && pkCurrent != nullptr && pkCurrent->GetGain() < kSilentGain)
    {
        pkCurrent->Stop();
        m_iState = STATE_IDLE;
    }
    if (m_bWaitingToReplay)
    {
        if (m_usMapId == kNoMap)
        {
            if (fTime - m_fStoppedAt > kReplaySecondsWithoutMap)
            {
                // One remainder in three starts the track again; otherwise the clock is reset and
                // another full wait passes before the next draw.
                if (SoundRandom() % 3 == 1)
                {
                    StartMusicNow(false);
                    m_bWaitingToReplay = false;
                }
                else
                {
                    m_fStoppedAt = fTime;
                }
            }
        }
        else
        {
            MapMusic kMusic;
            std::string kTrack;
            // The order of the conditions matters: a track is drawn only once the wait is over,
            // not on every update. The delay is cut to whole seconds, so 2500 ms waits for more
            // than 2 seconds and 900 ms for more than 0.
            if (ReadMapMusic(m_usMapId, &kMusic) &&
                fTime - m_fStoppedAt > static_cast<float>(kMusic.usReplayDelayMs / 1000) &&
                ChooseTrack(kMusic, &kTrack))
            {
                PlayMusic(kTrack.c_str(), false, 1.0f);
                // Needed because PlayMusic does nothing when the draw gives the same track again;
                // this call starts it in every case.
                StartMusicNow(false);
                m_bWaitingToReplay = false;
            }
        }
    }
    IndexedSoundBank::Update(fTime);
}
