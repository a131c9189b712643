// Device enumeration, descriptions, control lists and the default action set.
#include "engine/input/NiDI8InputSystem.h"

#include "engine/input/DI8InputDeviceDescription.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/input/NiInputDI8GamePad.h"
#include "engine/input/NiInputDiagnostic.h"

#include <new>

namespace
{
// One row of the default set: the semantic tells DirectInput which kind of control to look for,
// and the name is used unless the creation parameters supplied another.
struct DefaultAction
{
    uint32_t uiSemantic;
    const char* pcName;
};

// The default action set: index = application value, as the game pad reads it.
constexpr DefaultAction kDefaultActions[NiDI8InputSystem::kActionCount] = {
    {0x09024204, "Stick 1 Horz"},
    {0x09010202, "Stick 1 Vert"},
    {0x09008201, "Stick 2 Horz"},
    {0x09018203, "Stick 2 Vert"},
    {0xFF004201, "Stick 3 Horz"},
    {0xFF004202, "Stick 3 Vert"},
    {0xFF004203, "Stick 4 Horz"},
    {0xFF004204, "Stick 4 Vert"},
    {0x09004601, "D-Pad (LUP/DOWN/LEFT/RIGHT)"},
    {0xFF004400, "R UP"},
    {0xFF004401, "R DOWN"},
    {0xFF004402, "R LEFT"},
    {0xFF004403, "R RIGHT"},
    {0xFF004404, "L1"},
    {0xFF004405, "R1"},
    {0xFF004406, "START"},
    {0xFF004407, "SELECT"},
    {0xFF004408, "L2"},
    {0xFF004409, "R2"},
    {0xFF00440A, "A"},
    {0xFF00440B, "B"},
};

// DirectInput identifies the action map, and the mappings a user has saved for it, by this value.
// A changed value would no longer match those saved mappings.
constexpr dinput::GUID kDefaultActionMapGuid{0xC0619DE4, 0x8481, 0x4211, {0x88, 0x29, 0xB8, 0xF5, 0xE2, 0xCD, 0xEF, 0x93}};
constexpr uint32_t kFirstPersonGenre = 0x09000000;

// The low byte of dwDevType is the main type and the byte above it the subtype: 0x0215 gives 0x15,
// the game pad type.
uint32_t DeviceType(const dinput::DIDEVICEINSTANCEA& kInstance)
{
    return kInstance.dwDevType & 0xFF;
}

// Relies on the platform numbering joystick, game pad, driving, flight and first-person devices
// consecutively; supplemental devices lie outside that run and need their own test.
bool IsGamePadType(uint32_t uiType)
{
    return (uiType >= dinput::DI8DEVTYPE_JOYSTICK && uiType <= dinput::DI8DEVTYPE_1STPERSON) ||
           uiType == dinput::DI8DEVTYPE_SUPPLEMENTAL;
}

// Screen pointers count here because FillDescription describes them as mice. Both enumeration
// callbacks use this test, one to reject such devices and the other to keep them.
bool IsKeyboardOrMouseType(uint32_t uiType)
{
    return uiType == dinput::DI8DEVTYPE_MOUSE || uiType == dinput::DI8DEVTYPE_KEYBOARD ||
           uiType == dinput::DI8DEVTYPE_SCREENPOINTER;
}

bool IsAxisGuid(const dinput::GUID& kType)
{
    return kType == dinput::GUID_XAxis || kType == dinput::GUID_YAxis || kType == dinput::GUID_ZAxis ||
           kType == dinput::GUID_RxAxis || kType == dinput::GUID_RyAxis || kType == dinput::GUID_RzAxis ||
           kType == dinput::GUID_Slider;
}
}  // namespace

