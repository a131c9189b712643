/*
 * Reads a game pad through DirectInput's buffered events and turns them into button and axis
 * changes. The constructor prepares the device, and Update then runs acquire, poll and read in
 * that order, since each step depends on the one before. Event values are the action indices set
 * up by the input system, so the device must carry its action map before events mean anything
 * here. The two change masks link event handling to the final loops, which bring the previous
 * state of untouched controls up to date.
 */
#include "engine/input/NiInputDI8GamePad.h"

#include "engine/input/NiInputDiagnostic.h"
#include "engine/input/NiInputResult.h"

NiInputDI8GamePad::NiInputDI8GamePad(InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice,
    int32_t iAxisMin, int32_t iAxisMax)
    : NiInputGamePad(pkDescription, iAxisMin, iAxisMax), m_kDevice(pkDevice)
{
    if (pkDevice)
    {
        dinput::DIPROPDWORD kDeadZone;
        kDeadZone.diph.dwSize = sizeof(dinput::DIPROPDWORD);
        kDeadZone.diph.dwHeaderSize = sizeof(dinput::DIPROPHEADER);
        kDeadZone.diph.dwObj = 0;
        kDeadZone.diph.dwHow = dinput::DIPH_DEVICE;
        // DirectInput measures the dead zone in ten-thousandths of the range from the centre, so
        // 2500 ignores the inner 25 percent.
        kDeadZone.dwData = kDeadZoneProperty;
        if (dinput::Failed(pkDevice->SetProperty(dinput::DIPROP_DEADZONE, &kDeadZone.diph)))
            NiInputDiagnostic("DI8GamePad> Warning - Set DeadZone failed!\n");
        else if (dinput::Failed(pkDevice->Acquire()))
            m_uiLastResult = NiInputResult::kDeviceLost;
    }
    SetRawRange(iAxisMin, iAxisMax);
}

uint32_t NiInputDI8GamePad::AcquireDevice()
{
    m_uiLastResult = m_kDevice.Acquire();
    return m_uiLastResult;
}

uint32_t NiInputDI8GamePad::UnacquireDevice()
{
    return m_kDevice.Unacquire();
}

uint32_t NiInputDI8GamePad::Update()
{
    m_uiLastResult = 0;
    m_uiButtonsPressed = 0;
    if (!m_kDevice)
    {
        m_uiLastResult = NiInputResult::kBadDevice;
        return m_uiLastResult;
    }
    dinput::IDirectInputDevice8A* pkDevice = m_kDevice.Get();

    const dinput::HRESULT hrAcquire = pkDevice->Acquire();
    // DI_NOEFFECT means the device was already acquired, the normal case from the second update
    // on.
    if (hrAcquire == dinput::DI_OK || hrAcquire == dinput::DI_NOEFFECT)
    {
        m_iStatus = kStatusReady;
    }
    else if (hrAcquire == dinput::DIERR_INPUTLOST || hrAcquire == dinput::DIERR_NOTACQUIRED ||
             hrAcquire == dinput::DIERR_UNPLUGGED)
    {
        m_uiLastResult = NiInputResult::kGamePadLost;
        m_iStatus = kStatusLost;
        return m_uiLastResult;
    }
    else
    {
        m_uiLastResult = NiInputResult::kBadDevice;
        return m_uiLastResult;
    }

    const dinput::HRESULT hrPoll = pkDevice->Poll();
    // DI_NOEFFECT is no failure here: the device simply does not need polling.
    if (hrPoll != dinput::DI_OK && hrPoll != dinput::DI_NOEFFECT)
    {
        m_uiLastResult = NiInputResult::kBadDevice;
        return m_uiLastResult;
    }

    dinput::DIDEVICEOBJECTDATA akEvents[kEventsPerUpdate];
    // In and out value: the array's capacity going in, the number of events read coming out.
    uint32_t uiCount = kEventsPerUpdate;
    if (dinput::Failed(pkDevice->GetDeviceData(sizeof(dinput::DIDEVICEOBJECTDATA), akEvents, &uiCount, 0)))
        return m_uiLastResult;
    if (uiCount == 0)
    {
        SaveState();
        return m_uiLastResult;
    }

    m_uiChangedButtons = 0;
    m_uiChangedAxes = 0;
    for (uint32_t i = 0; i < uiCount && i < kEventsPerUpdate; ++i)
    {
        // Application values are action indices; anything wider is no action.
        const uintptr_t uAppData = akEvents[i].uAppData;
        const uint32_t uiAppValue = uAppData <= 0xFFFFFFFFu ? static_cast<uint32_t>(uAppData) : 0xFFFFFFFFu;
        HandleEvent(uiAppValue, akEvents[i].dwData, m_uiChangedButtons, m_uiChangedAxes);
    }
    for (int32_t i = 0; i < m_iButtonCount; ++i)
    {
        // A control with an event keeps its previous state, otherwise its change could no longer
        // be seen. With a mask of 0x2, button 1 is skipped and the others are saved.
        if (!(m_uiChangedButtons & (1u << i)))
            m_akButtons[i].SaveState();
    }
    for (int32_t i = 0; i < m_iAxisCount; ++i)
    {
        if (!(m_uiChangedAxes & (1u << i)))
            m_akAxes[i].SaveState();
    }
    return m_uiLastResult;
}
