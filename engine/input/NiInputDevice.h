#pragma once
// NiInputDevice: base of the keyboard, mouse and game-pad device objects.
//
// A device holds the per-frame state of one physical device and reads it once per frame through
// Update. The input system (NiInputSystem) makes, keeps and updates the devices; game code reads
// their state records directly. Each device holds a reference to the description of the physical
// device it was made from and marks it in use while it lives. Failures are kept as result codes
// (NiInputResult.h) in the device's last result and answered by Update. Main thread only, except
// reference counting.
#include "engine/core/containers/NiPtrList.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstdint>

class InputDeviceDescription;
class NiInputAction;
class NiInputSystem;

class NiInputDevice : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiInputDevice)

public:
    // Status values.
    static constexpr int32_t kStatusNew = -1;
    static constexpr int32_t kStatusReady = 0;
    static constexpr int32_t kStatusLost = 2;

    // Takes a reference on the description (may be null) and sets its in-use flag.
    explicit NiInputDevice(InputDeviceDescription* pkDescription);
    // Empties and frees the mapped-action list, clears the description's in-use flag, drops it.
    ~NiInputDevice() override;
    NiInputDevice(const NiInputDevice&) = delete;
    NiInputDevice& operator=(const NiInputDevice&) = delete;

    // Reads the device's state for this frame; answers the last result. Base: 0.
    virtual uint32_t Update();
    // Action-map mode (never entered in this system). Base: 0.
    virtual uint32_t UpdateActions(NiInputSystem* pkSystem);
    // Releases the platform device's acquisition. Base: 0.
    virtual uint32_t UnacquireDevice();
    // Acquires the platform device; stores and answers the result. Base: 0.
    virtual uint32_t AcquireDevice();
    // The current state becomes the previous state. Base: nothing.
    virtual void SaveState();
    // Action-map mode. Base: false.
    virtual bool IsControlMapped(uint32_t uiControl, uint32_t uiSemantic, bool bUseModifiers, uint32_t uiModifiers,
        bool bTestRange, int32_t iLow, int32_t iHigh) const;
    // Action-map mode: appends the action (not owned) to the mapped-action list, made on first use.
    virtual void AddMappedAction(NiInputAction* pkAction);

    InputDeviceDescription* GetDescription() const { return m_spDescription.get(); }
    int32_t GetStatus() const { return m_iStatus; }
    void SetStatus(int32_t iStatus) { m_iStatus = iStatus; }
    // Keyboard: modifier bits; mouse: buttons 0..7 and keyboard bits in 8..16; pad: buttons down.
    uint32_t GetModifiers() const { return m_uiModifiers; }
    void SetModifiers(uint32_t uiModifiers) { m_uiModifiers = uiModifiers; }
    bool IsActionMapped() const { return m_ucActionMapped != 0; }
    void SetActionMapped(bool bMapped) { m_ucActionMapped = bMapped ? 1 : 0; }
    const NiPtrList<NiInputAction>* GetMappedActions() const { return m_pkMappedActions; }
    uint32_t GetLastResult() const { return m_uiLastResult; }
    void SetLastResult(uint32_t uiResult) { m_uiLastResult = uiResult; }

protected:
    NiRefPtr<InputDeviceDescription> m_spDescription;
    int32_t m_iStatus = kStatusNew;
    uint32_t m_uiModifiers = 0;
    uint8_t m_ucActionMapped = 0;
    NiPtrList<NiInputAction>* m_pkMappedActions = nullptr;
    uint32_t m_uiLastResult = 0;
};
