#pragma once
// The DirectInput form of a device description: adds the platform's instance identifier, from
// which the device is created again when it is opened.
#include "engine/input/InputDeviceDescription.h"
#include "platform/input/DirectInputTypes.h"

class DI8InputDeviceDescription : public InputDeviceDescription
{
public:
    const dinput::GUID& GetInstanceGuid() const { return m_kInstanceGuid; }
    void SetInstanceGuid(const dinput::GUID& kGuid) { m_kInstanceGuid = kGuid; }

private:
    dinput::GUID m_kInstanceGuid;
};
