#pragma once
// One frame of key capture for the key remapping window: the keyboard's held keys and the keys
// released this frame (by the keyboard device's key index) and the mouse buttons, turned into the
// modifier and key codes of a key map entry. Main thread only.
#include <bitset>
#include <cstdint>

class NiInputKeyboard;
class NiInputMouse;

struct KeyCaptureInput
{
    std::bitset<256> kHeld;
    std::bitset<256> kReleased;
    // Mouse buttons held: 0 left, 1 right, 2 middle, 3-7 the extra buttons 1-5.
    bool abMouse[8] = {};
    bool bHasKeyboard = true;

    // The devices' state of this frame; a null keyboard gives no keyboard.
    static KeyCaptureInput FromDevices(const NiInputKeyboard* pkKeyboard, const NiInputMouse* pkMouse);
};

// The modifier becomes 0, then 16, 17 or 18 for a held Shift, Ctrl or Alt (the last found wins).
// Keys are tested in a fixed order; each held key writes its code (the last one wins) and sets
// the finished mark, which F1-F7 clear; a Shift, Ctrl or Alt released this frame and not held
// becomes the key itself and finishes; with neither the left nor the right button down, the
// middle button gives 250 and the extra buttons 251-255, each finishing. Modifiers alone never
// finish. Answers whether the capture finished; without a keyboard nothing is captured.
bool CaptureKeyFrame(const KeyCaptureInput& kInput, uint8_t& rucModifier, uint8_t& rucKey);
