/*
 * Checks that the typed readers of table rows return the fields that were written and refuse rows
 * that are too short or hold unterminated texts. Some tests build rows with TableRowBuilder, write
 * them to a scratch folder through the fixture's Write, load the file into a table class and read
 * it by id or by position; others call a reader straight on bytes. The tables, the checksums and
 * the debug output hook are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/format/TableRows.h"
#include "client/data/tests/TableTestFiles.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// Gives every row type the same plain function signature, so that the length test can keep the
// readers in one array of function pointers. Only success is reported; the row itself is dropped.
template <class TRow>
bool ReadRowBytes(const std::vector<uint8_t>& kBytes)
{
    ByteReader kReader(kBytes.data(), kBytes.size());
    TRow kRow;
    return TRow::Read(kReader, kRow);
}

// A row of the given length: zeros, which every reader takes (texts end at once).
std::vector<uint8_t> ZeroRow(size_t uiLength)
{
    return std::vector<uint8_t>(uiLength, 0);
}
}

class TableRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataFileChecksums::GetInstance().Reset();
        // The call returns the hook in force before, kept for TearDown; the empty one swallows
        // debug text while a test runs.
        m_kPreviousHook = os::SetDebugOutputHook([](const char*) {});
    }
    void TearDown() override
    {
        // Puts the former hook back, then drops the tables: an instance left loaded would be seen
        // by the next test.
        os::SetDebugOutputHook(std::move(m_kPreviousHook));
        MapInfoTable::Release();
        MapViewInfoTable::Release();
        ItemViewInfoTable::Release();
        EffectViewInfoTable::Release();
        MobInfoTable::Release();
        ItemInfoTable::Release();
        ClassNameTable::Release();
        ActionViewInfoTable::Release();
        DataFileChecksums::GetInstance().Reset();
    }

    // Writes one table file with the rows in the order given and returns its path. EXPECT is used
    // and not ASSERT, since a failing ASSERT returns without a value and does not compile in a
    // function that returns a string.
    std::string Write(const char* pcName, uint32_t uiLayoutId, const std::vector<TableRowBuilder>& kRows)
    {
        DataTableWriter kWriter(uiLayoutId);
        for (const TableRowBuilder& kRow : kRows)
            EXPECT_TRUE(kWriter.AddRow(kRow));
        const std::string kPath = m_kFolder.Path(pcName);
        EXPECT_TRUE(kWriter.WriteFile(kPath.c_str()));
        return kPath;
    }

    TableTestFolder m_kFolder;
    os::DebugOutputHook m_kPreviousHook;
};

TEST_F(TableRowsTest, MapInfoRowsReadBackById)
{
    TableRowBuilder kRow;
    // 2 + 12 + 32 + 4 + 4 = 54 bytes, the length the whole-length test below expects of a
    // MapInfoRow.
    kRow.PutU16(9).PutBytes("Rou\0junk\0\0\0\0", 12).PutZeros(32).PutU32(120).PutU32(340);
    ASSERT_TRUE(MapInfoTable::Load(Write("MapInfo.qzt", MapInfoTable::kLayoutId, {kRow}).c_str()));

    MapInfoRow kRead;
    ASSERT_TRUE(MapInfoTable::GetInstance()->ReadById(9, kRead));
    EXPECT_EQ(kRead.m_usMapId, 9);
    // The name comes back as its raw 12 bytes, junk after the zero included, so it is compared by
    // size and memcmp and not as a C string.
    ASSERT_EQ(kRead.m_kNameField.size(), 12u);
    EXPECT_EQ(std::memcmp(kRead.m_kNameField.data(), "Rou\0junk\0\0\0\0", 12), 0);
    EXPECT_EQ(kRead.m_uiStartX, 120u);
    EXPECT_EQ(kRead.m_uiStartY, 340u);
    EXPECT_FALSE(MapInfoTable::GetInstance()->ReadById(8, kRead));  // no row has the id
    EXPECT_FALSE(MapInfoTable::GetInstance()->ReadRow(1, kRead));   // past the last row
}

TEST_F(TableRowsTest, ViewRowsReadBackTheirFields)
{
    TableRowBuilder kMapView;
    // The row takes 168 bytes: 2 for the id, 12 zeros, three names of 32, then 2, 52 zeros and 4.
    // The names thus start at offsets 14, 46 and 78.
    kMapView.PutU16(3).PutZeros(12).PutText("town", 32).PutText("night", 32).PutText(std::string(31, 'b'), 32);
    kMapView.PutU16(1500).PutZeros(52).PutU32(80);
    ASSERT_TRUE(MapViewInfoTable::Load(Write("MapViewInfo.qzt", MapViewInfoTable::kLayoutId, {kMapView}).c_str()));
    MapViewInfoRow kMapRow;
    ASSERT_TRUE(MapViewInfoTable::GetInstance()->ReadById(3, kMapRow));
    EXPECT_EQ(kMapRow.m_usMapId, 3);
    EXPECT_EQ(kMapRow.m_akMusic[0], "town");
    EXPECT_EQ(kMapRow.m_akMusic[1], "night");
    EXPECT_EQ(kMapRow.m_akMusic[2], std::string(31, 'b'));  // a name may fill its field but the terminator
    EXPECT_EQ(kMapRow.m_usReplayDelayMs, 1500);
    EXPECT_EQ(kMapRow.m_uiMusicVolumePercent, 80u);

    TableRowBuilder kItemView;
    kItemView.PutU16(700).PutZeros(534).PutText("use", 32).PutText("", 32).PutText("drop", 32);
    ASSERT_TRUE(ItemViewInfoTable::Load(Write("ItemViewInfo.qzt", ItemViewInfoTable::kLayoutId, {kItemView}).c_str()));
    ItemViewInfoRow kItemRow;
    ASSERT_TRUE(ItemViewInfoTable::GetInstance()->ReadById(700, kItemRow));
    EXPECT_EQ(kItemRow.m_usItemId, 700);
    EXPECT_EQ(kItemRow.m_akSounds[0], "use");
    EXPECT_EQ(kItemRow.m_akSounds[1], "");
    EXPECT_EQ(kItemRow.m_akSounds[2], "drop");

    TableRowBuilder kEffect;
    kEffect.PutU16(4).PutU32(250).PutU32(12).PutU32(90).PutU32(2);
    ASSERT_TRUE(EffectViewInfoTable::Load(Write("EffectViewInfo.qzt", EffectViewInfoTable::kLayoutId, {kEffect}).c_str()));
    EffectViewInfoRow kEffectRow;
    ASSERT_TRUE(EffectViewInfoTable::GetInstance()->ReadRow(0, kEffectRow));
    EXPECT_EQ(kEffectRow.m_usKey, 4);
    EXPECT_EQ(kEffectRow.m_uiAmplitudeHundredths, 250u);
    EXPECT_EQ(kEffectRow.m_uiPeriodHundredths, 12u);
    EXPECT_EQ(kEffectRow.m_uiDecayHundredths, 90u);
    EXPECT_EQ(kEffectRow.m_uiKind, 2u);
}

TEST_F(TableRowsTest, NamedRowsReadBackTheirNames)
{
    // The u32 after the name is more than a MobInfoRow needs, and the row still loads: bytes
    // behind the name are allowed.
    ASSERT_TRUE(MobInfoTable::Load(
        Write("MobInfo.qzt", MobInfoTable::kLayoutId, {TableRowBuilder().PutU16(300).PutTerminatedText("Slime").PutU32(5)}).c_str()));
    MobInfoRow kMob;
    ASSERT_TRUE(MobInfoTable::GetInstance()->ReadById(300, kMob));
    EXPECT_EQ(kMob.m_usMobId, 300);
    EXPECT_EQ(kMob.m_kName, "Slime");

    ASSERT_TRUE(ItemInfoTable::Load(
        Write("ItemInfo.qzt", ItemInfoTable::kLayoutId, {TableRowBuilder().PutU16(12).PutTerminatedText("")}).c_str()));
    ItemInfoRow kItem;
    ASSERT_TRUE(ItemInfoTable::GetInstance()->ReadById(12, kItem));
    EXPECT_EQ(kItem.m_usItemId, 12);
    EXPECT_EQ(kItem.m_kName, "");

    // The u32 between id and name is not compared below, but the name reads right only if the
    // reader passes over exactly those 4 bytes.
    ASSERT_TRUE(ClassNameTable::Load(Write("ClassName.qzt", ClassNameTable::kLayoutId,
                                           {TableRowBuilder().PutU8(7).PutU32(0xFFFFFFFFu).PutTerminatedText("Mage")})
                                         .c_str()));
    ClassNameRow kClass;
    ASSERT_TRUE(ClassNameTable::GetInstance()->ReadRow(0, kClass));
    EXPECT_EQ(kClass.m_ucClassId, 7);
    EXPECT_EQ(kClass.m_kName, "Mage");

    ASSERT_TRUE(ActionViewInfoTable::Load(
        Write("ActionViewInfo.qzt", ActionViewInfoTable::kLayoutId, {TableRowBuilder().PutU8(3).PutTerminatedText("bow")}).c_str()));
    ActionViewInfoRow kAction;
    ASSERT_TRUE(ActionViewInfoTable::GetInstance()->ReadById(3, kAction));
    EXPECT_EQ(kAction.m_ucActionId, 3);
    EXPECT_EQ(kAction.m_kName, "bow");
}

TEST_F(TableRowsTest, FixedRowsNeedTheirWholeLength)
{
    struct Case
    {
        const char* m_pcName;
        size_t m_uiLength;
        bool (*m_pfnRead)(const std::vector<uint8_t>&);
    };
    // For rows that end in a terminated text the length is the shortest possible, with an empty
    // text: MobInfoRow needs 2 + 1 = 3 bytes, ClassNameRow 1 + 4 + 1 = 6 and TextTableRow 4 + 32 +
    // 32 + 1 = 69. One byte less takes away the terminator.
    const Case kCases[] = {
        {"MapInfoRow", 54, &ReadRowBytes<MapInfoRow>},
        {"MapViewInfoRow", 168, &ReadRowBytes<MapViewInfoRow>},
        {"ItemViewInfoRow", 632, &ReadRowBytes<ItemViewInfoRow>},
        {"EffectViewInfoRow", 18, &ReadRowBytes<EffectViewInfoRow>},
        {"CharacterTitleRow", 164, &ReadRowBytes<CharacterTitleRow>},
        {"LeveledRow", 39, &ReadRowBytes<LeveledRow>},
        {"ClassNameRow", 6, &ReadRowBytes<ClassNameRow>},
        {"ActionViewInfoRow", 2, &ReadRowBytes<ActionViewInfoRow>},
        {"MobInfoRow", 3, &ReadRowBytes<MobInfoRow>},
        {"ItemInfoRow", 3, &ReadRowBytes<ItemInfoRow>},
        {"TextTableRow", 69, &ReadRowBytes<TextTableRow>},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        EXPECT_TRUE(kCase.m_pfnRead(ZeroRow(kCase.m_uiLength)));
        EXPECT_FALSE(kCase.m_pfnRead(ZeroRow(kCase.m_uiLength - 1)));
        EXPECT_FALSE(kCase.m_pfnRead({}));
    }
}

TEST_F(TableRowsTest, TextsMustEndInsideTheirRowOrField)
{
    // A terminated text that runs to the row's end without a terminator.
    const std::vector<uint8_t> kOpen = {2, 0, 'S', 'l', 'i', 'm', 'e'};
    EXPECT_FALSE(ReadRowBytes<MobInfoRow>(kOpen));

    // A name that fills its whole 32-byte field has no terminator inside it, even when a zero
    // follows the field.
    std::vector<uint8_t> kRow = ZeroRow(168);
    // Offset 46 is the second music name, after 2 + 12 + 32 bytes. The third name starts at 78
    // with a zero, which must not be taken as the end of the second.
    std::memset(kRow.data() + 46, 'n', 32);
    EXPECT_FALSE(ReadRowBytes<MapViewInfoRow>(kRow));

    // The reader gets the 32 bytes of the field and 8 zeros, so a search running past the field
    // would find a terminator. The starting value "stale" shows that a failed read clears its
    // output.
    ByteReader kReader(kRow.data() + 46, 40);
    std::string_view kText = "stale";
    EXPECT_FALSE(ReadRowField(kReader, 32, kText));
    EXPECT_TRUE(kText.empty());
    EXPECT_TRUE(kReader.Failed());

    // A text read moves past its terminator, so the next field follows it.
    const uint8_t acTwo[] = {'a', 'b', 0, 'c', 0};
    ByteReader kTwo(acTwo, sizeof(acTwo));
    std::string_view kFirst;
    std::string_view kSecond;
    EXPECT_TRUE(ReadRowText(kTwo, kFirst));
    EXPECT_TRUE(ReadRowText(kTwo, kSecond));
    EXPECT_EQ(kFirst, "ab");
    EXPECT_EQ(kSecond, "c");
    EXPECT_TRUE(kTwo.AtEnd());
    EXPECT_FALSE(ReadRowText(kTwo, kSecond));
    EXPECT_TRUE(kSecond.empty());
}

TEST_F(TableRowsTest, ATableWithAShortRowIsRefusedAndReadsNothing)
{
    TableRowBuilder kGood;
    kGood.PutU16(4).PutU32(1).PutU32(2).PutU32(3).PutU32(4);
    TableRowBuilder kShort;
    kShort.PutU16(5).PutU32(1).PutU32(2).PutU32(3).PutU8(4);  // 15 of 18 bytes
    // The first row is well formed, yet the load refuses the table as a whole; the instance can
    // still be asked and finds no row.
    EXPECT_FALSE(EffectViewInfoTable::Load(
        Write("EffectViewInfo.qzt", EffectViewInfoTable::kLayoutId, {kGood, kShort}).c_str()));
    EffectViewInfoRow kRow;
    EXPECT_FALSE(EffectViewInfoTable::GetInstance()->ReadRow(0, kRow));
}
