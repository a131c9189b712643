/*
 * Shows one state of a multi-state image as a child quad of the window, and bases size and hit
 * tests on that state. CreateFromImage makes the window and then the view, and SetState swaps the
 * attached quad and records its number in m_iState. GetShownRegion turns that number into the
 * region that the size and hit methods read. When no region is shown, the sizes fall back to those
 * of the plain window.
 */
#include "client/ui/window/PgWinImage.h"

#include "client/ui/window/UiWindowManager.h"

PgWinImage::~PgWinImage() = default;

// Null means that nothing can be measured: no view, a cleared state (-1), a view without image, or
// a state for which the image gives no region.
WinStateRegion* PgWinImage::GetShownRegion() const
{
    if (!m_spView || m_iState < 0)
        return nullptr;
    return m_spView->GetImage() != nullptr ? m_spView->GetImage()->GetRegion(static_cast<uint32_t>(m_iState)) : nullptr;
}

int32_t PgWinImage::GetWidth() const
{
    if (const WinStateRegion* pkRegion = GetShownRegion())
        return static_cast<int32_t>(pkRegion->m_uiVisibleWidth);
    // The base size is the one given at creation, which CreateFromImage takes from the full size
    // of region 0, not from the visible size.
    return PgWin::GetWidth();
}

int32_t PgWinImage::GetHeight() const
{
    if (const WinStateRegion* pkRegion = GetShownRegion())
        return static_cast<int32_t>(pkRegion->m_uiVisibleHeight);
    return PgWin::GetHeight();
}

bool PgWinImage::IsPointInside(int32_t iX, int32_t iY)
{
    // Without an image the window is tested by the base class, which is how a button made without
    // one can still be hit.
    if (!m_spView)
        return PgWin::IsPointInside(iX, iY);
    const float fScale = GetScale();
    const WinStateRegion* pkRegion = GetShownRegion();
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones, before the divisions below. A view whose state was cleared cannot be hit either.
    if (!(fScale > 0.0f) || pkRegion == nullptr)
        return false;
    ScreenToLocal(iX, iY);
    // Regions are in unscaled image pixels: a local x of 30 at scale 1.5 becomes 20.
    iX = static_cast<int32_t>(static_cast<float>(iX) / fScale);
    iY = static_cast<int32_t>(static_cast<float>(iY) / fScale);
    return pkRegion->HitTest(iX, iY);
}

bool PgWinImage::HitTestLocal(int32_t iX, int32_t iY, int32_t& riOutX, int32_t& riOutY)
{
    // IsPointInside takes its arguments by value, so iX and iY are still screen coordinates
    // afterwards. On a miss the outputs are left untouched.
    if (!IsPointInside(iX, iY))
        return false;
    ScreenToLocal(iX, iY);
    // The result is the local point shifted by the window's position; unlike in the hit test, it
    // is not divided by the scale.
    riOutX = iX + GetX();
    riOutY = iY + GetY();
    return true;
}

void PgWinImage::SetTexture(NiTexture* pkTexture)
{
    if (m_spView)
        m_spView->SetTexture(pkTexture);
}

NiTexture* PgWinImage::GetTexture() const
{
    return m_spView && m_spView->GetImage() != nullptr ? m_spView->GetImage()->GetTexture() : nullptr;
}

int32_t PgWinImage::GetStateWidth() const
{
    if (const WinStateRegion* pkRegion = GetShownRegion())
        return static_cast<int32_t>(pkRegion->m_uiVisibleWidth);
    // Reached only without a region, so GetWidth in turn answers with the base window's width.
    return GetWidth();
}

int32_t PgWinImage::GetStateHeight() const
{
    if (const WinStateRegion* pkRegion = GetShownRegion())
        return static_cast<int32_t>(pkRegion->m_uiVisibleHeight);
    return GetHeight();
}

// Shared body of the size methods: it changes the shown state only, then updates the node. The
// guard returns from the enclosing method, so the macro fits only void methods, and with no state
// shown the call does nothing.
#define PGWINIMAGE_SIZE_OP(call)                                                                             \
    if (!m_spView || m_iState < 0 || m_spView->GetImage() == nullptr)                                         \
        return;                                                                                              \
    m_spView->GetImage()->call;                                                                              \
    UpdateNode(0.0f, false);

void PgWinImage::SetVisibleWidth(uint32_t uiWidth) { PGWINIMAGE_SIZE_OP(SetVisibleWidth(m_iState, uiWidth, false)) }
void PgWinImage::SetVisibleHeight(uint32_t uiHeight) { PGWINIMAGE_SIZE_OP(SetVisibleHeight(m_iState, uiHeight, false)) }
void PgWinImage::ResetVisibleWidth() { PGWINIMAGE_SIZE_OP(ResetVisibleWidth(m_iState)) }
void PgWinImage::ResetVisibleHeight() { PGWINIMAGE_SIZE_OP(ResetVisibleHeight(m_iState)) }
void PgWinImage::CropWidth(uint32_t uiWidth, bool bFromRight) { PGWINIMAGE_SIZE_OP(CropWidth(m_iState, uiWidth, bFromRight)) }
void PgWinImage::CropHeight(uint32_t uiHeight, bool bFromBottom)
{
    PGWINIMAGE_SIZE_OP(CropHeight(m_iState, uiHeight, bFromBottom))
}
#undef PGWINIMAGE_SIZE_OP

