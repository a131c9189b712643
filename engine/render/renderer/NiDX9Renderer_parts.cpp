// Renderer operations forwarded to the render-state object, the engine camera records, texture
// queries and the effect purge (a light leaves the light manager).
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/core/scene/culling/NiCameraPort.h"
#include "engine/core/scene/lights/NiLight.h"
#include "engine/core/scene/culling/NiViewFrustum.h"
#include "engine/render/renderer/NiDX9LightManager.h"
#include "engine/render/targets/NiDX9TexturePreparer.h"

using namespace d3d9;

// ---- Forwarded to the render-state object --------------------------------------------------------

void NiDX9Renderer::PurgeMaterial(NiMaterialProperty* pkMaterial)
{
    if (m_spRenderState)
        m_spRenderState->PurgeMaterial(pkMaterial);
}

bool NiDX9Renderer::GetCullSwap() const { return m_spRenderState && m_spRenderState->GetLeftRightSwap(); }

// Returns whether the value reached the render state, not the previous setting; false means there
// is no render state and the flag was dropped.
bool NiDX9Renderer::SetCullSwap(bool bCullSwap)
{
    if (!m_spRenderState)
        return false;
    m_spRenderState->SetLeftRightSwap(bCullSwap);
    return true;
}

// Without a render state the answer is 1.0.
float NiDX9Renderer::GetFarFogAmount() const { return m_spRenderState ? m_spRenderState->GetMaxFogValue() : 1.0f; }

void NiDX9Renderer::SetFarFogAmount(float fAmount)
{
    if (m_spRenderState)
        m_spRenderState->SetMaxFogValue(fAmount);
}

// The shader pointer is taken by reference so that the caller's copy is nulled too, and a second
// call finds nothing left to release.
void NiDX9Renderer::ReleaseVertexShader(IDirect3DVertexShader9*& rpkShader)
{
    // Unbinding comes before Release, so that the render state no longer has this shader set when
    // its reference is given up. Whatever vertex shader is current is unbound, even when rpkShader
    // is null or a different one.
    if (m_spRenderState)
        m_spRenderState->SetVertexShader(nullptr, false);
    if (rpkShader)
        rpkShader->Release();
    rpkShader = nullptr;
}

void NiDX9Renderer::ReleasePixelShader(IDirect3DPixelShader9*& rpkShader)
{
    // Same order as for vertex shaders: unbind first, then release, then null the caller's
    // pointer.
    if (m_spRenderState)
        m_spRenderState->SetPixelShader(nullptr, false);
    if (rpkShader)
        rpkShader->Release();
    rpkShader = nullptr;
}

// ---- Camera records of the engine --------------------------------------------------------------

namespace
{
// Copies the four edges by name, so the two records need not share a memory layout. Both camera
// functions below convert their port here.
NiDX9Viewport ViewportFromPort(const NiCameraPort& kPort)
{
    NiDX9Viewport kViewport;
    kViewport.fLeft = kPort.m_fLeft;
    kViewport.fRight = kPort.m_fRight;
    kViewport.fTop = kPort.m_fTop;
    kViewport.fBottom = kPort.m_fBottom;
    return kViewport;
}
} // namespace

void NiDX9Renderer::Do_SetCameraData(const NiPoint3& kWorldLoc, const NiPoint3& kWorldDir, const NiPoint3& kWorldUp,
                                     const NiPoint3& kWorldRight, const NiViewFrustum& kFrustum,
                                     const NiCameraPort& kPort)
{
    // The engine's frustum is copied field by field into the renderer's own record, bOrtho
    // included, and goes on to SetCameraData together with the converted port; the vectors pass
    // through unchanged.
    NiDX9Frustum kDX9Frustum;
    kDX9Frustum.fLeft = kFrustum.m_fLeft;
    kDX9Frustum.fRight = kFrustum.m_fRight;
    kDX9Frustum.fTop = kFrustum.m_fTop;
    kDX9Frustum.fBottom = kFrustum.m_fBottom;
    kDX9Frustum.fNear = kFrustum.m_fNear;
    kDX9Frustum.fFar = kFrustum.m_fFar;
    kDX9Frustum.bOrtho = kFrustum.m_bOrtho;
    SetCameraData(kWorldLoc, kWorldDir, kWorldUp, kWorldRight, kDX9Frustum, ViewportFromPort(kPort));
}

void NiDX9Renderer::Do_SetScreenSpaceCameraData(const NiCameraPort* pkPort)
{
    if (pkPort == nullptr)
    {
        // A null port is handed on as null instead of being replaced by a default, so the choice
        // of what it means stays with SetScreenSpaceCameraData.
        SetScreenSpaceCameraData(nullptr);
        return;
    }
    // The converted port lives on this stack frame, so its address is good only until the call
    // below returns.
    const NiDX9Viewport kViewport = ViewportFromPort(*pkPort);
    SetScreenSpaceCameraData(&kViewport);
}

// ---- Texture queries ---------------------------------------------------------------------------

bool NiDX9Renderer::QueryTextureManager(NiTexture*, uint32_t, void*) { return false; }

// ---- Effects ----------------------------------------------------------------------------------

void NiDX9Renderer::PurgeEffect(NiDynamicEffect* pkEffect)
{
    // Called from the light's destructor too: only the type record (answered by NiLight) is asked.
    if (m_spLightManager && pkEffect && IsKindOf(&NiLight::ms_kTypeRecord, pkEffect))
        m_spLightManager->RemoveLight(static_cast<NiLight*>(pkEffect));
}

