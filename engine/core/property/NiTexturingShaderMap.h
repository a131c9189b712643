#pragma once
// NiTexturingShaderMap: a texture map that a shader addresses by its index in the texturing
// property's shader-map array; it carries an id the shader may use to tell its maps apart.
#include "engine/core/property/NiTexturingMap.h"

class NiTexturingShaderMap : public NiTexturingMap
{
public:
    // The NiTexturingMap defaults; id 0.
    NiTexturingShaderMap();
    // The given map values and id.
    NiTexturingShaderMap(NiTexture* pkTexture, uint32_t uiTexCoord, uint32_t eClamp = WRAP_S_WRAP_T,
                         uint32_t eFilter = FILTER_BILERP, uint32_t uiID = 0,
                         std::unique_ptr<NiTextureTransform> spTransform = nullptr);
    // The NiTexturingMap copy and the id.
    NiTexturingShaderMap(const NiTexturingShaderMap& kOther);
    ~NiTexturingShaderMap() override;

    // The map part, then the id (4 bytes).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;

    uint32_t GetID() const { return m_uiID; }
    void SetID(uint32_t uiID) { m_uiID = uiID; }

    // The NiTexturingMap comparison and the id.
    bool IsEqual(const NiTexturingShaderMap& kOther) const;

private:
    uint32_t m_uiID = 0;
};
