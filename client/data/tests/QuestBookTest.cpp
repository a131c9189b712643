/*
 * Tests that drive a quest book through a subclass whose overrides supply the player's level,
 * items and place and turn what the book reports into lines of text. The fixture loads quest
 * records built in memory into a table the book points at, and replaces the book's clock with a
 * settable number. Each fixture test loads its records first, then changes the character, the
 * clock or the stored entries and calls the book. Results are read from the return value, the
 * stored entry, the computed state and, where order matters, the recorded lines.
 */
#include "client/data/records/QuestBook.h"

#include "client/data/tests/QuestTestRecords.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>

// A quest book over a settable character that records what it reports.
class TestQuestBook : public QuestBook
{
public:
    using QuestBook::QuestBook;

    uint8_t uiLevel = 0;
    std::map<uint16_t, uint16_t> kItems;
    // Returned by GetPlace as its result. It starts false, so place checks fail until a test turns
    // it on, whatever the map and coordinates hold.
    bool bHasPlace = false;
    uint16_t uiMap = 0;
    int32_t iX = 0;
    int32_t iY = 0;
    // Lines in the order the book made the calls, so comparing the whole vector also checks that
    // progress is reported before completion.
    std::vector<std::string> kReports;

    uint8_t GetLevel() const override { return uiLevel; }
    uint16_t GetItemCount(uint16_t uiItem) const override
    {
        // Uses find because operator[] would insert and is not allowed in a const method; an item
        // that was never set counts as 0.
        const auto kFound = kItems.find(uiItem);
        return kFound == kItems.end() ? 0 : kFound->second;
    }
    bool GetPlace(uint16_t& uiMapId, int32_t& iPlaceX, int32_t& iPlaceY) const override
    {
        // The outputs are filled even when the result is false. A book that ignored the result
        // would see map 0 at 0, 0, which the place condition test would notice.
        uiMapId = uiMap;
        iPlaceX = iX;
        iPlaceY = iY;
        return bHasPlace;
    }
    void NotifyKill(uint16_t uiQuest, uint16_t uiMonster, int iCount, int iGoal) override
    {
        Report("kill", uiQuest, uiMonster, iCount, iGoal);
    }
    void NotifyTimer(uint16_t uiQuest, uint16_t uiLeft, uint16_t uiLimit) override { Report("timer", uiQuest, uiLeft, uiLimit); }
    void NotifyTalk(uint16_t uiQuest, uint16_t uiNpc) override { Report("talk", uiQuest, uiNpc); }
    void NotifyPlace(uint16_t uiQuest, uint16_t uiMapId) override { Report("place", uiQuest, uiMapId); }
    void OnObjectivesComplete(const QuestProgressEntry& kEntry, const QuestRecord&) override { Report("complete", kEntry.GetQuestId()); }
    void OnObjectivesIncomplete(const QuestProgressEntry& kEntry, const QuestRecord&) override { Report("incomplete", kEntry.GetQuestId()); }
    void OnQuestFailed(const QuestProgressEntry& kEntry, const QuestRecord&) override { Report("failed", kEntry.GetQuestId()); }
    void OnQuestCompleted(const QuestProgressEntry& kEntry, const QuestRecord&) override { Report("done", kEntry.GetQuestId()); }

private:
    // Joins the word and the numbers with single spaces through a fold over the comma operator,
    // which runs left to right: "kill" with 4, 900, 1, 3 becomes "kill 4 900 1 3".
    template <class... Values>
    void Report(const char* pcWhat, Values... kValues)
    {
        std::string kText = pcWhat;
        ((kText += " " + std::to_string(kValues)), ...);
        kReports.push_back(kText);
    }
};

// Declaration order matters here: the book takes the address of the table, so the table is built
// before it and destroyed after it.
struct QuestBookFixture : ::testing::Test
{
    // Returns void because the ASSERT macros need it. Reserve takes the number of loaded quests,
    // so a test with two records gets a book sized for two entries, which the capacity test relies
    // on.
    void Load(const std::vector<QuestRecordBytes>& kRecords)
    {
        ASSERT_TRUE(kData.LoadImage(BuildQuestFile(kRecords)));
        ASSERT_TRUE(kBook.Reserve(kData.GetQuestCount()));
    }

    QuestDataTable kData;
    // The clock in seconds. The lambda reads it through the fixture on each call, so adding to it
    // moves the book's time at once without setting the clock again.
    int64_t iNow = 1700000000;
    TestQuestBook kBook{&kData};
    QuestBookFixture() { kBook.SetClock([this] { return iNow; }); }
};

