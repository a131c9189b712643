#pragma once
// NiDX9TextureBufferData: the renderer data of a buffer that is level 0 of a texture or of a
// cube-map face, for drawing into textures.
#include "engine/render/targets/NiDX92DBufferData.h"

class NiDX9TextureBufferData : public NiDX92DBufferData
{
    NI_DECLARE_TYPE_RECORD(NiDX9TextureBufferData, NiDX92DBufferData)

public:
    // Surface = level 0 of the texture; attached to the buffer, or to a new buffer of the
    // surface's size when rspBuffer is null. Null (with a debug message) on failure.
    static NiRefPtr<NiDX9TextureBufferData> Create(d3d9::IDirect3DTexture9* pkTexture,
                                                   NiRefPtr<Ni2DBuffer>& rspBuffer);
    // The same for level 0 of a cube-map face.
    static NiRefPtr<NiDX9TextureBufferData> Create(d3d9::IDirect3DCubeTexture9* pkTexture,
                                                   d3d9::D3DCUBEMAP_FACES eFace, NiRefPtr<Ni2DBuffer>& rspBuffer);

    void ReleaseReferences() override;
    d3d9::IDirect3DBaseTexture9* GetTexture() const { return m_kTexture.Get(); }

private:
    NiDX9TextureBufferData() = default;
    d3d9::D3DRef<d3d9::IDirect3DBaseTexture9> m_kTexture;
};
