/*
 * Draws a window frame as nine quads of one texture and lets the mouse pull its borders.
 * NinePieces is the single source of the layout: Create runs it on the texture's size to cut the
 * texture coordinates, and PlacePieces runs it on the frame's size after a change, so quad i keeps
 * its part of the texture. ProcessMouse picks the edges on a press, holds the mouse capture during
 * the drag, and turns pointer movement into a new size and a resize event. The grouping window at
 * the end passes two kinds of event up to its parent.
 */
#include "client/ui/window/PgWinSizableFrame.h"

#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>

namespace
{
constexpr uint32_t kPieceCount = 9;

// A piece's top-left corner and size, in texture pixels when Create cuts the texture and in window
// units when PlacePieces lays the quads out.
struct PieceRect
{
    float m_fX, m_fY, m_fW, m_fH;
};

// The nine rectangles of a W x H shape with corners c x r, in quad order.
void NinePieces(float fW, float fH, float fC, float fR, PieceRect akOut[kPieceCount])
{
    // Corners come first, then the top, left, right and bottom edges, then the centre;
    // GetPieceRect and GetPieceTexRect index by this order. For a 200 x 100 shape with 16 x 16
    // corners, piece 4 is {16, 0, 168, 16} and piece 8 is {16, 16, 168, 68}.
    akOut[0] = {0.0f, 0.0f, fC, fR};
    akOut[1] = {fW - fC, 0.0f, fC, fR};
    akOut[2] = {0.0f, fH - fR, fC, fR};
    akOut[3] = {fW - fC, fH - fR, fC, fR};
    akOut[4] = {fC, 0.0f, fW - 2.0f * fC, fR};
    akOut[5] = {0.0f, fR, fC, fH - 2.0f * fR};
    akOut[6] = {fW - fC, fR, fC, fH - 2.0f * fR};
    akOut[7] = {fC, fH - fR, fW - 2.0f * fC, fR};
    akOut[8] = {fC, fR, fW - 2.0f * fC, fH - 2.0f * fR};
}

} // namespace

PgWinSizableFrame::~PgWinSizableFrame() = default;

// Called when a drag begins and again in each resize step, so a step measures only the movement
// since the step before it.
void PgWinSizableFrame::MarkResizeStart()
{
    const UiWindowManager& kM = UiWindowManager::Get();
    m_iLastMouseX = kM.GetPointerX();
    m_iLastMouseY = kM.GetPointerY();
    m_iStartX = GetX();
    m_iStartY = GetY();
    m_iStartWidth = GetWidth();
    m_iStartHeight = GetHeight();
}

NiScreenElementsData* PgWinSizableFrame::GetShapeData() const
{
    return m_pkShape != nullptr ? static_cast<NiScreenElementsData*>(m_pkShape->GetModelData()) : nullptr;
}

bool PgWinSizableFrame::Create(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth, int32_t iX,
                               int32_t iY, PgWin* pkParent, PgEventSink* pkOwner)
{
    if (pkTexture == nullptr)
        return false;
    uint32_t uiTexW = 0;
    uint32_t uiTexH = 0;
    UiTextureSize(pkTexture, uiTexW, uiTexH);
    // Equality is refused too: with a 32 pixel texture and 16 pixel corners the middle pieces
    // would have no width. The test comes before the base Create, so a refusal leaves no window
    // behind.
    if (2u * uiCornerWidth >= uiTexW || 2u * uiCornerHeight >= uiTexH)
        return false;
    if (!PgWinFrame::Create(iX, iY, pkParent, pkOwner, nullptr, 0))
        return false;
    m_uiCornerHeight = uiCornerHeight;
    m_uiCornerWidth = uiCornerWidth;

    // Sized for exactly nine quads: 36 vertices and 18 triangles.
    NiRefPtr<NiScreenElementsData> spData(
        new NiScreenElementsData(false, false, 1, kPieceCount, 1, kPieceCount * 4, 4, kPieceCount * 2, 2));
    PieceRect akPieces[kPieceCount];
    const float fTW = static_cast<float>(uiTexW);
    const float fTH = static_cast<float>(uiTexH);
    NinePieces(fTW, fTH, static_cast<float>(uiCornerWidth), static_cast<float>(uiCornerHeight), akPieces);
    for (const PieceRect& kPiece : akPieces)
    {
        // Quads go in by piece order because PlacePieces and the getters later use the piece index
        // 0 to 8 as the polygon handle.
        const int iHandle = spData->InsertPolygon(4);
        spData->SetRectangle(iHandle, kPiece.m_fX, kPiece.m_fY, kPiece.m_fW, kPiece.m_fH);
        // Pixels become fractions of the texture: in a 64 pixel wide texture with 16 pixel
        // corners, the top edge runs from 0.25 to 0.75. These values are not written again, which
        // is why a larger frame stretches its edges and centre but not its corners.
        spData->SetTextureRect(iHandle, 0, kPiece.m_fX / fTW, kPiece.m_fY / fTH, (kPiece.m_fX + kPiece.m_fW) / fTW,
                               (kPiece.m_fY + kPiece.m_fH) / fTH);
    }
    spData->UpdateBound();

    NiRefPtr<NiScreenElements> spShape(new NiScreenElements(spData.get()));
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    spShape->AttachProperty(spAlpha.get());
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(pkTexture);
    spTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    spShape->AttachProperty(spTexturing.get());
    spShape->UpdateProperties();
    AttachChild(spShape.get());
    // A plain pointer: the reference that keeps the shape alive after spShape goes out of scope is
    // the one taken by AttachChild, so the shape must stay attached while this is used.
    m_pkShape = spShape.get();

    m_uiFrameWidth = uiTexW;
    m_uiFrameHeight = uiTexH;
    SetWidth(uiTexW);
    SetHeight(uiTexH);
    UpdateNode(0.0f, false);
    return true;
}

