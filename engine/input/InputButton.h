#pragma once
// State record of one mouse or game-pad button: its current and previous value, down flag and
// the owning device's modifier word at the moment of the change. Plain data, updated by the
// devices (NiInputMouse, NiInputGamePad) and read directly by game code.
#include <cstdint>

class InputButton
{
public:
    // True when down now and not down at the previous update; the out value receives the
    // button's modifiers.
    bool IsJustPressed(uint32_t& ruiModifiers) const;
    // True when up now and down at the previous update; the out value receives the button's
    // modifiers.
    bool IsJustReleased(uint32_t& ruiModifiers) const;

    // The previous value, down flag and modifiers take the current ones.
    void SaveState();

    uint8_t m_ucValue = 0;       // 255 for a pressed mouse button; the reported value for pad buttons
    uint8_t m_ucDown = 0;        // 1 while pressed
    uint8_t m_ucPrevValue = 0;
    uint8_t m_ucPrevDown = 0;
    uint32_t m_uiModifiers = 0;  // the device's modifier word at the last change (0 after a release)
    uint32_t m_uiPrevModifiers = 0;
};
