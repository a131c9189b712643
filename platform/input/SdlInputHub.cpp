#include "platform/input/SdlInputHub.h"

#include "platform/input/DirectInputKeys.h"
#include "platform/input/SdlInputDevice.h"

#include <SDL.h>

#include <algorithm>

namespace dinput
{
namespace
{
std::mutex s_kHubCreation;
std::weak_ptr<SdlInputHub> s_kHub;

// SDL mouse button number (1 left, 2 middle, 3 right, 4 and 5 side buttons, 6..8 extra) to the
// device's button 0..7 (left, right, middle, then the others); -1 for buttons beyond eight.
int MouseButtonIndex(uint8_t ucSdlButton)
{
    switch (ucSdlButton)
    {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return (ucSdlButton >= 4 && ucSdlButton <= 8) ? ucSdlButton - 1 : -1;
    }
}

constexpr int32_t kWheelUnitsPerNotch = 120;
}  // namespace

std::shared_ptr<SdlInputHub> SdlInputHub::Get()
{
    std::lock_guard<std::mutex> kGuard(s_kHubCreation);
    std::shared_ptr<SdlInputHub> spHub = s_kHub.lock();
    if (!spHub)
    {
        spHub.reset(new SdlInputHub());
        s_kHub = spHub;
    }
    return spHub;
}

SdlInputHub::SdlInputHub()
{
    // Game pads keep reporting while the window is in the background, as background devices do.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    m_kPads = wnd::SdlRuntime::Start(wnd::SdlGameController);
    m_bJoysticks = m_kPads.IsStarted();
    m_kSubscription = wnd::EventPump::Get().Subscribe(wnd::EventKeyboard | wnd::EventMouse | wnd::EventFocus,
                                                      [this](const SDL_Event& kEvent) { OnEvent(kEvent); });
}

SdlInputHub::~SdlInputHub() = default;

void SdlInputHub::CopyKeyState(uint8_t* pucState) const
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    for (size_t i = 0; i < m_aucKeys.size(); ++i)
        pucState[i] = static_cast<uint8_t>(m_aucKeys[i] | m_aucPressedSinceRead[i]);
    m_aucPressedSinceRead.fill(0);
}

void SdlInputHub::Register(SdlInputDevice* pkDevice)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    m_kDevices.push_back(pkDevice);
}

void SdlInputHub::Unregister(SdlInputDevice* pkDevice)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    m_kDevices.erase(std::remove(m_kDevices.begin(), m_kDevices.end(), pkDevice), m_kDevices.end());
}

void SdlInputHub::SendMouse(uint32_t uiOffset, uint32_t uiData, uint32_t uiTimeMs)
{
    const uint32_t uiSequence = NextSequence();
    for (SdlInputDevice* pkDevice : m_kDevices)
        pkDevice->OnMouseEvent(uiOffset, uiData, uiTimeMs, uiSequence);
}

void SdlInputHub::RegainFocus(const SDL_Event& kEvent)
{
    // A key or a click reached the window while it counted as unfocused: the focus came back
    // without a focus event (a window of another program that had it went away, and no window
    // manager gave it back). A click asks for the keyboard too, as a window manager does.
    m_bFocused = true;
    if (kEvent.type == SDL_MOUSEBUTTONDOWN)
        if (SDL_Window* pkWindow = SDL_GetWindowFromID(kEvent.button.windowID))
            SDL_SetWindowInputFocus(pkWindow);
}

void SdlInputHub::OnEvent(const SDL_Event& kEvent)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_kLock);
    if ((kEvent.type == SDL_KEYDOWN || kEvent.type == SDL_MOUSEBUTTONDOWN) && !m_bFocused)
        RegainFocus(kEvent);
    switch (kEvent.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const uint8_t ucScan = ScanCodeFromHostKey(kEvent.key.keysym.scancode);
        if (ucScan != 0)
        {
            m_aucKeys[ucScan] = kEvent.type == SDL_KEYDOWN ? 0x80 : 0x00;
            if (kEvent.type == SDL_KEYDOWN)
                m_aucPressedSinceRead[ucScan] = 0x80;
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (kEvent.motion.xrel != 0)
            SendMouse(DIMOFS_X, static_cast<uint32_t>(kEvent.motion.xrel), kEvent.motion.timestamp);
        if (kEvent.motion.yrel != 0)
            SendMouse(DIMOFS_Y, static_cast<uint32_t>(kEvent.motion.yrel), kEvent.motion.timestamp);
        break;
    case SDL_MOUSEWHEEL:
    {
        int32_t iNotches = kEvent.wheel.y;
        if (kEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            iNotches = -iNotches;
        if (iNotches != 0)
            SendMouse(DIMOFS_Z, static_cast<uint32_t>(iNotches * kWheelUnitsPerNotch), kEvent.wheel.timestamp);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int iButton = MouseButtonIndex(kEvent.button.button);
        if (iButton >= 0)
            SendMouse(DIMOFS_BUTTON0 + static_cast<uint32_t>(iButton),
                kEvent.type == SDL_MOUSEBUTTONDOWN ? 0x80u : 0x00u, kEvent.button.timestamp);
        break;
    }
    case SDL_WINDOWEVENT:
        if (kEvent.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            // Key releases are not seen while another window has the focus.
            m_bFocused = false;
            m_aucKeys.fill(0);
            m_aucPressedSinceRead.fill(0);
            for (SdlInputDevice* pkDevice : m_kDevices)
                pkDevice->OnFocusLost();
        }
        else if (kEvent.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        {
            m_bFocused = true;
        }
        break;
    default:
        break;
    }
}
}  // namespace dinput
