// The program's window on SDL's dummy video driver: creation, sizes, handles, full screen, its
// events through the pump, and SDL's video part following the window's life.
#include "platform/window/AppWindow.h"
#include "platform/window/EventPump.h"
#include "platform/window/SdlRuntime.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace wnd;

namespace
{
// Requires that SDL has no users before and after each test, so a window or subscription that is
// not released fails the test that left it behind.
class AppWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver is named before the test body creates a window, because SDL picks its video
        // driver when video starts.
        SdlRuntime::SetVideoDriver("dummy");
        ASSERT_EQ(SdlRuntime::GetUserCount(), 0u);
    }
    void TearDown() override
    {
        SdlRuntime::SetVideoDriver(nullptr);
        // The test body's local objects are destroyed before TearDown runs, so their windows and
        // subscriptions should already have been given back.
        EXPECT_EQ(SdlRuntime::GetUserCount(), 0u);
        EXPECT_FALSE(SdlRuntime::IsRunning(0));
    }

    // A windowed description with the given size; tests change single fields of the returned copy
    // where they need more.
    static AppWindowDesc Desc(uint32_t uiWidth, uint32_t uiHeight)
    {
        AppWindowDesc kDesc;
        kDesc.kTitle = "Window test";
        kDesc.uiWidth = uiWidth;
        kDesc.uiHeight = uiHeight;
        kDesc.bOpenGL = false;  // the dummy driver has no OpenGL
        return kDesc;
    }
};

TEST_F(AppWindowTest, CreatedWindowReportsItsSizeAndHandle)
{
    std::unique_ptr<AppWindow> spWindow = AppWindow::Create(Desc(320, 200));
    ASSERT_NE(spWindow, nullptr) << SdlRuntime::GetLastError();
    EXPECT_TRUE(SdlRuntime::IsRunning(SdlVideo));
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    spWindow->GetSize(uiWidth, uiHeight);
    EXPECT_EQ(uiWidth, 320u);
    EXPECT_EQ(uiHeight, 200u);
    // On the dummy driver the drawable area is expected to match the window size, with no scaling
    // between them.
    spWindow->GetDrawableSize(uiWidth, uiHeight);
    EXPECT_EQ(uiWidth, 320u);
    EXPECT_EQ(uiHeight, 200u);
    EXPECT_NE(spWindow->GetId(), 0u);
    EXPECT_FALSE(spWindow->HasOpenGL());
    EXPECT_FALSE(spWindow->IsFullscreen());
    EXPECT_NE(spWindow->GetSdlWindow(), nullptr);

    void* pvHandle = spWindow->GetHandle();
    EXPECT_EQ(AppWindow::FromHandle(pvHandle), spWindow.get());
    // A valid address that never came from GetHandle: FromHandle has to recognise its handles and
    // cannot just cast the pointer.
    int iNotAWindow = 0;
    EXPECT_EQ(AppWindow::FromHandle(&iNotAWindow), nullptr);
    EXPECT_EQ(AppWindow::FromHandle(nullptr), nullptr);

    // pvHandle outlives the window on purpose, to check that a stale handle gives null.
    spWindow.reset();
    EXPECT_EQ(AppWindow::FromHandle(pvHandle), nullptr);
    EXPECT_FALSE(SdlRuntime::IsRunning(0));
}

TEST_F(AppWindowTest, TwoWindowsShareVideoUntilBothAreGone)
{
    std::unique_ptr<AppWindow> spFirst = AppWindow::Create(Desc(64, 64));
    std::unique_ptr<AppWindow> spSecond = AppWindow::Create(Desc(32, 16));
    ASSERT_NE(spFirst, nullptr);
    ASSERT_NE(spSecond, nullptr);
    EXPECT_NE(spFirst->GetId(), spSecond->GetId());
    // Releasing the first window must neither stop video under the second nor disturb its handle
    // lookup.
    spFirst.reset();
    EXPECT_TRUE(SdlRuntime::IsRunning(SdlVideo));
    EXPECT_EQ(AppWindow::FromHandle(spSecond->GetHandle()), spSecond.get());
    spSecond.reset();
    EXPECT_FALSE(SdlRuntime::IsRunning(0));
}

TEST_F(AppWindowTest, RefusesSizesOutOfRange)
{
    // Zero on either side, one past the limit on either side, and the largest 32-bit value, which
    // would turn into -1 as a signed int.
    const uint32_t aauiSizes[][2] = {{0, 10}, {10, 0}, {AppWindow::kMaxWindowSide + 1, 10},
                                     {10, AppWindow::kMaxWindowSide + 1}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& auiSize : aauiSizes)
    {
        EXPECT_EQ(AppWindow::Create(Desc(auiSize[0], auiSize[1])), nullptr) << auiSize[0] << "x" << auiSize[1];
        // A refused size must not leave SDL started, so this is checked after each attempt.
        EXPECT_FALSE(SdlRuntime::IsRunning(0));
    }
}

TEST_F(AppWindowTest, FailsWithoutVideo)
{
    // Replaces the driver chosen in SetUp. SDL finds none of this name, so video cannot start:
    // Create has to return null, leave an error text and hold on to nothing.
    SdlRuntime::SetVideoDriver("no-such-driver");
    EXPECT_EQ(AppWindow::Create(Desc(64, 64)), nullptr);
    EXPECT_FALSE(SdlRuntime::GetLastError().empty());
    EXPECT_FALSE(SdlRuntime::IsRunning(0));
}

