#pragma once
// The own character's progress in every quest it has touched, kept as the 32-byte entries the
// server sends, and the rules that turn a quest's definition and the character's situation into
// the quest's display state. Game events are fed in through virtual operations; changes are
// reported through further virtual operations that the game's quest book overrides, as are the
// character queries. Main thread only.
#include "client/data/catalogue/QuestData.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// One quest's progress, 32 bytes in the server's layout (little-endian, unaligned).
struct QuestProgressEntry
{
    static constexpr size_t kSize = 32;
    static constexpr uint8_t kPlaceReached = 0x01;
    static constexpr uint8_t kTalkDone = 0x02;

    uint8_t aucBytes[kSize] = {};

    uint16_t GetQuestId() const;
    void SetQuestId(uint16_t uiQuestId);
    uint8_t GetState() const { return aucBytes[2]; }
    void SetState(uint8_t uiState) { aucBytes[2] = uiState; }
    int64_t GetAcceptTime() const;
    void SetAcceptTime(int64_t iTime);
    int64_t GetCompletionTime() const;
    void SetCompletionTime(int64_t iTime);
    uint32_t GetCompletions() const;
    void SetCompletions(uint32_t uiCount);
    uint8_t GetValue() const { return aucBytes[23]; }
    void SetValue(uint8_t uiValue) { aucBytes[23] = uiValue; }
    uint8_t GetCounter(int i) const { return aucBytes[24 + i]; }
    void SetCounter(int i, uint8_t uiValue) { aucBytes[24 + i] = uiValue; }
    uint8_t GetFlags() const { return aucBytes[29]; }
    void SetFlags(uint8_t uiFlags) { aucBytes[29] = uiFlags; }
    uint16_t GetTimeLeft() const;
    void SetTimeLeft(uint16_t uiSeconds);
};

// The quest an NPC offers or waits for: the NPC id is the input.
struct QuestNpcQuery
{
    uint16_t uiNpcId = 0;
    const QuestRecord* pkRecord = nullptr;
    int iState = 0;
    int iMinLevel = 0;
};

struct QuestNpcListEntry
{
    uint16_t uiNpcId = 0;
    const QuestRecord* pkRecord = nullptr;
    int iState = 0;
    int iMinLevel = 0;
};

class QuestBook
{
public:
    // A time-limit timer that ran out; it fails its objective and is not advanced again.
    static constexpr uint16_t kTimerExpired = 0xFFFF;
    static constexpr uint16_t kResultAbandoned = 2881;

    explicit QuestBook(const QuestDataTable* pkQuestData);
    virtual ~QuestBook() = default;
    QuestBook(const QuestBook&) = delete;
    QuestBook& operator=(const QuestBook&) = delete;

    // The calendar time in whole seconds (UTC); the system clock unless replaced.
    void SetClock(std::function<int64_t()> kClock);
    int64_t Now() const;

    // Entries.
    bool Reserve(uint32_t uiCount);
    void ResetEntries();
    QuestProgressEntry* FindEntry(uint16_t uiQuestId);
    const QuestProgressEntry* FindEntry(uint16_t uiQuestId) const;
    void RemoveEntry(uint16_t uiQuestId);
    bool AcceptQuest(uint16_t uiQuestId);
    bool AbandonQuest(uint16_t uiQuestId);
    bool SetEntryValue(uint16_t uiQuestId, uint8_t uiValue);
    bool MarkFailed(uint16_t uiQuestId);
    bool MarkState1(uint16_t uiQuestId);
    bool CompleteQuest(uint16_t uiQuestId);
    bool ApplyEntryList(std::span<const uint8_t> kMessage);
    bool ApplyCompletedList(std::span<const uint8_t> kMessage);
    void OnQuestResult(std::span<const uint8_t> kMessage);
    void OnNpcTalkMessage(std::span<const uint8_t> kMessage);
    void OnMonsterKilledMessage(std::span<const uint8_t> kMessage);

    uint32_t GetEntryCount() const { return m_uiCount; }
    uint32_t GetEntryCapacity() const { return static_cast<uint32_t>(m_kEntries.size()); }
    const QuestProgressEntry* GetEntry(uint32_t uiIndex) const;
    int64_t GetLastTime() const { return m_iLastTime; }

