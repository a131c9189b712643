#pragma once
// KingdomQuestWin: the scheduled kingdom quests with their count, time span and state, in two
// views (quests for the own level, all quests); the details of the selected quest (name, end
// time, level range, limits, the participants of an open quest, its description); join and
// cancel buttons with a five-second pause after each join; a clock that follows the server's
// time. Requests go to department 22 through the owner: 3 details, 5 join, 7 cancel, 27 the list
// (every 6 seconds while shown; its one byte is sent as 0). Made by CreateKingdomQuestWin (hidden,
// registered); main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

class PgWinBut;
class PgWinText;
class SlideBarWin;
class SlideListWin;
struct WindowRequest;

// What the kingdom quest window needs of the in-game state beyond the timer's needs.
class KingdomQuestWinOwner : public KingdomQuestOwner
{
public:
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual void CloseKingdomQuestWin() = 0;
    virtual uint8_t GetOwnLevel() const = 0;
    // The current map's type byte (1 and 2 hide the join buttons).
    virtual uint8_t GetMapType() const = 0;
    // Seconds since 1970 now.
    virtual int64_t GetCurrentTime() const = 0;
    // The in-game state's wheel rule: a wheel turn over the list in the front window steps its
    // slide bar (and the list follows through the bar's notice).
    virtual void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) = 0;
};

class KingdomQuestWin : public PgWinFrame
{
public:
    static constexpr uint32_t kMaxParticipants = 100;
    static constexpr float kJoinPauseSeconds = 5.0f;
    static constexpr float kListRequestSeconds = 6.0f;

    KingdomQuestWin();
    ~KingdomQuestWin() override;

    // Builds from "Game\NPCKDQuest.nif": the quest list over "SubText01" (4 columns), the detail
    // list over "SubText02" (2 columns), their slide bars, headers, OK, Cancel, the two tabs, the
    // close button and the clock "Time". False when the scene, the frame or a list is missing.
    bool LoadFromScene(PgEventSink* pkOwner, KingdomQuestWinOwner* pkGame);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // List request timer, clock, join pause, then the wheel over either list.
    void Update(float fTime) override;
    // Opened: join buttons by the map type, server time unknown, list timer restarted.
    void PlayOpenSound() override;

    // The in-game state's operations.
    bool AddQuests(std::span<const uint8_t> kMessage);
    bool UpdateStates(std::span<const uint8_t> kMessage);
    int RemoveQuest(uint32_t uiId);
    // Quest id, then at byte 5 a 16-bit count and 16-byte names from byte 7: at most 100 names
    // and no more than the message holds are kept; then the details are filled again.
    bool SetParticipants(std::span<const uint8_t> kMessage);
    void SetServerTime(int64_t iServerTime);
    void OnJoinResult(uint8_t ucSuccess);
    void UpdateJoinButtons();
    void Fill();

    // Header sorting of column 0-3 (commands 2-5).
    void SortByHeader(uint32_t uiColumn);
    void Join();
    void Cancel();
    void ShowDetails();

    // The time column of an entry: "02:05" without a start time, else "HH:MM ~ HH:MM" in local
    // time from the start and the duration.
    static std::string TimeText(const KingdomQuestRecord& kEntry);

    SlideListWin* GetQuestList() const { return m_pkQuestList; }
    SlideListWin* GetDetailList() const { return m_pkDetailList; }
    SlideBarWin* GetQuestBar() const { return m_pkQuestBar; }
    SlideBarWin* GetDetailBar() const { return m_pkDetailBar; }
    PgWinBut* GetOkButton() const { return m_pkOk; }
    int32_t GetJoinedQuestId() const { return m_iJoinedId; }
    bool IsJoinPaused() const { return m_ucJoinPause != 0; }
    uint32_t GetParticipantCount() const { return m_uiParticipantCount; }
    const KingdomQuestList& GetQuests() const { return *m_spQuests; }
    PgWinText* GetClockText() const { return m_pkClock; }
    // Program-wide sort state of the four columns (direction, or the comparison kind of column 1).
    static std::array<uint8_t, 4>& ColumnDirections();

private:
    void FillRows(bool bOwnLevelOnly);
    const KingdomQuestRecord* SelectedEntry() const;
    void Send(uint8_t ucCommand, uint32_t uiValue);

    KingdomQuestWinOwner* m_pkGame = nullptr;
    SlideListWin* m_pkQuestList = nullptr;
    SlideListWin* m_pkDetailList = nullptr;
    SlideBarWin* m_pkQuestBar = nullptr;
    SlideBarWin* m_pkDetailBar = nullptr;
    PgWinBut* m_pkOk = nullptr;
    PgWinBut* m_pkCancel = nullptr;
    PgWinText* m_pkOkText = nullptr;
    PgWinText* m_pkCancelText = nullptr;
    PgWinText* m_pkTab1Text = nullptr;
    PgWinText* m_pkTab2Text = nullptr;
    PgWinText* m_pkClock = nullptr;
    uint8_t m_ucServerTimeKnown = 0;
    int64_t m_iServerOffset = 0;
    uint32_t m_uiSortColumn = 3;
    uint32_t m_uiJoinedRow = 0;
    uint8_t m_ucOwnLevelView = 1;
    uint8_t m_ucAllView = 0;
    uint8_t m_ucKeepScroll = 1;
    uint8_t m_ucJoined = 0;
    int32_t m_iJoinedId = -1;
    int32_t m_iSelectedId = -1;
    int32_t m_iParticipantsId = -1;
    std::array<std::array<uint8_t, 16>, kMaxParticipants> m_aakParticipants{};
    uint32_t m_uiParticipantCount = 0;
    std::unique_ptr<KingdomQuestList> m_spQuests;
    IntervalTimer m_kListTimer;
    IntervalTimer m_kJoinTimer;
    uint8_t m_ucJoinPause = 0;
};

KingdomQuestWin* CreateKingdomQuestWin(PgEventSink* pkOwner, KingdomQuestWinOwner* pkGame);
