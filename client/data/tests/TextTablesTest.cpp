/*
 * Follows the way from a numeric key or a server result code to a displayed text. Rows of key,
 * voice name, sound name and text are written to files and loaded into TextData or TextData2;
 * GetTextByHash and GetText2ByHash look them up and play the named sounds through hooks, and
 * GetErrorCodeText turns a result code into a text, for many codes by way of such a key. Tables,
 * hooks and checksums are shared by the whole process, so the fixture resets them. The last test
 * covers FormatTableText, which fills arguments into a text and needs no tables.
 */
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextLookup.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// One row of a text table. "None" as a voice or sound name means that nothing is played. A name
// shares its 32-byte field with a terminator, so it may have up to 31 characters.
struct TextRow
{
    uint32_t m_uiKey;
    std::string m_kVoice;
    std::string m_kSound;
    std::string m_kText;
};
}

class TextTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataFileChecksums::GetInstance().Reset();
        TextSoundHooks kHooks;
        // The hooks capture this and append to m_kPlayed in the order of the calls. They must not
        // outlive the fixture, so TearDown replaces them with empty ones.
        kHooks.m_kPlayVoice = [this](const char* pcName) { m_kPlayed.push_back(std::string("voice:") + pcName); };
        kHooks.m_kPlaySound = [this](const char* pcName) { m_kPlayed.push_back(std::string("sound:") + pcName); };
        SetTextSoundHooks(kHooks);
    }
    void TearDown() override
    {
        SetTextSoundHooks({});
        TextData::Release();
        TextData2::Release();
        DataFileChecksums::GetInstance().Reset();
    }

    // Keeps the rows in the order given and scrambles the file unless told otherwise. A second
    // call with the same name replaces the file, which the reload test relies on.
    std::string WriteTexts(const std::string& kName, const std::vector<TextRow>& kRows, bool bScrambled = true)
    {
        DataTableWriter kWriter(TextTableFile::kLayoutId);
        kWriter.SetScrambled(bScrambled);
        for (const TextRow& kRow : kRows)
        {
            TableRowBuilder kBuilder;
            kBuilder.PutU32(kRow.m_uiKey).PutText(kRow.m_kVoice, 32).PutText(kRow.m_kSound, 32).PutTerminatedText(kRow.m_kText);
            kWriter.AddRow(kBuilder);
        }
        const std::string kPath = m_kFolder.Path(kName);
        EXPECT_TRUE(kWriter.WriteFile(kPath.c_str()));
        return kPath;
    }

    TableTestFolder m_kFolder;
    std::vector<std::string> m_kPlayed;
};

TEST_F(TextTablesTest, LookupBeforeLoadingGivesTheEmptyText)
{
    EXPECT_STREQ(GetTextByHash(1), "");
    EXPECT_STREQ(GetText2ByHash(1), "");
    EXPECT_TRUE(m_kPlayed.empty());
}

