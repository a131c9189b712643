#pragma once
// Process-wide listener of the event pump (platform/window) for the DirectInput layer: it is
// subscribed for keyboard, mouse and focus events, keeps the keyboard's scan-code state and the
// window focus, and hands mouse events to the acquired mouse devices; it also holds SDL's pad
// part for the joystick devices. Events reach it when the program's message loop pumps them.
// Shared by every DirectInput object alive; the last one to let go ends the subscription. All
// state is guarded by one recursive lock, taken by the devices around their own state as well.
#include "platform/input/DirectInputTypes.h"
#include "platform/window/EventPump.h"
#include "platform/window/SdlRuntime.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

union SDL_Event;

namespace dinput
{
class SdlInputDevice;

class SdlInputHub
{
public:
    // The hub, made (subscribed to the pump, with SDL's pad part started) when none is alive.
    static std::shared_ptr<SdlInputHub> Get();
    ~SdlInputHub();
    SdlInputHub(const SdlInputHub&) = delete;
    SdlInputHub& operator=(const SdlInputHub&) = delete;

    std::recursive_mutex& Lock() { return m_kLock; }

    // True unless the program's window lost the focus (and has not regained it).
    bool HasFocus() const { return m_bFocused; }
    // Copies the 256-byte scan-code state (0x80 while down). A key pressed since the last copy
    // reads as down once even when it was released again before this copy, so that a tap shorter
    // than a frame is still seen going down and then up.
    void CopyKeyState(uint8_t* pucState) const;
    bool HasJoysticks() const { return m_bJoysticks; }

    // Devices that want keyboard/mouse/focus notifications.
    void Register(SdlInputDevice* pkDevice);
    void Unregister(SdlInputDevice* pkDevice);

    // Sequence numbers for buffered events, shared by every device.
    uint32_t NextSequence() { return ++m_uiSequence; }

private:
    SdlInputHub();
    void OnEvent(const SDL_Event& kEvent);
    // Counts the window as focused again on a key or a click that reached it (a click also asks
    // the window system for the keyboard).
    void RegainFocus(const SDL_Event& kEvent);
    void SendMouse(uint32_t uiOffset, uint32_t uiData, uint32_t uiTimeMs);

    mutable std::recursive_mutex m_kLock;
    std::array<uint8_t, 256> m_aucKeys{};
    // Keys that went down since the last CopyKeyState.
    mutable std::array<uint8_t, 256> m_aucPressedSinceRead{};
    std::vector<SdlInputDevice*> m_kDevices;
    bool m_bFocused = true;
    bool m_bJoysticks = false;
    uint32_t m_uiSequence = 0;
    // Last members: the subscription ends, and the pads stop, before the state above goes.
    wnd::SdlRuntime::Use m_kPads;
    wnd::EventSubscription m_kSubscription;
};
}  // namespace dinput
