#pragma once
// NiInputKeyboard: the keyboard's key bit sets (now and at the previous update), its modifier
// word and the caps-lock toggle.
//
// Key codes are compact numbers 1..144 for the platform's scan codes (NiInputDI8Keyboard holds
// the table); 0 means no key and is never reported by the queries. Modifier bits by key code:
// left control (29) 1, right control (107) 2, left alt (56) 4, right alt (118) 8, left Windows
// key (130) 16, right Windows key (131) 32, left shift (42) 64, right shift (54) 128, caps lock
// (58) 256.
#include "engine/input/NiInputDevice.h"

#include <cstdint>

class NiInputKeyboard : public NiInputDevice
{
    NI_DECLARE_TYPE_RECORD(NiInputKeyboard, NiInputDevice)

public:
    static constexpr uint32_t kKeyCapsLock = 58;
    static constexpr uint32_t kKeyCodeCount = 256;

    explicit NiInputKeyboard(InputDeviceDescription* pkDescription);

    // SaveState, then 0.
    uint32_t Update() override;
    // The keys-down set becomes the previous set.
    void SaveState() override;

    // False for code 0 (and codes outside the set); else whether the key is down.
    bool IsKeyDown(uint32_t uiCode) const;
    // False for code 0; true when the key is down now and was not at the previous update; then the
    // out value receives the current modifier word.
    bool IsKeyJustPressed(uint32_t uiCode, uint32_t& ruiModifiers) const;
    // False for code 0; true when the key is up now and was down at the previous update; then the
    // out value receives the current modifier word.
    bool IsKeyJustReleased(uint32_t uiCode, uint32_t& ruiModifiers) const;

    uint8_t GetCapsLock() const { return m_ucCapsLock; }
    // The modifier bit of a key code; 0 for keys without one.
    static uint32_t GetModifierBit(uint32_t uiCode);

protected:
    // Key-down of a code: nothing when the code is not 0 and already down; otherwise its bit and
    // modifier bit are set and caps lock toggles the caps-lock byte.
    void KeyDown(uint32_t uiCode);
    // Key-up of a code: nothing for 0; when down, its bit and modifier bit are cleared.
    void KeyUp(uint32_t uiCode);
    static bool TestBit(const uint8_t* pucSet, uint32_t uiCode);

    uint8_t m_ucCapsLock = 0;
    uint8_t m_aucKeysDown[32] = {};
    uint8_t m_aucPrevKeysDown[32] = {};
};