TEST_F(TextTablesTest, TextsAreFoundByUnsignedKeyWithTheirSounds)
{
    // The rows stand out of key order, and two keys have the top bit set. Compared as a signed
    // number 0xFFFFFFFF would be -1 and sort before 3; a lookup must treat it as the largest key.
    const std::string kPath = WriteTexts(
        "TextData.qzt", {{0x90000000u, "None", "None", "High key"},
                         {5, "Greeting", "Bell", "Hello"},
                         {0x7FFFFFFFu, "None", "Click", "Below the top bit"},
                         {3, "NoneSuch", "None", "Voice only"},
                         {0xFFFFFFFFu, "None", "None", "Last"}});
    ASSERT_TRUE(TextData::Load(kPath.c_str()));

    EXPECT_STREQ(GetTextByHash(0x90000000u), "High key");
    EXPECT_STREQ(GetTextByHash(0xFFFFFFFFu), "Last");
    EXPECT_TRUE(m_kPlayed.empty());  // both names "None": nothing played

    EXPECT_STREQ(GetTextByHash(0x7FFFFFFFu), "Below the top bit");
    EXPECT_EQ(m_kPlayed, (std::vector<std::string>{"sound:Click"}));  // only the effect

    m_kPlayed.clear();
    EXPECT_STREQ(GetTextByHash(5), "Hello");
    EXPECT_STREQ(GetTextByHash(5), "Hello");
    // A second lookup of the same key plays again, voice before sound, so two lookups give four
    // entries.
    EXPECT_EQ(m_kPlayed, (std::vector<std::string>{"voice:Greeting", "sound:Bell", "voice:Greeting", "sound:Bell"}));

    m_kPlayed.clear();
    EXPECT_STREQ(GetTextByHash(3), "Voice only");  // a name that only begins with "None" is a name
    EXPECT_EQ(m_kPlayed, (std::vector<std::string>{"voice:NoneSuch"}));

    m_kPlayed.clear();
    // Key 4 lies between the existing keys 3 and 5, so a search that settles for a neighbour would
    // show up here.
    EXPECT_STREQ(GetTextByHash(4), "");
    EXPECT_STREQ(GetText2ByHash(5), "");  // the other table is not loaded
    EXPECT_TRUE(m_kPlayed.empty());
}

TEST_F(TextTablesTest, MissedKeysOfLoadedTablesAreRecordedAndReportedOnce)
{
    std::vector<std::pair<int, uint32_t>> kReported;
    // The callback writes to a local vector by reference, so it is taken out again at the end of
    // the test.
    SetMissingTextReport([&](const MissingTextKey& kKey) { kReported.emplace_back(kKey.m_ucTable, kKey.m_uiKey); });
    // The fixture does not clear this list, and misses of earlier tests, such as key 4 above,
    // could upset the counts.
    ClearMissingTextKeys();
    // Not loaded: no miss of the data.
    EXPECT_STREQ(GetTextByHash(9), "");
    EXPECT_EQ(GetMissingTextKeyCount(), 0u);

    ASSERT_TRUE(TextData::Load(WriteTexts("TextData.qzt", {{1, "None", "None", "one"}}).c_str()));
    ASSERT_TRUE(TextData2::Load(WriteTexts("TextData2.qzt", {{2, "None", "None", "two"}}).c_str()));
    EXPECT_STREQ(GetTextByHash(1), "one");
    EXPECT_STREQ(GetTextByHash(2), "");
    EXPECT_STREQ(GetTextByHash(2), "");  // the same miss again
    EXPECT_STREQ(GetText2ByHash(2), "two");
    EXPECT_STREQ(GetText2ByHash(1), "");  // key 1 of the second table is its own miss
    EXPECT_STREQ(GetText2ByHash(0xFFFFFFFFu), "");
    // Four lookups missed since the tables were loaded, but key 2 of the first table counts once:
    // a miss is the pair of table number and key.
    ASSERT_EQ(GetMissingTextKeyCount(), 3u);
    EXPECT_EQ(GetMissingTextKey(0).m_ucTable, 1);
    EXPECT_EQ(GetMissingTextKey(0).m_uiKey, 2u);
    EXPECT_EQ(GetMissingTextKey(1).m_ucTable, 2);
    EXPECT_EQ(GetMissingTextKey(1).m_uiKey, 1u);
    EXPECT_EQ(GetMissingTextKey(2).m_uiKey, 0xFFFFFFFFu);
    EXPECT_EQ(GetMissingTextKey(3).m_uiKey, 0u);  // past the end: an empty record
    EXPECT_EQ(kReported, (std::vector<std::pair<int, uint32_t>>{{1, 2u}, {2, 1u}, {2, 0xFFFFFFFFu}}));

    // A full list keeps its first misses; later misses are still reported.
    for (uint32_t i = 0; i < kMaxMissingTextKeys + 10; ++i)
        GetTextByHash(1000 + i);
    // Three places were already taken, so the loop fills the remaining kMaxMissingTextKeys - 3 and
    // its final 13 keys find no room; these reach the callback all the same.
    EXPECT_EQ(GetMissingTextKeyCount(), kMaxMissingTextKeys);
    EXPECT_EQ(kReported.size(), 3 + kMaxMissingTextKeys + 10);

    ClearMissingTextKeys();
    EXPECT_EQ(GetMissingTextKeyCount(), 0u);
    SetMissingTextReport({});
}

