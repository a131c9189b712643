#pragma once
// KQuestTimeWin: the small head-up window of a running kingdom quest. It counts the remaining
// seconds (KingdomQuestTimeLeft) down once per second as minutes and seconds, turns red in the
// last five minutes and blinks in the last minute, warns once at five minutes and plays a sound
// once when one minute is left, shows the kill count still needed (or the reward picture once it
// is 0), and up to five life marks. It shows itself on the first tick of a countdown and hides
// itself when the time is 0. Made by CreateKQuestTimeWin (hidden, registered); main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class KingdomQuestOwner;
class PgWinImage;
class PgWinText;

class KQuestTimeWin : public PgWinFrame
{
public:
    static constexpr uint32_t kLifeCount = 5;
    static constexpr uint32_t kWarnSeconds = 300;
    static constexpr uint32_t kSoundSeconds = 60;
    static constexpr int32_t kSoundIndex = 25;
    static constexpr uint32_t kWarningTextKey = 0xBAEA2A3E;

    // Builds from "Game\QuestTime.nif": the frame "Frame" (texture 4), the kill picture
    // ("KillCount_Off", "KillCount_On", "Reward") with its count text, "Panel01", "Time" with the
    // time text ("00:00"), the life marks "Life01" to "Life05" (hidden); placed at the screen's
    // right edge, 200 pixels down, movable. False when the scene or the frame is missing.
    bool LoadFromScene(PgEventSink* pkOwner, KingdomQuestOwner* pkGame);

    // Starts a countdown: the warning is given again only when no countdown was running; the
    // one-second timer restarts now.
    void StartCountdown(uint32_t uiSeconds);
    // Kills still needed: shown as a number with its tooltip; 0 or less shows the reward tooltip
    // and hides the number.
    void SetKillCount(int32_t iCount);
    // Life marks: count - 1 of them (at most five) are shown.
    void ShowLives(int32_t iCount);
    // The countdown (every frame while open).
    void Update(float fTime) override;

    PgWinText* GetTimeText() const { return m_pkTimeText; }
    PgWinText* GetKillText() const { return m_pkKillText; }
    PgWinImage* GetKillPicture() const { return m_pkKillPicture; }
    PgWinImage* GetLife(uint32_t uiIndex) const { return uiIndex < kLifeCount ? m_apkLives[uiIndex] : nullptr; }
    bool IsWarned() const { return m_ucWarned != 0; }
    int32_t GetKills() const { return m_iKills; }

private:
    KingdomQuestOwner* m_pkGame = nullptr;
    PgWinText* m_pkTimeText = nullptr;
    IntervalTimer m_kSecondTimer;
    PgWinImage* m_apkLives[kLifeCount] = {};
    int32_t m_iLivesShown = 0;
    uint8_t m_ucWarned = 0;
    // The sound of the last minute has been played for this pass of the 60-second mark.
    uint8_t m_ucSoundPlayed = 0;
    int32_t m_iKills = 0;
    PgWinText* m_pkKillText = nullptr;
    PgWinImage* m_pkKillPicture = nullptr;
};

KQuestTimeWin* CreateKQuestTimeWin(PgEventSink* pkOwner, KingdomQuestOwner* pkGame);
