#pragma once
// NiInputGamePad: a game pad's 16 buttons and 8 axes, with the sets of buttons down and of
// buttons pressed since the last update began.
//
// Buttons: 0..3 the D-pad (up, down, left, right), 4 L1, 5 L2, 6 R1, 7 R2, 8..11 the right-hand
// buttons (up, down, left, right), 12 A, 13 B, 14 START, 15 SELECT. A value of 32 or more counts
// as down. Axes 0..7 are sticks 1..4 horizontal and vertical, scaled from the system's axis range
// into the same range with the engine dead zone 0.2. The modifier word has bit n set while button
// n is down.
#include "engine/input/InputAxis.h"
#include "engine/input/InputButton.h"
#include "engine/input/NiInputDevice.h"

class NiInputGamePad : public NiInputDevice
{
    NI_DECLARE_TYPE_RECORD(NiInputGamePad, NiInputDevice)

public:
    static constexpr int32_t kButtonCount = 16;
    static constexpr int32_t kAxisCount = 8;
    static constexpr uint8_t kPressThreshold = 32;
    static constexpr float kDeadZone = 0.2f;
    static constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

    // Value range of every axis: the system's axis minimum and maximum.
    NiInputGamePad(InputDeviceDescription* pkDescription, int32_t iAxisMin, int32_t iAxisMax);

    // Every button and axis takes its current state as previous state.
    void SaveState() override;

    // Six operations reserved by the device interface; the DirectInput pad implements them
    // without effect.
    virtual uint32_t ReservedOperation0() = 0;
    virtual uint32_t ReservedOperation1(uint32_t uiValue) = 0;
    virtual void ReservedOperation2(uint32_t uiA, uint32_t uiB, uint32_t uiC) = 0;
    virtual void ReservedOperation3(uint32_t uiValue, int32_t& riOut) = 0;
    virtual void ReservedOperation4() = 0;
    virtual void ReservedOperation5(uint32_t uiValue) = 0;
    // Action-map mode (never entered in this system). Base: 0.
    virtual uint32_t ReportButtonActions(NiInputSystem* pkSystem);
    virtual uint32_t ReportAxisActions(NiInputSystem* pkSystem);

    // The button's down flag; false when the index is not below the button count.
    bool IsButtonDown(int32_t iButton) const;
    // Button n (below the button count, else ignored) takes a value: previous fields take the
    // current ones, modifiers the modifier word before the change. 32 or more: down, bit n set in
    // the modifier word and in buttons down (and in buttons pressed when it was not down). Below
    // 32: up, bit n cleared in the modifier word and in buttons down.
    void SetButton(int32_t iButton, uint8_t ucValue);
    // Button n goes up: previous fields take the current ones; value, down and modifiers 0; bit n
    // cleared in the modifier word, in buttons down and in every other button's modifiers.
    void ReleaseButton(int32_t iButton);
    // Axis i (below the axis count) takes a raw reading with its inversion bit and the engine
    // dead zone.
    void SetAxis(int32_t iAxis, int32_t iRaw);
    // Applies one buffered event by its application value (the default action index): 0..7 axes,
    // 8 the D-pad (hat direction in hundredths of a degree, -1 centred), 9..20 buttons (non-zero
    // data presses with value 255, zero releases). The bits of the buttons and axes it touched are
    // added to the two out sets.
    void HandleEvent(uint32_t uiAppValue, uint32_t uiData, uint32_t& ruiChangedButtons, uint32_t& ruiChangedAxes);

    int32_t GetPort() const { return m_iPort; }
    void SetPort(int32_t iPort) { m_iPort = iPort; }
    uint32_t GetButtonsDown() const { return m_uiButtonsDown; }
    uint32_t GetButtonsPressed() const { return m_uiButtonsPressed; }
    int32_t GetButtonCount() const { return m_iButtonCount; }
    int32_t GetAxisCount() const { return m_iAxisCount; }
    const InputButton& GetButton(int32_t iButton) const { return m_akButtons[iButton]; }
    const InputAxis& GetAxis(int32_t iAxis) const { return m_akAxes[iAxis]; }
    int32_t GetAxisValue(int32_t iAxis) const { return m_akAxes[iAxis].m_iValue; }
    uint32_t GetInvertedAxes() const { return m_uiInvertedAxes; }
    void SetInvertedAxes(uint32_t uiAxes) { m_uiInvertedAxes = uiAxes; }

protected:
    // Sets the raw range of every axis.
    void SetRawRange(int32_t iRawLow, int32_t iRawHigh);
    void HandleDPad(uint32_t uiData);

    int32_t m_iPort = 0;
    uint32_t m_uiButtonsDown = 0;
    uint32_t m_uiButtonsPressed = 0;
    int32_t m_iButtonCount = kButtonCount;
    InputButton m_akButtons[kButtonCount];
    int32_t m_iAxisCount = kAxisCount;
    InputAxis m_akAxes[kAxisCount];
    uint32_t m_uiInvertedAxes = 0;
};
