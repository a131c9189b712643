/*
 * Exposes level 0 of a texture, or of one cube-map face, as the renderer data of a buffer, so that
 * drawing to the buffer lands in the texture. Both Create overloads get the surface from Direct3D,
 * store the parent texture in m_kTexture, then pass the surface to the base class and attach the
 * result to the buffer. A null texture or a failed step gives null.
 */
#include "engine/render/targets/NiDX9TextureBufferData.h"

#include "engine/core/system/NiSystem.h"

using namespace d3d9;

NiRefPtr<NiDX9TextureBufferData> NiDX9TextureBufferData::Create(IDirect3DTexture9* pkTexture,
                                                                NiRefPtr<Ni2DBuffer>& rspBuffer)
{
    if (pkTexture == nullptr)
        return nullptr;
    IDirect3DSurface9* pkSurface = nullptr;
    const HRESULT hr = pkTexture->GetSurfaceLevel(0, &pkSurface);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9TextureBufferData::Create> FAILED- GetSurfaceLevel - %s", D3DResultName(hr));
        return nullptr;
    }
    NiRefPtr<NiDX9TextureBufferData> spData = new NiDX9TextureBufferData();
    spData->m_kTexture.Assign(pkTexture);
    // The surface is taken before attaching, because a buffer made for a null rspBuffer gets its
    // size from that surface.
    if (!spData->TakeSurface(pkSurface) || !spData->AttachToBuffer(rspBuffer, false))
        return nullptr;
    return spData;
}

NiRefPtr<NiDX9TextureBufferData> NiDX9TextureBufferData::Create(IDirect3DCubeTexture9* pkTexture,
                                                                D3DCUBEMAP_FACES eFace, NiRefPtr<Ni2DBuffer>& rspBuffer)
{
    if (pkTexture == nullptr)
        return nullptr;
    IDirect3DSurface9* pkSurface = nullptr;
    const HRESULT hr = pkTexture->GetCubeMapSurface(eFace, 0, &pkSurface);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9TextureBufferData::Create> FAILED- GetSurfaceLevel - %s", D3DResultName(hr));
        return nullptr;
    }
    NiRefPtr<NiDX9TextureBufferData> spData = new NiDX9TextureBufferData();
    spData->m_kTexture.Assign(pkTexture);
    if (!spData->TakeSurface(pkSurface) || !spData->AttachToBuffer(rspBuffer, false))
        return nullptr;
    return spData;
}

void NiDX9TextureBufferData::ReleaseReferences()
{
    NiDX92DBufferData::ReleaseReferences();
    // The texture goes last, after the base class has dropped its references.
    m_kTexture.Reset();
}
