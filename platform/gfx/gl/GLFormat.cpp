/*
 * Translates Direct3D formats and compare functions to their GL counterparts and works out the
 * memory size of image rows. GetGLFormat supplies the description that GetGLFormatPitch and
 * GetGLFormatRows take; pitch times rows is the byte size of one tightly packed image.
 */
#include "platform/gfx/gl/GLFormat.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace d3d9
{
// The first three values are GL's internal format, pixel format and component type, then the byte
// size. Direct3D names channels from the highest bit down, so A8R8G8B8 lies in little-endian
// memory as B, G, R, A and is read as GL_BGRA.
GLFormat GetGLFormat(D3DFORMAT eFormat)
{
    switch (eFormat)
    {
    case D3DFMT_A8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false, false, true};
    case D3DFMT_X8R8G8B8:
        // The source still has four bytes per pixel, but the GL_RGB8 storage drops the X byte, so
        // sampling gives an alpha of 1.
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false, false, true};
    case D3DFMT_R5G6B5:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, false, false, true};
    case D3DFMT_X1R5G5B5:
        return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false, false, true};
    case D3DFMT_A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false, false, true};
    case D3DFMT_A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false, false, false, true};
    case D3DFMT_A8:
        return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 1, false, false, false, false};
    case D3DFMT_L8:
        return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, false, false, false, false};
    case D3DFMT_A8L8:
        return {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2, false, false, false, false};
    case D3DFMT_V8U8:
        return {GL_RG8_SNORM, GL_RG, GL_BYTE, 2, false, false, false, false};
    case D3DFMT_R16F:
        return {GL_R16F, GL_RED, GL_HALF_FLOAT, 2, false, false, false, true};
    case D3DFMT_G16R16F:
        return {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, false, false, false, true};
    case D3DFMT_A16B16G16R16F:
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, false, false, true};
    case D3DFMT_R32F:
        return {GL_R32F, GL_RED, GL_FLOAT, 4, false, false, false, true};
    case D3DFMT_G32R32F:
        return {GL_RG32F, GL_RG, GL_FLOAT, 8, false, false, false, true};
    case D3DFMT_A32B32G32R32F:
        return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, false, false, true};
    case D3DFMT_DXT1:
        // For compressed formats the size is that of a 4 x 4 block, not a pixel, and the pixel
        // format and type are 0 because compressed uploads take neither.
        return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, true, false, false, false};
    case D3DFMT_DXT3:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, true, false, false, false};
    case D3DFMT_DXT5:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, true, false, false, false};
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false, true, false, true};
    case D3DFMT_D24X8:
        return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, false, true, false, true};
    case D3DFMT_D32:
        return {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, false, true, false, true};
    case D3DFMT_D24S8:
        return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, true, true, true};
    default:
        return {};
    }
}

// A width of 10 gives 3 blocks x 8 = 24 bytes in DXT1 and 40 bytes in A8R8G8B8. Rows are not
// padded: 3 pixels of R5G6B5 are 6 bytes.
uint32_t GetGLFormatPitch(const GLFormat& kFormat, uint32_t uiWidth)
{
    if (kFormat.bCompressed)
        return ((uiWidth + 3) / 4) * kFormat.uiBytesPerPixel;
    return uiWidth * kFormat.uiBytesPerPixel;
}

// Counts rows of blocks for compressed formats, rounding up, so a mip level 1 or 2 pixels high
// still has one row.
uint32_t GetGLFormatRows(const GLFormat& kFormat, uint32_t uiHeight)
{
    return kFormat.bCompressed ? (uiHeight + 3) / 4 : uiHeight;
}
// D3DCMP_ALWAYS and unknown values both end at GL_ALWAYS.
uint32_t GetGLCompare(uint32_t uiFunc)
{
    switch (uiFunc)
    {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    }
    return GL_ALWAYS;
}
} // namespace d3d9
