#pragma once
// PgWinFrame: the base of the game's top-level windows. An image control created hidden, dragged
// with the left button while the pointer is over it, snapping to a screen edge within 15 pixels
// and letting go once its unsnapped position is 16 pixels or more away; its events also reach a
// listener (normally the game state that owns the window). Main thread only.
#include "client/ui/window/PgWinImage.h"

class PgWinFrame : public PgWinImage
{
public:
    PgWinFrame() = default;
    ~PgWinFrame() override;

    // The listener's SendEvent, then the owner's and the frame's own OnEvent.
    void SendEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // The listener's SendEvent, then the window walk up.
    void BubbleUp(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void ProcessMouse(bool& rbHovered) override;

    virtual void SetListener(PgEventSink* pkListener) { m_pkListener = pkListener; }
    virtual void SetMovable(bool bMovable) { m_ucMovable = bMovable ? 1 : 0; }
    virtual bool IsMovable() const { return m_ucMovable != 0; }
    // A hidden 1 x 1 frame without image.
    virtual bool Create(int32_t iX, int32_t iY, PgWin* pkParent, PgEventSink* pkListener, const char* pcName,
                        int32_t iID);
    virtual bool CreateFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask, uint32_t uiTX,
                                   uint32_t uiTY, uint32_t uiTW, uint32_t uiTH, PgWin* pkParent,
                                   PgEventSink* pkListener, const char* pcName, int32_t iID);
    virtual bool CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                 PgEventSink* pkListener, const char* pcName, int32_t iID);

    // Moves to (x, y) with the edge snapping.
    void SnapMove(int32_t iX, int32_t iY);

    PgEventSink* GetListener() const { return m_pkListener; }
    bool IsDragging() const { return m_ucDragging != 0; }
    // Which edges the frame snaps to (left, top, right, bottom).
    void SetSnapEdges(bool bLeft, bool bTop, bool bRight, bool bBottom);
    void GetLastPosition(int32_t& riX, int32_t& riY) const
    {
        riX = m_iLastX;
        riY = m_iLastY;
    }

protected:
    // The window's position becomes its last position (as when a drag ends).
    void StoreLastPosition()
    {
        m_iLastX = GetX();
        m_iLastY = GetY();
    }

private:
    PgEventSink* m_pkListener = nullptr;
    int32_t m_iDragOffsetX = 0;
    int32_t m_iDragOffsetY = 0;
    uint8_t m_ucMovable = 1;
    uint8_t m_ucDragging = 0;
    int32_t m_iGrabOffsetX = 0;
    int32_t m_iGrabOffsetY = 0;
    int32_t m_iLastX = 0;
    int32_t m_iLastY = 0;
    uint8_t m_aucSnap[4] = {1, 1, 1, 1};
    uint8_t m_aucSnapped[4] = {0, 0, 0, 0};
};
