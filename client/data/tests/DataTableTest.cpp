/*
 * Builds table files with DataTableWriter, loads them with DataTable and checks the rows, sizes,
 * buffers and digests that come out. The bare offsets follow one layout: a 52-byte header with the
 * layout id at 0, the scramble flag at 28, the row count at 40 and the column count at 48, then 56
 * bytes per column, then the rows. A row starts with a two-byte length that counts itself, low
 * byte first. When the flag is set, everything from offset 36 to the end is scrambled, and loading
 * restores it in place before the header and rows are checked.
 */
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTable.h"
#include "client/data/format/DataTableBytes.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/format/TableScrambleKey.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Rows of varying lengths and contents, with multi-byte columns at odd offsets.
DataTableWriter MakeSampleWriter(uint32_t uiLayoutId, bool bScrambled, int iRowCount)
{
    DataTableWriter kWriter(uiLayoutId);
    kWriter.SetScrambled(bScrambled);
    kWriter.AddColumn("Id", 1, 2);
    kWriter.AddColumn("Flag", 2, 1);
    kWriter.AddColumn("Value", 3, 4);
    kWriter.AddColumn("Name", 4, 0);
    for (int i = 0; i < iRowCount; ++i)
    {
        TableRowBuilder kRow;
        // The fixed columns take 2 + 1 + 4 = 7 bytes, so the text starts at offset 7 and the
        // four-byte value at the odd offset 3. Row 8, for example, holds 24, 8, 0xA0000008 and
        // "rowx", since 8 % 7 is 1.
        kRow.PutU16(static_cast<uint16_t>(i * 3)).PutU8(static_cast<uint8_t>(i)).PutU32(0xA0000000u + i);
        kRow.PutTerminatedText("row" + std::string(static_cast<size_t>(i % 7), 'x'));
        kWriter.AddRow(kRow);
    }
    return kWriter;
}

// Recomputes each row from its index with the formulas of MakeSampleWriter, so the two must change
// together. The second column is one byte wide and is compared with the plain index, which limits
// the samples to 256 rows. A failed ASSERT here leaves only this helper, and the calling test goes
// on.
void ExpectSampleRows(const DataTable& kTable, int iRowCount)
{
    ASSERT_EQ(kTable.GetRowCount(), static_cast<uint32_t>(iRowCount));
    for (int i = 0; i < iRowCount; ++i)
    {
        const uint8_t* pucRow = kTable.GetRow(static_cast<uint32_t>(i));
        ASSERT_NE(pucRow, nullptr);
        EXPECT_EQ(ReadTableU16(pucRow), i * 3);
        EXPECT_EQ(pucRow[2], i);
        EXPECT_EQ(ReadTableU32(pucRow + 3), 0xA0000000u + i);
        const std::string kName = "row" + std::string(static_cast<size_t>(i % 7), 'x');
        EXPECT_STREQ(reinterpret_cast<const char*>(pucRow + 7), kName.c_str());
        // GetRowLength leaves out the two-byte prefix: row 8 gives 7 + 4 + 1 = 12, while its
        // stored length is 14.
        EXPECT_EQ(kTable.GetRowLength(static_cast<uint32_t>(i)), 7 + kName.size() + 1);
    }
}
}

// Gives each test its own folder object for files and an empty shared checksum store. Load can
// fail when that store refuses a digest, so a count left by another test must not carry over.
class DataTableTest : public ::testing::Test
{
protected:
    void SetUp() override { DataFileChecksums::GetInstance().Reset(); }
    void TearDown() override { DataFileChecksums::GetInstance().Reset(); }
    TableTestFolder m_kFolder;
};

