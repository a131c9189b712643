/*
 * Builds a fixed-function Direct3D 9 pass that multiplies a base texture by a mask, and refreshes
 * that pass for the geometry being drawn. The constructor sets up the stages and render states
 * once; PreparePasses then writes only what differs between draws, namely the two textures and the
 * base stage's texture matrix. The pass belongs to the shader object, and the two getters hand out
 * shared objects, so values from one draw stay in it until the next PreparePasses replaces them.
 * ReleaseMaskShaders drops the shared references.
 */
#include "client/world/mask/MaskShader.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "engine/core/extradata/NiBinaryExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstring>

using namespace d3d9;

namespace
{
// The engine filter-table row of the base stage.
constexpr uint32_t kMaskFilterMode = 2;
// TextureWin.cpp stores its rectangle under this same string; if the two differ, the lookup finds
// nothing and the matrix stays identity.
constexpr const char* kTextureMatrixName = "*texmat";

NiRefPtr<MaskShader>& SharedBlended()
{
    // The static starts out null and is filled by GetMaskShader, so no shader is built before it
    // is asked for.
    static NiRefPtr<MaskShader> s_spShader;
    return s_spShader;
}

NiRefPtr<MaskShader>& SharedOpaque()
{
    static NiRefPtr<MaskShader> s_spShader;
    return s_spShader;
}

NiTexture* MapTexture(const NiTexturingProperty* pkTexturing, uint32_t uiSlot)
{
    // A missing property or an empty map slot both end as a null texture, so PreparePasses needs
    // no checks of its own.
    const NiTexturingMap* pkMap = pkTexturing ? pkTexturing->GetMap(uiSlot) : nullptr;
    return pkMap ? pkMap->GetTexture() : nullptr;
}
} // namespace

MaskShader::MaskShader(bool bAlphaBlend) : m_bAlphaBlend(bAlphaBlend)
{
    // BuildPass reads m_bAlphaBlend for the name and the blend state, so it has to run after the
    // initialiser list has set it.
    BuildPass();
}

MaskShader::~MaskShader() = default;