namespace
{
// Builds an entry list message: four zero bytes, a reset byte, a count byte, then the raw entries.
// Reset 1 replaces the entries the book holds and 0 adds to them. A negative iCount writes the
// true number of entries; another value lets the message claim more than it carries.
std::vector<uint8_t> EntryListMessage(uint8_t uiReset, const std::vector<QuestProgressEntry>& kEntries, int iCount = -1)
{
    ByteWriter kOut;
    kOut.U32(0);
    kOut.U8(uiReset);
    kOut.U8(static_cast<uint8_t>(iCount < 0 ? kEntries.size() : static_cast<size_t>(iCount)));
    for (const QuestProgressEntry& kEntry : kEntries)
        kOut.Bytes(kEntry.aucBytes, sizeof(kEntry.aucBytes));
    return kOut.Release();
}

QuestProgressEntry MakeEntry(uint16_t uiQuest, uint8_t uiState)
{
    QuestProgressEntry kEntry;
    kEntry.SetQuestId(uiQuest);
    kEntry.SetState(uiState);
    return kEntry;
}
}  // namespace

// A quest below its minimum level gives 3 when the gap is small and 0 when it is large. At level
// 20 the minimum of 24 is 4 away and gives 3, while 26 is 6 away and gives 0. Both ends of the
// range count as inside, so 24 and 30 give 5 for quest 1 and 31 gives 0.
TEST_F(QuestBookFixture, LevelRangeGivesNotYetAvailableAndAvailable)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2)};
    kRecords[0].Levels(24, 30);
    kRecords[1].Levels(26, 30);
    Load(kRecords);
    struct Case
    {
        uint8_t uiLevel;
        int iState1;
        int iState2;
    };
    for (const Case& kCase : {Case{20, 3, 0}, Case{24, 5, 3}, Case{30, 5, 5}, Case{31, 0, 0}})
    {
        kBook.uiLevel = kCase.uiLevel;
        EXPECT_EQ(kBook.GetQuestState(1), kCase.iState1) << int(kCase.uiLevel);
        EXPECT_EQ(kBook.GetQuestState(2), kCase.iState2) << int(kCase.uiLevel);
    }
    // No record has this id, so the state is 0 rather than an error.
    EXPECT_EQ(kBook.GetQuestState(77), 0);
}

TEST_F(QuestBookFixture, StoredStatesDriveTheComputedState)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1)};
    // The kill target keeps its counter at zero throughout, so a stored 8 is not borne out by the
    // objectives and comes back as 6.
    kRecords[0].Levels(10, 20).Target(0, 500, 1, 1);
    Load(kRecords);
    kBook.uiLevel = 15;
    struct Case
    {
        uint8_t uiStored;
        uint8_t uiLevel;
        int iExpected;
    };
    // Stored 3 and 5 are worked out again from the level: 3 at level 15 becomes 5, and 5 at level
    // 30 becomes 0. Stored 4 holds only while the conditions do, so level 6 gives 0. The values 0,
    // 1, 2, 7 and 9 come back as stored at level 15.
    const Case akCases[] = {{3, 15, 5}, {3, 6, 3}, {3, 2, 0}, {4, 15, 4}, {4, 6, 0}, {5, 15, 5}, {5, 30, 0},
                            {6, 15, 6}, {8, 15, 6}, {0, 15, 0}, {1, 15, 1}, {2, 15, 2}, {7, 15, 7}, {9, 15, 9}};
    for (const Case& kCase : akCases)
    {
        // Reset 1 replaces the entry of the previous case, so each case starts from a single fresh
        // entry.
        ASSERT_TRUE(kBook.ApplyEntryList(EntryListMessage(1, {MakeEntry(1, kCase.uiStored)})));
        kBook.uiLevel = kCase.uiLevel;
        EXPECT_EQ(kBook.GetQuestState(1), kCase.iExpected) << int(kCase.uiStored) << " at " << int(kCase.uiLevel);
    }
}