TEST_F(DataTableTest, PlainAndScrambledFilesReadBackRowForRow)
{
    for (bool bScrambled : {false, true})
    {
        SCOPED_TRACE(bScrambled ? "scrambled" : "plain");
        const DataTableWriter kWriter = MakeSampleWriter(777, bScrambled, 40);
        const std::string kPath = m_kFolder.Path(bScrambled ? "Scrambled.qzt" : "Plain.qzt");
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));

        DataTable kTable;
        ASSERT_TRUE(kTable.Load(kPath.c_str()));
        EXPECT_EQ(kTable.GetLayoutId(), 777u);
        EXPECT_EQ(ReadTableU32(kTable.GetHeader()), 777u);
        ExpectSampleRows(kTable, 40);
        EXPECT_EQ(kTable.GetFileSize(), kWriter.Build().size());
    }
}

TEST_F(DataTableTest, ScrambledFileDiffersOnDiskOnlyFromOffset36)
{
    // One writer builds both images and only the flag changes in between, so any difference comes
    // from scrambling and not from the rows.
    DataTableWriter kWriter = MakeSampleWriter(5, false, 10);
    const std::vector<uint8_t> kPlain = kWriter.Build();
    kWriter.SetScrambled(true);
    const std::vector<uint8_t> kScrambled = kWriter.Build();
    ASSERT_EQ(kPlain.size(), kScrambled.size());
    // The header up to the flag's end is stored as is; the flag itself differs.
    EXPECT_EQ(std::memcmp(kPlain.data(), kScrambled.data(), 28), 0);
    EXPECT_EQ(ReadTableU32(kScrambled.data() + 28), 1u);
    EXPECT_EQ(std::memcmp(kPlain.data() + 32, kScrambled.data() + 32, 4), 0);
    EXPECT_NE(std::memcmp(kPlain.data() + 36, kScrambled.data() + 36, kPlain.size() - 36), 0);

    // Loading restores the rows; the first 36 bytes of the image are never altered.
    const std::string kPath = m_kFolder.Write("S.qzt", kScrambled);
    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    // The flag in the loaded image stays 1 although the bytes from 36 on are plain again. It tells
    // how the file was stored, not the state of the buffer, and a second Unscramble over the same
    // range would scramble it again.
    EXPECT_EQ(std::memcmp(kTable.GetHeader(), kScrambled.data(), 36), 0);
    EXPECT_EQ(std::memcmp(kTable.GetHeader() + 36, kPlain.data() + 36, kPlain.size() - 36), 0);
}

