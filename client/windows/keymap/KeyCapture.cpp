#include "client/windows/keymap/KeyCapture.h"

#include "client/windows/keymap/KeyMapping.h"
#include "engine/input/InputButton.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"

namespace
{
// The keys in the order the capture tests them (keyboard key indexes).
constexpr uint8_t kCaptureOrder[] = {
    1,  28, 106, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25,  26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43, 44, 45, 46, 47, 48,
    49, 50, 51,  52, 53, 55, 57, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 74, 78, 82, 79, 80,
    81, 75, 76,  77, 71, 72, 73, 83, 85, 86, 116, 41, 58, 69, 70, 120, 121, 123, 124, 125, 126,
    127, 122, 128, 129, 130, 131, 15, 14, 119,
};
constexpr uint8_t kLeftShift = 42, kRightShift = 54, kLeftCtrl = 29, kRightCtrl = 107, kLeftAlt = 56, kRightAlt = 118;
}  // namespace

KeyCaptureInput KeyCaptureInput::FromDevices(const NiInputKeyboard* pkKeyboard, const NiInputMouse* pkMouse)
{
    KeyCaptureInput kInput;
    kInput.bHasKeyboard = pkKeyboard != nullptr;
    if (pkKeyboard != nullptr)
        for (uint32_t i = 1; i < 256; ++i)
        {
            uint32_t uiModifiers = 0;
            kInput.kHeld[i] = pkKeyboard->IsKeyDown(i);
            kInput.kReleased[i] = pkKeyboard->IsKeyJustReleased(i, uiModifiers);
        }
    if (pkMouse != nullptr)
        for (uint32_t i = 0; i < 8; ++i)
            kInput.abMouse[i] = pkMouse->GetButton(i).m_ucDown != 0;
    return kInput;
}

bool CaptureKeyFrame(const KeyCaptureInput& kInput, uint8_t& rucModifier, uint8_t& rucKey)
{
    if (!kInput.bHasKeyboard)
        return false;
    const auto Held = [&](uint8_t ucIndex) { return kInput.kHeld[ucIndex]; };
    rucModifier = 0;
    if (Held(kLeftShift) || Held(kRightShift))
        rucModifier = kKeyModShift;
    if (Held(kLeftCtrl) || Held(kRightCtrl))
        rucModifier = kKeyModCtrl;
    if (Held(kLeftAlt) || Held(kRightAlt))
        rucModifier = kKeyModAlt;
    bool bFinished = false;
    for (uint8_t ucIndex : kCaptureOrder)
    {
        if (!Held(ucIndex))
            continue;
        rucKey = KeyIndexToVirtualKey(ucIndex);
        // F1-F7 are shown but do not end the capture.
        bFinished = !(ucIndex >= 59 && ucIndex <= 65);
    }
    const std::pair<uint8_t, uint8_t> akModifierKeys[] = {
        {kLeftShift, kKeyModShift}, {kRightShift, kKeyModShift}, {kLeftCtrl, kKeyModCtrl},
        {kRightCtrl, kKeyModCtrl},  {kLeftAlt, kKeyModAlt},      {kRightAlt, kKeyModAlt}};
    for (const auto& [ucIndex, ucCode] : akModifierKeys)
        if (!Held(ucIndex) && kInput.kReleased[ucIndex])
        {
            rucKey = ucCode;
            bFinished = true;
        }
    if (!kInput.abMouse[0] && !kInput.abMouse[1])
        for (uint32_t i = 2; i < 8; ++i)
            if (kInput.abMouse[i])
            {
                rucKey = static_cast<uint8_t>(kKeyCodeMouseLeft + i);
                bFinished = true;
            }
    return bFinished;
}