// The format points into the array owned by m_pkActions and only borrows the name texts. Replacing
// the array therefore means refreshing rgoAction at once, and a stored action name has to stay
// unchanged for as long as the format is in use.
bool NiDI8InputSystem::BuildDefaultActionFormat()
{
    // The non-throwing new turns a memory shortage into a null pointer, which the caller sees as
    // false instead of an exception.
    m_pkActions.reset(new (std::nothrow) dinput::DIACTIONA[static_cast<size_t>(m_iActionCount)]);
    m_kActionFormat.rgoAction = m_pkActions.get();
    if (!m_pkActions)
        return false;
    for (int32_t i = 0; i < m_iActionCount; ++i)
    {
        dinput::DIACTIONA& kAction = m_pkActions[i];
        kAction = dinput::DIACTIONA{};
        // DirectInput hands this value back with each buffered event, and the game pad's Update
        // passes it to HandleEvent. A press of "L1", row 13, therefore arrives as 13, so
        // reordering the rows changes what the pad reads.
        kAction.uAppData = static_cast<uintptr_t>(i);
        kAction.dwSemantic = kDefaultActions[i].uiSemantic;
        kAction.dwFlags = 0;
        const char* pcName = GetActionName(i);
        kAction.lptszActionName = pcName ? pcName : kDefaultActions[i].pcName;
    }
    // Record sizes are those of this build's platform records.
    m_kActionFormat.dwSize = sizeof(dinput::DIACTIONFORMATA);
    m_kActionFormat.dwActionSize = sizeof(dinput::DIACTIONA);
    // One 32-bit value per action, so 21 actions make 84 bytes.
    m_kActionFormat.dwDataSize = static_cast<uint32_t>(m_iActionCount) * 4;
    m_kActionFormat.dwNumActions = static_cast<uint32_t>(m_iActionCount);
    m_kActionFormat.guidActionMap = kDefaultActionMapGuid;
    m_kActionFormat.dwGenre = kFirstPersonGenre;
    // Room for 21 events in the device buffer. The pad takes at most 17 per update, and the rest
    // wait there for the next one.
    m_kActionFormat.dwBufferSize = static_cast<uint32_t>(m_iActionCount);
    // The same limits go to the constructor of each pad, so the values the device reports and the
    // range the pad expects agree.
    m_kActionFormat.lAxisMin = m_iAxisMin;
    m_kActionFormat.lAxisMax = m_iAxisMax;
    CopyStringBounded(m_kActionFormat.tszActionMap, sizeof(m_kActionFormat.tszActionMap), "NiInput Default");
    return true;
}

// The action format has to exist before the first pass, which matches devices against it. A pad
// that fails inside a callback does not fail the enumeration: its code stays in m_uiLastResult
// while this method still answers 0.
uint32_t NiDI8InputSystem::EnumerateDevices()
{
    if (!m_pkDirectInput)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return m_uiLastResult;
    }
    if (m_ucEnumerationDone)
        return NiInputResult::kEnumDoneAlready;
    if (!BuildDefaultActionFormat())
    {
        m_uiLastResult = NiInputResult::kCreateFailed;
        return m_uiLastResult;
    }
    // The callbacks run inside this call, so the pads are already in their slots when it returns.
    if (dinput::Failed(m_pkDirectInput->EnumDevicesBySemantics(nullptr, &m_kActionFormat,
            &NiDI8InputSystem::SemanticDeviceCallback, this, 0)))
    {
        m_uiLastResult = NiInputResult::kCreateFailed;
        return m_uiLastResult;
    }
    // The second pass sees attached devices of all classes, game pads included; DeviceCallback
    // describes only the keyboards and mice among them.
    if (dinput::Failed(m_pkDirectInput->EnumDevices(dinput::DI8DEVCLASS_ALL, &NiDI8InputSystem::DeviceCallback, this,
            dinput::DIEDFL_ATTACHEDONLY)))
    {
        m_uiLastResult = NiInputResult::kCreateFailed;
        return m_uiLastResult;
    }
    // Set only after both passes succeed, so a failed enumeration does not count as done.
    m_ucEnumerationDone = 1;
    return 0;
}

// Enumeration continues whatever happens to this device, so one rejected pad does not hide those
// after it.
int NiDI8InputSystem::SemanticDeviceCallback(const dinput::DIDEVICEINSTANCEA* pkInstance,
    dinput::IDirectInputDevice8A* pkDevice, uint32_t, uint32_t uiRemaining, void* pvSystem)
{
    NiInputDiagnostic("EDBSCB> Devices Remaining: %2d\n", static_cast<int>(uiRemaining));
    if (pkInstance && pvSystem)
        static_cast<NiDI8InputSystem*>(pvSystem)->AddDefaultActionMappedDevice(*pkInstance, pkDevice);
    return dinput::DIENUM_CONTINUE;
}

