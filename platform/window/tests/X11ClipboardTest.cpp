// The desktop clipboard against a virtual X server started for these tests; a second
// connection stands for another program (the launcher, an editor).
#include "platform/window/Clipboard.h"
#include "platform/window/X11Clipboard.h"
#include "platform/window/tests/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
using wnd_test::VirtualDisplay;

// Shared by the tests of this fixture. A null pointer means that the virtual server did not start,
// and SetUp then skips the test instead of failing it.
VirtualDisplay* g_pkDisplay = nullptr;

class DesktopClipboard : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        g_pkDisplay = new VirtualDisplay;
        if (!g_pkDisplay->Start())
        {
            delete g_pkDisplay;
            g_pkDisplay = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        // Done before Stop, so the process's clipboard is switched while the server it was using
        // still runs.
        wnd::UseDesktopClipboard("");
        if (g_pkDisplay)
            g_pkDisplay->Stop();
        delete g_pkDisplay;
        g_pkDisplay = nullptr;
    }

    void SetUp() override
    {
        // The skip ends SetUp here and the test body does not run, but TearDown still does. It
        // then finds m_pkOther null, which reset accepts.
        if (!g_pkDisplay)
            GTEST_SKIP() << "no virtual X server (Xvfb) on this machine";
        // A busy machine can refuse a connection for a moment: try again until a deadline.
        const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool bConnected = false;
        // The connection is tried before the clock is read, so at least one attempt is made. Both
        // loops share one deadline: if this one takes nine seconds, the next has about one left.
        while (!(bConnected = wnd::UseDesktopClipboard(g_pkDisplay->Name().c_str())) &&
               std::chrono::steady_clock::now() < kDeadline)
            std::this_thread::yield();
        ASSERT_TRUE(bConnected);
        while (!(m_pkOther = wnd::X11Clipboard::Connect(g_pkDisplay->Name().c_str())) &&
               std::chrono::steady_clock::now() < kDeadline)
            std::this_thread::yield();
        ASSERT_NE(m_pkOther, nullptr);
    }

    void TearDown() override
    {
        m_pkOther.reset();
        wnd::UseDesktopClipboard("");
    }

    std::unique_ptr<wnd::X11Clipboard> m_pkOther;
};

// No terminator is added, so "replaced" becomes exactly eight bytes.
std::vector<uint8_t> Bytes(const std::string& kText)
{
    return std::vector<uint8_t>(kText.begin(), kText.end());
}

TEST_F(DesktopClipboard, DataSetHereIsReadByAnotherProgram)
{
    // The two sides meet by the format's name: this process works with the number returned here,
    // while the second connection asks for the name itself.
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA("Marova_TestFormat");
    std::vector<uint8_t> kData = Bytes("token|00ff");
    // A zero byte and a byte above 0x7F follow the ten characters. All twelve must come back,
    // which shows that the data goes by its length and not as text.
    kData.push_back(0);
    kData.push_back(0x80);
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    ASSERT_TRUE(wnd::SetClipboardData(uiFormat, kData.data(), kData.size()));
    ASSERT_TRUE(wnd::CloseClipboard());

    // These calls run on the test's own thread, so the request must be answered while this thread
    // makes no call to the clipboard functions.
    EXPECT_TRUE(m_pkOther->Offers("Marova_TestFormat"));
    EXPECT_FALSE(m_pkOther->Offers("Marova_OtherFormat"));
    std::vector<uint8_t> kRead;
    ASSERT_TRUE(m_pkOther->Read("Marova_TestFormat", &kRead));
    EXPECT_EQ(kRead, kData);

    // Once another program takes the clipboard, this process reads that program's data.
    ASSERT_TRUE(m_pkOther->Place("Marova_TestFormat", Bytes("replaced")));
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    // kRead still holds the twelve bytes from before. The comparison passes only if the call
    // replaces the content rather than appending to it.
    ASSERT_TRUE(wnd::GetClipboardData(uiFormat, &kRead));
    EXPECT_EQ(kRead, Bytes("replaced"));
    ASSERT_TRUE(wnd::CloseClipboard());
}

