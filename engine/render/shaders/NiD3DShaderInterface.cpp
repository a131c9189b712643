/*
 * Binds a shader to a renderer: Initialize goes through the virtual SetD3DRenderer to take over
 * device and render-state object, then marks the shader initialized, even when the renderer given
 * is null.
 */
#include "engine/render/shaders/NiD3DShaderInterface.h"

#include "engine/render/renderer/NiDX9Renderer.h"

NiD3DShaderInterface::~NiD3DShaderInterface()
{
    m_pkD3DRenderer = nullptr;
    m_pkRenderState = nullptr;
    m_kDevice.Reset();
}

void NiD3DShaderInterface::SetD3DRenderer(NiDX9Renderer* pkRenderer)
{
    m_pkD3DRenderer = pkRenderer;
    m_kDevice.Assign(pkRenderer ? pkRenderer->GetD3DDevice() : nullptr);
    m_pkRenderState = pkRenderer ? pkRenderer->GetRenderState() : nullptr;
}

bool NiD3DShaderInterface::Initialize(NiDX9Renderer* pkRenderer)
{
    SetD3DRenderer(pkRenderer);
    m_bInitialized = true;
    return true;
}
