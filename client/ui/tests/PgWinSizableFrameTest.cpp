#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/window/PgWinSizableFrame.h"

namespace
{
// Records the resize events that reach the frame's owner.
class ResizeListener : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == PgWinSizableFrame::kResizeEvent)
            m_kSteps.push_back(*reinterpret_cast<const SizableFrameResize*>(uiData));
    }
    std::vector<SizableFrameResize> m_kSteps;
};

struct Rect
{
    float x, y, w, h;
};
} // namespace

class SizableFrameTest : public UiCompositeTest
{
protected:
    PgWinSizableFrame* Make(uint32_t uiCorner, uint32_t uiTex = 64)
    {
        m_spTex = MakeTexture(uiTex, uiTex, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{1, 2, 3, 255}; });
        return CreateSizableFrame(m_spTex.get(), uiCorner, uiCorner, 100, 100, nullptr, &m_kListener);
    }
    static Rect Piece(PgWinSizableFrame* pkFrame, uint32_t i)
    {
        Rect r{};
        EXPECT_TRUE(pkFrame->GetPieceRect(i, r.x, r.y, r.w, r.h));
        return r;
    }
    // The steps added up, as an owner applying each of them sees them.
    SizableFrameResize Sum() const
    {
        SizableFrameResize kSum;
        for (const SizableFrameResize& k : m_kListener.m_kSteps)
        {
            kSum.m_iDeltaX += k.m_iDeltaX;
            kSum.m_iDeltaWidth += k.m_iDeltaWidth;
        }
        return kSum;
    }
    NiRefPtr<NiSourceTexture> m_spTex;
    ResizeListener m_kListener;
};

TEST_F(SizableFrameTest, NineQuadsReproduceTheTextureAndStretchOnlyEdgesAndCentre)
{
    PgWinSizableFrame* pkFrame = Make(7);
    ASSERT_NE(pkFrame, nullptr);
    EXPECT_FALSE(pkFrame->IsVisible());
    EXPECT_EQ(pkFrame->GetWidth(), 64);
    EXPECT_EQ(pkFrame->GetHeight(), 64);

    // At creation every quad lies where its texture rectangle lies.
    for (uint32_t i = 0; i < 9; ++i)
    {
        const Rect r = Piece(pkFrame, i);
        float l, t, rr, b;
        ASSERT_TRUE(pkFrame->GetPieceTexRect(i, l, t, rr, b));
        EXPECT_FLOAT_EQ(l * 64.0f, r.x) << i;
        EXPECT_FLOAT_EQ(t * 64.0f, r.y) << i;
        EXPECT_FLOAT_EQ(rr * 64.0f, r.x + r.w) << i;
        EXPECT_FLOAT_EQ(b * 64.0f, r.y + r.h) << i;
    }

    pkFrame->SetSize(200, 100);
    EXPECT_EQ(pkFrame->GetWidth(), 200);
    EXPECT_EQ(pkFrame->GetHeight(), 100);
    const Rect kExpect[9] = {
        {0, 0, 7, 7},     {193, 0, 7, 7},   {0, 93, 7, 7},   {193, 93, 7, 7},  {7, 0, 186, 7},
        {0, 7, 7, 86},    {193, 7, 7, 86},  {7, 93, 186, 7}, {7, 7, 186, 86},
    };
    for (uint32_t i = 0; i < 9; ++i)
    {
        const Rect r = Piece(pkFrame, i);
        EXPECT_FLOAT_EQ(r.x, kExpect[i].x) << i;
        EXPECT_FLOAT_EQ(r.y, kExpect[i].y) << i;
        EXPECT_FLOAT_EQ(r.w, kExpect[i].w) << i;
        EXPECT_FLOAT_EQ(r.h, kExpect[i].h) << i;
    }
    // Texture coordinates never change: the top-right corner still shows texels 57..64.
    float l, t, rr, b;
    ASSERT_TRUE(pkFrame->GetPieceTexRect(1, l, t, rr, b));
    EXPECT_FLOAT_EQ(l, 57.0f / 64.0f);
    EXPECT_FLOAT_EQ(rr, 1.0f);
}

TEST_F(SizableFrameTest, RefusesCornersOfHalfTheTextureAndKeepsAMinimumSize)
{
    EXPECT_EQ(Make(32), nullptr);
    EXPECT_EQ(CreateSizableFrame(nullptr, 5, 5, 0, 0, nullptr, nullptr), nullptr);
    PgWinSizableFrame* pkFrame = Make(7);
    ASSERT_NE(pkFrame, nullptr);
    pkFrame->SetSize(5, 5);
    EXPECT_EQ(pkFrame->GetWidth(), 15);
    EXPECT_EQ(pkFrame->GetHeight(), 15);
}