TEST_F(DesktopClipboard, LauncherDataIsReadAndRemovedKeepingTheOtherFormats)
{
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA("Launcher_TestClip");
    ASSERT_TRUE(m_pkOther->Place("Launcher_TestClip", Bytes("00112233|44556677")));
    // The second Place must add to the first, not replace it: the test reads both formats later.
    ASSERT_TRUE(m_pkOther->Place("UTF8_STRING", Bytes("the user's text")));

    EXPECT_TRUE(wnd::IsClipboardFormatAvailable(uiFormat));
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    std::vector<uint8_t> kRead;
    ASSERT_TRUE(wnd::GetClipboardData(uiFormat, &kRead));
    EXPECT_EQ(kRead, Bytes("00112233|44556677"));
    // Null data with length 0 removes just this format, unlike EmptyClipboard, which drops
    // everything.
    ASSERT_TRUE(wnd::SetClipboardData(uiFormat, nullptr, 0));
    ASSERT_TRUE(wnd::CloseClipboard());

    EXPECT_FALSE(wnd::IsClipboardFormatAvailable(uiFormat));
    // Removal moves the ownership to this process. The user's text can still be read below only
    // because it was taken over from the former owner along with it.
    EXPECT_FALSE(m_pkOther->OwnsClipboard());
    EXPECT_FALSE(m_pkOther->Read("Launcher_TestClip", &kRead));
    ASSERT_TRUE(m_pkOther->Read("UTF8_STRING", &kRead));
    EXPECT_EQ(kRead, Bytes("the user's text"));
}

TEST_F(DesktopClipboard, RemovingAFormatNobodyOffersLeavesTheOwnerAlone)
{
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA("Launcher_Absent");
    ASSERT_TRUE(m_pkOther->Place("UTF8_STRING", Bytes("kept")));
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    std::vector<uint8_t> kRead;
    EXPECT_FALSE(wnd::GetClipboardData(uiFormat, &kRead));
    // Removing an absent format counts as success, yet it must not take the clipboard over, so the
    // other connection still owns it afterwards.
    EXPECT_TRUE(wnd::SetClipboardData(uiFormat, nullptr, 0));
    ASSERT_TRUE(wnd::CloseClipboard());
    EXPECT_TRUE(m_pkOther->OwnsClipboard());
}

TEST_F(DesktopClipboard, EmptyTakesTheClipboardWithNothingOnIt)
{
    ASSERT_TRUE(m_pkOther->Place("UTF8_STRING", Bytes("gone")));
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    // The ownership changes even though nothing is offered, so the text placed before is gone for
    // other programs too.
    ASSERT_TRUE(wnd::EmptyClipboard());
    ASSERT_TRUE(wnd::CloseClipboard());
    EXPECT_FALSE(m_pkOther->OwnsClipboard());
    EXPECT_FALSE(m_pkOther->Offers("UTF8_STRING"));
}

// A plain TEST without the fixture: it needs no virtual server and runs even where the tests above
// are skipped. It relies on no server answering at display 4093.
TEST(DesktopClipboardConnect, AnUnknownDisplayFallsBackToTheProcess)
{
    EXPECT_EQ(wnd::X11Clipboard::Connect(":4093"), nullptr);
    EXPECT_FALSE(wnd::UseDesktopClipboard(":4093"));
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA("Marova_Fallback");
    ASSERT_TRUE(wnd::OpenClipboard(nullptr));
    // After the failed connection, setting and getting must still work inside the process.
    ASSERT_TRUE(wnd::SetClipboardData(uiFormat, "x", 1));
    std::vector<uint8_t> kRead;
    EXPECT_TRUE(wnd::GetClipboardData(uiFormat, &kRead));
    ASSERT_TRUE(wnd::CloseClipboard());
    wnd::UseDesktopClipboard("");
}
}
