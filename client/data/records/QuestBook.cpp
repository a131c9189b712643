/*
 * Keeps a list of quest progress entries and works out the state of each quest from them, the
 * quest table and queries about the character. Reserve sets how many entries fit; message handlers
 * and direct calls then put, change or remove them. Game events walk the entries in state 6,
 * update counters, flags or timers, call a notify hook and usually recompute the state through
 * ComputeState. That same function decides which quests an NPC offers. The hooks and queries have
 * empty or zero base versions, so a derived class must supply place, level, items and class for
 * the rules to mean anything.
 */
#include "client/data/records/QuestBook.h"

#include "platform/os/ByteReader.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
// Builds the value from the highest byte down, so it depends on neither the machine's byte order
// nor alignment: bytes 34 12 (hex) with width 2 give 0x1234. The width must not exceed 8.
uint64_t ReadLe(const uint8_t* pucBytes, int iWidth)
{
    uint64_t uiValue = 0;
    for (int i = iWidth - 1; i >= 0; --i)
        uiValue = (uiValue << 8) | pucBytes[i];
    return uiValue;
}

// Counterpart of ReadLe; bits of the value above the given width are dropped.
void WriteLe(uint8_t* pucBytes, int iWidth, uint64_t uiValue)
{
    for (int i = 0; i < iWidth; ++i)
        pucBytes[i] = static_cast<uint8_t>(uiValue >> (8 * i));
}

// Uses the reentrant localtime_r, which fills the caller's struct instead of a shared static one.
// It fails when the year does not fit in std::tm, and then kOut must not be used.
bool LocalCalendar(int64_t iTime, std::tm& kOut)
{
    const time_t tTime = static_cast<time_t>(iTime);
    return localtime_r(&tTime, &kOut) != nullptr;
}

// Largest integer whose square is not above uiValue, found by binary search in pure integer
// arithmetic so no floating-point rounding can shift a range check. 34 gives 5, 36 gives 6.
uint64_t SquareRootFloor(unsigned __int128 uiValue)
{
    uint64_t uiLow = 0;
    // This is 2^33 - 1. Two coordinate differences are each below 2^32, so their squares sum to
    // less than 2^65 and the root stays below 2^32.5.
    uint64_t uiHigh = 0xFFFFFFFFFFFFFFFFull >> 31;  // above the root of any sum of two squares here
    while (uiLow < uiHigh)
    {
        // The midpoint rounds up. With low 5 and high 6 it must give 6; rounding down would give 5
        // again, and the loop would never end when 5 fits.
        const uint64_t uiMid = uiLow + (uiHigh - uiLow + 1) / 2;
        if (static_cast<unsigned __int128>(uiMid) * uiMid <= uiValue)
            uiLow = uiMid;
        else
            uiHigh = uiMid - 1;
    }
    return uiLow;
}

// States 6, 7 and 8 belong to a quest that was accepted and is not yet closed: 6 has open
// objectives, 7 has failed, 8 has all objectives met.
bool IsWorkingState(uint8_t uiState)
{
    return uiState == 6 || uiState == 7 || uiState == 8;
}
}  // namespace

// The accessors work on the packed bytes at fixed offsets: id at 0, accept time at 3, completion
// time at 11, completions at 19, time left at 30. Several fields are unaligned, so they must go
// through ReadLe and WriteLe and not through a cast pointer. ApplyEntryList copies message bytes
// straight into this layout, so moving an offset breaks the message format too.
uint16_t QuestProgressEntry::GetQuestId() const { return static_cast<uint16_t>(ReadLe(aucBytes, 2)); }
void QuestProgressEntry::SetQuestId(uint16_t uiQuestId) { WriteLe(aucBytes, 2, uiQuestId); }
int64_t QuestProgressEntry::GetAcceptTime() const { return static_cast<int64_t>(ReadLe(aucBytes + 3, 8)); }
void QuestProgressEntry::SetAcceptTime(int64_t iTime) { WriteLe(aucBytes + 3, 8, static_cast<uint64_t>(iTime)); }
int64_t QuestProgressEntry::GetCompletionTime() const { return static_cast<int64_t>(ReadLe(aucBytes + 11, 8)); }
void QuestProgressEntry::SetCompletionTime(int64_t iTime) { WriteLe(aucBytes + 11, 8, static_cast<uint64_t>(iTime)); }
uint32_t QuestProgressEntry::GetCompletions() const { return static_cast<uint32_t>(ReadLe(aucBytes + 19, 4)); }
void QuestProgressEntry::SetCompletions(uint32_t uiCount) { WriteLe(aucBytes + 19, 4, uiCount); }
uint16_t QuestProgressEntry::GetTimeLeft() const { return static_cast<uint16_t>(ReadLe(aucBytes + 30, 2)); }
void QuestProgressEntry::SetTimeLeft(uint16_t uiSeconds) { WriteLe(aucBytes + 30, 2, uiSeconds); }

// The table is only pointed to, so it must outlive the book. It may be null: lookups then find no
// record, and quests cannot be accepted, completed or abandoned.
QuestBook::QuestBook(const QuestDataTable* pkQuestData) : m_pkQuestData(pkQuestData)
{
    m_iLastTime = Now();
}

void QuestBook::SetClock(std::function<int64_t()> kClock)
{
    m_kClock = std::move(kClock);
    // Takes the base time from the new clock. Otherwise the first OnTimeTick would count the gap
    // between the two clocks as elapsed time and run down the quest timers.
    m_iLastTime = Now();
}

