#pragma once
// How the OpenGL device stores each Direct3D format: the GL internal format, the client format
// and type that carry its pixels in Direct3D's byte layout, and its block or pixel size.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstdint>

namespace d3d9
{
struct GLFormat
{
    uint32_t uiInternalFormat = 0;   // 0: the format cannot be stored
    uint32_t uiClientFormat = 0;
    uint32_t uiClientType = 0;
    uint32_t uiBytesPerPixel = 0;    // bytes per 4 x 4 block for compressed formats
    bool bCompressed = false;
    bool bDepth = false;
    bool bStencil = false;
    bool bRenderable = false;        // usable as a colour or depth target
};

// The storage of a format; uiInternalFormat 0 for formats the device does not offer.
GLFormat GetGLFormat(D3DFORMAT eFormat);
// Bytes of one row of pixels (or of 4-pixel-high blocks) and the number of such rows.
uint32_t GetGLFormatPitch(const GLFormat& kFormat, uint32_t uiWidth);
uint32_t GetGLFormatRows(const GLFormat& kFormat, uint32_t uiHeight);

// The GL comparison of a Direct3D comparison function (unknown values compare always).
uint32_t GetGLCompare(uint32_t uiFunc);
} // namespace d3d9
