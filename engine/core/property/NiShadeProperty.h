#pragma once
// NiShadeProperty (type code 5): smooth (Gouraud) or flat shading of the geometry.
//
// One 16-bit flags word; bit 0 ("m_bSmooth") carries the setting (default 1), the other bits
// are kept as read but carry no meaning.
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiShadeProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiShadeProperty, NiProperty)

public:
    static constexpr uint16_t kSmoothMask = 0x0001;

    // Flags 1.
    NiShadeProperty();
    ~NiShadeProperty() override;

    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    bool GetSmooth() const { return (m_usFlags & kSmoothMask) != 0; }
    void SetSmooth(bool bOn);

    uint32_t Type() const override { return SHADE; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: the flags (old files: bit 0 of the stored word).
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part and the flags word.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts and bit 0 of the flags.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header and "m_bSmooth".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the flags.
    void CopyInto(NiShadeProperty* pkCopy, NiCloningContext& kContext);

private:
    uint16_t m_usFlags = 1;
};
