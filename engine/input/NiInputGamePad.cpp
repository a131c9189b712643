/*
 * Keeps a pad's button and axis state up to date from single events. HandleEvent routes an
 * application value to SetAxis, HandleDPad or one button, and HandleDPad in turn works through
 * ReleaseButton and SetButton. Those two keep three records in step: the button's own state, the
 * modifier word and the set of buttons down. SaveState shifts the current state to previous.
 */
#include "engine/input/NiInputGamePad.h"

#include <initializer_list>

namespace
{
// Default action index of the D-pad and of the first button action.
constexpr uint32_t kDPadAction = 8;
constexpr uint32_t kFirstButtonAction = 9;
constexpr uint32_t kLastButtonAction = 20;
// Pad button of each button action 9..20: R UP, R DOWN, R LEFT, R RIGHT, L1, R1, START, SELECT,
// L2, R2, A, B.
constexpr int32_t kActionButtons[] = {8, 9, 10, 11, 4, 6, 14, 15, 5, 7, 12, 13};

// One hat direction with the buttons it lets go and the buttons it holds.
struct DPadCase
{
    int32_t iData;
    std::initializer_list<int32_t> kReleased;
    std::initializer_list<int32_t> kSet;
};
}  // namespace

NiInputGamePad::NiInputGamePad(InputDeviceDescription* pkDescription, int32_t iAxisMin, int32_t iAxisMax)
    : NiInputDevice(pkDescription)
{
    for (InputAxis& kAxis : m_akAxes)
    {
        kAxis.m_iLow = iAxisMin;
        kAxis.m_iHigh = iAxisMax;
    }
}

void NiInputGamePad::SaveState()
{
    for (InputButton& kButton : m_akButtons)
        kButton.SaveState();
    for (InputAxis& kAxis : m_akAxes)
        kAxis.SaveState();
}

uint32_t NiInputGamePad::ReportButtonActions(NiInputSystem*)
{
    return 0;
}

uint32_t NiInputGamePad::ReportAxisActions(NiInputSystem*)
{
    return 0;
}

void NiInputGamePad::SetRawRange(int32_t iRawLow, int32_t iRawHigh)
{
    for (InputAxis& kAxis : m_akAxes)
    {
        kAxis.m_iRawLow = iRawLow;
        kAxis.m_iRawHigh = iRawHigh;
    }
}

bool NiInputGamePad::IsButtonDown(int32_t iButton) const
{
    return iButton >= 0 && iButton < m_iButtonCount && m_akButtons[iButton].m_ucDown != 0;
}

void NiInputGamePad::SetButton(int32_t iButton, uint8_t ucValue)
{
    if (iButton < 0 || iButton >= m_iButtonCount)
        return;
    const uint32_t uiBit = 1u << iButton;
    InputButton& kButton = m_akButtons[iButton];
    kButton.SaveState();
    // The word is stored before this button's own bit is added: with button 4 held, pressing 12
    // stores 0x10 and the word becomes 0x1010.
    kButton.m_uiModifiers = m_uiModifiers;
    kButton.m_ucValue = ucValue;
    if (ucValue >= kPressThreshold)
    {
        kButton.m_ucDown = 1;
        m_uiModifiers |= uiBit;
        // Only a change from up to down enters the pressed set, and a later release does not take
        // it out, so a tap shorter than an update still shows.
        if (!(m_uiButtonsDown & uiBit))
            m_uiButtonsPressed |= uiBit;
        m_uiButtonsDown |= uiBit;
    }
    else
    {
        kButton.m_ucDown = 0;
        m_uiModifiers &= ~uiBit;
        m_uiButtonsDown &= ~uiBit;
    }
}

void NiInputGamePad::ReleaseButton(int32_t iButton)
{
    if (iButton < 0 || iButton >= m_iButtonCount)
        return;
    const uint32_t uiBit = 1u << iButton;
    InputButton& kButton = m_akButtons[iButton];
    kButton.SaveState();
    kButton.m_ucValue = 0;
    kButton.m_ucDown = 0;
    kButton.m_uiModifiers = 0;
    m_uiModifiers &= ~uiBit;
    m_uiButtonsDown &= ~uiBit;
    // Buttons pressed while this one was held recorded its bit as a modifier; releasing 4 removes
    // 0x10 from what button 12 stored.
    for (int32_t i = 0; i < m_iButtonCount; ++i)
    {
        if (i != iButton)
            m_akButtons[i].m_uiModifiers &= ~uiBit;
    }
}

void NiInputGamePad::SetAxis(int32_t iAxis, int32_t iRaw)
{
    if (iAxis < 0 || iAxis >= m_iAxisCount)
        return;
    m_akAxes[iAxis].SetRaw(iRaw, (m_uiInvertedAxes >> iAxis) & 1, kDeadZone);
}

void NiInputGamePad::HandleDPad(uint32_t uiData)
{
    // Buttons 0, 1, 2, 3 are up, down, left, right; releases run before presses, in this order.
    static const DPadCase kCases[] = {
        {0, {1, 2, 3}, {0}},
        {4500, {1, 2}, {0, 3}},
        {9000, {0, 1, 2}, {3}},
        {13500, {0, 2}, {1, 3}},
        {18000, {0, 2, 3}, {1}},
        {22500, {0, 3}, {1, 2}},
        {27000, {0, 1, 3}, {2}},
        {31500, {1, 3}, {0, 2}},
        {-1, {1, 2, 3, 0}, {}},
    };
    // The centred value 0xFFFFFFFF becomes -1 and matches the last case. A value outside the
    // table, such as 1000, changes no button.
    const int32_t iData = static_cast<int32_t>(uiData);
    for (const DPadCase& kCase : kCases)
    {
        if (kCase.iData != iData)
            continue;
        // Turning from 0 to 4500 releases 1 and 2, then sets 0 and 3; button 0 was down already,
        // so only 3 is newly pressed.
        for (int32_t iButton : kCase.kReleased)
            ReleaseButton(iButton);
        for (int32_t iButton : kCase.kSet)
            SetButton(iButton, 255);
        return;
    }
}

void NiInputGamePad::HandleEvent(uint32_t uiAppValue, uint32_t uiData, uint32_t& ruiChangedButtons, uint32_t& ruiChangedAxes)
{
    if (uiAppValue < kDPadAction)
    {
        SetAxis(static_cast<int32_t>(uiAppValue), static_cast<int32_t>(uiData));
        ruiChangedAxes |= 1u << uiAppValue;
    }
    else if (uiAppValue == kDPadAction)
    {
        HandleDPad(uiData);
        ruiChangedButtons |= 0xF;
    }
    else if (uiAppValue >= kFirstButtonAction && uiAppValue <= kLastButtonAction)
    {
        // Action 13 gives index 4, which is button 4 (L1). The table needs one entry for each
        // action from 9 to 20.
        const int32_t iButton = kActionButtons[uiAppValue - kFirstButtonAction];
        if (uiData != 0)
            SetButton(iButton, 255);
        else
            ReleaseButton(iButton);
        ruiChangedButtons |= 1u << iButton;
    }
}
