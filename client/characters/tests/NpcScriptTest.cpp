#include "client/characters/quests/NpcScript.h"

#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "platform/os/ByteReader.h"

#include "client/data/format/DataTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/records/QuestBook.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/data/tests/TableTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Expected
{
    int iKind;
    std::string kText;  // kind 0: the run; kinds 7 and 8: the label
    int32_t iNumber = 0;
    std::string kAction = {};
};

// Every token of the script up to and including the end.
std::vector<NpcScriptToken> Tokens(const char* pcScript)
{
    QuestTextRef kRef(pcScript);
    std::vector<NpcScriptToken> kTokens;
    NpcScriptToken kToken;
    for (int i = 0; i < 1000; ++i)
    {
        ParseNpcScript(kRef, kToken);
        kTokens.push_back(kToken);
        if (kToken.iKind == kScriptEnd)
            break;
    }
    return kTokens;
}

void ExpectTokens(const char* pcScript, const std::vector<Expected>& kExpected)
{
    SCOPED_TRACE(pcScript);
    const std::vector<NpcScriptToken> kTokens = Tokens(pcScript);
    ASSERT_EQ(kTokens.size(), kExpected.size());
    for (size_t i = 0; i < kTokens.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(kTokens[i].iKind, kExpected[i].iKind);
        if (kTokens[i].iKind == kScriptText)
        {
            EXPECT_EQ(std::string(kTokens[i].pcStart, kTokens[i].uiLength), kExpected[i].kText);
        }
        if (kTokens[i].iKind == kScriptButton || kTokens[i].iKind == kScriptButtonNpc)
        {
            EXPECT_EQ(kTokens[i].kLabel, kExpected[i].kText);
        }
        EXPECT_EQ(kTokens[i].iNumber, kExpected[i].iNumber);
        EXPECT_EQ(kTokens[i].kAction, kExpected[i].kAction);
    }
}
}  // namespace

TEST(NpcScriptTest, TokenTable)
{
    ExpectTokens("Hello [NAME] friend", {{kScriptText, "Hello "}, {kScriptName, ""}, {kScriptText, " friend"}, {kScriptEnd, ""}});
    ExpectTokens("[BUTTON] = [Yes please][12] rest of line\nMore text",
                 {{kScriptButton, "Yes please", 12}, {kScriptText, "More text"}, {kScriptEnd, ""}});
    ExpectTokens("[BUTTON_NPC]=[Shop]\t[open_shop 3]\n[END]",
                 {{kScriptButtonNpc, "Shop", 0, "open_shop 3"}, {kScriptPageEnd, ""}, {kScriptEnd, ""}});
    ExpectTokens("a\n\nb", {{kScriptText, "a"}, {kScriptNewline, ""}, {kScriptNewline, ""}, {kScriptText, "b"}, {kScriptEnd, ""}});
    ExpectTokens("[LINE] x\n[SHOW_REWARD]\n[EVENT]\n[MENU]",
                 {{kScriptLine, ""}, {kScriptShowReward, ""}, {kScriptEvent, ""}, {kScriptMenu, ""}, {kScriptEnd, ""}});
    ExpectTokens("[SCENARIO] [7] tail\n[EMOTION][-3]\n[DELAY][30]\nz",
                 {{kScriptScenario, "", 7}, {kScriptEmotion, "", -3}, {kScriptDelay, "", 30}, {kScriptText, "z"}, {kScriptEnd, ""}});
    // A number tag without digits is 0.
    ExpectTokens("[DELAY][soon]", {{kScriptDelay, "", 0}, {kScriptEnd, ""}});
    // Tags compare exactly and with case.
    ExpectTokens("[NAMES][name][END]", {{kScriptMalformed, ""}, {kScriptMalformed, ""}, {kScriptPageEnd, ""}, {kScriptEnd, ""}});
}