// Falls back to the system time in seconds when no clock is set. OnTimeTick subtracts these values
// from timers, so a custom clock must count seconds as well.
int64_t QuestBook::Now() const
{
    return m_kClock ? m_kClock() : static_cast<int64_t>(std::time(nullptr));
}

// ---- Entries ----

bool QuestBook::Reserve(uint32_t uiCount)
{
    // The vector's size is the capacity and m_uiCount the number of live entries. The vector only
    // grows; a smaller request keeps the larger capacity. Growing may move the storage, which
    // invalidates entry pointers handed out before.
    if (m_kEntries.size() < uiCount)
        m_kEntries.assign(uiCount, QuestProgressEntry{});
    // The book is emptied even when no growth was needed, so call this before loading entries, not
    // after.
    m_uiCount = 0;
    return !m_kEntries.empty();
}

// Old records stay in the vector but become unreachable, since lookups stop at m_uiCount. The time
// base restarts so that newly loaded timers are not charged for time before the reset.
void QuestBook::ResetEntries()
{
    m_uiCount = 0;
    m_iLastTime = Now();
}

// The pointer is into the vector: a later RemoveEntry can slide another quest's entry under it,
// and a growing Reserve can invalidate it.
const QuestProgressEntry* QuestBook::GetEntry(uint32_t uiIndex) const
{
    return uiIndex < m_uiCount ? &m_kEntries[uiIndex] : nullptr;
}

// Linear search over the live entries. PutEntry and AcceptQuest both look here before appending,
// which keeps each quest id in the book at most once.
QuestProgressEntry* QuestBook::FindEntry(uint16_t uiQuestId)
{
    for (uint32_t i = 0; i < m_uiCount; ++i)
        if (m_kEntries[i].GetQuestId() == uiQuestId)
            return &m_kEntries[i];
    return nullptr;
}

const QuestProgressEntry* QuestBook::FindEntry(uint16_t uiQuestId) const
{
    // The cast only shares the search; the non-const version changes nothing, and the result
    // becomes const again on return.
    return const_cast<QuestBook*>(this)->FindEntry(uiQuestId);
}

void QuestBook::RemoveEntry(uint16_t uiQuestId)
{
    QuestProgressEntry* pkEntry = FindEntry(uiQuestId);
    if (!pkEntry)
        return;
    const uint32_t uiIndex = static_cast<uint32_t>(pkEntry - m_kEntries.data());
    // Closes the gap and keeps the order of the rest. With 5 live entries and index 1 removed, 5 -
    // 1 - 1 = 3 entries move down by one. The ranges overlap, so memcpy would not do.
    std::memmove(&m_kEntries[uiIndex], &m_kEntries[uiIndex + 1],
                 (m_uiCount - uiIndex - 1) * sizeof(QuestProgressEntry));
    --m_uiCount;
}

namespace
{
// Clears only what belongs to the current attempt. Accept time, completion time and the number of
// completions are kept, so a repeated quest retains its history.
void ClearProgress(QuestProgressEntry& kEntry)
{
    kEntry.SetValue(0);
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount; ++i)
        kEntry.SetCounter(i, 0);
    kEntry.SetFlags(0);
    kEntry.SetTimeLeft(0);
}
}  // namespace

// Puts the quest in state 6. Neither the conditions nor the number of active quests is checked
// here; the caller must do that. Fails for a quest the table does not know, or when a new entry is
// needed and the book is full.
bool QuestBook::AcceptQuest(uint16_t uiQuestId)
{
    if (!m_pkQuestData || !m_pkQuestData->GetQuest(uiQuestId))
        return false;
    // A quest already in the book restarts in its own entry, which needs no free place and so also
    // works when the book is full.
    if (QuestProgressEntry* pkEntry = FindEntry(uiQuestId))
    {
        pkEntry->SetState(6);
        ClearProgress(*pkEntry);
        return true;
    }
    if (m_uiCount >= m_kEntries.size())
        return false;
    QuestProgressEntry kNew;
    kNew.SetQuestId(uiQuestId);
    kNew.SetState(6);
    kNew.SetAcceptTime(Now());
    m_kEntries[m_uiCount++] = kNew;
    return true;
}

bool QuestBook::AbandonQuest(uint16_t uiQuestId)
{
    QuestProgressEntry* pkEntry = FindEntry(uiQuestId);
    const QuestRecord* pkRecord = m_pkQuestData ? m_pkQuestData->GetQuest(uiQuestId) : nullptr;
    if (!pkEntry || !pkRecord)
        return false;
    // A repeatable quest keeps its entry in state 4, and with it the completion count. Any other
    // quest loses its entry, so ComputeState judges it afresh from its conditions as if never
    // accepted.
    if (pkRecord->IsRepeatable())
    {
        pkEntry->SetState(4);
        ClearProgress(*pkEntry);
    }
    else
    {
        RemoveEntry(uiQuestId);
    }
    return true;
}

bool QuestBook::SetEntryValue(uint16_t uiQuestId, uint8_t uiValue)
{
    QuestProgressEntry* pkEntry = FindEntry(uiQuestId);
    if (!pkEntry)
        return false;
    pkEntry->SetValue(uiValue);
    return true;
}

