#pragma once
// NiMaterialProperty (type code 3): the lighting material of the geometry it applies to:
// ambient, diffuse, specular and emissive colours, shininess and alpha.
//
// Every material gets its own index from a process-wide counter at construction (clones too).
// The revision counter tells the renderer that the material changed: the setters advance it,
// and code that changes a material through other means calls IncrementRevisionID. The renderer
// data is the renderer's own record of the material; the renderer creates and frees it
// (PurgeMaterial, reached from the destructor). Main thread only, except the index counter.
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiMaterialProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiMaterialProperty, NiProperty)

public:
    // Ambient and diffuse (0.5, 0.5, 0.5), specular and emissive black, shininess 4, alpha 1,
    // revision 1, no renderer data; the next material index.
    NiMaterialProperty();
    // Has the current renderer release its data of the material, then the NiObjectNET part.
    ~NiMaterialProperty() override;

    static NiObject* CreateObject();

    // The process-wide index of this material (the first material made gets 2).
    uint32_t GetIndex() const { return m_uiIndex; }

    // Each setter stores the value and advances the revision.
    const NiColorRGB& GetAmbientColor() const { return m_kAmb; }
    void SetAmbientColor(const NiColorRGB& kColor);
    const NiColorRGB& GetDiffuseColor() const { return m_kDiff; }
    void SetDiffuseColor(const NiColorRGB& kColor);
    const NiColorRGB& GetSpecularColor() const { return m_kSpec; }
    void SetSpecularColor(const NiColorRGB& kColor);
    const NiColorRGB& GetEmittance() const { return m_kEmit; }
    void SetEmittance(const NiColorRGB& kColor);
    float GetShineness() const { return m_fShine; }
    void SetShineness(float fShine);
    float GetAlpha() const { return m_fAlpha; }
    void SetAlpha(float fAlpha);

    uint32_t GetRevisionID() const { return m_uiRevID; }
    void IncrementRevisionID() { ++m_uiRevID; }

    // The renderer's record of the material (not owned here).
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* pvData) { m_pvRendererData = pvData; }

    uint32_t Type() const override { return MATERIAL; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: ambient, diffuse, specular, emissive (3 floats each),
    // shininess, alpha. No flags.
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part and the same fields.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts, the four colours, shininess and alpha.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header, "m_amb", "m_diff", "m_spec", "m_emit" (each
    // "%s = (%5.3f,%5.3f,%5.3f)"), "m_fShine", "m_fAlpha".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the colours, shininess and alpha (not the index, the
    // revision or the renderer data).
    void CopyInto(NiMaterialProperty* pkCopy, NiCloningContext& kContext);

private:
    uint32_t m_uiIndex;
    NiColorRGB m_kAmb{0.5f, 0.5f, 0.5f};
    NiColorRGB m_kDiff{0.5f, 0.5f, 0.5f};
    NiColorRGB m_kSpec{0.0f, 0.0f, 0.0f};
    NiColorRGB m_kEmit{0.0f, 0.0f, 0.0f};
    float m_fShine = 4.0f;
    float m_fAlpha = 1.0f;
    uint32_t m_uiRevID = 1;
    void* m_pvRendererData = nullptr;
};
