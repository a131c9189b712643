#include "client/characters/GameQuestBook.h"

#include "client/data/DataTableWriter.h"
#include "client/data/TableRowBuilder.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

TEST(GameQuestBookTest, ClassRanks)
{
    struct Case
    {
        uint8_t uiClass;
        uint8_t uiRank;
    };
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
    QuestDataTable kData;
    ASSERT_TRUE(kData.LoadImage(BuildQuestFile(kRecords)));
    GameQuestBook kBook(&kData);
    ASSERT_TRUE(kBook.Reserve(kData.GetQuestCount()));

    std::vector<std::string> kLines;
    int iRefreshes = 0;
    GameQuestBookHooks kHooks;
    kHooks.kClass = [] { return uint8_t{17}; };
    kHooks.kMonsterName = [](uint16_t uiId) { return "wolf" + std::to_string(uiId); };
    kHooks.kShowProgress = [&](const std::string& kLine) { kLines.push_back(kLine); };
    kHooks.kRefreshQuestWindow = [&] { ++iRefreshes; };
    EXPECT_EQ(kBook.GetQuestState(2), 0);  // no place hook: no place
    kHooks.kPlace = [](uint16_t& uiMap, int32_t& iX, int32_t& iY) {
        uiMap = 5;
        iX = 106;
        iY = 92;
        return true;
    };
    kBook.SetHooks(kHooks);
    EXPECT_EQ(kBook.GetClassRank(), 2);
    EXPECT_EQ(kBook.GetQuestState(2), 5);

    ASSERT_TRUE(kBook.AcceptQuest(1));
    EXPECT_TRUE(kBook.OnMonsterKilled(70));
    EXPECT_EQ(kLines, (std::vector<std::string>{"wolf70 1/4 25%"}));
    EXPECT_EQ(iRefreshes, 1);
    EXPECT_EQ(GameQuestBook::FormatProgress("x", 3, 0), "x 3/0 100%");
}

TEST(QuestDatabaseTest, LoadsBothFilesAndRetriesAfterAFailure)
{
    TableTestFolder kFolder;
    QuestDatabase kDatabase([&](const char* pcName) { return kFolder.Path(pcName); });
    EXPECT_EQ(kDatabase.Get(), nullptr);

    DataTableWriter kDialog;
    kDialog.AddRow(TableRowBuilder().PutU16(3).PutTerminatedText("Wolves"));
    ASSERT_TRUE(kDialog.WriteFile(kFolder.Path("QuestDialog.qzt").c_str()));
    EXPECT_EQ(kDatabase.Get(), nullptr);  // the quest file is still missing

    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2), QuestRecordBytes(3)};
    kRecords[1].Name(3);
    kFolder.Write("QuestData.qzt", BuildQuestFile(kRecords));
    GameQuestBook* pkBook = kDatabase.Get();
    ASSERT_NE(pkBook, nullptr);
    EXPECT_EQ(pkBook, &kDatabase.GetBook());
    EXPECT_EQ(pkBook->GetEntryCapacity(), 3u);
    EXPECT_EQ(kDatabase.GetQuestData().GetQuestName(2), "Wolves");
    EXPECT_EQ(kDatabase.Get(), pkBook);
}