// Moves the existing quads to the current frame size without touching texture coordinates. Before
// Create has made the shape it does nothing.
void PgWinSizableFrame::PlacePieces()
{
    NiScreenElementsData* pkData = GetShapeData();
    if (pkData == nullptr)
        return;
    PieceRect akPieces[kPieceCount];
    NinePieces(static_cast<float>(m_uiFrameWidth), static_cast<float>(m_uiFrameHeight),
               static_cast<float>(m_uiCornerWidth), static_cast<float>(m_uiCornerHeight), akPieces);
    for (uint32_t i = 0; i < kPieceCount; ++i)
        pkData->SetRectangle(static_cast<int>(i), akPieces[i].m_fX, akPieces[i].m_fY, akPieces[i].m_fW,
                             akPieces[i].m_fH);
    pkData->UpdateBound();
}

void PgWinSizableFrame::SetSize(uint32_t uiWidth, uint32_t uiHeight)
{
    if (uiWidth == m_uiFrameWidth && uiHeight == m_uiFrameHeight)
        return;
    // Leaves the centre at least one unit in each direction, so no piece gets a zero or negative
    // size. With 16 unit corners a request for 10 x 50 becomes 33 x 50.
    m_uiFrameWidth = std::max(uiWidth, 2u * m_uiCornerWidth + 1u);
    m_uiFrameHeight = std::max(uiHeight, 2u * m_uiCornerHeight + 1u);
    SetWidth(m_uiFrameWidth);
    SetHeight(m_uiFrameHeight);
    PlacePieces();
    UpdateNode(0.0f, false);
}

// On false from the index or shape check the four outputs are left unwritten.
bool PgWinSizableFrame::GetPieceRect(uint32_t uiPiece, float& rfX, float& rfY, float& rfW, float& rfH) const
{
    NiScreenElementsData* pkData = GetShapeData();
    if (pkData == nullptr || uiPiece >= kPieceCount)
        return false;
    return pkData->GetRectangle(static_cast<int>(uiPiece), rfX, rfY, rfW, rfH);
}

bool PgWinSizableFrame::GetPieceTexRect(uint32_t uiPiece, float& rfL, float& rfT, float& rfR, float& rfB) const
{
    NiScreenElementsData* pkData = GetShapeData();
    if (pkData == nullptr || uiPiece >= kPieceCount)
        return false;
    const NiFloatPair* pkUV = pkData->GetTexCoords(static_cast<int>(uiPiece), 0);
    if (pkUV == nullptr)
        return false;
    // Vertex order: top-left, bottom-left, bottom-right, top-right.
    rfL = pkUV[0].x;
    rfT = pkUV[0].y;
    rfR = pkUV[2].x;
    rfB = pkUV[2].y;
    return true;
}

