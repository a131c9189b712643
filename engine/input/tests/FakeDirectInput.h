/*
 * Plays the platform side of DirectInput from plain fields that a test fills in. A test makes
 * devices, sets their result codes, state bytes and queued events, and either hands them straight
 * to a device object or lists them in the fake DirectInput, which finds them by instance GUID.
 * Devices count references and delete themselves at zero, while the fake DirectInput merely
 * counts. A test that looks at a device after its user may have released it must therefore hold a
 * reference of its own.
 */
#pragma once
// A scripted DirectInput for input-system tests that need platform failures (refused action maps,
// lost devices, nine game pads): devices answer what the test sets and count the calls they get.
#include "platform/input/DirectInput8.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

namespace input_test
{
// Starts with one reference, which belongs to whoever called new. The private destructor rules out
// stack objects and direct deletes, leaving Release as the way to end one.
class FakeDevice final : public dinput::IDirectInputDevice8A
{
public:
    FakeDevice(uint32_t uiType, const dinput::GUID& kGuid, const char* pcName)
    {
        kInstance.guidInstance = kGuid;
        kInstance.dwDevType = uiType;
        std::snprintf(kInstance.tszInstanceName, sizeof(kInstance.tszInstanceName), "%s", pcName);
        std::snprintf(kInstance.tszProductName, sizeof(kInstance.tszProductName), "%s", pcName);
    }

    uint32_t AddRef() override { return ++uiRefs; }
    uint32_t Release() override
    {
        // The count is copied first because uiRefs is gone after the delete.
        const uint32_t uiCount = --uiRefs;
        if (uiCount == 0)
            delete this;
        return uiCount;
    }
    dinput::HRESULT GetDeviceInfo(dinput::DIDEVICEINSTANCEA* pInstance) override
    {
        *pInstance = kInstance;
        return dinput::DI_OK;
    }
    dinput::HRESULT EnumObjects(dinput::LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t) override
    {
        // The flags argument is ignored, so a caller gets all added objects in the order they were
        // added, until its callback answers DIENUM_STOP.
        for (const dinput::DIDEVICEOBJECTINSTANCEA& kObject : kObjects)
            if (pCallback(&kObject, pvRef) == dinput::DIENUM_STOP)
                break;
        return dinput::DI_OK;
    }
    dinput::HRESULT SetDataFormat(const dinput::DIDATAFORMAT*) override { return hrSetDataFormat; }
    dinput::HRESULT SetCooperativeLevel(void*, uint32_t dwFlags) override
    {
        uiCooperation = dwFlags;
        return hrCooperation;
    }
    dinput::HRESULT SetProperty(dinput::DIPROPID propId, const dinput::DIPROPHEADER* pHeader) override
    {
        uiLastProperty = propId;
        // Reads the header as a DIPROPDWORD, so the recorded value has meaning for properties that
        // carry a single DWORD. A later call overwrites both recorded fields.
        uiLastPropertyValue = reinterpret_cast<const dinput::DIPROPDWORD*>(pHeader)->dwData;
        return hrProperty;
    }
    dinput::HRESULT Acquire() override
    {
        ++iAcquireCalls;
        return hrAcquire;
    }
    dinput::HRESULT Unacquire() override
    {
        ++iUnacquireCalls;
        return dinput::DI_OK;
    }
    dinput::HRESULT GetDeviceState(uint32_t cbData, void* pvData) override
    {
        // On a failure code the caller's buffer stays untouched, and a request larger than the 256
        // state bytes is cut to them.
        if (dinput::Succeeded(hrState))
            std::memcpy(pvData, aucState, cbData < sizeof(aucState) ? cbData : sizeof(aucState));
        return hrState;
    }
    dinput::HRESULT GetDeviceData(uint32_t, dinput::DIDEVICEOBJECTDATA* rgdod, uint32_t* pdwInOut, uint32_t dwFlags) override
    {
        // A failure code stays set and leaves queue and count alone. DI_BUFFEROVERFLOW is a
        // success code in DirectInput, so it passes this test and the events are delivered along
        // with it.
        if (dinput::Failed(hrData))
            return hrData;
        const bool bPeek = (dwFlags & dinput::DIGDD_PEEK) != 0;
        uint32_t uiMoved = 0;
        // Moves at most the requested number: with 20 events queued and 17 asked for, 17 are
        // copied and 3 stay. A null array still counts events, and without the peek flag it also
        // discards them.
        while (uiMoved < *pdwInOut && uiMoved < kEvents.size())
        {
            if (rgdod)
                rgdod[uiMoved] = kEvents[uiMoved];
            ++uiMoved;
        }
        if (!bPeek)
            kEvents.erase(kEvents.begin(), kEvents.begin() + uiMoved);
        *pdwInOut = uiMoved;
        const dinput::HRESULT hr = hrData;
        if (!bPeek)
            hrData = dinput::DI_OK;  // a scripted overflow is reported once
        return hr;
    }
    dinput::HRESULT Poll() override { return hrPoll; }
    dinput::HRESULT BuildActionMap(dinput::DIACTIONFORMATA* pFormat, const char*, uint32_t) override
    {
        ++iBuildCalls;
        // Keeps the pointer, not a copy, so it can be read as long as the caller's format lives.
        pkLastFormat = pFormat;
        return hrBuild;
    }
    dinput::HRESULT SetActionMap(dinput::DIACTIONFORMATA*, const char*, uint32_t) override
    {
        ++iSetCalls;
        return hrSet;
    }

