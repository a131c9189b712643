// The web control through a fake browser opener: creation text and WM_SETTEXT navigate, form data
// after "?" goes as a POST body, over-long texts and refused addresses open nothing.
#include "client/ui/controls/WebCtrl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// Replaces the real browser with a callback that records each address and, for local pages, their
// text. Allowed host, opener and window class are global state, so they are set for each test and
// the first two cleared after it.
class WebCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(browser::SetAllowedHost("game.example.com"));
        // The callback captures this fixture, so TearDown has to remove it before the object goes
        // away. Page text is copied at opening time because the file is deleted later.
        browser::SetOpener([this](const std::string& kAddress) {
            m_kOpened.push_back(kAddress);
            if (kAddress.rfind("file://", 0) == 0)
            {
                std::ifstream kFile(kAddress.substr(7));
                std::stringstream kText;
                kText << kFile.rdbuf();
                m_kPages.push_back(kText.str());
            }
            return true;
        });
        ASSERT_TRUE(RegisterWebCtrlClass());
    }
    void TearDown() override
    {
        ReleaseBrowser();
        EXPECT_TRUE(browser::GetPostPages().empty());
        browser::SetOpener(nullptr);
        browser::SetAllowedHost("");
    }
    std::vector<std::string> m_kOpened;
    std::vector<std::string> m_kPages;
};
}  // namespace

TEST_F(WebCtrlTest, FormDataAfterTheQuestionMarkIsPostedWithTheFormContentType)
{
    // The opener gets a local page holding a form instead of the address. The form's action is the
    // part before "?", and each name=value pair becomes a field.
    std::unique_ptr<WebCtrlWindow> spWindow =
        WebCtrlWindow::Create("https://game.example.com/shop.asp?id=5&page=2", 0, 0, 1020, 768);
    ASSERT_TRUE(spWindow);
    EXPECT_EQ(spWindow->GetLastResult(), browser::OpenResult::Opened);
    ASSERT_EQ(m_kPages.size(), 1u);
    EXPECT_NE(m_kPages[0].find("action=\"https://game.example.com/shop.asp\""), std::string::npos);
    EXPECT_NE(m_kPages[0].find("enctype=\"application/x-www-form-urlencoded\""), std::string::npos);
    EXPECT_NE(m_kPages[0].find("name=\"id\" value=\"5\""), std::string::npos);
    EXPECT_NE(m_kPages[0].find("name=\"page\" value=\"2\""), std::string::npos);
    // The window's destruction removes the page.
    spWindow.reset();
    EXPECT_TRUE(browser::GetPostPages().empty());
}

TEST_F(WebCtrlTest, AnAddressWithoutFormDataIsAPlainRequestAndSetTextNavigates)
{
    std::unique_ptr<WebCtrlWindow> spWindow = WebCtrlWindow::Create("https://game.example.com/guide.html", 0, 0, 10, 10);
    ASSERT_TRUE(spWindow);
    // The text travels as a pointer in the last message argument.
    spWindow->SendMessage(WEBCTRL_WM_SETTEXT, 0, reinterpret_cast<intptr_t>("https://game.example.com/next.html"));
    EXPECT_EQ(m_kOpened, (std::vector<std::string>{"https://game.example.com/guide.html", "https://game.example.com/next.html"}));
    EXPECT_EQ(spWindow->GetWindowText(), "https://game.example.com/guide.html");  // the text itself stays
    spWindow->SendMessage(WEBCTRL_WM_HIDE, 0, 0);
    EXPECT_FALSE(spWindow->IsShown());
    spWindow->SendMessage(WEBCTRL_WM_SHOW, 0, 0);
    EXPECT_TRUE(spWindow->IsShown());
    // Width is in the low 16 bits and height in the high 16: 300 + 200 * 65536 = 13107500.
    spWindow->SendMessage(WEBCTRL_WM_SIZE, 0, 300 | (200 << 16));
    EXPECT_EQ(spWindow->GetWidth(), 300);
    EXPECT_EQ(spWindow->GetHeight(), 200);
}

TEST_F(WebCtrlTest, LongTextsRefusedAddressesAndAnUnregisteredClassOpenNothing)
{
    std::unique_ptr<WebCtrlWindow> spWindow = WebCtrlWindow::Create("", 0, 0, 10, 10);
    ASSERT_TRUE(spWindow);
    // The prefix is 25 characters, so 231 letters bring the text to 256, the first length refused.
    // One character fewer, 255, still opens.
    const std::string kLong = "https://game.example.com/" + std::string(256 - 25, 'a');
    ASSERT_EQ(kLong.size(), 256u);
    spWindow->SendMessage(WEBCTRL_WM_SETTEXT, 0, reinterpret_cast<intptr_t>(kLong.c_str()));
    EXPECT_EQ(spWindow->GetLastResult(), browser::OpenResult::Refused);
    EXPECT_EQ(WebCtrlNavigate(kLong.substr(0, 255).c_str()), browser::OpenResult::Opened);
    // The host is the allowed one, but the scheme is http instead of https.
    EXPECT_EQ(WebCtrlNavigate("http://game.example.com/x?a=1"), browser::OpenResult::Refused);
    EXPECT_EQ(WebCtrlNavigate("?a=1"), browser::OpenResult::Refused);
    // The single opening is the 255-character address; the refused ones did not reach the opener.
    EXPECT_EQ(m_kOpened.size(), 1u);
    EXPECT_TRUE(m_kPages.empty());
    // Registering twice is fine; without the class no window is made.
    EXPECT_TRUE(RegisterWebCtrlClass());
    EXPECT_TRUE(UnregisterWebCtrlClass());
    EXPECT_FALSE(UnregisterWebCtrlClass());
    EXPECT_FALSE(WebCtrlWindow::Create("https://game.example.com/", 0, 0, 1, 1));
}
