/*
 * Runs the text form of a data table through ParseTableDescription and checks what comes out. One
 * test compares the result with the bytes of a writer filled by hand, one takes the parsed table
 * through a file and back into a DataTable, and one feeds in bad texts and compares the error
 * strings. A parse fills the DataTableWriter it is given and, on failure, the error string, so
 * each test and each bad case starts with fresh ones.
 */
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTable.h"
#include "client/data/format/DataTableBytes.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableDescription.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(TableDescriptionTest, DescriptionWritesTheSameFileAsTheBuilder)
{
    const std::string kText =
        "# class names\n"
        "layout 196\n"
        "scrambled 1\n"
        "column Id 1 1\n"
        "column Name 4 32\n"
        "row u8:1 zeros:4 text:\"Fighter\"  # first\n"
        "\n"
        "row u8:0x2 i8:-1 u16:65535 u32:0xDEADBEEF u64:1 i16:-2 i32:-3 f32:1.5 text8:\"a#b \\\"q\\\"\" hex:00ff text:\"\\x41\\t\"\n";
    DataTableWriter kParsed;
    std::string kError;
    ASSERT_TRUE(ParseTableDescription(kText, kParsed, &kError)) << kError;

    DataTableWriter kBuilt(196);
    kBuilt.SetScrambled(true);
    kBuilt.AddColumn("Id", 1, 1);
    kBuilt.AddColumn("Name", 4, 32);
    kBuilt.AddRow(TableRowBuilder().PutU8(1).PutZeros(4).PutTerminatedText("Fighter"));
    // Negative values of the second row become two's complement: i8:-1 is 0xFF, i16:-2 is 0xFFFE
    // and i32:-3 is 0xFFFFFFFD. A # inside quotes is text and starts no comment. The text8 value
    // has 7 characters once its escapes are resolved, which leaves one of the 8 bytes for the
    // terminator.
    kBuilt.AddRow(TableRowBuilder()
                      .PutU8(2)
                      .PutU8(0xFF)
                      .PutU16(65535)
                      .PutU32(0xDEADBEEF)
                      .PutU64(1)
                      .PutU16(0xFFFE)
                      .PutU32(0xFFFFFFFD)
                      .PutF32(1.5f)
                      .PutText("a#b \"q\"", 8)
                      .PutU8(0)
                      .PutU8(0xFF)
                      .PutTerminatedText("A\t"));
    EXPECT_EQ(kParsed.Build(), kBuilt.Build());
}

TEST(TableDescriptionTest, WrittenDescriptionReadsBack)
{
    DataTableWriter kWriter;
    std::string kError;
    // The fields come to 2 + 1 + 32 + 4 + 25 = 64 bytes, the length LoadChecked is given below,
    // while the rowlength statement says 66, two more.
    ASSERT_TRUE(ParseTableDescription("layout 1728\nrowlength 66\nrow u16:7 u8:3 zeros:32 u32:500 zeros:25\n",
                                      kWriter, &kError))
        << kError;
    TableTestFolder kFolder;
    const std::string kPath = kFolder.Path("WeaponTitleData.qzt");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    DataTable kTable;
    ASSERT_TRUE(kTable.LoadChecked(kPath.c_str(), 1728, 64));
    // The u32 follows 2 + 1 + 32 bytes, hence offset 35.
    EXPECT_EQ(ReadTableU32(kTable.GetRow(0) + 35), 500u);
    // The checksum singleton outlives the test, and no fixture resets it here.
    DataFileChecksums::GetInstance().Reset();
}

TEST(TableDescriptionTest, BadStatementsNameTheirLine)
{
    struct Case
    {
        const char* m_pcText;
        const char* m_pcError;
    };
    // Several cases sit one step outside a range: 256 for u8, -129 for i8, 65534 for zeros where a
    // row holds at most 65533 bytes. Two fields of 40000 fit alone but add up to 80000. hex:abc
    // has an odd number of digits, while hex:zz has an even number of characters that are no hex
    // digits, so the messages differ.
    const Case kCases[] = {
        {"row u8:1\n", "no layout statement"},
        {"layout 1\nlayout 2\n", "line 2: layout given twice"},
        {"layout -1\n", "line 1: usage: layout <n>"},
        {"layout 1\nrow u8:256\n", "line 2: bad field: u8:256"},
        {"layout 1\nrow i8:-129\n", "line 2: bad field: i8:-129"},
        {"layout 1\nrow u16:-1\n", "line 2: bad field: u16:-1"},
        {"layout 1\nrow text:\"open\n", "line 2: unterminated quoted text"},
        {"layout 1\nrow text:\"\\q\"\n", "line 2: bad escape in a quoted text"},
        {"layout 1\nrow text4:\"toolong\"\n", "line 2: text longer than its field: text4:\"toolong"},
        {"layout 1\nrow text:unquoted\n", "line 2: bad field: text:unquoted"},
        {"layout 1\nrow hex:abc\n", "line 2: bad field: hex:abc"},
        {"layout 1\nrow hex:zz\n", "line 2: bad hex bytes: hex:zz"},
        {"layout 1\nrow 5\n", "line 2: field without a kind: 5"},
        {"layout 1\nrow zeros:65534\n", "line 2: bad field: zeros:65534"},
        {"layout 1\nrow zeros:40000 zeros:40000\n", "line 2: row longer than 65533 bytes"},
        {"layout 1\nscrambled 2\n", "line 2: usage: scrambled <0|1>"},
        {"layout 1\ncolumn Name 1\n", "line 2: usage: column <name> <type> <size>"},
        {"layout 1\ntable 3\n", "line 2: unknown statement: table"},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.m_pcText);
        DataTableWriter kWriter;
        std::string kError;
        EXPECT_FALSE(ParseTableDescription(kCase.m_pcText, kWriter, &kError));
        EXPECT_EQ(kError, kCase.m_pcError);
    }
}
