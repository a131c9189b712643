/*
 * Drives frame windows through simulated pointer frames, and a blinding overlay through hand-fed
 * times, checking positions, capture, event order and alpha after the steps. Window tests go
 * through the fixture, whose pointer and button state carries over from one Frame call to the
 * next, so a drag is a press, moves with the button still down, then a release. Snapping is tested
 * both by calling SnapMove directly and by real drags, because a snapped frame also depends on
 * where the pointer would have taken it. The overlay tests need no window manager: Start sets the
 * durations and successive Update calls supply the clock.
 */
#include "client/ui/tests/UiTestSupport.h"

#include "client/ui/controls/BlindOverlay.h"
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"

#include <cmath>

class UiFrameTest : public UiTest
{
protected:
    // Makes a frame and opens it, which also shows it, since a frame is created hidden. Only the
    // width picks the route: up to 64 the frame takes a region of the 64 x 64 texture, while a
    // wider one, such as 630, is created bare and sized afterwards.
    PgWinFrame* MakeFrame(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgEventSink* pkListener = nullptr)
    {
        m_spTexture = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{9, 9, 9, 255}; });
        PgWinFrame* pkFrame = CreateWindowOf<PgWinFrame>([&](PgWinFrame& k) {
            if (uiW <= 64)
                return k.CreateFromTexture(iX, iY, m_spTexture.get(), false, 0, 0, uiW, uiH, nullptr, pkListener,
                                           "frame", 0);
            if (!k.Create(iX, iY, nullptr, pkListener, "frame", 0))
                return false;
            k.SetWidth(uiW);
            k.SetHeight(uiH);
            return true;
        });
        Ui().OpenWindow(pkFrame);
        return pkFrame;
    }
    // Holds the texture of the latest MakeFrame call; the next call replaces it.
    NiRefPtr<NiSourceTexture> m_spTexture;
};

TEST_F(UiFrameTest, FrameIsCreatedHiddenAndDragsWithTheLeftButton)
{
    PgWinFrame* pkFrame = CreateWindowOf<PgWinFrame>([](PgWinFrame& k) { return k.Create(5, 6, nullptr, nullptr, nullptr, 0); });
    EXPECT_FALSE(pkFrame->IsVisible());
    // Create takes no size, so the frame starts 1 pixel wide until a texture or SetWidth gives it
    // one.
    EXPECT_EQ(pkFrame->GetWidth(), 1);

    PgWinFrame* pkDrag = MakeFrame(100, 100, 50, 50);
    EXPECT_TRUE(pkDrag->IsVisible());
    // The press fixes the grab offset at (10, 20), pointer minus frame position. The move to (200,
    // 220) therefore puts the frame at (190, 200).
    Frame(110, 120, true);
    EXPECT_TRUE(pkDrag->IsDragging());
    EXPECT_EQ(Ui().GetCapture(), pkDrag);
    Frame(200, 220, true);
    EXPECT_EQ(pkDrag->GetX(), 190);
    EXPECT_EQ(pkDrag->GetY(), 200);
    Frame(210, 230, false);
    EXPECT_FALSE(pkDrag->IsDragging());
    EXPECT_EQ(Ui().GetCapture(), nullptr);
    // No button down: the pointer moves alone.
    Frame(300, 300, false);
    EXPECT_EQ(pkDrag->GetX(), 190);
}

TEST_F(UiFrameTest, SnapsWithinFifteenPixelsAndLetsGoAtSixteen)
{
    struct Case
    {
        // The position passed to SnapMove, before any snapping; the expected fields hold the
        // position after it.
        int32_t m_iRequestedX;
        int32_t m_iRequestedY;
        int32_t m_iExpectX;
        int32_t m_iExpectY;
    };
    // Unsnapped frames: 15 pixels from the left edge snap, 16 do not; the same at the right edge
    // (width 50, right edge 639), the top edge and the bottom edge (height 40, bottom edge 479).
    const Case kCases[] = {{15, 200, 0, 200}, {16, 200, 16, 200}, {-15, 200, 0, 200}, {-16, 200, -16, 200},
                           {575, 200, 590, 200}, {574, 200, 574, 200}, {300, 15, 300, 0}, {300, 16, 300, 16},
                           {300, -15, 300, 0}, {300, -16, 300, -16}, {300, 425, 300, 440}, {300, 424, 300, 424}};
    for (const Case& kCase : kCases)
    {
        // Each case gets a new frame, because a snapped frame resists moving and would carry that
        // state into the next case. For the right edge, x 575 puts the last column at 575 + 50 - 1
        // = 624, 15 short of 639, so the frame snaps to 640 - 50 = 590; x 574 leaves 16 and stays.
        PgWinFrame* pkFrame = MakeFrame(300, 200, 50, 40);
        Ui().SetPointer(300, 200);
        pkFrame->SnapMove(kCase.m_iRequestedX, kCase.m_iRequestedY);
        EXPECT_EQ(pkFrame->GetX(), kCase.m_iExpectX) << kCase.m_iRequestedX << ", " << kCase.m_iRequestedY;
        EXPECT_EQ(pkFrame->GetY(), kCase.m_iExpectY) << kCase.m_iRequestedX << ", " << kCase.m_iRequestedY;
        Ui().DestroyWindow(pkFrame);
    }
}

