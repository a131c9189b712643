#pragma once
// NiInputSystem: owner of every input device of the program — at most one keyboard, at most one
// mouse and up to eight game pads — with the descriptions of the devices found.
//
// Lifetime: made once at start-up by NiInputSystemCreate (NiDI8InputSystem.h), which also finds
// the devices; the application confirms the enumeration, opens the mouse and the keyboard, asks
// for game pad 0, then calls UpdateAllDevices every frame (and AcquireAll when that answers
// 0x80000006); dropping the last reference shuts everything down. Game code reads the device
// state records directly. Errors: every operation answers a device, a description, a count or a
// result code (NiInputResult.h) and a failing one also leaves its code in the last result, which
// only UpdateAllDevices, UpdateActionMap, AcquireAll and ConfirmEnumeration clear. The action-map
// mode (an application action map bound to device controls) is never entered by this program:
// its operations keep their places and do nothing useful. Main thread only.
#include "engine/input/InputRendererRef.h"
#include "engine/input/NiInputResult.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/containers/NiRefPtrList.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstdint>

class InputDeviceDescription;
class NiActionData;
class NiActionMap;
class NiInputDevice;
class NiInputGamePad;
class NiInputKeyboard;
class NiInputMouse;
class NiRenderer;

class NiInputSystem : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiInputSystem)

public:
    static constexpr int32_t kGamePadSlotCount = 8;

    // Creation parameters of every input system.
    class CreateParams
    {
    public:
        static constexpr NiTypeRecord ms_kTypeRecord{"NiInputSystem::CreateParams", nullptr};
        virtual const NiTypeRecord* GetTypeRecord() const { return &ms_kTypeRecord; }
        virtual ~CreateParams() = default;
        CreateParams() = default;
        CreateParams(const CreateParams&) = delete;
        CreateParams& operator=(const CreateParams&) = delete;

        NiActionMap* m_pkActionMap = nullptr;  // always null in this program
        // Top four bits: the cooperative level (bit 28 foreground, 29 background, 30 exclusive,
        // 31 non-exclusive).
        uint32_t m_uiKeyboardFlags = 0;
        uint32_t m_uiMouseFlags = 8;
        uint32_t m_uiGamePadFlags = 8;  // stored, never read
        int32_t m_iAxisMin = -100;
        int32_t m_iAxisMax = 100;
        InputRendererRef m_kRenderer;
    };

    NiInputSystem();
    // Drops the devices, the descriptions and the renderer.
    ~NiInputSystem() override;
    NiInputSystem(const NiInputSystem&) = delete;
    NiInputSystem& operator=(const NiInputSystem&) = delete;

    // Kind 1 OpenKeyboard, 2 OpenMouse, 3 GetGamePad(index, port); other kinds: 0x80000004, null.
    virtual NiInputDevice* OpenDevice(int32_t iKind, int32_t iIndex, int32_t iPort);
    // Drops the reference held for the device (keyboard, mouse or its game-pad slot) and clears
    // the slot; the device is destroyed with its last reference. Answers 0.
    virtual uint32_t CloseDevice(NiInputDevice* pkDevice);
    // Null description: null; else GetGamePad(description index, description port).
    virtual NiInputGamePad* OpenGamePadFor(InputDeviceDescription* pkDescription);
    // Base: 0x80000001, null.
    virtual NiInputGamePad* GetGamePad(int32_t iIndex, int32_t iPort);
    virtual NiInputMouse* OpenMouse();
    virtual NiInputKeyboard* OpenKeyboard();
    // Last result 0; the keyboard is updated and (unless it reported 0x80000006) its modifier
    // bits are propagated to the mouse; then the mouse and each game pad in slot order. Answers
    // 0x80000006 when any device did, else 0.
    virtual uint32_t UpdateAllDevices();
    // Action-map mode (never entered): clears the last result, answers 0.
    virtual uint32_t UpdateActionMap();
    virtual NiActionMap* GetActionMap() const;
    // Action-map mode is not provided: 0x80000001, the mode stays off.
    virtual uint32_t AssignActionMap(NiActionMap* pkMap);
    virtual uint32_t GetActionDataCount() const;
    virtual NiActionData* PopActionData();
    virtual NiActionData* GetFirstActionData();
    virtual NiActionData* GetNextActionData();
    virtual uint32_t ReleaseActionData(NiActionData* pkData);
    // Base: 0.
    virtual uint32_t AcquireAll();
    virtual uint32_t ReservedOperation0();
    virtual uint32_t ReservedOperation1();
    // Consumes the enumeration-done flag: 0x80000030 when it is clear, else 0.
    virtual uint32_t ConfirmEnumeration() = 0;
    // Base: 0.
    virtual uint32_t ConfigureDevices();
    // Copies the parameters (renderer, flags, axis range, action map); null parameters: last
    // result 0x80000002. Answers the last result.
    virtual uint32_t Initialize(CreateParams* pkParams);
    // Drops keyboard, mouse and game pads and empties the description list. Answers 0.
    virtual uint32_t Shutdown();
    // Appends a reference; answers the new description count.
    virtual uint32_t AddDescription(InputDeviceDescription* pkDescription);
    // Removes the first description with that index and port (none: no effect).
    virtual void RemoveDescription(int32_t iIndex, int32_t iPort);
    virtual uint32_t GetDescriptionCount() const;
    // Iteration with the system's cursor: the first description (cursor to the second), null when
    // empty; then the description at the cursor, advancing it, null at the end.
    virtual InputDeviceDescription* GetFirstDescription();
    virtual InputDeviceDescription* GetNextDescription();
    // The first description with that index and port, or null.
    virtual InputDeviceDescription* FindDescription(int32_t iIndex, int32_t iPort) const;

    uint32_t GetLastResult() const { return m_uiLastResult; }
    NiRenderer* GetRenderer() const { return m_kRenderer.Get(); }
    uint32_t GetKeyboardFlags() const { return m_uiKeyboardFlags; }
    uint32_t GetMouseFlags() const { return m_uiMouseFlags; }
    uint32_t GetGamePadFlags() const { return m_uiGamePadFlags; }
    int32_t GetAxisMin() const { return m_iAxisMin; }
    int32_t GetAxisMax() const { return m_iAxisMax; }
    bool IsActionMapMode() const { return m_iActionMapMode != 0; }
    NiInputKeyboard* GetKeyboard() const { return m_spKeyboard.get(); }
    NiInputMouse* GetMouse() const { return m_spMouse.get(); }
    // The game pad in slot i (0..7), or null.
    NiInputGamePad* GetGamePadSlot(int32_t iSlot) const;

    // The DirectInput cooperative level carried in the top four bits of device flags:
    // ((flags >> 28) & 3) << 2 | ((flags >> 30) & 3).
    static uint32_t CooperativeLevelFromFlags(uint32_t uiFlags);

    // Engine-wide values set by NiInputSystemCreate and read by every device set-up.
    static void* GetInstanceHandle() { return ms_pvInstanceHandle; }
    static void* GetWindowHandle() { return ms_pvWindowHandle; }
    static void SetEngineHandles(void* pvInstance, void* pvWindow);
    // The keyboard modifier word last propagated to the mouse (0 at start).
    static uint32_t GetRememberedKeyboardModifiers() { return ms_uiRememberedModifiers; }
    // Tests: the engine-wide values back to their start values.
    static void ResetGlobalsForTests();

