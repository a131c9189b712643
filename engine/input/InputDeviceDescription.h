#pragma once
// What the input system knows of one found device: kind, index, port, names, its controls and
// their counts, and whether a device object uses it. Reference-counted: the system's description
// list holds one reference and each device object made from it another. Main thread only.
#include "engine/input/InputControlDescription.h"
#include "engine/core/containers/NiPtrList.h"
#include "engine/core/object/NiRefObject.h"

#include <cstdint>
#include <memory>

class InputDeviceDescription : public NiRefObject
{
public:
    enum Kind : int32_t
    {
        kNone = 0,
        kKeyboard = 1,
        kMouse = 2,
        kGamePad = 3,
    };

    InputDeviceDescription() = default;
    // Frees the names and every listed control.
    ~InputDeviceDescription() override;
    InputDeviceDescription(const InputDeviceDescription&) = delete;
    InputDeviceDescription& operator=(const InputDeviceDescription&) = delete;

    int32_t GetKind() const { return m_iKind; }
    void SetKind(int32_t iKind) { m_iKind = iKind; }
    int32_t GetIndex() const { return m_iIndex; }
    void SetIndex(int32_t iIndex) { m_iIndex = iIndex; }
    int32_t GetPort() const { return m_iPort; }
    void SetPort(int32_t iPort) { m_iPort = iPort; }
    // index | port << 16.
    uint32_t GetDeviceId() const { return static_cast<uint32_t>(m_iIndex) | static_cast<uint32_t>(m_iPort) << 16; }

    // Owned copies of the names; null when not set. An empty instance name is stored as null.
    const char* GetProductName() const { return m_pcProductName.get(); }
    const char* GetInstanceName() const { return m_pcInstanceName.get(); }
    void SetProductName(const char* pcName);
    void SetInstanceName(const char* pcName);

    bool IsInUse() const { return m_ucInUse != 0; }
    void SetInUse(bool bInUse) { m_ucInUse = bInUse ? 1 : 0; }

    // Appends a control (taking it over) and raises the count of its kind.
    void AddControl(std::unique_ptr<InputControlDescription> pkControl);
    // True when a control with that name, kind and flags is listed.
    bool HasControl(const char* pcName, int32_t iKind, int32_t iFlags) const;
    uint32_t GetControlCount() const { return m_kControls.GetCount(); }
    // Iteration over the controls with the description's own cursor; null at the end.
    const InputControlDescription* GetFirstControl();
    const InputControlDescription* GetNextControl();

    int32_t GetButtonCount() const { return m_iButtonCount; }
    int32_t GetAxisCount() const { return m_iAxisCount; }
    int32_t GetPointOfViewCount() const { return m_iPointOfViewCount; }
    // Keys are counted as buttons without being listed as controls.
    void AddUnlistedButton() { ++m_iButtonCount; }

private:
    static std::unique_ptr<char[]> CopyText(const char* pcText);

    int32_t m_iKind = kNone;
    int32_t m_iIndex = 0;
    int32_t m_iPort = 0;
    std::unique_ptr<char[]> m_pcProductName;
    std::unique_ptr<char[]> m_pcInstanceName;
    uint8_t m_ucInUse = 0;
    NiPtrList<InputControlDescription> m_kControls;
    NiPosition m_kControlCursor = nullptr;
    int32_t m_iButtonCount = 0;
    int32_t m_iAxisCount = 0;
    int32_t m_iPointOfViewCount = 0;
};
