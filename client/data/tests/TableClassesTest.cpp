/*
 * Builds small table files byte by byte, loads them through the real table classes and checks both
 * what the lookups return and how bad files are refused. MapInfoRowBytes and LevelRow lay out
 * single rows, and the fixture's Write helpers turn rows into a file in the test folder and hand
 * back its path for Load. The tables, WeaponTitleData and the digest store outlive a test, so
 * TearDown releases or resets them.
 */
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/CharacterTitleData.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/ColorInfoTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableBytes.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A MapInfo row: key, 12-byte name, filler up to the start position, x and y.
TableRowBuilder MapInfoRowBytes(uint16_t usKey, const std::string& kName, uint32_t uiX)
{
    // The fields add up to 54 bytes: key at 0, name at 2, filler at 14, x at 46 and y at 50. One
    // argument marks both numbers, as y is x + 1, and the tests read them back at these offsets.
    TableRowBuilder kRow;
    kRow.PutU16(usKey).PutText(kName, 12).PutZeros(32).PutU32(uiX).PutU32(uiX + 1);
    return kRow;
}

// A levelled row of 64 bytes: key, filler, level, filler, threshold at byte 35.
TableRowBuilder LevelRow(uint16_t usKey, uint8_t ucLevel, uint32_t uiThreshold, uint8_t ucTag = 0)
{
    // 2 + 1 + 1 + 31 = 35 bytes come before the threshold, and 35 + 4 + 25 = 64 in all. The tag
    // sits at byte 3 and tells apart two rows with the same key and level.
    TableRowBuilder kRow;
    kRow.PutU16(usKey).PutU8(ucLevel).PutU8(ucTag).PutZeros(31).PutU32(uiThreshold).PutZeros(25);
    return kRow;
}
}

// Collects a test's debug lines and undoes the shared state afterwards. Tests leave their tables
// loaded and rely on TearDown, so a test that loads a further table class needs a Release added
// there.
class TableClassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataFileChecksums::GetInstance().Reset();
        // The hook captures this, so it must not outlive the fixture object; TearDown puts the
        // earlier one back first.
        m_kPreviousHook = os::SetDebugOutputHook([this](const char* pcText) { m_kDebugLines.emplace_back(pcText); });
    }
    void TearDown() override
    {
        os::SetDebugOutputHook(std::move(m_kPreviousHook));
        MapInfoTable::Release();
        ClassNameTable::Release();
        ColorInfoTable::Release();
        ActionViewInfoTable::Release();
        ItemViewInfoTable::Release();
        MobInfoTable::Release();
        MapViewInfoTable::Release();
        EffectViewInfoTable::Release();
        WeaponTitleData.Release();
        CharacterTitleData::Release();
        DataFileChecksums::GetInstance().Reset();
    }

    // Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and so cannot stand in a
    // function that returns one. The path is returned even if the write failed.
    std::string Write(const std::string& kName, const DataTableWriter& kWriter)
    {
        const std::string kPath = m_kFolder.Path(kName);
        EXPECT_TRUE(kWriter.WriteFile(kPath.c_str()));
        return kPath;
    }

    // The file name is fixed, so a second call in one test writes to the same path again.
    std::string WriteMapInfo(const std::vector<TableRowBuilder>& kRows, bool bScrambled = false)
    {
        DataTableWriter kWriter(MapInfoTable::kLayoutId);
        kWriter.SetScrambled(bScrambled);
        for (const TableRowBuilder& kRow : kRows)
            kWriter.AddRow(kRow);
        return Write("MapInfo.qzt", kWriter);
    }

    std::string WriteLevels(const std::vector<TableRowBuilder>& kRows)
    {
        DataTableWriter kWriter(1728);
        // The header states 66 for rows of 64 bytes, two more than the data, just as the title
        // test uses 166 for 164. Setting it by hand states the length even when kRows is empty.
        kWriter.SetHeaderRowLength(66);
        for (const TableRowBuilder& kRow : kRows)
            kWriter.AddRow(kRow);
        return Write("WeaponTitleData.qzt", kWriter);
    }

    TableTestFolder m_kFolder;
    std::vector<std::string> m_kDebugLines;
    os::DebugOutputHook m_kPreviousHook;
};

