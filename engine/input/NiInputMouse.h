#pragma once
// NiInputMouse: the mouse's X, Y and wheel axes (movement of the current frame in the value
// fields) and its eight buttons. The modifier word has bit n set while button n is down and
// carries the keyboard's modifier bits 0..8 in bits 8..16 (set by the input system).
#include "engine/input/InputAxis.h"
#include "engine/input/InputButton.h"
#include "engine/input/NiInputDevice.h"

class NiInputMouse : public NiInputDevice
{
    NI_DECLARE_TYPE_RECORD(NiInputMouse, NiInputDevice)

public:
    static constexpr uint32_t kButtonCount = 8;
    enum Axis : uint32_t
    {
        kAxisX = 0,
        kAxisY = 1,
        kAxisWheel = 2,
    };

    explicit NiInputMouse(InputDeviceDescription* pkDescription);

    // Every axis and button takes its current state as previous state.
    void SaveState() override;
    // Action-map mode (never entered in this system). Base: 0.
    virtual uint32_t ReportButtonActions(NiInputSystem* pkSystem);
    virtual uint32_t ReportAxisActions(NiInputSystem* pkSystem);

    // Button n (< 8; larger n is ignored) goes down: its previous fields take the current ones,
    // its modifiers take the mouse's modifier word as before this press, value 255, down 1; bit n
    // of the modifier word is set.
    void PressButton(uint32_t uiButton);
    // Button n (< 8) goes up: previous fields take the current ones; value, down and modifiers 0;
    // bit n of the modifier word is cleared.
    void ClearButton(uint32_t uiButton);

    const InputButton& GetButton(uint32_t uiButton) const { return m_akButtons[uiButton]; }
    const InputAxis& GetAxis(uint32_t uiAxis) const { return m_akAxes[uiAxis]; }
    // The movement of this frame along an axis.
    int32_t GetAxisValue(uint32_t uiAxis) const { return m_akAxes[uiAxis].m_iValue; }
    // The pointer's X (0) or Y (1) movement that came after the last event this frame's update
    // read and waits for the next update (0 when nothing waits): the pointer's place as the window
    // system tells it now, less this, is where it was at the buttons' changes of this frame.
    int32_t GetHeldBackMovement(uint32_t uiAxis) const { return uiAxis < 2 ? m_aiHeldBackMove[uiAxis] : 0; }

protected:
    InputAxis m_akAxes[3];
    InputButton m_akButtons[kButtonCount];
    int32_t m_aiHeldBackMove[2] = {0, 0};
};
