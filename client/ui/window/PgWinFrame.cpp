/*
 * Lets the user drag a window, holds it at the edges of the mouse area, and passes its events to a
 * listener. ProcessMouse starts and ends the drag and, while it lasts, gives SnapMove the wanted
 * position, which is the pointer plus the drag offset. The grab offset stays as it was at the
 * press, while SnapMove rewrites the drag offset to hold an edge. The last position has two uses:
 * the unsnapped position while an edge holds, and the resting position after a release.
 */
#include "client/ui/window/PgWinFrame.h"

#include "client/ui/window/UiWindowManager.h"

#include <cstdlib>

PgWinFrame::~PgWinFrame() = default;

void PgWinFrame::SendEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    if (m_pkListener != nullptr)
        m_pkListener->SendEvent(iKind, uiData, pkSender);
    // The owner is reached through OnEvent rather than SendEvent, so forwarding of the kind done
    // here is not repeated on its side.
    if (GetOwner() != nullptr)
        GetOwner()->OnEvent(iKind, uiData, pkSender);
    OnEvent(iKind, uiData, pkSender);
}

void PgWinFrame::BubbleUp(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    if (m_pkListener != nullptr)
        m_pkListener->SendEvent(iKind, uiData, pkSender);
    PgWin::BubbleUp(iKind, uiData, pkSender);
}

bool PgWinFrame::Create(int32_t iX, int32_t iY, PgWin* pkParent, PgEventSink* pkListener, const char* pcName,
                        int32_t iID)
{
    if (!PgWin::Create(iX, iY, 1, 1, pkParent, pcName, iID))
        return false;
    DropView();
    SetVisible(false);
    SetListener(pkListener);
    return true;
}

bool PgWinFrame::CreateFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask, uint32_t uiTX,
                                   uint32_t uiTY, uint32_t uiTW, uint32_t uiTH, PgWin* pkParent,
                                   PgEventSink* pkListener, const char* pcName, int32_t iID)
{
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromTexture(pkTexture, bMakeMask, uiTX, uiTY, uiTW, uiTH);
    if (!spImage)
        return false;
    return CreateFromImage(iX, iY, spImage.get(), pkParent, pkListener, pcName, iID);
}

bool PgWinFrame::CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                 PgEventSink* pkListener, const char* pcName, int32_t iID)
{
    if (!PgWinImage::CreateFromImage(iX, iY, pkImage, pkParent, pcName, iID))
        return false;
    SetVisible(false);
    // Read back from the created window, so the last position starts out equal to the actual one.
    m_iLastX = GetX();
    m_iLastY = GetY();
    SetListener(pkListener);
    return true;
}

// Sets only which edges may hold the window. The index order is shared with m_aucSnapped, so flag
// i in both arrays must mean the same edge.
void PgWinFrame::SetSnapEdges(bool bLeft, bool bTop, bool bRight, bool bBottom)
{
    m_aucSnap[0] = bLeft ? 1 : 0;
    m_aucSnap[1] = bTop ? 1 : 0;
    m_aucSnap[2] = bRight ? 1 : 0;
    m_aucSnap[3] = bBottom ? 1 : 0;
}

void PgWinFrame::ProcessMouse(bool& rbHovered)
{
    if (!CanTakeInput())
        return;
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent& kPressed = kM.Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kReleased = kM.Released(UI_BUTTON_LEFT);
    ProcessMouseKeepingLeft(rbHovered);

    // A drag starts on a left press over the frame and lasts while the frame holds the mouse
    // capture (the manager frees it once no button is down); it ends at the release.
    if (kPressed.IsSet())
    {
        if (rbHovered)
        {
            kPressed.SetHandled(true);
            // A capture that is already held, for example by a PgWinBut waiting for its release,
            // keeps the frame from starting a drag.
            if (IsMovable() && kM.GetCapture() == nullptr)
            {
                kM.SetCapture(this);
                if (m_ucDragging == 0)
                {
                    m_ucDragging = 1;
                    // The offset is window minus pointer: a frame at 100 grabbed at 130 gives -30,
                    // so a pointer at 150 asks for 120. Both copies start equal, and the grab copy
                    // is what a freed edge returns to.
                    m_iDragOffsetX = m_iGrabOffsetX = GetX() - kM.GetPointerX();
                    m_iDragOffsetY = m_iGrabOffsetY = GetY() - kM.GetPointerY();
                }
            }
            else
            {
                m_ucDragging = 0;
            }
        }
        else
        {
            m_ucDragging = 0;
        }
    }
    else if (kReleased.IsSet() || kM.GetCapture() != this)
    {
        // Only a release that ends this frame's own capture stores the resting position; losing
        // the capture in another way just ends the drag.
        if (kReleased.IsSet() && kM.GetCapture() == this)
        {
            kM.ReleaseCapture();
            kReleased.SetHandled(true);
            m_iLastX = GetX();
            m_iLastY = GetY();
        }
        m_ucDragging = 0;
    }

    const UiRect& kArea = kM.GetMouseArea();
    const int32_t iPX = kM.GetPointerX();
    const int32_t iPY = kM.GetPointerY();
    // The bounds are inclusive, so a pointer exactly on an edge of the area keeps dragging.
    if (iPX < kArea.m_iLeft || iPX > kArea.m_iRight || iPY < kArea.m_iTop || iPY > kArea.m_iBottom)
    {
        m_ucDragging = 0;
        kM.ReleaseCapture();
    }
    if (m_ucDragging != 0 && kM.GetCapture() == this)
        SnapMove(iPX + m_iDragOffsetX, iPY + m_iDragOffsetY);

    ConsumeLeftButton();
}