TEST_F(TableClassesTest, IndexedTableFindsRowsById)
{
    // The keys come in the order 7, 2, 40 and the file is written scrambled, so this also covers
    // reading such a file and finding rows that are not sorted.
    const std::string kPath = WriteMapInfo({MapInfoRowBytes(7, "Rou", 10), MapInfoRowBytes(2, "Elderine", 20), MapInfoRowBytes(40, "Uruga", 30)}, true);
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    ASSERT_NE(pkTable, nullptr);
    EXPECT_STREQ(pkTable->GetName(), kPath.c_str());
    EXPECT_EQ(pkTable->GetMaxKey(), 40);
    ASSERT_NE(pkTable->GetById(2), nullptr);
    EXPECT_EQ(ReadTableU32(pkTable->GetById(2) + 46), 20u);
    EXPECT_EQ(ReadTableU32(pkTable->GetById(40) + 50), 31u);
    EXPECT_EQ(pkTable->GetById(3), nullptr);   // below the max key, no row
    EXPECT_EQ(pkTable->GetById(41), nullptr);  // above the max key
    EXPECT_EQ(pkTable->GetById(0xFFFF), nullptr);
}

// 0xFFFF fits the index and counts as the largest key, yet GetById gives null for it. Its
// neighbour 0xFFFE is found, so the refusal is not a general limit on high keys.
TEST_F(TableClassesTest, KeyFFFFIsNeverServedEvenWhenTheIndexHoldsIt)
{
    const std::string kPath = WriteMapInfo({MapInfoRowBytes(0xFFFF, "Edge", 1), MapInfoRowBytes(0xFFFE, "Near", 2)});
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    EXPECT_EQ(pkTable->GetMaxKey(), 0xFFFF);
    EXPECT_EQ(pkTable->GetById(0xFFFF), nullptr);
    ASSERT_NE(pkTable->GetById(0xFFFE), nullptr);
}

TEST_F(TableClassesTest, LaterRowWithTheSameKeyWins)
{
    const std::string kPath = WriteMapInfo({MapInfoRowBytes(5, "First", 1), MapInfoRowBytes(5, "Second", 2)});
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    // Only the second row has x = 2, so the value shows which of the two the index kept.
    EXPECT_EQ(ReadTableU32(MapInfoTable::GetInstance()->GetById(5) + 46), 2u);
}

TEST_F(TableClassesTest, EmptyIndexedTableFailsItsLoad)
{
    // The layout id is right here; having no row to index is enough to fail the load. A levelled
    // table differs: it loads with no rows.
    EXPECT_FALSE(MapInfoTable::Load(WriteMapInfo({}).c_str()));
}

TEST_F(TableClassesTest, LayoutMismatchIsRefusedAndReportedWithTheFileLoaded)
{
    DataTableWriter kWriter(404);
    kWriter.AddRow(MapInfoRowBytes(1, "Rou", 1));
    const std::string kPath = Write("Other.qzt", kWriter);
    EXPECT_FALSE(MapInfoTable::Load(kPath.c_str()));
    ASSERT_EQ(m_kDebugLines.size(), 1u);
    // The text gives the layout the class expects first, then the one the file has.
    EXPECT_EQ(m_kDebugLines[0], "403, 404");
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    // The row is long enough for MapInfo, so the file stays loaded and counts 1 row, but neither
    // the name nor the index is set up. A caller that ignores the result of Load still gets null
    // from GetById.
    EXPECT_EQ(pkTable->GetRowCount(), 1u);
    EXPECT_STREQ(pkTable->GetName(), "");
    EXPECT_EQ(pkTable->GetById(1), nullptr);
}

TEST_F(TableClassesTest, AMismatchedLayoutWithShortRowsServesNoRows)
{
    // A file of another layout whose one row is 4 bytes: the searches once read past the image.
    DataTableWriter kWriter(404);
    TableRowBuilder kTiny;
    kTiny.PutU16(1).PutU16(2);
    kWriter.AddRow(kTiny);
    const std::string kPath = Write("Other.qzt", kWriter);
    EXPECT_FALSE(MapInfoTable::Load(kPath.c_str()));
    // The count is 0 here, unlike in the test above, because a 4-byte row is too short for
    // MapInfo's 54 and must not be served.
    EXPECT_EQ(MapInfoTable::GetInstance()->GetRowCount(), 0u);
    // The lookup compares 12 bytes. The literal supplies them as 3 letters, 8 written zeros and
    // its own closing zero.
    EXPECT_EQ(MapInfoTable::FindByName("Rou\0\0\0\0\0\0\0\0"), nullptr);
    EXPECT_FALSE(ClassNameTable::Load(kPath.c_str()));
    EXPECT_EQ(ClassNameTable::FindClassIdByName("Rou"), 0);
    EXPECT_FALSE(ActionViewInfoTable::Load(kPath.c_str()));
    EXPECT_EQ(ActionViewInfoTable::FindByName("Rou"), nullptr);

    // The plain table's checked load keeps the file but serves none of its short rows.
    DataTable kTable;
    // 404 is the file's real layout, so this load fails only on the least row length: 4 bytes
    // against 40.
    EXPECT_FALSE(kTable.LoadChecked(kPath.c_str(), 404, 40));
    EXPECT_NE(kTable.GetHeader(), nullptr);
    EXPECT_EQ(kTable.GetRowCount(), 0u);
}

