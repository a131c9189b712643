// The casting, production and gathering bars built from the sample bar scenes: the fill over the
// cast's time, the caps, auto-fade and waiting full, Finish and Cancel, interruption, the zone
// placement, the marker's sweeps, hits and one click per sweep.
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/hud/GatherBarWin.h"
#include "client/windows/tests/HudBarTestSupport.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>

namespace
{
// The clock starts well away from zero, so a bar that took absolute time for elapsed time would
// read full at once. The cases add their elapsed seconds to it, and the float rounding of such
// sums is why most values are compared within a tolerance.
constexpr float kStart = 100.0f;
}

// Runs for both kinds of bar; kind 1 is the production bar, which is built from ProductBar.nif.
TEST_F(HudBarTest, CastingBarBuildsHiddenSilentAndTakesNoInput)
{
    for (uint32_t uiKind : {0u, 1u})
    {
        // The live count must return to this number after DestroyWindow, which shows that the
        // child controls leave the manager together with the window.
        const size_t uiLiveBefore = Ui().GetLiveCount();
        CastingBarWin* pkWin = CreateCastingBarWin(nullptr, uiKind);
        ASSERT_NE(pkWin, nullptr) << uiKind;
        EXPECT_FALSE(pkWin->IsVisible());
        EXPECT_FALSE(pkWin->IsEnabled());
        EXPECT_EQ(pkWin->GetWidth(), 200);
        ASSERT_NE(pkWin->GetBar(), nullptr);
        // The bar starts 10 pixels in and is 180 wide, which leaves 10 pixels on either side of it
        // in the 200-pixel window for the caps.
        EXPECT_EQ(pkWin->GetBar()->GetX(), 10);
        EXPECT_EQ(pkWin->GetBar()->GetY(), 2);
        EXPECT_EQ(pkWin->GetBar()->GetFillKind(), uint32_t(GaugeBar::FILL_KEEP_LEFT));
        EXPECT_FALSE(pkWin->GetBar()->IsEnabled());
        // Centred at 80 % of the screen's height.
        const int32_t iCentreY = pkWin->GetY() + pkWin->GetHeight() / 2;
        // Halving the height and cutting the 80 % to an integer can each lose a fraction, hence
        // the tolerance of one pixel.
        EXPECT_NEAR(iCentreY, static_cast<int32_t>(Ui().GetScreenHeight() * 0.8f), 1);
        Ui().DestroyWindow(pkWin);
        EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore);
    }
}

// Creation is all or nothing: with a node missing it returns null, and the controls built up to
// that point must not stay counted as live windows.
TEST_F(HudBarTest, BarsFailWithoutAnyOfTheirNodesAndLeaveNothingRegistered)
{
    const size_t uiLiveBefore = Ui().GetLiveCount();
    for (const char* pcNode : {"Panel01", "Panel02", "Fill_HP", "Fill_HP_Start", "Fill_HP_End"})
    {
        WriteBarSceneWithout("CastingBar.nif", pcNode);
        EXPECT_EQ(CreateCastingBarWin(nullptr, 0), nullptr) << pcNode;
        EXPECT_EQ(Ui().GetLiveCount(), uiLiveBefore) << pcNode;
        // The production bar reads its own scene, still whole.
        CastingBarWin* pkProduct = CreateCastingBarWin(nullptr, 1);
        EXPECT_NE(pkProduct, nullptr) << pcNode;
        Ui().DestroyWindow(pkProduct);
        // Restores the whole scenes, so that the next pass lacks its own node only and a failure
        // can be put down to that node.
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    }
    for (const char* pcNode : {"Panel01", "Panel02", "Fill_HP", "Fill_HP_Start", "Fill_HP_End", "PickPoint"})
    {
        WriteBarSceneWithout("ProductBar.nif", pcNode);
        EXPECT_EQ(CreateGatherBarWin(nullptr), nullptr) << pcNode;
        // Both bars read ProductBar.nif, but only the gathering bar needs PickPoint. The
        // production bar is therefore expected to fail for the five shared nodes and to be built
        // when just PickPoint is gone.
        EXPECT_EQ(CreateCastingBarWin(nullptr, 1) == nullptr, std::string(pcNode) != "PickPoint") << pcNode;
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    }
}

