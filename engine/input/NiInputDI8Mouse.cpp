/*
 * Turns a mouse's buffered DirectInput events into one frame of state. Update peeks at each event
 * and asks WaitsForNextUpdate before taking it, so an event that has to wait stays in the device
 * buffer, which carries it to the next call. m_uiChangedButtons drives that decision and starts
 * each read at zero. When events are left behind, SumHeldBackMovement totals their X and Y
 * movement; otherwise the buffer is flushed.
 */
#include "engine/input/NiInputDI8Mouse.h"

#include "engine/input/NiInputDiagnostic.h"
#include "engine/input/NiInputResult.h"
#include "engine/input/NiInputSystem.h"

NiInputDI8Mouse::NiInputDI8Mouse(InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice,
    uint32_t uiMouseFlags)
    : NiInputMouse(pkDescription), m_kDevice(pkDevice)
{
    if (!pkDevice)
        return;
    // DirectInput buffers no events until a size is set, and GetDeviceData fails without one.
    // Format, cooperative level and buffer size come before Acquire because an acquired device
    // refuses such changes.
    dinput::DIPROPDWORD kBuffer;
    kBuffer.diph.dwSize = sizeof(dinput::DIPROPDWORD);
    kBuffer.diph.dwHeaderSize = sizeof(dinput::DIPROPHEADER);
    kBuffer.diph.dwObj = 0;
    kBuffer.diph.dwHow = dinput::DIPH_DEVICE;
    kBuffer.dwData = static_cast<uint32_t>(m_iBufferSize);
    if (dinput::Failed(pkDevice->SetDataFormat(&dinput::c_dfDIMouse2)) ||
        dinput::Failed(pkDevice->SetCooperativeLevel(NiInputSystem::GetWindowHandle(),
            NiInputSystem::CooperativeLevelFromFlags(uiMouseFlags))) ||
        dinput::Failed(pkDevice->SetProperty(dinput::DIPROP_BUFFERSIZE, &kBuffer.diph)))
    {
        m_uiLastResult = NiInputResult::kDeviceSetUp;
        return;
    }
    if (dinput::Failed(pkDevice->Acquire()))
        m_uiLastResult = NiInputResult::kDeviceLost;
}

uint32_t NiInputDI8Mouse::AcquireDevice()
{
    m_uiLastResult = m_kDevice.Acquire();
    return m_uiLastResult;
}

uint32_t NiInputDI8Mouse::UnacquireDevice()
{
    return m_kDevice.Unacquire();
}

