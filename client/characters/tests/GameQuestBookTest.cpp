/*
 * Checks the quest book, the quest database and the NPC script reader against quest files that the
 * tests build themselves. Most tests put quest records together byte by byte, load them into a
 * QuestDataTable and hand that table to a GameQuestBook. The book's answers then come back partly
 * as return values and partly through hooks, whose lambdas write into local variables that are
 * compared afterwards. The database tests work on real files in a temporary folder instead,
 * because there the finding and loading of the files is part of what is checked.
 */
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/NpcScript.h"
#include "client/characters/quests/SampleQuests.h"

#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GameQuestBookTest, ClassRanks)
{
    struct Case
    {
        uint8_t uiClass;
        uint8_t uiRank;
    };
    // The pairs sample each of the three ranks, then ids that have none: 0, the gaps 2 and 16, and
    // 27 just past the highest ranked id. All of these give rank 0.
    const Case akCases[] = {{1, 1}, {3, 1}, {5, 1}, {8, 1}, {10, 1}, {11, 1}, {15, 2}, {17, 2}, {19, 2},
                            {22, 3}, {24, 3}, {26, 3}, {0, 0}, {2, 0}, {16, 0}, {27, 0}};
    for (const Case& kCase : akCases)
        EXPECT_EQ(GameQuestBook::ClassRankOf(kCase.uiClass), kCase.uiRank) << int(kCase.uiClass);
}

TEST(GameQuestBookTest, AnswersFromHooksAndShowsProgress)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2)};
    kRecords[0].Target(0, 70, 1, 4);
    kRecords[1].PlaceCondition(5, 100, 100, 10).Put8(48, 1).Put8(49, 2);  // class rank 2 needed
    // The table is declared before the book that receives its address, so it is destroyed after
    // the book.
    QuestDataTable kData;
    ASSERT_TRUE(kData.LoadImage(BuildQuestFile(kRecords)));
    GameQuestBook kBook(&kData);
    ASSERT_TRUE(kBook.Reserve(kData.GetQuestCount()));

    std::vector<std::string> kLines;
    int iRefreshes = 0;
    GameQuestBookHooks kHooks;
    // Class 17 has rank 2, which is what quest 2 asks for, so the rank cannot be the reason when
    // that quest is refused below.
    kHooks.kClass = [] { return uint8_t{17}; };
    kHooks.kMonsterName = [](uint16_t uiId) { return "wolf" + std::to_string(uiId); };
    kHooks.kShowProgress = [&](const std::string& kLine) { kLines.push_back(kLine); };
    kHooks.kRefreshQuestWindow = [&] { ++iRefreshes; };
    kBook.SetHooks(kHooks);
    EXPECT_EQ(kBook.GetClassRank(), 2);
    // The game's book keeps the base's place query, which knows no place: the class rank holds,
    // the place condition never does.
    EXPECT_EQ(kBook.GetQuestState(2), 0);

    ASSERT_TRUE(kBook.AcceptQuest(1));
    EXPECT_TRUE(kBook.OnMonsterKilled(70));
    // One kill of the four wanted is 1 * 100 / 4 = 25 percent, and the name in the line is the one
    // the monster hook made from id 70.
    EXPECT_EQ(kLines, (std::vector<std::string>{"wolf70 1/4 25%"}));
    EXPECT_EQ(iRefreshes, 1);
    // A goal of 0 must give 0 percent instead of dividing by zero.
    EXPECT_EQ(GameQuestBook::FormatProgress("x", 3, 0), "x 3/0 0%");
    EXPECT_EQ(GameQuestBook::FormatProgress("x", 0, 7), "x 0/7 0%");
    // The percentage is cut off, not rounded: 300 / 7 is 42.86 and shows as 42.
    EXPECT_EQ(GameQuestBook::FormatProgress("Mossling", 3, 7), "Mossling 3/7 42%");
}

