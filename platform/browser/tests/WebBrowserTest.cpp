// Web pages through a fake opener: allowed and refused addresses, the POST page (its fields,
// escaping, permissions and removal) and the opener's failures.
#include "platform/browser/WebBrowser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace browser;

namespace
{
// Installs an opener that records each address, reads a file page as a browser would, and answers
// m_bAccept. Each test starts with shop.example.com as the allowed host.
class WebBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetAllowedHost("shop.example.com"));
        // The lambda captures the fixture, so TearDown has to uninstall it before the fixture is
        // destroyed.
        SetOpener([this](const std::string& kAddress) {
            m_kOpened.push_back(kAddress);
            // The page is read inside the call because a refused POST deletes it as soon as the
            // opener returns.
            if (kAddress.rfind("file://", 0) == 0)
            {
                // What the browser reads while the page exists.
                const std::string kPath = kAddress.substr(7);
                struct stat kStat = {};
                // Keeps the permission bits only; 0 means the file could not be examined.
                m_uiMode = stat(kPath.c_str(), &kStat) == 0 ? (kStat.st_mode & 0777) : 0;
                std::ifstream kFile(kPath);
                std::stringstream kText;
                kText << kFile.rdbuf();
                m_kPage = kText.str();
            }
            return m_bAccept;
        });
    }
    void TearDown() override
    {
        // Takes away any page a test left behind and fails the test if that is not possible.
        EXPECT_TRUE(RemovePostPages());
        SetOpener(nullptr);
        // The state is shared by the whole process, so the host is cleared for the tests that
        // follow.
        SetAllowedHost("");
    }

    std::vector<std::string> m_kOpened;
    std::string m_kPage;
    unsigned m_uiMode = 0;
    // Set to false to play a browser that does not take the address.
    bool m_bAccept = true;
};
}  // namespace

TEST_F(WebBrowserTest, OnlyHttpsAddressesOnTheConfiguredHostAreOpened)
{
    const struct
    {
        const char* pcAddress;
        bool bAllowed;
    } akCases[] = {
        {"https://shop.example.com/shop.asp", true},
        {"HTTPS://SHOP.example.com:8443/a?b=c", true},
        {"https://shop.example.com", true},
        {"http://shop.example.com/shop.asp", false},
        {"shop.asp", false},
        {"file:///etc/passwd", false},
        {"https://shop.example.com.evil.net/", false},
        {"https://evil.net/?shop.example.com", false},
        {"https://shop.example.com@evil.net/", false},
        {"https://user@shop.example.com/", false},
        {"https://shop.example.com:/", false},
        {"https://shop.example.com:80a/", false},
        {"https://shop.example.com/a b", false},
        {"https://shop.example.com/\"><script>", false},
        {"https://shop.example.com/\n", false},
        {"", false},
    };
    for (const auto& kCase : akCases)
        EXPECT_EQ(OpenPage(kCase.pcAddress), kCase.bAllowed ? OpenResult::Opened : OpenResult::Refused) << kCase.pcAddress;
    // One call for each allowed case; refused addresses never reach the opener.
    EXPECT_EQ(m_kOpened.size(), 3u);
    // No host configured: nothing is allowed; host names with other characters are refused.
    EXPECT_FALSE(SetAllowedHost("a/b"));
    // The failed call left the earlier host in place.
    EXPECT_EQ(GetAllowedHost(), "shop.example.com");
    SetAllowedHost("");
    EXPECT_EQ(OpenPage("https://shop.example.com/"), OpenResult::Refused);
}

