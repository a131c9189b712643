// Device loss, the reset sequence and Recreate; the shaders told about device loss.
#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/texture/NiRenderedCubeMap.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/targets/NiDX9AdditionalDepthStencilBufferData.h"
#include "engine/render/geometry/NiDX9BufferGroup.h"
#include "engine/render/targets/NiDX9ImplicitBufferData.h"
#include "engine/render/geometry/NiDX9IndexBufferManager.h"
#include "engine/render/renderer/NiDX9LightManager.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>

using namespace d3d9;

bool NiDX9Renderer::LostDeviceRestore()
{
    if (!m_kDevice)
        return false;
    const HRESULT hr = m_kDevice->TestCooperativeLevel();
    // After a failed reset the device stays flagged lost and the next frame tries again. A device
    // whose reset was refused (its parameters, its memory) need not report itself lost, so a
    // device that answers usable while the flag is set is reset as well; else frames would run on
    // the surfaces the failed reset released and never end their scene.
    if (hr == D3DERR_DEVICENOTRESET || (Succeeded(hr) && m_bDeviceLost))
    {
        const bool bReset = ResetDevice();
        m_bDeviceLost = !bReset;
        return bReset;
    }
    if (hr == D3DERR_DEVICELOST)
    {
        m_bDeviceLost = true;
        return false;
    }
    return true;
}

bool NiDX9Renderer::ResetDevice()
{
    NiDX9ImplicitBufferData* pkImplicit = GetDefaultImplicitBufferData();
    if (!m_kDevice || pkImplicit == nullptr)
        return false;

    // 1. Device objects of the managers.
    if (m_spLightManager)
        m_spLightManager->ReleaseAllLights();
    if (m_spIBManager)
        m_spIBManager->Purge();
    if (m_spVBManager)
        m_spVBManager->ReleaseAllVertexBuffers();

    // 2. Render targets 1 to 3.
    for (uint32_t i = 1; i < NiDX92DBufferData::kMaxBoundTargets; ++i)
        NiDX92DBufferData::ClearRenderTarget(m_kDevice.Get(), i);

    // 3. The surfaces of every on-screen group.
    for (auto& kEntry : m_kOnscreenGroups)
    {
        NiRenderTargetGroup* pkGroup = kEntry.second.get();
        if (NiDX92DBufferData* pkData = BufferDataOf(pkGroup->GetBuffer(0)))
            pkData->Shutdown();
        if (NiDX92DBufferData* pkDepth = BufferDataOf(pkGroup->GetDepthStencilBuffer()))
            pkDepth->Shutdown();
    }

    // 4. Rendered and dynamic textures keep their entries without device data (their data
    // leaves the maps as it goes; the copies put them back in step 11).
    const std::vector<NiRenderedTexture*> kRendered = m_kRenderedTextures;
    const std::vector<NiRenderedCubeMap*> kRenderedCubes = m_kRenderedCubeMaps;
    const std::vector<NiTexture*> kDynamic = m_kDynamicTextures;
    for (NiRenderedTexture* pkTexture : kRendered)
        PurgeTexture(pkTexture);
    for (NiRenderedCubeMap* pkCubeMap : kRenderedCubes)
        PurgeTexture(pkCubeMap);
    for (NiTexture* pkTexture : kDynamic)
        PurgeTexture(pkTexture);

    // 5. Additional depth-stencil surfaces.
    NiDX9AdditionalDepthStencilBufferData::ShutdownAll();

    // 6. Shaders and the volatile buffers.
    for (NiD3DShaderInterface* pkShader : std::vector<NiD3DShaderInterface*>(m_kNotifiedShaders))
        pkShader->HandleDeviceLost();
    if (m_pkVolatileGroup)
        m_pkVolatileGroup->Purge();

    // 7. The device itself.
    if (Failed(m_kDevice->Reset(&pkImplicit->GetPresentParameters())))
        return false;
    ++m_uiResetCount;

    // 8. The surfaces again.
    for (auto& kEntry : m_kOnscreenGroups)
    {
        NiRenderTargetGroup* pkGroup = kEntry.second.get();
        if (NiDX92DBufferData* pkData = BufferDataOf(pkGroup->GetBuffer(0)))
            pkData->Recreate(m_kDevice.Get());
        if (NiDX92DBufferData* pkDepth = BufferDataOf(pkGroup->GetDepthStencilBuffer()))
            pkDepth->Recreate(m_kDevice.Get());
    }

    // 9.
    m_pkCurrentRenderTargetGroup = m_pkCurrentOnscreenGroup;

    // 10. Texture defaults for the reset device.
    if (!InitializeTextureDefaults())
    {
        EngineDebugOutput("NiDX9Renderer::Recreate> Could not initialize texture defaults - FAILING\n");
        return false;
    }

    // 11. Device data of rendered and dynamic textures, additional depth-stencil surfaces.
    for (NiRenderedTexture* pkTexture : kRendered)
        CreateRenderedTextureRendererData(pkTexture);
    for (NiRenderedCubeMap* pkCubeMap : kRenderedCubes)
        CreateRenderedCubeMapRendererData(pkCubeMap);
    for (NiTexture* pkTexture : kDynamic)
        CreateDynamicTextureRendererData(pkTexture);
    NiDX9AdditionalDepthStencilBufferData::RecreateAll(m_kDevice.Get());

    // 12. Shaders, states and lighting.
    for (NiD3DShaderInterface* pkShader : std::vector<NiD3DShaderInterface*>(m_kNotifiedShaders))
        pkShader->HandleDeviceReset();
    if (m_spRenderState)
        m_spRenderState->InitRenderModes();
    if (m_spLightManager)
        m_spLightManager->ResetLightingState();
    return true;
}

