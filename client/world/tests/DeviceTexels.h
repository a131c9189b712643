#pragma once
// The level 0 of a texture as the device holds it, for the world tests that check a texture's
// pixels live in the renderer alone.
#include "engine/core/texture/NiTexture.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace worldtest
{
// 0xAARRGGBB values, rows top first; empty when the texture has no 32-bit device level to read.
inline std::vector<uint32_t> DeviceTexels(NiTexture* pkTexture)
{
    auto* pkData = pkTexture != nullptr ? dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData()) : nullptr;
    d3d9::IDirect3DBaseTexture9* pkBase = pkData != nullptr ? pkData->GetD3DTexture() : nullptr;
    if (pkBase == nullptr || pkBase->GetType() != d3d9::D3DRTYPE_TEXTURE)
        return {};
    auto* pkLevels = static_cast<d3d9::IDirect3DTexture9*>(pkBase);
    d3d9::D3DSURFACE_DESC kDesc{};
    if (pkLevels->GetLevelDesc(0, &kDesc) != d3d9::D3D_OK || kDesc.Format != d3d9::D3DFMT_A8R8G8B8)
        return {};
    d3d9::D3DLOCKED_RECT kLocked{};
    if (pkLevels->LockRect(0, &kLocked, nullptr, d3d9::D3DLOCK_READONLY) != d3d9::D3D_OK)
        return {};
    std::vector<uint32_t> kOut(static_cast<size_t>(kDesc.Width) * kDesc.Height);
    for (uint32_t y = 0; y < kDesc.Height; ++y)
        std::memcpy(kOut.data() + static_cast<size_t>(y) * kDesc.Width,
                    static_cast<const uint8_t*>(kLocked.pBits) + static_cast<ptrdiff_t>(y) * kLocked.Pitch,
                    static_cast<size_t>(kDesc.Width) * 4);
    pkLevels->UnlockRect(0);
    return kOut;
}
} // namespace worldtest