TEST_F(DataTableTest, UnscrambleIsItsOwnInverseAndDependsOnLength)
{
    std::vector<uint8_t> kData(300);
    for (size_t i = 0; i < kData.size(); ++i)
        kData[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> kCopy = kData;
    // The key stream depends on the length and the positions, never on the data, so two passes
    // over the same length XOR each byte with the same key and cancel out. Both calls must
    // therefore be given the same length.
    DataTable::Unscramble(kCopy.data(), static_cast<uint32_t>(kCopy.size()));
    EXPECT_NE(kCopy, kData);
    DataTable::Unscramble(kCopy.data(), static_cast<uint32_t>(kCopy.size()));
    EXPECT_EQ(kCopy, kData);
    DataTable::Unscramble(kCopy.data(), 0);  // nothing to do, nothing touched
    EXPECT_EQ(kCopy, kData);
}

TEST_F(DataTableTest, UnscrambleFollowsTheRollingKeyByteForByte)
{
    // The rolling XOR written out byte by byte from the shared constants, against the reader's
    // block-wise form, over lengths around the 256-byte blocks.
    for (uint32_t uiLength : {1u, 2u, 255u, 256u, 257u, 511u, 512u, 1000u, 4099u})
    {
        SCOPED_TRACE(uiLength);
        std::vector<uint8_t> kData(uiLength);
        for (uint32_t i = 0; i < uiLength; ++i)
            kData[i] = static_cast<uint8_t>(i * 13 + 5);
        std::vector<uint8_t> kExpected = kData;
        // The first key is the low byte of the length and applies to the last byte. For length 1
        // the single byte is 5 and the key 1, which gives 4; length 257 also starts with key 1.
        uint8_t ucKey = static_cast<uint8_t>(uiLength & 0xFF);
        // Testing before the decrement lets the unsigned index run from uiLength - 1 down to 0
        // without wrapping.
        for (uint32_t i = uiLength; i-- > 0;)
        {
            kExpected[i] ^= ucKey;
            // The next key mixes the position just handled with the key just used. The arithmetic
            // is done in int, so the casts cut each part back to eight bits.
            ucKey = static_cast<uint8_t>(static_cast<uint8_t>(i * kTableScrambleKey.m_ucPositionFactor) ^
                                         static_cast<uint8_t>(ucKey * kTableScrambleKey.m_ucKeyFactor +
                                                              kTableScrambleKey.m_ucKeyAddend));
        }
        DataTable::Unscramble(kData.data(), uiLength);
        EXPECT_EQ(kData, kExpected);
    }
}

TEST_F(DataTableTest, PlainFileRowsAreTakenExactlyAsStored)
{
    const DataTableWriter kWriter = MakeSampleWriter(9, false, 3);
    const std::vector<uint8_t> kImage = kWriter.Build();
    const std::string kPath = m_kFolder.Write("P.qzt", kImage);
    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    EXPECT_EQ(std::memcmp(kTable.GetHeader(), kImage.data(), kImage.size()), 0);
    // The first row starts right after the four column descriptors.
    EXPECT_EQ(kTable.GetRow(0), kTable.GetHeader() + 52 + 56 * 4 + 2);
}

TEST_F(DataTableTest, ZeroRowsLoadAndServeNothing)
{
    DataTableWriter kWriter(12);
    const std::string kPath = m_kFolder.Path("Empty.qzt");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    EXPECT_EQ(kTable.GetRowCount(), 0u);
    EXPECT_EQ(kTable.GetRow(0), nullptr);
    // With no columns and no rows the file is the bare header, the smallest image that loads.
    EXPECT_EQ(kTable.GetFileSize(), 52u);
}

TEST_F(DataTableTest, RowsOutOfRangeAndBeforeLoadAreNull)
{
    DataTable kTable;
    EXPECT_EQ(kTable.GetRow(0), nullptr);
    EXPECT_EQ(kTable.GetRowCount(), 0u);
    EXPECT_EQ(kTable.GetHeader(), nullptr);
    EXPECT_EQ(kTable.GetBufferCapacity(), 0u);
    EXPECT_EQ(kTable.GetRowArrayCapacity(), 0u);
    const char acZero[32] = {};
    // Unlike the header and the rows, the digest can be read before any load: it is 32 zero bytes
    // and not null.
    EXPECT_EQ(std::memcmp(kTable.GetDigest(), acZero, 32), 0);

    const std::string kPath = m_kFolder.Path("T.qzt");
    ASSERT_TRUE(MakeSampleWriter(1, false, 5).WriteFile(kPath.c_str()));
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    EXPECT_NE(kTable.GetRow(4), nullptr);
    EXPECT_EQ(kTable.GetRow(5), nullptr);
    EXPECT_EQ(kTable.GetRow(0x7FFFFFFF), nullptr);
    // This is -1 as an unsigned index, so a caller that passes a failed lookup on gets null
    // instead of a row.
    EXPECT_EQ(kTable.GetRow(0xFFFFFFFF), nullptr);
    EXPECT_EQ(kTable.GetRowLength(5), 0u);
}

TEST_F(DataTableTest, SmallerFileReusesBuffersAndDigestCoversOnlyItsBytes)
{
    const DataTableWriter kBig = MakeSampleWriter(1, false, 50);
    const DataTableWriter kSmall = MakeSampleWriter(2, true, 10);
    const std::string kBigPath = m_kFolder.Path("Big.qzt");
    const std::string kSmallPath = m_kFolder.Path("Small.qzt");
    ASSERT_TRUE(kBig.WriteFile(kBigPath.c_str()));
    ASSERT_TRUE(kSmall.WriteFile(kSmallPath.c_str()));

    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kBigPath.c_str()));
    const uint32_t uiBigSize = kTable.GetFileSize();
    const uint8_t* pucBuffer = kTable.GetHeader();
    // The first load sizes the buffer to the file exactly. The big file must come first, since the
    // test is about a later, smaller one fitting into what is already there.
    EXPECT_EQ(kTable.GetBufferCapacity(), uiBigSize);
    EXPECT_EQ(kTable.GetRowArrayCapacity(), 50u);

    ASSERT_TRUE(kTable.Load(kSmallPath.c_str()));
    EXPECT_EQ(kTable.GetHeader(), pucBuffer);
    EXPECT_EQ(kTable.GetBufferCapacity(), uiBigSize);
    EXPECT_EQ(kTable.GetRowArrayCapacity(), 50u);
    EXPECT_LT(kTable.GetFileSize(), uiBigSize);
    ExpectSampleRows(kTable, 10);
    // Restored bytes of the small (flagged) file: its plain form with the flag set.
    DataTableWriter kSmallPlain = MakeSampleWriter(2, false, 10);
    std::vector<uint8_t> kRestored = kSmallPlain.Build();
    PutTestU32(kRestored, 28, 1);
    // The buffer keeps its larger capacity, so the digest has to stop at the small file's size;
    // bytes beyond it are not part of the file.
    EXPECT_EQ(std::string(kTable.GetDigest(), 32), ComputeMd5Text(kRestored.data(), kRestored.size()));
}