// The bar's value is elapsed time over duration, and its maximum is 0.95 while the cast runs, so
// the fill reaches its full length before the time is over: after 1.9 s of a 2 s cast.
TEST_F(HudBarTest, CastFillsToFullAtNinetyFivePercentOfItsTime)
{
    CastingBarWin* pkWin = CreateCastingBarWin(nullptr, 0);
    ASSERT_NE(pkWin, nullptr);
    // Start is given no time of its own, so the clock has to be set first; the elapsed times below
    // count from this moment.
    SetTestWindowClock(kStart, 0.0f);
    // The duration is in milliseconds: 2000 makes 0.95 s read as 0.475.
    pkWin->Start(2000, false);
    EXPECT_TRUE(pkWin->IsVisible());
    EXPECT_FLOAT_EQ(pkWin->GetAlpha(), 1.0f);
    // Start leaves both caps hidden. The start cap appears with the first frame, even at an
    // elapsed time of 0 where nothing is filled yet.
    EXPECT_FALSE(pkWin->GetStartCap()->IsVisible());
    EXPECT_FALSE(pkWin->GetEndCap()->IsVisible());
    EXPECT_FLOAT_EQ(pkWin->GetBar()->GetValue(), 0.0f);
    struct Case
    {
        float fElapsed;
        float fValue;
        float fMaximum;
        // The fill is value / maximum * 180: 0.475 / 0.95 gives 90 pixels, and 0.9 / 0.95 gives
        // 170.5, which the check accepts rounded either way.
        uint32_t uiFillPixels;  // of the 180-pixel bar
        bool bEndCap;
    };
    // At 2.0 s the value 1.0 is above the maximum 0.95, and the fill must still stop at 180
    // pixels. Once the time has passed, value and maximum are both 1.
    const Case akCases[] = {
        {0.0f, 0.0f, 0.95f, 0, false},
        {0.95f, 0.475f, 0.95f, 90, false},
        {1.8f, 0.9f, 0.95f, 170, false},
        {1.9f, 0.95f, 0.95f, 180, true},
        {2.0f, 1.0f, 0.95f, 180, true},
        // Past the time without auto-fade: full, and stays so.
        {2.5f, 1.0f, 1.0f, 180, true},
        {9.0f, 1.0f, 1.0f, 180, true},
    };
    for (const Case& kCase : akCases)
    {
        Frame(pkWin, kStart + kCase.fElapsed, 0.1f);
        EXPECT_NEAR(pkWin->GetBar()->GetValue(), kCase.fValue, 1e-4f) << kCase.fElapsed;
        EXPECT_FLOAT_EQ(pkWin->GetBar()->GetMaximum(), kCase.fMaximum) << kCase.fElapsed;
        EXPECT_NEAR(GaugeBar::FillLength(pkWin->GetBar()->GetValue(), pkWin->GetBar()->GetMaximum(), 180),
                    kCase.uiFillPixels, 1)
            << kCase.fElapsed;
        EXPECT_TRUE(pkWin->GetStartCap()->IsVisible()) << kCase.fElapsed;
        EXPECT_EQ(pkWin->GetEndCap()->IsVisible(), kCase.bEndCap) << kCase.fElapsed;
        EXPECT_TRUE(pkWin->IsVisible()) << kCase.fElapsed;
        EXPECT_FLOAT_EQ(pkWin->GetAlpha(), 1.0f) << kCase.fElapsed;
    }
    // Cancel: the bar fades out with its fill.
    pkWin->Cancel();
    // The fade runs from 1 to 0 in half a second and the alpha is the sine of fade * pi / 2. A
    // step of 0.25 s leaves a fade of 0.5, so the alpha is sin(pi / 4), about 0.707.
    Frame(pkWin, kStart + 9.25f, 0.25f);
    EXPECT_NEAR(pkWin->GetAlpha(), std::sin(3.14159265f / 4.0f), 1e-4f);
    EXPECT_FLOAT_EQ(pkWin->GetBar()->GetValue(), 1.0f);
    Frame(pkWin, kStart + 9.5f, 0.25f);
    EXPECT_FLOAT_EQ(pkWin->GetAlpha(), 0.0f);
    // The frame that brings the alpha to 0 still leaves the window visible; the frame after it
    // hides the window.
    EXPECT_TRUE(pkWin->IsVisible());
    Frame(pkWin, kStart + 9.75f, 0.25f);
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(HudBarTest, AutoFadeStartsFadingOnceTheTimeIsOver)
{
    CastingBarWin* pkWin = CreateCastingBarWin(nullptr, 0);
    ASSERT_NE(pkWin, nullptr);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(1000, true);
    Frame(pkWin, kStart + 0.5f, 0.5f);
    EXPECT_NEAR(pkWin->GetBar()->GetValue(), 0.5f, 1e-4f);
    // This frame only notices that the time is over: it sets the duration to 0 and leaves the fade
    // at 1. Its step of 0.6 s would use up the whole fade if it counted, so fading has to begin
    // with the next frame.
    Frame(pkWin, kStart + 1.1f, 0.6f);
    EXPECT_FLOAT_EQ(pkWin->GetDurationSeconds(), 0.0f);
    EXPECT_FLOAT_EQ(pkWin->GetFade(), 1.0f);
    EXPECT_FLOAT_EQ(pkWin->GetAlpha(), 1.0f);
    // Fade steps of an eighth of a second each take a quarter off the fade.
    const float afAlpha[] = {0.92387953f, 0.70710678f, 0.38268343f, 0.0f};
    float fNow = kStart + 1.1f;
    for (float fAlpha : afAlpha)
    {
        fNow += 0.125f;
        Frame(pkWin, fNow, 0.125f);
        EXPECT_NEAR(pkWin->GetAlpha(), fAlpha, 1e-4f);
        EXPECT_TRUE(pkWin->IsVisible());
    }
    Frame(pkWin, fNow + 0.125f, 0.125f);
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(HudBarTest, FinishShowsTheFullBarThatFadesOutInHalfASecond)
{
    CastingBarWin* pkWin = CreateCastingBarWin(nullptr, 1);
    ASSERT_NE(pkWin, nullptr);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(5000, false);
    Frame(pkWin, kStart + 1.0f, 0.1f);
    // One second into five the value would be about 0.2. Finish sets the full bar and both caps
    // itself, without waiting for a frame.
    pkWin->Finish();
    EXPECT_FLOAT_EQ(pkWin->GetBar()->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(pkWin->GetBar()->GetMaximum(), 1.0f);
    EXPECT_TRUE(pkWin->GetStartCap()->IsVisible());
    EXPECT_TRUE(pkWin->GetEndCap()->IsVisible());
    // Unlike the frame in which an auto-fading cast runs out, the first frame after Finish already
    // fades: one step of 0.5 s takes the alpha to 0.
    Frame(pkWin, kStart + 1.5f, 0.5f);
    EXPECT_FLOAT_EQ(pkWin->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(pkWin->GetBar()->GetValue(), 1.0f);
    Frame(pkWin, kStart + 1.6f, 0.1f);
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(HudBarTest, BusyCharacterInterruptsTheCastUntilTheNextStart)
{
    bool bBusy = false;
    // The probe refers to the local flag, so the test can switch the state between frames. The
    // fixture's TearDown removes the probe, which must not be called once the flag is gone.
    SetTimedBarInterruptProbe([&bBusy](bool) { return bBusy; });
    CastingBarWin* pkWin = CreateCastingBarWin(nullptr, 0);
    ASSERT_NE(pkWin, nullptr);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(2000, false);
    Frame(pkWin, kStart + 0.5f, 0.1f);
    EXPECT_NEAR(pkWin->GetBar()->GetValue(), 0.25f, 1e-4f);
    bBusy = true;
    // Fading starts in the very frame that finds the character busy. The value stays at 0.25
    // instead of moving on to the 0.3 that 0.6 s of 2 s would give.
    Frame(pkWin, kStart + 0.6f, 0.1f);
    EXPECT_TRUE(pkWin->IsInterrupted());
    EXPECT_FLOAT_EQ(pkWin->GetDurationSeconds(), 0.0f);
    // It fades out at once with the fill it had.
    EXPECT_LT(pkWin->GetAlpha(), 1.0f);
    EXPECT_NEAR(pkWin->GetBar()->GetValue(), 0.25f, 1e-4f);
    // The character being free again must not resume the cast. Eight steps of 0.1 s outlast the
    // half-second fade and the extra frame that hides the window.
    bBusy = false;
    float fNow = kStart + 0.6f;
    for (int i = 0; i < 8; ++i)
        Frame(pkWin, fNow += 0.1f, 0.1f);
    EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_FLOAT_EQ(pkWin->GetDurationSeconds(), 0.0f);
    // The next Start clears the interruption; a busy character interrupts it again.
    SetTestWindowClock(fNow, 0.0f);
    // The clock stands at fNow here, so the frame 0.5 s later shows half of this 1000 ms cast,
    // with nothing left over from the interrupted one.
    pkWin->Start(1000, true);
    EXPECT_FALSE(pkWin->IsInterrupted());
    Frame(pkWin, fNow + 0.5f, 0.1f);
    EXPECT_NEAR(pkWin->GetBar()->GetValue(), 0.5f, 1e-4f);
    bBusy = true;
    Frame(pkWin, fNow + 0.6f, 0.1f);
    EXPECT_TRUE(pkWin->IsInterrupted());
}

TEST_F(HudBarTest, GatherBarOpensAtCreationAndPlacesItsZoneInsideTheBar)
{
    GatherBarWin* pkWin = CreateGatherBarWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    // The gathering bar opens itself in the window manager when it is created, so the tests do not
    // call OpenWindow for it.
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    EXPECT_EQ(pkWin->GetBarWidth(), 180);
    // Opened, it hides itself on its first frame: nothing runs yet.
    Frame(pkWin, kStart, 0.1f);
    EXPECT_FALSE(pkWin->IsVisible());
    struct Case
    {
        int32_t iZoneWidth;
        int32_t iExpectedWidth;
    };
    // 0 and the bar's own width leave no room: the zone starts at the bar's left edge (no division
    // by zero); wider zones are cut to the bar.
    const Case akCases[] = {{3, 3}, {5, 5}, {0, 0}, {180, 180}, {500, 180}, {-4, 0}};
    // The zone's place is read back from the bar and not assumed, so each width is started 20
    // times to check the limits over repeated placements.
    for (const Case& kCase : akCases)
        for (int iRun = 0; iRun < 20; ++iRun)
        {
            pkWin->Start(1000, 5, kCase.iZoneWidth);
            EXPECT_TRUE(pkWin->IsVisible());
            EXPECT_TRUE(pkWin->GetPickPoint()->IsVisible());
            EXPECT_EQ(pkWin->GetZoneEnd() - pkWin->GetZoneStart(), kCase.iExpectedWidth);
            // Zone positions are window pixels: the bar covers 10 up to, but not including, 190,
            // and the zone's end is exclusive too.
            EXPECT_GE(pkWin->GetZoneStart(), 10);
            EXPECT_LE(pkWin->GetZoneEnd(), 190);
            EXPECT_EQ(pkWin->GetPickPoint()->GetX(), pkWin->GetZoneStart());
            EXPECT_EQ(pkWin->GetPickPoint()->GetY(), 0);
            EXPECT_EQ(pkWin->GetPickPoint()->GetWidth(), kCase.iExpectedWidth);
            // A zone as wide as the bar fits in one place only, at the bar's left edge.
            if (kCase.iExpectedWidth == 180)
            {
                EXPECT_EQ(pkWin->GetZoneStart(), 10);
            }
        }
}

TEST_F(HudBarTest, MarkerSweepsForthAndBack)
{
    GatherBarWin* pkWin = CreateGatherBarWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(1000, 4, 5);
    struct Case
    {
        float fElapsed;
        int64_t iSweep;
        float fValue;
        bool bEndCap;
    };
    // Even sweeps run forwards and odd ones backwards: 1.25 s is sweep 1 at a quarter, so the
    // value is 1 - 0.25 = 0.75. The end cap shows from 0.95 in either direction. The case at 1.02
    // s follows the one at 1.25 s on purpose of the check: the value must come from the clock and
    // not from adding up steps.
    const Case akCases[] = {
        {0.25f, 0, 0.25f, false}, {0.96f, 0, 0.96f, true},  {1.25f, 1, 0.75f, false},
        {1.02f, 1, 0.98f, true},  {2.5f, 2, 0.5f, false},   {3.9f, 3, 0.1f, false},
    };
    for (const Case& kCase : akCases)
    {
        Frame(pkWin, kStart + kCase.fElapsed, 0.1f);
        EXPECT_EQ(pkWin->SweepAt(kStart + kCase.fElapsed), kCase.iSweep) << kCase.fElapsed;
        EXPECT_NEAR(pkWin->GetBar()->GetValue(), kCase.fValue, 1e-3f) << kCase.fElapsed;
        EXPECT_FLOAT_EQ(pkWin->GetBar()->GetMaximum(), 0.95f) << kCase.fElapsed;
        EXPECT_EQ(pkWin->GetEndCap()->IsVisible(), kCase.bEndCap) << kCase.fElapsed;
        // The next sweep in which a click can count is not behind the sweep now running.
        EXPECT_GE(pkWin->GetNextCountingSweep(), kCase.iSweep) << kCase.fElapsed;
    }
    // Cancel: the zone goes and the bar fades out.
    pkWin->Cancel();
    // The zone's picture goes in the first frame after Cancel, while the bar needs two steps of
    // 0.25 s to fade and one more frame to hide.
    Frame(pkWin, kStart + 4.0f, 0.25f);
    EXPECT_FALSE(pkWin->GetPickPoint()->IsVisible());
    Frame(pkWin, kStart + 4.25f, 0.25f);
    Frame(pkWin, kStart + 4.5f, 0.25f);
    EXPECT_FALSE(pkWin->IsVisible());
}

// A dying character (sequence group 500000) stops the sweeps; the bar then fades out and hides
// while the character stays dead, rather than staying on screen until it rises.
TEST_F(HudBarTest, GatherBarStoppedByADyingCharacterFadesOutWhileItLiesDead)
{
    bool bDead = false;
    // The probe answers true only when asked with false, that is, without counting a merely busy
    // character. The bar stops here only if it asks in that way.
    SetTimedBarInterruptProbe([&bDead](bool bBusyCounts) { return bDead && !bBusyCounts; });
    GatherBarWin* pkWin = CreateGatherBarWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(1000, 4, 5);
    Frame(pkWin, kStart + 0.5f, 0.1f);
    EXPECT_GT(pkWin->GetDurationSeconds(), 0.0f);
    bDead = true;
    Frame(pkWin, kStart + 0.6f, 0.1f);
    // The sweeps and the zone end in the same frame that finds the character dead; only the bar
    // itself fades.
    EXPECT_FLOAT_EQ(pkWin->GetDurationSeconds(), 0.0f);
    EXPECT_FALSE(pkWin->GetPickPoint()->IsVisible());
    float fNow = kStart + 0.6f;
    // Seven steps of 0.1 s cover the half second of fading and the frame that hides the window.
    // The fade must end at exactly 0 and not run below it.
    for (int i = 0; i < 7; ++i)
        Frame(pkWin, fNow += 0.1f, 0.1f);
    EXPECT_FALSE(pkWin->IsVisible()) << "faded out and hidden half a second after it stopped";
    EXPECT_FLOAT_EQ(pkWin->GetFade(), 0.0f);
}

TEST_F(HudBarTest, OnlyAClickWithBothPointerAndMarkerInTheZoneHitsAndOnlyOncePerSweep)
{
    hudtest::RecordingSink kListener;
    GatherBarWin* pkWin = CreateGatherBarWin(&kListener);
    ASSERT_NE(pkWin, nullptr);
    // The bar took its copy of the "MineSuc" effect; nothing plays before a hit.
    OneShotNifAnim* pkEffect = pkWin->GetHitEffect();
    ASSERT_NE(pkEffect, nullptr);
    EXPECT_FALSE(pkEffect->IsPlaying());
    // A position away from the origin makes the test depend on the conversion from screen to
    // window pixels.
    pkWin->SetPosition(40, 30);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(1000, 6, 12);
    const int32_t iZone = pkWin->GetZoneStart();
    // The marker stands at the zone's middle pixel after this much of an even sweep.
    const float fInZone = (static_cast<float>(iZone - 10) + 6.5f) / 180.0f;
    // A shift of 0.3 is 54 pixels, far more than the 12-pixel zone, and its direction keeps the
    // result between 0 and 1.
    const float fOutOfZone = fInZone > 0.5f ? fInZone - 0.3f : fInZone + 0.3f;
    auto Click = [&](float fElapsed, int32_t iLocalX, int32_t iLocalY) {
        // Only the clock is moved and no frame is run, so the bar has to work out the marker's
        // place at the time of the click.
        SetTestWindowClock(kStart + fElapsed, 0.0f);
        const int32_t aiPoint[2] = {40 + iLocalX, 30 + iLocalY};
        // The event's data is the address of two screen coordinates, x then y; the array lives
        // only until Click returns.
        pkWin->OnEvent(UI_RAW_LEFT_PRESSED_ANYWHERE, reinterpret_cast<uintptr_t>(aiPoint), nullptr);
    };
    size_t uiHits = 0;
    auto HitsNow = [&] {
        size_t uiCount = 0;
        // Counts the hits alone, those that carry the bar as their data, and passes over other
        // events the listener may hear.
        for (const auto& kEvent : kListener.m_kEvents)
            if (kEvent.iKind == kGatherHitEvent && kEvent.uiData == reinterpret_cast<uintptr_t>(pkWin))
                ++uiCount;
        return uiCount;
    };
    struct Case
    {
        const char* pcName;
        float fElapsed;
        int32_t iDx;  // from the zone's start
        int32_t iY;
        bool bHit;
    };
    // The misses after the first hit fall in sweeps of their own, so the once-per-sweep rule
    // cannot be what rejects them. The second click comes 1 ms after the hit, when the marker has
    // moved just 0.18 pixels and is still in the zone, so that rule alone rejects it. Offset 12 is
    // already outside, as the zone covers offsets 0 to 11.
    const Case akCases[] = {
        {"pointer inside, marker outside", fOutOfZone, 6, 10, false},
        {"both inside", 1.0f + (1.0f - fInZone), 6, 10, true},  // sweep 1 runs backwards
        {"second click of the same sweep", 1.0f + (1.0f - fInZone) + 0.001f, 6, 10, false},
        {"pointer left of the zone", 2.0f + fInZone, -1, 10, false},
        {"pointer at the zone's end", 3.0f + (1.0f - fInZone), 12, 10, false},
        {"pointer below the window", 4.0f + fInZone, 6, 24, false},
        {"zone's first pixel", 5.0f + (1.0f - fInZone), 0, 0, true},
    };
    for (const Case& kCase : akCases)
    {
        Click(kCase.fElapsed, iZone + kCase.iDx, kCase.iY);
        if (kCase.bHit)
            ++uiHits;
        EXPECT_EQ(HitsNow(), uiHits) << kCase.pcName;
        // From the first hit the effect plays under the bar at the zone's mark.
        EXPECT_EQ(pkEffect->IsPlaying(), uiHits > 0) << kCase.pcName;
    }
    EXPECT_EQ(pkEffect->GetScene()->GetParent(), pkWin);
    // The effect hangs under the bar, so its place is in window pixels and follows the zone: a
    // zone at 100 puts it at x 93.
    EXPECT_FLOAT_EQ(pkEffect->GetScene()->GetTranslate().x, static_cast<float>(iZone - 7));
    EXPECT_FLOAT_EQ(pkEffect->GetScene()->GetTranslate().y, 4.0f);
    EXPECT_FLOAT_EQ(pkEffect->GetScene()->GetTranslate().z, -8.0f);
    // Past the last counted sweep a click of an earlier sweep is ignored without counting.
    const int64_t iNext = pkWin->GetNextCountingSweep();
    Click(0.5f, iZone + 6, 10);
    EXPECT_EQ(pkWin->GetNextCountingSweep(), iNext);
    // A cancelled bar takes no clicks.
    pkWin->Cancel();
    Click(5.0f + (1.0f - fInZone), iZone + 6, 10);
    EXPECT_EQ(HitsNow(), uiHits);
}

TEST_F(HudBarTest, HitWithoutEffectOnlyNotifies)
{
    hudtest::RecordingSink kListener;
    GatherBarWin* pkWin = CreateGatherBarWin(&kListener);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(0, 0);
    SetTestWindowClock(kStart, 0.0f);
    // A zone of 180 pixels covers the whole bar, so the marker is inside it at any time and x 100
    // is too. The hit does not depend on where the zone is placed.
    pkWin->Start(1000, 2, 180);
    SetTestWindowClock(kStart + 0.5f, 0.0f);
    const int32_t aiPoint[2] = {100, 5};
    pkWin->OnEvent(UI_RAW_LEFT_PRESSED_ANYWHERE, reinterpret_cast<uintptr_t>(aiPoint), nullptr);
    // The press goes straight to the bar, not through the window manager, so the hit is the only
    // event the listener gets.
    ASSERT_EQ(kListener.m_kEvents.size(), 1u);
    EXPECT_EQ(kListener.m_kEvents[0].iKind, kGatherHitEvent);
    EXPECT_EQ(kListener.m_kEvents[0].pkSender, pkWin);
}

// The gathering controller makes the bar without a listener and becomes its owner: a hit reaches
// the owner once.
TEST_F(HudBarTest, AHitReachesTheOwnerOfABarWithoutListener)
{
    hudtest::RecordingSink kOwner;
    GatherBarWin* pkWin = CreateGatherBarWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    // The owner is set after creation and stands in for the missing listener. The count of one
    // below also rules out a second delivery.
    pkWin->SetOwner(&kOwner);
    pkWin->SetPosition(0, 0);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(1000, 2, 180);
    SetTestWindowClock(kStart + 0.5f, 0.0f);
    const int32_t aiPoint[2] = {100, 5};
    pkWin->OnEvent(UI_RAW_LEFT_PRESSED_ANYWHERE, reinterpret_cast<uintptr_t>(aiPoint), nullptr);
    ASSERT_EQ(kOwner.m_kEvents.size(), 1u);
    EXPECT_EQ(kOwner.m_kEvents[0].iKind, kGatherHitEvent);
    EXPECT_EQ(kOwner.m_kEvents[0].uiData, reinterpret_cast<uintptr_t>(pkWin));
}

TEST_F(HudBarTest, APressThroughTheWindowManagerReachesTheGatheringBar)
{
    hudtest::RecordingSink kListener;
    GatherBarWin* pkWin = CreateGatherBarWin(&kListener);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(0, 0);
    SetTestWindowClock(kStart, 0.0f);
    pkWin->Start(1000, 2, 180);
    SetTestWindowClock(kStart + 0.5f, 0.0f);
    // The qualified name is needed because the fixture's own Frame hides the one of the base
    // class. The press and the release are separate frames, and with the window at the origin
    // (100, 5) is the same point on the screen and in the bar.
    UiTest::Frame(100, 5, true);
    UiTest::Frame(100, 5, false);
    // The listener hears the window's own mouse notifications too; one of them is the hit.
    size_t uiHits = 0;
    // Counts hits by kind and sender instead of expecting a single event, and the release must not
    // add a second one.
    for (const auto& kEvent : kListener.m_kEvents)
        uiHits += kEvent.iKind == kGatherHitEvent && kEvent.pkSender == pkWin ? 1 : 0;
    EXPECT_EQ(uiHits, 1u);
}
