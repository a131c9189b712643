#pragma once
// NiInputDI8Keyboard: the keyboard read from a DirectInput keyboard device's immediate state once
// per frame, scan codes translated to key codes.
#include "engine/input/DI8DeviceHandle.h"
#include "engine/input/NiInputKeyboard.h"

class NiInputDI8Keyboard final : public NiInputKeyboard
{
    NI_DECLARE_TYPE_RECORD(NiInputDI8Keyboard, NiInputKeyboard)

public:
    // Takes over the device reference (null: no platform device, updates answer 0x80000004).
    // Sets the standard keyboard format and the cooperative level from the keyboard flags with
    // the engine-wide window (failure: last result 0x80000008), then acquires (failure 0x80000006).
    NiInputDI8Keyboard(InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice, uint32_t uiKeyboardFlags);

    // SaveState; reads the 256 scan-code bytes and turns each into a key-down or key-up of its key
    // code. Lost, not acquired or access denied: acquires again and answers 0x80000006; other read
    // failures answer 0 and keep the keys as they were.
    uint32_t Update() override;
    uint32_t AcquireDevice() override;
    uint32_t UnacquireDevice() override;

    // The key code (1..144) of a scan code; 0 for scan codes without one.
    static int32_t KeyCodeFromScanCode(uint8_t ucScanCode);
    dinput::IDirectInputDevice8A* GetPlatformDevice() const { return m_kDevice.Get(); }

private:
    DI8DeviceHandle m_kDevice;
    uint8_t m_aucState[256] = {};
    int32_t m_aiKeyCodes[256] = {};
};