TEST_F(TextTablesTest, TableWithoutRowsLoadsAndFindsNothing)
{
    ASSERT_TRUE(TextData2::Load(WriteTexts("TextData2.qzt", {}).c_str()));
    EXPECT_STREQ(GetText2ByHash(0), "");
}

TEST_F(TextTablesTest, EachTableHasItsOwnIndexAndUnloadFreesIt)
{
    ASSERT_TRUE(TextData::Load(WriteTexts("TextData.qzt", {{1, "None", "None", "one"}}).c_str()));
    // Both tables use key 1 and only the first is scrambled, so an index or a scramble setting
    // shared between them would give a wrong text.
    ASSERT_TRUE(TextData2::Load(WriteTexts("TextData2.qzt", {{1, "None", "None", "uno"}}, false).c_str()));
    EXPECT_STREQ(GetTextByHash(1), "one");
    EXPECT_STREQ(GetText2ByHash(1), "uno");
    TextData2::Release();
    EXPECT_STREQ(GetText2ByHash(1), "");
    EXPECT_STREQ(GetTextByHash(1), "one");
}

TEST_F(TextTablesTest, BadTextRowsFailTheLoad)
{
    // A text without its terminator, and a row too short to hold any text.
    DataTableWriter kWriter(TextTableFile::kLayoutId);
    // 4 + 32 + 32 + 3 = 71 bytes is above the 69 a row needs at least, so the missing terminator
    // alone must fail the load.
    kWriter.AddRow(TableRowBuilder().PutU32(1).PutText("None", 32).PutText("None", 32).PutBytes("abc", 3));
    const std::string kPath = m_kFolder.Path("TextData.qzt");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    EXPECT_FALSE(TextData::Load(kPath.c_str()));
    EXPECT_STREQ(GetTextByHash(1), "");

    DataTableWriter kShort(TextTableFile::kLayoutId);
    kShort.AddRow(TableRowBuilder().PutU32(1).PutText("None", 32));
    ASSERT_TRUE(kShort.WriteFile(kPath.c_str()));
    EXPECT_FALSE(TextData::Load(kPath.c_str()));

    // A voice name that fills its 32 bytes.
    DataTableWriter kLongName(TextTableFile::kLayoutId);
    // 32 characters leave no byte for the terminator inside the field.
    kLongName.AddRow(TableRowBuilder().PutU32(1).PutText(std::string(32, 'v'), 32).PutText("None", 32).PutTerminatedText("t"));
    ASSERT_TRUE(kLongName.WriteFile(kPath.c_str()));
    EXPECT_FALSE(TextData::Load(kPath.c_str()));
}

TEST_F(TextTablesTest, ReloadReplacesTheIndex)
{
    const std::string kPath = WriteTexts("TextData.qzt", {{1, "None", "None", "old"}});
    ASSERT_TRUE(TextData::Load(kPath.c_str()));
    WriteTexts("TextData.qzt", {{2, "None", "None", "new"}});
    ASSERT_TRUE(TextData::Load(kPath.c_str()));
    EXPECT_STREQ(GetTextByHash(1), "");
    EXPECT_STREQ(GetTextByHash(2), "new");
    // A load that fails also drops the table loaded before, so key 2 is gone afterwards.
    EXPECT_FALSE(TextData::Load(m_kFolder.Path("Missing.qzt").c_str()));
    EXPECT_STREQ(GetTextByHash(2), "");
}

