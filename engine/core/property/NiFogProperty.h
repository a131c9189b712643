#pragma once
// NiFogProperty (type code 2): fog over the geometry it applies to.
//
// Flags word: bit 0 fog on, bits 1-2 the fog function. Depth and colour complete it.
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiFogProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiFogProperty, NiProperty)

public:
    enum FogFunction : uint16_t
    {
        FOG_Z_LINEAR = 0,
        FOG_RANGE_SQ = 1,
        FOG_VERTEX_ALPHA = 2,
        FOG_MAX_MODES = 3
    };

    static constexpr uint16_t kFogMask = 0x0001;
    static constexpr uint16_t kFogFuncMask = 0x0006;
    static constexpr uint16_t kFogFuncShift = 1;
    // Old files after 5.0.0.21 keep the word's low 3 bits as they are; files up to 5.0.0.21 hold
    // "Enable" in bit 1 and the function in bits 3-4.
    static constexpr uint32_t kOldLayoutVersion = 0x05000015u; // 5.0.0.21

    // Fog off, FOG_Z_LINEAR, depth 1, black.
    NiFogProperty();
    ~NiFogProperty() override;

    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    bool GetFog() const { return (m_usFlags & kFogMask) != 0; }
    void SetFog(bool bFog);
    FogFunction GetFogFunction() const { return FogFunction((m_usFlags & kFogFuncMask) >> kFogFuncShift); }
    // Keeps the low 2 bits of the function.
    void SetFogFunction(FogFunction eFunction);
    float GetDepth() const { return m_fDepth; }
    void SetDepth(float fDepth) { m_fDepth = fDepth; }
    const NiColorRGB& GetFogColor() const { return m_kColor; }
    void SetFogColor(const NiColorRGB& kColor) { m_kColor = kColor; }

    // "FOG_Z_LINEAR" ..., or null for a value without a name.
    static const char* GetFogFunctionName(uint32_t uiFunction);

    uint32_t Type() const override { return FOG; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: the flags (old files converted, see above), the depth (4) and
    // the colour (3 floats).
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part, the flags word, the depth and the colour.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts, "Enable", the depth, "Function" and the colour.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header, "Enable", "Depth", "Function", "Color".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the flags, depth and colour.
    void CopyInto(NiFogProperty* pkCopy, NiCloningContext& kContext);

private:
    uint16_t m_usFlags = 0;
    float m_fDepth = 1.0f;
    NiColorRGB m_kColor{0.0f, 0.0f, 0.0f};
};