// A slot is filled only at the very end, after the type test, the action map and the description
// have all succeeded; each earlier return leaves it empty.
void NiDI8InputSystem::AddDefaultActionMappedDevice(const dinput::DIDEVICEINSTANCEA& kInstance,
    dinput::IDirectInputDevice8A* pkDevice)
{
    NiInputDiagnostic("AddDefaultActionMappedDevice> %s\n", kInstance.tszInstanceName);
    const uint32_t uiType = DeviceType(kInstance);
    if (IsKeyboardOrMouseType(uiType))
    {
        NiInputDiagnostic("AddDefaultActionMappedDevice> Does not use Keyboard or Mouse - REJECTING DEVICE!\n");
        return;
    }
    if (!IsGamePadType(uiType))
    {
        NiInputDiagnostic("AddDefaultActionMappedDevice> Not a gampad - REJECTING DEVICE!\n");
        return;
    }

    int32_t iSlot = -1;
    // Takes the lowest free slot, which also becomes the port: with slots 0 and 1 taken, the pad
    // gets slot and port 2.
    for (int32_t i = 0; i < kGamePadSlotCount; ++i)
    {
        if (!m_aspGamePads[i])
        {
            iSlot = i;
            break;
        }
    }
    if (iSlot < 0)
    {
        m_uiLastResult = NiInputResult::kNoGamePadSlot;
        return;
    }
    ApplyActionFormat(pkDevice);
    if (m_uiLastResult != 0)
        return;

    NiRefPtr<DI8InputDeviceDescription> spDescription = new DI8InputDeviceDescription();
    FillDescription(&kInstance, spDescription.get());
    EnumerateControls(spDescription.get(), pkDevice);
    const uint32_t uiCount = AddDescription(spDescription.get());
    // FillDescription set the index to the number of descriptions before this one. With two
    // present the index is 2 and a successful add answers 3; another answer means the description
    // did not go in at the expected place, and no pad is made.
    if (uiCount != static_cast<uint32_t>(spDescription->GetIndex()) + 1)
        return;

    // The pad keeps the device beyond the enumeration with a reference of its own.
    pkDevice->AddRef();
    NiRefPtr<NiInputGamePad> spPad = new NiInputDI8GamePad(spDescription.get(), pkDevice, m_iAxisMin, m_iAxisMax);
    spPad->SetPort(iSlot);
    spPad->SetActionMapped(true);
    spPad->SetStatus(NiInputDevice::kStatusReady);
    m_aspGamePads[iSlot] = spPad;
}

// Used when a pad is first opened and again after the configuration dialog. Success leaves
// m_uiLastResult as it was; only the failure paths write it.
uint32_t NiDI8InputSystem::ApplyActionFormat(dinput::IDirectInputDevice8A* pkDevice)
{
    if (!pkDevice)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return m_uiLastResult;
    }
    // DirectInput refuses to set an action map on an acquired device.
    pkDevice->Unacquire();
    // This writes the control assignments for this one device into the shared m_kActionFormat.
    // SetActionMap must follow for the same device before another one is built, or it would
    // receive foreign assignments. The null user name stands for the user currently logged in.
    dinput::HRESULT hr = pkDevice->BuildActionMap(&m_kActionFormat, nullptr, 0);
    if (dinput::Failed(hr))
    {
        NiInputDiagnostic("BuildActionMap> Failed - 0x%08x!\n", static_cast<unsigned>(hr));
        m_uiLastResult = NiInputResult::kActionMap;
        return m_uiLastResult;
    }
    hr = pkDevice->SetActionMap(&m_kActionFormat, nullptr, 0);
    if (dinput::Failed(hr))
    {
        NiInputDiagnostic("SetActionMap> Failed - 0x%08x!\n", static_cast<unsigned>(hr));
        m_uiLastResult = NiInputResult::kActionMap;
        return m_uiLastResult;
    }
    // The result can be ignored because the pad's Update acquires the device again before each
    // read.
    pkDevice->Acquire();
    return 0;
}

// Describes keyboards and mice without opening them for input. The device created here serves only
// to list its controls and is released before the callback returns.
int NiDI8InputSystem::DeviceCallback(const dinput::DIDEVICEINSTANCEA* pkInstance, void* pvSystem)
{
    auto* pkSystem = static_cast<NiDI8InputSystem*>(pvSystem);
    // Without the system or DirectInput no later device could be handled either, so the
    // enumeration ends.
    if (!pkSystem || !pkSystem->m_pkDirectInput)
        return dinput::DIENUM_STOP;
    if (!pkInstance)
        return dinput::DIENUM_CONTINUE;
    dinput::IDirectInputDevice8A* pkDevice = nullptr;
    // A device that cannot be created is skipped, and the others are still enumerated.
    if (dinput::Failed(pkSystem->m_pkDirectInput->CreateDevice(pkInstance->guidInstance, &pkDevice, nullptr)) || !pkDevice)
        return dinput::DIENUM_CONTINUE;

    NiRefPtr<DI8InputDeviceDescription> spDescription = new DI8InputDeviceDescription();
    if (pkInstance->guidInstance == dinput::GUID_SysKeyboard)
        NiInputDiagnostic("SYSTEM KEYBOARD FOUND.\n");
    else if (pkInstance->guidInstance == dinput::GUID_SysMouse)
        NiInputDiagnostic("SYSTEM MOUSE FOUND.\n");
    // Game pads are passed over because the pass by semantics has already described them; adding
    // them here would list them twice.
    if (IsKeyboardOrMouseType(DeviceType(*pkInstance)))
    {
        pkSystem->FillDescription(pkInstance, spDescription.get());
        pkSystem->EnumerateControls(spDescription.get(), pkDevice);
        pkSystem->AddDescription(spDescription.get());
    }
    // Stands outside the type test so that the devices passed over are released too.
    pkDevice->Release();
    return dinput::DIENUM_CONTINUE;
}