TEST_F(DataTableTest, DigestIsTheMd5OfTheFileAsStored)
{
    // These are well-known MD5 results. They pin down ComputeMd5Text itself, which the tests then
    // use as the reference for the reader's digests.
    EXPECT_EQ(ComputeMd5Text("", 0), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ComputeMd5Text("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
    const std::string kFox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(ComputeMd5Text(kFox.data(), kFox.size()), "9e107d9d372bb6826bd81d3542a419d6");

    // A plain file's digest is that of its bytes as stored.
    const std::string kPlainPath = m_kFolder.Path("P.qzt");
    ASSERT_TRUE(MakeSampleWriter(3, false, 7).WriteFile(kPlainPath.c_str()));
    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kPlainPath.c_str()));
    const std::vector<uint8_t> kBytes = TableTestFolder::Read(kPlainPath);
    EXPECT_EQ(std::string(kTable.GetDigest(), 32), ComputeMd5Text(kBytes.data(), kBytes.size()));

    // A flagged file's digest is taken over the image after restoring, as the reader holds it.
    const std::string kFlaggedPath = m_kFolder.Path("F.qzt");
    ASSERT_TRUE(MakeSampleWriter(3, true, 7).WriteFile(kFlaggedPath.c_str()));
    ASSERT_TRUE(kTable.Load(kFlaggedPath.c_str()));
    // kBytes is the plain file with the same layout id and rows, so setting its flag yields the
    // restored image. The flag is hashed too, which means equal rows stored plain and scrambled
    // have different digests.
    std::vector<uint8_t> kRestored = kBytes;
    PutTestU32(kRestored, 28, 1);
    EXPECT_EQ(std::string(kTable.GetDigest(), 32), ComputeMd5Text(kRestored.data(), kRestored.size()));
    EXPECT_EQ(std::string(kTable.GetDigest(), 32),
              ComputeMd5Text(kTable.GetHeader(), kTable.GetFileSize()));
}

TEST_F(DataTableTest, MissingFileLeavesThePreviousRowsReadable)
{
    const std::string kPath = m_kFolder.Path("Keep.qzt");
    ASSERT_TRUE(MakeSampleWriter(4, false, 6).WriteFile(kPath.c_str()));
    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    // This is a copy, so the comparison after the failed load cannot end up comparing one buffer
    // with itself.
    const std::string kDigest(kTable.GetDigest(), 32);
    // A file that cannot be opened fails before the old contents are dropped. A file that opens
    // but is malformed clears the table instead.
    EXPECT_FALSE(kTable.Load(m_kFolder.Path("Missing.qzt").c_str()));
    ExpectSampleRows(kTable, 6);
    EXPECT_EQ(std::string(kTable.GetDigest(), 32), kDigest);
}

