#pragma once
// SpeechBubbleWin: the bubble in which an NPC's dialog text is shown next to the NPC. A frame of
// four corners, four edges and a centre from "\Game\SpeechBubbleWin.nif", a text, and eight tail
// pieces, one of which replaces a corner so that the bubble points at its speaker (mode 0: the
// character the player talks to; mode 1: a fixed screen point). Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/scene/UiSceneSeam.h"

class NiCamera;

class SpeechBubbleWin : public PgWinFrame
{
public:
    enum Piece : uint32_t
    {
        CORNER_TOP_LEFT,
        CORNER_TOP_RIGHT,
        CORNER_BOTTOM_LEFT,
        CORNER_BOTTOM_RIGHT,
        EDGE_TOP,
        EDGE_LEFT,
        EDGE_BOTTOM,
        EDGE_RIGHT,
        CENTRE,
        PIECE_COUNT
    };
    enum Tail : uint32_t
    {
        TAIL_TOP_LEFT_UP,
        TAIL_TOP_LEFT_LEFT,
        TAIL_TOP_RIGHT_UP,
        TAIL_TOP_RIGHT_RIGHT,
        TAIL_BOTTOM_LEFT_DOWN,
        TAIL_BOTTOM_LEFT_LEFT,
        TAIL_BOTTOM_RIGHT_DOWN,
        TAIL_BOTTOM_RIGHT_RIGHT,
        TAIL_COUNT
    };
    static constexpr int32_t kTailReach = 50;

    ~SpeechBubbleWin() override;

    // Interface texture 4 and the scene file must be there; pieces and tails at their node's
    // place relative to "Frame"; the text (font 1, 300 x 300 at (0, 1), line spacing 6); placed
    // at the screen's top-left.
    virtual bool Build(PgEventSink* pkOwner);

    // Widens the bubble to w (at least the frame image's width): the right corners and their
    // tails move by w minus that width, the top and bottom edges and the centre reach them, the
    // right edge follows the top-right corner.
    void SetFrameWidth(uint32_t uiWidth);
    // The same downwards with the bottom corners, their tails, the side edges, the centre and
    // the bottom edge.
    void SetFrameHeight(uint32_t uiHeight);
    void SetFixedPoint(float fX, float fY)
    {
        m_fFixedX = fX;
        m_fFixedY = fY;
    }
    // Mode 0: FollowCharacter; mode 1: PointAt the fixed point; other modes nothing.
    void Refresh(NiCamera* pkCamera);
    // Chooses the tail for a screen point (the first of eight tests that holds); nothing when none
    // holds.
    void PointAt(float fX, float fY);
    // The talk partner's name-plate point projected through the camera; nothing without one.
    void FollowCharacter(NiCamera* pkCamera);

    PgWinImage* GetPiece(uint32_t uiPiece) const { return uiPiece < PIECE_COUNT ? m_apkPieces[uiPiece] : nullptr; }
    PgWinImage* GetTail(uint32_t uiTail) const { return uiTail < TAIL_COUNT ? m_apkTails[uiTail] : nullptr; }
    // The shown tail, or TAIL_COUNT.
    uint32_t GetShownTail() const;
    UiLabel* GetText() const { return m_pkText; }
    uint32_t GetMinimumWidth() const { return m_uiMinWidth; }
    uint32_t GetMinimumHeight() const { return m_uiMinHeight; }

    // Written directly by the owner.
    uint32_t m_uiMode = 0;

    // The screen point of the talk partner's name plate (the character module installs it);
    // false when there is no partner or it is out of view.
    using SpeakerLocator = bool (*)(NiCamera* pkCamera, float& rfX, float& rfY);
    static void SetSpeakerLocator(SpeakerLocator pfnLocator);
    // The installed locator's answer; false without one.
    static bool LocateSpeaker(NiCamera* pkCamera, float& rfX, float& rfY);

private:
    void ShowTail(uint32_t uiCorner, uint32_t uiTail);

    PgWinImage* m_apkPieces[PIECE_COUNT] = {};
    PgWinImage* m_apkTails[TAIL_COUNT] = {};
    int32_t m_aiPieceX[PIECE_COUNT] = {};
    int32_t m_aiPieceY[PIECE_COUNT] = {};
    int32_t m_aiTailX[TAIL_COUNT] = {};
    int32_t m_aiTailY[TAIL_COUNT] = {};
    UiLabel* m_pkText = nullptr;
    int32_t m_iRightCornerX = 0;
    int32_t m_iBottomCornerY = 0;
    uint32_t m_uiMinWidth = 0;
    uint32_t m_uiMinHeight = 0;
    float m_fFixedX = 0.0f;
    float m_fFixedY = 0.0f;
};

SpeechBubbleWin* CreateSpeechBubbleWin(PgEventSink* pkOwner);
