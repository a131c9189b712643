#pragma once
// NiZBufferProperty (type code 11): the depth test and depth writes of the geometry it applies
// to.
//
// Flags word: bit 0 depth test on, bit 1 depth write on. The test function uses the order of
// NiAlphaProperty::TestFunction (TEST_ALWAYS first); the default is TEST_LESSEQUAL with test and
// write on.
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiZBufferProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiZBufferProperty, NiProperty)

public:
    static constexpr uint16_t kZBufferTestMask = 0x0001;
    static constexpr uint16_t kZBufferWriteMask = 0x0002;
    static constexpr uint16_t kLegacyFlagsMask = 0x0003;
    // Files before this version have no test function (the default stays).
    static constexpr uint32_t kTestFunctionVersion = 0x04010005u; // 4.1.0.5

    // Flags 3 (test and write on), TEST_LESSEQUAL.
    NiZBufferProperty();
    ~NiZBufferProperty() override;

    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    bool GetZBufferTest() const { return (m_usFlags & kZBufferTestMask) != 0; }
    void SetZBufferTest(bool bTest);
    bool GetZBufferWrite() const { return (m_usFlags & kZBufferWriteMask) != 0; }
    void SetZBufferWrite(bool bWrite);
    // A NiAlphaProperty::TestFunction value.
    uint32_t GetTestFunction() const { return m_eTest; }
    void SetTestFunction(uint32_t eTest) { m_eTest = eTest; }

    uint32_t Type() const override { return ZBUFFER; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: the flags (old files: the stored word's low 2 bits) and, from
    // 4.1.0.5, the test function (4).
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part, the flags word and the test function.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts, both flag bits and the test function.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header, "m_bZTest", "m_bZWrite", "m_eTest".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the flags and the test function.
    void CopyInto(NiZBufferProperty* pkCopy, NiCloningContext& kContext);

private:
    uint16_t m_usFlags = kZBufferTestMask | kZBufferWriteMask;
    uint32_t m_eTest = NiAlphaProperty::TEST_LESSEQUAL;
};
