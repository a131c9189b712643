/*
 * These tests build a speech bubble from rectangles registered in the fake scene and check its
 * geometry, its choice of tail and its refusal to build. The fixture starts each test with an
 * empty scene, so the texture and the pieces have to be registered before the bubble is created.
 * Resizing is checked through piece positions relative to the frame, and pointing through which
 * tail shows and which corner it replaces.
 */
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/ui/controls/SpeechBubbleWin.h"

class SpeechBubbleTest : public UiCompositeTest
{
protected:
    SpeechBubbleWin* Make()
    {
        // The texture goes in under index 4 before creation, because the fixture's reset leaves
        // the texture table empty.
        Scene().m_kUiTextures[4] = Scene().m_spTexture;
        // The frame lies at (20, 30) in the scene; pieces are placed relative to it.
        Scene().Add("Frame", 20, 30, 100, 60);
        // Corners are 10 x 10 and flush with the frame: the right ones start at 20 + 100 - 10 =
        // 110, the lower ones at 30 + 60 - 10 = 80.
        Scene().Add("Corner01Nor", 20, 30, 10, 10);
        Scene().Add("Corner02Nor", 110, 30, 10, 10);
        Scene().Add("Corner03Nor", 20, 80, 10, 10);
        Scene().Add("Corner04Nor", 110, 80, 10, 10);
        // Edges and centre fill what the corners leave: 100 - 2 * 10 = 80 across and 60 - 2 * 10 =
        // 40 down.
        Scene().Add("Middle_Up", 30, 30, 80, 10);
        Scene().Add("Middle_Left", 20, 40, 10, 40);
        Scene().Add("Middle_Down", 30, 80, 80, 10);
        Scene().Add("Middle_Right", 110, 40, 10, 40);
        Scene().Add("Center", 30, 40, 80, 40);
        // Each tail covers its 10 pixel corner and sticks out 8 pixels. This one spans y 22 to 40
        // while the frame starts at 30.
        Scene().Add("Corner01ArrowUp", 20, 22, 10, 18);
        Scene().Add("Corner01ArrowLeft01", 12, 30, 18, 10);
        Scene().Add("Corner02ArrowUp", 110, 22, 10, 18);
        Scene().Add("Corner02ArrowRight01", 110, 30, 18, 10);
        Scene().Add("Corner03ArrowDown", 20, 80, 10, 18);
        Scene().Add("Corner03ArrowLeft01", 12, 80, 18, 10);
        Scene().Add("Corner04ArrowDown", 110, 80, 10, 18);
        Scene().Add("Corner04ArrowRight01", 110, 80, 18, 10);
        return CreateSpeechBubbleWin(nullptr);
    }
};

TEST_F(SpeechBubbleTest, StretchingMovesTheFarCornersAndTheirTails)
{
    SpeechBubbleWin* pkBubble = Make();
    ASSERT_NE(pkBubble, nullptr);
    EXPECT_EQ(pkBubble->GetMinimumWidth(), 100u);
    // Scene x 110 less the frame's 20 gives 90.
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::CORNER_TOP_RIGHT)->GetX(), 90);
    EXPECT_EQ(pkBubble->GetText()->GetFont(), 1u);
    EXPECT_EQ(pkBubble->GetText()->GetLineSpacing(), 6);
    // TAIL_COUNT means that no tail is shown, which holds until the bubble is first pointed at
    // something.
    EXPECT_EQ(pkBubble->GetShownTail(), static_cast<uint32_t>(SpeechBubbleWin::TAIL_COUNT));

    // The frame grows by 150, so right-hand pieces move from 90 to 240 and the stretched ones
    // widen from 80 to 230. Left-hand pieces stay at 0.
    pkBubble->SetFrameWidth(250);
    EXPECT_EQ(pkBubble->GetWidth(), 250);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::CORNER_TOP_RIGHT)->GetX(), 240);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::CORNER_BOTTOM_RIGHT)->GetX(), 240);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::EDGE_RIGHT)->GetX(), 240);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::EDGE_TOP)->GetWidth(), 230);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::CENTRE)->GetWidth(), 230);
    EXPECT_EQ(pkBubble->GetTail(SpeechBubbleWin::TAIL_TOP_RIGHT_RIGHT)->GetX(), 240);
    EXPECT_EQ(pkBubble->GetTail(SpeechBubbleWin::TAIL_TOP_LEFT_UP)->GetX(), 0);
    // Narrowing again works from the build positions; below the minimum keeps the minimum.
    pkBubble->SetFrameWidth(150);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::CORNER_TOP_RIGHT)->GetX(), 140);
    pkBubble->SetFrameWidth(40);
    EXPECT_EQ(pkBubble->GetWidth(), 100);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::CORNER_TOP_RIGHT)->GetX(), 90);

    // Height grows by 100: the bottom row moves from 50 to 150 and the side edges lengthen from 40
    // to 140.
    pkBubble->SetFrameHeight(160);
    EXPECT_EQ(pkBubble->GetHeight(), 160);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::CORNER_BOTTOM_LEFT)->GetY(), 150);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::EDGE_BOTTOM)->GetY(), 150);
    EXPECT_EQ(pkBubble->GetPiece(SpeechBubbleWin::EDGE_LEFT)->GetHeight(), 140);
    EXPECT_EQ(pkBubble->GetTail(SpeechBubbleWin::TAIL_BOTTOM_LEFT_DOWN)->GetY(), 150);
}