// Each of the three kills is reported with its running count, and the third also moves the entry
// from 6 to 8 and adds one completion line. After that a further kill returns false and leaves the
// reports alone, as does a monster that is no target.
TEST_F(QuestBookFixture, KillsCountUpToTheGoalAndReportCompletionOnce)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(4)};
    kRecords[0].Target(0, 900, 1, 3);
    Load(kRecords);
    ASSERT_TRUE(kBook.AcceptQuest(4));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(kBook.OnMonsterKilled(900));
    EXPECT_EQ(kBook.FindEntry(4)->GetState(), 8);
    EXPECT_EQ(kBook.FindEntry(4)->GetCounter(0), 3);
    EXPECT_EQ(kBook.kReports, (std::vector<std::string>{"kill 4 900 1 3", "kill 4 900 2 3", "kill 4 900 3 3", "complete 4"}));
    EXPECT_FALSE(kBook.OnMonsterKilled(900));
    EXPECT_FALSE(kBook.OnMonsterKilled(901));
    EXPECT_EQ(kBook.kReports.size(), 4u);
}

TEST_F(QuestBookFixture, LosingItemsTurnsCompleteBackToInProgress)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(5)};
    kRecords[0].Item(0, 30, 4);
    Load(kRecords);
    ASSERT_TRUE(kBook.AcceptQuest(5));
    // The held amount is changed before the book is told, as the book can ask for it through
    // GetItemCount during the call.
    kBook.kItems[30] = 4;
    EXPECT_TRUE(kBook.OnItemGained(30, 4));
    EXPECT_EQ(kBook.FindEntry(5)->GetState(), 8);
    // Two of the four needed are left, so the entry drops from 8 to 6 and the incomplete callback
    // runs. Completion by items is therefore not final until the quest is handed in.
    kBook.kItems[30] = 2;
    EXPECT_TRUE(kBook.OnItemLost(30, 2));
    EXPECT_EQ(kBook.FindEntry(5)->GetState(), 6);
    EXPECT_EQ(kBook.kReports, (std::vector<std::string>{"complete 5", "incomplete 5"}));
    EXPECT_FALSE(kBook.OnItemLost(31, 0));
}

TEST_F(QuestBookFixture, TalkAndPlaceObjectivesSetTheirFlagsOnce)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(6), QuestRecordBytes(7)};
    kRecords[0].Talk(77);
    kRecords[1].PlaceObjective(3, 1000, 2000, 50);
    Load(kRecords);
    ASSERT_TRUE(kBook.AcceptQuest(6));
    ASSERT_TRUE(kBook.AcceptQuest(7));
    EXPECT_TRUE(kBook.HasPendingTalk(77));
    EXPECT_FALSE(kBook.HasPendingTalk(78));
    // The message body is the NPC id as 16 bits, low byte first.
    const std::vector<uint8_t> kTalk{77, 0};
    kBook.OnNpcTalkMessage(kTalk);
    EXPECT_EQ(kBook.FindEntry(6)->GetState(), 8);
    // Once the talk is done it is no longer pending, and a second talk with the same NPC returns
    // false without another report.
    EXPECT_FALSE(kBook.HasPendingTalk(77));
    EXPECT_FALSE(kBook.OnNpcTalk(77));

    // No known place: the place objective cannot be met.
    EXPECT_FALSE(kBook.OnPlaceChanged());
    kBook.bHasPlace = true;
    kBook.uiMap = 3;
    // At 1040, 2040 the distance to the centre is the root of 1600 + 1600, about 56.6, which is
    // beyond the radius of 50.
    kBook.iX = 1000 + 40;  // the centre x matters, not just the centre y
    kBook.iY = 2000 + 40;
    EXPECT_FALSE(kBook.OnPlaceChanged());
    // Now the distance is the root of 900 + 1600, exactly 50. The edge belongs to the area, so the
    // objective is met.
    kBook.iX = 1030;
    EXPECT_TRUE(kBook.OnPlaceChanged());
    EXPECT_EQ(kBook.FindEntry(7)->GetState(), 8);
    EXPECT_FALSE(kBook.OnPlaceChanged());
    EXPECT_EQ(kBook.kReports, (std::vector<std::string>{"talk 6 77", "complete 6", "place 7 3", "complete 7"}));
}

TEST(QuestBookRangeTest, MeasuresStraightLineDistanceFromTheCentre)
{
    // The range check works from its arguments alone, so a book without a table is enough.
    QuestBook kBook(nullptr);
    struct Case
    {
        int32_t iX, iY, iCentreX, iCentreY, iRadius;
        bool bInside;
    };
    // A distance equal to the radius is inside: 3, 4 is 5 away, so radius 5 holds it and 4 does
    // not. In the last case each difference is 4294967295, which would wrap to 1 in 32 bits and
    // look near; the sum of its squares does not fit in 64 bits either.
    const Case akCases[] = {
        {0, 0, 0, 0, 0, true},          {3, 4, 0, 0, 5, true},     {3, 4, 0, 0, 4, false},
        {100, 5, 0, 5, 99, false},      {100, 5, 0, 5, 100, true}, {-3, -4, 0, 0, 5, true},
        {5, 0, 0, 5, 5, false},  // |x - centre y| + |y - centre y| would say 0
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, false},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(kBook.IsInRange(kCase.iX, kCase.iY, kCase.iCentreX, kCase.iCentreY, kCase.iRadius), kCase.bInside)
            << kCase.iX << "," << kCase.iY << " r " << kCase.iRadius;
}