TEST(NpcScriptTest, MalformedTextAndTagsGiveKind14AndMoveOn)
{
    // A closing bracket inside a run loses the text before it.
    ExpectTokens("lost] kept", {{kScriptMalformed, ""}, {kScriptText, " kept"}, {kScriptEnd, ""}});
    ExpectTokens("]x", {{kScriptMalformed, ""}, {kScriptText, "x"}, {kScriptEnd, ""}});
    // An unclosed tag ends at the end of the script.
    ExpectTokens("[NAME", {{kScriptMalformed, ""}, {kScriptEnd, ""}});
    // Number and label tags that are missing.
    ExpectTokens("[SCENARIO] 5\nx", {{kScriptMalformed, ""}, {kScriptText, "5"}, {kScriptNewline, ""}, {kScriptText, "x"}, {kScriptEnd, ""}});
    ExpectTokens("[BUTTON]=[Go]\nx", {{kScriptMalformed, ""}, {kScriptNewline, ""}, {kScriptText, "x"}, {kScriptEnd, ""}});
    // A button without an equals sign is malformed and the script ends there.
    ExpectTokens("[BUTTON] [Go][1]\n", {{kScriptMalformed, ""}, {kScriptEnd, ""}});
    // The equals sign is searched over lines.
    ExpectTokens("[BUTTON]\nskipped =[Go][4]\nx", {{kScriptButton, "Go", 4}, {kScriptText, "x"}, {kScriptEnd, ""}});
    // "MENU" at the very end.
    ExpectTokens("[MENU]", {{kScriptMenu, ""}, {kScriptEnd, ""}});
    ExpectTokens("", {{kScriptEnd, ""}});
    QuestTextRef kNone;
    NpcScriptToken kToken;
    EXPECT_EQ(ParseNpcScript(kNone, kToken), kScriptEnd);
}

TEST(NpcScriptTest, TagsHoldAtMost127BytesAndDoubleByteCharactersStayWhole)
{
    const std::string kLong127 = "[" + std::string(127, 'a') + "]";
    QuestTextRef kRef(kLong127.c_str());
    const char* pcTag = kRef.ReadTag();
    ASSERT_NE(pcTag, nullptr);
    EXPECT_EQ(std::string(pcTag).size(), 127u);
    EXPECT_EQ(*kRef.GetCursor(), '\0');

    const std::string kLong128 = "[" + std::string(128, 'a') + "]";
    kRef.SetText(kLong128.c_str());
    EXPECT_EQ(kRef.ReadTag(), nullptr);
    EXPECT_EQ(kRef.GetCursor(), kLong128.c_str() + 1 + 127);  // stays inside the tag

    // A double-byte character whose second byte is ']' is one character, not the tag's end.
    const char acDouble[] = "[\xB0]]tail";
    kRef.SetText(acDouble);
    pcTag = kRef.ReadTag();
    ASSERT_NE(pcTag, nullptr);
    EXPECT_STREQ(pcTag, "\xB0]");
    EXPECT_STREQ(kRef.GetCursor(), "tail");
    // A double-byte pair that would pass 127 bytes is not cut.
    const std::string kCut = "[" + std::string(126, 'a') + "\xB0\xA1]";
    kRef.SetText(kCut.c_str());
    EXPECT_EQ(kRef.ReadTag(), nullptr);
    EXPECT_EQ(kRef.GetCursor(), kCut.c_str() + 127);

    // A run steps over double-byte characters whole (a lead byte takes the byte after it, even a
    // bracket or a newline), and a lead byte at the end stands alone.
    ExpectTokens("\xB0[x\xB0\n", {{kScriptText, "\xB0[x\xB0\n"}, {kScriptEnd, ""}});
    ExpectTokens("ab\xB0", {{kScriptText, "ab\xB0"}, {kScriptEnd, ""}});
    EXPECT_EQ(QuestTextRef("x").ReadTag(), nullptr);
}

