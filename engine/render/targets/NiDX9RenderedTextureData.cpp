/*
 * Builds a texture that can be rendered to and wraps its surface as the buffer of a rendered
 * texture. Create goes from format choice to Direct3D texture to buffer data, and registers the
 * result once all of that has succeeded. As in the cube version, which derives from this class,
 * the renderer pointer stays null until then and the destructor tests it.
 */
#include "engine/render/targets/NiDX9RenderedTextureData.h"

#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/render/renderer/D3DErrorName.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9TextureBufferData.h"

using namespace d3d9;

NiDX9RenderedTextureData::NiDX9RenderedTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer)
    : NiDX9BaseTextureData(pkTexture, pkRenderer)
{
}

NiDX9RenderedTextureData::~NiDX9RenderedTextureData()
{
    if (m_pkRenderer)
        m_pkRenderer->RemoveRenderedTextureData(m_pkTexture, this);
}

NiDX9RenderedTextureData* NiDX9RenderedTextureData::Create(NiRenderedTexture* pkTexture, NiDX9Renderer* pkRenderer)
{
    IDirect3DDevice9* pkDevice = pkRenderer ? pkRenderer->GetD3DDevice() : nullptr;
    if (pkTexture == nullptr || pkDevice == nullptr)
        return nullptr;
    const PixelFormatDesc* pkFormat =
        pkRenderer->FindRenderedFormat(pkTexture->GetFormatPreferences(), NiDX9Renderer::TEXTURE_RENDERED);
    IDirect3DTexture9* pkD3DTexture = nullptr;
    // With no matching format the call is skipped and the result is D3DERR_INVALIDCALL, which
    // keeps pkFormat from being dereferenced while null.
    const HRESULT hr = pkFormat ? pkDevice->CreateTexture(pkTexture->GetWidth(), pkTexture->GetHeight(), 1,
                                                          D3DUSAGE_RENDERTARGET, NiDX9Renderer::D3DFormatFromDesc(*pkFormat),
                                                          D3DPOOL_DEFAULT, &pkD3DTexture, nullptr)
                                : D3DERR_INVALIDCALL;
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9RenderedTextureData::CreateSurf> Failed CreateImageSurface - %s", D3DErrorName(hr));
        return nullptr;
    }
    auto* pkData = new NiDX9RenderedTextureData(pkTexture, nullptr);
    pkData->m_kPixelFormat = *pkFormat;
    pkData->m_kD3DTexture.Reset(pkD3DTexture);
    pkData->m_uiWidth = pkTexture->GetWidth();
    pkData->m_uiHeight = pkTexture->GetHeight();
    pkData->m_uiLevels = 1;
    // Create receives the texture's present buffer by reference and may put another in its place,
    // so the result is stored back with SetBuffer.
    NiRefPtr<Ni2DBuffer> spBuffer = pkTexture->GetBuffer();
    if (!NiDX9TextureBufferData::Create(pkD3DTexture, spBuffer))
    {
        EngineDebugOutput("NiDX9RenderedTextureData::Create> Failed NiDX92DBufferData::Create - %s",
                          D3DErrorName(D3DERR_INVALIDCALL));
        delete pkData;
        return nullptr;
    }
    pkTexture->SetBuffer(spBuffer.get());
    // Set only now, so the delete above runs the destructor with a null renderer and removes
    // nothing from its map.
    pkData->m_pkRenderer = pkRenderer;
    pkTexture->SetRendererData(pkData);
    return pkData;
}