bool QuestBook::MarkFailed(uint16_t uiQuestId)
{
    QuestProgressEntry* pkEntry = FindEntry(uiQuestId);
    if (!pkEntry)
        return false;
    // ComputeState returns a stored 7 unchanged, so the failure lasts through refreshes until
    // something such as AcceptQuest or a server entry overwrites it.
    pkEntry->SetState(7);
    return true;
}

bool QuestBook::MarkState1(uint16_t uiQuestId)
{
    QuestProgressEntry* pkEntry = FindEntry(uiQuestId);
    if (!pkEntry)
        return false;
    pkEntry->SetState(1);
    return true;
}

// Trusts the caller that the quest is finished: neither the current state nor the objectives are
// tested.
bool QuestBook::CompleteQuest(uint16_t uiQuestId)
{
    QuestProgressEntry* pkEntry = FindEntry(uiQuestId);
    const QuestRecord* pkRecord = m_pkQuestData ? m_pkQuestData->GetQuest(uiQuestId) : nullptr;
    if (!pkEntry || !pkRecord)
        return false;
    // State 4 leaves a repeatable quest open to be taken again, 2 closes it for good. Either one
    // satisfies a later quest that names this one as its previous quest.
    pkEntry->SetState(pkRecord->IsRepeatable() ? 4 : 2);
    pkEntry->SetCompletionTime(Now());
    pkEntry->SetCompletions(pkEntry->GetCompletions() + 1);
    // Called last, so the hook sees the entry with its new state, time and count.
    OnQuestCompleted(*pkEntry, *pkRecord);
    return true;
}

// Replaces the entry with the same quest id whole, or appends it. Only an append can fail, when
// all reserved places are taken.
bool QuestBook::PutEntry(const QuestProgressEntry& kEntry)
{
    if (QuestProgressEntry* pkEntry = FindEntry(kEntry.GetQuestId()))
    {
        *pkEntry = kEntry;
        return true;
    }
    if (m_uiCount >= m_kEntries.size())
        return false;
    m_kEntries[m_uiCount++] = kEntry;
    return true;
}

// Message: 4 bytes skipped, a reset byte, a count byte, then packed entries. True only if all
// announced entries were present and found a place.
bool QuestBook::ApplyEntryList(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    kReader.Skip(4);
    const uint8_t uiReset = kReader.U8();
    const uint8_t uiCount = kReader.U8();
    // Checked before the reset, so a message with a cut-off header leaves the book as it was.
    if (!kReader.Ok())
        return false;
    if (uiReset)
        ResetEntries();
    // Limits the loop to entries the message really holds. If 10 are announced and 7 fit, 7 are
    // stored and the result is false.
    const size_t uiReadable = kReader.ClampCount(uiCount, QuestProgressEntry::kSize, uiCount);
    bool bAllPlaced = uiReadable == uiCount;
    for (size_t i = 0; i < uiReadable; ++i)
    {
        QuestProgressEntry kEntry;
        kReader.Bytes(kEntry.aucBytes, QuestProgressEntry::kSize);
        // PutEntry stands on the left so that it still runs after an earlier failure. Swapped, the
        // first full-book failure would also stop later entries that merely replace existing ones.
        bAllPlaced = PutEntry(kEntry) && bAllPlaced;
    }
    return bAllPlaced;
}

// Message: 4 bytes skipped, a 16-bit count, then quest ids of 2 bytes. There is no reset, so this
// adds to the book. An entry already held for a listed quest is replaced whole by one in state 2,
// and its former progress is lost.
bool QuestBook::ApplyCompletedList(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    kReader.Skip(4);
    const uint16_t uiCount = kReader.U16();
    if (!kReader.Ok())
        return false;
    const size_t uiReadable = kReader.ClampCount(uiCount, 2, uiCount);
    bool bAllPlaced = uiReadable == uiCount;
    for (size_t i = 0; i < uiReadable; ++i)
    {
        QuestProgressEntry kEntry;
        kEntry.SetQuestId(kReader.U16());
        kEntry.SetState(2);
        bAllPlaced = PutEntry(kEntry) && bAllPlaced;
    }
    return bAllPlaced;
}

void QuestBook::OnQuestResult(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint16_t uiQuestId = kReader.U16();
    const uint16_t uiResult = kReader.U16();
    // Other result codes change nothing here.
    if (kReader.Ok() && uiResult == kResultAbandoned)
        AbandonQuest(uiQuestId);
}

void QuestBook::OnNpcTalkMessage(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint16_t uiNpcId = kReader.U16();
    if (kReader.Ok())
        OnNpcTalk(uiNpcId);
}

void QuestBook::OnMonsterKilledMessage(std::span<const uint8_t> kMessage)
{
    ByteReader kReader(kMessage);
    const uint16_t uiMonsterId = kReader.U16();
    if (kReader.Ok())
        OnMonsterKilled(uiMonsterId);
}

// ---- Rules ----

bool QuestBook::IsPlaceAt(uint16_t uiMapId, int32_t iX, int32_t iY, int32_t iRadius) const
{
    uint16_t uiHereMap = 0;
    int32_t iHereX = 0;
    int32_t iHereY = 0;
    // Without a known place every place test fails, which is also what the base GetPlace leads to.
    if (!GetPlace(uiHereMap, iHereX, iHereY))
        return false;
    return uiHereMap == uiMapId && IsInRange(iHereX, iHereY, iX, iY, iRadius);
}

