/*
 * Holds the button transitions for a mouse: a press or release first saves the previous state,
 * then updates the button and its bit in the modifier word.
 */
#include "engine/input/NiInputMouse.h"

NiInputMouse::NiInputMouse(InputDeviceDescription* pkDescription) : NiInputDevice(pkDescription)
{
}

void NiInputMouse::SaveState()
{
    for (InputAxis& kAxis : m_akAxes)
        kAxis.SaveState();
    for (InputButton& kButton : m_akButtons)
        kButton.SaveState();
}

uint32_t NiInputMouse::ReportButtonActions(NiInputSystem*)
{
    return 0;
}

uint32_t NiInputMouse::ReportAxisActions(NiInputSystem*)
{
    return 0;
}

void NiInputMouse::PressButton(uint32_t uiButton)
{
    if (uiButton >= kButtonCount)
        return;
    InputButton& kButton = m_akButtons[uiButton];
    kButton.SaveState();
    // Taken before the button's own bit is added: with button 1 held, pressing 0 stores 0x2 and
    // the word becomes 0x3.
    kButton.m_uiModifiers = m_uiModifiers;
    kButton.m_ucValue = 255;
    kButton.m_ucDown = 1;
    m_uiModifiers |= 1u << uiButton;
}

void NiInputMouse::ClearButton(uint32_t uiButton)
{
    if (uiButton >= kButtonCount)
        return;
    InputButton& kButton = m_akButtons[uiButton];
    kButton.SaveState();
    kButton.m_ucValue = 0;
    kButton.m_ucDown = 0;
    kButton.m_uiModifiers = 0;
    m_uiModifiers &= ~(1u << uiButton);
}
