/*
 * Tests the help window, which hands a guide page to the web browser and keeps a browser rectangle
 * aligned with its panel. The fixture allows one host and replaces the opener with a function that
 * only logs addresses, so no real browser starts. Opening the window asks for the page, Update
 * places the rectangle from the owner's origin, and command 1 destroys the browser and tells the
 * owner. The host and the opener are set outside the fixture object, so each test must put them
 * back.
 */
#include "client/windows/help/HelpWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/browser/WebBrowser.h"

#include <string>
#include <vector>

namespace
{
// Supplies the game window's origin from fields a test can change between frames, and counts close
// requests. It does not close the window itself, so tests do that through Ui().CloseWindow.
class RecordingHelpOwner : public HelpWinOwner
{
public:
    void CloseHelpWin() override { ++m_iCloses; }
    void GetMainWindowOrigin(int32_t& riX, int32_t& riY) const override
    {
        riX = m_iX;
        riY = m_iY;
    }
    int m_iCloses = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
};
}  // namespace

class HelpWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(browser::SetAllowedHost("guide.example.org"));
        // Returning true reports that the browser took the page.
        browser::SetOpener([this](const std::string& kAddress) {
            m_kOpened.push_back(kAddress);
            return true;
        });
        RegisterWebCtrlClass();
    }
    // Undoes SetUp in reverse order, with the base fixture last.
    void TearDown() override
    {
        UnregisterWebCtrlClass();
        // The logging opener holds a pointer to this fixture and must not stay installed after it
        // is gone.
        browser::SetOpener({});
        browser::SetAllowedHost("");
        WindowTest::TearDown();
    }
    RecordingHelpOwner m_kGame;
    std::vector<std::string> m_kOpened;
};

TEST_F(HelpWinTest, TheBrowserRectangleCoversThePanelAndFollowsTheGameWindow)
{
    HelpWin* pkWin = CreateHelpWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    const HelpWin::Rect& kPanel = pkWin->GetPanelRect();
    EXPECT_EQ(kPanel.iX, 10);
    EXPECT_EQ(kPanel.iY, 24);
    EXPECT_EQ(kPanel.iWidth, 280);
    EXPECT_EQ(kPanel.iHeight, 206);
    pkWin->SetPosition(40, 30);
    pkWin->ComputeBrowserRect();
    const HelpWin::Rect& kRect = pkWin->GetBrowserRect();
    // The browser starts at the panel's left edge and 2 pixels below its top, and is 8 narrower
    // and 10 lower: x 40 + 10, y 30 + 24 + 2, width 280 - 8, height 206 - 10.
    EXPECT_EQ(kRect.iX, 50);
    EXPECT_EQ(kRect.iY, 56);
    EXPECT_EQ(kRect.iWidth, 272);
    EXPECT_EQ(kRect.iHeight, 196);

    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    ASSERT_NE(pkWin->GetBrowser(), nullptr);
    EXPECT_EQ(m_kOpened, std::vector<std::string>{"https://guide.example.org/swf/beginners_guide.html"});
    // Opened centred on the screen.
    EXPECT_EQ(pkWin->GetX(), (static_cast<int32_t>(Ui().GetScreenWidth()) - 300) / 2);
    m_kGame.m_iX = 100;
    m_kGame.m_iY = 200;
    pkWin->Update(0.0f);
    // Placement adds three offsets: the game window's origin, the help window's position in it,
    // and the browser's offset in the help window (10 across, 24 + 2 down).
    EXPECT_EQ(pkWin->GetPlacedRect().iX, 100 + pkWin->GetX() + 10);
    EXPECT_EQ(pkWin->GetPlacedRect().iY, 200 + pkWin->GetY() + 26);
    EXPECT_EQ(pkWin->GetBrowser()->GetWidth(), 272);
    // The game window moves: the browser follows on the next frame.
    m_kGame.m_iX = 300;
    pkWin->Update(0.0f);
    EXPECT_EQ(pkWin->GetPlacedRect().iX, 300 + pkWin->GetX() + 10);
}