// Kind 3 compares full timestamps. Kinds 0, 1 and 2 compare only the local year, month or day of
// the month, both ends included: kind 2 with days 10 and 20 holds from the 10th to the 20th of
// every month. Kinds above 3 set no limit.
bool QuestBook::DateWindowHolds(const QuestRecord& kRecord) const
{
    const int64_t iNow = Now();
    const uint8_t uiKind = kRecord.GetDateWindowKind();
    if (uiKind == 3)
        return kRecord.GetWindowStart() <= iNow && iNow <= kRecord.GetWindowEnd();
    if (uiKind > 2)
        return true;
    std::tm kNow{};
    std::tm kStart{};
    std::tm kEnd{};
    if (!LocalCalendar(iNow, kNow) || !LocalCalendar(kRecord.GetWindowStart(), kStart) ||
        !LocalCalendar(kRecord.GetWindowEnd(), kEnd))
        return false;
    auto Field = [uiKind](const std::tm& kTime) {
        return uiKind == 0 ? kTime.tm_year : (uiKind == 1 ? kTime.tm_mon : kTime.tm_mday);
    };
    return Field(kStart) <= Field(kNow) && Field(kNow) <= Field(kEnd);
}

// The lenient test: the character may be up to 5 levels below the minimum. For a range of 20 to
// 30, level 15 passes, 14 and 31 do not. All conditions the record has must hold.
bool QuestBook::CheckConditions(const QuestRecord& kRecord) const
{
    const uint8_t uiLevel = GetLevel();
    if (kRecord.HasLevelRange() &&
        (static_cast<uint8_t>(uiLevel + 5) < kRecord.GetMinLevel() || uiLevel > kRecord.GetMaxLevel()))
        return false;
    if (kRecord.HasItemCondition() && GetItemCount(kRecord.GetConditionItem()) < kRecord.GetConditionItemCount())
        return false;
    if (kRecord.HasPlaceCondition() && !IsPlaceAt(kRecord.GetConditionMap(), kRecord.GetConditionX(),
                                                  kRecord.GetConditionY(), kRecord.GetConditionRadius()))
        return false;
    if (kRecord.HasPreviousQuest())
    {
        // Reads the stored state of the previous quest, not a computed one; 2 and 4 are the states
        // CompleteQuest writes.
        const QuestProgressEntry* pkPrevious = FindEntry(kRecord.GetPreviousQuest());
        if (!pkPrevious || (pkPrevious->GetState() != 2 && pkPrevious->GetState() != 4))
            return false;
    }
    if (kRecord.HasClassRankCondition() && GetClassRank() != kRecord.GetConditionClassRank())
        return false;
    if (kRecord.HasClassCondition() && GetClass() != kRecord.GetConditionClass())
        return false;
    if (kRecord.HasGenderCondition() && GetGender() != kRecord.GetConditionGender())
        return false;
    if (kRecord.HasDateWindow() && !DateWindowHolds(kRecord))
        return false;
    return true;
}

// Adds the exact level range to the lenient test. A quest that passes only the lenient one is at
// most 5 levels too early, which ComputeState reports as 3 instead of 5.
bool QuestBook::CheckConditionsStrict(const QuestRecord& kRecord) const
{
    if (!CheckConditions(kRecord))
        return false;
    const uint8_t uiLevel = GetLevel();
    return !kRecord.HasLevelRange() || (kRecord.GetMinLevel() <= uiLevel && uiLevel <= kRecord.GetMaxLevel());
}

bool QuestBook::AreObjectivesComplete(const QuestProgressEntry& kEntry) const
{
    const QuestRecord* pkRecord = m_pkQuestData ? m_pkQuestData->GetQuest(kEntry.GetQuestId()) : nullptr;
    if (!pkRecord)
        return false;
    const QuestRecord& kRecord = *pkRecord;
    if (kRecord.HasLevelObjective() && GetLevel() < kRecord.GetObjectiveLevel())
        return false;
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount; ++i)
    {
        // Only types 1 to 3 are held to their counter; a used objective of type 0 does not block
        // completion. OnMonsterKilled advances type 1 alone.
        const uint8_t uiType = kRecord.GetTargetType(i);
        if (kRecord.IsTargetUsed(i) && uiType >= 1 && uiType <= 3 &&
            kEntry.GetCounter(i) < kRecord.GetTargetCount(i))
            return false;
    }
    // Items are counted live through GetItemCount and not stored in the entry, so a completed
    // quest can fall back to state 6 when items are lost.
    for (int i = 0; i < QuestRecord::kItemObjectiveCount; ++i)
        if (kRecord.IsItemUsed(i) && GetItemCount(kRecord.GetItemId(i)) < kRecord.GetItemCount(i))
            return false;
    // Tests where the character is now, not the flag kPlaceReached that OnPlaceChanged sets. A
    // talk, in contrast, is remembered by its flag.
    if (kRecord.HasPlaceObjective() && !IsPlaceAt(kRecord.GetObjectiveMap(), kRecord.GetObjectiveX(),
                                                  kRecord.GetObjectiveY(), kRecord.GetObjectiveRadius()))
        return false;
    if (kRecord.HasTalkObjective() && !(kEntry.GetFlags() & QuestProgressEntry::kTalkDone))
        return false;
    if (kRecord.HasClassRankObjective() && GetClassRank() != kRecord.GetObjectiveClassRank())
        return false;
    if (kRecord.HasClassObjective() && GetClass() != kRecord.GetObjectiveClass())
        return false;
    // With a limit of 600, a time left of 599 passes, while 600 or the expired mark does not.
    if (kRecord.HasTimeLimit() &&
        (kEntry.GetTimeLeft() == kTimerExpired || kEntry.GetTimeLeft() >= kRecord.GetTimeLimit()))
        return false;
    return true;
}