TEST_F(SizableFrameTest, EdgeBandsPreferLeftAndTop)
{
    PgWinSizableFrame* pkFrame = Make(2);
    ASSERT_NE(pkFrame, nullptr);
    pkFrame->SetSize(10, 60);
    struct Case
    {
        int32_t x, y;
        bool bHit, bLeft, bRight, bTop, bBottom;
    };
    // Frame at (100, 100), 10 x 60: left band 93..106, right band 103..116.
    const Case kCases[] = {
        {93, 130, true, true, false, false, false},   // left band's first column
        {92, 130, false, false, false, false, false}, // outside
        {105, 130, true, true, false, false, false},  // both vertical bands: left only
        {110, 130, true, false, true, false, false},  // right band only
        {117, 130, false, false, false, false, false},
        {93, 93, true, true, false, true, false},     // corner: left and top
        {105, 157, true, true, false, false, true},   // bottom band
    };
    for (const Case& k : kCases)
    {
        Ui().SetPointer(k.x, k.y);
        EXPECT_EQ(pkFrame->HitTestEdges(), k.bHit) << k.x << "," << k.y;
        EXPECT_EQ(pkFrame->IsOnLeftEdge(), k.bLeft) << k.x << "," << k.y;
        EXPECT_EQ(pkFrame->IsOnRightEdge(), k.bRight) << k.x << "," << k.y;
        EXPECT_EQ(pkFrame->IsOnTopEdge(), k.bTop) << k.x << "," << k.y;
        EXPECT_EQ(pkFrame->IsOnBottomEdge(), k.bBottom) << k.x << "," << k.y;
    }
    // The hit test reaches 7 pixels beyond the window.
    EXPECT_TRUE(pkFrame->HitTest(93, 93));
    EXPECT_FALSE(pkFrame->HitTest(92, 93));
}

TEST_F(SizableFrameTest, DraggingAnEdgeResizesWithinTheLimitsAndReportsTheStep)
{
    PgWinSizableFrame* pkFrame = Make(7);
    ASSERT_NE(pkFrame, nullptr);
    pkFrame->SetResizable(true);
    pkFrame->SetSize(100, 100);
    pkFrame->SetPosition(20, 100);
    Ui().OpenWindow(pkFrame);

    // Right edge at x = 120: 500 pixels further stops at the maximum width 500.
    Frame(120, 150, true);
    EXPECT_TRUE(pkFrame->IsResizing());
    Frame(620, 150, true);
    EXPECT_EQ(pkFrame->GetWidth(), 500);
    EXPECT_EQ(pkFrame->GetX(), 20);
    EXPECT_EQ(Sum().m_iDeltaWidth, 400);
    EXPECT_EQ(Sum().m_iDeltaX, 0);
    Frame(620, 150, false);
    EXPECT_FALSE(pkFrame->IsResizing());
    EXPECT_EQ(Ui().GetCapture(), nullptr);

    // Left edge dragged right by 450: the width stops at the minimum 100 and the step asks the
    // owner to move the frame by the width given up; the frame does not move itself.
    m_kListener.m_kSteps.clear();
    Frame(20, 150, true);
    Frame(470, 150, true);
    EXPECT_EQ(pkFrame->GetWidth(), 100);
    EXPECT_EQ(pkFrame->GetX(), 20);
    EXPECT_EQ(Sum().m_iDeltaX, 400);
    EXPECT_EQ(Sum().m_iDeltaWidth, -400);
    // The owner moves the frame by the step; the release stores where the frame ended as its
    // last position.
    pkFrame->SetPosition(20 + Sum().m_iDeltaX, 100);
    Frame(470, 150, false);
    int32_t iLastX = 0;
    int32_t iLastY = 0;
    pkFrame->GetLastPosition(iLastX, iLastY);
    EXPECT_EQ(iLastX, 420);
    EXPECT_EQ(iLastY, 100);
}

