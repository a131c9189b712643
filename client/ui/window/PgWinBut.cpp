/*
 * Turns left and right button events into posts to the parent window and picks the image state
 * that shows how the button stands. The create methods build the window first and store the ids
 * last, so a failed creation leaves the ids as they were. ProcessMouse reads the press and release
 * events held by UiWindowManager, updates m_ucPressed and the mouse capture, calls the virtual
 * OnClick, and hands the resulting look to SetButtonState. The item button runs that pass for the
 * left button and then a similar one for the right, with m_ucPressed shared by both.
 */
#include "client/ui/window/PgWinBut.h"

#include "client/ui/window/UiWindowManager.h"

PgWinBut::~PgWinBut() = default;

void PgWinBut::SetEnabled(bool bEnabled)
{
    PgWin::SetEnabled(bEnabled);
    // Enabling leaves the look alone; the next ProcessMouse that gets past CanTakeInput works it
    // out again.
    if (!bEnabled)
        SetButtonState(LOOK_DISABLED);
}

void PgWinBut::OnClick()
{
    // Without a parent there is no receiver, and the click is dropped.
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, m_uiCommandId, m_uiCommandArg);
}

bool PgWinBut::Create(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgWin* pkParent, uintptr_t uiCommandId,
                      const char* pcName, int32_t iID)
{
    if (!PgWin::Create(iX, iY, uiW, uiH, pkParent, pcName, iID))
        return false;
    SetButtonState(LOOK_NORMAL);
    // A count of 0 sends the pressed, hover and disabled looks to state 0, and SetState does
    // nothing while there is no view.
    m_uiStateCount = 0;
    SetCommandId(uiCommandId);
    return true;
}

bool PgWinBut::CreateFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask,
                                 const WinStateRect* pkRects, uint32_t uiCount, PgWin* pkParent, uintptr_t uiCommandId)
{
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromRects(pkTexture, bMakeMask, pkRects, uiCount);
    if (!spImage)
        return false;
    return CreateFromImage(iX, iY, spImage.get(), pkParent, uiCommandId, nullptr, 0);
}

bool PgWinBut::CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uintptr_t uiCommandId,
                               const char* pcName, int32_t iID)
{
    if (!PgWinImage::CreateFromImage(iX, iY, pkImage, pkParent, pcName, iID))
        return false;
    // This may come before the state count is known, because LOOK_NORMAL maps to state 0 without
    // looking at the count.
    SetButtonState(LOOK_NORMAL);
    // pkImage cannot be null here, since the base CreateFromImage refuses null.
    m_uiStateCount = pkImage->GetStateCount();
    SetCommandId(uiCommandId);
    return true;
}

void PgWinBut::SetButtonState(uint32_t uiLook)
{
    // Repeating the current look stops here, so OnButtonState runs on changes only.
    if (uiLook == m_uiLook)
        return;
    // The hook runs before m_uiLook changes: an override gets the new look as its argument and
    // still reads the old one from GetLook().
    OnButtonState(uiLook);
    m_uiLook = uiLook;
    // With a 2-state image, pressed (1) shows state 1, while hover (2) and disabled (3) fall back
    // to state 0. A value above LOOK_DISABLED is stored as the look but leaves the image as it is.
    if (uiLook == LOOK_NORMAL)
        SetState(0);
    else if (uiLook <= LOOK_DISABLED)
        SetState(uiLook < m_uiStateCount ? uiLook : 0);
}

void PgWinBut::ProcessMouse(bool& rbHovered)
{
    // Returning here also skips the look update below, so a look set by SetEnabled stays while
    // input is refused.
    if (!CanTakeInput())
        return;
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent& kPressed = kM.Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kReleased = kM.Released(UI_BUTTON_LEFT);
    ProcessMouseKeepingLeft(rbHovered);

    if (kPressed.IsSet() && rbHovered)
    {
        if (m_ucClickOnRelease != 0)
        {
            // In release mode the press only arms the button; the capture ties the mouse to it
            // until the release branch below.
            kM.SetCapture(this);
            m_ucPressed = 1;
        }
        else
        {
            // In press mode the click is complete at once, so no capture is taken and nothing
            // stays held.
            OnClick();
            if (m_ucClickSound != 0)
                PlayUiSound(UiSound::Click);
            m_ucPressed = 0;
        }
        kPressed.SetHandled(true);
    }
    else if (kReleased.IsSet())
    {
        // The hold ends wherever the pointer is. A release away from the button frees the capture
        // without a click, so dragging off cancels it.
        m_ucPressed = 0;
        if (kM.GetCapture() == this)
        {
            kM.ReleaseCapture();
            kReleased.SetHandled(true);
        }
        if (rbHovered)
        {
            if (m_ucClickOnRelease == 1)
            {
                OnClick();
                if (m_ucClickSound != 0)
                    PlayUiSound(UiSound::Click);
            }
            kReleased.SetHandled(true);
        }
    }

    uint32_t uiLook = LOOK_NORMAL;
    // Toggled wins over the pointer. Otherwise a held button looks pressed under the pointer and
    // hovered when the pointer has left it, which shows that it is still held.
    if (m_ucToggled != 0)
        uiLook = LOOK_PRESSED;
    else if (rbHovered)
        uiLook = m_ucPressed != 0 ? LOOK_PRESSED : LOOK_HOVER;
    else
        uiLook = m_ucPressed != 0 ? LOOK_HOVER : LOOK_NORMAL;
    SetButtonState(uiLook);

    ConsumeLeftButton();
}