TEST_F(UiFrameTest, SnappedFrameStaysUntilItsUnsnappedPositionIsSixteenAway)
{
    PgWinFrame* pkFrame = MakeFrame(100, 100, 50, 50);
    Frame(110, 110, true);
    // Left edge would be at 12: snapped to 0.
    Frame(22, 110, true);
    EXPECT_EQ(pkFrame->GetX(), 0);
    // Unsnapped position 15: stays.
    Frame(25, 110, true);
    EXPECT_EQ(pkFrame->GetX(), 0);
    // One more pixel (unsnapped 16): lets go at the requested position, then follows the
    // pointer at the grab offset.
    Frame(26, 110, true);
    // The requested position is the frame's current x plus the pointer's last step, 0 + 1, not the
    // unsnapped 16. Only the next move returns to the grab offset: 40 - 10 = 30.
    EXPECT_EQ(pkFrame->GetX(), 1);
    Frame(40, 110, true);
    EXPECT_EQ(pkFrame->GetX(), 30);
    Frame(40, 110, false);

    // The same at the bottom edge (479), grabbed 40 pixels below the frame's top so that the
    // pointer stays over it: the frame's bottom would be at 483, snapped to 479 (y 430).
    Frame(40, 140, true);
    // The unsnapped top is 474 - 40 = 434, so the last row is 434 + 49 = 483. Snapping to 479
    // gives y 430, and x stays 30 because it is more than 15 from the left edge.
    Frame(40, 474, true);
    EXPECT_EQ(pkFrame->GetY(), 430);
    EXPECT_EQ(pkFrame->GetX(), 30);
    // The unsnapped position (434) follows the pointer: 422, then 415 (15 away) stays; 414 lets go
    // at the requested position, and the next move follows the pointer at the grab offset.
    Frame(40, 462, true);
    EXPECT_EQ(pkFrame->GetY(), 430);
    Frame(40, 455, true);
    EXPECT_EQ(pkFrame->GetY(), 430);
    Frame(40, 454, true);
    // One pixel up from the snapped 430; the following move gives 430 - 40 = 390 from the grab
    // offset.
    EXPECT_EQ(pkFrame->GetY(), 429);
    Frame(40, 430, true);
    EXPECT_EQ(pkFrame->GetY(), 390);
    // And at the top edge: the top would be at 10, snapped to 0; 5 pixels up (unsnapped 15) it stays.
    Frame(40, 50, true);
    EXPECT_EQ(pkFrame->GetY(), 0);
    Frame(40, 55, true);
    EXPECT_EQ(pkFrame->GetY(), 0);
}

TEST_F(UiFrameTest, ScreenWideFrameSnapsToBothEdgesAndTheRightWins)
{
    PgWinFrame* pkFrame = MakeFrame(0, 100, 630, 50);
    Ui().SetPointer(10, 110);
    // Both edges are in range: x 3 is near 0, and the last column 3 + 629 = 632 is 7 from 639. The
    // right edge decides, giving 640 - 630 = 10.
    pkFrame->SnapMove(3, 100);
    EXPECT_EQ(pkFrame->GetX(), 10);
}

TEST_F(UiFrameTest, UnmovableFrameConsumesThePressButStays)
{
    // Lies exactly under the unmovable frame, so a press that fell through would start dragging
    // this one.
    PgWinFrame* pkBack = MakeFrame(100, 100, 50, 50);
    PgWinFrame* pkFrame = MakeFrame(100, 100, 50, 50);
    pkFrame->SetMovable(false);
    Frame(110, 110, true);
    EXPECT_FALSE(pkFrame->IsDragging());
    EXPECT_FALSE(pkBack->IsDragging());
    Frame(200, 200, true);
    EXPECT_EQ(pkFrame->GetX(), 100);
    EXPECT_EQ(pkBack->GetX(), 100);
}

