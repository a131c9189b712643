/*
 * Puts one texture with its states and its coordinate transform on the device. ApplyStage takes
 * the renderer and stage limit from NiD3DShaderSystem, writes the group's states first, then the
 * coordinate index, the texture and the corrections that texture needs, and the transform last, so
 * the later writes win over the group's. Stages come from a pool and keep their emptied group
 * while they wait there. The hold on a named global constant depends on name and source together,
 * so both setters go through the same release and lookup.
 */
#include "engine/render/shaders/NiD3DTextureStage.h"

#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DObjectPool.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9TexturePreparer.h"

#include <cstring>

using namespace d3d9;

namespace
{
NiD3DObjectPool<NiD3DTextureStage>& StagePool()
{
    // Lives for the whole process: pooled items of one kind hold items of another.
    static auto* s_pkPool = new NiD3DObjectPool<NiD3DTextureStage>(8);
    return *s_pkPool;
}

D3DMATRIX Zero()
{
    return D3DMATRIX{};
}
} // namespace

NiD3DTextureStage::NiD3DTextureStage() : m_kMatrix(Zero()) {}

NiD3DTextureStage::~NiD3DTextureStage()
{
    ReleaseGlobal();
    NiD3DTextureStageGroup::Release(m_pkGroup);
}

void NiD3DTextureStage::SetGlobalTransformName(const char* pcName)
{
    // Must run before the name changes, because the release finds the held constant by its old
    // name.
    ReleaseGlobal();
    m_kGlobalTransformName = pcName ? pcName : "";
    // The name is kept even when the source is not global, so a later SetTransformSource can still
    // take the hold.
    if ((m_uiTransformSource & TTSRC_MASK) != TTSRC_GLOBAL || m_kGlobalTransformName.empty())
        return;
    if (GlobalShaderConstant* pkGlobal = NiD3DShaderFactory::FindGlobalShaderConstant(m_kGlobalTransformName.c_str()))
    {
        pkGlobal->IncRefCount();
        m_pkGlobal = pkGlobal;
    }
}

// The pointer is compared with what the factory now lists under the name, so a different constant
// registered under the same name does not lose a count it was never given here.
void NiD3DTextureStage::ReleaseGlobal()
{
    if (m_pkGlobal == nullptr)
        return;
    // The factory's release keeps its list and the count together; a factory that has gone
    // destroyed its constants itself.
    if (NiD3DShaderFactory::FindGlobalShaderConstant(m_kGlobalTransformName.c_str()) == m_pkGlobal)
        NiD3DShaderFactory::ReleaseGlobalShaderConstant(m_kGlobalTransformName.c_str());
    m_pkGlobal = nullptr;
}

NiD3DTextureStage* NiD3DTextureStage::Create()
{
    NiD3DTextureStage* pkStage = StagePool().Take();
    pkStage->m_bPooled = true;
    // A reused stage still has the group it was returned with, so a new one is made only when
    // there is none.
    if (pkStage->m_pkGroup == nullptr)
        pkStage->m_pkGroup = NiD3DTextureStageGroup::Create();
    return pkStage;
}

uint32_t NiD3DTextureStage::DecRefCount()
{
    if (--m_iRefCount > 0)
        return static_cast<uint32_t>(m_iRefCount);
    // Resets a count that went below zero, as when a stage from Create is released without having
    // been held (0 to -1), so the pool gets it back at 0.
    m_iRefCount = 0;
    if (m_bPooled)
    {
        ClearForPool();
        StagePool().Return(this);
    }
    else
    {
        delete this;
    }
    return 0;
}

void NiD3DTextureStage::ClearForPool()
{
    // Drops the texture reference now, so an idle stage in the pool does not keep a texture alive.
    m_spTexture = nullptr;
    if (m_pkGroup)
        m_pkGroup->Clear();
    m_uiStage = 0;
    m_uiTransformSource = 0;
    m_bUseTransform = false;
    m_uiTextureFlags = 0;
    m_usObjectTextureFlags = 0;
    // The release needs the name, so the name is cleared after it.
    ReleaseGlobal();
    m_kGlobalTransformName.clear();
}

NiD3DTextureStageGroup& NiD3DTextureStage::GetOrCreateStageGroup()
{
    if (m_pkGroup == nullptr)
        m_pkGroup = NiD3DTextureStageGroup::Create();
    return *m_pkGroup;
}

uint32_t NiD3DTextureStage::GetFreeCount() { return StagePool().GetFreeCount(); }

