#pragma once
// NiAlphaProperty (type code 0): blending and alpha testing of the geometry it applies to.
//
// Everything but the test reference lives in one 16-bit flags word: bit 0 blending on,
// bits 1-4 the source blend function, bits 5-8 the destination blend function, bit 9 alpha test
// on, bits 10-12 the test function, bit 13 drawn without depth sorting. The default (236) is
// blending off with source alpha / inverse source alpha and the test off.
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiAlphaProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiAlphaProperty, NiProperty)

public:
    enum AlphaFunction : uint16_t
    {
        ALPHA_ONE = 0,
        ALPHA_ZERO = 1,
        ALPHA_SRCCOLOR = 2,
        ALPHA_INVSRCCOLOR = 3,
        ALPHA_DESTCOLOR = 4,
        ALPHA_INVDESTCOLOR = 5,
        ALPHA_SRCALPHA = 6,
        ALPHA_INVSRCALPHA = 7,
        ALPHA_DESTALPHA = 8,
        ALPHA_INVDESTALPHA = 9,
        ALPHA_SRCALPHASAT = 10,
        ALPHA_MAX_MODES = 11
    };
    // Test functions, shared with NiZBufferProperty.
    enum TestFunction : uint16_t
    {
        TEST_ALWAYS = 0,
        TEST_LESS = 1,
        TEST_EQUAL = 2,
        TEST_LESSEQUAL = 3,
        TEST_GREATER = 4,
        TEST_NOTEQUAL = 5,
        TEST_GREATEREQUAL = 6,
        TEST_NEVER = 7,
        TEST_MAX_MODES = 8
    };

    static constexpr uint16_t kAlphaBlendMask = 0x0001;
    static constexpr uint16_t kSrcBlendMask = 0x001E;
    static constexpr uint16_t kSrcBlendShift = 1;
    static constexpr uint16_t kDestBlendMask = 0x01E0;
    static constexpr uint16_t kDestBlendShift = 5;
    static constexpr uint16_t kTestEnableMask = 0x0200;
    static constexpr uint16_t kTestFuncMask = 0x1C00;
    static constexpr uint16_t kTestFuncShift = 10;
    static constexpr uint16_t kNoSorterMask = 0x2000;
    // The bits that carry meaning (also the mask of flags words of old files).
    static constexpr uint16_t kUsedFlagsMask = 0x3FFF;
    static constexpr uint16_t kDefaultFlags = 236;

    // Flags 236, test reference 0.
    NiAlphaProperty();
    ~NiAlphaProperty() override;

    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }

    bool GetAlphaBlending() const { return (m_usFlags & kAlphaBlendMask) != 0; }
    void SetAlphaBlending(bool bBlend);
    AlphaFunction GetSrcBlendMode() const { return AlphaFunction((m_usFlags & kSrcBlendMask) >> kSrcBlendShift); }
    // Keeps the low 4 bits of the function.
    void SetSrcBlendMode(AlphaFunction eFunction);
    AlphaFunction GetDestBlendMode() const { return AlphaFunction((m_usFlags & kDestBlendMask) >> kDestBlendShift); }
    void SetDestBlendMode(AlphaFunction eFunction);
    bool GetAlphaTesting() const { return (m_usFlags & kTestEnableMask) != 0; }
    void SetAlphaTesting(bool bTest);
    TestFunction GetTestMode() const { return TestFunction((m_usFlags & kTestFuncMask) >> kTestFuncShift); }
    // Keeps the low 3 bits of the function.
    void SetTestMode(TestFunction eFunction);
    bool GetNoSorter() const { return (m_usFlags & kNoSorterMask) != 0; }
    void SetNoSorter(bool bNoSorter);

    uint8_t GetTestRef() const { return m_ucTestRef; }
    void SetTestRef(uint8_t ucRef) { m_ucTestRef = ucRef; }

    // The name of a blend function ("ALPHA_ONE" ...), or null for a value without one.
    static const char* GetAlphaFunctionName(uint32_t uiFunction);
    // The name of a test function ("TEST_ALWAYS" ...), or null for a value without one.
    static const char* GetTestFunctionName(uint32_t uiFunction);

    uint32_t Type() const override { return ALPHA; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: the flags (old files: the stored word's low 14 bits) and the
    // 1-byte test reference.
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part, the flags word and the test reference.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts, the six flag fields (bits 0-13) and the test reference.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header, "m_bAlpha", "m_eSrcBlend", "m_eDestBlend",
    // "m_bAlphaTest", "m_eTestMode", "m_ucTestRef", "m_bNoSorter".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the flags and the test reference.
    void CopyInto(NiAlphaProperty* pkCopy, NiCloningContext& kContext);

private:
    uint16_t m_usFlags = kDefaultFlags;
    uint8_t m_ucTestRef = 0;
};