// Derives the state without storing it; RefreshEntryState writes it back. Without an entry the
// result is 5 (can be taken), 3 (only the lenient level test passes) or 0.
int QuestBook::ComputeState(const QuestRecord& kRecord) const
{
    if (const QuestProgressEntry* pkEntry = FindEntry(kRecord.GetId()))
    {
        const uint8_t uiState = pkEntry->GetState();
        switch (uiState)
        {
        // A quest waiting for its level moves up to 5 once the exact range is met, and down to 0
        // when even the lenient test fails.
        case 3:
            return CheckConditionsStrict(kRecord) ? 5 : (CheckConditions(kRecord) ? 3 : 0);
        case 4:
            return CheckConditionsStrict(kRecord) ? 4 : 0;
        case 5:
            return CheckConditionsStrict(kRecord) ? 5 : 0;
        // 6 and 8 are recomputed from the objectives each time, so the quest can move in both
        // directions between them.
        case 6:
        case 8:
            return AreObjectivesComplete(*pkEntry) ? 8 : 6;
        // States such as 2 and 7 are not derived from conditions or objectives and stay as stored.
        default:
            return uiState;
        }
    }
    if (CheckConditionsStrict(kRecord))
        return 5;
    return CheckConditions(kRecord) ? 3 : 0;
}

int QuestBook::GetQuestState(uint16_t uiQuestId) const
{
    const QuestRecord* pkRecord = m_pkQuestData ? m_pkQuestData->GetQuest(uiQuestId) : nullptr;
    return pkRecord ? ComputeState(*pkRecord) : 0;
}

// True while an accepted quest is still open, that is in computed state 6, 7 or 8. A quest closed
// with state 2 or 4 gives false.
bool QuestBook::IsQuestDone(uint16_t uiQuestId) const
{
    const int iState = GetQuestState(uiQuestId);
    return iState == 6 || iState == 7 || iState == 8;
}

// Counts by stored state without recomputing. That is enough here, since 6 and 8 both count and a
// recompute only swaps one for the other.
int QuestBook::CountActiveQuests() const
{
    int iCount = 0;
    for (uint32_t i = 0; i < m_uiCount; ++i)
        if (IsWorkingState(m_kEntries[i].GetState()))
            ++iCount;
    return iCount;
}

int QuestBook::RefreshEntryState(uint32_t uiIndex)
{
    if (uiIndex >= m_uiCount)
        return 0;
    QuestProgressEntry& kEntry = m_kEntries[uiIndex];
    const QuestRecord* pkRecord = m_pkQuestData ? m_pkQuestData->GetQuest(kEntry.GetQuestId()) : nullptr;
    // An entry whose quest is not in the table is set to 0.
    const int iState = pkRecord ? ComputeState(*pkRecord) : 0;
    kEntry.SetState(static_cast<uint8_t>(iState));
    return iState;
}

void QuestBook::RefreshAllStates()
{
    for (uint32_t i = 0; i < m_uiCount; ++i)
        RefreshEntryState(i);
}

// Recomputes an entry and reports the change. The index must be live and the table non-null;
// callers ensure both by coming from ForEachRunningEntry, which visits only entries with a record.
void QuestBook::RefreshAndReport(uint32_t uiIndex)
{
    // Must be read before the refresh overwrites it, because completion is reported only on the
    // step from 6 to 8 and not on every refresh in state 8.
    const uint8_t uiBefore = m_kEntries[uiIndex].GetState();
    const int iAfter = RefreshEntryState(uiIndex);
    const QuestRecord* pkRecord = m_pkQuestData->GetQuest(m_kEntries[uiIndex].GetQuestId());
    if (!pkRecord)
        return;
    if (uiBefore == 6 && iAfter == 8)
        OnObjectivesComplete(m_kEntries[uiIndex], *pkRecord);
    else if (iAfter == 7)
        OnQuestFailed(m_kEntries[uiIndex], *pkRecord);
}

// Reports only the first running quest that still needs a talk with this NPC, then stops. The talk
// flag is not set here; OnNpcTalk does that.
bool QuestBook::HasPendingTalk(uint16_t uiNpcId)
{
    for (uint32_t i = 0; i < m_uiCount; ++i)
    {
        const QuestProgressEntry& kEntry = m_kEntries[i];
        if (kEntry.GetState() != 6)
            continue;
        const QuestRecord* pkRecord = m_pkQuestData ? m_pkQuestData->GetQuest(kEntry.GetQuestId()) : nullptr;
        if (pkRecord && pkRecord->HasTalkObjective() && pkRecord->GetTalkNpc() == uiNpcId &&
            !(kEntry.GetFlags() & QuestProgressEntry::kTalkDone))
        {
            OnTalkPending(uiNpcId);
            return true;
        }
    }
    return false;
}

// ---- Events ----

void QuestBook::OnTalkPending(uint16_t) {}

