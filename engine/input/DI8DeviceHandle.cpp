/*
 * Wraps acquiring, unacquiring and releasing one DirectInput device and turns its HRESULTs into
 * the input system's result codes, with a null device accepted by each method.
 */
#include "engine/input/DI8DeviceHandle.h"

#include "engine/input/NiInputResult.h"

DI8DeviceHandle::~DI8DeviceHandle()
{
    if (m_pkDevice)
    {
        // Unacquire comes first because Release may destroy the device.
        m_pkDevice->Unacquire();
        m_pkDevice->Release();
    }
}

bool DI8DeviceHandle::IsLoss(dinput::HRESULT hr)
{
    return hr == dinput::DIERR_INPUTLOST || hr == dinput::DIERR_NOTACQUIRED || hr == dinput::DIERR_OTHERAPPHASPRIO;
}

uint32_t DI8DeviceHandle::Acquire()
{
    if (!m_pkDevice)
        return NiInputResult::kBadDevice;
    const dinput::HRESULT hr = m_pkDevice->Acquire();
    if (hr == dinput::DI_OK)
        return NiInputResult::kOk;
    return IsLoss(hr) ? NiInputResult::kDeviceLost : NiInputResult::kDeviceRead;
}

uint32_t DI8DeviceHandle::Unacquire()
{
    if (m_pkDevice)
        m_pkDevice->Unacquire();
    return 0;
}