TEST_F(SizableFrameTest, ANotResizableOrLockedFrameKeepsItsSize)
{
    PgWinSizableFrame* pkFrame = Make(7);
    ASSERT_NE(pkFrame, nullptr);
    pkFrame->SetSize(200, 100);
    Ui().OpenWindow(pkFrame);
    Frame(300, 150, true);
    Frame(350, 150, true);
    Frame(350, 150, false);
    EXPECT_EQ(pkFrame->GetWidth(), 200);
    EXPECT_FALSE(pkFrame->IsResizing());

    pkFrame->SetResizable(true);
    pkFrame->SetLocked(true);
    Frame(300, 150, true);
    Frame(350, 150, true);
    Frame(350, 150, false);
    EXPECT_EQ(pkFrame->GetWidth(), 200);
}

TEST_F(SizableFrameTest, ContainerHandsNoticesToItsParent)
{
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 100, 100);
    ContainerWin* pkBox = CreateContainerWin(5, 5, 50, 50, pkParent);
    ASSERT_NE(pkBox, nullptr);
    pkBox->DispatchEvent(UI_EVENT_NOTIFY, 7, 8);
    pkBox->DispatchEvent(4, 1, 2);
    Ui().ProcessEvents();
    ASSERT_EQ(pkParent->m_kTypes.size(), 2u);
    EXPECT_EQ(pkParent->m_kLog[0], "notify 7,8");
    EXPECT_EQ(pkParent->m_kTypes[1], 4);
    ContainerWin* pkIn = CreateContainerWinIn(pkParent);
    ASSERT_NE(pkIn, nullptr);
    EXPECT_EQ(pkIn->GetWidth(), 1);
}

TEST_F(SizableFrameTest, DraggingTheTopOrBottomEdgeKeepsToTheHeightLimits)
{
    PgWinSizableFrame* pkFrame = Make(7);
    ASSERT_NE(pkFrame, nullptr);
    pkFrame->SetResizable(true);
    pkFrame->SetSize(200, 100);
    Ui().OpenWindow(pkFrame);

    // Frame at (100, 100), 200 x 100: the bottom edge dragged 400 down stops at the maximum 300.
    Frame(200, 200, true);
    Frame(200, 600, true);
    EXPECT_EQ(pkFrame->GetHeight(), 300);
    EXPECT_EQ(pkFrame->GetWidth(), 200);
    EXPECT_EQ(pkFrame->GetY(), 100);
    ASSERT_FALSE(m_kListener.m_kSteps.empty());
    EXPECT_EQ(m_kListener.m_kSteps.back().m_iDeltaHeight, 200);
    EXPECT_EQ(m_kListener.m_kSteps.back().m_iDeltaY, 0);
    Frame(200, 600, false);

    // The top edge dragged 300 down stops at the minimum 60; the step asks to move the frame
    // down by the height given up.
    m_kListener.m_kSteps.clear();
    Frame(200, 100, true);
    Frame(200, 400, true);
    EXPECT_EQ(pkFrame->GetHeight(), 60);
    int32_t iDeltaY = 0;
    int32_t iDeltaHeight = 0;
    for (const SizableFrameResize& k : m_kListener.m_kSteps)
    {
        iDeltaY += k.m_iDeltaY;
        iDeltaHeight += k.m_iDeltaHeight;
        EXPECT_EQ(k.m_iDeltaX, 0);
        EXPECT_EQ(k.m_iDeltaWidth, 0);
    }
    EXPECT_EQ(iDeltaY, 240);
    EXPECT_EQ(iDeltaHeight, -240);
    Frame(200, 400, false);
}

TEST_F(SizableFrameTest, AnEdgePressWhileAnotherWindowHoldsTheCaptureOnlyBringsTheFrameForward)
{
    PgWinSizableFrame* pkFrame = Make(7);
    ASSERT_NE(pkFrame, nullptr);
    pkFrame->SetResizable(true);
    pkFrame->SetSize(200, 100);
    Ui().OpenWindow(pkFrame);
    RecordingWin* pkOther = CreateRecordingWin(600, 500, 50, 50);
    ASSERT_NE(pkOther, nullptr);
    Ui().OpenWindow(pkOther);
    ASSERT_EQ(Ui().GetFrontWindow(), pkOther);

    // The right button held keeps the other window's capture; then a left press on the right edge.
    Frame(620, 520, false, true);
    Ui().SetCapture(pkOther);
    Frame(300, 150, true, true);
    EXPECT_EQ(Ui().GetFrontWindow(), pkFrame);
    EXPECT_EQ(Ui().GetCapture(), pkOther);
    EXPECT_FALSE(pkFrame->IsResizing());
    Frame(400, 150, true, true);
    EXPECT_EQ(pkFrame->GetWidth(), 200);
    EXPECT_TRUE(m_kListener.m_kSteps.empty());
}