TEST(NpcScriptTest, SkipPagesStopsRightAfterTheNthEnd)
{
    const char* pcMenu = "page zero\n[END]page one[END]\npage two";
    QuestTextRef kRef;
    kRef.SkipPages(pcMenu, 0);
    EXPECT_EQ(kRef.GetCursor(), pcMenu);
    kRef.SkipPages(pcMenu, 1);
    EXPECT_STREQ(kRef.GetCursor(), "page one[END]\npage two");
    kRef.SkipPages(pcMenu, 2);
    EXPECT_STREQ(kRef.GetCursor(), "\npage two");
    kRef.SkipPages(pcMenu, 5);
    EXPECT_STREQ(kRef.GetCursor(), "");
    kRef.SkipPages(nullptr, 1);
    EXPECT_EQ(kRef.GetCursor(), nullptr);
}

TEST(NpcScriptTest, NextTakesItsLabelFromTheTextTable)
{
    TableTestFolder kFolder;
    DataTableWriter kWriter(TextTableFile::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU32(kNextButtonTextKey).PutText("None", 32).PutText("None", 32).PutTerminatedText("Next"));
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path("TextData.qzt").c_str()));
    ASSERT_TRUE(TextData::Load(kFolder.Path("TextData.qzt").c_str()));
    ExpectTokens("[NEXT] ignored\nafter", {{kScriptButton, "Next", 1}, {kScriptText, "after"}, {kScriptEnd, ""}});
    TextData::Release();
}

TEST(NpcScriptTest, SetPointsAtANonEmptyDialogTextOnly)
{
    TableTestFolder kFolder;
    DataTableWriter kDialogWriter(0);
    kDialogWriter.AddRow(TableRowBuilder().PutU16(10).PutTerminatedText("Hi [NAME]"));
    kDialogWriter.AddRow(TableRowBuilder().PutU16(11).PutTerminatedText(""));
    ASSERT_TRUE(kDialogWriter.WriteFile(kFolder.Path("QuestDialog.qzt").c_str()));
    DataTable kDialog;
    ASSERT_TRUE(kDialog.Load(kFolder.Path("QuestDialog.qzt").c_str()));
    QuestDataTable kData(&kDialog);
    ASSERT_TRUE(kData.LoadImage(BuildQuestFile({QuestRecordBytes(1)})));
    QuestBook kBook(&kData);

    const char* pcBefore = "before";
    QuestTextRef kRef(pcBefore);
    kRef.Set(&kBook, 11);  // empty text
    EXPECT_EQ(kRef.GetCursor(), pcBefore);
    kRef.Set(&kBook, 12);  // no such text
    EXPECT_EQ(kRef.GetCursor(), pcBefore);
    kRef.Set(nullptr, 10);
    EXPECT_EQ(kRef.GetCursor(), pcBefore);
    kRef.Set(&kBook, 10);
    EXPECT_STREQ(kRef.GetCursor(), "Hi [NAME]");
}

// The sample data's Old Sage: his script, read from the written NPC dialog table as the dialog
// reads it (the text from row byte 2), offers his storage, the karis and titles windows and the
// graduation reward's request.
TEST(NpcScriptTest, TheSampleSageScriptOffersTheGraduationReward)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(WriteSampleCharacterTables(kFolder.Path("")));
    ASSERT_TRUE(NpcDialogDataTable::Load(kFolder.Path(NpcDialogDataTable::kFileName).c_str()));
    const NpcDialogDataTable* pkTable = NpcDialogDataTable::GetInstance();
    ASSERT_NE(pkTable, nullptr);
    ByteReader kRow = pkTable->GetReaderById(sample_char::kNpcMob);
    ASSERT_TRUE(kRow.Size() > 2 && kRow.Seek(2));
    const std::string kScript = kRow.FieldText(kRow.Remaining());
    NpcDialogDataTable::Release();

    std::vector<std::string> kButtons;
    for (const NpcScriptToken& kToken : Tokens(kScript.c_str()))
        if (kToken.iKind == kScriptButtonNpc)
            kButtons.push_back(kToken.kLabel + ": " + kToken.kAction);
    EXPECT_EQ(kButtons, (std::vector<std::string>{"Storage: server_ack 1", "Karis: opendlg make_karis",
                                                  "Titles: opendlg weapontitle", "Graduation: HolyReward_Req"}));
}