TEST_F(DataTableTest, LoadCheckedComparesLayoutIdAndRowLengthWithoutPrefix)
{
    DataTableWriter kWriter(1728);
    kWriter.AddRow(TableRowBuilder().PutZeros(64));
    kWriter.AddRow(TableRowBuilder().PutZeros(64));
    const std::string kPath = m_kFolder.Path("Checked.qzt");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));

    DataTable kTable;
    // The expected length is that of the row data, 64, although the file counts the prefix and
    // stores 66.
    EXPECT_TRUE(kTable.LoadChecked(kPath.c_str(), 1728, 64));
    EXPECT_FALSE(kTable.LoadChecked(kPath.c_str(), 1728, 66));  // off by the prefix
    EXPECT_FALSE(kTable.LoadChecked(kPath.c_str(), 1727, 64));
    EXPECT_EQ(kTable.GetRowCount(), 2u);  // the file stays loaded

    // A header that claims 64-byte rows over a shorter row is refused.
    DataTableWriter kLying(1728);
    // The header claims 64 + 2 and the first row agrees, so only a check that reaches the second
    // row finds the 20-byte one.
    kLying.SetHeaderRowLength(66);
    kLying.AddRow(TableRowBuilder().PutZeros(64));
    kLying.AddRow(TableRowBuilder().PutZeros(20));
    const std::string kLyingPath = m_kFolder.Path("Lying.qzt");
    ASSERT_TRUE(kLying.WriteFile(kLyingPath.c_str()));
    EXPECT_FALSE(kTable.LoadChecked(kLyingPath.c_str(), 1728, 64));
}

TEST_F(DataTableTest, MalformedFilesFailWithoutReadingOutside)
{
    const std::vector<uint8_t> kGood = MakeSampleWriter(8, false, 3).Build();
    // This is 276, the offset of the first row's length prefix. The three rows take 13, 14 and 15
    // bytes, which makes the good image 318 bytes long.
    const size_t uiFirstRow = 52 + 56 * 4;
    struct Case
    {
        const char* m_pcName;
        std::vector<uint8_t> m_kBytes;
    };
    std::vector<Case> kCases;
    kCases.push_back({"empty", {}});
    kCases.push_back({"shorter than the header", std::vector<uint8_t>(kGood.begin(), kGood.begin() + 51)});
    {
        std::vector<uint8_t> kBytes = kGood;
        PutTestU32(kBytes, 48, 1000);  // descriptors past the end
        kCases.push_back({"column count", kBytes});
    }
    {
        std::vector<uint8_t> kBytes = kGood;
        // 56 * 0x4924925 is 2^32 + 24, so a 32-bit sum with the header gives 76. That lies inside
        // the 318-byte image and would pass a bounds check done in 32 bits.
        PutTestU32(kBytes, 48, 0x4924925);  // 52 + 56 * n wraps a 32-bit sum
        kCases.push_back({"column count that wraps", kBytes});
    }
    {
        std::vector<uint8_t> kBytes = kGood;
        PutTestU32(kBytes, 40, 0xFFFFFFFF);
        kCases.push_back({"huge row count", kBytes});
    }
    {
        std::vector<uint8_t> kBytes = kGood;
        // The fourth row would begin exactly at the end of the image, where not even a length
        // prefix is left to read.
        PutTestU32(kBytes, 40, 4);  // one row more than the file holds
        kCases.push_back({"row count one too many", kBytes});
    }
    {
        std::vector<uint8_t> kBytes = kGood;
        kBytes[uiFirstRow] = 1;  // a length below its own prefix
        kBytes[uiFirstRow + 1] = 0;
        kCases.push_back({"row length below 2", kBytes});
    }
    {
        std::vector<uint8_t> kBytes = kGood;
        kBytes[uiFirstRow] = 0xFF;  // runs past the end
        kBytes[uiFirstRow + 1] = 0xFF;
        kCases.push_back({"row past the end", kBytes});
    }
    kCases.push_back({"last row cut", std::vector<uint8_t>(kGood.begin(), kGood.end() - 1)});
    {
        // A flagged file whose restored header is bad: the check runs after restoring.
        std::vector<uint8_t> kBytes = kGood;
        // The row count lies in the scrambled range and must be set before the bytes are
        // scrambled. Unscramble does the scrambling, being its own inverse, and needs the length
        // from offset 36 to the end, because the key starts from it.
        PutTestU32(kBytes, 40, 0xFFFF);
        PutTestU32(kBytes, 28, 1);
        DataTable::Unscramble(kBytes.data() + 36, static_cast<uint32_t>(kBytes.size() - 36));
        kCases.push_back({"flagged row count", kBytes});
    }

    const std::string kGoodPath = m_kFolder.Write("Good.qzt", kGood);
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        DataTable kTable;
        // A good file is loaded first, so the null and zero results below show that the failed
        // load cleared the table and not that it was empty all along.
        ASSERT_TRUE(kTable.Load(kGoodPath.c_str()));
        const std::string kPath = m_kFolder.Write("Bad.qzt", kCase.m_kBytes);
        EXPECT_FALSE(kTable.Load(kPath.c_str()));
        EXPECT_EQ(kTable.GetHeader(), nullptr);
        EXPECT_EQ(kTable.GetRowCount(), 0u);
        EXPECT_EQ(kTable.GetRow(0), nullptr);
        EXPECT_EQ(kTable.GetBufferCapacity(), 0u);
        // The table recovers with the next good file.
        EXPECT_TRUE(kTable.Load(kGoodPath.c_str()));
        EXPECT_EQ(kTable.GetRowCount(), 3u);
    }
}

