/*
 * Creates the DirectInput object and, through it, lists and opens the keyboard, the mouse and the
 * SDL joysticks. DirectInput8Create checks the request, then hands it to an installed factory or
 * builds the SDL object. Both enumerations walk the same device list, and the GUID in a listed
 * record is what CreateDevice takes to open that device. The hub is shared with each device opened
 * here, so the devices can outlive this object.
 */
#include "platform/input/SdlDirectInput.h"

#include "platform/input/SdlInputHub.h"
#include "platform/input/SdlJoystickDevice.h"
#include "platform/input/SdlKeyboardDevice.h"
#include "platform/input/SdlMouseDevice.h"

#include <SDL.h>

namespace dinput
{
namespace
{
// A function-local static is built on first use, so a factory can be installed even during static
// initialization.
DirectInput8Factory& Factory()
{
    static DirectInput8Factory s_kFactory;
    return s_kFactory;
}

constexpr uint32_t kClassPointer = 2;
constexpr uint32_t kClassKeyboard = 3;
constexpr uint32_t kClassGameControl = 4;

bool ClassAdmits(uint32_t dwDevType, uint32_t uiDeviceType)
{
    // The subtype in the next byte is masked off: a pad of type word 0x0215 gives 0x15, which
    // class 4 admits because it lies within 0x14..0x18. A dwDevType that is no class, such as 0x15
    // itself, admits that one type.
    const uint32_t uiType = uiDeviceType & 0xFF;
    switch (dwDevType)
    {
    case DI8DEVCLASS_ALL: return true;
    case kClassPointer: return uiType == DI8DEVTYPE_MOUSE || uiType == DI8DEVTYPE_SCREENPOINTER;
    case kClassKeyboard: return uiType == DI8DEVTYPE_KEYBOARD;
    case kClassGameControl:
        return (uiType >= DI8DEVTYPE_JOYSTICK && uiType <= DI8DEVTYPE_1STPERSON) || uiType == DI8DEVTYPE_SUPPLEMENTAL;
    default: return uiType == (dwDevType & 0xFF);
    }
}
}  // namespace

SdlDirectInput::SdlDirectInput() : m_spHub(SdlInputHub::Get())
{
}

uint32_t SdlDirectInput::AddRef()
{
    return ++m_uiRefCount;
}

uint32_t SdlDirectInput::Release()
{
    // The count is copied because the member is gone after delete.
    const uint32_t uiCount = --m_uiRefCount;
    if (uiCount == 0)
        delete this;
    return uiCount;
}

std::vector<DIDEVICEINSTANCEA> SdlDirectInput::ListDevices() const
{
    std::vector<DIDEVICEINSTANCEA> kDevices;
    kDevices.push_back(SdlKeyboardDevice::MakeInstance());
    kDevices.push_back(SdlMouseDevice::MakeInstance());
    if (m_spHub->HasJoysticks())
    {
        // SDL counts joysticks only while its joystick subsystem runs, hence the question to the
        // hub first.
        const int iCount = SDL_NumJoysticks();
        for (int i = 0; i < iCount; ++i)
            kDevices.push_back(SdlJoystickDevice::MakeInstance(i));
    }
    return kDevices;
}

HRESULT SdlDirectInput::CreateDevice(const GUID& guidInstance, IDirectInputDevice8A** ppDevice, void* pOuter)
{
    if (!ppDevice)
        return DIERR_INVALIDPARAM;
    *ppDevice = nullptr;
    if (guidInstance == GUID_SysKeyboard)
        *ppDevice = new SdlKeyboardDevice(m_spHub);
    else if (guidInstance == GUID_SysMouse)
        *ppDevice = new SdlMouseDevice(m_spHub);
    else
    {
        int32_t iInstanceId = 0;
        if (SdlJoystickDevice::InstanceIdFromGuid(guidInstance, &iInstanceId))
            *ppDevice = SdlJoystickDevice::Open(m_spHub, iInstanceId);
    }
    // An unrecognized GUID and a joystick that could not be opened both leave the pointer null and
    // get the same answer.
    return *ppDevice ? DI_OK : DIERR_DEVICENOTREG;
}

HRESULT SdlDirectInput::EnumDevices(uint32_t dwDevType, LPDIENUMDEVICESCALLBACKA pCallback, void* pvRef, uint32_t dwFlags)
{
    if (!pCallback)
        return DIERR_INVALIDPARAM;
    // The list is a snapshot taken before the first callback, and it dies with the loop, so a
    // callback must copy any record it wants to keep.
    for (const DIDEVICEINSTANCEA& kInstance : ListDevices())
    {
        if (!ClassAdmits(dwDevType, kInstance.dwDevType))
            continue;
        if (pCallback(&kInstance, pvRef) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT SdlDirectInput::EnumDevicesBySemantics(const char* pcUserName, DIACTIONFORMATA* pFormat,
    LPDIENUMDEVICESBYSEMANTICSCBA pCallback, void* pvRef, uint32_t dwFlags)
{
    if (!pCallback || !pFormat || pFormat->dwSize != sizeof(DIACTIONFORMATA) ||
        pFormat->dwActionSize != sizeof(DIACTIONA) || (pFormat->dwNumActions != 0 && !pFormat->rgoAction))
        return DIERR_INVALIDPARAM;
    const std::vector<DIDEVICEINSTANCEA> kDevices = ListDevices();
    uint32_t uiRemaining = static_cast<uint32_t>(kDevices.size());
    for (const DIDEVICEINSTANCEA& kInstance : kDevices)
    {
        // Counted down before the device is opened, so devices that fail to open are included:
        // three devices report 2, 1 and 0 remaining.
        --uiRemaining;
        IDirectInputDevice8A* pkDevice = nullptr;
        if (Failed(CreateDevice(kInstance.guidInstance, &pkDevice, nullptr)))
            continue;
        const int iAnswer = pCallback(&kInstance, pkDevice, DIEDBS_MAPPEDPRI1, uiRemaining, pvRef);
        // Drops the reference made by CreateDevice; a callback that keeps the device must call
        // AddRef on it.
        pkDevice->Release();
        if (iAnswer == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT SdlDirectInput::ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK pCallback, DICONFIGUREDEVICESPARAMSA* pParams,
    uint32_t dwFlags, void* pvRef)
{
    if (!pParams || pParams->dwSize != sizeof(DICONFIGUREDEVICESPARAMSA) ||
        (pParams->dwcFormats != 0 && !pParams->lprgFormats))
        return DIERR_INVALIDPARAM;
    // Success here means only that the parameter block is well formed; no dialog opens and
    // pCallback is not called.
    return DI_OK;
}

DirectInput8Factory SetDirectInput8Factory(DirectInput8Factory factory)
{
    // The old factory is handed back so that the caller can reinstall it later; installing an
    // empty one brings back the SDL object.
    DirectInput8Factory kPrevious = std::move(Factory());
    Factory() = std::move(factory);
    return kPrevious;
}

HRESULT DirectInput8Create(void* pInstance, uint32_t dwVersion, const GUID& riid, IDirectInput8A** ppOut, void* pOuter)
{
    if (!ppOut)
        return DIERR_INVALIDPARAM;
    *ppOut = nullptr;
    if (riid != IID_IDirectInput8A)
        return DIERR_NOINTERFACE;
    if (dwVersion < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (dwVersion > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (!pInstance)
        return DIERR_INVALIDPARAM;
    // The factory runs after all the checks, so it sees only the supported version, a non-null
    // instance and an output already set to null.
    if (Factory())
        return Factory()(pInstance, dwVersion, ppOut);
    *ppOut = new SdlDirectInput();
    return DI_OK;
}
}  // namespace dinput