TEST_F(TableClassesTest, RowsShorterThanTheClassNeedsFailAndAreReleased)
{
    TableRowBuilder kShort;
    kShort.PutU16(3).PutText("Short", 12).PutZeros(30);  // 44 bytes: no start position
    const std::string kPath = WriteMapInfo({MapInfoRowBytes(1, "Rou", 1), kShort});
    // One short row fails the file, and the full-length row before it goes too, so key 1 and its
    // name are not found either.
    EXPECT_FALSE(MapInfoTable::Load(kPath.c_str()));
    EXPECT_EQ(MapInfoTable::GetInstance()->GetRowCount(), 0u);
    EXPECT_EQ(MapInfoTable::GetInstance()->GetById(1), nullptr);
    EXPECT_EQ(MapInfoTable::FindByName("Rou\0\0\0\0\0\0\0\0"), nullptr);
}

TEST_F(TableClassesTest, FailedReloadDropsTheIndexOfTheOldFile)
{
    ASSERT_TRUE(MapInfoTable::Load(WriteMapInfo({MapInfoRowBytes(9, "Rou", 1)}).c_str()));
    ASSERT_NE(MapInfoTable::GetInstance()->GetById(9), nullptr);
    // The missing file takes the old one down with it. If the index survived, GetById(9) would
    // still hand out a pointer into the old file's rows.
    EXPECT_FALSE(MapInfoTable::Load(m_kFolder.Path("Missing.qzt").c_str()));
    EXPECT_EQ(MapInfoTable::GetInstance()->GetById(9), nullptr);
}

TEST_F(TableClassesTest, OverLongPathsAreRefusedWhole)
{
    const std::string kPath = WriteMapInfo({MapInfoRowBytes(9, "Rou", 1)});
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    // 128 characters would be cut to 127 in the name field: refused, nothing changes.
    const std::string kLong = "/" + std::string(126, 'a') + "b";
    ASSERT_EQ(kLong.size(), 128u);
    // Unlike a missing file, a path that is too long is turned down before the loaded table is
    // touched, so name and index stay.
    EXPECT_FALSE(MapInfoTable::Load(kLong.c_str()));
    EXPECT_STREQ(MapInfoTable::GetInstance()->GetName(), kPath.c_str());
    EXPECT_NE(MapInfoTable::GetInstance()->GetById(9), nullptr);
    EXPECT_FALSE(MapInfoTable::Load(nullptr));
}

TEST_F(TableClassesTest, SingletonIsReusedAcrossLoads)
{
    const std::string kPath = WriteMapInfo({MapInfoRowBytes(9, "Rou", 1)});
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    // The instance pointer stays valid across a reload, as Load fills the same object. Release
    // ends that, and GetInstance() then gives null.
    const MapInfoTable* pkFirst = MapInfoTable::GetInstance();
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    EXPECT_EQ(MapInfoTable::GetInstance(), pkFirst);
    MapInfoTable::Release();
    EXPECT_EQ(MapInfoTable::GetInstance(), nullptr);
}

TEST_F(TableClassesTest, MapInfoFindByNameComparesAllTwelveBytes)
{
    TableRowBuilder kOdd;
    // "Rou", a zero, "junk" and four zeros fill the 12 bytes. As a C string this equals the other
    // two names, so only a comparison of the whole field tells it apart.
    kOdd.PutU16(4).PutBytes("Rou\0junk\0\0\0\0", 12).PutZeros(32).PutU32(4).PutU32(5);
    const std::string kPath = WriteMapInfo({kOdd, MapInfoRowBytes(6, "Rou", 6), MapInfoRowBytes(8, "Rou", 8)});
    ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    const uint8_t* pucRow = MapInfoTable::FindByName("Rou\0\0\0\0\0\0\0\0");
    ASSERT_NE(pucRow, nullptr);
    EXPECT_EQ(ReadTableU16(pucRow), 6);  // the first full match, not the row with junk after the name
    EXPECT_EQ(ReadTableU16(MapInfoTable::FindByName("Rou\0junk\0\0\0\0")), 4);
    EXPECT_EQ(MapInfoTable::FindByName("Uruga\0\0\0\0\0\0"), nullptr);
}

