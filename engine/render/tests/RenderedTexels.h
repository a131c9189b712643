#pragma once
// Test support: a small texture of given texels for the renderer to draw, and the texels of a
// texture the renderer drew into, read back through the device.
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A 2 x 2 texture of four texels (ARGB words), rows top first, without mipmaps.
inline NiRefPtr<NiSourceTexture> MakeTexture2x2(const uint32_t (&auiTexels)[4])
{
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(2, 2, PixelFormatDesc::BGRA32, 1, 1);
    std::memcpy(spPixels->GetPixels(), auiTexels, sizeof(auiTexels));
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiRefPtr<NiSourceTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs));
}

// The texels of level 0 of a rendered texture (0xAARRGGBB), read through a system-memory copy.
inline std::vector<uint32_t> ReadRenderedTexels(NiDX9Renderer& rkRenderer, NiTexture* pkTexture)
{
    auto* pkRendered = dynamic_cast<NiRenderedTexture*>(pkTexture);
    auto* pkData = pkRendered != nullptr ? static_cast<NiDX9BaseTextureData*>(pkRendered->GetRendererData()) : nullptr;
    if (pkData == nullptr)
        return {};
    auto* pkD3DTexture = static_cast<d3d9::IDirect3DTexture9*>(pkData->GetD3DTexture());
    d3d9::IDirect3DSurface9* pkLevel = nullptr;
    if (pkD3DTexture->GetSurfaceLevel(0, &pkLevel) != d3d9::D3D_OK)
        return {};
    d3d9::D3DSURFACE_DESC kDesc{};
    pkLevel->GetDesc(&kDesc);
    d3d9::IDirect3DDevice9* pkDevice = rkRenderer.GetD3DDevice();
    d3d9::IDirect3DSurface9* pkCopy = nullptr;
    std::vector<uint32_t> kTexels;
    if (pkDevice->CreateOffscreenPlainSurface(kDesc.Width, kDesc.Height, kDesc.Format, d3d9::D3DPOOL_SYSTEMMEM, &pkCopy,
                                              nullptr) == d3d9::D3D_OK &&
        pkDevice->GetRenderTargetData(pkLevel, pkCopy) == d3d9::D3D_OK)
    {
        d3d9::D3DLOCKED_RECT kLocked{};
        if (pkCopy->LockRect(&kLocked, nullptr, 0) == d3d9::D3D_OK)
        {
            for (uint32_t y = 0; y < kDesc.Height; ++y)
            {
                const auto* puiRow =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(kLocked.pBits) + y * kLocked.Pitch);
                kTexels.insert(kTexels.end(), puiRow, puiRow + kDesc.Width);
            }
            pkCopy->UnlockRect();
        }
    }
    if (pkCopy)
        pkCopy->Release();
    pkLevel->Release();
    return kTexels;
}
