// Renderer operations forwarded to the render-state object, the engine camera records, texture
// queries and the effect purge (the light manager keeps no per-effect data here).
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/DX9RenderState.h"
#include "engine/render/NiDX9Renderer.h"
#include "engine/render/NiDX9TexturePreparer.h"

using namespace d3d9;

// ---- Forwarded to the render-state object --------------------------------------------------------

void NiDX9Renderer::PurgeMaterial(NiMaterialProperty* pkMaterial)
{
    if (m_spRenderState)
        m_spRenderState->PurgeMaterial(pkMaterial);
}

bool NiDX9Renderer::GetCullSwap() const { return m_spRenderState && m_spRenderState->GetLeftRightSwap(); }

bool NiDX9Renderer::SetCullSwap(bool bCullSwap)
{
    if (!m_spRenderState)
        return false;
    m_spRenderState->SetLeftRightSwap(bCullSwap);
    return true;
}

float NiDX9Renderer::GetFarFogAmount() const { return m_spRenderState ? m_spRenderState->GetMaxFogValue() : 1.0f; }

void NiDX9Renderer::SetFarFogAmount(float fAmount)
{
    if (m_spRenderState)
        m_spRenderState->SetMaxFogValue(fAmount);
}

void NiDX9Renderer::ReleaseVertexShader(IDirect3DVertexShader9*& rpkShader)
{
    if (m_spRenderState)
        m_spRenderState->SetVertexShader(nullptr, false);
    if (rpkShader)
        rpkShader->Release();
    rpkShader = nullptr;
}

void NiDX9Renderer::ReleasePixelShader(IDirect3DPixelShader9*& rpkShader)
{
    if (m_spRenderState)
        m_spRenderState->SetPixelShader(nullptr, false);
    if (rpkShader)
        rpkShader->Release();
    rpkShader = nullptr;
}

// ---- Camera records of the engine --------------------------------------------------------------

void NiDX9Renderer::Do_SetCameraData(const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiPoint3&,
                                     const NiViewFrustum&, const NiCameraPort&)
{
    // The engine's frustum and port records are read here once the camera classes exist; until
    // then cameras reach the renderer through the NiDX9Frustum overload.
    EngineDebugOutput("NiDX9Renderer::SetCameraData> engine camera records are not readable yet\n");
}

void NiDX9Renderer::Do_SetScreenSpaceCameraData(const NiCameraPort* pkPort)
{
    if (pkPort == nullptr)
        SetScreenSpaceCameraData(nullptr);
    else
        EngineDebugOutput("NiDX9Renderer::SetScreenSpaceCameraData> engine camera ports are not readable yet\n");
}

// ---- Texture queries ---------------------------------------------------------------------------

bool NiDX9Renderer::QueryTextureManager(NiTexture*, uint32_t, void*) { return false; }

// ---- Effects ----------------------------------------------------------------------------------

void NiDX9Renderer::PurgeEffect(NiDynamicEffect*) {}