uint32_t NiDX9Renderer::Recreate(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiUseFlags, HWND hDeviceWindow,
                                 uint32_t uiFramebufferFormat, uint32_t uiDepthStencilFormat,
                                 uint32_t uiPresentationInterval, uint32_t uiSwapEffect, uint32_t uiFramebufferMode,
                                 uint32_t uiBackBufferCount, uint32_t uiRefreshRate)
{
    NiDX9ImplicitBufferData* pkImplicit = GetDefaultImplicitBufferData();
    if (!m_kDevice || pkImplicit == nullptr)
        return RECREATESTATUS_FAILED;
    D3DPRESENT_PARAMETERS& kParameters = pkImplicit->GetPresentParameters();
    const D3DPRESENT_PARAMETERS kSaved = kParameters;
    if (!InitializePresentParams(kParameters, uiWidth, uiHeight, uiUseFlags, hDeviceWindow, uiFramebufferFormat,
                                 uiDepthStencilFormat, uiPresentationInterval, uiSwapEffect, uiFramebufferMode,
                                 uiBackBufferCount, uiRefreshRate))
    {
        kParameters = kSaved;
        return RECREATESTATUS_FAILED;
    }
    kParameters.hDeviceWindow = hDeviceWindow;

    if (ResetDevice())
    {
        m_bDeviceLost = false;
        return RECREATESTATUS_OK;
    }
    EngineDebugOutput("NiDX9Renderer::Recreate> Could not reset device to desired parameters - trying to recover "
                      "original values\n");
    kParameters = kSaved;
    if (ResetDevice())
    {
        m_bDeviceLost = false;
        return RECREATESTATUS_RESTORED;
    }
    EngineDebugOutput("NiDX9Renderer::Recreate> Could not recover original presentation parameters\n");
    m_bDeviceLost = true;
    return RECREATESTATUS_FAILED;
}

void NiDX9Renderer::AddShaderForDeviceNotification(NiD3DShaderInterface* pkShader)
{
    // A shader is listed once: one removal (its destructor's) must leave no entry behind.
    if (pkShader && std::find(m_kNotifiedShaders.begin(), m_kNotifiedShaders.end(), pkShader) == m_kNotifiedShaders.end())
        m_kNotifiedShaders.push_back(pkShader);
}

void NiDX9Renderer::RemoveShaderForDeviceNotification(NiD3DShaderInterface* pkShader)
{
    auto kIt = std::find(m_kNotifiedShaders.begin(), m_kNotifiedShaders.end(), pkShader);
    if (kIt == m_kNotifiedShaders.end())
        return;
    pkShader->SetD3DRenderer(nullptr);
    m_kNotifiedShaders.erase(kIt);
}

void NiDX9Renderer::ReleaseAllNotifiedShaders()
{
    while (!m_kNotifiedShaders.empty())
    {
        NiD3DShaderInterface* pkShader = m_kNotifiedShaders.front();
        m_kNotifiedShaders.erase(m_kNotifiedShaders.begin());
        pkShader->ReleaseDeviceObjects();
        pkShader->SetD3DRenderer(nullptr);
    }
}
