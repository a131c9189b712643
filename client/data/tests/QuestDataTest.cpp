/*
 * Tests of the quest table against files built byte by byte: walking records of varying length,
 * refusing damaged files, filing quests under NPCs and finding names through a dialog table. The
 * images are mostly loaded from memory; the last test goes through real files in a test folder.
 * Lookups by index, by id and by NPC are checked against one another by comparing record pointers,
 * which works because they refer to the same loaded records.
 */
#include "client/data/catalogue/QuestData.h"

#include "client/data/format/DataTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

TEST(QuestDataTableTest, WalksRecordsAndTheirBlocksInFileOrder)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(7), QuestRecordBytes(9)};
    // Rewards start at offset 448 and take 12 bytes each, so this is offset 567, the last byte of
    // reward 9 and the last one before the block lengths at 568.
    kRecords[0].Blocks({1, 2, 3}, {4}, {5, 6}).Put8(448 + 12 * 9 + 11, 0xAB);
    // Blocks of other sizes than in the first record. The second record is found only if the first
    // one's size was read correctly, and its content only if the three lengths go to the right
    // blocks.
    kRecords[1].Blocks({}, {7, 8}, {});
    QuestDataTable kTable;
    ASSERT_TRUE(kTable.LoadImage(BuildQuestFile(kRecords)));
    ASSERT_EQ(kTable.GetQuestCount(), 2);
    const QuestRecord* pkFirst = kTable.GetQuestByIndex(0);
    const QuestRecord* pkSecond = kTable.GetQuestByIndex(1);
    ASSERT_NE(pkFirst, nullptr);
    ASSERT_NE(pkSecond, nullptr);
    EXPECT_EQ(pkFirst->GetId(), 7);
    EXPECT_EQ(std::vector<uint8_t>(pkFirst->GetBlockA().begin(), pkFirst->GetBlockA().end()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(pkFirst->GetBlockB().begin(), pkFirst->GetBlockB().end()), (std::vector<uint8_t>{4}));
    EXPECT_EQ(std::vector<uint8_t>(pkFirst->GetBlockC().begin(), pkFirst->GetBlockC().end()), (std::vector<uint8_t>{5, 6}));
    EXPECT_EQ(pkFirst->GetReward(9)[11], 0xAB);
    EXPECT_EQ(pkSecond->GetId(), 9);
    EXPECT_EQ(pkSecond->GetBlockB().size(), 2u);
    EXPECT_EQ(pkSecond->GetBlockB()[1], 8);
    EXPECT_EQ(kTable.GetQuest(9), pkSecond);
    // One past the last index and an id between two existing ones both give null.
    EXPECT_EQ(kTable.GetQuestByIndex(2), nullptr);
    EXPECT_EQ(kTable.GetQuest(8), nullptr);
}

// A failed load leaves the table empty instead of keeping the quests loaded before or the part
// that could be read. The good load at the start makes that visible.
TEST(QuestDataTableTest, RefusesBadFilesWhole)
{
    const QuestRecordBytes kRecord(1);
    QuestDataTable kTable;
    ASSERT_TRUE(kTable.LoadImage(BuildQuestFile({kRecord})));
    for (uint16_t uiKind : {1, 3})
    {
        EXPECT_FALSE(kTable.LoadImage(BuildQuestFile({kRecord}, uiKind)));
        EXPECT_EQ(kTable.GetQuestCount(), 0);
    }

    // A count beyond the records, a record cut short, a block running past the end, a header cut.
    EXPECT_FALSE(kTable.LoadImage(BuildQuestFile({kRecord}, 2, 2)));
    std::vector<uint8_t> kCut = BuildQuestFile({kRecord});
    // One byte less leaves the last record incomplete, even though this record has no blocks.
    kCut.resize(kCut.size() - 1);
    EXPECT_FALSE(kTable.LoadImage(kCut));
    QuestRecordBytes kWithBlock(1);
    kWithBlock.Blocks({}, {}, std::vector<uint8_t>(40, 1));
    std::vector<uint8_t> kShortBlock = BuildQuestFile({kWithBlock});
    // The fixed part is whole here and block C has 30 of its 40 bytes, so the block lengths must
    // be checked against the end of the file as well.
    kShortBlock.resize(kShortBlock.size() - 10);
    EXPECT_FALSE(kTable.LoadImage(kShortBlock));
    // The header is two 16-bit values; this has the first and half of the second. A good first
    // value followed by a short count is a bad header, not a bad version.
    EXPECT_FALSE(kTable.LoadImage(std::vector<uint8_t>{2, 0, 1}));
    EXPECT_EQ(kTable.LoadImageWithStatus(std::vector<uint8_t>{2, 0, 1}), QuestLoadStatus::BadHeader);
    EXPECT_EQ(kTable.LoadImageWithStatus(BuildQuestFile({kRecord}, 3)), QuestLoadStatus::BadVersion);
    EXPECT_EQ(kTable.LoadImageWithStatus(kCut), QuestLoadStatus::BadBody);
    EXPECT_EQ(kTable.GetQuestCount(), 0);
    EXPECT_EQ(kTable.GetQuestByIndex(0), nullptr);

    // A file with no records is valid, so a count of zero alone does not tell a failed load from
    // an empty one.
    EXPECT_TRUE(kTable.LoadImage(BuildQuestFile({})));
    EXPECT_EQ(kTable.GetQuestCount(), 0);
    EXPECT_EQ(kTable.GetQuestByIndex(0), nullptr);
}

