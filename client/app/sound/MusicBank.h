#pragma once
// MusicBank: one background track at a time from two slots. A new track crossfades over the fade
// time with the one that plays (or starts at once when nothing plays or the fade time is 0);
// map music is chosen at random among the map's up to three tracks; music that ended by itself
// plays again after the map's replay delay (without a map: after more than 180 seconds, on a
// one-in-three draw retried every 180 seconds). Fades are timed on GetElapsedSeconds, the clock
// of the frame time. Main thread only.
#include "client/app/sound/IndexedSoundBank.h"

#include <string>

class MusicBank : public IndexedSoundBank
{
public:
    enum State : int32_t
    {
        STATE_FADING_OUT = 2,
        STATE_STARTED = 4,
        STATE_IDLE = 5,
    };
    static constexpr uint16_t kNoMap = 0xFFFF;
    static constexpr float kDefaultFadeSeconds = 6.0f;
    static constexpr float kReplaySecondsWithoutMap = 180.0f;

    // The music of a map's MapViewInfoTable row.
    struct MapMusic
    {
        std::string akTracks[3];
        // Tracks before the first whose name begins with '-'.
        int32_t iChoiceCount = 0;
        uint16_t usReplayDelayMs = 0;
        uint32_t uiVolumePercent = 0;
    };
    // Reads the map's row; false when there is none.
    static bool ReadMapMusic(uint16_t usMapId, MapMusic* pkMusic);

    // The base Init; a name table of 2 slots, both "bogus" (renamed before each start).
    bool Init(SoundVoicePool& kPool, int32_t iVoices) override;
    // Stores the volume; every instance gets gain volume x master x volume factor.
    void SetVolume(float fVolume) override;
    // Once per frame; nothing when disabled: notices the end of the music, ends faded-out
    // sources, replays music that ended, then the base update.
    void Update(float fTime) override;

    // Nothing when the name is the current music name (ignoring letter case, also after
    // StopMusic). Otherwise the name and factor are stored and, while enabled, the music
    // crossfades (or starts at once) to the file, streamed.
    void PlayMusic(const char* pcName, bool bLoop, float fVolumeFactor);
    // Starts the current music name in the current slot at once, fading in from 0.
    void StartMusicNow(bool bLoop);
    // Nothing when disabled; the map's tracks, one chosen at random, at the map's music volume.
    void PlayMapMusic(uint16_t usMapId, bool bLoop);
    // Fade time 0: stops both slots and goes idle. Otherwise fades out what plays (state 2 when
    // anything did). Waiting to replay and playing are cleared.
    void StopMusic();

    void SetFadeTime(float fSeconds) { m_fFadeTime = fSeconds; }
    float GetFadeTime() const { return m_fFadeTime; }
    const std::string& GetMusicName() const { return m_kMusicName; }
    int32_t GetState() const { return m_iState; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsWaitingToReplay() const { return m_bWaitingToReplay; }
    float GetStoppedAt() const { return m_fStoppedAt; }
    int32_t GetCurrentSlot() const { return m_iCurrentSlot; }
    int32_t GetOtherSlot() const { return m_iOtherSlot; }
    int32_t GetChoiceCount() const { return m_iChoiceCount; }
    int32_t GetLastChoice() const { return m_iLastChoice; }
    uint16_t GetMapId() const { return m_usMapId; }
    float GetVolumeFactor() const { return m_fVolumeFactor; }

private:
    // The gain music fades in to: bank volume x volume factor x master volume.
    float TargetGain() const;
    // A random track of the map (stored as the last choice); false without choices.
    bool ChooseTrack(const MapMusic& kMusic, std::string* pkTrack);

    std::string m_kMusicName;
    int32_t m_iState = STATE_IDLE;
    float m_fStoppedAt = -1.0f;
    bool m_bWaitingToReplay = false;
    bool m_bPlaying = false;
    int32_t m_iCurrentSlot = 0;
    int32_t m_iOtherSlot = 1;
    int32_t m_iChoiceCount = 0;
    int32_t m_iLastChoice = 0;
    uint16_t m_usMapId = kNoMap;
    float m_fFadeTime = kDefaultFadeSeconds;
    float m_fVolumeFactor = 1.0f;
};