TEST_F(AppWindowTest, SwitchesBetweenFullScreenAndWindowed)
{
    AppWindowDesc kDesc = Desc(1024, 768);
    kDesc.bFullscreen = true;
    std::unique_ptr<AppWindow> spWindow = AppWindow::Create(kDesc);
    ASSERT_NE(spWindow, nullptr) << SdlRuntime::GetLastError();
    EXPECT_TRUE(spWindow->IsFullscreen());
    // Going back to windowed mode passes zeros for size and rate; the test after this one shows
    // which size the window then takes.
    EXPECT_TRUE(spWindow->SetFullscreen(false, 0, 0, 0));
    EXPECT_FALSE(spWindow->IsFullscreen());
    EXPECT_TRUE(spWindow->SetFullscreen(true, 1024, 768, 60));
    EXPECT_TRUE(spWindow->IsFullscreen());
}

TEST_F(AppWindowTest, FullScreenCoversTheDisplayWhateverSizeWasAskedAndWindowedComesBack)
{
    std::unique_ptr<AppWindow> spWindow = AppWindow::Create(Desc(320, 200));
    ASSERT_NE(spWindow, nullptr) << SdlRuntime::GetLastError();
    SDL_Rect kBounds{};
    // SDL answers display queries only while its video part runs, so a window has to exist first.
    ASSERT_EQ(SDL_GetDisplayBounds(0, &kBounds), 0);
    // Gives the current size as signed ints, to compare directly with the fields of SDL_Rect.
    auto Size = [&spWindow]() {
        uint32_t uiWidth = 0;
        uint32_t uiHeight = 0;
        spWindow->GetSize(uiWidth, uiHeight);
        return std::pair<int, int>(static_cast<int>(uiWidth), static_cast<int>(uiHeight));
    };
    // A size the display lacks: the window still covers the display, borderless, at its origin.
    ASSERT_TRUE(spWindow->SetFullscreen(true, 1234, 567, 0));
    EXPECT_TRUE(spWindow->IsFullscreen());
    EXPECT_EQ(Size(), std::make_pair(kBounds.w, kBounds.h));
    // Starting at -1 keeps a query that wrote nothing from passing for a display origin of 0, 0.
    int iX = -1;
    int iY = -1;
    SDL_GetWindowPosition(spWindow->GetSdlWindow(), &iX, &iY);
    EXPECT_EQ(std::make_pair(iX, iY), std::make_pair(kBounds.x, kBounds.y));
    // A size or a maximize while full screen does not move it off the display's bounds; the size
    // is the one windowed mode comes back with.
    EXPECT_TRUE(spWindow->SetSize(400, 300));
    // Neither the 400 x 300 just set nor this call may show while the window is full screen.
    spWindow->Maximize();
    EXPECT_EQ(Size(), std::make_pair(kBounds.w, kBounds.h));
    ASSERT_TRUE(spWindow->SetFullscreen(false, 0, 0, 0));
    EXPECT_FALSE(spWindow->IsFullscreen());
    // The size set during full screen wins over the 320 x 200 the window was created with and over
    // the 1234 x 567 asked for full screen.
    EXPECT_EQ(Size(), std::make_pair(400, 300));

    // Created full screen: covering the display from the start, windowed at the size asked.
    AppWindowDesc kDesc = Desc(640, 480);
    kDesc.bFullscreen = true;
    std::unique_ptr<AppWindow> spFull = AppWindow::Create(kDesc);
    ASSERT_NE(spFull, nullptr) << SdlRuntime::GetLastError();
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    spFull->GetSize(uiWidth, uiHeight);
    EXPECT_EQ(uiWidth, static_cast<uint32_t>(kBounds.w));
    EXPECT_EQ(uiHeight, static_cast<uint32_t>(kBounds.h));
    // This window was never windowed before, so 640 x 480 can only come from its description.
    ASSERT_TRUE(spFull->SetFullscreen(false, 0, 0, 0));
    spFull->GetSize(uiWidth, uiHeight);
    EXPECT_EQ(uiWidth, 640u);
    EXPECT_EQ(uiHeight, 480u);
}

TEST_F(AppWindowTest, WindowEventsComeThroughThePump)
{
    // The callback writes into this vector by reference, so it must outlive the subscription.
    // Declared first, it is destroyed last, also when an ASSERT leaves the test early.
    std::vector<SDL_WindowEvent> kEvents;
    EventSubscription kSubscription = EventPump::Get().Subscribe(
        EventWindow, [&kEvents](const SDL_Event& kEvent) { kEvents.push_back(kEvent.window); });
    ASSERT_TRUE(kSubscription.IsActive());
    AppWindowDesc kDesc = Desc(100, 50);
    // The window has to be shown, or there would be no SDL_WINDOWEVENT_SHOWN to wait for.
    kDesc.bHidden = false;
    std::unique_ptr<AppWindow> spWindow = AppWindow::Create(kDesc);
    ASSERT_NE(spWindow, nullptr);
    // The events of the creation reach the subscriber through this call, so the vector is checked
    // only afterwards.
    EventPump::Get().Pump();
    ASSERT_FALSE(kEvents.empty());
    bool bShown = false;
    for (const SDL_WindowEvent& kEvent : kEvents)
    {
        // No other window exists in this test, so each event has to carry this window's id.
        EXPECT_EQ(kEvent.windowID, spWindow->GetId());
        bShown = bShown || kEvent.event == SDL_WINDOWEVENT_SHOWN;
    }
    EXPECT_TRUE(bShown);
    spWindow.reset();
    kSubscription.Reset();
}
}  // namespace