    // Queries.
    int GetQuestState(uint16_t uiQuestId) const;
    bool IsQuestDone(uint16_t uiQuestId) const;
    int CountActiveQuests() const;
    int RefreshEntryState(uint32_t uiIndex);
    void RefreshAllStates();
    bool HasPendingTalk(uint16_t uiNpcId);
    bool CheckConditions(const QuestRecord& kRecord) const;
    bool CheckConditionsStrict(const QuestRecord& kRecord) const;
    bool AreObjectivesComplete(const QuestProgressEntry& kEntry) const;
    int ComputeState(const QuestRecord& kRecord) const;

    // Choosing quests for an NPC.
    bool ClassifyQuestForNpc(QuestNpcQuery& kQuery, const QuestRecord& kRecord) const;
    bool BuildNpcQuestList(uint16_t uiNpcId);
    void FindBestQuestForNpc(QuestNpcQuery& kQuery, int iSkipState) const;
    const std::vector<QuestNpcListEntry>& GetNpcQuestList() const { return m_kNpcList; }

    const QuestDataTable* GetQuestData() const { return m_pkQuestData; }

    // Events, in the order of the game's overrides.
    virtual void OnTalkPending(uint16_t uiNpcId);
    virtual bool OnLevelChanged(uint8_t uiLevel);
    virtual bool OnMonsterKilled(uint16_t uiMonsterId);
    virtual bool OnItemGained(uint16_t uiItemId, uint16_t uiCount);
    virtual bool OnItemLost(uint16_t uiItemId, uint16_t uiCount);
    virtual bool OnPlaceChanged();
    virtual bool OnNpcTalk(uint16_t uiNpcId);
    virtual bool OnClassRankChanged(uint8_t uiRank);
    virtual bool OnClassChanged(uint8_t uiClass);
    virtual bool OnTimeTick();
    // True when (x, y) lies within the radius of the centre (straight-line distance).
    virtual bool IsInRange(int32_t iX, int32_t iY, int32_t iCentreX, int32_t iCentreY, int32_t iRadius) const;

    // Notifications.
    virtual void NotifyKill(uint16_t uiQuestId, uint16_t uiMonsterId, int iCount, int iGoal);
    virtual void NotifyLevel(uint16_t uiQuestId, int iLevel, int iRequired);
    virtual void NotifyItemGained(uint16_t uiQuestId, uint16_t uiItemId, int iCount, int iGoal);
    virtual void NotifyItemLost(uint16_t uiQuestId, uint16_t uiItemId, int iCount, int iGoal);
    virtual void NotifyPlace(uint16_t uiQuestId, uint16_t uiMapId);
    virtual void NotifyTalk(uint16_t uiQuestId, uint16_t uiNpcId);
    virtual void NotifyClassRank(uint16_t uiQuestId, uint8_t uiRank);
    virtual void NotifyClass(uint16_t uiQuestId, uint8_t uiClass);
    virtual void NotifyTimer(uint16_t uiQuestId, uint16_t uiTimeLeft, uint16_t uiLimit);
    virtual void OnObjectivesComplete(const QuestProgressEntry& kEntry, const QuestRecord& kRecord);
    virtual void OnQuestFailed(const QuestProgressEntry& kEntry, const QuestRecord& kRecord);
    virtual void OnObjectivesIncomplete(const QuestProgressEntry& kEntry, const QuestRecord& kRecord);
    virtual void OnQuestCompleted(const QuestProgressEntry& kEntry, const QuestRecord& kRecord);

    // Character queries. GetPlace answers false when no place is known; place conditions and
    // objectives then do not hold.
    virtual bool GetPlace(uint16_t& uiMapId, int32_t& iX, int32_t& iY) const;
    virtual uint8_t GetLevel() const;
    virtual uint16_t GetItemCount(uint16_t uiItemId) const;
    virtual uint8_t GetClassRank() const;
    virtual uint8_t GetClass() const;
    virtual uint8_t GetGender() const;

private:
    bool IsPlaceAt(uint16_t uiMapId, int32_t iX, int32_t iY, int32_t iRadius) const;
    bool DateWindowHolds(const QuestRecord& kRecord) const;
    // Recomputes entry i's state and reports a change from 6 to 8, or to 7.
    void RefreshAndReport(uint32_t uiIndex);
    bool PutEntry(const QuestProgressEntry& kEntry);

    const QuestDataTable* m_pkQuestData;
    std::vector<QuestProgressEntry> m_kEntries;
    uint32_t m_uiCount = 0;
    int64_t m_iLastTime = 0;
    std::vector<QuestNpcListEntry> m_kNpcList;
    std::function<int64_t()> m_kClock;
};
