#pragma once
// NiTexturingBumpMap: the bump map of a texturing property (slot 5): a texturing map with the
// luminance scale and offset and the 2 x 2 bump matrix the renderer applies to it.
#include "engine/core/property/NiTexturingMap.h"

class NiTexturingBumpMap : public NiTexturingMap
{
public:
    // The NiTexturingMap defaults; luma scale 1, offset 0, matrix (0.5, 0; 0, 0.5).
    NiTexturingBumpMap();
    // The given map values with the default bump values.
    NiTexturingBumpMap(NiTexture* pkTexture, uint32_t uiTexCoord, uint32_t eClamp = WRAP_S_WRAP_T,
                       uint32_t eFilter = FILTER_BILERP, std::unique_ptr<NiTextureTransform> spTransform = nullptr);
    // The NiTexturingMap copy and the six floats.
    NiTexturingBumpMap(const NiTexturingBumpMap& kOther);
    ~NiTexturingBumpMap() override;

    // The map part, then luma scale, luma offset, m00, m01, m10, m11 (4 bytes each).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;

    float GetLumaScale() const { return m_fLumaScale; }
    void SetLumaScale(float fScale) { m_fLumaScale = fScale; }
    float GetLumaOffset() const { return m_fLumaOffset; }
    void SetLumaOffset(float fOffset) { m_fLumaOffset = fOffset; }
    float GetBumpMat00() const { return m_fBumpMat00; }
    void SetBumpMat00(float fValue) { m_fBumpMat00 = fValue; }
    float GetBumpMat01() const { return m_fBumpMat01; }
    void SetBumpMat01(float fValue) { m_fBumpMat01 = fValue; }
    float GetBumpMat10() const { return m_fBumpMat10; }
    void SetBumpMat10(float fValue) { m_fBumpMat10 = fValue; }
    float GetBumpMat11() const { return m_fBumpMat11; }
    void SetBumpMat11(float fValue) { m_fBumpMat11 = fValue; }

    // The NiTexturingMap comparison and the six floats.
    bool IsEqual(const NiTexturingBumpMap& kOther) const;
    // "m_fLumaScale", "m_fLumaOffset", "m_fBumpMat00", "m_fBumpMat01", "m_fBumpMat10",
    // "m_fBumpMat11".
    void AddBumpDebugLines(DebugLineArray& kLines) const;

private:
    float m_fLumaScale = 1.0f;
    float m_fLumaOffset = 0.0f;
    float m_fBumpMat00 = 0.5f;
    float m_fBumpMat01 = 0.0f;
    float m_fBumpMat10 = 0.0f;
    float m_fBumpMat11 = 0.5f;
};