TEST_F(TableClassesTest, ColorInfoNeedsExactly54Rows)
{
    // Takes the counts just below, at and just above 54, so that both too few and too many rows
    // are shown to fail.
    for (int iRows : {53, 54, 55})
    {
        SCOPED_TRACE(iRows);
        DataTableWriter kWriter(ColorInfoTable::kLayoutId);
        for (int i = 0; i < iRows; ++i)
            kWriter.AddRow(TableRowBuilder().PutU32(0xFF000000u | static_cast<uint32_t>(i)));
        EXPECT_EQ(ColorInfoTable::Load(Write("ColorInfo.qzt", kWriter).c_str()), iRows == 54);
    }
}

TEST_F(TableClassesTest, ClassNameFindsIdsAmongTheFirst27Rows)
{
    DataTableWriter kWriter(ClassNameTable::kLayoutId);
    for (int i = 0; i < 30; ++i)
    {
        // Ids run one ahead of the names: row i has id i + 1 at byte 0 and its name from byte 5.
        // So Class26 has id 27 in the last row searched, and Class27 is in the file but not found.
        TableRowBuilder kRow;
        kRow.PutU8(static_cast<uint8_t>(i + 1)).PutZeros(4).PutTerminatedText("Class" + std::to_string(i));
        kWriter.AddRow(kRow);
    }
    ASSERT_TRUE(ClassNameTable::Load(Write("ClassName.qzt", kWriter).c_str()));
    EXPECT_EQ(ClassNameTable::FindClassIdByName("Class0"), 1);
    EXPECT_EQ(ClassNameTable::FindClassIdByName("Class26"), 27);
    EXPECT_EQ(ClassNameTable::FindClassIdByName("Class27"), 0);  // row 28 is not searched
    // Matching is on the whole name and minds the case. 0 is the answer for no match and for a
    // null name.
    EXPECT_EQ(ClassNameTable::FindClassIdByName("class0"), 0);
    EXPECT_EQ(ClassNameTable::FindClassIdByName("Class"), 0);
    EXPECT_EQ(ClassNameTable::FindClassIdByName(nullptr), 0);
}

TEST_F(TableClassesTest, UnterminatedTextFailsTheLoad)
{
    DataTableWriter kWriter(ClassNameTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU8(1).PutZeros(4).PutTerminatedText("Fighter"));
    kWriter.AddRow(TableRowBuilder().PutU8(2).PutZeros(4).PutBytes("Cleric", 6));  // no terminator
    EXPECT_FALSE(ClassNameTable::Load(Write("ClassName.qzt", kWriter).c_str()));
    // The second row ends with its last letter, so reading it as a string would run past the row.
    // The good first row is dropped along with it.
    EXPECT_EQ(ClassNameTable::GetInstance()->GetRowCount(), 0u);
    EXPECT_EQ(ClassNameTable::FindClassIdByName("Cleric"), 0);
}

TEST_F(TableClassesTest, ActionViewInfoIsKeyedByItsFirstByteAndFoundByName)
{
    DataTableWriter kWriter(ActionViewInfoTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU8(3).PutTerminatedText("bow").PutU8(0x77));
    kWriter.AddRow(TableRowBuilder().PutU8(9).PutTerminatedText("stick"));
    kWriter.AddRow(TableRowBuilder().PutU8(12).PutTerminatedText("bow"));
    ASSERT_TRUE(ActionViewInfoTable::Load(Write("ActionViewInfo.qzt", kWriter).c_str()));
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    EXPECT_EQ(pkTable->GetMaxKey(), 12);
    ASSERT_NE(pkTable->GetById(9), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(pkTable->GetById(9) + 1), "stick");
    // Read as a u16, the first key would be 0x6203, as 'b' is 0x62, and the largest key could not
    // be 12.
    EXPECT_EQ(pkTable->GetById(0x77), nullptr);  // the key is one byte, not the u16 "3 'b'"
    ASSERT_NE(ActionViewInfoTable::FindByName("bow"), nullptr);
    // Rows 3 and 12 are both called bow. The search by name returns the first, whereas an index by
    // id keeps the last of equal keys.
    EXPECT_EQ(ActionViewInfoTable::FindByName("bow")[0], 3);
    EXPECT_EQ(ActionViewInfoTable::FindByName(""), nullptr);
    EXPECT_EQ(ActionViewInfoTable::FindByName(nullptr), nullptr);
    EXPECT_EQ(ActionViewInfoTable::FindByName("sit"), nullptr);
}