// The command id and argument play no part here; the parent gets the close event instead of a
// notification.
void CloseButton::OnClick()
{
    if (PgWin* pkParent = GetParentWin())
        PostUiEvent(pkParent, UI_EVENT_CLOSE, 0, 0);
}

void PgWinItemBut::OnRightClick()
{
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, m_uiSecondId, m_uiSecondArg);
}

void PgWinItemBut::ProcessMouse(bool& rbHovered)
{
    if (!CanTakeInput())
        return;
    UiWindowManager& kM = UiWindowManager::Get();
    UiButtonEvent* apkEvents[4] = {&kM.Pressed(UI_BUTTON_LEFT), &kM.Released(UI_BUTTON_LEFT),
                                   &kM.Pressed(UI_BUTTON_RIGHT), &kM.Released(UI_BUTTON_RIGHT)};
    // Each event raised here is consumed by the loop at the end, so a return added between the two
    // loops would break the pairing.
    for (UiButtonEvent* pkEvent : apkEvents)
        pkEvent->Raise();
    PgWinBut::ProcessMouse(rbHovered);

    UiButtonEvent& kPressed = kM.Pressed(UI_BUTTON_RIGHT);
    UiButtonEvent& kReleased = kM.Released(UI_BUTTON_RIGHT);
    // The right button counts only while neither left event is set, so the left one wins when both
    // come together.
    if (!kM.Pressed(UI_BUTTON_LEFT).IsSet() && !kM.Released(UI_BUTTON_LEFT).IsSet())
    {
        // Both marks start cleared, so that ConsumeIfHandled below acts only on what this
        // right-button pass has marked.
        kPressed.SetHandled(false);
        kReleased.SetHandled(false);
        if (kPressed.IsSet() && rbHovered)
        {
            if (m_ucClickOnRelease != 0)
            {
                kM.SetCapture(this);
                m_ucPressed = 1;
            }
            else
            {
                OnRightClick();
                m_ucPressed = 0;
            }
            kPressed.SetHandled(true);
        }
        else if (kReleased.IsSet())
        {
            // The same hold flag as for the left button, so IsPressed() does not tell which button
            // is down.
            m_ucPressed = 0;
            if (kM.GetCapture() == this)
            {
                kM.ReleaseCapture();
                kReleased.SetHandled(true);
            }
            if (rbHovered)
            {
                if (m_ucClickOnRelease == 1)
                    OnRightClick();
                kReleased.SetHandled(true);
            }
        }
        if (rbHovered)
            SetButtonState(m_ucPressed != 0 ? LOOK_PRESSED : LOOK_HOVER);
        else
            SetButtonState(m_ucPressed != 0 ? LOOK_HOVER : LOOK_NORMAL);
        kPressed.ConsumeIfHandled();
        kReleased.ConsumeIfHandled();
    }
    for (UiButtonEvent* pkEvent : apkEvents)
        pkEvent->Consume();
}

bool PgWinItemBut::Create(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgWin* pkParent, uintptr_t uiCommandId,
                          uintptr_t uiSecondId)
{
    if (!PgWinBut::Create(iX, iY, uiW, uiH, pkParent, uiCommandId, nullptr, 0))
        return false;
    // The base class knows nothing of the second id, so it is stored separately once the button
    // exists.
    SetSecondId(uiSecondId);
    return true;
}

bool PgWinItemBut::CreateFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask,
                                     const WinStateRect* pkRects, uint32_t uiCount, PgWin* pkParent,
                                     uintptr_t uiCommandId, uintptr_t uiSecondId)
{
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromRects(pkTexture, bMakeMask, pkRects, uiCount);
    if (!spImage)
        return false;
    // Two integer ids select this class's overload; the inherited one with six parameters takes a
    // name and a number instead.
    return CreateFromImage(iX, iY, spImage.get(), pkParent, uiCommandId, uiSecondId);
}

bool PgWinItemBut::CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                   uintptr_t uiCommandId, uintptr_t uiSecondId)
{
    if (!PgWinBut::CreateFromImage(iX, iY, pkImage, pkParent, uiCommandId, nullptr, 0))
        return false;
    SetSecondId(uiSecondId);
    return true;
}

PgWinBut* CreateButtonControl(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uintptr_t uiCommandId,
                              const char* pcName, int32_t iID)
{
    // The lambda captures the arguments by reference, so it may run only during this call.
    return CreateWindowOf<PgWinBut>(
        [&](PgWinBut& kBut) { return kBut.CreateFromImage(iX, iY, pkImage, pkParent, uiCommandId, pcName, iID); });
}

PgWinBut* CreatePlainButton(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgWin* pkParent, uintptr_t uiCommandId,
                            const char* pcName, int32_t iID)
{
    return CreateWindowOf<PgWinBut>(
        [&](PgWinBut& kBut) { return kBut.Create(iX, iY, uiW, uiH, pkParent, uiCommandId, pcName, iID); });
}

CloseButton* CreateSimpleButtonControl(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent)
{
    // The command id is 0 because CloseButton::OnClick does not read it.
    return CreateWindowOf<CloseButton>(
        [&](CloseButton& kBut) { return kBut.CreateFromImage(iX, iY, pkImage, pkParent, 0, nullptr, 0); });
}
