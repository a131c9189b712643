#pragma once
// Owner of one DirectInput device for the DirectInput device objects: holds the platform
// reference it was given and, on destruction, unacquires and releases the device.
#include "platform/input/DirectInput8.h"

#include <cstdint>

class DI8DeviceHandle
{
public:
    // Takes over one reference on the device (null allowed: no platform device).
    explicit DI8DeviceHandle(dinput::IDirectInputDevice8A* pkDevice) : m_pkDevice(pkDevice) {}
    ~DI8DeviceHandle();
    DI8DeviceHandle(const DI8DeviceHandle&) = delete;
    DI8DeviceHandle& operator=(const DI8DeviceHandle&) = delete;

    dinput::IDirectInputDevice8A* Get() const { return m_pkDevice; }
    explicit operator bool() const { return m_pkDevice != nullptr; }

    // DirectInput acquire mapped to a result code: success 0; input lost, not acquired or access
    // denied 0x80000006; anything else (including acquired already) 0x80000009. Without a
    // device 0x80000004.
    uint32_t Acquire();
    // DirectInput unacquire; 0.
    uint32_t Unacquire();

    // Input lost, not acquired or access denied.
    static bool IsLoss(dinput::HRESULT hr);

private:
    dinput::IDirectInputDevice8A* m_pkDevice = nullptr;
};
