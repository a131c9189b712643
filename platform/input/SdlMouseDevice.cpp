/*
 * Presents the system mouse as a DirectInput device. The hub delivers movement and button changes
 * to OnMouseEvent, which both folds them into the immediate state and queues them as buffered
 * events. GetDeviceState hands out that state and restarts the movement sums, while acquiring the
 * device clears it completely. The two ways of reading are independent: fetching the state takes
 * nothing from the queue.
 */
#include "platform/input/SdlMouseDevice.h"

#include "platform/input/SdlInputHub.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace dinput
{
namespace
{
struct MouseObject
{
    const GUID* pkType;
    uint32_t uiKind;
    uint32_t uiOffset;
    const char* pcName;
};

// The order sets the instance numbers given out by EnumObjects.
const MouseObject kMouseObjects[] = {
    {&GUID_XAxis, DIDFT_RELAXIS, DIMOFS_X, "X-axis"},
    {&GUID_YAxis, DIDFT_RELAXIS, DIMOFS_Y, "Y-axis"},
    {&GUID_ZAxis, DIDFT_RELAXIS, DIMOFS_Z, "Wheel"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 0, "Button 0"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 1, "Button 1"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 2, "Button 2"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 3, "Button 3"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 4, "Button 4"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 5, "Button 5"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 6, "Button 6"},
    {&GUID_Button, DIDFT_PSHBUTTON, DIMOFS_BUTTON0 + 7, "Button 7"},
};
}  // namespace

SdlMouseDevice::SdlMouseDevice(std::shared_ptr<SdlInputHub> spHub) : SdlInputDevice(std::move(spHub), MakeInstance())
{
}

DIDEVICEINSTANCEA SdlMouseDevice::MakeInstance()
{
    DIDEVICEINSTANCEA kInstance;
    kInstance.guidInstance = GUID_SysMouse;
    kInstance.guidProduct = GUID_SysMouse;
    kInstance.dwDevType = DI8DEVTYPE_MOUSE | (DI8DEVTYPEMOUSE_UNKNOWN << 8);
    std::snprintf(kInstance.tszInstanceName, sizeof(kInstance.tszInstanceName), "%s", "Mouse");
    std::snprintf(kInstance.tszProductName, sizeof(kInstance.tszProductName), "%s", "Mouse");
    return kInstance;
}

// Goes by address, so a copy of the format with the same contents is refused.
bool SdlMouseDevice::AcceptsFormat(const DIDATAFORMAT* pFormat) const
{
    return pFormat == &c_dfDIMouse2;
}

// Drops movement gathered under an earlier acquisition. A button already held reads as up until
// its next event arrives.
void SdlMouseDevice::OnAcquired()
{
    m_kState = DIMOUSESTATE2{};
}

HRESULT SdlMouseDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t dwFlags)
{
    if (!pCallback)
        return DIERR_INVALIDPARAM;
    uint32_t auiInstance[2] = {0, 0};  // axes, buttons
    for (const MouseObject& kSource : kMouseObjects)
    {
        const bool bAxis = kSource.uiKind == DIDFT_RELAXIS;
        // Axes and buttons are numbered separately, each from 0: the wheel is axis 2 and the first
        // button is button 0.
        const uint32_t uiInstance = auiInstance[bAxis ? 0 : 1]++;
        if (dwFlags != DIDFT_ALL && (DIDFT_GetType(dwFlags) & kSource.uiKind) == 0)
            continue;
        DIDEVICEOBJECTINSTANCEA kObject;
        kObject.guidType = *kSource.pkType;
        kObject.dwOfs = kSource.uiOffset;
        kObject.dwType = kSource.uiKind | DIDFT_MakeInstance(uiInstance);
        std::snprintf(kObject.tszName, sizeof(kObject.tszName), "%s", kSource.pcName);
        if (pCallback(&kObject, pvRef) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

// Takes no lock itself although it changes the state GetDeviceState reads, so the caller must hold
// the hub's lock.
void SdlMouseDevice::OnMouseEvent(uint32_t uiOffset, uint32_t uiData, uint32_t uiTimeMs, uint32_t uiSequence)
{
    if (!m_bAcquired)
        return;
    // Movement arrives as signed bits in an unsigned value: 0xFFFFFFFD is -3. Movements add up
    // until the next read, so 5 followed by -3 reads as 2, whereas a button's value replaces the
    // old one.
    const int32_t iDelta = static_cast<int32_t>(uiData);
    if (uiOffset == DIMOFS_X)
        m_kState.lX += iDelta;
    else if (uiOffset == DIMOFS_Y)
        m_kState.lY += iDelta;
    else if (uiOffset == DIMOFS_Z)
        m_kState.lZ += iDelta;
    else if (uiOffset >= DIMOFS_BUTTON0 && uiOffset <= DIMOFS_BUTTON7)
        m_kState.rgbButtons[uiOffset - DIMOFS_BUTTON0] = static_cast<uint8_t>(uiData);
    DIDEVICEOBJECTDATA kEvent;
    kEvent.dwOfs = uiOffset;
    kEvent.dwData = uiData;
    kEvent.dwTimeStamp = uiTimeMs;
    kEvent.dwSequence = uiSequence;
    PushEvent(kEvent);
}

HRESULT SdlMouseDevice::GetDeviceState(uint32_t cbData, void* pvData)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    // The size is checked against the structure that is copied, so the memcpy below cannot run
    // past a buffer of the stated size.
    if (!pvData || !m_pkFormat || cbData != sizeof(DIMOUSESTATE2))
        return DIERR_INVALIDPARAM;
    const HRESULT hrReadable = CheckReadable();
    if (Failed(hrReadable))
        return hrReadable;
    std::memcpy(pvData, &m_kState, sizeof(m_kState));
    // Relative axes report the movement since the previous read.
    m_kState.lX = m_kState.lY = m_kState.lZ = 0;
    return DI_OK;
}
}  // namespace dinput