    // Mouse tests name the control by offset, pad tests by uAppData. Negative movement is passed
    // as its unsigned 32-bit pattern.
    void PushEvent(uintptr_t uAppData, uint32_t uiOffset, uint32_t uiData)
    {
        dinput::DIDEVICEOBJECTDATA kEvent;
        kEvent.uAppData = uAppData;
        kEvent.dwOfs = uiOffset;
        kEvent.dwData = uiData;
        kEvents.push_back(kEvent);
    }
    void AddObject(const dinput::GUID& kType, uint32_t uiType, const char* pcName)
    {
        dinput::DIDEVICEOBJECTINSTANCEA kObject;
        kObject.guidType = kType;
        kObject.dwType = uiType;
        std::snprintf(kObject.tszName, sizeof(kObject.tszName), "%s", pcName);
        kObjects.push_back(kObject);
    }

    dinput::DIDEVICEINSTANCEA kInstance;
    uint32_t uiRefs = 1;
    dinput::HRESULT hrSetDataFormat = dinput::DI_OK;
    dinput::HRESULT hrCooperation = dinput::DI_OK;
    dinput::HRESULT hrProperty = dinput::DI_OK;
    dinput::HRESULT hrAcquire = dinput::DI_OK;
    dinput::HRESULT hrState = dinput::DI_OK;
    dinput::HRESULT hrData = dinput::DI_OK;
    dinput::HRESULT hrPoll = dinput::DI_OK;
    dinput::HRESULT hrBuild = dinput::DI_OK;
    dinput::HRESULT hrSet = dinput::DI_OK;
    // For a keyboard this is one byte per scan code, with 0x80 meaning down.
    uint8_t aucState[256] = {};
    std::deque<dinput::DIDEVICEOBJECTDATA> kEvents;
    std::vector<dinput::DIDEVICEOBJECTINSTANCEA> kObjects;
    uint32_t uiCooperation = 0;
    dinput::DIPROPID uiLastProperty = 0;
    uint32_t uiLastPropertyValue = 0;
    int iAcquireCalls = 0;
    int iUnacquireCalls = 0;
    int iBuildCalls = 0;
    int iSetCalls = 0;
    dinput::DIACTIONFORMATA* pkLastFormat = nullptr;

private:
    ~FakeDevice() override = default;
};

// Holds a test's reference on a fake device.
struct FakeDeviceRef
{
    FakeDevice* pkDevice;
    // Takes over the reference that new gave and adds none, so a test must call AddRef before it
    // hands the same device to a device object.
    explicit FakeDeviceRef(FakeDevice* pkNew) : pkDevice(pkNew) {}
    ~FakeDeviceRef() { pkDevice->Release(); }
    FakeDeviceRef(const FakeDeviceRef&) = delete;
    FakeDeviceRef& operator=(const FakeDeviceRef&) = delete;
    FakeDevice* operator->() const { return pkDevice; }
};

class FakeDirectInput final : public dinput::IDirectInput8A
{
public:
    uint32_t AddRef() override { return ++uiRefs; }
    uint32_t Release() override { return --uiRefs; }  // owned by the test

