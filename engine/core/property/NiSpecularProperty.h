#pragma once
// NiSpecularProperty (type code 6): whether specular lighting is applied to the geometry.
//
// One 16-bit flags word; bit 0 ("m_bSpec") carries the setting (default 0), the other bits
// are kept as read but carry no meaning.
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiSpecularProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiSpecularProperty, NiProperty)

public:
    static constexpr uint16_t kSpecularMask = 0x0001;

    // Flags 0.
    NiSpecularProperty();
    ~NiSpecularProperty() override;

    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    bool GetSpecular() const { return (m_usFlags & kSpecularMask) != 0; }
    void SetSpecular(bool bOn);

    uint32_t Type() const override { return SPECULAR; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: the flags (old files: bit 0 of the stored word).
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part and the flags word.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts and bit 0 of the flags.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header and "m_bSpec".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the flags.
    void CopyInto(NiSpecularProperty* pkCopy, NiCloningContext& kContext);

private:
    uint16_t m_usFlags = 0;
};