TEST(QuestDatabaseTest, LoadsBothFilesAndRetriesAfterAFailure)
{
    TableTestFolder kFolder;
    QuestDatabase kDatabase([&](const char* pcName) { return kFolder.Path(pcName); });
    // With neither file in the folder there is no book. The failure must not be remembered, since
    // the same database object has to succeed further down.
    EXPECT_EQ(kDatabase.Get(), nullptr);

    DataTableWriter kDialog;
    kDialog.AddRow(TableRowBuilder().PutU16(3).PutTerminatedText("Wolves"));
    ASSERT_TRUE(kDialog.WriteFile(kFolder.Path("QuestDialog.qzt").c_str()));
    EXPECT_EQ(kDatabase.Get(), nullptr);  // the quest file is still missing

    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2), QuestRecordBytes(3)};
    // Quest 2 takes its name from dialog row 3, so the name check below shows that both files were
    // loaded and joined.
    kRecords[1].Name(3);
    kFolder.Write("QuestData.qzt", BuildQuestFile(kRecords));
    GameQuestBook* pkBook = kDatabase.Get();
    ASSERT_NE(pkBook, nullptr);
    EXPECT_EQ(pkBook, &kDatabase.GetBook());
    EXPECT_EQ(pkBook->GetEntryCapacity(), 3u);
    EXPECT_EQ(kDatabase.GetQuestData().GetQuestName(2), "Wolves");
    // Once loaded, a further call hands out the same book.
    EXPECT_EQ(kDatabase.Get(), pkBook);
}

TEST(GameQuestBookTest, RewardsReportGroupOneAndOnlyTheChosenGroupTwoEntryOnce)
{
    // Rewards (12 bytes from 448): 0 money of group 1, 3 and 4 items of group 2, 5 an empty
    // group, 6 points of group 1, 7 an unknown kind of group 1.
    QuestRecordBytes kRecord(9);
    // The count at byte 6 of an entry is the upper half of the 32-bit value at byte 4, so it has
    // to be written after the value or Put32 would wipe it. Without a count the upper half is left
    // alone, which the money needs: 1002003 does not fit into 16 bits.
    auto Reward = [&kRecord](int i, uint8_t ucGroup, uint8_t ucKind, int32_t iValue, uint16_t usCount = 0) {
        kRecord.Put8(448 + 12 * i, ucGroup).Put8(449 + 12 * i, ucKind).Put32(452 + 12 * i, iValue);
        if (usCount != 0)
            kRecord.Put16(454 + 12 * i, usCount);
    };
    Reward(0, 1, 1, 1002003);
    Reward(3, 2, 2, 501, 2);
    Reward(4, 2, 2, 502, 3);
    Reward(5, 0, 1, 99);
    Reward(6, 1, 4, 77);
    Reward(7, 1, 9, 1);
    QuestDataTable kData;
    ASSERT_TRUE(kData.LoadImage(BuildQuestFile({kRecord})));
    GameQuestBook kBook(&kData);
    std::vector<std::string> kLines;
    GameQuestBookHooks kHooks;
    kHooks.kSystemMessage = [&kLines](const std::string& kText) { kLines.push_back(kText); };
    std::vector<uint16_t> kItems;
    // The empty name is enough here: the test looks at which item ids are asked for, and a line is
    // still reported for the item.
    kHooks.kItemName = [&kItems](uint16_t usItem) {
        kItems.push_back(usItem);
        return std::string();
    };
    kBook.SetHooks(kHooks);

    EXPECT_EQ(kBook.TakeChosenReward(9), -1) << "no choice stored";
    // The choice is the index of the reward entry, not a position within group 2: 4 means the
    // entry holding item 502.
    kBook.SetChosenReward(9, 4);
    kBook.ReportRewards(9);
    // The quest's line, money, the chosen item and the points: the empty group and the unknown
    // kind say nothing.
    EXPECT_EQ(kLines.size(), 4u);
    EXPECT_EQ(kItems, (std::vector<uint16_t>{502}));
    EXPECT_EQ(kBook.TakeChosenReward(9), -1) << "the choice is used up";
    kItems.clear();
    kLines.clear();
    // The report above used up the choice, so this one has just the quest's line, the money and
    // the points.
    kBook.ReportRewards(9);
    EXPECT_TRUE(kItems.empty()) << "without a choice no group-2 entry is reported";
    EXPECT_EQ(kLines.size(), 3u);
    kBook.ReportRewards(77);
    EXPECT_EQ(kLines.size(), 3u) << "an unknown quest reports nothing";
}