uint32_t NiInputDI8Mouse::Update()
{
    if (!m_kDevice)
    {
        m_uiLastResult = NiInputResult::kBadDevice;
        return m_uiLastResult;
    }
    dinput::IDirectInputDevice8A* pkDevice = m_kDevice.Get();
    int32_t aiSums[3] = {0, 0, 0};
    m_uiChangedButtons = 0;
    m_aiHeldBackMove[0] = m_aiHeldBackMove[1] = 0;
    bool bLeftForNextFrame = false;

    for (;;)
    {
        AcquireDevice();
        dinput::DIDEVICEOBJECTDATA kEvent;
        uint32_t uiCount = 1;
        // Each event is looked at before it is taken: a button's second change in one frame (the
        // release of a click whose press and release both came since the last frame), and a move
        // of the pointer after a button changed, stay in the buffer with everything after them,
        // so that the game sees the press in this frame and the release in the next, each where
        // the pointer was then, however short the click was.
        dinput::HRESULT hr = pkDevice->GetDeviceData(sizeof(kEvent), &kEvent, &uiCount, dinput::DIGDD_PEEK);
        if (hr == dinput::DI_OK && uiCount != 0)
        {
            if (WaitsForNextUpdate(kEvent.dwOfs))
            {
                m_uiLastResult = 0;
                bLeftForNextFrame = true;
                break;
            }
            // The count is both input and output, so it is set again after the peek.
            uiCount = 1;
            hr = pkDevice->GetDeviceData(sizeof(kEvent), &kEvent, &uiCount, 0);
        }
        // DI_BUFFEROVERFLOW is a success code, so the test is against DI_OK rather than through
        // Failed. Releases may be among the lost events, so the buttons are cleared to leave none
        // stuck down.
        if (hr != dinput::DI_OK)
        {
            for (uint32_t uiButton = 0; uiButton < kButtonCount; ++uiButton)
                ClearButton(uiButton);
            UnacquireDevice();
            if (hr == dinput::DI_BUFFEROVERFLOW)
            {
                NiInputDiagnostic("Mouse> BUFFER OVERFLOW!\n");
                m_uiLastResult = NiInputResult::kDeviceRead;
            }
            else
            {
                m_uiLastResult = DI8DeviceHandle::IsLoss(hr) ? NiInputResult::kDeviceLost : NiInputResult::kDeviceRead;
            }
            break;
        }
        if (uiCount == 0)
        {
            m_uiLastResult = 0;
            break;
        }
        const uint32_t uiOffset = kEvent.dwOfs;
        // X, Y and Z lie at offsets 0, 4 and 8, so dividing by 4 gives the axis index. Negative
        // movement arrives as a wrapped unsigned value: 5 plus 0xFFFFFFFD (-3) gives 2.
        if (uiOffset == dinput::DIMOFS_X || uiOffset == dinput::DIMOFS_Y || uiOffset == dinput::DIMOFS_Z)
        {
            // Sums wrap like the platform's 32-bit arithmetic instead of overflowing.
            int32_t& riSum = aiSums[uiOffset / 4];
            riSum = static_cast<int32_t>(static_cast<uint32_t>(riSum) + kEvent.dwData);
        }
        else if (uiOffset >= dinput::DIMOFS_BUTTON0 && uiOffset <= dinput::DIMOFS_BUTTON7)
        {
            const uint32_t uiButton = uiOffset - dinput::DIMOFS_BUTTON0;
            m_uiChangedButtons |= 1u << uiButton;
            if (kEvent.dwData & 0x80)
                PressButton(uiButton);
            else
                ClearButton(uiButton);
        }
    }

    for (int i = 0; i < 3; ++i)
    {
        m_akAxes[i].m_iPrevValue = m_akAxes[i].m_iValue;
        m_akAxes[i].m_iValue = aiSums[i];
    }
    // Changed buttons already saved their previous state in PressButton or ClearButton; saving
    // again would make previous equal current and hide the change.
    for (uint32_t uiButton = 0; uiButton < kButtonCount; ++uiButton)
    {
        if (!(m_uiChangedButtons & (1u << uiButton)))
            m_akButtons[uiButton].SaveState();
    }
    if (bLeftForNextFrame)
        SumHeldBackMovement();
    else
    {
        // A null array with an infinite count and no peek flag empties the buffer. Doing this
        // while events wait would lose the held-back release.
        uint32_t uiRest = dinput::INFINITE_COUNT;
        pkDevice->GetDeviceData(sizeof(dinput::DIDEVICEOBJECTDATA), nullptr, &uiRest, 0);
    }
    return m_uiLastResult;
}

bool NiInputDI8Mouse::WaitsForNextUpdate(uint32_t uiOffset) const
{
    // Example: press, X +5, release in one frame. This update takes the press and stops at the
    // move, with 5 held back; the next starts with no changed buttons and takes both the move and
    // the release.
    if (uiOffset == dinput::DIMOFS_X || uiOffset == dinput::DIMOFS_Y)
        return m_uiChangedButtons != 0;
    if (uiOffset < dinput::DIMOFS_BUTTON0 || uiOffset > dinput::DIMOFS_BUTTON7)
        return false;
    return (m_uiChangedButtons & (1u << (uiOffset - dinput::DIMOFS_BUTTON0))) != 0;
}

void NiInputDI8Mouse::SumHeldBackMovement()
{
    dinput::DIDEVICEOBJECTDATA akEvents[kBufferEvents];
    uint32_t uiCount = kBufferEvents;
    // Peeking leaves the events for the next update, which counts them as axis movement. On
    // failure the sums stay at the zeros Update stored.
    if (m_kDevice.Get()->GetDeviceData(sizeof(dinput::DIDEVICEOBJECTDATA), akEvents, &uiCount, dinput::DIGDD_PEEK) !=
        dinput::DI_OK)
        return;
    for (uint32_t i = 0; i < uiCount && i < static_cast<uint32_t>(kBufferEvents); ++i)
    {
        const uint32_t uiOffset = akEvents[i].dwOfs;
        if (uiOffset == dinput::DIMOFS_X || uiOffset == dinput::DIMOFS_Y)
        {
            int32_t& riSum = m_aiHeldBackMove[uiOffset / 4];
            riSum = static_cast<int32_t>(static_cast<uint32_t>(riSum) + akEvents[i].dwData);
        }
    }
}
