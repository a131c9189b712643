#pragma once
// The DirectInput 8 operations the engine's input system calls: the DirectInput object
// (enumeration, device creation, device configuration) and its devices (data format, cooperative
// level, properties, acquisition, immediate state, buffered events, action maps).
//
// Backed by SDL2: the system keyboard and system mouse are fed by SDL keyboard, mouse and window
// events (watched as they enter SDL's queue, so whoever pumps the queue keeps them current), game
// pads are SDL joysticks read by Poll. Objects are reference-counted like the platform's: the
// creator holds one reference; Release of the last one destroys. Main thread only; results are
// HRESULT codes of DirectInputTypes.h, never exceptions.
#include "platform/input/DirectInputTypes.h"

#include <functional>

namespace dinput
{
class IDirectInputDevice8A;

using LPDIENUMDEVICESCALLBACKA = int (*)(const DIDEVICEINSTANCEA* pInstance, void* pvRef);
using LPDIENUMDEVICESBYSEMANTICSCBA = int (*)(const DIDEVICEINSTANCEA* pInstance,
    IDirectInputDevice8A* pDevice, uint32_t dwFlags, uint32_t dwRemaining, void* pvRef);
using LPDIENUMDEVICEOBJECTSCALLBACKA = int (*)(const DIDEVICEOBJECTINSTANCEA* pObject, void* pvRef);
using LPDICONFIGUREDEVICESCALLBACK = int (*)(void* pSurface, void* pvRef);

class IDirectInputDevice8A
{
public:
    virtual uint32_t AddRef() = 0;
    // Drops a reference; the last one unacquires and destroys the device. Returns the new count.
    virtual uint32_t Release() = 0;

    // The device's instance record.
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* pInstance) = 0;
    // Calls back once per control whose kind matches dwFlags (DIDFT_ALL: every control) until
    // the callback answers DIENUM_STOP.
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t dwFlags) = 0;

    // Chooses the immediate-state layout; refused with DIERR_ACQUIRED while acquired.
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* pFormat) = 0;
    // DISCL_* flags: exactly one of exclusive / non-exclusive and one of foreground / background;
    // foreground needs a window. A foreground device loses acquisition when the program's window
    // loses the focus and cannot be acquired until it has it again.
    virtual HRESULT SetCooperativeLevel(void* pWindow, uint32_t dwFlags) = 0;
    // DIPROP_BUFFERSIZE (events kept between reads) and DIPROP_DEADZONE (0..10000 of the axis
    // half-range read as centre), for the whole device (DIPH_DEVICE); DIPROPDWORD records.
    virtual HRESULT SetProperty(DIPROPID propId, const DIPROPHEADER* pHeader) = 0;

    // DI_OK, DI_NOEFFECT when acquired already, DIERR_OTHERAPPHASPRIO while a foreground device's
    // window has no focus, DIERR_UNPLUGGED for a detached pad, DIERR_INVALIDPARAM without a data format.
    virtual HRESULT Acquire() = 0;
    // DI_OK, or DI_NOEFFECT when not acquired. Pending buffered events are dropped.
    virtual HRESULT Unacquire() = 0;
    // Immediate state in the data format's layout (cbData must equal the format's data size).
    // DIERR_INPUTLOST once after acquisition was lost, DIERR_NOTACQUIRED afterwards.
    virtual HRESULT GetDeviceState(uint32_t cbData, void* pvData) = 0;
    // Moves up to *pdwInOut buffered events, oldest first, into rgdod (cbObjectData must be
    // sizeof(DIDEVICEOBJECTDATA)) and sets *pdwInOut to the number moved. rgdod null with
    // *pdwInOut INFINITE_COUNT discards every pending event. DIGDD_PEEK leaves them pending.
    // DI_BUFFEROVERFLOW when events were lost since the last read; loss codes as GetDeviceState.
    virtual HRESULT GetDeviceData(uint32_t cbObjectData, DIDEVICEOBJECTDATA* rgdod, uint32_t* pdwInOut, uint32_t dwFlags) = 0;
    // Reads a polled device (game pads) and buffers the changes; DI_NOEFFECT for devices that
    // need no polling.
    virtual HRESULT Poll() = 0;

    // Maps each action of the format (by its semantic) onto a control of this device, filling
    // guidInstance, dwObjID and dwHow (DIAH_UNMAPPED where no control serves it).
    virtual HRESULT BuildActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags) = 0;
    // Takes the actions mapped to this device as its data format: buffered events then carry the
    // action's application value; axes are scaled to the format's axis range; the event buffer
    // holds dwBufferSize events. Refused with DIERR_ACQUIRED while acquired.
    virtual HRESULT SetActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags) = 0;

protected:
    virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

    // Creates the device of an instance identifier (GUID_SysKeyboard, GUID_SysMouse or a game
    // pad's instance identifier); DIERR_DEVICENOTREG when no such device is attached.
    virtual HRESULT CreateDevice(const GUID& guidInstance, IDirectInputDevice8A** ppDevice, void* pOuter) = 0;
    // Calls back once per device of the class (DI8DEVCLASS_ALL or a device type) until DIENUM_STOP.
    virtual HRESULT EnumDevices(uint32_t dwDevType, LPDIENUMDEVICESCALLBACKA pCallback, void* pvRef, uint32_t dwFlags) = 0;
    // Calls back once per device that can serve the action format (keyboard, mouse, then game
    // pads) with a created device whose reference the enumeration releases after the callback
    // returns; a callback that keeps it takes its own reference. dwRemaining counts the devices
    // still to come.
    virtual HRESULT EnumDevicesBySemantics(const char* pcUserName, DIACTIONFORMATA* pFormat,
        LPDIENUMDEVICESBYSEMANTICSCBA pCallback, void* pvRef, uint32_t dwFlags) = 0;
    // The device-configuration dialog. This platform has none: the mapping stays as it is and the
    // call answers DI_OK (the user confirmed the current mapping).
    virtual HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK pCallback, DICONFIGUREDEVICESPARAMSA* pParams,
        uint32_t dwFlags, void* pvRef) = 0;

protected:
    virtual ~IDirectInput8A() = default;
};

// Creates the DirectInput object: version must be DIRECTINPUT_VERSION, riid IID_IDirectInput8A,
// the instance handle non-null. Initialises SDL's event and joystick subsystems (a missing joystick
// subsystem only means no game pads).
HRESULT DirectInput8Create(void* pInstance, uint32_t dwVersion, const GUID& riid, IDirectInput8A** ppOut, void* pOuter);

// Replaces what DirectInput8Create makes (tests inject their own devices); an empty function
// restores the SDL implementation. Returns the previous factory.
using DirectInput8Factory = std::function<HRESULT(void* pInstance, uint32_t dwVersion, IDirectInput8A** ppOut)>;
DirectInput8Factory SetDirectInput8Factory(DirectInput8Factory factory);
}  // namespace dinput