TEST_F(UiFrameTest, NoDragWhileAnotherWindowHoldsTheCapture)
{
    PgWinFrame* pkFrame = MakeFrame(100, 100, 50, 50);
    PgWin* pkOther = CreatePgWin(400, 400, 10, 10, nullptr, nullptr, 0);
    Ui().OpenWindow(pkOther);
    Ui().SetCapture(pkOther);
    // The right button goes down before the frame and stays down in both Frame calls, so the other
    // window keeps its capture when the left press arrives.
    m_spMouse->SaveState();
    m_spMouse->PressButton(1);
    Frame(110, 110, true, true);
    EXPECT_FALSE(pkFrame->IsDragging());
    Frame(200, 200, true, true);
    EXPECT_EQ(pkFrame->GetX(), 100);
}

TEST_F(UiFrameTest, LeavingTheScreenStopsTheDragAndFreesTheCapture)
{
    PgWinFrame* pkFrame = MakeFrame(100, 100, 50, 50);
    Frame(110, 110, true);
    ASSERT_TRUE(pkFrame->IsDragging());
    // The button is still down here, so it is leaving the screen, not a release, that ends the
    // drag.
    Frame(-3, 110, true);
    EXPECT_FALSE(pkFrame->IsDragging());
    EXPECT_EQ(Ui().GetCapture(), nullptr);
}

TEST_F(UiFrameTest, ListenerHearsTheFramesEvents)
{
    class Listener : public PgEventSink
    {
    public:
        void OnEvent(int iKind, uintptr_t, PgEventSink*) override { m_kKinds.push_back(iKind); }
        std::vector<int> m_kKinds;
    } kListener;
    PgWinFrame* pkFrame = MakeFrame(100, 100, 50, 50, &kListener);
    pkFrame->SendEvent(30, 0, nullptr);
    PgWin* pkChild = CreatePgWin(0, 0, 10, 10, pkFrame, nullptr, 0);
    // The child has no listener of its own; kind 31 reaches this one by way of the parent frame.
    pkChild->BubbleUp(31, 0, nullptr);
    EXPECT_EQ(kListener.m_kKinds, (std::vector<int>{30, 31}));
}

TEST_F(UiFrameTest, FrameEventGoesToTheListenerThenTheOwnerThenTheFrame)
{
    // Static because member functions of a local class cannot use the enclosing function's
    // automatic variables. It outlives the test body, hence the clear before use.
    static std::vector<std::string> s_kHeard;
    s_kHeard.clear();
    class Sink : public PgEventSink
    {
    public:
        explicit Sink(const char* pcName) : m_pcName(pcName) {}
        void OnEvent(int, uintptr_t, PgEventSink*) override { s_kHeard.push_back(m_pcName); }
        const char* m_pcName;
    };
    // Overrides the frame's own handler so that its turn in the order is recorded too.
    class HearingFrame : public PgWinFrame
    {
    public:
        void OnEvent(int, uintptr_t, PgEventSink*) override { s_kHeard.push_back("frame"); }
    };
    Sink kListener("listener");
    Sink kOwner("owner");
    HearingFrame* pkFrame = CreateWindowOf<HearingFrame>(
        [&](HearingFrame& k) { return k.Create(10, 10, nullptr, &kListener, "frame", 0); });
    ASSERT_NE(pkFrame, nullptr);
    // Listener and owner are separate receivers: the first is given to Create, the second set
    // here, and one event reaches both.
    pkFrame->SetOwner(&kOwner);
    pkFrame->SendEvent(30, 0, nullptr);
    EXPECT_EQ(s_kHeard, (std::vector<std::string>{"listener", "owner", "frame"}));
}