// Swaps the shown quad; false means that the view has no quad for the state. The 64-bit comparison
// keeps a cleared state of -1 from matching 4294967295, as it would if both were compared as
// unsigned 32-bit values.
bool PgWinImage::SetState(uint32_t uiState)
{
    // Without a view there is nothing to switch, and that counts as success.
    if (!m_spView)
        return true;
    // The same state again is kept only while its quad is still shown (a refused switch has
    // taken it away).
    if (static_cast<int64_t>(uiState) == m_iState)
    {
        const NiScreenElements* pkShown = m_spView->GetNode(uiState);
        if (pkShown != nullptr && pkShown->GetParent() == this)
            return true;
    }
    // The old quad goes first, so two states are never attached by this method at once.
    if (m_iState >= 0)
    {
        if (NiScreenElements* pkOld = m_spView->GetNode(static_cast<uint32_t>(m_iState)))
            DetachChild(pkOld);
    }
    // On failure m_iState keeps the old number although its quad is detached. Size and hit tests
    // still use the old region, and asking for the old state again attaches its quad anew.
    NiScreenElements* pkNode = m_spView->GetNode(uiState);
    if (pkNode == nullptr)
        return false;
    // The true flag lets the engine reuse a free child slot, such as the one the old quad left, so
    // repeated switching need not grow the child array.
    AttachChild(pkNode, true);
    UpdateNode(0.0f, false);
    // A newly attached child has to pick up the properties it inherits from the nodes above it.
    UpdateProperties();
    m_iState = static_cast<int32_t>(uiState);
    return true;
}

void PgWinImage::ClearState()
{
    if (m_spView && m_iState >= 0)
    {
        if (NiScreenElements* pkOld = m_spView->GetNode(static_cast<uint32_t>(m_iState)))
            DetachChild(pkOld);
    }
    UpdateNode(0.0f, false);
    // From here on GetShownRegion returns null: the sizes come from the base window and hit tests
    // fail until SetState succeeds again.
    m_iState = -1;
}

bool PgWinImage::CreateFromTextureRect(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask, uint32_t uiTX,
                                       uint32_t uiTY, uint32_t uiTW, uint32_t uiTH, PgWin* pkParent,
                                       const char* pcName, int32_t iID)
{
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromTexture(pkTexture, bMakeMask, uiTX, uiTY, uiTW, uiTH);
    // A failed image creation needs no check of its own, because CreateFromImage refuses null.
    return CreateFromImage(iX, iY, spImage.get(), pkParent, pcName, iID);
}

bool PgWinImage::CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, const char* pcName,
                                 int32_t iID)
{
    // Region 0 is required: it gives the window its size and is the first state shown.
    if (pkImage == nullptr || pkImage->GetRegion(0) == nullptr)
        return false;
    const WinStateRegion* pkFirst = pkImage->GetRegion(0);
    if (!PgWin::Create(iX, iY, pkFirst->m_uiFullWidth, pkFirst->m_uiFullHeight, pkParent, pcName, iID))
        return false;
    // The view is made only after the base window exists, since SetState attaches its quad to this
    // node.
    m_spView = new WinStateImageView(pkImage);
    SetState(0);
    return true;
}

bool PgWinImage::CreateFromTexture(NiTexture* pkTexture, int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH,
                                   PgWin* pkParent, const char* pcName, int32_t iID)
{
    // The same pair is both the corner in the texture and the window's position. Negative values
    // are refused because the cast below would turn -1 into 4294967295.
    if (iX < 0 || iY < 0)
        return false;
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromTexture(pkTexture, false, static_cast<uint32_t>(iX),
                                                                     static_cast<uint32_t>(iY), uiW, uiH);
    return CreateFromImage(iX, iY, spImage.get(), pkParent, pcName, iID);
}

PgWinImage* CreateImageControl(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, const char* pcName,
                               int32_t iID)
{
    return CreateWindowOf<PgWinImage>(
        [&](PgWinImage& kWin) { return kWin.CreateFromImage(iX, iY, pkImage, pkParent, pcName, iID); });
}

PgWinImage* CreateImageControlFromTextureRect(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask,
                                              uint32_t uiTX, uint32_t uiTY, uint32_t uiTW, uint32_t uiTH,
                                              PgWin* pkParent, const char* pcName, int32_t iID)
{
    // The window is sized by the texture rectangle's image, so no width or height is passed apart
    // from uiTW and uiTH.
    return CreateWindowOf<PgWinImage>([&](PgWinImage& kWin) {
        return kWin.CreateFromTextureRect(iX, iY, pkTexture, bMakeMask, uiTX, uiTY, uiTW, uiTH, pkParent, pcName, iID);
    });
}