// A quest is filed under its start NPC and under the NPCs of its targets of type 0 and 3, in file
// order. Records without a start NPC go under kNoStartNpc, which here holds indexes 2 and 3.
TEST(QuestDataTableTest, FilesQuestsUnderStartAndTargetNpcs)
{
    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(5), QuestRecordBytes(5), QuestRecordBytes(6),
                                           QuestRecordBytes(8)};
    kRecords[0].StartNpc(100).Target(0, 200, 0, 1).Target(1, 300, 1, 1);
    kRecords[1].StartNpc(101);  // same id: filed under the first record's start NPC
    kRecords[2].Target(0, 200, 3, 1).Target(1, 400, 2, 1);
    QuestDataTable kTable;
    ASSERT_TRUE(kTable.LoadImage(BuildQuestFile(kRecords)));
    // With two records of the same id, lookup by id gives the first, which is also why the second
    // is filed under 100 and not under its own 101.
    EXPECT_EQ(kTable.GetQuest(5), kTable.GetQuestByIndex(0));

    std::vector<const QuestRecord*> kList;
    ASSERT_TRUE(kTable.GetQuestsForNpc(100, kList));
    EXPECT_EQ(kList, (std::vector<const QuestRecord*>{kTable.GetQuestByIndex(0), kTable.GetQuestByIndex(1)}));
    EXPECT_FALSE(kTable.GetQuestsForNpc(101, kList));
    // The same list is passed again, and the exact comparison shows that results of earlier calls
    // do not pile up in it.
    ASSERT_TRUE(kTable.GetQuestsForNpc(200, kList));
    EXPECT_EQ(kList, (std::vector<const QuestRecord*>{kTable.GetQuestByIndex(0), kTable.GetQuestByIndex(2)}));
    EXPECT_FALSE(kTable.GetQuestsForNpc(300, kList));  // type 1 files nothing
    EXPECT_FALSE(kTable.GetQuestsForNpc(400, kList));  // type 2 files nothing
    ASSERT_TRUE(kTable.GetQuestsForNpc(QuestDataTable::kNoStartNpc, kList));
    EXPECT_EQ(kList, (std::vector<const QuestRecord*>{kTable.GetQuestByIndex(2), kTable.GetQuestByIndex(3)}));
}

TEST(QuestDataTableTest, LoadsFromFileAndResolvesDialogTexts)
{
    TableTestFolder kFolder;
    DataTableWriter kDialogWriter;
    kDialogWriter.AddRow(TableRowBuilder().PutU16(10).PutTerminatedText("first"));
    // A second row with the same key: the name lookup below must give the first.
    kDialogWriter.AddRow(TableRowBuilder().PutU16(10).PutTerminatedText("second"));
    kDialogWriter.AddRow(TableRowBuilder().PutU16(11).PutTerminatedText("other"));
    // Key 12, low byte first, followed by text without a closing zero. The text has to be bounded
    // by the row, not by a search for the terminator.
    const uint8_t aucUnterminated[] = {12, 0, 'a', 'b', 'c'};
    kDialogWriter.AddRow(aucUnterminated, sizeof(aucUnterminated));
    const std::string kDialogPath = kFolder.Path("QuestDialog.qzt");
    ASSERT_TRUE(kDialogWriter.WriteFile(kDialogPath.c_str()));
    DataTable kDialog;
    ASSERT_TRUE(kDialog.Load(kDialogPath.c_str()));

    std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(1), QuestRecordBytes(2)};
    kRecords[0].Name(10);
    // There is no dialog row 99, so quest 2 has a record but no name to find, unlike quest 3,
    // which has no record at all.
    kRecords[1].Name(99);
    const std::string kPath = kFolder.Write("QuestData.qzt", BuildQuestFile(kRecords));
    QuestDataTable kTable(&kDialog);
    ASSERT_TRUE(kTable.Load(kPath.c_str(), 1));
    EXPECT_EQ(kTable.GetQuestName(1), "first");
    EXPECT_EQ(kTable.GetQuestName(2), "");
    EXPECT_EQ(kTable.GetQuestName(3), "");
    EXPECT_EQ(kTable.GetDialogText(11), "other");
    EXPECT_EQ(kTable.GetDialogText(12), "");
    // The table held two quests until now; a file that cannot be opened also empties it.
    EXPECT_FALSE(kTable.Load(kFolder.Path("missing.qzt").c_str(), 1));
    EXPECT_EQ(kTable.LoadWithStatus(kFolder.Path("missing.qzt").c_str()), QuestLoadStatus::OpenFailed);
    EXPECT_EQ(kTable.GetQuestCount(), 0);

    // Without a dialog table a text lookup must still return rather than use a null pointer.
    QuestDataTable kNoDialog;
    EXPECT_EQ(kNoDialog.GetDialogText(10), "");
}