// Each reward kind reads its values at its own bytes: an item's id at 4 and count at 6, an
// abnormal state's id at 8, a mini-house id at 4, a title row at 4 with its text kind at 5.
TEST(GameQuestBookTest, RewardKindsNameWhatTheirBytesHold)
{
    QuestRecordBytes kRecord(4);
    // Returns the record so that each reward can add its own bytes. Entry i starts at 448 + 12 *
    // i, so the entries below start at 448, 460, 472 and 484, and the absolute offsets used with
    // them count from there.
    auto Reward = [&kRecord](int i, uint8_t ucKind) -> QuestRecordBytes& {
        return kRecord.Put8(448 + 12 * i, 1).Put8(449 + 12 * i, ucKind);
    };
    Reward(0, 2).Put16(452, 501).Put16(454, 7);
    Reward(1, 3).Put16(460 + 8, 0x1234);
    Reward(2, 6).Put8(476, 9);
    Reward(3, 7).Put8(488, 3).Put8(489, 2);
    QuestDataTable kData;
    ASSERT_TRUE(kData.LoadImage(BuildQuestFile({kRecord})));
    GameQuestBook kBook(&kData);
    std::vector<std::string> kAsked;
    size_t uiLines = 0;
    GameQuestBookHooks kHooks;
    kHooks.kSystemMessage = [&uiLines](const std::string&) { ++uiLines; };
    kHooks.kItemName = [&kAsked](uint16_t us) {
        kAsked.push_back("item " + std::to_string(us));
        return std::string();
    };
    kHooks.kAbStateName = [&kAsked](uint16_t us) {
        kAsked.push_back("state " + std::to_string(us));
        return std::string();
    };
    kHooks.kMiniHouseItemName = [&kAsked](uint8_t uc) {
        kAsked.push_back("house " + std::to_string(uc));
        return std::string();
    };
    kHooks.kTitleText = [&kAsked](uint8_t ucRow, uint8_t ucKind) {
        kAsked.push_back("title " + std::to_string(ucRow) + "," + std::to_string(ucKind));
        return std::string();
    };
    kBook.SetHooks(kHooks);
    kBook.ReportRewards(4);
    EXPECT_EQ(uiLines, 5u) << "the quest's line and one per reward";
    // The order is that of the entries, and 4660 is 0x1234 in decimal.
    EXPECT_EQ(kAsked, (std::vector<std::string>{"item 501", "state 4660", "house 9", "title 3,2"}));
}

TEST(GameQuestBookTest, MoneyIsSplitIntoItsPartsLargestFirstWithoutZeroParts)
{
    // Without the text tables the unit texts are empty: the parts are the numbers alone.
    const struct
    {
        uint32_t uiAmount;
        const char* pcText;
    } akCases[] = {{1002003, "1 2 3"}, {0, ""}, {999, "999"}, {1000, "1"}, {300000000, "3"},
                   {4294967295u, "42 94 967 295"}, {105000007, "1 5 7"}};
    for (const auto& k : akCases)
        EXPECT_EQ(GameQuestBook::FormatMoney(k.uiAmount), k.pcText) << k.uiAmount;
}

