/*
 * Shows one cell of a geometry's base texture by scaling and shifting the texture coordinates in a
 * stage matrix. Initialize builds a single pass once; PreparePasses then refills that pass's
 * texture and matrix for each draw call, so the pass is shared state that holds only the latest
 * geometry's values. Until Initialize succeeds there is no pass, and PreparePasses answers 0.
 */
#include "client/world/ground/DynaminUV.h"

#include "engine/core/extradata/NiIntegerExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DTextureStage.h"

using namespace d3d9;

DynaminUV::DynaminUV()
{
    SetName("QZDynamicUV");
}

DynaminUV::~DynaminUV() = default;

bool DynaminUV::Initialize(NiDX9Renderer* pkRenderer)
{
    if (!NiD3DDefaultShader::Initialize(pkRenderer))
        return false;
    BuildPass();
    return true;
}

void DynaminUV::BuildPass()
{
    m_spPass = NiD3DRenderPass::Create();
    NiRefPtr<NiD3DTextureStage> spStage(NiD3DTextureStage::Create());
    spStage->SetTexture(nullptr);
    spStage->SetStageState(D3DTSS_TEXCOORDINDEX, 0);
    spStage->SetUseTransform(true);
    // Direct3D applies the stage's matrix only while this flag is set; 2 keeps two transformed
    // coordinates, u and v.
    spStage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, 2);
    spStage->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
    spStage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    spStage->SetStageState(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    spStage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    spStage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    spStage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_spPass->SetStage(0, spStage.get());
    m_spPass->SetRenderState(D3DRS_CULLMODE, 2, false);
    m_spPass->SetRenderState(D3DRS_ZENABLE, 1, false);
    m_spPass->SetRenderState(D3DRS_ZWRITEENABLE, 1, false);
    m_spPass->SetRenderState(D3DRS_ALPHABLENDENABLE, 1, false);
    // Source alpha against inverse source alpha. The alpha test further down drops fragments whose
    // alpha is below 16.
    m_spPass->SetRenderState(D3DRS_SRCBLEND, 5, false);
    m_spPass->SetRenderState(D3DRS_DESTBLEND, 6, false);
    m_spPass->SetRenderState(D3DRS_FOGENABLE, 1, false);
    m_spPass->SetRenderState(D3DRS_LIGHTING, 1, false);
    m_spPass->SetRenderState(D3DRS_ALPHATESTENABLE, 1, false);
    m_spPass->SetRenderState(D3DRS_ALPHAFUNC, 7, false);
    m_spPass->SetRenderState(D3DRS_ALPHAREF, 16, false);
}

// Cell 10 is column 2, row 1, which gives the offsets 0.25 and 0.125. Nothing clamps the number:
// cell 64 gives row 8 and a V offset of 1.0.
void DynaminUV::CellOffset(int32_t iCell, float& rfU, float& rfV)
{
    const int32_t iColumn = iCell % static_cast<int32_t>(kCellsPerRow);
    const int32_t iRow = iCell / static_cast<int32_t>(kCellsPerRow);
    rfU = static_cast<float>(iColumn) * kCellSize;
    rfV = static_cast<float>(iRow) * kCellSize;
}

uint32_t DynaminUV::PreparePasses(const NiD3DDrawCall& kCall)
{
    ClearPasses();
    if (!m_spPass)
        return 0;
    SetPass(0, m_spPass.get());
    SetPassCount(1);
    NiD3DTextureStage* pkStage = m_spPass->GetStage(0);
    if (pkStage == nullptr)
        return 0;
    NiTexture* pkTexture = nullptr;
    if (kCall.pkProperties != nullptr)
        if (const auto* pkTexturing = static_cast<const NiTexturingProperty*>(kCall.pkProperties->GetAt(NiProperty::TEXTURING)))
            if (const NiTexturingMap* pkBase = pkTexturing->GetBaseMap())
                pkTexture = pkBase->GetTexture();
    pkStage->SetTexture(pkTexture);
    D3DMATRIX& kMatrix = pkStage->GetTextureMatrix();
    // Back to identity first: the matrix still holds the previous geometry's cell, which would
    // otherwise carry over to one without "*icon".
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            kMatrix.m[i][j] = i == j ? 1.0f : 0.0f;
    const auto* pkIcon = kCall.pkGeometry != nullptr
                             ? dynamic_cast<const NiIntegerExtraData*>(kCall.pkGeometry->GetExtraData("*icon"))
                             : nullptr;
    if (pkIcon == nullptr)
        return 0;
    float fU = 0.0f;
    float fV = 0.0f;
    CellOffset(pkIcon->GetValue(), fU, fV);
    kMatrix.m[0][0] = kCellSize;
    kMatrix.m[1][1] = kCellSize;
    // Direct3D extends a two-component coordinate with a 1 in third place, so the offset belongs
    // in row 2, not row 3. For cell 10 the corner (1, 1) lands on (0.375, 0.25).
    kMatrix.m[2][0] = fU;
    kMatrix.m[2][1] = fV;
    return 1;
}