namespace
{
// Calls the visitor for each entry with a table record, in book order, and returns whether any
// visit reported something. It does not stop at the first hit, since one event can serve several
// quests. The count is fixed at the start, so visitors and hooks may change entries in place but
// must not remove any during the walk.
template <class Visit>
bool ForEachRunningEntry(const QuestDataTable* pkData, std::vector<QuestProgressEntry>& kEntries, uint32_t uiCount,
                         bool bRunningOnly, Visit&& kVisit)
{
    bool bAny = false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (bRunningOnly && kEntries[i].GetState() != 6)
            continue;
        const QuestRecord* pkRecord = pkData ? pkData->GetQuest(kEntries[i].GetQuestId()) : nullptr;
        if (pkRecord && kVisit(i, *pkRecord))
            bAny = true;
    }
    return bAny;
}
}  // namespace

// Only notifies; unlike the other progress events it does not recompute the stored state, which
// waits for a later refresh. An objective of level 10 is notified for any new level from 10 up.
bool QuestBook::OnLevelChanged(uint8_t uiLevel)
{
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        if (!kRecord.HasLevelObjective() || kRecord.GetObjectiveLevel() > uiLevel)
            return false;
        NotifyLevel(m_kEntries[i].GetQuestId(), uiLevel, kRecord.GetObjectiveLevel());
        return true;
    });
}

bool QuestBook::OnMonsterKilled(uint16_t uiMonsterId)
{
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        bool bChanged = false;
        for (int o = 0; o < QuestRecord::kTargetObjectiveCount; ++o)
        {
            QuestProgressEntry& kEntry = m_kEntries[i];
            // The counter stops at the required count, so surplus kills neither change it nor
            // notify. Two objectives naming the same monster both advance with one kill.
            if (!kRecord.IsTargetUsedExactly(o) || kRecord.GetTargetId(o) != uiMonsterId ||
                kRecord.GetTargetType(o) != 1 || kEntry.GetCounter(o) >= kRecord.GetTargetCount(o))
                continue;
            // Counted before the hook and the refresh so both see the new number: a fourth kill of
            // ten is notified as 4 and 10.
            kEntry.SetCounter(o, static_cast<uint8_t>(kEntry.GetCounter(o) + 1));
            NotifyKill(kEntry.GetQuestId(), uiMonsterId, kEntry.GetCounter(o), kRecord.GetTargetCount(o));
            RefreshAndReport(i);
            bChanged = true;
        }
        return bChanged;
    });
}

bool QuestBook::OnItemGained(uint16_t uiItemId, uint16_t uiCount)
{
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        bool bReported = false;
        for (int o = 0; o < QuestRecord::kItemObjectiveCount; ++o)
        {
            if (!kRecord.IsItemUsed(o) || kRecord.GetItemId(o) != uiItemId)
                continue;
            NotifyItemGained(m_kEntries[i].GetQuestId(), uiItemId, uiCount, kRecord.GetItemCount(o));
            // Skips the recompute when uiCount is above the required number: with 5 required, 5
            // refreshes and 6 only notifies. The refresh itself asks GetItemCount, so the held
            // items must be up to date before this call.
            if (uiCount <= kRecord.GetItemCount(o))
                RefreshAndReport(i);
            bReported = true;
        }
        return bReported;
    });
}

bool QuestBook::OnItemLost(uint16_t uiItemId, uint16_t uiCount)
{
    // Visits entries in every state, not just 6, because a quest in state 8 must be able to fall
    // back to 6 when its items go.
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, false, [&](uint32_t i, const QuestRecord& kRecord) {
        bool bReported = false;
        for (int o = 0; o < QuestRecord::kItemObjectiveCount; ++o)
        {
            if (!kRecord.IsItemUsed(o) || kRecord.GetItemId(o) != uiItemId)
                continue;
            NotifyItemLost(m_kEntries[i].GetQuestId(), uiItemId, uiCount, kRecord.GetItemCount(o));
            bReported = true;
            // Enough items remain, so the objective still holds: with 5 required, 5 changes
            // nothing and 4 recomputes.
            if (uiCount >= kRecord.GetItemCount(o))
                continue;
            const uint8_t uiBefore = m_kEntries[i].GetState();
            const int iAfter = RefreshEntryState(i);
            if (uiBefore == 8 && iAfter == 6)
                OnObjectivesIncomplete(m_kEntries[i], kRecord);
            else if (iAfter == 7)
                OnQuestFailed(m_kEntries[i], kRecord);
        }
        return bReported;
    });
}

bool QuestBook::OnPlaceChanged()
{
    uint16_t uiMapId = 0;
    int32_t iX = 0;
    int32_t iY = 0;
    if (!GetPlace(uiMapId, iX, iY))
        return false;
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        QuestProgressEntry& kEntry = m_kEntries[i];
        // The flag makes each entry report its place once; it can be reported again after
        // ClearProgress has reset the flags.
        if (!kRecord.HasPlaceObjective() || kRecord.GetObjectiveMap() != uiMapId ||
            (kEntry.GetFlags() & QuestProgressEntry::kPlaceReached) ||
            !IsInRange(iX, iY, kRecord.GetObjectiveX(), kRecord.GetObjectiveY(), kRecord.GetObjectiveRadius()))
            return false;
        kEntry.SetFlags(kEntry.GetFlags() | QuestProgressEntry::kPlaceReached);
        NotifyPlace(kEntry.GetQuestId(), uiMapId);
        RefreshAndReport(i);
        return true;
    });
}

