#pragma once
// NiWireframeProperty (type code 10): whether the geometry is drawn as lines along its triangle edges.
//
// One 16-bit flags word; bit 0 ("m_bWireframe") carries the setting (default 0), the other bits
// are kept as read but carry no meaning.
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiWireframeProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiWireframeProperty, NiProperty)

public:
    static constexpr uint16_t kWireframeMask = 0x0001;

    // Flags 0.
    NiWireframeProperty();
    ~NiWireframeProperty() override;

    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    bool GetWireframe() const { return (m_usFlags & kWireframeMask) != 0; }
    void SetWireframe(bool bOn);

    uint32_t Type() const override { return WIREFRAME; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: the flags (old files: bit 0 of the stored word).
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part and the flags word.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts and bit 0 of the flags.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header and "m_bWireframe".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the flags.
    void CopyInto(NiWireframeProperty* pkCopy, NiCloningContext& kContext);

private:
    uint16_t m_usFlags = 0;
};