TEST_F(TableClassesTest, ViewTablesStateTheRowLengthTheirReadersNeed)
{
    struct Case
    {
        const char* m_pcName;
        bool (*m_pfnLoad)(const char*);
        uint32_t m_uiLayoutId;
        uint32_t m_uiMinRowLength;
    };
    const Case kCases[] = {
        {"ItemViewInfo.qzt", &ItemViewInfoTable::Load, ItemViewInfoTable::kLayoutId, 632},
        {"MapViewInfo.qzt", &MapViewInfoTable::Load, MapViewInfoTable::kLayoutId, 168},
        {"EffectViewInfo.qzt", &EffectViewInfoTable::Load, EffectViewInfoTable::kLayoutId, 18},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        // One byte too few must fail and the exact length must pass, so the limit is tested from
        // both sides. The rows are zero after the key, which makes their texts empty and leaves
        // length as the only difference.
        for (uint32_t uiLength : {kCase.m_uiMinRowLength - 1, kCase.m_uiMinRowLength})
        {
            DataTableWriter kWriter(kCase.m_uiLayoutId);
            kWriter.AddRow(TableRowBuilder().PutU16(1).PutZeros(uiLength - 2));
            EXPECT_EQ(kCase.m_pfnLoad(Write(kCase.m_pcName, kWriter).c_str()), uiLength == kCase.m_uiMinRowLength)
                << uiLength;
        }
    }
    // The sound and music names must end within their 32 bytes.
    DataTableWriter kWriter(ItemViewInfoTable::kLayoutId);
    // 2 + 534 puts the first text at 536, and the three fields end at 632, the exact least length.
    // Only the middle text, 32 letters with no zero, can fail the load.
    TableRowBuilder kRow;
    kRow.PutU16(1).PutZeros(534).PutText("use", 32).PutText(std::string(32, 'e'), 32).PutText("drop", 32);
    kWriter.AddRow(kRow);
    EXPECT_FALSE(ItemViewInfoTable::Load(Write("ItemViewInfo.qzt", kWriter).c_str()));
}

TEST_F(TableClassesTest, MobInfoServesItsNameText)
{
    DataTableWriter kWriter(MobInfoTable::kLayoutId);
    // The name has no fixed width: it starts at byte 2 and ends at its zero. Here it takes 6
    // bytes, so the u32 begins at byte 8.
    kWriter.AddRow(TableRowBuilder().PutU16(300).PutTerminatedText("Slime").PutU32(5));
    ASSERT_TRUE(MobInfoTable::Load(Write("MobInfo.qzt", kWriter).c_str()));
    EXPECT_STREQ(reinterpret_cast<const char*>(MobInfoTable::GetInstance()->GetById(300) + 2), "Slime");
}

