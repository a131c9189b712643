#pragma once
// The DirectInput object over SDL: the system keyboard and mouse are always present; game pads
// are the attached SDL joysticks, in SDL's device order.
#include "platform/input/DirectInput8.h"

#include <memory>
#include <vector>

namespace dinput
{
class SdlInputHub;

class SdlDirectInput final : public IDirectInput8A
{
public:
    SdlDirectInput();

    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT CreateDevice(const GUID& guidInstance, IDirectInputDevice8A** ppDevice, void* pOuter) override;
    HRESULT EnumDevices(uint32_t dwDevType, LPDIENUMDEVICESCALLBACKA pCallback, void* pvRef, uint32_t dwFlags) override;
    HRESULT EnumDevicesBySemantics(const char* pcUserName, DIACTIONFORMATA* pFormat,
        LPDIENUMDEVICESBYSEMANTICSCBA pCallback, void* pvRef, uint32_t dwFlags) override;
    HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK pCallback, DICONFIGUREDEVICESPARAMSA* pParams,
        uint32_t dwFlags, void* pvRef) override;

private:
    ~SdlDirectInput() override = default;
    // Instance records of every attached device: keyboard, mouse, then the joysticks.
    std::vector<DIDEVICEINSTANCEA> ListDevices() const;

    std::shared_ptr<SdlInputHub> m_spHub;
    uint32_t m_uiRefCount = 1;
};
}  // namespace dinput