TEST_F(TextTablesTest, ErrorCodeTableHasThe278CodesInTheirGroups)
{
    EXPECT_EQ(GetErrorCodeTextEntryCount(), 278u);
    int iFromData = 0, iFromData2 = 0, iFixed = 0;
    std::set<uint32_t> kKeys1, kKeys2;
    for (uint32_t i = 0; i < GetErrorCodeTextEntryCount(); ++i)
    {
        const ErrorCodeTextEntry& kEntry = GetErrorCodeTextEntries()[i];
        if (i > 0)
        {
            EXPECT_LT(GetErrorCodeTextEntries()[i - 1].m_iCode, kEntry.m_iCode);
        }
        // The counters count codes and the sets count distinct keys; the difference is what the
        // group sums below check.
        if (kEntry.m_eSource == ErrorCodeTextEntry::kErrorTextFromTextData)
            ++iFromData, kKeys1.insert(kEntry.m_uiKey);
        else if (kEntry.m_eSource == ErrorCodeTextEntry::kErrorTextFromTextData2)
            ++iFromData2, kKeys2.insert(kEntry.m_uiKey);
        else
            ++iFixed;
    }
    EXPECT_EQ(iFromData, 107);
    EXPECT_EQ(iFromData2, 163);
    EXPECT_EQ(iFixed, 8);
    // Groups share a key: 107 codes in 5 groups of 5, 2, 2, 3, 2 codes; 163 in 14 groups.
    EXPECT_EQ(kKeys1.size(), 107u - (4 + 1 + 1 + 2 + 1));
    // A group of n codes on one key takes n - 1 off the number of keys: 107 - 9 = 98 for the first
    // table and 163 - 19 = 144 for this one.
    EXPECT_EQ(kKeys2.size(), 163u - (1 + 1 + 1 + 1 + 1 + 1 + 2 + 3 + 1 + 2 + 1 + 1 + 1 + 2));
    EXPECT_EQ(FindErrorCodeTextEntry(4865)->m_uiKey, FindErrorCodeTextEntry(4993)->m_uiKey);
    EXPECT_EQ(FindErrorCodeTextEntry(6730)->m_uiKey, FindErrorCodeTextEntry(6755)->m_uiKey);
    EXPECT_NE(FindErrorCodeTextEntry(6730)->m_uiKey, FindErrorCodeTextEntry(6733)->m_uiKey);
    EXPECT_EQ(FindErrorCodeTextEntry(100), nullptr);
}

