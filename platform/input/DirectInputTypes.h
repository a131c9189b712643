#pragma once
// The DirectInput 8 records, result codes, flags and identifiers that the engine's input devices
// use, with the numbers the engine and its key maps carry. Plain data only; the operations are in
// DirectInput8.h. Pointer-carrying fields are pointer-sized on this platform, so the record sizes
// are those of this build (sizeof), not the 32-bit sizes of the original platform.
#include <cstddef>
#include <cstdint>

namespace dinput
{
using HRESULT = int32_t;

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// Result codes.
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;         // nothing to do (for example Acquire of an acquired device, Poll of a device without polling)
constexpr HRESULT DI_BUFFEROVERFLOW = 1;   // GetDeviceData: the event buffer overflowed and the newest events were lost
constexpr HRESULT DIERR_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DIERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);  // access denied
constexpr HRESULT DIERR_HANDLEEXISTS = DIERR_OTHERAPPHASPRIO;
constexpr HRESULT DIERR_INVALIDHANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT DIERR_UNSUPPORTED = DIERR_NOTIMPL;

constexpr uint32_t DIRECTINPUT_VERSION = 0x0800;

// 16-byte identifier of device instances, products, object types and interfaces.
struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};
bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

extern const GUID GUID_NULL;
extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_Button;
extern const GUID GUID_Key;
extern const GUID GUID_POV;
extern const GUID GUID_Unknown;

// Device types (low byte of DIDEVICEINSTANCEA::dwDevType) and enumeration classes.
constexpr uint32_t DI8DEVCLASS_ALL = 0;
constexpr uint32_t DI8DEVTYPE_DEVICE = 0x11;
constexpr uint32_t DI8DEVTYPE_MOUSE = 0x12;
constexpr uint32_t DI8DEVTYPE_KEYBOARD = 0x13;
constexpr uint32_t DI8DEVTYPE_JOYSTICK = 0x14;
constexpr uint32_t DI8DEVTYPE_GAMEPAD = 0x15;
constexpr uint32_t DI8DEVTYPE_DRIVING = 0x16;
constexpr uint32_t DI8DEVTYPE_FLIGHT = 0x17;
constexpr uint32_t DI8DEVTYPE_1STPERSON = 0x18;
constexpr uint32_t DI8DEVTYPE_SCREENPOINTER = 0x1A;
constexpr uint32_t DI8DEVTYPE_SUPPLEMENTAL = 0x1C;
constexpr uint32_t DI8DEVTYPEKEYBOARD_PCENH = 4;
constexpr uint32_t DI8DEVTYPEMOUSE_UNKNOWN = 1;
constexpr uint32_t DI8DEVTYPEGAMEPAD_STANDARD = 2;
constexpr uint32_t DI8DEVTYPEJOYSTICK_STANDARD = 2;

// Enumeration.
constexpr int DIENUM_STOP = 0;
constexpr int DIENUM_CONTINUE = 1;
constexpr uint32_t DIEDFL_ALLDEVICES = 0x0;
constexpr uint32_t DIEDFL_ATTACHEDONLY = 0x1;
constexpr uint32_t DIEDBS_MAPPEDPRI1 = 0x1;
constexpr uint32_t DIEDBS_MAPPEDPRI2 = 0x2;
constexpr uint32_t DIEDBS_RECENTDEVICE = 0x10;
constexpr uint32_t DIEDBS_NEWDEVICE = 0x20;

// Object type words: kind in the low byte, instance number in bits 8..23.
constexpr uint32_t DIDFT_ALL = 0x0;
constexpr uint32_t DIDFT_RELAXIS = 0x1;
constexpr uint32_t DIDFT_ABSAXIS = 0x2;
constexpr uint32_t DIDFT_AXIS = 0x3;
constexpr uint32_t DIDFT_PSHBUTTON = 0x4;
constexpr uint32_t DIDFT_TGLBUTTON = 0x8;
constexpr uint32_t DIDFT_BUTTON = 0xC;
constexpr uint32_t DIDFT_POV = 0x10;
constexpr uint32_t DIDFT_MakeInstance(uint32_t n) { return (n & 0xFFFF) << 8; }
constexpr uint32_t DIDFT_GetInstance(uint32_t type) { return (type >> 8) & 0xFFFF; }
constexpr uint32_t DIDFT_GetType(uint32_t type) { return type & 0xFF; }

// Cooperative levels.
constexpr uint32_t DISCL_EXCLUSIVE = 0x1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x2;
constexpr uint32_t DISCL_FOREGROUND = 0x4;
constexpr uint32_t DISCL_BACKGROUND = 0x8;
constexpr uint32_t DISCL_NOWINKEY = 0x10;

// Device properties set with IDirectInputDevice8A::SetProperty.
using DIPROPID = uint32_t;
constexpr DIPROPID DIPROP_BUFFERSIZE = 1;
constexpr DIPROPID DIPROP_AXISMODE = 2;
constexpr DIPROPID DIPROP_RANGE = 4;
constexpr DIPROPID DIPROP_DEADZONE = 5;
constexpr uint32_t DIPH_DEVICE = 0;
constexpr uint32_t DIPH_BYOFFSET = 1;

struct DIPROPHEADER
{
    uint32_t dwSize = 0;
    uint32_t dwHeaderSize = 0;
    uint32_t dwObj = 0;
    uint32_t dwHow = 0;
};

struct DIPROPDWORD
{
    DIPROPHEADER diph;
    uint32_t dwData = 0;
};

// Data formats (identified by address; see c_dfDIKeyboard and c_dfDIMouse2).
constexpr uint32_t DIDF_ABSAXIS = 0x1;
constexpr uint32_t DIDF_RELAXIS = 0x2;

