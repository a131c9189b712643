// The message box drawn on the X display: its layout (lines, width, buttons), and the box itself
// on a virtual X server, answered by Enter, Escape, a button click and the window's close as a
// player would (events sent by a second connection).
#include "platform/window/X11MessageBox.h"
#include "platform/window/tests/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Six pixels per character, as a fixed-width font.
int Measure(const std::string& kText)
{
    // A width that depends on the length alone lets the expected values be worked out by hand: 73
    // characters give 438 pixels, 74 give 444.
    return static_cast<int>(kText.size()) * 6;
}

TEST(X11MessageBoxLayout, LinesBreakAtLineEndsAndBeforeTheTextWidth)
{
    const struct
    {
        std::string kText;
        // The expected lines in order. "\r\n" counts as one break, and an empty text still gives
        // one empty line. The fourth text is 75 characters or 450 pixels, so it breaks at its
        // blank; the 80-character word takes 480 pixels and stays whole.
        std::vector<std::string> kLines;
    } kCases[] = {
        {"Game Data Initialize Fail!", {"Game Data Initialize Fail!"}},
        {"first\r\nsecond", {"first", "second"}},
        {"", {""}},
        // 440 pixels hold 73 characters: the 74th starts a new line at the last blank.
        {std::string(70, 'a') + " bbbb", {std::string(70, 'a'), "bbbb"}},
        // A word wider than the line stands alone, unbroken.
        {std::string(80, 'c') + " d", {std::string(80, 'c'), "d"}},
    };
    for (const auto& kCase : kCases)
    {
        // The arguments after the text are the number of buttons, the height of a line in pixels
        // and the function that measures a text's width.
        const wnd::X11BoxLayout kLayout = wnd::LayOutX11Box(kCase.kText.c_str(), 1, 15, Measure);
        EXPECT_EQ(kLayout.kLines, kCase.kLines) << kCase.kText;
    }
    // At most 24 lines.
    std::string kMany;
    // Forty line ends would give at least forty lines without the limit.
    for (int i = 0; i < 40; ++i)
        kMany += "line\n";
    EXPECT_EQ(wnd::LayOutX11Box(kMany.c_str(), 1, 15, Measure).kLines.size(), 24u);
}

TEST(X11MessageBoxLayout, ButtonsStandCentredInOneRowUnderTheLines)
{
    const wnd::X11BoxLayout kOne = wnd::LayOutX11Box("short", 1, 15, Measure);
    // Five characters need 30 pixels, or 70 with the side margins, so the least width of 280
    // applies here.
    EXPECT_EQ(kOne.iWidth, 280);
    ASSERT_EQ(kOne.kButtons.size(), 1u);
    EXPECT_EQ(kOne.kButtons[0].iX + kOne.kButtons[0].iWidth / 2, 140);
    // The top margin of 20, one line of 15 and a gap of 20 put the button at 55.
    EXPECT_EQ(kOne.kButtons[0].iY, 20 + 15 + 20);
    EXPECT_EQ(kOne.iHeight, kOne.kButtons[0].iY + kOne.kButtons[0].iHeight + 20);
    // A wide line widens the box; two buttons share the row without overlapping.
    const std::string kWide = std::string(60, 'w') + "\nx";
    const wnd::X11BoxLayout kTwo = wnd::LayOutX11Box(kWide.c_str(), 2, 15, Measure);
    // Sixty characters take 360 pixels, and a margin of 20 on each side makes 400, which is above
    // the least width.
    EXPECT_EQ(kTwo.iWidth, 360 + 40);
    ASSERT_EQ(kTwo.kButtons.size(), 2u);
    EXPECT_LT(kTwo.kButtons[0].iX + kTwo.kButtons[0].iWidth, kTwo.kButtons[1].iX);
    // The space left of the first button equals the space right of the second, so the row as a
    // whole is centred.
    EXPECT_EQ(kTwo.kButtons[0].iX, kTwo.iWidth - (kTwo.kButtons[1].iX + kTwo.kButtons[1].iWidth));
    // The text has two lines, which puts the row at 20 + 30 + 20 = 70.
    EXPECT_EQ(kTwo.kButtons[0].iY, 20 + 2 * 15 + 20);
}