// The margin equals the outer half of the edge bands, so a pointer just outside the border still
// reaches the frame and can start a resize. A frame at x 100 with width 200 accepts x from 93 to
// 306.
bool PgWinSizableFrame::HitTest(int32_t iX, int32_t iY)
{
    int32_t iSX = 0;
    int32_t iSY = 0;
    GetScreenPosition(iSX, iSY);
    return iX >= iSX - kEdgeBand && iX < iSX + GetWidth() + kEdgeBand && iY >= iSY - kEdgeBand &&
           iY < iSY + GetHeight() + kEdgeBand;
}

namespace
{
struct EdgeHits
{
    bool bLeft = false;
    bool bTop = false;
    bool bRight = false;
    bool bBottom = false;
};

// The four bands of width 2 x band centred on the borders under the pointer; left wins over
// right, top over bottom.
EdgeHits EdgesAt(int32_t iPX, int32_t iPY, int32_t iX, int32_t iY, int32_t iW, int32_t iH, int32_t b)
{
    auto Inside = [&](int32_t iL, int32_t iT, int32_t iR, int32_t iB) {
        return iPX >= iL && iPX < iR && iPY >= iT && iPY < iB;
    };
    EdgeHits kHits;
    // Each band also reaches past the ends of its border, so near a corner one horizontal and one
    // vertical flag are set together. With x 100, width 200 and band 7, left covers 93 to 106 and
    // right 293 to 306. In a frame narrower than 14 the two overlap, and the left flag suppresses
    // the right one.
    kHits.bLeft = Inside(iX - b, iY - b, iX + b, iY + iH + b);
    kHits.bTop = Inside(iX - b, iY - b, iX + iW + b, iY + b);
    kHits.bRight = !kHits.bLeft && Inside(iX + iW - b, iY - b, iX + iW + b, iY + iH + b);
    kHits.bBottom = !kHits.bTop && Inside(iX - b, iY + iH - b, iX + iW + b, iY + iH + b);
    return kHits;
}
}  // namespace

// The flags stay as set until the next call, so a drag keeps the edges chosen at the press even
// when the pointer leaves their bands.
bool PgWinSizableFrame::HitTestEdges()
{
    const UiWindowManager& kM = UiWindowManager::Get();
    int32_t iX = 0;
    int32_t iY = 0;
    GetScreenPosition(iX, iY);
    const EdgeHits kHits = EdgesAt(kM.GetPointerX(), kM.GetPointerY(), iX, iY, GetWidth(), GetHeight(), kEdgeBand);
    m_bOnLeft = kHits.bLeft;
    m_bOnTop = kHits.bTop;
    m_bOnRight = kHits.bRight;
    m_bOnBottom = kHits.bBottom;
    return m_bOnLeft || m_bOnTop || m_bOnRight || m_bOnBottom;
}

int32_t PgWinSizableFrame::EdgesUnderPointer() const
{
    const UiWindowManager& kM = UiWindowManager::Get();
    int32_t iX = 0;
    int32_t iY = 0;
    GetScreenPosition(iX, iY);
    const EdgeHits kHits = EdgesAt(kM.GetPointerX(), kM.GetPointerY(), iX, iY, GetWidth(), GetHeight(), kEdgeBand);
    return (kHits.bLeft || kHits.bRight ? 1 : 0) + (kHits.bTop || kHits.bBottom ? 1 : 0);
}