void MaskShader::BuildPass()
{
    SetName(m_bAlphaBlend ? "QZPortrait" : "QZPortrait22");
    m_spPass = NiD3DRenderPass::Create();
    NiD3DTextureStage* pkBase = NiD3DTextureStage::Create();
    pkBase->SetStageState(D3DTSS_TEXCOORDINDEX, 0);
    pkBase->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // SELECTARG1 passes the texel through unchanged, so vertex colour has no effect although
    // COLORARG2 names it.
    pkBase->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pkBase->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkBase->SetStageState(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    pkBase->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pkBase->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pkBase->SetUseTransform(true);
    if (const D3DTEXTUREFILTERTYPE* peFilters = NiDX9Renderer::GetFilterModes(kMaskFilterMode))
    {
        // The index passed is one less than the D3D9 constant: D3DSAMP_MINFILTER is 6, so 5 goes
        // in. The row is read in the order min, mag, mip.
        pkBase->SetSamplerState(D3DSAMP_MINFILTER - 1, peFilters[0]);
        pkBase->SetSamplerState(D3DSAMP_MAGFILTER - 1, peFilters[1]);
        pkBase->SetSamplerState(D3DSAMP_MIPFILTER - 1, peFilters[2]);
    }
    m_spPass->SetStage(0, pkBase);
    NiD3DTextureStage* pkMask = NiD3DTextureStage::Create();
    // The mask samples the second texture coordinate set, so moving the base texture through its
    // matrix leaves the cut-out shape in place.
    pkMask->SetStageState(D3DTSS_TEXCOORDINDEX, 1);
    pkMask->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
    pkMask->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkMask->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
    pkMask->SetStageState(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pkMask->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pkMask->SetStageState(D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    m_spPass->SetStage(1, pkMask);
    m_spPass->SetRenderState(D3DRS_CULLMODE, 2, false);
    m_spPass->SetRenderState(D3DRS_ZENABLE, 0, false);
    m_spPass->SetRenderState(D3DRS_ZWRITEENABLE, 0, false);
    m_spPass->SetRenderState(D3DRS_ALPHABLENDENABLE, m_bAlphaBlend ? 1 : 0, false);
    // 5 is D3DBLEND_SRCALPHA and 6 is D3DBLEND_INVSRCALPHA: a result alpha of 0.25 gives a quarter
    // of the new colour and three quarters of the target. Both factors are idle when blending is
    // off.
    m_spPass->SetRenderState(D3DRS_SRCBLEND, 5, false);
    m_spPass->SetRenderState(D3DRS_DESTBLEND, 6, false);
    m_spPass->SetRenderState(D3DRS_FOGENABLE, 0, false);
    m_spPass->SetRenderState(D3DRS_LIGHTING, 0, false);
    m_spPass->SetRenderState(D3DRS_ALPHATESTENABLE, 1, false);
    // 7 is D3DCMP_GREATEREQUAL; against a reference of 0 it lets through any alpha value.
    m_spPass->SetRenderState(D3DRS_ALPHAFUNC, 7, false);
    m_spPass->SetRenderState(D3DRS_ALPHAREF, 0, false);
}

uint32_t MaskShader::PreparePasses(const NiD3DDrawCall& kCall)
{
    ClearPasses();
    SetPass(0, m_spPass.get());
    SetPassCount(1);
    const auto* pkTexturing =
        kCall.pkProperties ? static_cast<const NiTexturingProperty*>(kCall.pkProperties->GetAt(NiProperty::TEXTURING))
                           : nullptr;
    NiD3DTextureStage* pkBase = m_spPass->GetStage(0);
    NiD3DTextureStage* pkMask = m_spPass->GetStage(1);
    pkBase->SetTexture(MapTexture(pkTexturing, NiTexturingProperty::BASE_INDEX));
    // Without a dark map nothing is cut (an earlier draw's mask must not stay).
    pkMask->SetTexture(MapTexture(pkTexturing, NiTexturingProperty::DARK_INDEX));
    D3DMATRIX& rkMatrix = pkBase->GetTextureMatrix();
    // The matrix is reset on each call because the pass is reused; otherwise a geometry without a
    // rectangle would take over the previous one's offsets.
    rkMatrix = D3DMATRIX{};
    for (int i = 0; i < 4; ++i)
        rkMatrix.m[i][i] = 1.0f;
    const auto* pkRect = kCall.pkGeometry
                             ? dynamic_cast<const NiBinaryExtraData*>(kCall.pkGeometry->GetExtraData(kTextureMatrixName))
                             : nullptr;
    // Four floats: u offset, v offset, u scale, v scale; a shorter block is not a rectangle.
    if (pkRect && pkRect->GetData() && pkRect->GetSize() >= 16)
    {
        float afRect[4];
        std::memcpy(afRect, pkRect->GetData(), sizeof(afRect));
        // Coordinates act as the row vector (u, v, 1), so scales sit on the diagonal and offsets
        // in the third row. With offset 0.25 and scale 0.5, u = 1 becomes 1 * 0.5 + 0.25 = 0.75.
        rkMatrix.m[0][0] = afRect[2];
        rkMatrix.m[1][1] = afRect[3];
        rkMatrix.m[2][0] = afRect[0];
        rkMatrix.m[2][1] = afRect[1];
    }
    return 1;
}

MaskShader_NoAlphaBlend::MaskShader_NoAlphaBlend() : MaskShader(false) {}

MaskShader_NoAlphaBlend::~MaskShader_NoAlphaBlend() = default;

MaskShader* GetMaskShader()
{
    // The static keeps the reference; the caller receives a plain pointer and must not delete it.
    NiRefPtr<MaskShader>& rspShader = SharedBlended();
    if (!rspShader)
        rspShader = new MaskShader(true);
    return rspShader.get();
}

MaskShader* GetMaskShaderNoAlphaBlend()
{
    NiRefPtr<MaskShader>& rspShader = SharedOpaque();
    if (!rspShader)
        rspShader = new MaskShader_NoAlphaBlend();
    return rspShader.get();
}

void ReleaseMaskShaders()
{
    SharedBlended() = nullptr;
    SharedOpaque() = nullptr;
}
