#pragma once
// The application's frame-buffer format ids and their Direct3D formats, and the depth-stencil
// formats the renderer chooses from, with their depth and stencil bits.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstdint>

namespace FramebufferFormat
{
// 0 chooses the default; 1 to 17 name a Direct3D format.
enum Id : uint32_t
{
    FBFMT_UNKNOWN = 0,
    FBFMT_R8G8B8 = 1,
    FBFMT_A8R8G8B8 = 2,
    FBFMT_X8R8G8B8 = 3,
    FBFMT_R5G6B5 = 4,
    FBFMT_X1R5G5B5 = 5,
    FBFMT_A1R5G5B5 = 6,
    FBFMT_A4R4G4B4 = 7,
    FBFMT_R3G3B2 = 8,
    FBFMT_A8 = 9,
    FBFMT_A8R3G3B2 = 10,
    FBFMT_X4R4G4B4 = 11,
    FBFMT_R16F = 12,
    FBFMT_G16R16F = 13,
    FBFMT_A16B16G16R16F = 14,
    FBFMT_R32F = 15,
    FBFMT_G32R32F = 16,
    FBFMT_A32B32G32R32F = 17,
    FBFMT_COUNT = 18,
};

// The Direct3D format of an id (D3DFMT_UNKNOWN for 0 and unknown ids).
d3d9::D3DFORMAT ToD3DFormat(uint32_t uiId);
// The id of a Direct3D format; 0 for formats without one.
uint32_t FromD3DFormat(d3d9::D3DFORMAT eFormat);
// The display format that goes with an id: 1 R8G8B8; 2, 3 X8R8G8B8; 4 R5G6B5; 5, 6 X1R5G5B5;
// 7, 11 X4R4G4B4; 8 R3G3B2; none for the others.
d3d9::D3DFORMAT DisplayFormatOf(uint32_t uiId);
} // namespace FramebufferFormat

// The depth-stencil formats in the order the renderer considers them; the index of a format is
// its entry in DepthStencilSupport.
constexpr uint32_t kDepthStencilFormatCount = 9;
extern const d3d9::D3DFORMAT kaeDepthStencilFormats[kDepthStencilFormatCount];
// Depth and stencil bits used when choosing (the float formats count as 0 and 0).
extern const uint8_t kaucDepthBits[kDepthStencilFormatCount];
extern const uint8_t kaucStencilBits[kDepthStencilFormatCount];