void PgWinSizableFrame::ProcessMouse(bool& rbHovered)
{
    if (m_bLocked)
        return;
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent& kLeftPressed = kM.Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kRightPressed = kM.Pressed(UI_BUTTON_RIGHT);

    // A release is handled first and clears the resizing flag, so no resize step runs in the same
    // pass.
    if (kM.Released(UI_BUTTON_LEFT).IsSet())
    {
        if (kM.GetCapture() == this)
            kM.ReleaseCapture();
        // A resize by the left or top edge has had the owner move the frame: the position it
        // ends at is where the next drag's edge snapping starts from. (The window manager has
        // already freed the capture once no button is down, so the resize itself tells.)
        if (m_bResizing)
            StoreLastPosition();
        m_bResizing = false;
    }
    else if (kLeftPressed.IsSet() && IsVisible() && HitTestEdges())
    {
        // A press on an edge raises the frame and is consumed even when the frame is not resizable
        // or another window holds the capture; only the resize depends on those.
        BringToFront();
        kLeftPressed.Consume();
        PgWin* pkCapture = kM.GetCapture();
        if (m_bResizable && (pkCapture == nullptr || pkCapture == this))
        {
            kM.SetCapture(this);
            // A further press during a resize must not reset the starting point, or the pointer
            // movement since the last step would be lost.
            if (!m_bResizing)
            {
                m_bResizing = true;
                MarkResizeStart();
            }
        }
    }
    else if (kLeftPressed.IsSet())
    {
        m_bResizing = false;
    }

    if (m_bResizing && kM.GetCapture() == this)
    {
        // The movement has to be taken before MarkResizeStart overwrites the last pointer
        // position.
        const int32_t iDX = kM.GetPointerX() - m_iLastMouseX;
        const int32_t iDY = kM.GetPointerY() - m_iLastMouseY;
        MarkResizeStart();

        int32_t iNewX = m_iStartX;
        int32_t iNewY = m_iStartY;
        int32_t iNewW = m_iStartWidth;
        int32_t iNewH = m_iStartHeight;
        if (m_bOnLeft)
        {
            // The upper limit is raised to the lower one when they are reversed, because
            // std::clamp needs ordered bounds.
            iNewW = std::clamp(m_iStartWidth - iDX, m_iMinWidth, std::max(m_iMinWidth, m_iMaxWidth));
            // Derived from the clamped width so that the right edge stays put. From x 100 and
            // width 200, moving 30 left gives width 230 and x 70; moving 150 right with a minimum
            // of 100 gives width 100 and x 200. Both end at 300.
            iNewX = m_iStartX + (m_iStartWidth - iNewW);
        }
        else if (m_bOnRight)
        {
            iNewW = std::clamp(m_iStartWidth + iDX, m_iMinWidth, std::max(m_iMinWidth, m_iMaxWidth));
        }
        if (m_bOnTop)
        {
            iNewH = std::clamp(m_iStartHeight - iDY, m_iMinHeight, std::max(m_iMinHeight, m_iMaxHeight));
            iNewY = m_iStartY + (m_iStartHeight - iNewH);
        }
        else if (m_bOnBottom)
        {
            iNewH = std::clamp(m_iStartHeight + iDY, m_iMinHeight, std::max(m_iMinHeight, m_iMaxHeight));
        }
        // Negative limits could let a negative size through, which would turn into a huge value as
        // unsigned.
        SetSize(static_cast<uint32_t>(std::max(iNewW, 0)), static_cast<uint32_t>(std::max(iNewH, 0)));
        // The frame changes only its size here; the position change is just reported. The record
        // is a local, so its address is valid only until this block ends.
        SizableFrameResize kResize;
        kResize.m_iDeltaX = iNewX - m_iStartX;
        kResize.m_iDeltaY = iNewY - m_iStartY;
        kResize.m_iDeltaWidth = iNewW - m_iStartWidth;
        kResize.m_iDeltaHeight = iNewH - m_iStartHeight;
        DispatchPhase(kResizeEvent, reinterpret_cast<uintptr_t>(&kResize), 1);
    }

    if (CanTakeInput())
    {
        // Both presses are raised for the base class call, since the edge handling above may have
        // consumed the left one, and both are consumed again after it.
        kLeftPressed.Raise();
        kRightPressed.Raise();
        PgWinFrame::ProcessMouse(rbHovered);
        kRightPressed.SetHandled(false);
        kRightPressed.Consume();
        kLeftPressed.SetHandled(false);
        kLeftPressed.Consume();
    }
}

PgWinSizableFrame* CreateSizableFrame(NiTexture* pkTexture, uint32_t uiCornerHeight, uint32_t uiCornerWidth,
                                      int32_t iX, int32_t iY, PgWin* pkParent, PgEventSink* pkOwner)
{
    return CreateWindowOf<PgWinSizableFrame>([&](PgWinSizableFrame& kWin) {
        return kWin.Create(pkTexture, uiCornerHeight, uiCornerWidth, iX, iY, pkParent, pkOwner);
    });
}

// Without a parent the event is dropped.
void ContainerWin::OnEvent4(uintptr_t uiA, uintptr_t uiB)
{
    if (PgWin* pkParent = GetParentWin())
        PostUiEvent(pkParent, 4, uiA, uiB);
}

void ContainerWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, uiA, uiB);
}

// The container gets no name and id 0, so neither can be used to find it.
ContainerWin* CreateContainerWin(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent)
{
    return CreateWindowOf<ContainerWin>(
        [&](ContainerWin& kWin) { return kWin.Create(iX, iY, uiWidth, uiHeight, pkParent, nullptr, 0); });
}

ContainerWin* CreateContainerWinIn(PgWin* pkParent)
{
    return CreateContainerWin(0, 0, 1, 1, pkParent);
}