bool QuestBook::OnNpcTalk(uint16_t uiNpcId)
{
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        QuestProgressEntry& kEntry = m_kEntries[i];
        if (!kRecord.HasTalkObjective() || kRecord.GetTalkNpc() != uiNpcId ||
            (kEntry.GetFlags() & QuestProgressEntry::kTalkDone))
            return false;
        // The flag must be set before RefreshAndReport, because AreObjectivesComplete reads it to
        // decide whether the talk is done.
        kEntry.SetFlags(kEntry.GetFlags() | QuestProgressEntry::kTalkDone);
        NotifyTalk(kEntry.GetQuestId(), uiNpcId);
        RefreshAndReport(i);
        return true;
    });
}

// The refresh compares GetClassRank, not uiRank, so that query must already return the new rank
// when this is called. OnClassChanged depends on GetClass in the same way.
bool QuestBook::OnClassRankChanged(uint8_t uiRank)
{
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        if (!kRecord.HasClassRankObjective() || kRecord.GetObjectiveClassRank() != uiRank)
            return false;
        NotifyClassRank(m_kEntries[i].GetQuestId(), uiRank);
        RefreshAndReport(i);
        return true;
    });
}

bool QuestBook::OnClassChanged(uint8_t uiClass)
{
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        if (!kRecord.HasClassObjective() || kRecord.GetObjectiveClass() != uiClass)
            return false;
        NotifyClass(m_kEntries[i].GetQuestId(), uiClass);
        RefreshAndReport(i);
        return true;
    });
}

// Takes the seconds since the last call off the timers of entries in state 6; it may be called as
// often as wanted, as calls within the same second do nothing.
bool QuestBook::OnTimeTick()
{
    const int64_t iNow = Now();
    if (iNow == m_iLastTime)
        return false;
    const int64_t iElapsed = iNow - m_iLastTime;
    // Stored before the test for a clock set back, so counting resumes from the new time instead
    // of waiting for the clock to catch up.
    m_iLastTime = iNow;
    if (iElapsed < 0)  // the clock went back: nothing has run
        return false;
    return ForEachRunningEntry(m_pkQuestData, m_kEntries, m_uiCount, true, [&](uint32_t i, const QuestRecord& kRecord) {
        QuestProgressEntry& kEntry = m_kEntries[i];
        const uint16_t uiLeft = kEntry.GetTimeLeft();
        // An expired timer is skipped, so its expiry is notified once only. A time left above the
        // limit is not run down either.
        if (!kRecord.HasTimeLimit() || uiLeft == kTimerExpired || uiLeft > kRecord.GetTimeLimit())
            return false;
        // From 5 seconds left, 3 elapsed give 2, 5 give 0, and 6 give the expired mark. Zero is
        // thus the last valid second, and the test also keeps the unsigned subtraction from
        // wrapping.
        const uint16_t uiNewLeft = iElapsed > uiLeft ? kTimerExpired : static_cast<uint16_t>(uiLeft - iElapsed);
        kEntry.SetTimeLeft(uiNewLeft);
        NotifyTimer(kEntry.GetQuestId(), uiNewLeft, kRecord.GetTimeLimit());
        RefreshAndReport(i);
        return true;
    });
}

// The distance is rounded down before the comparison: offsets 3 and 5 give the root of 34, taken
// as 5, which is within radius 5.
bool QuestBook::IsInRange(int32_t iX, int32_t iY, int32_t iCentreX, int32_t iCentreY, int32_t iRadius) const
{
    // Widened first, because the difference of two 32-bit coordinates can reach 2^32 - 1; the sum
    // of its squares can then exceed 64 bits, hence the 128-bit type below.
    const int64_t iDx = static_cast<int64_t>(iX) - iCentreX;
    const int64_t iDy = static_cast<int64_t>(iY) - iCentreY;
    const unsigned __int128 uiSquares = static_cast<unsigned __int128>(static_cast<__int128>(iDx) * iDx) +
                                         static_cast<unsigned __int128>(static_cast<__int128>(iDy) * iDy);
    return static_cast<uint32_t>(iRadius) >= SquareRootFloor(uiSquares);
}

// ---- Choosing quests for an NPC ----

bool QuestBook::ClassifyQuestForNpc(QuestNpcQuery& kQuery, const QuestRecord& kRecord) const
{
    kQuery.pkRecord = &kRecord;
    kQuery.iState = 0;
    const uint16_t uiNpc = kQuery.uiNpcId;
    const bool bStarts = kRecord.HasStartNpc() && kRecord.GetStartNpc() == uiNpc;
    bool bTarget = false;
    bool bTalkTarget = false;  // a used objective of type 3 names the NPC
    int iFirstType0 = -1;
    for (int i = 0; i < QuestRecord::kTargetObjectiveCount; ++i)
    {
        if (!kRecord.IsTargetUsed(i))
            continue;
        const uint8_t uiType = kRecord.GetTargetType(i);
        if (uiType == 0 && iFirstType0 < 0)
            iFirstType0 = i;
        if ((uiType == 0 || uiType == 3) && kRecord.GetTargetId(i) == uiNpc)
        {
            bTarget = true;
            bTalkTarget = bTalkTarget || uiType == 3;
        }
    }
    if (!bStarts && !bTarget)
        return false;

    int iState = ComputeState(kRecord);
    // States 0 to 3 give the NPC nothing to show: not available, closed or still too early.
    if (iState <= 3)
        return false;
    // Taking a quest, retaking it or dealing with a failed one is left to the NPC that starts it.
    if (iState == 4 || iState == 5 || iState == 7)
    {
        if (!bStarts)
            return false;
    }
    else if (iState == 6)
    {
        if (!bTalkTarget && !bStarts)
            return false;
    }
    else if (iState == 8)
    {
        // Only the NPC of the first used type 0 objective shows state 8. If the type 0 objectives
        // name NPCs 12 and 30, 12 shows 8, 30 is refused, and the starting NPC, if different,
        // shows 6.
        const bool bFirstType0 = iFirstType0 >= 0 && kRecord.GetTargetId(iFirstType0) == uiNpc;
        if (!bFirstType0)
        {
            if (!bStarts)
                return false;
            iState = 6;
        }
    }
    kQuery.iState = iState;
    kQuery.iMinLevel = kRecord.GetMinLevel();
    return true;
}