TEST_F(QuestBookFixture, PlaceConditionNeedsAKnownPlace)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1)};
    kRecords[0].PlaceCondition(0, 0, 0, 10);
    Load(kRecords);
    EXPECT_EQ(kBook.GetQuestState(1), 0);  // no place is not map 0 at 0, 0
    kBook.bHasPlace = true;
    EXPECT_EQ(kBook.GetQuestState(1), 5);
    // One unit past the radius of 10, on the same map.
    kBook.iX = 11;
    EXPECT_EQ(kBook.GetQuestState(1), 0);
}

TEST_F(QuestBookFixture, TimerCountsDownOncePerSecondAndExpiresWithoutWrapping)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(2)};
    kRecords[0].TimeLimit(100);
    Load(kRecords);
    QuestProgressEntry kEntry = MakeEntry(2, 6);
    // The entry starts with the full limit. 30 seconds later 70 are left, and since the time limit
    // is the record's sole objective, the tick also moves the state to 8.
    kEntry.SetTimeLeft(100);
    ASSERT_TRUE(kBook.ApplyEntryList(EntryListMessage(1, {kEntry})));
    EXPECT_FALSE(kBook.OnTimeTick());  // same second
    iNow += 30;
    EXPECT_TRUE(kBook.OnTimeTick());
    EXPECT_EQ(kBook.FindEntry(2)->GetTimeLeft(), 70);
    EXPECT_EQ(kBook.FindEntry(2)->GetState(), 8);
    EXPECT_FALSE(kBook.OnTimeTick());
    // Put back in progress so that the next tick meets a running quest whose time has run out.
    kBook.FindEntry(2)->SetState(6);

    // 70 seconds left and 70000 pass: a wrapping 16-bit timer would land on 4606, inside the limit.
    iNow += 70000;
    EXPECT_TRUE(kBook.OnTimeTick());
    EXPECT_EQ(kBook.FindEntry(2)->GetTimeLeft(), QuestBook::kTimerExpired);
    EXPECT_EQ(kBook.FindEntry(2)->GetState(), 6);
    // An expired timer stays at its marker value: later ticks return false and do not count down
    // from it.
    iNow += 5;
    EXPECT_FALSE(kBook.OnTimeTick());
    EXPECT_EQ(kBook.FindEntry(2)->GetTimeLeft(), QuestBook::kTimerExpired);
}

// The repeatable flag decides what is left behind. Abandoning or completing quest 1 leaves its
// entry at state 4, while quest 2 loses its entry when abandoned and keeps state 2 with a
// completion count when completed.
TEST_F(QuestBookFixture, AcceptAbandonAndComplete)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2)};
    kRecords[0].Repeatable();
    Load(kRecords);
    // There is no record for quest 3, so it cannot be accepted even while the book has room.
    EXPECT_FALSE(kBook.AcceptQuest(3));
    ASSERT_TRUE(kBook.AcceptQuest(1));
    ASSERT_TRUE(kBook.AcceptQuest(2));
    EXPECT_EQ(kBook.FindEntry(1)->GetAcceptTime(), iNow);
    EXPECT_EQ(kBook.CountActiveQuests(), 2);
    EXPECT_FALSE(kBook.AcceptQuest(3));

    EXPECT_TRUE(kBook.AbandonQuest(1));
    EXPECT_EQ(kBook.FindEntry(1)->GetState(), 4);
    EXPECT_TRUE(kBook.AbandonQuest(2));
    EXPECT_EQ(kBook.FindEntry(2), nullptr);
    EXPECT_FALSE(kBook.AbandonQuest(2));
    EXPECT_EQ(kBook.GetEntryCount(), 1u);

    ASSERT_TRUE(kBook.AcceptQuest(2));
    // Two 16-bit values, low byte first: 0x0B41 is 2881. This result takes the accepted quest out
    // of the book again.
    const std::vector<uint8_t> kResult{2, 0, 0x41, 0x0B};  // quest 2, result 2881
    kBook.OnQuestResult(kResult);
    EXPECT_EQ(kBook.FindEntry(2), nullptr);

    ASSERT_TRUE(kBook.AcceptQuest(2));
    EXPECT_TRUE(kBook.CompleteQuest(2));
    EXPECT_EQ(kBook.FindEntry(2)->GetState(), 2);
    EXPECT_EQ(kBook.FindEntry(2)->GetCompletions(), 1u);
    // Quest 1 was abandoned and stands at 4, yet completing it still succeeds and is reported; the
    // call does not demand a quest in progress.
    EXPECT_TRUE(kBook.CompleteQuest(1));
    EXPECT_EQ(kBook.FindEntry(1)->GetState(), 4);
    EXPECT_EQ(kBook.kReports, (std::vector<std::string>{"done 2", "done 1"}));
    EXPECT_TRUE(kBook.MarkFailed(2));
    EXPECT_EQ(kBook.GetQuestState(2), 7);
    EXPECT_FALSE(kBook.MarkFailed(9));
}

