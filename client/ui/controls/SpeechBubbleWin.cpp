/*
 * Builds a speech bubble out of separately placed frame pieces, resizes it and picks the tail that
 * points at a speaker. Build loads the pieces and stores their starting places and the smallest
 * size; SetFrameWidth and SetFrameHeight lay the pieces out again from those stored values, so
 * Build has to succeed first. Refresh takes a screen point from the installed locator or the fixed
 * point, and PointAt turns it into one corner and tail pair for ShowTail. Pieces the scene lacks
 * stay null and are skipped throughout.
 */
#include "client/ui/controls/SpeechBubbleWin.h"

#include "client/ui/window/UiWindowManager.h"

#include <algorithm>

namespace
{
// One pointer for the whole program, shared by all bubbles; null until SetSpeakerLocator is
// called.
SpeechBubbleWin::SpeakerLocator g_pfnSpeakerLocator = nullptr;

// Indexed by Piece, so the order must follow that enum: entry 5, "Middle_Left", is EDGE_LEFT.
constexpr const char* kPieceNodes[SpeechBubbleWin::PIECE_COUNT] = {
    "Corner01Nor", "Corner02Nor", "Corner03Nor",  "Corner04Nor", "Middle_Up",
    "Middle_Left", "Middle_Down", "Middle_Right", "Center",
};
// Indexed by Tail in the same way: entry 4, "Corner03ArrowDown", is TAIL_BOTTOM_LEFT_DOWN.
constexpr const char* kTailNodes[SpeechBubbleWin::TAIL_COUNT] = {
    "Corner01ArrowUp",   "Corner01ArrowLeft01", "Corner02ArrowUp",   "Corner02ArrowRight01",
    "Corner03ArrowDown", "Corner03ArrowLeft01", "Corner04ArrowDown", "Corner04ArrowRight01",
};
} // namespace

SpeechBubbleWin::~SpeechBubbleWin() = default;

void SpeechBubbleWin::SetSpeakerLocator(SpeakerLocator pfnLocator)
{
    g_pfnSpeakerLocator = pfnLocator;
}

bool SpeechBubbleWin::LocateSpeaker(NiCamera* pkCamera, float& rfX, float& rfY)
{
    return g_pfnSpeakerLocator != nullptr && g_pfnSpeakerLocator(pkCamera, rfX, rfY);
}

// Fails only without the texture, the scene, the "Frame" image or the text label. A missing piece
// or tail does not stop it.
bool SpeechBubbleWin::Build(PgEventSink* pkOwner)
{
    NiTexture* pkTexture = FindUiTexture(4);
    if (pkTexture == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("\\Game\\SpeechBubbleWin.nif");
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(spScene.get(), "Frame", pkTexture, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "SpeechBubbleWin", 0))
        return false;
    // The frame image's own size becomes the lower limit for later resizing. A negative size is
    // raised to 0 before the cast, which would otherwise make it a huge unsigned number.
    m_uiMinWidth = static_cast<uint32_t>(std::max(GetWidth(), 0));
    m_uiMinHeight = static_cast<uint32_t>(std::max(GetHeight(), 0));
    auto Place = [&](const char* pcNode, int32_t& riX, int32_t& riY) -> PgWinImage* {
        PgWinImage* pkImage = CreateImageFromNode(spScene.get(), pcNode, pkTexture, this);
        if (pkImage == nullptr)
            return nullptr;
        // The node gives a scene position, while a child needs one relative to the bubble: a node
        // at x 130 with "Frame" at x 100 is placed at 30. The result is also written to the
        // caller's array as the base for resizing.
        riX = pkImage->GetX() - kFrame.m_iX;
        riY = pkImage->GetY() - kFrame.m_iY;
        pkImage->SetPosition(riX, riY);
        pkImage->SetEnabled(false);
        return pkImage;
    };
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        m_apkPieces[i] = Place(kPieceNodes[i], m_aiPieceX[i], m_aiPieceY[i]);
    for (uint32_t i = 0; i < TAIL_COUNT; ++i)
    {
        m_apkTails[i] = Place(kTailNodes[i], m_aiTailX[i], m_aiTailY[i]);
        if (m_apkTails[i] != nullptr)
            m_apkTails[i]->SetVisible(false);
    }
    // The top-right corner's x serves both right corners and the right edge, and the bottom-left
    // corner's y both bottom corners and the bottom edge.
    m_iRightCornerX = m_aiPieceX[CORNER_TOP_RIGHT];
    m_iBottomCornerY = m_aiPieceY[CORNER_BOTTOM_LEFT];
    m_pkText = CreateUiLabel(0, 1, 300, 300, 1, this);
    if (m_pkText == nullptr)
        return false;
    m_pkText->SetAlign(0);
    m_pkText->SetLineSpacing(6);
    const UiWindowManager& kM = UiWindowManager::Get();
    PlaceAtFraction(kM.GetScreenWidth(), kM.GetScreenHeight(), 0.0f, 0.0f);
    return true;
}

