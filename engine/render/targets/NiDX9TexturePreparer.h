#pragma once
// NiDX9TexturePreparer: how the renderer gets a texture's Direct3D object while drawing. Source
// textures get their renderer data on first use (under the renderer's texture-creation lock) and
// are copied again when their image changed; rendered and dynamic textures answer their data's
// texture. Owned by the renderer; main thread.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>

class NiDX9Renderer;
class NiTexture;

class NiDX9TexturePreparer
{
public:
    explicit NiDX9TexturePreparer(NiDX9Renderer* pkRenderer);
    ~NiDX9TexturePreparer();

    // The Direct3D texture to bind, or null. rbChanged: data was made or copied now;
    // rbMipmapped: more than one level; rbNonPow2: a side is 0 or not a power of two.
    d3d9::IDirect3DBaseTexture9* PrepareForRendering(NiTexture* pkTexture, bool& rbChanged, bool& rbMipmapped,
                                                     bool& rbNonPow2);
    // True when the texture can be drawn (source data made when missing).
    bool Precache(NiTexture* pkTexture);
    // The format slot (0 to 21) of the texture's data, precaching a source texture first; 22 when
    // there is none.
    uint32_t GetFormatSlot(NiTexture* pkTexture);

private:
    NiDX9Renderer* m_pkRenderer;
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
};