void NiD3DTextureStage::SetStageState(uint32_t uiState, DWORD uiValue, bool bSave)
{
    if (m_pkGroup == nullptr)
        m_pkGroup = NiD3DTextureStageGroup::Create();
    m_pkGroup->SetState(uiState, uiValue, bSave);
}

void NiD3DTextureStage::SetSamplerState(uint32_t uiState, DWORD uiValue, bool bSave, bool bMapValue)
{
    if (m_pkGroup == nullptr)
        m_pkGroup = NiD3DTextureStageGroup::Create();
    m_pkGroup->SetSamplerState(uiState, uiValue, bSave, bMapValue);
}

void NiD3DTextureStage::SetTransformSource(uint32_t uiSource)
{
    // Source 0 leaves the flag as it was; turning the transform off takes SetUseTransform.
    if (uiSource != 0)
        m_bUseTransform = true;
    m_uiTransformSource = uiSource;
    // A global source holds its named constant; any other lets a held one go.
    const std::string kName = m_kGlobalTransformName;
    // Passes a copy, since the callee overwrites the member string. The call drops the old hold
    // and takes a new one only if the new source is global; the name survives either way.
    SetGlobalTransformName(kName.c_str());
}

// Falls back to the stage's own index, not the one it is applied as: a stage with index 2 and no
// such state, applied as stage 0, reads coordinate set 2.
uint32_t NiD3DTextureStage::GetTexCoordIndex() const
{
    DWORD uiValue = 0;
    bool bSaved = false;
    if (m_pkGroup && m_pkGroup->GetState(D3DTSS_TEXCOORDINDEX, uiValue, bSaved))
        return uiValue;
    return m_uiStage;
}

