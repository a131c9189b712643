/*
 * Adds up a vertex's byte size from its format bits: position first, then optional fields, then
 * texture sets.
 */
#include "platform/gfx/d3d/D3D9BufferTypes.h"

namespace d3d9
{
UINT D3DFVFVertexSize(DWORD dwFVF)
{
    UINT uiSize = 0;
    switch (dwFVF & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ: uiSize = 12; break;
    case D3DFVF_XYZRHW: uiSize = 16; break;
    case D3DFVF_XYZB1: uiSize = 16; break;
    case D3DFVF_XYZB2: uiSize = 20; break;
    case D3DFVF_XYZB3: uiSize = 24; break;
    case D3DFVF_XYZB4: uiSize = 28; break;
    case D3DFVF_XYZB5: uiSize = 32; break;
    default: return 0;
    }
    if (dwFVF & D3DFVF_NORMAL)
        uiSize += 12;
    if (dwFVF & D3DFVF_PSIZE)
        uiSize += 4;
    if (dwFVF & D3DFVF_DIFFUSE)
        uiSize += 4;
    if (dwFVF & D3DFVF_SPECULAR)
        uiSize += 4;
    // The count field holds a number, not flags: 0x200 shifts down to 2 sets, adding 16 bytes.
    uiSize += 8 * ((dwFVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    return uiSize;
}
}
