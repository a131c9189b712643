/*
 * Builds SDL events by hand and feeds them through the event pump, and drives SDL's virtual
 * joysticks. The keyboard, mouse and focus calls fill a zeroed SDL_Event and end in Send, which
 * posts it and pumps at once. The pad setters write into the virtual joystick instead and do not
 * pump, so a reader has to poll before it sees the change. m_kPads ties an SDL instance id to the
 * opened handle from AttachPad until DetachPad.
 */
#include "platform/input/SyntheticInput.h"

#include "platform/input/DirectInputKeys.h"
#include "platform/window/EventPump.h"

#include <SDL.h>

namespace dinput
{
namespace
{
// SDL numbers the middle button 2 and the right one 3, the reverse of the order used here, so the
// first three need their own cases. From 3 on the SDL number is one higher: 3 becomes 4 and 7
// becomes 8.
uint8_t SdlMouseButton(int iButton)
{
    switch (iButton)
    {
    case 0: return SDL_BUTTON_LEFT;
    case 1: return SDL_BUTTON_RIGHT;
    case 2: return SDL_BUTTON_MIDDLE;
    default: return static_cast<uint8_t>(iButton + 1);
    }
}

// The angle must match exactly: 4500 gives right-up, while 4501 or 0xFFFFFFFF falls to the default
// and centres the hat.
uint8_t HatMask(uint32_t uiAngle)
{
    switch (uiAngle)
    {
    case 0: return SDL_HAT_UP;
    case 4500: return SDL_HAT_RIGHTUP;
    case 9000: return SDL_HAT_RIGHT;
    case 13500: return SDL_HAT_RIGHTDOWN;
    case 18000: return SDL_HAT_DOWN;
    case 22500: return SDL_HAT_LEFTDOWN;
    case 27000: return SDL_HAT_LEFT;
    case 31500: return SDL_HAT_LEFTUP;
    default: return SDL_HAT_CENTERED;
    }
}

// Detaching needs a device index, and indices shift as devices come and go, so the index is looked
// up afresh from the lasting instance id. Returns -1 when the id is no longer listed.
int DeviceIndexOf(int iInstanceId)
{
    const int iCount = SDL_NumJoysticks();
    for (int i = 0; i < iCount; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == iInstanceId)
            return i;
    return -1;
}
}  // namespace

SyntheticInput::SyntheticInput() : m_kSdl(wnd::SdlRuntime::Start(wnd::SdlEvents | wnd::SdlGameController))
{
}

SyntheticInput::~SyntheticInput()
{
    // DetachPad erases the entry even when SDL refuses the detach, so the map shrinks on each pass
    // and the loop ends. m_kSdl is destroyed after this body, so SDL's parts are still held here.
    while (!m_kPads.empty())
        DetachPad(m_kPads.begin()->first);
    Flush();
}

void SyntheticInput::Send(const SDL_Event& kEvent)
{
    wnd::EventPump& kPump = wnd::EventPump::Get();
    if (kPump.Post(kEvent))
        kPump.Pump();
}

void SyntheticInput::PushHostKey(int iHostScancode, bool bDown)
{
    SDL_Event kEvent{};
    kEvent.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    kEvent.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    kEvent.key.keysym.scancode = static_cast<SDL_Scancode>(iHostScancode);
    kEvent.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(iHostScancode));
    Send(kEvent);
}

bool SyntheticInput::PressKey(uint8_t ucScanCode)
{
    const int iHost = HostKeyFromScanCode(ucScanCode);
    // 0 means that no host key exists for the scan code; nothing is sent then.
    if (iHost == 0)
        return false;
    PushHostKey(iHost, true);
    return true;
}

bool SyntheticInput::ReleaseKey(uint8_t ucScanCode)
{
    const int iHost = HostKeyFromScanCode(ucScanCode);
    if (iHost == 0)
        return false;
    PushHostKey(iHost, false);
    return true;
}

