#pragma once
// PgWinSizableFrame: a top-level window drawn as nine quads cut from one texture (four corners of
// fixed size, four edges stretched along one axis, a stretched centre), resizable with the mouse
// by its edges within minimum and maximum sizes. A resize step reports its change as sink event
// 13 {dx, dy, dwidth, dheight} (phase 1) and leaves moving the window to the owner.
// ContainerWin: a plain grouping window that hands its children's edit-box and button notices on
// to its parent. Main thread only; windows are made by their factories.
#include "client/ui/window/PgWinFrame.h"

#include "engine/core/screen/NiScreenElements.h"

class NiScreenElementsData;

// The record of sink event 13 (a resize step).
struct SizableFrameResize
{
    int32_t m_iDeltaX = 0;
    int32_t m_iDeltaY = 0;
    int32_t m_iDeltaWidth = 0;
    int32_t m_iDeltaHeight = 0;
};

class PgWinSizableFrame : public PgWinFrame
{
public:
    static constexpr int kResizeEvent = 13;
    // Half the width of the edge bands of the resize test and the hit test's margin.
    static constexpr int32_t kEdgeBand = 7;

    PgWinSizableFrame() = default;
    ~PgWinSizableFrame() override;

    // Resizing by the edges, then the frame's own handling (dragging by the body). A locked
    // frame does nothing.
    void ProcessMouse(bool& rbHovered) override;
    // The window grown by 7 pixels on each side.
    bool HitTest(int32_t iX, int32_t iY) override;

    // No effect when both are unchanged; the size is raised to 2 x corner + 1 at least; the
    // window takes the size and the nine quads are placed again (texture coordinates stay).
    virtual void SetSize(uint32_t uiWidth, uint32_t uiHeight);
    // A hidden frame (PgWinFrame::Create) with the nine pieces; the window takes the texture's
    // size. False without a texture or when 2 x corner is not smaller than the texture's side.
    virtual bool Create(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth, int32_t iX, int32_t iY,
                        PgWin* pkParent, PgEventSink* pkOwner);

    // Sets the four edge flags from the pointer and answers whether any is set (left wins over
    // right, top over bottom).
    bool HitTestEdges();
    // How many border bands the pointer is on by the same rule (0 none, 1 a side, 2 a corner);
    // the edge flags a resize goes by are left as they are.
    int32_t EdgesUnderPointer() const;

    uint32_t GetCornerWidth() const { return m_uiCornerWidth; }
    uint32_t GetCornerHeight() const { return m_uiCornerHeight; }
    uint32_t GetFrameWidth() const { return m_uiFrameWidth; }
    uint32_t GetFrameHeight() const { return m_uiFrameHeight; }
    NiScreenElements* GetShape() const { return m_pkShape; }
    // The screen rectangle {x, y, w, h} of quad i (0 to 8) in the window; false for another i.
    bool GetPieceRect(uint32_t uiPiece, float& rfX, float& rfY, float& rfW, float& rfH) const;
    // The texture coordinates {left, top, right, bottom} of quad i.
    bool GetPieceTexRect(uint32_t uiPiece, float& rfL, float& rfT, float& rfR, float& rfB) const;

    void SetResizable(bool bResizable) { m_bResizable = bResizable; }
    bool IsResizable() const { return m_bResizable; }
    bool IsResizing() const { return m_bResizing; }
    void SetLocked(bool bLocked) { m_bLocked = bLocked; }
    bool IsLocked() const { return m_bLocked; }
    void SetWidthLimits(int32_t iMin, int32_t iMax)
    {
        m_iMinWidth = iMin;
        m_iMaxWidth = iMax;
    }
    void SetHeightLimits(int32_t iMin, int32_t iMax)
    {
        m_iMinHeight = iMin;
        m_iMaxHeight = iMax;
    }
    int32_t GetMinWidth() const { return m_iMinWidth; }
    int32_t GetMaxWidth() const { return m_iMaxWidth; }
    int32_t GetMinHeight() const { return m_iMinHeight; }
    int32_t GetMaxHeight() const { return m_iMaxHeight; }
    bool IsOnLeftEdge() const { return m_bOnLeft; }
    bool IsOnRightEdge() const { return m_bOnRight; }
    bool IsOnTopEdge() const { return m_bOnTop; }
    bool IsOnBottomEdge() const { return m_bOnBottom; }

protected:
    using PgWinFrame::Create;

private:
    void PlacePieces();
    NiScreenElementsData* GetShapeData() const;
    // Keeps the pointer and the frame's place and size as what the next resize step measures from.
    void MarkResizeStart();

    uint32_t m_uiFrameWidth = 0;
    uint32_t m_uiFrameHeight = 0;
    uint32_t m_uiCornerHeight = 0;
    uint32_t m_uiCornerWidth = 0;
    // Held by the window's node as a child.
    NiScreenElements* m_pkShape = nullptr;
    bool m_bResizable = false;
    bool m_bResizing = false;
    int32_t m_iLastMouseX = 0;
    int32_t m_iLastMouseY = 0;
    int32_t m_iStartX = 0;
    int32_t m_iStartY = 0;
    int32_t m_iStartWidth = 0;
    int32_t m_iStartHeight = 0;
    int32_t m_iMinWidth = 100;
    int32_t m_iMaxWidth = 500;
    int32_t m_iMinHeight = 60;
    int32_t m_iMaxHeight = 300;
    bool m_bOnLeft = false;
    bool m_bOnRight = false;
    bool m_bOnTop = false;
    bool m_bOnBottom = false;
    bool m_bLocked = false;
};

PgWinSizableFrame* CreateSizableFrame(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth,
                                      int32_t iX, int32_t iY, PgWin* pkParent, PgEventSink* pkOwner);

class ContainerWin : public PgWin
{
public:
    // Posts event 4 {code, sender} to the parent window.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    // Posts the notification {command id, argument} to the parent window.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
};

ContainerWin* CreateContainerWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent);
// At (0, 0), 1 x 1.
ContainerWin* CreateContainerWinIn(PgWin* pkParent);