wnd_test::VirtualDisplay* g_pkBoxDisplay = nullptr;

class X11MessageBoxOnDisplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The centring checks count on this screen size of 640 by 480, and Pixel counts on the
        // 24-bit depth.
        g_pkBoxDisplay = new wnd_test::VirtualDisplay("640x480x24");
        if (!g_pkBoxDisplay->Start())
        {
            delete g_pkBoxDisplay;
            g_pkBoxDisplay = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        if (g_pkBoxDisplay)
            g_pkBoxDisplay->Stop();
        delete g_pkBoxDisplay;
        g_pkBoxDisplay = nullptr;
    }
    void SetUp() override
    {
        if (!g_pkBoxDisplay)
            GTEST_SKIP() << "no virtual X server (Xvfb) on this machine";
        // This connection is separate from the one the box opens for itself from the same display
        // name, so events arrive as from another program.
        m_pkPlayer = XOpenDisplay(g_pkBoxDisplay->Name().c_str());
        ASSERT_NE(m_pkPlayer, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skip or a failed connection. The pointer is null then, and
        // XCloseDisplay must not be given a null display.
        if (m_pkPlayer)
            XCloseDisplay(m_pkPlayer);
    }

    // The box's window once it is shown (found by its title), with its place on the screen.
    Window FindBox(const char* pcTitle, int& riX, int& riY, int iSeconds = 20)
    {
        const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
        // The body runs before the deadline is tested, so iSeconds of 0 still looks exactly once.
        // The check that the box is gone uses this.
        do
        {
            Window kRoot = 0, kParent = 0;
            Window* pkChildren = nullptr;
            unsigned uiCount = 0;
            // Only direct children of the root window are listed, so the search relies on no
            // window manager putting the box inside a frame window. The positions found are then
            // screen positions as well.
            XQueryTree(m_pkPlayer, DefaultRootWindow(m_pkPlayer), &kRoot, &kParent, &pkChildren, &uiCount);
            Window kFound = 0;
            for (unsigned i = 0; i < uiCount && kFound == 0; ++i)
            {
                char* pcName = nullptr;
                XWindowAttributes kAttributes{};
                // A window can exist with its title set before it is shown. Asking for IsViewable
                // keeps the search waiting until the box is really on the screen.
                if (XFetchName(m_pkPlayer, pkChildren[i], &pcName) != 0 && pcName != nullptr &&
                    std::strcmp(pcName, pcTitle) == 0 && XGetWindowAttributes(m_pkPlayer, pkChildren[i], &kAttributes) &&
                    kAttributes.map_state == IsViewable)
                {
                    kFound = pkChildren[i];
                    riX = kAttributes.x;
                    riY = kAttributes.y;
                }
                // Xlib allocates the name for each child, so it is freed whether or not the title
                // matched.
                if (pcName != nullptr)
                    XFree(pcName);
            }
            if (pkChildren != nullptr)
                XFree(pkChildren);
            // The return waits until the child list has been freed.
            if (kFound != 0)
                return kFound;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < kDeadline);
        return 0;
    }
    // The event is built by hand and addressed to the box's window, so the box needs no keyboard
    // focus to receive it.
    void SendKey(Window kBox, KeySym kKey)
    {
        XEvent kEvent{};
        kEvent.xkey.type = KeyPress;
        kEvent.xkey.display = m_pkPlayer;
        kEvent.xkey.window = kBox;
        kEvent.xkey.root = DefaultRootWindow(m_pkPlayer);
        // A key event carries a keycode, not a symbol, so XK_Return and XK_Escape are first
        // translated through the server's keyboard mapping.
        kEvent.xkey.keycode = XKeysymToKeycode(m_pkPlayer, kKey);
        kEvent.xkey.same_screen = True;
        XSendEvent(m_pkPlayer, kBox, True, KeyPressMask, &kEvent);
        // Xlib buffers requests. Without the flush the event could stay in this process while the
        // test waits for the box's answer.
        XFlush(m_pkPlayer);
    }
    void SendClick(Window kBox, int iX, int iY)
    {
        // A click is a press followed by a release at the same point. The coordinates count from
        // the box's own corner, not from the screen's.
        for (int iType : {ButtonPress, ButtonRelease})
        {
            XEvent kEvent{};
            kEvent.xbutton.type = iType;
            kEvent.xbutton.display = m_pkPlayer;
            kEvent.xbutton.window = kBox;
            kEvent.xbutton.button = Button1;
            kEvent.xbutton.x = iX;
            kEvent.xbutton.y = iY;
            kEvent.xbutton.same_screen = True;
            XSendEvent(m_pkPlayer, kBox, True, iType == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &kEvent);
        }
        XFlush(m_pkPlayer);
    }
    void SendClose(Window kBox)
    {
        XEvent kEvent{};
        kEvent.xclient.type = ClientMessage;
        kEvent.xclient.window = kBox;
        // A window manager asks a window to close with this message: WM_PROTOCOLS as the type and
        // WM_DELETE_WINDOW as the first of its 32-bit items.
        kEvent.xclient.message_type = XInternAtom(m_pkPlayer, "WM_PROTOCOLS", False);
        kEvent.xclient.format = 32;
        kEvent.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pkPlayer, "WM_DELETE_WINDOW", False));
        // With an empty event mask the server delivers the message to the client that created the
        // window, whichever events that client selected.
        XSendEvent(m_pkPlayer, kBox, False, NoEventMask, &kEvent);
        XFlush(m_pkPlayer);
    }
    // The box's layout as the box makes it with the server's "fixed" font.
    wnd::X11BoxLayout BoxWithFixedFont(size_t uiButtons)
    {
        XFontStruct* pkFont = XLoadQueryFont(m_pkPlayer, "fixed");
        EXPECT_NE(pkFont, nullptr);
        if (pkFont == nullptr)
            return {};
        // The layout is worked out a second time here to learn where the buttons are. It matches
        // the real box only while font, line height, text and number of buttons are the same on
        // both sides.
        const wnd::X11BoxLayout kLayout = wnd::LayOutX11Box(
            "Game Data Initialize Fail!", uiButtons, pkFont->ascent + pkFont->descent + 2,
            [pkFont](const std::string& kText) { return XTextWidth(pkFont, kText.data(), static_cast<int>(kText.size())); });
        // The measuring function uses the font, so the font is freed only after the layout is
        // complete.
        XFreeFont(m_pkPlayer, pkFont);
        return kLayout;
    }
    // The colour of a screen pixel as 0xRRGGBB.
    unsigned long Pixel(int iX, int iY)
    {
        // An image taken from the root window includes the visible windows on top of it, so this
        // reads the box as it appears on the screen.
        XImage* pkImage = XGetImage(m_pkPlayer, DefaultRootWindow(m_pkPlayer), iX, iY, 1, 1, AllPlanes, ZPixmap);
        // A failed read counts as black, which the drawing check below treats as not yet drawn.
        if (pkImage == nullptr)
            return 0;
        const unsigned long ulPixel = XGetPixel(pkImage, 0, 0) & 0xFFFFFF;
        XDestroyImage(pkImage);
        return ulPixel;
    }

    Display* m_pkPlayer = nullptr;
};