// A web root of a local folder lets the files below it open, and nothing else.
TEST_F(WebBrowserTest, ALocalWebRootOpensOnlyTheFilesOfItsFolder)
{
    // The trailing '/' is dropped from the stored root, and choosing a folder clears the host set
    // in SetUp.
    ASSERT_TRUE(SetWebRoot("file:///opt/game/Web/"));
    EXPECT_EQ(GetWebRoot(), "file:///opt/game/Web");
    EXPECT_EQ(GetAllowedHost(), "");
    const struct
    {
        const char* pcAddress;
        bool bAllowed;
    } akCases[] = {
        {"file:///opt/game/Web/swf/beginners_guide.html", true},
        {"FILE:///opt/game/Web/mall.html", true},
        {"file:///opt/game/Web", false},
        {"file:///opt/game/Web/", false},
        {"file:///opt/game/Webber/mall.html", false},
        {"file:///opt/game/Web/../secret.html", false},
        {"file:///opt/game/Web/./mall.html", false},
        {"file:///opt/game/Web/%2e%2e/secret.html", false},
        {"file:///opt/game/Web/mall.html?a=1", false},
        {"file:///opt/game/Web/mall.html#top", false},
        {"file:///opt/game/Web/a b.html", false},
        {"file:///etc/passwd", false},
        {"https://shop.example.com/shop.asp", false},
    };
    for (const auto& kCase : akCases)
        EXPECT_EQ(OpenPage(kCase.pcAddress), kCase.bAllowed ? OpenResult::Opened : OpenResult::Refused) << kCase.pcAddress;
    // Addresses reach the opener exactly as given: the upper-case scheme is accepted but not
    // rewritten.
    EXPECT_EQ(m_kOpened, (std::vector<std::string>{"file:///opt/game/Web/swf/beginners_guide.html",
                                                   "FILE:///opt/game/Web/mall.html"}));
    // Roots that are neither: nothing changes.
    for (const char* pcRoot : {"file://relative/Web", "file:///opt/../Web", "file:///opt/a b", "http://host", "ftp://x",
                               "https://a/b", "file://"})
    {
        // Each root breaks one rule: a relative folder, a ".." part, a space, a scheme other than
        // https or file, a path behind the host, or no folder at all.
        EXPECT_FALSE(SetWebRoot(pcRoot)) << pcRoot;
        EXPECT_EQ(GetWebRoot(), "file:///opt/game/Web") << pcRoot;
    }
    // An https root is the allowed host.
    ASSERT_TRUE(SetWebRoot("https://shop.example.com"));
    EXPECT_EQ(GetAllowedHost(), "shop.example.com");
    // Switching to a host root closes the folder that was open before.
    EXPECT_EQ(OpenPage("file:///opt/game/Web/mall.html"), OpenResult::Refused);
    EXPECT_EQ(OpenPage("https://shop.example.com/x"), OpenResult::Opened);
    ASSERT_TRUE(SetWebRoot(""));
    EXPECT_EQ(GetWebRoot(), "");
    EXPECT_EQ(OpenPage("https://shop.example.com/x"), OpenResult::Refused);
}

TEST_F(WebBrowserTest, PostGoesThroughAPrivateSelfSubmittingPageRemovedAfterwards)
{
    // The values are chosen to need both decoding and escaping: "a%26b+c" decodes to "a&b c" and
    // is written as "a&amp;b c", while "%22%3E%3C" decodes to a quote and two angle brackets.
    ASSERT_EQ(PostPage("https://shop.example.com/shop.asp", "id=5&page=2&name=a%26b+c&q=%22%3E%3C"), OpenResult::Opened);
    ASSERT_EQ(m_kOpened.size(), 1u);
    EXPECT_EQ(m_kOpened[0].rfind("file://", 0), 0u);
    // Owner read and write only, as seen by the opener while the page was in use.
    EXPECT_EQ(m_uiMode, 0600u);
    EXPECT_NE(m_kPage.find("method=\"post\""), std::string::npos);
    EXPECT_NE(m_kPage.find("action=\"https://shop.example.com/shop.asp\""), std::string::npos);
    EXPECT_NE(m_kPage.find("name=\"id\" value=\"5\""), std::string::npos);
    EXPECT_NE(m_kPage.find("name=\"page\" value=\"2\""), std::string::npos);
    EXPECT_NE(m_kPage.find("name=\"name\" value=\"a&amp;b c\""), std::string::npos);
    EXPECT_NE(m_kPage.find("name=\"q\" value=\"&quot;&gt;&lt;\""), std::string::npos);
    EXPECT_NE(m_kPage.find("document.forms[0].submit()"), std::string::npos);
    ASSERT_EQ(GetPostPages().size(), 1u);
    // Copied, because RemovePostPages empties the list the reference points into.
    const std::string kPath = GetPostPages()[0];
    // After a successful POST the page is still there; it goes only with the explicit removal
    // below.
    EXPECT_EQ(access(kPath.c_str(), F_OK), 0);
    EXPECT_TRUE(RemovePostPages());
    EXPECT_NE(access(kPath.c_str(), F_OK), 0);
    EXPECT_TRUE(GetPostPages().empty());
}