TEST_F(SpeechBubbleTest, TailPointsAtTheSpeaker)
{
    SpeechBubbleWin* pkBubble = Make();
    ASSERT_NE(pkBubble, nullptr);
    // The bubble now covers x 300 to 400 and y 200 to 260, which the points below are measured
    // against.
    pkBubble->SetPosition(300, 200); // 100 x 60
    struct Case
    {
        float fX, fY;
        uint32_t uiTail;
        uint32_t uiHiddenCorner;
    };
    const Case kCases[] = {
        {100, 50, SpeechBubbleWin::TAIL_TOP_LEFT_UP, SpeechBubbleWin::CORNER_TOP_LEFT},     // far up-left
        {100, 200, SpeechBubbleWin::TAIL_TOP_LEFT_LEFT, SpeechBubbleWin::CORNER_TOP_LEFT},  // level, left
        {600, 50, SpeechBubbleWin::TAIL_TOP_RIGHT_UP, SpeechBubbleWin::CORNER_TOP_RIGHT},   // far up-right
        {600, 220, SpeechBubbleWin::TAIL_TOP_RIGHT_RIGHT, SpeechBubbleWin::CORNER_TOP_RIGHT}, // level, right
    };
    for (const Case& k : kCases)
    {
        pkBubble->PointAt(k.fX, k.fY);
        EXPECT_EQ(pkBubble->GetShownTail(), k.uiTail) << k.fX << "," << k.fY;
        EXPECT_FALSE(pkBubble->GetPiece(k.uiHiddenCorner)->IsVisible());
        uint32_t uiShownCorners = 0;
        // Pieces 0 to 3 are the four corners. Exactly three visible shows that the corner hidden
        // by the previous case came back when the tail moved.
        for (uint32_t c = 0; c < 4; ++c)
            uiShownCorners += pkBubble->GetPiece(c)->IsVisible() ? 1 : 0;
        EXPECT_EQ(uiShownCorners, 3u);
    }
    // Within 50 pixels of the sides nothing changes.
    pkBubble->PointAt(260, 100);
    // x 260 is 40 left of the side at 300, and 440 is 40 right of the side at 400, so the tail
    // from the last table row stays.
    EXPECT_EQ(pkBubble->GetShownTail(), static_cast<uint32_t>(SpeechBubbleWin::TAIL_TOP_RIGHT_RIGHT));
    pkBubble->PointAt(440, 100);
    EXPECT_EQ(pkBubble->GetShownTail(), static_cast<uint32_t>(SpeechBubbleWin::TAIL_TOP_RIGHT_RIGHT));

    // Mode 1 points at the fixed point.
    pkBubble->m_uiMode = 1;
    // This point calls for a different tail from the one showing, so the change proves that
    // Refresh used it.
    pkBubble->SetFixedPoint(100, 50);
    pkBubble->Refresh(nullptr);
    EXPECT_EQ(pkBubble->GetShownTail(), static_cast<uint32_t>(SpeechBubbleWin::TAIL_TOP_LEFT_UP));
    // Mode 0 without a talk partner changes nothing.
    pkBubble->m_uiMode = 0;
    pkBubble->Refresh(nullptr);
    EXPECT_EQ(pkBubble->GetShownTail(), static_cast<uint32_t>(SpeechBubbleWin::TAIL_TOP_LEFT_UP));
}

TEST_F(SpeechBubbleTest, BuildNeedsTheTextureAndTheScene)
{
    EXPECT_EQ(CreateSpeechBubbleWin(nullptr), nullptr);
    Scene().m_kUiTextures[4] = Scene().m_spTexture;
    // With the texture now present, the failed scene load alone has to stop the build.
    Scene().m_bLoads = false;
    EXPECT_EQ(CreateSpeechBubbleWin(nullptr), nullptr);
}