void SyntheticInput::MoveMouse(int iDeltaX, int iDeltaY)
{
    SDL_Event kEvent{};
    kEvent.type = SDL_MOUSEMOTION;
    kEvent.motion.xrel = iDeltaX;
    kEvent.motion.yrel = iDeltaY;
    Send(kEvent);
}

void SyntheticInput::TurnWheel(int iNotches)
{
    SDL_Event kEvent{};
    kEvent.type = SDL_MOUSEWHEEL;
    kEvent.wheel.y = iNotches;
    kEvent.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Send(kEvent);
}

void SyntheticInput::PushMouseButton(int iButton, bool bDown)
{
    SDL_Event kEvent{};
    kEvent.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    kEvent.button.button = SdlMouseButton(iButton);
    kEvent.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    kEvent.button.clicks = 1;
    Send(kEvent);
}

bool SyntheticInput::PressMouseButton(int iButton)
{
    if (iButton < 0 || iButton > 7)
        return false;
    PushMouseButton(iButton, true);
    return true;
}

bool SyntheticInput::ReleaseMouseButton(int iButton)
{
    if (iButton < 0 || iButton > 7)
        return false;
    PushMouseButton(iButton, false);
    return true;
}

void SyntheticInput::LoseFocus()
{
    SDL_Event kEvent{};
    kEvent.type = SDL_WINDOWEVENT;
    kEvent.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(kEvent);
}

void SyntheticInput::GainFocus()
{
    SDL_Event kEvent{};
    kEvent.type = SDL_WINDOWEVENT;
    kEvent.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Send(kEvent);
}

int SyntheticInput::AttachPad(PadLayout eLayout, int iAxes, int iButtons, int iHats)
{
    if (!m_kSdl.IsStarted())
        return -1;
    const SDL_JoystickType eType =
        eLayout == PadLayout::GameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    const int iIndex = SDL_JoystickAttachVirtual(eType, iAxes, iButtons, iHats);
    if (iIndex < 0)
        return -1;
    SDL_Joystick* pkJoystick = SDL_JoystickOpen(iIndex);
    if (!pkJoystick)
    {
        // Without an open handle the pad would never enter m_kPads, so no later call could remove
        // it; it is detached here.
        SDL_JoystickDetachVirtual(iIndex);
        return -1;
    }
    const int iId = SDL_JoystickInstanceID(pkJoystick);
    m_kPads[iId] = pkJoystick;
    return iId;
}

bool SyntheticInput::SetPadAxis(int iPad, int iAxis, int16_t sValue)
{
    const auto kIt = m_kPads.find(iPad);
    // An unknown id gives false without a call into SDL, whose setter returns 0 on success.
    return kIt != m_kPads.end() && SDL_JoystickSetVirtualAxis(kIt->second, iAxis, sValue) == 0;
}

bool SyntheticInput::SetPadButton(int iPad, int iButton, bool bDown)
{
    const auto kIt = m_kPads.find(iPad);
    return kIt != m_kPads.end() &&
           SDL_JoystickSetVirtualButton(kIt->second, iButton, bDown ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SyntheticInput::SetPadHat(int iPad, int iHat, uint32_t uiAngle)
{
    const auto kIt = m_kPads.find(iPad);
    return kIt != m_kPads.end() && SDL_JoystickSetVirtualHat(kIt->second, iHat, HatMask(uiAngle)) == 0;
}

bool SyntheticInput::DetachPad(int iPad)
{
    const auto kIt = m_kPads.find(iPad);
    if (kIt == m_kPads.end())
        return false;
    SDL_JoystickClose(kIt->second);
    m_kPads.erase(kIt);
    const int iIndex = DeviceIndexOf(iPad);
    const bool bDetached = iIndex >= 0 && SDL_JoystickDetachVirtual(iIndex) == 0;
    SDL_JoystickUpdate();
    return bDetached;
}

void SyntheticInput::Flush()
{
    if (m_kSdl.IsStarted())
        wnd::EventPump::Get().Pump();
}
}  // namespace dinput