TEST(SampleQuestsTest, TheSampleQuestFilesLoadAndTheNpcScriptReadsTokenByToken)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(WriteSampleQuests(kFolder.Path("").substr(0, kFolder.Path("").size() - 1)));
    QuestDatabase kDatabase([&](const char* pcName) { return kFolder.Path(pcName); });
    GameQuestBook* pkBook = kDatabase.Get();
    ASSERT_NE(pkBook, nullptr);
    const QuestDataTable& kData = kDatabase.GetQuestData();
    ASSERT_EQ(kData.GetQuestCount(), 2u);
    EXPECT_EQ(kData.GetQuestName(1), "Moss at the Gate");
    const QuestRecord* pkHunt = kData.GetQuest(1);
    ASSERT_NE(pkHunt, nullptr);
    // Byte 1 of a reward entry is its kind, the same byte the reward tests write at 449.
    EXPECT_EQ(pkHunt->GetReward(1)[1], 1) << "money";

    // The NPC's script: a name, its text, a next button and a page end; the second page with two
    // buttons and a scenario event.
    QuestTextRef kRef;
    kRef.Set(pkBook, kSampleNpcDialogText);
    ASSERT_NE(kRef.GetCursor(), nullptr);
    std::vector<int> kKinds;
    std::vector<std::string> kLabels;
    NpcScriptToken kToken;
    // The limit ends the test even if the reader should not reach the end token; the script needs
    // 14 calls.
    for (int i = 0; i < 64; ++i)
    {
        // Each call reads one token and moves the cursor inside kRef on, so the same reference and
        // token are passed again every time.
        const int iKind = ParseNpcScript(kRef, kToken);
        kKinds.push_back(iKind);
        if (iKind == kScriptButton)
            kLabels.push_back(kToken.kLabel + "=" + std::to_string(kToken.iNumber));
        if (iKind == kScriptScenario)
            kLabels.push_back("scenario " + std::to_string(kToken.iNumber));
        if (iKind == kScriptEnd)
            break;
    }
    EXPECT_EQ(kKinds, (std::vector<int>{kScriptName, kScriptText, kScriptNewline, kScriptText, kScriptNewline,
                                        kScriptButton, kScriptPageEnd, kScriptText, kScriptNewline, kScriptButton,
                                        kScriptButton, kScriptScenario, kScriptPageEnd, kScriptEnd}));
    EXPECT_EQ(kLabels, (std::vector<std::string>{"=1", "Accept=1", "Decline=0", "scenario 1"}))
        << "NEXT's label is the text table's (not loaded here)";
}

TEST(SampleQuestsTest, DropEntriesStopAtTheTenThatExistAndAtTheFirstUnusedOne)
{
    const struct
    {
        uint8_t ucClaimed;
        int iUsedFlags;  // entries 0..iUsedFlags-1 have their flag set
        int iExpected;
    } akCases[] = {{0, 10, 0}, {3, 10, 3}, {10, 10, 10}, {200, 10, 10}, {5, 2, 2}, {255, 0, 0}};
    // A drop entry has 28 bytes: the flag at 0, the monster id at 4 and the item id at 12. Ten of
    // them from byte 168 end at 448, where the rewards begin, so a larger claimed count must not
    // be followed. With 5 claimed and 2 flagged the count is 2, and the last entry holds monster
    // 101 and item 501.
    for (const auto& k : akCases)
    {
        QuestRecordBytes kRecord(1);
        kRecord.Put8(164, k.ucClaimed);
        for (int i = 0; i < k.iUsedFlags; ++i)
            kRecord.Put8(168 + 28 * i, 1).Put32(168 + 28 * i + 4, 100 + i).Put32(168 + 28 * i + 12, 500 + i);
        QuestDataTable kData;
        ASSERT_TRUE(kData.LoadImage(BuildQuestFile({kRecord})));
        const QuestRecord* pkRecord = kData.GetQuest(1);
        ASSERT_NE(pkRecord, nullptr);
        EXPECT_EQ(pkRecord->GetDropCount(), k.iExpected) << int(k.ucClaimed) << " claimed";
        // A count of 0 has no last entry to look at.
        if (k.iExpected > 0)
        {
            EXPECT_EQ(pkRecord->GetDropMobId(k.iExpected - 1), 100 + k.iExpected - 1);
            EXPECT_EQ(pkRecord->GetDropItemId(k.iExpected - 1), 500 + k.iExpected - 1);
        }
    }
}
