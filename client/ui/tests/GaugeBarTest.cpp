#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/GaugeBar.h"

#include <algorithm>

class GaugeBarTest : public UiCompositeTest
{
protected:
    GaugeBar* Make(uint32_t uiW, uint32_t uiH, uint32_t uiKind)
    {
        m_spTex = MakeTexture(128, 128, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{1, 2, 3, 255}; });
        return CreateGaugeBarFromTexture(10, 20, m_spTex.get(), 0, 0, uiW, uiH, nullptr, uiKind);
    }
    // An offset button of id 8 at (50, 60) with three 20 x 10 looks, in an open 300 x 300 window.
    void MakeThreeLookOffsetButton(RecordingWin*& rpkParent, OffsetButton*& rpkBut)
    {
        m_spTex = MakeTexture(128, 128, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{1, 2, 3, 255}; });
        const WinStateRect akRects[3] = {{0, 20, 0, 10}, {20, 20, 0, 10}, {40, 20, 0, 10}};
        NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromRects(m_spTex.get(), false, akRects, 3);
        rpkParent = CreateRecordingWin(0, 0, 300, 300);
        Ui().OpenWindow(rpkParent);
        rpkBut = CreateOffsetButton(50, 60, spImage.get(), rpkParent, 8);
        ASSERT_NE(rpkBut, nullptr);
    }
    static WinStateRegion* Region(GaugeBar* pkBar) { return pkBar->GetView()->GetImage()->GetRegion(0); }
    NiRefPtr<NiSourceTexture> m_spTex;
};

TEST_F(GaugeBarTest, FillLengthIsTheTruncatedFractionWithinTheFullLength)
{
    struct Case
    {
        float fValue, fMaximum;
        uint32_t uiFull, uiExpect;
    };
    const Case kCases[] = {
        {30, 120, 100, 25}, {200, 120, 100, 100}, {0, 120, 100, 0}, {5, 0, 100, 0},
        {-5, 10, 100, 0},   {1, 3, 100, 33},      {120, 120, 100, 100},
    };
    for (const Case& k : kCases)
        EXPECT_EQ(GaugeBar::FillLength(k.fValue, k.fMaximum, k.uiFull), k.uiExpect) << k.fValue << "/" << k.fMaximum;
}

TEST_F(GaugeBarTest, HorizontalAndVerticalBarsCropFromTheirKindsSide)
{
    // Kind 2 keeps its left edge: the texture range starts at the left.
    GaugeBar* pkLeft = Make(100, 8, GaugeBar::FILL_KEEP_LEFT);
    ASSERT_NE(pkLeft, nullptr);
    EXPECT_EQ(pkLeft->GetValue(), 100.0f);
    pkLeft->SetValues(120, 30);
    EXPECT_EQ(pkLeft->GetWidth(), 25);
    EXPECT_FLOAT_EQ(Region(pkLeft)->m_akUV[0].x, 0.0f);
    pkLeft->SetValues(120, 200);
    EXPECT_EQ(pkLeft->GetWidth(), 100);

    // Kind 0 keeps its right edge and shows the right part of its picture.
    GaugeBar* pkRight = Make(100, 8, GaugeBar::FILL_KEEP_RIGHT);
    ASSERT_NE(pkRight, nullptr);
    pkRight->SetValues(100, 50);
    EXPECT_EQ(pkRight->GetWidth(), 50);
    const NiFloatPair* pkUV = pkRight->GetView()->GetImage()->GetQuad(0)->GetTexCoords(0, 0);
    EXPECT_NEAR(pkUV[0].x, 50.0f / 128.0f, 1e-5f);

    // Kinds 1 and 3 are vertical.
    GaugeBar* pkUp = Make(4, 16, GaugeBar::FILL_KEEP_BOTTOM);
    ASSERT_NE(pkUp, nullptr);
    pkUp->SetValues(16, 4);
    EXPECT_EQ(pkUp->GetHeight(), 4);
    EXPECT_EQ(pkUp->GetWidth(), 4);
    GaugeBar* pkDown = Make(4, 16, GaugeBar::FILL_KEEP_TOP);
    ASSERT_NE(pkDown, nullptr);
    pkDown->SetValues(0, 4);
    EXPECT_EQ(pkDown->GetHeight(), 0);
}

