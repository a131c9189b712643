#pragma once
// NiDI8InputSystem: the input system over DirectInput 8 (platform/input).
//
// NiInputSystemCreate makes it, creates DirectInput and enumerates the devices once: game pads
// through the enumeration by semantics with the default action set (21 actions: eight stick
// axes, the D-pad, twelve buttons), opened at once into slots 0..7 in the order reported;
// keyboards and mice through the plain device enumeration, only described. OpenKeyboard and
// OpenMouse open the first described keyboard and mouse. ConfigureDevices runs the platform's
// device-configuration dialog and re-applies the action set. Main thread only.
#include "engine/input/NiInputSystem.h"
#include "platform/input/DirectInput8.h"

#include <memory>
#include <optional>
#include <string>

class DI8InputDeviceDescription;

class NiDI8InputSystem final : public NiInputSystem
{
    NI_DECLARE_TYPE_RECORD(NiDI8InputSystem, NiInputSystem)

public:
    static constexpr int32_t kActionCount = 21;

    // Creation parameters of the DirectInput system.
    class DI8CreateParams : public CreateParams
    {
    public:
        static constexpr NiTypeRecord ms_kTypeRecord{"NiDI8InputSystem::DI8CreateParams", &CreateParams::ms_kTypeRecord};
        const NiTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

        void* m_pvInstance = nullptr;  // the program's module instance handle
        void* m_pvWindow = nullptr;    // the application's main window
        // Names of the 21 default actions; a null entry keeps the default name.
        const char* m_apcActionNames[kActionCount] = {};
    };

    NiDI8InputSystem();
    // Frees the action names and actions, drops devices and descriptions, releases DirectInput.
    ~NiDI8InputSystem() override;

    NiInputGamePad* GetGamePad(int32_t iIndex, int32_t iPort) override;
    NiInputMouse* OpenMouse() override;
    NiInputKeyboard* OpenKeyboard() override;
    // Last result 0; keyboard, mouse and every game pad acquire again (each device keeps its own
    // result); 0x80000006 when any was lost, else 0.
    uint32_t AcquireAll() override;
    // 0x80000030 when the enumeration-done flag is clear. Otherwise the flag is consumed and the
    // result that the enumeration left behind (a spare or failing game pad) is cleared, so that the
    // keyboard and mouse can still be opened; answers 0.
    uint32_t ConfirmEnumeration() override;
    // The platform's device-configuration dialog over the default action set (switching a
    // full-screen renderer to a 640 x 480 window while it shows); afterwards the action set is
    // applied to every game pad again and all devices are acquired and updated. Answers 0.
    uint32_t ConfigureDevices() override;
    // Base, then DirectInput: without an instance or window handle 0x80000002, creation failing
    // 0x80000003. Answers the last result.
    uint32_t Initialize(CreateParams* pkParams) override;
    // Base, then DirectInput is released. Answers 0.
    uint32_t Shutdown() override;

    // Once: builds the default action set, opens the game pads offered by the enumeration by
    // semantics and describes keyboards and mice from the device enumeration. No DirectInput:
    // 0x80000002; enumerated already: 0x80000031 (last result unchanged); a failing enumeration:
    // 0x80000003. Sets the enumeration-done flag and answers 0 on success.
    uint32_t EnumerateDevices();
    // (Re)builds the 21 default actions and the action format; false when memory is short.
    bool BuildDefaultActionFormat();
    // Lists the device's controls into the description (axes, buttons, hats; keys only counted;
    // duplicates by name, kind and flags dropped). Missing DirectInput or argument: 0x80000002.
    uint32_t EnumerateControls(DI8InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice);

    // Action name i (owned copy, null for the default); false for an index above 20.
    bool SetActionName(int32_t iIndex, const char* pcName);
    const char* GetActionName(int32_t iIndex) const;
    // The default action set as built by BuildDefaultActionFormat.
    const dinput::DIACTIONFORMATA& GetActionFormat() const { return m_kActionFormat; }
    const dinput::DIACTIONA* GetActions() const { return m_pkActions.get(); }
    dinput::IDirectInput8A* GetDirectInput() const { return m_pkDirectInput; }

private:
    // Platform callbacks.
    static int SemanticDeviceCallback(const dinput::DIDEVICEINSTANCEA* pkInstance, dinput::IDirectInputDevice8A* pkDevice,
        uint32_t uiFlags, uint32_t uiRemaining, void* pvSystem);
    static int DeviceCallback(const dinput::DIDEVICEINSTANCEA* pkInstance, void* pvSystem);
    static int ControlCallback(const dinput::DIDEVICEOBJECTINSTANCEA* pkObject, void* pvDescription);

    void AddDefaultActionMappedDevice(const dinput::DIDEVICEINSTANCEA& kInstance, dinput::IDirectInputDevice8A* pkDevice);
    // Unacquire, build and set the default action map, acquire. Null device: 0x80000002; a failing
    // build or set: 0x8000000C. Answers the code of this application (the last result keeps it).
    uint32_t ApplyActionFormat(dinput::IDirectInputDevice8A* pkDevice);
    bool FillDescription(const dinput::DIDEVICEINSTANCEA* pkInstance, DI8InputDeviceDescription* pkDescription);
    // The first description of a kind, or null.
    DI8InputDeviceDescription* FindFirstDescription(int32_t iKind);
    // OpenKeyboard and OpenMouse: the device already in the slot, else a DI8DeviceT over the first
    // described device of the kind (it sets its own data format and cooperative level from the
    // flags), made ready and kept in the slot. No DirectInput: 0x80000002; no such description:
    // 0x80000005; creation failing or a last result left non-zero: 0x80000007.
    template <class DeviceT, class DI8DeviceT>
    DeviceT* OpenFirstDevice(NiRefPtr<DeviceT>& rspSlot, int32_t iKind, uint32_t uiFlags);
    void ReleaseDirectInput();

    dinput::IDirectInput8A* m_pkDirectInput = nullptr;
    int32_t m_iActionCount = kActionCount;
    std::unique_ptr<dinput::DIACTIONA[]> m_pkActions;
    dinput::DIACTIONFORMATA m_kActionFormat;
    std::optional<std::string> m_akActionNames[kActionCount];
};

// Makes the input system: null for missing parameters or parameters that are not DirectInput
// creation parameters. Copies the action names, publishes the instance and window handles
// engine-wide, initialises (a failure destroys the system and answers null) and enumerates the
// devices (the result stays in the last result and the enumeration-done flag).
NiInputSystem* NiInputSystemCreate(NiInputSystem::CreateParams* pkParams);
