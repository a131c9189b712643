#pragma once
// Synthetic input for tests and tools: posts keyboard, mouse and window-focus events into SDL's
// queue through the event pump (as the system would) and pumps them at once, so that subscribers
// have seen an event when its call returns; it also drives virtual game pads. The DirectInput
// layer and everything above it can so be exercised without hardware. Keeps SDL's event and
// game-controller parts running while it lives; its destruction detaches its pads and pumps the
// queue dry.
#include "platform/window/SdlRuntime.h"

#include <cstdint>
#include <map>

struct _SDL_Joystick;
union SDL_Event;

namespace dinput
{
class SyntheticInput
{
public:
    SyntheticInput();
    ~SyntheticInput();
    SyntheticInput(const SyntheticInput&) = delete;
    SyntheticInput& operator=(const SyntheticInput&) = delete;

    // Key events by scan code (DIK value); false when no host key has that scan code.
    bool PressKey(uint8_t ucScanCode);
    bool ReleaseKey(uint8_t ucScanCode);
    // Key event by host key number (SDL scancode), including keys without a scan code.
    void PushHostKey(int iHostScancode, bool bDown);

    // Mouse: relative movement, wheel notches (positive away from the user), buttons 0..7
    // (left, right, middle, then the side buttons).
    void MoveMouse(int iDeltaX, int iDeltaY);
    void TurnWheel(int iNotches);
    bool PressMouseButton(int iButton);
    bool ReleaseMouseButton(int iButton);

    // Focus of the program's window.
    void LoseFocus();
    void GainFocus();

    // A virtual pad: GameController is a pad whose layout SDL knows (sticks, face buttons,
    // shoulders, triggers as axes, D-pad as buttons; needs at least 6 axes and 15 buttons to carry
    // them all), Joystick a plain joystick read in its own control order. Returns the pad's id (SDL
    // instance id) or -1.
    enum class PadLayout { Joystick, GameController };
    int AttachPad(PadLayout eLayout, int iAxes, int iButtons, int iHats);
    bool SetPadAxis(int iPad, int iAxis, int16_t sValue);
    bool SetPadButton(int iPad, int iButton, bool bDown);
    // Hat direction in hundredths of a degree clockwise from up (0, 4500, ..., 31500), or
    // 0xFFFFFFFF for centred.
    bool SetPadHat(int iPad, int iHat, uint32_t uiAngle);
    bool DetachPad(int iPad);

    // Pumps SDL's queue (what the program's message loop does every frame).
    void Flush();

private:
    void PushMouseButton(int iButton, bool bDown);
    // Posts the event through the pump and pumps.
    void Send(const SDL_Event& kEvent);
    wnd::SdlRuntime::Use m_kSdl;
    std::map<int, _SDL_Joystick*> m_kPads;
};
}  // namespace dinput
