/*
 * Maps between frame-buffer ids and Direct3D formats through one table indexed by id, which
 * FromD3DFormat searches backwards, so both directions agree as long as its order follows the
 * enum.
 */
#include "engine/render/renderer/FramebufferFormat.h"

using namespace d3d9;

namespace
{
// The position is the id: entry 4 must be R5G6B5 because FBFMT_R5G6B5 is 4.
constexpr D3DFORMAT kaeFramebufferD3DFormats[FramebufferFormat::FBFMT_COUNT] = {
    D3DFMT_UNKNOWN,  D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,      D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
    D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2,   D3DFMT_A8,            D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4,
    D3DFMT_R16F,     D3DFMT_G16R16F,  D3DFMT_A16B16G16R16F, D3DFMT_R32F,     D3DFMT_G32R32F, D3DFMT_A32B32G32R32F};
} // namespace

const D3DFORMAT kaeDepthStencilFormats[kDepthStencilFormatCount] = {
    D3DFMT_D16_LOCKABLE, D3DFMT_D32,           D3DFMT_D15S1,  D3DFMT_D24S8, D3DFMT_D24X8,
    D3DFMT_D24X4S4,      D3DFMT_D32F_LOCKABLE, D3DFMT_D24FS8, D3DFMT_D16};
// Parallel to kaeDepthStencilFormats, so the three arrays change together: index 3 is D24S8 with
// 24 and 8 bits.
const uint8_t kaucDepthBits[kDepthStencilFormatCount] = {16, 32, 15, 24, 24, 24, 0, 0, 16};
const uint8_t kaucStencilBits[kDepthStencilFormatCount] = {0, 0, 1, 8, 0, 4, 0, 0, 0};

namespace FramebufferFormat
{
D3DFORMAT ToD3DFormat(uint32_t uiId) { return uiId < FBFMT_COUNT ? kaeFramebufferD3DFormats[uiId] : D3DFMT_UNKNOWN; }

uint32_t FromD3DFormat(D3DFORMAT eFormat)
{
    if (eFormat == D3DFMT_UNKNOWN)
        return FBFMT_UNKNOWN;
    for (uint32_t uiId = 1; uiId < FBFMT_COUNT; ++uiId)
        if (kaeFramebufferD3DFormats[uiId] == eFormat)
            return uiId;
    return FBFMT_UNKNOWN;
}

// Alpha variants share the display format of the same layout without alpha, as a display mode has
// no alpha channel: id 2 gives X8R8G8B8. For UNKNOWN, CreateDefaultRenderTargetGroup takes the
// desktop format instead.
D3DFORMAT DisplayFormatOf(uint32_t uiId)
{
    switch (uiId)
    {
    case FBFMT_R8G8B8:
        return D3DFMT_R8G8B8;
    case FBFMT_A8R8G8B8:
    case FBFMT_X8R8G8B8:
        return D3DFMT_X8R8G8B8;
    case FBFMT_R5G6B5:
        return D3DFMT_R5G6B5;
    case FBFMT_X1R5G5B5:
    case FBFMT_A1R5G5B5:
        return D3DFMT_X1R5G5B5;
    case FBFMT_A4R4G4B4:
    case FBFMT_X4R4G4B4:
        return D3DFMT_X4R4G4B4;
    case FBFMT_R3G3B2:
        return D3DFMT_R3G3B2;
    default:
        return D3DFMT_UNKNOWN;
    }
}
} // namespace FramebufferFormat