TEST_F(TextTablesTest, ServerResultCodesBecomeTheirTexts)
{
    // Keys are taken from the code table itself, so the test holds whatever their values are.
    const uint32_t uiKey4801 = FindErrorCodeTextEntry(4801)->m_uiKey;
    const uint32_t uiKey6727 = FindErrorCodeTextEntry(6727)->m_uiKey;
    ASSERT_TRUE(TextData::Load(WriteTexts("TextData.qzt", {{kGenericErrorTextKey, "None", "None", "Error"},
                                                           {FindErrorCodeTextEntry(66)->m_uiKey, "None", "Beep", "Wrong password"},
                                                           {uiKey4801, "None", "None", "Not enough money"}})
                                   .c_str()));
    ASSERT_TRUE(TextData2::Load(WriteTexts("TextData2.qzt", {{uiKey6727, "Sorry", "None", "Guild is full"}}).c_str()));

    EXPECT_STREQ(GetErrorCodeText(67), "DB error");
    EXPECT_STREQ(GetErrorCodeText(70), "DB error");
    EXPECT_STREQ(GetErrorCodeText(5314), "");
    EXPECT_STREQ(GetErrorCodeText(7009), "");
    EXPECT_TRUE(m_kPlayed.empty());

    EXPECT_STREQ(GetErrorCodeText(66), "Wrong password");
    EXPECT_EQ(m_kPlayed, (std::vector<std::string>{"sound:Beep"}));
    // Five codes share the key of 4801, so one row serves them all.
    for (int iCode : {4801, 4865, 4866, 4929, 4993})
        EXPECT_STREQ(GetErrorCodeText(iCode), "Not enough money") << iCode;
    m_kPlayed.clear();
    for (int iCode : {6727, 6728, 6729})
        EXPECT_STREQ(GetErrorCodeText(iCode), "Guild is full") << iCode;
    // The three codes share one row, and each lookup plays its voice anew.
    EXPECT_EQ(m_kPlayed.size(), 3u);
    EXPECT_STREQ(GetErrorCodeText(6730), "");  // its own text, absent here

    // Codes without an entry get the generic text of the first table, then a colon and the signed
    // number.
    EXPECT_STREQ(GetErrorCodeText(100), "Error: 100");
    EXPECT_STREQ(GetErrorCodeText(-5), "Error: -5");

    // An unknown code's text stays valid while seven further ones are made; the eighth reuses it.
    const char* pcFirst = GetErrorCodeText(101);
    for (int iCode = 102; iCode <= 108; ++iCode)
        EXPECT_STREQ(GetErrorCodeText(iCode), ("Error: " + std::to_string(iCode)).c_str());
    EXPECT_STREQ(pcFirst, "Error: 101");
    // EXPECT_EQ on two char pointers compares addresses. The pointer obtained for 101 now shows
    // the text of 109, so a caller that keeps such a text longer must copy it.
    EXPECT_EQ(GetErrorCodeText(109), pcFirst);
    EXPECT_STREQ(pcFirst, "Error: 109");
}

TEST(TableTextFill, ConversionsTakeTheirArgumentsAndNothingElseIsRead)
{
    struct Case
    {
        const char* pcRow;
        std::vector<std::string_view> kArgs;
        const char* pcExpected;
    };
    // Arguments come as text even for number conversions; 5000000000, beyond 32 bits, passes
    // whole. Widths pad as in printf: %3d puts a space before -4, %03d puts the zero after the
    // sign to give -04, and %.2s cuts abc to ab.
    const std::vector<Case> kCases = {
        {"%s killed %d", {"Bob", "3"}, "Bob killed 3"},
        {"%u/%i left", {"4", "5"}, "4/5 left"},
        {"%ld gold", {"5000000000"}, "5000000000 gold"},
        {"%02d:%02d", {"3", "7"}, "03:07"},
        {"[%3d]", {"-4"}, "[ -4]"},
        {"[%03d]", {"-4"}, "[-04]"},
        {"[%-4s]", {"ab"}, "[ab  ]"},
        {"[%5s]", {"ab"}, "[   ab]"},
        {"%.2s", {"abc"}, "abc"},
        // More conversions than arguments: the rest show nothing.
        {"%s and %s and %d", {"a"}, "a and  and "},
        // More arguments than conversions: the rest are not shown.
        {"just %s", {"one", "two"}, "just one"},
        // Not conversions of ours: written as they stand, taking no argument.
        {"%n%x %*d %", {"a"}, "%n%x %*d %"},
        {"100%% sure %s", {"yes"}, "100% sure yes"},
        // A width of three digits is no conversion of ours.
        {"%123s", {"a"}, "%123s"},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcRow);
        // The length of a braced argument list is fixed in the source, so the call is chosen by
        // the number of arguments. One and two have their own case and any other number passes
        // none; a row with three arguments would need a case added here.
        const auto Fill = [](const char* pcRow, const std::vector<std::string_view>& kArgs) {
            switch (kArgs.size())
            {
            case 1: return FormatTableText(pcRow, {kArgs[0]});
            case 2: return FormatTableText(pcRow, {kArgs[0], kArgs[1]});
            default: return FormatTableText(pcRow, {});
            }
        };
        EXPECT_EQ(Fill(k.pcRow, k.kArgs), k.pcExpected);
    }
}