TEST_F(WebBrowserTest, APostToARefusedAddressWritesNoPage)
{
    EXPECT_EQ(PostPage("https://evil.net/x", "a=1"), OpenResult::Refused);
    EXPECT_TRUE(m_kOpened.empty());
    // The address is checked before a file is created, so there is nothing to clean up.
    EXPECT_TRUE(GetPostPages().empty());
}

TEST_F(WebBrowserTest, ABrowserThatRefusesIsAFailureAndLeavesNoPage)
{
    // The opener still records the address and reads the page, but reports failure.
    m_bAccept = false;
    EXPECT_EQ(OpenPage("https://shop.example.com/"), OpenResult::Failed);
    // Here the page was written and handed over, so PostPage itself has to delete it after the
    // refusal.
    EXPECT_EQ(PostPage("https://shop.example.com/", "a=1"), OpenResult::Failed);
    EXPECT_TRUE(GetPostPages().empty());
}

TEST_F(WebBrowserTest, TheNextRequestRemovesTheLastPostPage)
{
    ASSERT_EQ(PostPage("https://shop.example.com/a", "x=1"), OpenResult::Opened);
    const std::string kPath = GetPostPages().at(0);
    ASSERT_EQ(OpenPage("https://shop.example.com/b"), OpenResult::Opened);
    // OpenPage clears old POST pages before it does anything else, so the first page is gone
    // although the second request wrote none.
    EXPECT_NE(access(kPath.c_str(), F_OK), 0);
}

TEST(WebBrowserDesktopTest, AMissingDesktopOpenerIsAFailure)
{
    // With no xdg-open on the search path the spawn fails and that is reported.
    const char* pcPath = getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string kSaved = pcPath != nullptr ? pcPath : "";
    // The program is looked up by name on PATH, so a folder that does not exist leaves nothing to
    // start.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(OpenWithDesktop("https://shop.example.com/"));
    setenv("PATH", kSaved.c_str(), 1);
}

TEST(WebBrowserDesktopTest, TheDesktopOpenerGetsTheAddressAsItsOneArgumentWithoutAShell)
{
    char acDir[] = "/tmp/webbrowser-XXXXXX";
    ASSERT_NE(mkdtemp(acDir), nullptr);
    const std::string kDir = acDir;
    {
        // The inner scope closes the stream, so the script is complete and no longer open for
        // writing when it is run.
        std::ofstream kScript(kDir + "/xdg-open");
        kScript << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << kDir << "/seen\"\nexit 0\n";
    }
    ASSERT_EQ(chmod((kDir + "/xdg-open").c_str(), 0700), 0);
    const char* pcPath = getenv("PATH");
    const std::string kSaved = pcPath != nullptr ? pcPath : "";
    // PATH holds this folder alone. The script still runs because it names /bin/sh in full and
    // uses the shell's own printf.
    setenv("PATH", kDir.c_str(), 1);
    // A shell would split this at ';' and '&' and expand $HOME and the backquotes; passed
    // directly, it arrives unchanged.
    const std::string kAddress = "https://shop.example.com/a?b=1;touch $HOME/x&c=`id`";
    EXPECT_TRUE(OpenWithDesktop(kAddress));
    {
        // An opener that fails is reported.
        std::ofstream kFailing(kDir + "/xdg-open", std::ios::trunc);
        // Truncating keeps the file's execute permission, so the new script starts and its exit
        // code 3 is what makes the call fail.
        kFailing << "#!/bin/sh\nexit 3\n";
    }
    EXPECT_FALSE(OpenWithDesktop("https://shop.example.com/"));
    setenv("PATH", kSaved.c_str(), 1);
    std::ifstream kSeen(kDir + "/seen");
    std::stringstream kText;
    kText << kSeen.rdbuf();
    // The failing script writes nothing, so this is still the first run's record: one argument,
    // equal to the address.
    EXPECT_EQ(kText.str(), "1|" + kAddress);
    unlink((kDir + "/seen").c_str());
    unlink((kDir + "/xdg-open").c_str());
    // rmdir removes empty folders only, so the files have to go first.
    rmdir(kDir.c_str());
}
