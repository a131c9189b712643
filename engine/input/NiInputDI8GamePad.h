#pragma once
// NiInputDI8GamePad: a game pad read from a DirectInput device that carries the default action
// set: each buffered event names its action (the default action index) and is applied with
// NiInputGamePad::HandleEvent.
#include "engine/input/DI8DeviceHandle.h"
#include "engine/input/NiInputGamePad.h"

class NiInputDI8GamePad final : public NiInputGamePad
{
    NI_DECLARE_TYPE_RECORD(NiInputDI8GamePad, NiInputGamePad)

public:
    static constexpr uint32_t kDeadZoneProperty = 2500;
    static constexpr uint32_t kEventsPerUpdate = 17;

    // Takes over the device reference (null: no platform device). Value range and raw range of
    // every axis become the system's axis range. Sets the platform dead zone (2500) for the whole
    // device; when that fails only a diagnostic is written, otherwise the device is acquired
    // (failure: last result 0x80000006).
    NiInputDI8GamePad(InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice, int32_t iAxisMin,
        int32_t iAxisMax);

    // Acquires (lost or unplugged: 0x8000000A and status 2; other failures 0x80000004), polls
    // (failure 0x80000004) and applies at most 17 buffered events; controls that did not change
    // take their state as previous state.
    uint32_t Update() override;
    uint32_t AcquireDevice() override;
    uint32_t UnacquireDevice() override;

    uint32_t ReservedOperation0() override { return 0; }
    uint32_t ReservedOperation1(uint32_t) override { return 0; }
    void ReservedOperation2(uint32_t, uint32_t, uint32_t) override {}
    void ReservedOperation3(uint32_t, int32_t& riOut) override { riOut = 0; }
    void ReservedOperation4() override {}
    void ReservedOperation5(uint32_t) override {}

    dinput::IDirectInputDevice8A* GetPlatformDevice() const { return m_kDevice.Get(); }

private:
    DI8DeviceHandle m_kDevice;
    uint32_t m_uiChangedButtons = 0;
    uint32_t m_uiChangedAxes = 0;
};