uint32_t NiD3DTextureStage::ApplyStage(uint32_t uiStage)
{
    NiDX9Renderer* pkRenderer = NiD3DShaderSystem::GetRenderer();
    DX9RenderState* pkRenderState = pkRenderer ? pkRenderer->GetRenderState() : nullptr;
    if (pkRenderState == nullptr)
        return 0;
    const uint32_t uiStageLimit = NiD3DShaderSystem::GetMaxTextureBlendStages();
    if (m_pkGroup)
        m_pkGroup->Apply(*pkRenderState, uiStage, uiStageLimit);
    if (uiStage < uiStageLimit)
        pkRenderState->SetTextureStageState(uiStage, D3DTSS_TEXCOORDINDEX, GetTexCoordIndex());

    IDirect3DBaseTexture9* pkTexture = nullptr;
    bool bChanged = false, bMipmapped = false, bNonPow2 = false;
    if (m_spTexture && pkRenderer->GetTexturePreparer())
        pkTexture =
            pkRenderer->GetTexturePreparer()->PrepareForRendering(m_spTexture.get(), bChanged, bMipmapped, bNonPow2);
    // Also done with null, so that a texture from an earlier pass does not stay bound.
    pkRenderState->SetTexture(uiStage, pkTexture);
    if (pkTexture)
    {
        // Overrides the mip filter the group may just have set, as this texture has no mip chain
        // to filter.
        if (!bMipmapped)
            pkRenderState->SetSamplerState(uiStage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        const uint32_t uiFlags = pkRenderer->GetFlags();
        // Hardware with only conditional support takes non-power-of-two textures just with clamped
        // addressing and no texture wrapping, so both are forced here over the group's states.
        if (bNonPow2 && (uiFlags & NiDX9Renderer::NONPOW2_CONDITIONAL_TEXTURES) &&
            !(uiFlags & NiDX9Renderer::NONPOW2_TEXTURES))
        {
            pkRenderState->SetSamplerState(uiStage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            pkRenderState->SetSamplerState(uiStage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
            // Direct3D 9 numbers its sixteen wrap states in two runs: 128 to 135 for coordinate
            // sets 0 to 7, and 198 to 205 for sets 8 to 15.
            for (uint32_t uiWrap = 128; uiWrap <= 135; ++uiWrap)
                pkRenderState->SetRenderState(D3DRENDERSTATETYPE(uiWrap), 0);
            for (uint32_t uiWrap = 198; uiWrap <= 205; ++uiWrap)
                pkRenderState->SetRenderState(D3DRENDERSTATETYPE(uiWrap), 0);
        }
        ApplyTextureTransform(uiStage);
    }
    return 0;
}

bool NiD3DTextureStage::ComputeGeneratedMatrix(uint32_t uiKind, const D3DMATRIX& kInput, const D3DMATRIX& kInvView,
                                               D3DMATRIX& kOut)
{
    if (uiKind < TT_WORLD_PARALLEL || uiKind > TT_DIFFUSE_CUBE_MAP)
        return false;
    kOut = Zero();
    if (uiKind == TT_CAMERA_SPHERE_MAP)
    {
        kOut.m[1][1] = kOut.m[2][0] = kOut.m[3][0] = kOut.m[3][1] = 0.5f;
        return true;
    }
    // With row vectors the inverse view comes first: it takes camera space to world space, and the
    // input matrix then maps that to texture space. The fourth column stays zero.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kOut.m[r][c] = kInvView.m[r][0] * kInput.m[0][c] + kInvView.m[r][1] * kInput.m[1][c] +
                           kInvView.m[r][2] * kInput.m[2][c];
    // Only the two world projections depend on where the camera is; the other kinds use its
    // rotation alone. With an identity input and the camera at (10, 0, 5), the last row starts 10,
    // 0, 5 for TT_WORLD_PARALLEL but 0, 0, 0 for TT_SPECULAR_CUBE_MAP.
    const bool bWithCamera = uiKind == TT_WORLD_PARALLEL || uiKind == TT_WORLD_PERSPECTIVE;
    for (int c = 0; c < 3; ++c)
    {
        float fValue = kInput.m[3][c];
        if (bWithCamera)
            fValue += kInvView.m[3][0] * kInput.m[0][c] + kInvView.m[3][1] * kInput.m[1][c] +
                      kInvView.m[3][2] * kInput.m[2][c];
        kOut.m[3][c] = fValue;
    }
    return true;
}

void NiD3DTextureStage::ApplyTextureTransform(uint32_t uiStage)
{
    NiDX9Renderer* pkRenderer = NiD3DShaderSystem::GetRenderer();
    // Direct3D 9 has eight texture transforms, D3DTS_TEXTURE0 to D3DTS_TEXTURE7, so a higher stage
    // has no slot even if the limit allows it.
    if (uiStage >= NiD3DShaderSystem::GetMaxTextureBlendStages() || pkRenderer == nullptr || uiStage > 7)
        return;
    if (!m_bUseTransform)
    {
        pkRenderer->GetRenderState()->SetTextureStageState(uiStage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        return;
    }
    const auto eTransform = D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + uiStage);
    // The source word holds two fields: 0x20000001 splits into TTSRC_CONSTANT and kind 1,
    // TT_WORLD_PARALLEL.
    const uint32_t uiSource = m_uiTransformSource & TTSRC_MASK;
    const uint32_t uiKind = m_uiTransformSource & ~TTSRC_MASK;
    if (uiSource == TTSRC_NONE || (uiSource == TTSRC_CONSTANT && uiKind == TT_NONE))
    {
        pkRenderer->GetD3DDevice()->SetTransform(eTransform, &m_kMatrix);
        return;
    }
    D3DMATRIX kInput = m_kMatrix;
    if (uiSource == TTSRC_GLOBAL)
    {
        // The held global constant the shader libraries registered holds the matrix; a name
        // not registered when it was given (or too small a value) loads nothing.
        uint32_t uiSize = 0;
        const void* pvData = nullptr;
        // The value is fetched by name at each apply, so a changed constant takes effect on the
        // next one. Returning here leaves the device's earlier transform in place.
        if (m_pkGlobal == nullptr ||
            !NiD3DShaderFactory::GetGlobalShaderConstant(m_kGlobalTransformName.c_str(), uiSize, pvData) ||
            pvData == nullptr || uiSize < sizeof(D3DMATRIX))
            return;
        std::memcpy(&kInput, pvData, sizeof(D3DMATRIX));
        if (uiKind == TT_NONE)
        {
            pkRenderer->GetD3DDevice()->SetTransform(eTransform, &kInput);
            return;
        }
    }
    else if (uiSource != TTSRC_CONSTANT)
    {
        return;
    }
    D3DMATRIX kGenerated;
    // A kind above TT_DIFFUSE_CUBE_MAP gives false, and the device keeps the transform it had.
    if (ComputeGeneratedMatrix(uiKind, kInput, pkRenderer->GetD3DInvView(), kGenerated))
        pkRenderer->GetD3DDevice()->SetTransform(eTransform, &kGenerated);
}

void NiD3DTextureStage::DisableStage(uint32_t uiStage)
{
    NiDX9Renderer* pkRenderer = NiD3DShaderSystem::GetRenderer();
    DX9RenderState* pkRenderState = pkRenderer ? pkRenderer->GetRenderState() : nullptr;
    if (pkRenderState == nullptr)
        return;
    pkRenderState->DisableStages(uiStage, uiStage + 1, NiD3DShaderSystem::GetMaxTextureBlendStages());
}