protected:
    // When both a keyboard and a mouse exist and the keyboard's modifier word differs from the
    // remembered one: every changed bit n of 0..7 sets or clears bit 8 + n of the mouse's word,
    // a changed bit 8 (caps lock) bit 16; the keyboard word is remembered.
    void PropagateModifiers();
    // Drops the device references and empties the description list.
    void ReleaseDevicesAndDescriptions();

    uint32_t m_uiLastResult = 0;
    InputRendererRef m_kRenderer;
    int32_t m_iActionMapMode = 0;
    uint32_t m_uiKeyboardFlags = 0;
    uint32_t m_uiMouseFlags = 0;
    uint32_t m_uiGamePadFlags = 0;
    int32_t m_iAxisMin = -100;
    int32_t m_iAxisMax = 100;
    uint8_t m_ucEnumerationDone = 0;
    NiRefPtrList<InputDeviceDescription> m_kDescriptions;
    NiPosition m_kDescriptionCursor = nullptr;
    NiRefPtr<NiInputKeyboard> m_spKeyboard;
    NiRefPtr<NiInputMouse> m_spMouse;
    NiRefPtr<NiInputGamePad> m_aspGamePads[kGamePadSlotCount];
    NiActionMap* m_pkActionMap = nullptr;

private:
    static void* ms_pvInstanceHandle;
    static void* ms_pvWindowHandle;
    static uint32_t ms_uiRememberedModifiers;
};