TEST_F(GaugeBarTest, OffsetButtonMovesByItsOffsetWhilePressedOrHovered)
{
    RecordingWin* pkParent = nullptr;
    OffsetButton* pkBut = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeThreeLookOffsetButton(pkParent, pkBut));
    pkBut->SetOffset(2, 3);
    pkBut->SetOffsetEnabled(true);

    // Hover: image 2 (three states) and the offset; pressed likewise; normal goes home.
    pkBut->SetButtonState(PgWinBut::LOOK_HOVER);
    EXPECT_EQ(pkBut->GetState(), 2);
    EXPECT_EQ(pkBut->GetX(), 52);
    EXPECT_EQ(pkBut->GetY(), 63);
    pkBut->SetButtonState(PgWinBut::LOOK_NORMAL);
    EXPECT_EQ(pkBut->GetState(), 0);
    EXPECT_EQ(pkBut->GetX(), 50);
    // Disabled without a fourth state shows image 0 and does not move.
    pkBut->SetButtonState(PgWinBut::LOOK_DISABLED);
    EXPECT_EQ(pkBut->GetState(), 0);
    EXPECT_EQ(pkBut->GetX(), 50);

    // A click through the mouse: press captures, release over the button notifies the parent.
    pkBut->SetButtonState(PgWinBut::LOOK_NORMAL);
    Frame(55, 65, true);
    EXPECT_TRUE(pkBut->IsCaptured());
    EXPECT_EQ(pkBut->GetLook(), static_cast<uint32_t>(PgWinBut::LOOK_PRESSED));
    Frame(55, 65, false);
    EXPECT_FALSE(pkBut->IsCaptured());
    // The parent also hears the child mouse codes; the notification comes once.
    EXPECT_EQ(std::count(pkParent->m_kLog.begin(), pkParent->m_kLog.end(), "notify 8,0"), 1);
}

TEST_F(GaugeBarTest, OffsetButtonLooksFollowItsImagesStateCount)
{
    m_spTex = MakeTexture(128, 128, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{1, 2, 3, 255}; });
    const WinStateRect akRects[4] = {{0, 20, 0, 10}, {20, 20, 0, 10}, {40, 20, 0, 10}, {60, 20, 0, 10}};
    struct Case
    {
        uint32_t uiStates;
        uint32_t uiLook;
        int32_t iImage;
        bool bMoved;
    };
    // A two-state image has no image 2: pressed shows image 0 and does not move.
    const Case kCases[] = {
        {1, PgWinBut::LOOK_PRESSED, 0, false}, {1, PgWinBut::LOOK_HOVER, 0, false},
        {2, PgWinBut::LOOK_PRESSED, 0, false}, {2, PgWinBut::LOOK_HOVER, 0, false},
        {3, PgWinBut::LOOK_PRESSED, 2, true},  {3, PgWinBut::LOOK_DISABLED, 0, false},
        {4, PgWinBut::LOOK_HOVER, 2, true},    {4, PgWinBut::LOOK_DISABLED, 3, false},
    };
    for (const Case& k : kCases)
    {
        NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromRects(m_spTex.get(), false, akRects, k.uiStates);
        OffsetButton* pkBut = CreateOffsetButton(50, 60, spImage.get(), nullptr, 8);
        ASSERT_NE(pkBut, nullptr);
        pkBut->SetOffset(2, 3);
        pkBut->SetOffsetEnabled(true);
        pkBut->SetButtonState(k.uiLook);
        const std::string kCase = std::to_string(k.uiStates) + " states, look " + std::to_string(k.uiLook);
        EXPECT_EQ(pkBut->GetState(), k.iImage) << kCase;
        const NiScreenElements* pkShown = pkBut->GetView()->GetNode(static_cast<uint32_t>(k.iImage));
        ASSERT_NE(pkShown, nullptr) << kCase;
        EXPECT_EQ(pkShown->GetParent(), pkBut) << kCase;  // the picture is still shown
        EXPECT_EQ(pkBut->GetX(), k.bMoved ? 52 : 50) << kCase;
        EXPECT_EQ(pkBut->GetY(), k.bMoved ? 63 : 60) << kCase;
        Ui().DestroyWindow(pkBut);
    }
}

TEST_F(GaugeBarTest, OffsetButtonClicksOnThePressUnlessItReportsOnReleaseAndKeepsALatchedLook)
{
    RecordingWin* pkParent = nullptr;
    OffsetButton* pkBut = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeThreeLookOffsetButton(pkParent, pkBut));
    pkBut->SetClickOnRelease(false);
    const auto Notified = [pkParent]() { return std::count(pkParent->m_kLog.begin(), pkParent->m_kLog.end(), "notify 8,0"); };

    // Reporting on the press: the click comes at once and nothing is captured.
    Frame(55, 65, true);
    EXPECT_EQ(Notified(), 1);
    EXPECT_FALSE(pkBut->IsCaptured());
    EXPECT_EQ(pkBut->GetLook(), static_cast<uint32_t>(PgWinBut::LOOK_HOVER));
    Frame(55, 65, false);
    EXPECT_EQ(Notified(), 1);

    // A latched look stays while the latch is enabled, whatever the pointer does.
    Frame(200, 200, false);
    EXPECT_EQ(pkBut->GetLook(), static_cast<uint32_t>(PgWinBut::LOOK_NORMAL));
    pkBut->SetLatchEnabled(true);
    pkBut->SetLatched(true);
    Frame(55, 65, false);
    EXPECT_EQ(pkBut->GetLook(), static_cast<uint32_t>(PgWinBut::LOOK_NORMAL));
    pkBut->SetLatchEnabled(false);
    Frame(55, 65, false);
    EXPECT_EQ(pkBut->GetLook(), static_cast<uint32_t>(PgWinBut::LOOK_HOVER));
}