struct DIDATAFORMAT
{
    uint32_t dwSize = 0;
    uint32_t dwObjSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwDataSize = 0;  // bytes of the immediate state
    uint32_t dwNumObjs = 0;
};

// The standard keyboard format: 256 bytes, one per scan code, top bit set while the key is down.
extern const DIDATAFORMAT c_dfDIKeyboard;
// The mouse format with eight buttons and relative axes: X, Y, wheel (i32 each) then 8 button bytes.
extern const DIDATAFORMAT c_dfDIMouse2;

struct DIMOUSESTATE2
{
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0;
    uint8_t rgbButtons[8] = {};
};

// Buffered-event offsets of c_dfDIMouse2.
constexpr uint32_t DIMOFS_X = 0;
constexpr uint32_t DIMOFS_Y = 4;
constexpr uint32_t DIMOFS_Z = 8;
constexpr uint32_t DIMOFS_BUTTON0 = 12;
constexpr uint32_t DIMOFS_BUTTON7 = 19;

// One buffered event. For a device with an action map, uAppData is the application value of the
// action that the control serves.
struct DIDEVICEOBJECTDATA
{
    uint32_t dwOfs = 0;
    uint32_t dwData = 0;
    uint32_t dwTimeStamp = 0;
    uint32_t dwSequence = 0;
    uintptr_t uAppData = 0;
};

constexpr uint32_t DIGDD_PEEK = 0x1;
constexpr uint32_t INFINITE_COUNT = 0xFFFFFFFFu;

constexpr size_t MAX_PATH_CHARS = 260;

// What an enumeration reports of one device.
struct DIDEVICEINSTANCEA
{
    uint32_t dwSize = sizeof(DIDEVICEINSTANCEA);
    GUID guidInstance;
    GUID guidProduct;
    uint32_t dwDevType = 0;  // low byte: device type; next byte: subtype
    char tszInstanceName[MAX_PATH_CHARS] = {};
    char tszProductName[MAX_PATH_CHARS] = {};
};

// What EnumObjects reports of one control.
struct DIDEVICEOBJECTINSTANCEA
{
    uint32_t dwSize = sizeof(DIDEVICEOBJECTINSTANCEA);
    GUID guidType;
    uint32_t dwOfs = 0;
    uint32_t dwType = 0;
    uint32_t dwFlags = 0;
    char tszName[MAX_PATH_CHARS] = {};
};

// Action mapping.
constexpr uint32_t DIAH_UNMAPPED = 0x0;
constexpr uint32_t DIAH_USERCONFIG = 0x1;
constexpr uint32_t DIAH_APPREQUESTED = 0x2;
constexpr uint32_t DIAH_HWAPP = 0x4;
constexpr uint32_t DIAH_HWDEFAULT = 0x8;
constexpr uint32_t DIAH_DEFAULT = 0x20;

// Semantic codes: bits 9..10 tell the control kind the action wants.
constexpr uint32_t DISEM_TYPE_MASK = 0x00000600;
constexpr uint32_t DISEM_TYPE_AXIS = 0x00000200;
constexpr uint32_t DISEM_TYPE_BUTTON = 0x00000400;
constexpr uint32_t DISEM_TYPE_POV = 0x00000600;
constexpr uint32_t DISEM_INDEX_MASK = 0x000000FF;
constexpr uint32_t DIVIRTUAL_FIGHTING_FPS = 0x09000000;

struct DIACTIONA
{
    uintptr_t uAppData = 0;
    uint32_t dwSemantic = 0;
    uint32_t dwFlags = 0;
    const char* lptszActionName = nullptr;
    GUID guidInstance;     // filled by BuildActionMap: the device the action was mapped to
    uint32_t dwObjID = 0;  // filled by BuildActionMap: the object type word of the control
    uint32_t dwHow = 0;    // DIAH_* (DIAH_UNMAPPED when no control serves it)
};

struct DIACTIONFORMATA
{
    uint32_t dwSize = 0;        // sizeof(DIACTIONFORMATA)
    uint32_t dwActionSize = 0;  // sizeof(DIACTIONA)
    uint32_t dwDataSize = 0;
    uint32_t dwNumActions = 0;
    DIACTIONA* rgoAction = nullptr;
    GUID guidActionMap;
    uint32_t dwGenre = 0;
    uint32_t dwBufferSize = 0;
    int32_t lAxisMin = 0;
    int32_t lAxisMax = 0;
    void* hInstString = nullptr;
    uint64_t ftTimeStamp = 0;
    uint32_t dwCRC = 0;
    char tszActionMap[MAX_PATH_CHARS] = {};
};

// Device configuration.
constexpr uint32_t DICD_DEFAULT = 0x0;
constexpr uint32_t DICD_EDIT = 0x1;

struct DICOLORSET
{
    uint32_t dwSize = 0;
    uint32_t cTextFore = 0, cTextHighlight = 0, cCalloutLine = 0, cCalloutHighlight = 0;
    uint32_t cBorder = 0, cControlFill = 0, cHighlightFill = 0, cAreaFill = 0;
};

struct DICONFIGUREDEVICESPARAMSA
{
    uint32_t dwSize = 0;  // sizeof(DICONFIGUREDEVICESPARAMSA)
    uint32_t dwcUsers = 0;
    const char* lptszUserNames = nullptr;
    uint32_t dwcFormats = 0;
    DIACTIONFORMATA* lprgFormats = nullptr;
    void* hwnd = nullptr;
    DICOLORSET dics;
    void* lpUnkDDSTarget = nullptr;
};
}  // namespace dinput
