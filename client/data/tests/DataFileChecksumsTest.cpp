/*
 * Checks the store that keeps one 32-character digest per listed data file, and how loading a
 * table fills it. Tests of the store itself use the fixture's m_kStore, while the two loading
 * tests go through the shared instance, because that is where a load puts its digest. The shared
 * instance outlives a test, so the fixture resets it on both sides, and a leftover store count
 * cannot make a later load fail.
 */
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
const char kDigestA[] = "0123456789abcdef0123456789abcdef";
const char kDigestB[] = "ffffffffffffffffffffffffffffffff";
}

class DataFileChecksumsTest : public ::testing::Test
{
protected:
    void SetUp() override { DataFileChecksums::GetInstance().Reset(); }
    void TearDown() override
    {
        DataFileChecksums::GetInstance().Reset();
        ClassNameTable::Release();
    }
    DataFileChecksums m_kStore;
};

TEST_F(DataFileChecksumsTest, NamesAreTheListedFilesInLowerCase)
{
    // Entry numbers are positions in this list, and the other tests use them as bare numbers. The
    // last entry is 24, so 25 and -1 both give null.
    EXPECT_STREQ(m_kStore.GetFileName(0), "abstate.qzt");
    EXPECT_STREQ(m_kStore.GetFileName(8), "iteminfo.qzt");
    EXPECT_STREQ(m_kStore.GetFileName(20), "minihousefurnitureobjeffect.qzt");
    EXPECT_STREQ(m_kStore.GetFileName(24), "dicedividind.qzt");
    EXPECT_EQ(m_kStore.GetFileName(25), nullptr);
    EXPECT_EQ(m_kStore.GetFileName(-1), nullptr);
}

TEST_F(DataFileChecksumsTest, PathsMatchByComponentInLowerCase)
{
    struct Case
    {
        const char* m_pcPath;
        int m_iEntry;  // -1: nothing stored
    };
    const Case kCases[] = {
        {"C:\\GAME\\RESSYSTEM\\ITEMINFO.QZT", 8},
        {"/opt/game/ResSystem/MapInfo.qzt", 9},
        {"ResSystem\\\\AbState.qzt", 0},
        {"DiceDividind.qzt", 24},
        {"C:\\Game\\ResSystem\\iteminfo.qzt.bak", -1},
        {"C:\\Game\\ResSystem\\myiteminfo.qzt", -1},
        {"C:\\Game\\ResSystem\\TextData.qzt", -1},
        // A folder named like a listed file matches before the file name.
        {"C:\\Riding.qzt\\MobInfo.qzt", 15},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.m_pcPath);
        m_kStore.Reset();
        EXPECT_TRUE(m_kStore.Store(kCase.m_pcPath, kDigestA));
        for (int i = 0; i < DataFileChecksums::kFileCount; ++i)
        {
            // The loop compares every entry and not just the expected one, so a path that also
            // landed in a second entry would fail.
            const bool bStored = std::memcmp(m_kStore.GetDigest(i), kDigestA, 32) == 0;
            EXPECT_EQ(bStored, i == kCase.m_iEntry) << "entry " << i;
        }
        // An unlisted file is accepted with true but leaves the count alone, so Store's result
        // does not tell whether a digest was kept.
        EXPECT_EQ(m_kStore.GetStoreCount(), kCase.m_iEntry >= 0 ? 1u : 0u);
    }
}

TEST_F(DataFileChecksumsTest, UnstoredDigestsAreZeroAndOutOfRangeIsNull)
{
    const char acZero[32] = {};
    EXPECT_EQ(std::memcmp(m_kStore.GetDigest(3), acZero, 32), 0);
    EXPECT_EQ(m_kStore.GetDigest(25), nullptr);
    EXPECT_EQ(m_kStore.GetDigest(-1), nullptr);
}

TEST_F(DataFileChecksumsTest, StoreCountAbove25RefusesListedFiles)
{
    // Every store counts, a re-store of one file too: 26 pass, then the count is above 25.
    for (int i = 0; i < 26; ++i)
        EXPECT_TRUE(m_kStore.Store("ItemInfo.qzt", kDigestA)) << i;
    EXPECT_EQ(m_kStore.GetStoreCount(), 26u);
    EXPECT_FALSE(m_kStore.Store("MapInfo.qzt", kDigestB));
    // kDigestB starts with 'f', so a zero first byte shows that the refused store wrote nothing to
    // MapInfo's entry.
    EXPECT_EQ(m_kStore.GetDigest(9)[0], '\0');
    // Files outside the list are still accepted.
    EXPECT_TRUE(m_kStore.Store("TextData.qzt", kDigestB));
}

TEST_F(DataFileChecksumsTest, LoadStoresTheDigestEvenWhenTheLayoutIsRejected)
{
    TableTestFolder kFolder;
    DataTableWriter kWriter(999);  // not ClassName's 196
    kWriter.AddRow(TableRowBuilder().PutU8(1).PutZeros(4).PutTerminatedText("Fighter"));
    const std::string kPath = kFolder.Path("CLASSNAME.QZT");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));

    EXPECT_FALSE(ClassNameTable::Load(kPath.c_str()));
    const std::vector<uint8_t> kBytes = TableTestFolder::Read(kPath);
    // A digest is 32 characters by count, so the length is passed instead of relying on a
    // terminator.
    EXPECT_EQ(std::string(DataFileChecksums::GetInstance().GetDigest(4), 32),
              ComputeMd5Text(kBytes.data(), kBytes.size()));
}

TEST_F(DataFileChecksumsTest, RefusedStoreFailsTheLoadWithTheFileLoaded)
{
    TableTestFolder kFolder;
    DataTableWriter kWriter(1);
    kWriter.AddRow(TableRowBuilder().PutU32(5));
    const std::string kPath = kFolder.Path("Gather.qzt");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    DataFileChecksums& kStore = DataFileChecksums::GetInstance();
    for (int i = 0; i < 26; ++i)
        kStore.Store("Gather.qzt", kDigestA);

    DataTable kTable;
    EXPECT_FALSE(kTable.Load(kPath.c_str()));
    // The rows were indexed before the digest was refused, so false from Load does not mean an
    // empty table here.
    EXPECT_EQ(kTable.GetRowCount(), 1u);
    EXPECT_NE(kTable.GetRow(0), nullptr);
}
