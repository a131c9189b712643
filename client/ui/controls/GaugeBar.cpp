/*
 * Holds two image controls: a bar that crops its picture to value over maximum, and a button that
 * changes picture and shifts from its home position while hovered or pressed. The bar recrops only
 * when SetValues brings a change. The button derives its look from hover and capture on each
 * ProcessMouse call, and SetButtonState applies a look only when it differs from the last one.
 */
#include "client/ui/controls/GaugeBar.h"

#include "client/ui/window/UiWindowManager.h"

#include <cmath>

GaugeBar::~GaugeBar() = default;

void GaugeBar::SetValues(float fMaximum, float fValue)
{
    if (fMaximum == m_fMaximum && fValue == m_fValue)
        return;
    m_fMaximum = fMaximum;
    m_fValue = fValue;
    UpdateFill();
}

uint32_t GaugeBar::FillLength(float fValue, float fMaximum, uint32_t uiFull)
{
    if (fMaximum == 0.0f)
        return 0;
    // The length is cut, not rounded: 30 of 120 on a 100 pixel picture gives 25, and 1 of 3 gives
    // 33.
    const double dLength = std::trunc(static_cast<double>(fValue) / fMaximum * uiFull);
    // A negative or not-a-number fraction shows nothing rather than wrapping.
    if (!(dLength > 0.0))
        return 0;
    // A value above the maximum shows the full picture, and the cast sees only lengths below it.
    return dLength >= uiFull ? uiFull : static_cast<uint32_t>(dLength);
}

void GaugeBar::UpdateFill()
{
    WinStateImageView* pkView = GetView();
    WinStateRegion* pkRegion = pkView != nullptr ? pkView->GetImage()->GetRegion(0) : nullptr;
    // Without a picture nothing is cropped, but the values stay stored.
    if (pkRegion == nullptr)
        return;
    const bool bHorizontal = m_uiFillKind == FILL_KEEP_RIGHT || m_uiFillKind == FILL_KEEP_LEFT;
    // Measuring from the full size rather than the cropped one keeps repeated calls from shrinking
    // the bar further.
    const uint32_t uiFull = bHorizontal ? pkRegion->m_uiFullWidth : pkRegion->m_uiFullHeight;
    const uint32_t uiLength = FillLength(m_fValue, m_fMaximum, uiFull);
    switch (m_uiFillKind)
    {
    case FILL_KEEP_RIGHT: CropWidth(uiLength, true); break;
    case FILL_KEEP_BOTTOM: CropHeight(uiLength, true); break;
    case FILL_KEEP_LEFT: CropWidth(uiLength, false); break;
    case FILL_KEEP_TOP: CropHeight(uiLength, false); break;
    default: break;
    }
}

GaugeBar* CreateGaugeBar(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uint32_t uiFillKind)
{
    return CreateWindowOf<GaugeBar>([&](GaugeBar& kBar) {
        if (!kBar.CreateFromImage(iX, iY, pkImage, pkParent, nullptr, 0))
            return false;
        kBar.SetFillKind(uiFillKind);
        return true;
    });
}

GaugeBar* CreateGaugeBarFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, uint32_t uiSourceX,
                                    uint32_t uiSourceY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent,
                                    uint32_t uiFillKind)
{
    return CreateWindowOf<GaugeBar>([&](GaugeBar& kBar) {
        if (!kBar.CreateFromTextureRect(iX, iY, pkTexture, false, uiSourceX, uiSourceY, uiWidth, uiHeight, pkParent,
                                        nullptr, 0))
            return false;
        kBar.SetFillKind(uiFillKind);
        return true;
    });
}

void OffsetButton::SetButtonState(uint32_t uiLook)
{
    // ProcessMouse asks for a look on each call, so this check limits OnButtonState to real
    // changes.
    if (uiLook == m_uiLook)
        return;
    m_uiLook = uiLook;
    const uint32_t uiStates = GetView() != nullptr ? GetView()->GetImage()->GetStateCount() : 0;
    bool bMove = false;
    switch (uiLook)
    {
    case LOOK_NORMAL:
        SetState(0);
        if (m_bOffsetEnabled)
            SetPosition(m_iHomeX, m_iHomeY);
        break;
    case LOOK_PRESSED:
        // Image 2 needs three states: a two-state image shows image 0 and stays, as the hover
        // look does, rather than losing its picture to a state it does not have.
        SetState(uiStates > 2 ? 2 : 0);
        bMove = uiStates > 2;
        break;
    case LOOK_HOVER:
        SetState(uiStates > 2 ? 2 : 0);
        bMove = uiStates > 2;
        break;
    // Only an image with exactly four states has a disabled picture; others show image 0. The
    // position is left alone.
    case LOOK_DISABLED: SetState(uiStates == 4 ? 3 : 0); break;
    default: break;
    }
    if (bMove && m_bOffsetEnabled)
        SetPosition(m_iHomeX + m_iOffsetX, m_iHomeY + m_iOffsetY);
    OnButtonState(uiLook);
}

void OffsetButton::ProcessMouse(bool& rbHovered)
{
    if (!CanTakeInput())
        return;
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent& kPressed = kM.Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kReleased = kM.Released(UI_BUTTON_LEFT);
    // Has to run first, since the hover result it leaves in rbHovered decides everything below.
    ProcessMouseKeepingLeft(rbHovered);

    if (kPressed.IsSet() && rbHovered)
    {
        if (m_ucClickOnRelease != 0)
        {
            // In this mode the press only arms the button; the click waits for the release. In the
            // other mode OnClick runs at once and the release finds nothing captured.
            m_bCaptured = true;
            kM.SetCapture(this);
        }
        else
        {
            OnClick();
        }
        kPressed.SetHandled(true);
    }
    else if (kReleased.IsSet() && m_bCaptured)
    {
        // The captured state is cleared before OnClick, so the handler may start a capture of its
        // own without losing it here.
        m_bCaptured = false;
        // Another window may have taken the capture since the press; it then keeps it.
        if (kM.GetCapture() == this)
            kM.ReleaseCapture();
        // Releasing outside the button cancels the click, though the release still counts as
        // handled.
        if (rbHovered && m_ucClickOnRelease != 0)
            OnClick();
        kReleased.SetHandled(true);
    }

    // Checked after the click, so a button latched by OnClick keeps the look it was given.
    // Dragging a captured button's pointer outside shows the normal look, and returning shows
    // pressed again.
    if (!(m_bLatchEnabled && m_bLatched))
    {
        if (m_bCaptured && rbHovered)
            SetButtonState(LOOK_PRESSED);
        else if (rbHovered)
            SetButtonState(LOOK_HOVER);
        else
            SetButtonState(LOOK_NORMAL);
    }

    ConsumeLeftButton();
}

OffsetButton* CreateOffsetButton(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                 uintptr_t uiCommandId)
{
    return CreateWindowOf<OffsetButton>([&](OffsetButton& kBut) {
        if (!kBut.CreateFromImage(iX, iY, pkImage, pkParent, uiCommandId, nullptr, 0))
            return false;
        // The normal look moves the button to its home when offsets are enabled, so home must
        // match the place of creation.
        kBut.SetHome(iX, iY);
        return true;
    });
}
