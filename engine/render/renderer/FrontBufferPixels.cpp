/*
 * Reads the front buffer through a temporary system-memory surface and returns it as a tightly
 * packed array, or an empty one when a step fails.
 */
#include "engine/render/renderer/FrontBufferPixels.h"

#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <cstring>

using namespace d3d9;

std::vector<uint32_t> ReadFrontBufferPixels(NiDX9Renderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight,
                                            FrontBufferAlpha eAlpha)
{
    IDirect3DDevice9* pkDevice = pkRenderer != nullptr ? pkRenderer->GetD3DDevice() : nullptr;
    if (pkDevice == nullptr || uiWidth == 0 || uiHeight == 0)
        return {};
    D3DRef<IDirect3DSurface9> kCopy;
    // GetFrontBufferData accepts only an A8R8G8B8 destination, so the pixel layout is the same
    // whatever the display format.
    if (pkDevice->CreateOffscreenPlainSurface(uiWidth, uiHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(),
                                              nullptr) != D3D_OK ||
        pkDevice->GetFrontBufferData(0, kCopy.Get()) != D3D_OK)
        return {};
    D3DLOCKED_RECT kLocked;
    if (kCopy->LockRect(&kLocked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return {};
    std::vector<uint32_t> kPixels(size_t(uiWidth) * uiHeight);
    // Rows are copied singly because Pitch may exceed the row size: 100 pixels fill 400 bytes, yet
    // the next row may start at 512.
    for (uint32_t y = 0; y < uiHeight; ++y)
        std::memcpy(&kPixels[size_t(y) * uiWidth], static_cast<const uint8_t*>(kLocked.pBits) + size_t(y) * kLocked.Pitch,
                    size_t(uiWidth) * 4);
    kCopy->UnlockRect();
    if (eAlpha == FrontBufferAlpha::Drop)
        for (uint32_t& ruiPixel : kPixels)
            ruiPixel &= 0xFFFFFF;
    // 0xFF102030 has become 0x00102030 here when alpha is dropped.
    return kPixels;
}
