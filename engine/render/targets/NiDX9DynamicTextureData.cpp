/*
 * Creates the single-level device texture behind a dynamic engine texture. Where the device
 * supports dynamic textures one lockable texture is enough; otherwise a plain default-pool texture
 * is paired with a system-memory staging texture of the same size and format.
 */
#include "engine/render/targets/NiDX9DynamicTextureData.h"

#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/D3DErrorName.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

NiDX9DynamicTextureData::NiDX9DynamicTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer)
    : NiDX9BaseTextureData(pkTexture, pkRenderer)
{
}

NiDX9DynamicTextureData::~NiDX9DynamicTextureData()
{
    // Runs before the base destructor, so the renderer drops its record while the Direct3D texture
    // is still held.
    if (m_pkRenderer)
        m_pkRenderer->RemoveDynamicTextureData(m_pkTexture, this);
}

NiDX9DynamicTextureData* NiDX9DynamicTextureData::Create(NiTexture* pkTexture)
{
    auto* pkRenderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    IDirect3DDevice9* pkDevice = pkRenderer ? pkRenderer->GetD3DDevice() : nullptr;
    // Without a renderer pkDevice is null as well, so this check also covers the uses of
    // pkRenderer below.
    if (pkTexture == nullptr || pkDevice == nullptr)
        return nullptr;
    const uint32_t uiWidth = pkTexture->GetWidth();
    const uint32_t uiHeight = pkTexture->GetHeight();
    const PixelFormatDesc* pkFormat =
        pkRenderer->FindRenderedFormat(pkTexture->GetFormatPreferences(), NiDX9Renderer::TEXTURE_SOURCE);
    if (pkFormat == nullptr || uiWidth == 0 || uiHeight == 0)
    {
        EngineDebugOutput("NiDX9DynamicTextureData::CreateSurf> Failed CreateImageSurface - %s",
                          D3DErrorName(D3DERR_INVALIDCALL));
        return nullptr;
    }
    const D3DFORMAT eFormat = NiDX9Renderer::D3DFormatFromDesc(*pkFormat);
    const bool bDynamic = pkRenderer->GetDynamicTexturesCapable();
    IDirect3DTexture9* pkTextureOut = nullptr;
    HRESULT hr = pkDevice->CreateTexture(uiWidth, uiHeight, 1, bDynamic ? D3DUSAGE_DYNAMIC : 0, eFormat,
                                         D3DPOOL_DEFAULT, &pkTextureOut, nullptr);
    // Wrapped before hr is tested, so the device texture is released if creating the staging
    // texture fails.
    D3DRef<IDirect3DTexture9> kTexture(pkTextureOut);
    D3DRef<IDirect3DTexture9> kStaging;
    if (Succeeded(hr) && !bDynamic)
        hr = pkDevice->CreateTexture(uiWidth, uiHeight, 1, 0, eFormat, D3DPOOL_SYSTEMMEM, kStaging.Out(), nullptr);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9DynamicTextureData::CreateSurf> Failed CreateImageSurface - %s", D3DErrorName(hr));
        return nullptr;
    }
    auto* pkData = new NiDX9DynamicTextureData(pkTexture, pkRenderer);
    pkData->m_kPixelFormat = *pkFormat;
    pkData->m_kD3DTexture.Reset(kTexture.Get());
    // Reset added no reference, yet kTexture releases one on return: the count goes from 1 to 2
    // here and back to 1.
    kTexture.Get()->AddRef();
    pkData->m_kStaging = kStaging;
    pkData->m_uiWidth = uiWidth;
    pkData->m_uiHeight = uiHeight;
    pkData->m_uiLevels = 1;
    // From here the texture owns the data; the returned pointer is not the caller's to delete.
    pkTexture->SetRendererData(pkData);
    return pkData;
}