void SpeechBubbleWin::SetFrameWidth(uint32_t uiWidth)
{
    const uint32_t uiW = std::max(uiWidth, m_uiMinWidth);
    SetVisibleWidth(uiW);
    // Growth is measured from the smallest width and not from the current one, so repeated calls
    // do not add up. With a smallest width of 200 and the corner at 180, a width of 260 gives iD
    // 60 and iRight 240; a request for 150 is raised to 200 and gives iD 0.
    const int32_t iD = static_cast<int32_t>(uiW) - static_cast<int32_t>(m_uiMinWidth);
    const int32_t iRight = m_iRightCornerX + iD;
    for (uint32_t uiCorner : {CORNER_TOP_RIGHT, CORNER_BOTTOM_RIGHT})
        if (m_apkPieces[uiCorner] != nullptr)
            m_apkPieces[uiCorner]->SetPosition(iRight, m_apkPieces[uiCorner]->GetY());
    // Only x is rewritten and the current y is kept, so width and height can be set in either
    // order.
    for (uint32_t uiTail : {TAIL_TOP_RIGHT_UP, TAIL_TOP_RIGHT_RIGHT, TAIL_BOTTOM_RIGHT_DOWN, TAIL_BOTTOM_RIGHT_RIGHT})
        if (m_apkTails[uiTail] != nullptr)
            m_apkTails[uiTail]->SetPosition(m_aiTailX[uiTail] + iD, m_apkTails[uiTail]->GetY());
    // These pieces keep their left end and stretch to the right corner: an edge at x 20 with
    // iRight 240 becomes 220 wide. One that starts beyond the corner gets width 0.
    for (uint32_t uiPiece : {EDGE_TOP, EDGE_BOTTOM, CENTRE})
        if (PgWinImage* pkPiece = m_apkPieces[uiPiece])
            pkPiece->SetVisibleWidth(static_cast<uint32_t>(std::max(iRight - pkPiece->GetX(), 0)));
    if (m_apkPieces[EDGE_RIGHT] != nullptr)
        m_apkPieces[EDGE_RIGHT]->SetPosition(iRight, m_apkPieces[EDGE_RIGHT]->GetY());
}

void SpeechBubbleWin::SetFrameHeight(uint32_t uiHeight)
{
    const uint32_t uiH = std::max(uiHeight, m_uiMinHeight);
    SetVisibleHeight(uiH);
    // Works like the width: with a smallest height of 100 and the corner at 80, a height of 150
    // gives iD 50 and iBottom 130.
    const int32_t iD = static_cast<int32_t>(uiH) - static_cast<int32_t>(m_uiMinHeight);
    const int32_t iBottom = m_iBottomCornerY + iD;
    for (uint32_t uiCorner : {CORNER_BOTTOM_LEFT, CORNER_BOTTOM_RIGHT})
        if (m_apkPieces[uiCorner] != nullptr)
            m_apkPieces[uiCorner]->SetPosition(m_apkPieces[uiCorner]->GetX(), iBottom);
    for (uint32_t uiTail : {TAIL_BOTTOM_LEFT_DOWN, TAIL_BOTTOM_LEFT_LEFT, TAIL_BOTTOM_RIGHT_DOWN, TAIL_BOTTOM_RIGHT_RIGHT})
        if (m_apkTails[uiTail] != nullptr)
            m_apkTails[uiTail]->SetPosition(m_apkTails[uiTail]->GetX(), m_aiTailY[uiTail] + iD);
    for (uint32_t uiPiece : {EDGE_LEFT, EDGE_RIGHT, CENTRE})
        if (PgWinImage* pkPiece = m_apkPieces[uiPiece])
            pkPiece->SetVisibleHeight(static_cast<uint32_t>(std::max(iBottom - pkPiece->GetY(), 0)));
    if (m_apkPieces[EDGE_BOTTOM] != nullptr)
        m_apkPieces[EDGE_BOTTOM]->SetPosition(m_apkPieces[EDGE_BOTTOM]->GetX(), iBottom);
}