TEST_F(QuestBookFixture, ListMessagesReplaceAppendAndStopAtTheCapacity)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2)};
    Load(kRecords);
    QuestProgressEntry kRunning = MakeEntry(1, 6);
    kRunning.SetCounter(2, 9);
    ASSERT_TRUE(kBook.ApplyEntryList(EntryListMessage(0, {kRunning})));
    EXPECT_EQ(kBook.FindEntry(1)->GetCounter(2), 9);

    // The completed list has four leading bytes, then a 16-bit count and 16-bit quest ids. It
    // names the quest that is already running, whose entry must be overwritten: state 2 and
    // counter 2 back at zero.
    ByteWriter kCompleted;
    kCompleted.U32(0);
    kCompleted.U16(1);
    kCompleted.U16(1);
    ASSERT_TRUE(kBook.ApplyCompletedList(kCompleted.Bytes()));
    const QuestProgressEntry* pkEntry = kBook.FindEntry(1);
    EXPECT_EQ(pkEntry->GetState(), 2);
    EXPECT_EQ(pkEntry->GetCounter(2), 0);

    // Three entries for two places: the third finds none.
    EXPECT_FALSE(kBook.ApplyEntryList(EntryListMessage(0, {MakeEntry(2, 6), MakeEntry(3, 6), MakeEntry(4, 6)})));
    EXPECT_EQ(kBook.GetEntryCount(), 2u);
    // A count beyond what the message holds reads only what is there.
    EXPECT_FALSE(kBook.ApplyEntryList(EntryListMessage(1, {MakeEntry(2, 8)}, 200)));
    EXPECT_EQ(kBook.GetEntryCount(), 1u);
    EXPECT_EQ(kBook.FindEntry(2)->GetState(), 8);
    // Three bytes are shorter than the six that come before the entries.
    EXPECT_FALSE(kBook.ApplyEntryList(std::vector<uint8_t>{0, 0, 0}));
}