TEST_F(DataTableTest, FreeFileKeepsRowArrayAndFreeAllDropsIt)
{
    const std::string kPath = m_kFolder.Path("Free.qzt");
    ASSERT_TRUE(MakeSampleWriter(6, false, 4).WriteFile(kPath.c_str()));
    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    kTable.FreeFile();
    EXPECT_EQ(kTable.GetHeader(), nullptr);
    EXPECT_EQ(kTable.GetBufferCapacity(), 0u);
    EXPECT_EQ(kTable.GetRowArrayCapacity(), 4u);
    EXPECT_EQ(kTable.GetRow(0), nullptr);
    // The row array outlives the file buffer its entries referred to, so the count has to drop to
    // zero for GetRow to refuse them.
    EXPECT_EQ(kTable.GetRowCount(), 0u);
    kTable.FreeAll();
    EXPECT_EQ(kTable.GetRowArrayCapacity(), 0u);
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    ExpectSampleRows(kTable, 4);
}

TEST_F(DataTableTest, WriterRefusesRowsItsPrefixCannotDescribe)
{
    DataTableWriter kWriter(1);
    // The maximum is 65533: with the two-byte prefix that makes 0xFFFF, the largest length the
    // prefix can hold. One byte more would need 65536.
    std::vector<uint8_t> kRow(DataTableWriter::kMaxRowDataLength + 1);
    EXPECT_FALSE(kWriter.AddRow(kRow.data(), kRow.size()));
    EXPECT_EQ(kWriter.GetRowCount(), 0u);
    EXPECT_TRUE(kWriter.AddRow(kRow.data(), kRow.size() - 1));

    const std::string kPath = m_kFolder.Path("Longest.qzt");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    DataTable kTable;
    ASSERT_TRUE(kTable.Load(kPath.c_str()));
    EXPECT_EQ(kTable.GetRowLength(0), DataTableWriter::kMaxRowDataLength);
    EXPECT_EQ(kTable.GetHeaderRowLength(), 0xFFFFu);
}