bool NiDI8InputSystem::FillDescription(const dinput::DIDEVICEINSTANCEA* pkInstance, DI8InputDeviceDescription* pkDescription)
{
    if (!pkInstance || !pkDescription)
        return false;
    const uint32_t uiType = DeviceType(*pkInstance);
    if (uiType == dinput::DI8DEVTYPE_MOUSE || uiType == dinput::DI8DEVTYPE_SCREENPOINTER)
        pkDescription->SetKind(InputDeviceDescription::kMouse);
    else if (uiType == dinput::DI8DEVTYPE_KEYBOARD)
        pkDescription->SetKind(InputDeviceDescription::kKeyboard);
    else if (IsGamePadType(uiType))
        pkDescription->SetKind(InputDeviceDescription::kGamePad);
    // The index is the count before the add, so nothing else may be added between this call and
    // AddDescription.
    pkDescription->SetIndex(static_cast<int32_t>(GetDescriptionCount()));
    pkDescription->SetInstanceGuid(pkInstance->guidInstance);
    // The platform's names are fixed-size fields; a missing terminator cannot run past them.
    char acName[sizeof(pkInstance->tszProductName)];
    CopyCharsBounded(acName, sizeof(acName), pkInstance->tszProductName, sizeof(pkInstance->tszProductName));
    pkDescription->SetProductName(acName);
    CopyCharsBounded(acName, sizeof(acName), pkInstance->tszInstanceName, sizeof(pkInstance->tszInstanceName));
    pkDescription->SetInstanceName(acName);
    return true;
}

uint32_t NiDI8InputSystem::EnumerateControls(DI8InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice)
{
    if (!m_pkDirectInput || !pkDescription || !pkDevice)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return m_uiLastResult;
    }
    // The callback gets the description as a bare pointer and casts it back to
    // DI8InputDeviceDescription, so exactly that type must be passed. The call's result is not
    // examined: the description holds whatever controls were reported.
    pkDevice->EnumObjects(&NiDI8InputSystem::ControlCallback, pkDescription, dinput::DIDFT_ALL);
    return 0;
}

// Sorts a control by its type GUID into axis, button or hat and appends it to the description.
// Controls of other types are left out, and the enumeration continues in every case.
int NiDI8InputSystem::ControlCallback(const dinput::DIDEVICEOBJECTINSTANCEA* pkObject, void* pvDescription)
{
    auto* pkDescription = static_cast<DI8InputDeviceDescription*>(pvDescription);
    if (!pkObject || !pkDescription)
        return dinput::DIENUM_CONTINUE;
    int32_t iKind = 0;
    int32_t iFlags = 0;
    if (IsAxisGuid(pkObject->guidType))
    {
        iKind = InputControlDescription::kAxis;
        iFlags = InputControlDescription::kAxisFlags;
    }
    else if (pkObject->guidType == dinput::GUID_Button)
    {
        iKind = InputControlDescription::kButton;
        iFlags = InputControlDescription::kButtonFlags;
    }
    else if (pkObject->guidType == dinput::GUID_Key)
    {
        pkDescription->AddUnlistedButton();
        return dinput::DIENUM_CONTINUE;
    }
    else if (pkObject->guidType == dinput::GUID_POV)
    {
        // A hat shares the button flags, so only its kind tells it from a button, also in the
        // duplicate test below.
        iKind = InputControlDescription::kPointOfView;
        iFlags = InputControlDescription::kButtonFlags;
    }
    else
    {
        return dinput::DIENUM_CONTINUE;
    }

    char acName[sizeof(pkObject->tszName)];
    CopyCharsBounded(acName, sizeof(acName), pkObject->tszName, sizeof(pkObject->tszName));
    // Tested before an index is given, so a dropped duplicate leaves no gap in the numbering.
    if (pkDescription->HasControl(acName, iKind, iFlags))
        return dinput::DIENUM_CONTINUE;
    auto pkControl = std::make_unique<InputControlDescription>();
    // Indices follow the listing order: with five controls listed, the next gets 5. Keys that were
    // only counted are not added here.
    pkControl->m_iIndex = static_cast<int32_t>(pkDescription->GetControlCount());
    pkControl->m_kName = acName;
    pkControl->m_iKind = iKind;
    pkControl->m_iFlags = iFlags;
    pkControl->m_uiPlatformType = pkObject->dwType;
    pkDescription->AddControl(std::move(pkControl));
    return dinput::DIENUM_CONTINUE;
}