// Both arguments index the arrays unchecked and must be a corner piece and a valid Tail. All tails
// are hidden and all corners shown first, which brings back the corner replaced by the previous
// call.
void SpeechBubbleWin::ShowTail(uint32_t uiCorner, uint32_t uiTail)
{
    for (PgWinImage* pkTail : m_apkTails)
        if (pkTail != nullptr)
            pkTail->SetVisible(false);
    for (uint32_t uiPiece : {CORNER_TOP_LEFT, CORNER_TOP_RIGHT, CORNER_BOTTOM_LEFT, CORNER_BOTTOM_RIGHT})
        if (m_apkPieces[uiPiece] != nullptr)
            m_apkPieces[uiPiece]->SetVisible(true);
    if (m_apkPieces[uiCorner] != nullptr)
        m_apkPieces[uiCorner]->SetVisible(false);
    if (m_apkTails[uiTail] != nullptr)
        m_apkTails[uiTail]->SetVisible(true);
}

uint32_t SpeechBubbleWin::GetShownTail() const
{
    for (uint32_t i = 0; i < TAIL_COUNT; ++i)
        if (m_apkTails[i] != nullptr && m_apkTails[i]->IsVisible())
            return i;
    return TAIL_COUNT;
}

void SpeechBubbleWin::PointAt(float fX, float fY)
{
    // Worked out with signs: a bubble near the screen's top keeps the half-height tests.
    const float fLeft = static_cast<float>(GetX());
    const float fTop = static_cast<float>(GetY());
    const float fW = static_cast<float>(GetWidth());
    const float fH = static_cast<float>(GetHeight());
    // The point must lie more than kTailReach outside the bubble's side to count. For a bubble at
    // x 200 with width 300, a point at x 100 gives e 150 and takes the left branch; the right
    // branch needs x above 550. At x 180 neither applies and the tail shown before stays.
    const float e = fX + kTailReach;
    const float f = fY + kTailReach;
    const float g = fX - kTailReach;
    if (fLeft > e)
    {
        // The upward tail needs a point more than kTailReach above the top: with fTop 400, a y of
        // 300 gives f 350 and passes.
        if (fTop > f)
            ShowTail(CORNER_TOP_LEFT, TAIL_TOP_LEFT_UP);
        else if (fTop - fH / 2 < f)
            ShowTail(CORNER_TOP_LEFT, TAIL_TOP_LEFT_LEFT);
        else if (f < fTop + fH)
            ShowTail(CORNER_BOTTOM_LEFT, TAIL_BOTTOM_LEFT_LEFT);
        else if (f > fTop)
            ShowTail(CORNER_BOTTOM_LEFT, TAIL_BOTTOM_LEFT_DOWN);
        return;
    }
    if (g > fLeft + fW)
    {
        if (f < fTop)
            ShowTail(CORNER_TOP_RIGHT, TAIL_TOP_RIGHT_UP);
        else if (f > fTop - fH / 2)
            ShowTail(CORNER_TOP_RIGHT, TAIL_TOP_RIGHT_RIGHT);
        else if (f < fTop + fH)
            ShowTail(CORNER_BOTTOM_RIGHT, TAIL_BOTTOM_RIGHT_RIGHT);
        else if (f > fTop)
            ShowTail(CORNER_BOTTOM_RIGHT, TAIL_BOTTOM_RIGHT_DOWN);
    }
}

void SpeechBubbleWin::FollowCharacter(NiCamera* pkCamera)
{
    float fX = 0.0f;
    float fY = 0.0f;
    // When the speaker cannot be located, the last chosen tail stays as it was.
    if (LocateSpeaker(pkCamera, fX, fY))
        PointAt(fX, fY);
}

// Changes only the tail, never the bubble's position or size. The camera is used in mode 0 alone.
void SpeechBubbleWin::Refresh(NiCamera* pkCamera)
{
    if (m_uiMode == 0)
        FollowCharacter(pkCamera);
    else if (m_uiMode == 1)
        PointAt(m_fFixedX, m_fFixedY);
}

SpeechBubbleWin* CreateSpeechBubbleWin(PgEventSink* pkOwner)
{
    return CreateWindowOf<SpeechBubbleWin>([&](SpeechBubbleWin& kWin) { return kWin.Build(pkOwner); });
}
