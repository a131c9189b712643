#pragma once
// Common part of the SDL-backed DirectInput devices: reference count, instance record,
// cooperative level, acquisition and loss, and the buffer of events read by GetDeviceData.
#include "platform/input/DirectInput8.h"

#include <deque>
#include <memory>

namespace dinput
{
class SdlInputHub;

class SdlInputDevice : public IDirectInputDevice8A
{
public:
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* pInstance) override;
    HRESULT SetDataFormat(const DIDATAFORMAT* pFormat) override;
    HRESULT SetCooperativeLevel(void* pWindow, uint32_t dwFlags) override;
    HRESULT SetProperty(DIPROPID propId, const DIPROPHEADER* pHeader) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceData(uint32_t cbObjectData, DIDEVICEOBJECTDATA* rgdod, uint32_t* pdwInOut, uint32_t dwFlags) override;
    HRESULT GetDeviceState(uint32_t cbData, void* pvData) override;
    HRESULT Poll() override;
    HRESULT BuildActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags) override;
    HRESULT SetActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags) override;

    // Hub notifications (called under the hub's lock).
    virtual void OnFocusLost();
    virtual void OnMouseEvent(uint32_t uiOffset, uint32_t uiData, uint32_t uiTimeMs, uint32_t uiSequence) {}

protected:
    SdlInputDevice(std::shared_ptr<SdlInputHub> spHub, const DIDEVICEINSTANCEA& kInstance);
    ~SdlInputDevice() override;

    // Formats this kind of device accepts.
    virtual bool AcceptsFormat(const DIDATAFORMAT* pFormat) const = 0;
    // Extra acquisition condition (a pad must be attached): DI_OK or the refusal.
    virtual HRESULT CheckAttached() { return DI_OK; }
    virtual void OnAcquired() {}
    // DI_OK while acquired; DIERR_INPUTLOST once after a loss, DIERR_NOTACQUIRED otherwise.
    HRESULT CheckReadable();
    // Marks the acquisition lost (the next read answers DIERR_INPUTLOST) and drops pending events.
    void LoseAcquisition();
    // Appends an event; when the buffer is full the event is dropped and the overflow remembered.
    void PushEvent(const DIDEVICEOBJECTDATA& kEvent);
    bool HasFormat() const { return m_pkFormat != nullptr || m_bActionMapped; }

    std::shared_ptr<SdlInputHub> m_spHub;
    DIDEVICEINSTANCEA m_kInstance;
    const DIDATAFORMAT* m_pkFormat = nullptr;
    bool m_bActionMapped = false;
    uint32_t m_uiCooperation = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool m_bAcquired = false;
    bool m_bLost = false;
    uint32_t m_uiBufferSize = 0;
    bool m_bOverflow = false;
    std::deque<DIDEVICEOBJECTDATA> m_kEvents;

private:
    uint32_t m_uiRefCount = 1;
};
}  // namespace dinput
