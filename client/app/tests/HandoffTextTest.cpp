// The launcher's login hand-off text: the splitter, the field table of the login record, the
// limits (account name, over-long fields) and the read through the clipboard under the token.
#include "client/app/application/LauncherHandoff.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/SeedCipher.h"
#include "platform/window/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Passing the text starts the splitter and passing null goes on from the kept place. The loop runs
// until null, so an empty token counts as a token and does not end it.
std::vector<std::string> AllTokens(const char* pcText, char cSeparator)
{
    std::vector<std::string> kTokens;
    for (const char* pc = LoginServerInfo::NextToken(pcText, cSeparator); pc != nullptr;
         pc = LoginServerInfo::NextToken(nullptr, cSeparator))
        kTokens.emplace_back(pc);
    return kTokens;
}

// Fills the record with a pattern that no accepted text leaves whole, so that a write by a refused
// parse shows up.
LoginHandoffRecord FilledRecord()
{
    LoginHandoffRecord kRecord;
    std::memset(&kRecord, 'q', sizeof(kRecord));
    kRecord.iNumber = -5;
    return kRecord;
}

// Compares all the bytes and not the strings, which also catches a change behind a terminator.
bool RecordIsUntouched(const LoginHandoffRecord& kRecord)
{
    const LoginHandoffRecord kFilled = FilledRecord();
    return std::memcmp(&kRecord, &kFilled, sizeof(kRecord)) == 0;
}
}  // namespace