TEST(BlindOverlayTest, AlphaRisesOverTheFadeTime)
{
    NiRefPtr<BlindOverlay> spOverlay(new BlindOverlay());
    spOverlay->Update(1.0f);
    EXPECT_FALSE(spOverlay->IsActive());
    EXPECT_EQ(spOverlay->GetQuad(), nullptr);

    ASSERT_TRUE(spOverlay->Start(10.0f, 7.5f));
    EXPECT_TRUE(spOverlay->IsActive());
    EXPECT_NEAR(spOverlay->GetAlpha(), 0.1f, 1e-6f);
    // The first update after Start only sets the time base, so 100 counts as zero elapsed. At
    // 102.5 exactly 7.5 seconds remain and alpha is still 0.1; the fade begins once less than the
    // fade time remains.
    spOverlay->Update(100.0f);
    spOverlay->Update(102.5f);
    EXPECT_NEAR(spOverlay->GetAlpha(), 0.1f, 1e-6f);
    spOverlay->Update(102.6f);
    // Alpha is (fade - remaining + 1) / (fade + 1). With 7.4 seconds remaining that is (7.5 - 7.4
    // + 1) / 8.5, about 0.129.
    EXPECT_NEAR(spOverlay->GetAlpha(), 1.1f / 8.5f, 1e-3f);
    float fX = 0.0f;
    float fY = 0.0f;
    float fW = 0.0f;
    float fH = 0.0f;
    // Borrowed from the quad, so it must not be used once the overlay has ended and GetQuad
    // returns null.
    auto* pkData = static_cast<NiScreenElementsData*>(spOverlay->GetQuad()->GetModelData());
    pkData->GetRectangle(0, fX, fY, fW, fH);
    EXPECT_EQ(fW, 1.0f);
    spOverlay->Update(109.0f);
    // Past 0.88 the quad widens frame after frame.
    const float fT = (7.5f - 1.0f + 1.0f) / 8.5f;
    EXPECT_NEAR(spOverlay->GetAlpha(), fT, 1e-3f);
    pkData->GetRectangle(0, fX, fY, fW, fH);
    EXPECT_NEAR(fW, 1.0f + 0.55f * std::sqrt(fT), 1e-3f);
    // The left edge moves out by half the added width, which keeps the quad centred: with alpha
    // about 0.882 the width grows by about 0.517 and x is about -0.258.
    EXPECT_NEAR(fX, -0.275f * std::sqrt(fT), 1e-3f);
    spOverlay->Update(110.0f);
    EXPECT_NEAR(spOverlay->GetAlpha(), 1.0f, 1e-6f);
    // At 110.0 nothing remains and alpha is full; the overlay ends and drops its quad on an update
    // past that point.
    spOverlay->Update(110.1f);
    EXPECT_FALSE(spOverlay->IsActive());
    EXPECT_EQ(spOverlay->GetQuad(), nullptr);
}

TEST(BlindOverlayTest, EndSoonFadesOutWithinASecond)
{
    NiRefPtr<BlindOverlay> spOverlay(new BlindOverlay());
    spOverlay->Start(10.0f, 0.5f);
    // With a fade of only 0.5 seconds the remaining time is left alone; the 7.5 second fade below
    // has both times cut to 1.
    spOverlay->EndSoon();
    EXPECT_EQ(spOverlay->GetRemaining(), 10.0f);

    spOverlay->Start(10.0f, 7.5f);
    spOverlay->EndSoon();
    EXPECT_EQ(spOverlay->GetRemaining(), 1.0f);
    EXPECT_EQ(spOverlay->GetFadeTime(), 1.0f);
    spOverlay->Update(5.0f);
    spOverlay->Update(5.001f);
    // With 0.999 seconds remaining of a 1 second fade, alpha is (1 - 0.999 + 1) / 2 = 0.5005, so
    // the shortened fade starts near half rather than at 0.1.
    EXPECT_NEAR(spOverlay->GetAlpha(), 0.5f, 1e-3f);
    spOverlay->Update(6.0f);
    EXPECT_NEAR(spOverlay->GetAlpha(), 1.0f, 1e-6f);
}

TEST(BlindOverlayTest, DrawsOverTheWholeTargetInsideAFrame)
{
    NiRefPtr<TestRenderer> spRenderer(new TestRenderer());
    NiRefPtr<BlindOverlay> spOverlay(new BlindOverlay());
    // Before Start there is no quad, so Draw must issue no shape.
    spOverlay->Draw(spRenderer.get());
    EXPECT_EQ(spRenderer->CountCalls("Do_RenderShape"), 0u);
    spOverlay->Start(3.0f, 2.0f);
    const auto* pkTexturing =
        static_cast<const NiTexturingProperty*>(spOverlay->GetQuad()->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkTexturing, nullptr);
    EXPECT_EQ(static_cast<const NiAlphaProperty*>(spOverlay->GetQuad()->GetProperty(NiProperty::ALPHA))->GetFlags(), 207);
    // The frame and its render target group are opened before Draw and closed in reverse order
    // afterwards; Draw opens neither itself, but does set the screen-space camera.
    spRenderer->BeginFrame();
    spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    spOverlay->Draw(spRenderer.get());
    EXPECT_EQ(spRenderer->CountCalls("Do_SetScreenSpaceCameraData"), 1u);
    EXPECT_EQ(spRenderer->m_pkLastPort, nullptr);
    EXPECT_EQ(spRenderer->m_kDrawn, (std::vector<void*>{spOverlay->GetQuad()}));
    spRenderer->EndUsingRenderTargetGroup();
    spRenderer->EndFrame();
}
