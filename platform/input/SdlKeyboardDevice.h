#pragma once
// The system keyboard: immediate state only (c_dfDIKeyboard), 256 bytes by scan code, fed by SDL
// key events through the hub.
#include "platform/input/SdlInputDevice.h"

namespace dinput
{
class SdlKeyboardDevice final : public SdlInputDevice
{
public:
    explicit SdlKeyboardDevice(std::shared_ptr<SdlInputHub> spHub);
    static DIDEVICEINSTANCEA MakeInstance();

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t dwFlags) override;
    HRESULT GetDeviceState(uint32_t cbData, void* pvData) override;

protected:
    bool AcceptsFormat(const DIDATAFORMAT* pFormat) const override;
};
}  // namespace dinput
