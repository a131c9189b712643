/*
 * Checks the clipboard functions of namespace wnd: registering formats, the open and close calls
 * that must surround data access, and emptying. Each test registers format names of its own, so it
 * does not lean on what another one placed.
 */
#include "platform/window/Clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// These cases check the process's own clipboard, whatever display the machine has.
class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override { wnd::UseDesktopClipboard(""); }
};

TEST_F(Clipboard, FormatsAreRegisteredOncePerNameIgnoringCase)
{
    const uint32_t uiFirst = wnd::RegisterClipboardFormatA("Test_FormatOne");
    // Registered formats have ids from 0xC000 to 0xFFFF, as on Windows.
    EXPECT_GE(uiFirst, 0xC000u);
    EXPECT_LE(uiFirst, 0xFFFFu);
    EXPECT_EQ(wnd::RegisterClipboardFormatA("test_formatone"), uiFirst);
    const uint32_t uiSecond = wnd::RegisterClipboardFormatA("Test_FormatTwo");
    EXPECT_NE(uiSecond, 0u);
    EXPECT_NE(uiSecond, uiFirst);
    EXPECT_EQ(wnd::RegisterClipboardFormatA(""), 0u);
    EXPECT_EQ(wnd::RegisterClipboardFormatA(nullptr), 0u);
}

TEST_F(Clipboard, DataNeedsTheClipboardOpenAndARegisteredFormat)
{
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA("Test_FormatData");
    const std::string kText = "a|b";
    // Filled beforehand to show that a failed read clears the output and leaves no old bytes in
    // it.
    std::vector<uint8_t> kOut{1, 2};

    EXPECT_FALSE(wnd::SetClipboardData(uiFormat, kText.data(), kText.size()));
    EXPECT_FALSE(wnd::GetClipboardData(uiFormat, &kOut));
    EXPECT_TRUE(kOut.empty());
    EXPECT_FALSE(wnd::CloseClipboard());

    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    // Opening does not nest: a second open fails even in the same process, and one close is
    // enough.
    EXPECT_FALSE(wnd::OpenClipboard(nullptr));
    // 0xC000 + 0x3FFF is 0xFFFF, the last id of the range, which no test registers; 13 below lies
    // under the range.
    EXPECT_FALSE(wnd::SetClipboardData(0xC000 + 0x3FFF, kText.data(), kText.size()));
    EXPECT_FALSE(wnd::SetClipboardData(13, kText.data(), kText.size()));
    ASSERT_TRUE(wnd::SetClipboardData(uiFormat, kText.data(), kText.size()));
    ASSERT_TRUE(wnd::GetClipboardData(uiFormat, &kOut));
    EXPECT_EQ(std::string(kOut.begin(), kOut.end()), kText);
    EXPECT_TRUE(wnd::CloseClipboard());

    // The data stays for the next opener; a null pointer removes it.
    EXPECT_TRUE(wnd::IsClipboardFormatAvailable(uiFormat));
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    ASSERT_TRUE(wnd::GetClipboardData(uiFormat, &kOut));
    EXPECT_TRUE(wnd::SetClipboardData(uiFormat, nullptr, 0));
    EXPECT_FALSE(wnd::GetClipboardData(uiFormat, &kOut));
    EXPECT_TRUE(wnd::CloseClipboard());
    EXPECT_FALSE(wnd::IsClipboardFormatAvailable(uiFormat));
}

TEST_F(Clipboard, EmptyRemovesEveryFormat)
{
    const uint32_t uiA = wnd::RegisterClipboardFormatA("Test_EmptyA");
    const uint32_t uiB = wnd::RegisterClipboardFormatA("Test_EmptyB");
    // Emptying needs the clipboard open, just as setting data does.
    EXPECT_FALSE(wnd::EmptyClipboard());
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    ASSERT_TRUE(wnd::SetClipboardData(uiA, "x", 1));
    ASSERT_TRUE(wnd::SetClipboardData(uiB, "", 0));  // present but empty
    // Availability goes by the format being present, not by its size.
    EXPECT_TRUE(wnd::IsClipboardFormatAvailable(uiB));
    EXPECT_TRUE(wnd::EmptyClipboard());
    EXPECT_FALSE(wnd::IsClipboardFormatAvailable(uiA));
    EXPECT_FALSE(wnd::IsClipboardFormatAvailable(uiB));
    // Emptying leaves the clipboard open, so this close still succeeds.
    EXPECT_TRUE(wnd::CloseClipboard());
}
}
