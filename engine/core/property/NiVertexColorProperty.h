#pragma once
// NiVertexColorProperty (type code 9): how vertex colours take part in lighting.
//
// The source mode says which material colour the vertex colours replace; the lighting mode
// whether lighting uses the emissive colour only or emissive, ambient and diffuse. The flags
// word is read and written but takes no part in comparisons.
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiVertexColorProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiVertexColorProperty, NiProperty)

public:
    enum SourceVertexMode : uint32_t
    {
        SOURCE_IGNORE = 0,
        SOURCE_EMISSIVE = 1,
        SOURCE_AMB_DIFF = 2,
        SOURCE_NUM_MODES = 3
    };
    enum LightingMode : uint32_t
    {
        LIGHTING_E = 0,
        LIGHTING_E_A_D = 1,
        LIGHTING_NUM_MODES = 2
    };

    // The mask of flags words of old files.
    static constexpr uint16_t kLegacyFlagsMask = 0x0007;

    // Flags 0, SOURCE_IGNORE, LIGHTING_E_A_D.
    NiVertexColorProperty();
    ~NiVertexColorProperty() override;

    static NiObject* CreateObject();

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    uint32_t GetSourceMode() const { return m_eSource; }
    void SetSourceMode(uint32_t eSource) { m_eSource = eSource; }
    uint32_t GetLightingMode() const { return m_eLighting; }
    void SetLightingMode(uint32_t eLighting) { m_eLighting = eLighting; }

    // "SOURCE_IGNORE" ... / "LIGHTING_E" ..., or null for a value without a name.
    static const char* GetSourceModeName(uint32_t uiSource);
    static const char* GetLightingModeName(uint32_t uiLighting);

    uint32_t Type() const override { return VERTEX_COLOR; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: the flags (old files: the stored word's low 3 bits), the
    // source mode (4) and the lighting mode (4).
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part, the flags word and both modes.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts and both modes (not the flags).
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header, "m_eSource", "m_eLighting".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the flags and both modes.
    void CopyInto(NiVertexColorProperty* pkCopy, NiCloningContext& kContext);

private:
    uint16_t m_usFlags = 0;
    uint32_t m_eSource = SOURCE_IGNORE;
    uint32_t m_eLighting = LIGHTING_E_A_D;
};