// Quests 2 and 3 are both available at level 20, and 3 wins with minimum level 4 against 10. Quest
// 1 is in progress and gives way to them. Once quest 4 is complete, its delivery to NPC 50 beats
// the available ones with state 8.
TEST_F(QuestBookFixture, NpcChoiceShowsInProgressOnlyWhenNothingElseAndPrefersLowerLevels)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2), QuestRecordBytes(3),
                                           QuestRecordBytes(4)};
    kRecords[0].StartNpc(50);                   // accepted below: in progress
    kRecords[1].StartNpc(50).Levels(10, 40);    // available at level 20
    kRecords[2].StartNpc(50).Levels(4, 40);     // available, lower minimum
    kRecords[3].StartNpc(60).Target(0, 50, 0, 1);  // delivery target: 50 once complete
    Load(kRecords);
    kBook.uiLevel = 20;
    ASSERT_TRUE(kBook.AcceptQuest(1));

    QuestNpcQuery kQuery;
    kQuery.uiNpcId = 50;
    kBook.FindBestQuestForNpc(kQuery, 6);
    ASSERT_NE(kQuery.pkRecord, nullptr);
    EXPECT_EQ(kQuery.pkRecord->GetId(), 3);
    EXPECT_EQ(kQuery.iState, 5);
    EXPECT_EQ(kQuery.iMinLevel, 4);

    ASSERT_TRUE(kBook.AcceptQuest(4));  // objective of type 0 is not counted: complete at once
    kBook.FindBestQuestForNpc(kQuery, 6);
    EXPECT_EQ(kQuery.pkRecord->GetId(), 4);
    EXPECT_EQ(kQuery.iState, 8);

    kQuery.uiNpcId = 60;  // start NPC of a complete quest whose first type-0 target is another NPC
    ASSERT_TRUE(kBook.ClassifyQuestForNpc(kQuery, *kData.GetQuest(4)));
    EXPECT_EQ(kQuery.iState, 6);
    EXPECT_FALSE(kBook.ClassifyQuestForNpc(kQuery, *kData.GetQuest(1)));

    // The list keeps what the best choice leaves out: all four quests tied to NPC 50, in table
    // order, each with its state for that NPC.
    ASSERT_TRUE(kBook.BuildNpcQuestList(50));
    const std::vector<QuestNpcListEntry>& kList = kBook.GetNpcQuestList();
    ASSERT_EQ(kList.size(), 4u);
    EXPECT_EQ(kList[0].iState, 6);
    EXPECT_EQ(kList[1].iState, 5);
    EXPECT_EQ(kList[3].iState, 8);
    EXPECT_FALSE(kBook.BuildNpcQuestList(99));

    // The query still holds quest data from before, so this checks that a search without a match
    // resets the record, the state and the minimum level.
    kQuery.uiNpcId = 99;
    kBook.FindBestQuestForNpc(kQuery, 6);
    EXPECT_EQ(kQuery.pkRecord, nullptr);
    EXPECT_EQ(kQuery.iState, 0);
    EXPECT_EQ(kQuery.iMinLevel, -1);
}

// Counterpart of the test above: quest 2 needs level 60, so quest 1, accepted with its kill still
// open, is the remaining choice.
TEST_F(QuestBookFixture, InProgressQuestIsShownWhenTheNpcOffersNothingElse)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2)};
    kRecords[0].StartNpc(50).Target(0, 500, 1, 1);
    kRecords[1].StartNpc(50).Levels(60, 70);  // not available at level 20
    Load(kRecords);
    kBook.uiLevel = 20;
    ASSERT_TRUE(kBook.AcceptQuest(1));
    QuestNpcQuery kQuery;
    kQuery.uiNpcId = 50;
    kBook.FindBestQuestForNpc(kQuery, 6);
    ASSERT_NE(kQuery.pkRecord, nullptr);
    EXPECT_EQ(kQuery.pkRecord->GetId(), 1);
    EXPECT_EQ(kQuery.iState, 6);
}

TEST_F(QuestBookFixture, DateWindowsCompareYearMonthDayOrExactTimes)
{
    // Noon keeps the date clear of midnight, and tm_isdst of -1 lets mktime work out daylight
    // saving, so the calendar fields hold in the local time zone. The year counts from 1900 and
    // the month from 0.
    auto LocalTime = [](int iYear, int iMonth, int iDay) {
        std::tm kTime{};
        kTime.tm_year = iYear - 1900;
        kTime.tm_mon = iMonth - 1;
        kTime.tm_mday = iDay;
        kTime.tm_hour = 12;
        kTime.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&kTime));
    };
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2), QuestRecordBytes(3),
                                           QuestRecordBytes(4)};
    // Kind 1 compares months, so March to May 2020 still admits April 2031. Kind 2 compares days
    // of the month: 10 to 20 refuses the 25th and admits 15 June. Kind 3 compares full times and
    // includes its start. Kind 9 sets no limit.
    kRecords[0].DateWindow(1, LocalTime(2020, 3, 15), LocalTime(2020, 5, 15));
    kRecords[1].DateWindow(3, LocalTime(2026, 4, 1), LocalTime(2026, 4, 2));
    kRecords[2].DateWindow(2, LocalTime(2020, 1, 10), LocalTime(2020, 1, 20));
    kRecords[3].DateWindow(9, 0, 0);
    Load(kRecords);
    iNow = LocalTime(2031, 4, 25);
    EXPECT_EQ(kBook.GetQuestState(1), 5);
    EXPECT_EQ(kBook.GetQuestState(2), 0);
    EXPECT_EQ(kBook.GetQuestState(3), 0);
    EXPECT_EQ(kBook.GetQuestState(4), 5);
    iNow = LocalTime(2031, 6, 15);
    EXPECT_EQ(kBook.GetQuestState(1), 0);
    EXPECT_EQ(kBook.GetQuestState(3), 5);
    iNow = LocalTime(2026, 4, 1);
    EXPECT_EQ(kBook.GetQuestState(2), 5);
}