TEST(HandoffTextTest, TheSplitterKeepsItsPlaceAndGivesEmptyTokens)
{
    // The splitter's place outlives the call, so a text left half read by another test has to be
    // dropped before the null call below.
    LoginServerInfo::ForgetTokens();
    EXPECT_EQ(LoginServerInfo::NextToken(nullptr, ','), nullptr); // nothing started
    EXPECT_EQ(AllTokens("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(AllTokens(",x", ','), (std::vector<std::string>{"", "x"}));
    // A separator at the end opens no further token, while one at the start or two in a row give
    // an empty one.
    EXPECT_EQ(AllTokens("x,", ','), (std::vector<std::string>{"x"}));
    EXPECT_EQ(AllTokens("", ','), std::vector<std::string>{});
    EXPECT_EQ(AllTokens("a|b", '|'), (std::vector<std::string>{"a", "b"}));
    // The splitter works on its own copy: changing the caller's text changes nothing.
    std::string kText = "one,two";
    EXPECT_STREQ(LoginServerInfo::NextToken(kText.c_str(), ','), "one");
    // The new text has the same seven characters, so the string keeps its storage, and a splitter
    // that pointed into it would now read "zzzzzzz".
    kText.assign("zzzzzzz");
    EXPECT_STREQ(LoginServerInfo::NextToken(nullptr, ','), "two");
    LoginServerInfo::ForgetTokens();
}

TEST(HandoffTextTest, FieldsFillTheRecordOrLeaveItUnchanged)
{
    // The two lengths lie on either side of the limit: a text field holds 2047 characters and the
    // terminator.
    const std::string k2047(2047, 'w');
    const std::string k2048(2048, 'w');
    const struct
    {
        const char* pcName;
        std::string kText;
        bool bAccepted;
    } akCases[] = {
        {"five fields", "acct,42,t3,t4,t5", true},
        {"six fields", "acct,42,t3,t4,t5,t6", true},
        {"seven fields", "acct,42,t3,t4,t5,t6,t7", true},
        {"empty fields count", "acct,,,,", false}, // the trailing separator ends the text: four fields
        {"empty middle fields", "acct,,,,t5", true},
        {"four fields", "acct,42,t3,t4", false},
        {"16-character account", "abcdefghijklmnop,1,a,b,c", true},
        {"17-character account", "abcdefghijklmnopq,1,a,b,c", false},
        {"empty text", "", false},
        {"2047-character text", "acct,1," + k2047 + ",b,c", true},
        {"2048-character text", "acct,1," + k2048 + ",b,c", false},
        {"2048-character sixth", "acct,1,a,b,c," + k2048, false},
        {"2048-character seventh is ignored", "acct,1,a,b,c,d," + k2048, true},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // Filled anew for each case, since an accepted text before it has overwritten the pattern.
        LoginHandoffRecord kRecord = FilledRecord();
        EXPECT_EQ(LoginServerInfo::SplitHandoffText(kCase.kText.c_str(), kRecord), kCase.bAccepted);
        if (!kCase.bAccepted)
            EXPECT_TRUE(RecordIsUntouched(kRecord));
    }

    LoginHandoffRecord kRecord = FilledRecord();
    // Five fields are the least that is accepted: the account, the number and three texts. The
    // fourth is empty here and still keeps its position, so "t5" lands in the third text.
    ASSERT_TRUE(LoginServerInfo::SplitHandoffText("acct,42,t3,,t5", kRecord));
    EXPECT_STREQ(kRecord.acAccount, "acct");
    EXPECT_EQ(kRecord.iNumber, 42);
    EXPECT_STREQ(kRecord.aacTexts[0], "t3");
    EXPECT_STREQ(kRecord.aacTexts[1], "");
    EXPECT_STREQ(kRecord.aacTexts[2], "t5");
    EXPECT_STREQ(kRecord.aacTexts[3], ""); // five fields: the sixth text is empty
    // A number as C reads it, held to 32 bits.
    ASSERT_TRUE(LoginServerInfo::SplitHandoffText("a,-17xyz,b,c,d,e,f", kRecord));
    // Reading stops at the first character that is no digit, so "-17xyz" gives -17. The seventh
    // field "f" is dropped, which leaves "e" as the last text.
    EXPECT_EQ(kRecord.iNumber, -17);
    EXPECT_STREQ(kRecord.aacTexts[3], "e");
    ASSERT_TRUE(LoginServerInfo::SplitHandoffText("a,99999999999,b,c,d", kRecord));
    // 99999999999 does not fit 32 bits and is held at 2147483647 instead of wrapping.
    EXPECT_EQ(kRecord.iNumber, INT32_MAX);
    // The splitter holds nothing of the text afterwards.
    EXPECT_EQ(LoginServerInfo::NextToken(nullptr, ','), nullptr);
}

TEST(HandoffTextTest, TheClipboardTextIsReadUnderTheTokenAndCleared)
{
    const char* pcToken = "TOKEN-0123456789-abcdef";
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA(kHandoffClipboardFormat);
    // The text has 33 characters, which take three blocks of 16 bytes, so 96 hex digits and a
    // terminator have to fit.
    char acHex[256] = {};
    ASSERT_EQ(SeedEncipherToHex("player01,7,alpha,beta,gamma,delta", pcToken, acHex, sizeof(acHex)), 0);
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    // The length counts the terminator, so the reader finds a complete C string.
    ASSERT_TRUE(wnd::SetClipboardData(uiFormat, acHex, std::strlen(acHex) + 1));
    wnd::CloseClipboard();

    LoginHandoffRecord kRecord = FilledRecord();
    ASSERT_TRUE(LoginServerInfo::ParseHandoffText(pcToken, kRecord));
    EXPECT_STREQ(kRecord.acAccount, "player01");
    EXPECT_EQ(kRecord.iNumber, 7);
    EXPECT_STREQ(kRecord.aacTexts[3], "delta");
    // A successful parse takes the data off the clipboard, which is why the same call with the
    // same token fails below.
    EXPECT_FALSE(wnd::IsClipboardFormatAvailable(uiFormat));
    // Read once: nothing is left for a second parse, and a wrong token deciphers nothing useful.
    kRecord = FilledRecord();
    EXPECT_FALSE(LoginServerInfo::ParseHandoffText(pcToken, kRecord));
    EXPECT_TRUE(RecordIsUntouched(kRecord));
    EXPECT_FALSE(LoginServerInfo::ParseHandoffText(nullptr, kRecord));
}
