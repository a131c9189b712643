#pragma once
// NiLight: the abstract base of the four light kinds: a dimmer and ambient, diffuse and specular
// colours, and a slot for the renderer's per-light data.
//
// A light's destruction first asks the current renderer to drop what it cached for the light.
// Main thread only.
#include "engine/core/math/NiColor.h"
#include "engine/core/scene/lights/NiDynamicEffect.h"

class NiLight : public NiDynamicEffect
{
    NI_DECLARE_TYPE_RECORD(NiLight, NiDynamicEffect)

public:
    // The current renderer drops its data for the light; then the effect part.
    ~NiLight() override;

    float GetDimmer() const { return m_fDimmer; }
    void SetDimmer(float fDimmer) { m_fDimmer = fDimmer; }
    // Each colour setter raises the revision, so that a renderer that cached the light sends the
    // new colour.
    const NiColorRGB& GetAmbientColor() const { return m_kAmb; }
    void SetAmbientColor(const NiColorRGB& kColor)
    {
        m_kAmb = kColor;
        IncRevisionID();
    }
    const NiColorRGB& GetDiffuseColor() const { return m_kDiff; }
    void SetDiffuseColor(const NiColorRGB& kColor)
    {
        m_kDiff = kColor;
        IncRevisionID();
    }
    const NiColorRGB& GetSpecularColor() const { return m_kSpec; }
    void SetSpecularColor(const NiColorRGB& kColor)
    {
        m_kSpec = kColor;
        IncRevisionID();
    }
    // The renderer's per-light data (not owned, never copied, compared or saved).
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* pvData) { m_pvRendererData = pvData; }

    // The effect part, the dimmer, the ambient, diffuse and specular colours.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The effect part, the dimmer and the three colours (exact).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Dimmer 1.0, the three colours white, no renderer data.
    NiLight();

    // The effect clone step, the dimmer and the three colours.
    void CopyInto(NiLight* pkCopy, NiCloningContext& kContext);

    float m_fDimmer = 1.0f;
    NiColorRGB m_kAmb{1.0f, 1.0f, 1.0f};
    NiColorRGB m_kDiff{1.0f, 1.0f, 1.0f};
    NiColorRGB m_kSpec{1.0f, 1.0f, 1.0f};
    void* m_pvRendererData = nullptr;
};