TEST_F(X11MessageBoxOnDisplay, EachWayOfAnsweringGivesItsButtonAndTheBoxIsGoneAfter)
{
    const std::string kName = g_pkBoxDisplay->Name();
    const std::vector<std::string> kButtons = {"Yes", "No"};
    enum class Answer
    {
        kEnter,
        kEscape,
        kClickSecond,
        kClickFirst,
        kClose,
    };
    // The box is called with 0 as the button for Enter and 1 as the button for Escape and for
    // closing, so "Yes" is 0 and "No" is 1 in the expected results.
    const struct
    {
        Answer eAnswer;
        int iExpected;
    } kCases[] = {{Answer::kEnter, 0}, {Answer::kEscape, 1}, {Answer::kClickSecond, 1}, {Answer::kClickFirst, 0},
                  {Answer::kClose, 1}};
    for (const auto& kCase : kCases)
    {
        // A failure message shows the answer as its number in the enum, for example 3 for
        // kClickFirst.
        SCOPED_TRACE(static_cast<int>(kCase.eAnswer));
        // The call returns only once the box is answered, so it runs on its own thread while this
        // one plays the user. The future's destructor waits for that thread, which keeps the
        // captured references valid.
        auto kResult = std::async(std::launch::async, [&] {
            return wnd::ShowX11MessageBox(kName.c_str(), "Start-up", "Game Data Initialize Fail!", kButtons, 0, 1);
        });
        int iX = 0, iY = 0;
        const Window kBox = FindBox("Start-up", iX, iY);
        ASSERT_NE(kBox, 0u);
        // The box stands centred on the screen and its face is drawn.
        const wnd::X11BoxLayout kLayout = BoxWithFixedFont(2);
        EXPECT_EQ(iX, (640 - kLayout.iWidth) / 2);
        EXPECT_EQ(iY, (480 - kLayout.iHeight) / 2);
        // A window can be on the screen before its content is drawn, so the pixel is polled until
        // it turns white. The point (4, 4) lies in the margin, clear of text and buttons. Calling
        // get() at once blocks this thread, so m_pkPlayer is used by one thread at a time.
        EXPECT_EQ(std::async(std::launch::async, [&] {
                      const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                      while (Pixel(iX + 4, iY + 4) != 0xFFFFFF && std::chrono::steady_clock::now() < kDeadline)
                          std::this_thread::sleep_for(std::chrono::milliseconds(10));
                      return Pixel(iX + 4, iY + 4);
                  }).get(),
                  0xFFFFFFu);
        // The box must still be waiting after 100 milliseconds, so the result checked later comes
        // from the event sent below.
        EXPECT_EQ(kResult.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        switch (kCase.eAnswer)
        {
        case Answer::kEnter: SendKey(kBox, XK_Return); break;
        case Answer::kEscape: SendKey(kBox, XK_Escape); break;
        case Answer::kClose: SendClose(kBox); break;
        case Answer::kClickFirst:
        case Answer::kClickSecond:
        {
            // The button's rectangle counts from the box's corner, as the click's coordinates do,
            // so its centre can be passed on unchanged.
            const wnd::X11BoxRect& kButton = kLayout.kButtons[kCase.eAnswer == Answer::kClickFirst ? 0 : 1];
            SendClick(kBox, kButton.iX + kButton.iWidth / 2, kButton.iY + kButton.iHeight / 2);
            break;
        }
        }
        ASSERT_EQ(kResult.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(kResult.get(), kCase.iExpected);
        XSync(m_pkPlayer, False);
        // With 0 seconds there is a single look and no waiting: the window must already be gone
        // when the result is ready.
        EXPECT_EQ(FindBox("Start-up", iX, iY, 0), 0u);
    }
}

TEST(X11MessageBox, NoDisplayOrNoButtonShowsNothing)
{
    // Both calls return at once with -1, which cannot be mistaken for the index of a button: first
    // for a display that cannot be opened, then for an empty button list.
    EXPECT_EQ(wnd::ShowX11MessageBox(":99999", "t", "x", {"OK"}, 0, 0), -1);
    EXPECT_EQ(wnd::ShowX11MessageBox(nullptr, "t", "x", {}, 0, 0), -1);
}
}  // namespace