TEST_F(TableClassesTest, LevelLookups)
{
    // Key 1: levels 0, 1 and 3 (level 2 missing), thresholds 100, 200, 400.
    // Key 2: levels 0 and 1 twice (the later row wins).
    const std::string kPath = WriteLevels({LevelRow(1, 0, 100), LevelRow(1, 1, 200), LevelRow(1, 3, 400),
                                           LevelRow(2, 0, 10), LevelRow(2, 1, 20, 1), LevelRow(2, 1, 30, 2)});
    ASSERT_TRUE(WeaponTitleData.Load(kPath.c_str(), 1728, 64));
    // A row's slot is key * 10 + level, and the index ends at the highest slot in use: key 2 at
    // level 1 gives 21, so the length is 22.
    EXPECT_EQ(WeaponTitleData.GetIndexLength(), 22u);

    // Levels are followed from 0 up to the first gap, so key 1 stops at 1 although it has a level
    // 3.
    EXPECT_EQ(WeaponTitleData.GetLastLevel(1), 1);
    EXPECT_EQ(WeaponTitleData.GetLastLevel(2), 1);
    EXPECT_EQ(WeaponTitleData.GetLastLevel(0), -1);  // slot exists, level 0 absent
    EXPECT_EQ(WeaponTitleData.GetLastLevel(3), -1);  // beyond the index

    // The answer is the first level whose threshold lies above the count, or the last one before a
    // gap when none does. For key 1, 99 is below 100 and gives 0; 199 passes 100 but is below 200
    // and gives 1.
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(1, 0), 0);
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(1, 99), 0);
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(1, 100), 1);  // equal to a threshold moves on
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(1, 199), 1);
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(1, 100000), 1);  // levels 0, 1, 3: stops at the gap
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(2, 29), 1);
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(2, 30), 1);  // the last present level
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(9, 0), -1);

    // Starts at a value the call does not produce, so the checks below show that it is written on
    // success and on failure alike.
    int iLevel = -5;
    const uint8_t* pucRow = WeaponTitleData.FindByCount(1, 150, &iLevel);
    EXPECT_EQ(iLevel, 1);
    ASSERT_NE(pucRow, nullptr);
    EXPECT_EQ(ReadTableU32(pucRow + 35), 200u);
    EXPECT_EQ(WeaponTitleData.FindByCount(9, 1, &iLevel), nullptr);
    EXPECT_EQ(iLevel, -1);

    // GetByLevel counts levels from 1 and GetByIndex from 0, so GetByLevel(2, 2) is the row stored
    // as key 2, level 1. Its tag is read at byte 3.
    EXPECT_EQ(WeaponTitleData.GetByLevel(2, 2)[3], 2);  // later duplicate wins
    EXPECT_EQ(WeaponTitleData.GetByLevel(1, 1), WeaponTitleData.GetByIndex(1, 0));
    EXPECT_EQ(WeaponTitleData.GetByLevel(1, 0), nullptr);
    // Level 11 would map to slot 1 * 10 + 10 = 20, which holds key 2's level 0, so it has to be
    // refused by range and not just looked up.
    EXPECT_EQ(WeaponTitleData.GetByLevel(1, 11), nullptr);
    EXPECT_EQ(WeaponTitleData.GetByLevel(1, 3), nullptr);  // level 2 absent
    // Level 4 is slot 13, the stored level 3: a direct lookup reaches past the gap that stops
    // GetLastLevel.
    EXPECT_NE(WeaponTitleData.GetByLevel(1, 4), nullptr);
    EXPECT_EQ(WeaponTitleData.GetByIndex(2, 2), nullptr);  // beyond the index
    EXPECT_EQ(WeaponTitleData.GetByIndex(1, -1), nullptr);
}

TEST_F(TableClassesTest, LevelTableFailures)
{
    // A level of 10 or more fails with no index.
    EXPECT_FALSE(WeaponTitleData.Load(WriteLevels({LevelRow(1, 0, 1), LevelRow(1, 10, 2)}).c_str(), 1728, 64));
    // A key has 10 slots. Level 10 of key 1 would land on slot 20, which belongs to level 0 of key
    // 2, so the whole file is refused.
    EXPECT_EQ(WeaponTitleData.GetIndexLength(), 0u);
    EXPECT_EQ(WeaponTitleData.GetByIndex(1, 0), nullptr);
    EXPECT_EQ(WeaponTitleData.GetLastLevel(1), -1);

    // A row length other than the caller's fails.
    EXPECT_FALSE(WeaponTitleData.Load(WriteLevels({LevelRow(1, 0, 1)}).c_str(), 1728, 62));

    // Rows too short for the threshold fail even when the caller asks for short rows.
    DataTableWriter kShort(1728);
    // 2 + 1 + 20 = 23 bytes matches the length passed to Load, but the threshold takes bytes 35 to
    // 38 and lies outside the row.
    kShort.AddRow(TableRowBuilder().PutU16(1).PutU8(0).PutZeros(20));
    EXPECT_FALSE(WeaponTitleData.Load(Write("Short.qzt", kShort).c_str(), 1728, 23));
    EXPECT_EQ(WeaponTitleData.GetLevelForCount(1, 0), -1);

    // No rows: loads, every lookup finds nothing.
    EXPECT_TRUE(WeaponTitleData.Load(WriteLevels({}).c_str(), 1728, 64));
    EXPECT_EQ(WeaponTitleData.GetLastLevel(0), -1);
}

