#pragma once
// The system mouse (c_dfDIMouse2: relative X, Y and wheel, eight buttons): buffered events and
// an immediate state that sums the movement since the last state read, fed by SDL mouse events
// through the hub while acquired.
#include "platform/input/SdlInputDevice.h"

namespace dinput
{
class SdlMouseDevice final : public SdlInputDevice
{
public:
    explicit SdlMouseDevice(std::shared_ptr<SdlInputHub> spHub);
    static DIDEVICEINSTANCEA MakeInstance();

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t dwFlags) override;
    HRESULT GetDeviceState(uint32_t cbData, void* pvData) override;
    void OnMouseEvent(uint32_t uiOffset, uint32_t uiData, uint32_t uiTimeMs, uint32_t uiSequence) override;

protected:
    bool AcceptsFormat(const DIDATAFORMAT* pFormat) const override;
    void OnAcquired() override;

private:
    DIMOUSESTATE2 m_kState;
};
}  // namespace dinput