TEST_F(HelpWinTest, OpeningTwiceMakesOneBrowserAndClosingDestroysIt)
{
    HelpWin* pkWin = CreateHelpWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // The result is left unchecked because only the number of opened pages matters here.
    Ui().OpenWindow(pkWin);
    EXPECT_EQ(m_kOpened.size(), 1u);
    pkWin->OnEvent5(1, 0);
    EXPECT_EQ(pkWin->GetBrowser(), nullptr);
    EXPECT_FALSE(pkWin->IsBrowserOpen());
    EXPECT_EQ(m_kGame.m_iCloses, 1);
    pkWin->OnEvent5(2, 0);  // other commands do nothing
    EXPECT_EQ(m_kGame.m_iCloses, 1);
    // The owner only counted the request, so the window is still open in the UI and has to be
    // closed before it can be opened afresh.
    Ui().CloseWindow(pkWin);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_EQ(m_kOpened.size(), 2u) << "a new browser after closing";
}

TEST_F(HelpWinTest, NoPageLeavesTheHostAndNoBrowserIsNotPlaced)
{
    // Without a configured host the address is refused: nothing is opened or placed.
    browser::SetAllowedHost("");
    HelpWin* pkWin = CreateHelpWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_TRUE(m_kOpened.empty());
    m_kGame.m_iX = 100;
    pkWin->Update(0.0f);
    // The origin has changed and a frame has run, so a width of 0 shows that Update places nothing
    // without a browser.
    EXPECT_EQ(pkWin->GetPlacedRect().iWidth, 0);

    // A build without the title or the panel yields no window.
    for (const char* pcMissing : {"WinTitle", "Panel01"})
    {
        // Overwrites the window's scene file with one lacking a single node. Each round starts
        // from the full set of nodes, so just one is missing at a time.
        UiSceneWriter kCut;
        AddHelpSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcMissing));
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/HelpWin.nif"));
        EXPECT_EQ(CreateHelpWin(nullptr, &m_kGame), nullptr) << pcMissing;
    }
}

// The guide is never drawn in the window: its panel says where the page went or why it is not
// shown, at each opening.
TEST_F(HelpWinTest, ThePanelSaysWhereTheGuideWentOrWhyItIsNotShown)
{
    HelpWin* pkWin = CreateHelpWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetNotice(), nullptr);
    // The notice stands inside the panel (8 pixels in), not at the window's corner where the
    // panel's image leaves its node.
    EXPECT_EQ(pkWin->GetNotice()->GetX(), pkWin->GetPanelRect().iX + 8);
    EXPECT_EQ(pkWin->GetNotice()->GetY(), pkWin->GetPanelRect().iY + 8);
    // One opening: the allowed host, whether the browser accepts the page, and words the notice
    // must contain.
    struct Case
    {
        const char* pcHost;
        bool bBrowserTakes;
        const char* pcWords;
    };
    const Case kCases[] = {
        {"guide.example.org", true, "opened in your web browser"},
        {"", true, "no web address is set"},
        {"guide.example.org", false, "could not open"},
    };
    for (const Case& kCase : kCases)
    {
        browser::SetAllowedHost(kCase.pcHost);
        // Refers to the current case instead of copying it, so it is replaced in each round and
        // the last one is dropped in TearDown.
        browser::SetOpener([&](const std::string&) { return kCase.bBrowserTakes; });
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        ASSERT_NE(pkWin->GetNotice()->GetText(), nullptr) << kCase.pcWords;
        EXPECT_NE(std::string(pkWin->GetNotice()->GetText()).find(kCase.pcWords), std::string::npos)
            << pkWin->GetNotice()->GetText();
        // Both the browser and the window are closed, so the next round is a real opening that
        // writes the notice again.
        pkWin->OnEvent5(1, 0);
        Ui().CloseWindow(pkWin);
    }
}