    dinput::HRESULT CreateDevice(const dinput::GUID& kGuid, dinput::IDirectInputDevice8A** ppDevice, void*) override
    {
        *ppDevice = nullptr;
        // Counts refused attempts as well.
        ++iCreateCalls;
        if (dinput::Failed(hrCreateDevice))
            return hrCreateDevice;
        for (FakeDevice* pkDevice : kAttached)
        {
            // The first attached device with this GUID wins, and the caller receives its own
            // reference. With no match the answer is DIERR_DEVICENOTREG and a null device.
            if (pkDevice->kInstance.guidInstance == kGuid)
            {
                pkDevice->AddRef();
                *ppDevice = pkDevice;
                return dinput::DI_OK;
            }
        }
        return dinput::DIERR_DEVICENOTREG;
    }
    dinput::HRESULT EnumDevices(uint32_t, dinput::LPDIENUMDEVICESCALLBACKA pCallback, void* pvRef, uint32_t) override
    {
        if (dinput::Failed(hrEnumDevices))
            return hrEnumDevices;
        // Device class and flags are ignored, so keyboards, mice and pads come in the order of
        // kAttached.
        for (FakeDevice* pkDevice : kAttached)
            if (pCallback(&pkDevice->kInstance, pvRef) == dinput::DIENUM_STOP)
                break;
        return dinput::DI_OK;
    }
    dinput::HRESULT EnumDevicesBySemantics(const char*, dinput::DIACTIONFORMATA*, dinput::LPDIENUMDEVICESBYSEMANTICSCBA pCallback,
        void* pvRef, uint32_t) override
    {
        if (dinput::Failed(hrEnumSemantics))
            return hrEnumSemantics;
        uint32_t uiRemaining = static_cast<uint32_t>(kSemantic.size());
        for (FakeDevice* pkDevice : kSemantic)
        {
            pkDevice->AddRef();
            // The count passed is of devices still to come: three devices give 2, 1, 0. The
            // reference around the call is dropped afterwards, so a callback that keeps the device
            // has to add its own.
            const int iAnswer = pCallback(&pkDevice->kInstance, pkDevice, 0, --uiRemaining, pvRef);
            pkDevice->Release();
            if (iAnswer == dinput::DIENUM_STOP)
                break;
        }
        return dinput::DI_OK;
    }
    dinput::HRESULT ConfigureDevices(dinput::LPDICONFIGUREDEVICESCALLBACK, dinput::DICONFIGUREDEVICESPARAMSA* pParams, uint32_t dwFlags,
        void*) override
    {
        ++iConfigureCalls;
        // A shallow copy: pointers inside it still lead to the caller's data.
        kLastConfigure = *pParams;
        uiLastConfigureFlags = dwFlags;
        return hrConfigure;
    }

    std::vector<FakeDevice*> kAttached;  // not owned
    std::vector<FakeDevice*> kSemantic;  // not owned
    uint32_t uiRefs = 0;
    dinput::HRESULT hrCreateDevice = dinput::DI_OK;
    dinput::HRESULT hrEnumDevices = dinput::DI_OK;
    dinput::HRESULT hrEnumSemantics = dinput::DI_OK;
    dinput::HRESULT hrConfigure = dinput::DI_OK;
    int iConfigureCalls = 0;
    int iCreateCalls = 0;
    dinput::DICONFIGUREDEVICESPARAMSA kLastConfigure;
    uint32_t uiLastConfigureFlags = 0;
};
}  // namespace input_test
