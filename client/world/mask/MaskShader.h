#pragma once
// MaskShader: draws a flat geometry's base texture cut by its dark map (the mask) in one pass of
// two texture stages: stage 0 the base texture through a two-component texture matrix (identity,
// or the geometry's "*texmat" offsets and scales), stage 1 the mask multiplying colour and alpha.
// "QZPortrait" blends by the result's alpha; MaskShader_NoAlphaBlend ("QZPortrait22") writes the
// masked colour as it is. Depth is neither tested nor written. Two shared objects exist
// (GetMaskShader, GetMaskShaderNoAlphaBlend), made on first use and released at shut-down.
// Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"

class MaskShader : public NiD3DDefaultShader
{
    NI_DECLARE_TYPE_RECORD(MaskShader, NiD3DDefaultShader)

public:
    // Builds the named pass (blended or not).
    explicit MaskShader(bool bAlphaBlend = true);
    ~MaskShader() override;

    // The pass array holds this shader's pass alone, with the draw's base and dark map textures
    // and the texture matrix of the geometry's "*texmat".
    uint32_t PreparePasses(const NiD3DDrawCall& kCall) override;

    bool IsAlphaBlend() const { return m_bAlphaBlend; }
    NiD3DRenderPass* GetMaskPass() const { return m_spPass.get(); }

private:
    void BuildPass();

    NiRefPtr<NiD3DRenderPass> m_spPass;
    bool m_bAlphaBlend = true;
};

class MaskShader_NoAlphaBlend final : public MaskShader
{
    NI_DECLARE_TYPE_RECORD(MaskShader_NoAlphaBlend, MaskShader)

public:
    MaskShader_NoAlphaBlend();
    ~MaskShader_NoAlphaBlend() override;
};

// The shared shaders: made (with a reference) on the first call.
MaskShader* GetMaskShader();
MaskShader* GetMaskShaderNoAlphaBlend();
// Releases both shared shaders (the next Get makes new ones).
void ReleaseMaskShaders();