// Takes the wanted position, lets each enabled edge correct it, then moves the window. The size
// comes from GetWidth and GetHeight, so for a frame with an image it is the visible size of the
// shown state.
void PgWinFrame::SnapMove(int32_t iX, int32_t iY)
{
    UiWindowManager& kM = UiWindowManager::Get();
    const UiRect& kArea = kM.GetMouseArea();
    const int32_t iW = GetWidth();
    const int32_t iH = GetHeight();
    const int32_t iPX = kM.GetPointerX();
    const int32_t iPY = kM.GetPointerY();

    // Left and top: the low edges.
    auto SnapLow = [](int32_t& riPos, int32_t iEdge, int32_t iPointer, int32_t& riLast, int32_t& riDragOffset,
                      int32_t iGrabOffset, uint8_t& rucSnapped) {
        if (rucSnapped == 0)
        {
            // Catches the window. With the edge at 0, pointer 112 and wanted position 12, it
            // stores 12 as the last position, sets the offset to -112 and places the window at 0.
            if (std::abs(riPos - iEdge) <= 15)
            {
                rucSnapped = 1;
                riLast = riPos;
                riDragOffset = iEdge - iPointer;
                riPos = iEdge;
            }
            return;
        }
        // While held, the wanted position is the edge plus the pointer's movement since the
        // previous call, so riLast adds up where the window would be. Going on from 12, a pointer
        // at 115 gives 15 and the edge holds; at 117 it gives 17 and the edge lets go.
        riLast += riPos - iEdge;
        if (std::abs(riLast - iEdge) < 16)
        {
            riDragOffset = iEdge - iPointer;
            riPos = iEdge;
        }
        else
        {
            // This call still places the window at the edge plus the last movement. The restored
            // grab offset takes effect on the next call and puts the window back under the point
            // where it was grabbed.
            rucSnapped = 0;
            riLast = riPos;
            riDragOffset = iGrabOffset;
        }
    };
    // Right and bottom: the high edges, through the far side of the window.
    auto SnapHigh = [](int32_t& riPos, int32_t iSize, int32_t iEdge, int32_t iPointer, int32_t& riLast,
                       int32_t& riDragOffset, int32_t iGrabOffset, uint8_t& rucSnapped) {
        if (rucSnapped == 0)
        {
            // Edges are inclusive, hence the - 1: a window 200 wide at 815 ends at 1014, which is
            // 9 from an edge at 1023, so it moves to 824.
            if (std::abs(riPos + iSize - 1 - iEdge) <= 15)
            {
                rucSnapped = 1;
                riLast = riPos;
                riDragOffset = iEdge - iPointer - iSize + 1;
                riPos = iEdge - iSize + 1;
            }
            return;
        }
        // The same running sum as for the low edges, with the far side compared against the edge.
        riLast += riPos + iSize - 1 - iEdge;
        if (std::abs(riLast + iSize - 1 - iEdge) < 16)
        {
            riDragOffset = iEdge - iPointer - iSize + 1;
            riPos = iEdge - iSize + 1;
        }
        else
        {
            rucSnapped = 0;
            riLast = riPos;
            riDragOffset = iGrabOffset;
        }
    };

    // Left and right work on the same iX, last position and offset, as top and bottom do on iY.
    // The high edge runs second and sees the position the low edge has already corrected, so its
    // correction stands.
    if (m_aucSnap[0] != 0)
        SnapLow(iX, kArea.m_iLeft, iPX, m_iLastX, m_iDragOffsetX, m_iGrabOffsetX, m_aucSnapped[0]);
    if (m_aucSnap[1] != 0)
        SnapLow(iY, kArea.m_iTop, iPY, m_iLastY, m_iDragOffsetY, m_iGrabOffsetY, m_aucSnapped[1]);
    if (m_aucSnap[2] != 0)
        SnapHigh(iX, iW, kArea.m_iRight, iPX, m_iLastX, m_iDragOffsetX, m_iGrabOffsetX, m_aucSnapped[2]);
    if (m_aucSnap[3] != 0)
        SnapHigh(iY, iH, kArea.m_iBottom, iPY, m_iLastY, m_iDragOffsetY, m_iGrabOffsetY, m_aucSnapped[3]);
    SetPosition(iX, iY);
}