TEST_F(TableClassesTest, CharacterTitleTexts)
{
    // A row is a u32 and four 40-byte texts, 4 + 4 * 40 = 164 bytes; text k starts at 4 + 40 * k.
    DataTableWriter kWriter(CharacterTitleData::kLayoutId);
    for (int i = 0; i < 3; ++i)
    {
        TableRowBuilder kRow;
        kRow.PutU32(static_cast<uint32_t>(i));
        for (int k = 0; k < 4; ++k)
            kRow.PutText("T" + std::to_string(i) + "K" + std::to_string(k), 40);
        kWriter.AddRow(kRow);
    }
    ASSERT_TRUE(CharacterTitleData::Load(Write("CharacterTitleData.qzt", kWriter).c_str()));
    EXPECT_STREQ(CharacterTitleData::GetTitleText(0, 0), "T0K0");
    EXPECT_STREQ(CharacterTitleData::GetTitleText(2, 3), "T2K3");
    // A text or title out of range gives an empty string and not null, so the result can be used
    // as a string without a check.
    EXPECT_STREQ(CharacterTitleData::GetTitleText(1, 4), "");
    EXPECT_STREQ(CharacterTitleData::GetTitleText(3, 0), "");
    EXPECT_STREQ(CharacterTitleData::GetTitleText(255, 0), "");

    // A text that fills its 40 bytes has no terminator: the file is refused and released.
    DataTableWriter kBad(CharacterTitleData::kLayoutId);
    TableRowBuilder kRow;
    kRow.PutU32(0).PutText("a", 40).PutText("b", 40).PutText("c", 40).PutText(std::string(40, 'd'), 40);
    kBad.AddRow(kRow);
    EXPECT_FALSE(CharacterTitleData::Load(Write("BadTitles.qzt", kBad).c_str()));
    EXPECT_STREQ(CharacterTitleData::GetTitleText(0, 0), "");

    // Rows shorter than 164 bytes are refused even when the header claims 164.
    DataTableWriter kShort(CharacterTitleData::kLayoutId);
    // 166 is 164 plus 2, so the header looks right, but the row itself has 4 + 40 = 44 bytes. The
    // load has to measure the rows and not rely on the header.
    kShort.SetHeaderRowLength(166);
    kShort.AddRow(TableRowBuilder().PutU32(0).PutText("a", 40));
    EXPECT_FALSE(CharacterTitleData::Load(Write("ShortTitles.qzt", kShort).c_str()));
    EXPECT_STREQ(CharacterTitleData::GetTitleText(0, 0), "");
}

TEST_F(TableClassesTest, MapViewRowsByMapId)
{
    EXPECT_EQ(GetMapViewInfoRow(3), nullptr);  // not loaded
    DataTableWriter kWriter(MapViewInfoTable::kLayoutId);
    TableRowBuilder kRow;
    // The texts fall at 14, 46 and 78, the u16 at 110, filler from 112 and the u32 at 164. The
    // length check guards the offsets read further down, since a wrong filler would shift them.
    kRow.PutU16(3).PutZeros(12).PutText("town", 32).PutText("night", 32).PutText("battle", 32).PutU16(1500).PutZeros(52).PutU32(80);
    ASSERT_EQ(kRow.GetLength(), 168u);
    kWriter.AddRow(kRow);
    ASSERT_TRUE(MapViewInfoTable::Load(Write("MapViewInfo.qzt", kWriter).c_str()));
    const uint8_t* pucRow = GetMapViewInfoRow(3);
    ASSERT_NE(pucRow, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(pucRow + 46), "night");
    EXPECT_EQ(ReadTableU16(pucRow + 110), 1500);
    EXPECT_EQ(ReadTableU32(pucRow + 164), 80u);
    EXPECT_EQ(GetMapViewInfoRow(4), nullptr);
}

TEST_F(TableClassesTest, FindClassIdIsTheSameLookup)
{
    DataTableWriter kWriter(ClassNameTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU8(4).PutZeros(4).PutTerminatedText("Mage"));
    ASSERT_TRUE(ClassNameTable::Load(Write("ClassName.qzt", kWriter).c_str()));
    // Uses the second entry point, which must give the id for a known name and 0 for an unknown
    // one, as FindClassIdByName does.
    EXPECT_EQ(ClassNameTable::FindClassId("Mage"), 4);
    EXPECT_EQ(ClassNameTable::FindClassId("Archer"), 0);
}
