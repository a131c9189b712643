#pragma once
// The window tests' pixel read-back: the renderer's front buffer copied into system memory, one
// 0x00RRGGBB value per pixel, row by row (alpha cleared). Empty when the copy cannot be made.
#include "engine/render/NiDX9Renderer.h"
#include "platform/gfx/Direct3DModule.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace windowtest
{
inline std::vector<uint32_t> ReadFrontBuffer(NiDX9Renderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight)
{
    using namespace d3d9;
    IDirect3DDevice9* pkDevice = pkRenderer->GetD3DDevice();
    D3DRef<IDirect3DSurface9> kCopy;
    if (pkDevice->CreateOffscreenPlainSurface(uiWidth, uiHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                              nullptr) != D3D_OK ||
        pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK)
        return {};
    D3DLOCKED_RECT kLocked;
    if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return {};
    std::vector<uint32_t> kPixels(uiWidth * uiHeight);
    for (uint32_t y = 0; y < uiHeight; ++y)
        std::memcpy(&kPixels[y * uiWidth], static_cast<uint8_t*>(kLocked.pBits) + y * kLocked.Pitch, uiWidth * 4);
    kCopy->UnlockRect();
    for (uint32_t& ruiPixel : kPixels)
        ruiPixel &= 0xFFFFFF;
    return kPixels;
}
}  // namespace windowtest