// Goes through the whole table in its order and keeps a snapshot of the states. The list holds
// pointers to table records and is not updated by later events, so it must be rebuilt after
// changes.
bool QuestBook::BuildNpcQuestList(uint16_t uiNpcId)
{
    m_kNpcList.clear();
    if (!m_pkQuestData)
        return false;
    const uint32_t uiQuests = m_pkQuestData->GetQuestCount();
    QuestNpcQuery kQuery;
    kQuery.uiNpcId = uiNpcId;
    for (uint32_t i = 0; i < uiQuests; ++i)
        if (ClassifyQuestForNpc(kQuery, *m_pkQuestData->GetQuestByIndex(i)))
            m_kNpcList.push_back({uiNpcId, kQuery.pkRecord, kQuery.iState, kQuery.iMinLevel});
    return !m_kNpcList.empty();
}

// Picks one quest: the highest state wins, and between equal states the lowest minimum level, with
// the first found kept on a full tie. If nothing suits, the query gets state 0, a null record and
// level -1.
void QuestBook::FindBestQuestForNpc(QuestNpcQuery& kQuery, int iSkipState) const
{
    int iBest = 0;
    const QuestRecord* pkBest = nullptr;
    int iBestLevel = -1;
    std::vector<const QuestRecord*> kRecords;
    if (m_pkQuestData)
        m_pkQuestData->GetQuestsForNpc(kQuery.uiNpcId, kRecords);
    QuestNpcQuery kTry;
    kTry.uiNpcId = kQuery.uiNpcId;
    for (const QuestRecord* pkRecord : kRecords)
    {
        if (!ClassifyQuestForNpc(kTry, *pkRecord))
            continue;
        const int iState = kTry.iState;
        // A quest without a level range counts as -1 and so beats those with a range in the same
        // state.
        const int iLevelKey = pkRecord->HasLevelRange() ? pkRecord->GetMinLevel() : -1;
        bool bTake = false;
        // A quest in the skipped state is only a stopgap. Skipping 8 with candidates 8, 5, 6: 8 is
        // taken first, 5 replaces it although lower, then 6 beats 5; a later 8 is passed over.
        if (iState == iSkipState)
            bTake = pkBest == nullptr;
        else if (iState > iBest || iBest == iSkipState)
            bTake = true;
        else if (iState == iBest && iLevelKey < iBestLevel)
            bTake = true;
        if (bTake)
        {
            iBest = iState;
            pkBest = pkRecord;
            iBestLevel = iLevelKey;
        }
    }
    kQuery.iState = iBest;
    kQuery.pkRecord = pkBest;
    kQuery.iMinLevel = iBestLevel;
}

// ---- Base notifications and queries ----

void QuestBook::NotifyKill(uint16_t, uint16_t, int, int) {}
void QuestBook::NotifyLevel(uint16_t, int, int) {}
void QuestBook::NotifyItemGained(uint16_t, uint16_t, int, int) {}
void QuestBook::NotifyItemLost(uint16_t, uint16_t, int, int) {}
void QuestBook::NotifyPlace(uint16_t, uint16_t) {}
void QuestBook::NotifyTalk(uint16_t, uint16_t) {}
void QuestBook::NotifyClassRank(uint16_t, uint8_t) {}
void QuestBook::NotifyClass(uint16_t, uint8_t) {}
void QuestBook::NotifyTimer(uint16_t, uint16_t, uint16_t) {}
void QuestBook::OnObjectivesComplete(const QuestProgressEntry&, const QuestRecord&) {}
void QuestBook::OnQuestFailed(const QuestProgressEntry&, const QuestRecord&) {}
void QuestBook::OnObjectivesIncomplete(const QuestProgressEntry&, const QuestRecord&) {}
void QuestBook::OnQuestCompleted(const QuestProgressEntry&, const QuestRecord&) {}

// With these defaults place conditions always fail, item conditions see an empty bag, and level,
// rank, class and gender all compare as 0.
bool QuestBook::GetPlace(uint16_t&, int32_t&, int32_t&) const { return false; }
uint8_t QuestBook::GetLevel() const { return 0; }
uint16_t QuestBook::GetItemCount(uint16_t) const { return 0; }
uint8_t QuestBook::GetClassRank() const { return 0; }
uint8_t QuestBook::GetClass() const { return 0; }
uint8_t QuestBook::GetGender() const { return 0; }
