#pragma once
// NiInputDI8Mouse: the mouse read from a DirectInput mouse device's event buffer once per frame:
// the axes hold the movement of the frame, the buttons follow the press and release events, one
// change per button and frame, so that the shortest click is seen down in one frame and up in the
// next.
#include "engine/input/DI8DeviceHandle.h"
#include "engine/input/NiInputMouse.h"

class NiInputDI8Mouse final : public NiInputMouse
{
    NI_DECLARE_TYPE_RECORD(NiInputDI8Mouse, NiInputMouse)

public:
    static constexpr int32_t kBufferEvents = 64;

    // Takes over the device reference (null: no platform device). Sets the eight-button mouse
    // format, the cooperative level from the mouse flags and a 64-event buffer (any failing: last
    // result 0x80000008), then acquires (failure 0x80000006).
    NiInputDI8Mouse(InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice, uint32_t uiMouseFlags);

    // Reads the buffered events: movement summed per axis, buttons pressed and released. Each
    // button changes at most once per update, and the pointer does not move after a button
    // changed: an event that would change a button a second time (the release of a click shorter
    // than a frame) or move the pointer after a change ends the read and stays buffered with the
    // events after it for the next update (their X and Y movement is kept as the held-back
    // movement), so a press and its release are always seen in two updates, each at the pointer's
    // place of its moment; otherwise the read goes on to the end of the buffer and anything left
    // is dropped.
    // A failed read (including a buffer overflow) releases all buttons, unacquires and answers
    // 0x80000009 (0x80000006 when lost). Buttons that did not change take their state as previous
    // state.
    uint32_t Update() override;
    uint32_t AcquireDevice() override;
    uint32_t UnacquireDevice() override;

    dinput::IDirectInputDevice8A* GetPlatformDevice() const { return m_kDevice.Get(); }

private:
    // Whether a buffered event at this offset waits for the next update: a button that already
    // changed in this update, or X or Y movement after any button changed.
    bool WaitsForNextUpdate(uint32_t uiOffset) const;
    // Sums the X and Y movement of the events left in the buffer into the held-back movement.
    void SumHeldBackMovement();

    DI8DeviceHandle m_kDevice;
    int32_t m_iBufferSize = kBufferEvents;
    uint32_t m_uiChangedButtons = 0;
};
