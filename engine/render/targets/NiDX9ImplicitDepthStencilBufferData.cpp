/*
 * Wraps the depth-stencil surface that Direct3D makes along with the device. Create and Recreate
 * both ask the device for it, and Create also records it as bound once the buffer is attached.
 */
#include "engine/render/targets/NiDX9ImplicitDepthStencilBufferData.h"

using namespace d3d9;

NiRefPtr<NiDX9ImplicitDepthStencilBufferData> NiDX9ImplicitDepthStencilBufferData::Create(
    IDirect3DDevice9* pkDevice, NiRefPtr<Ni2DBuffer>& rspBuffer)
{
    if (pkDevice == nullptr)
        return nullptr;
    IDirect3DSurface9* pkSurface = nullptr;
    if (Failed(pkDevice->GetDepthStencilSurface(&pkSurface)))
        return nullptr;
    NiRefPtr<NiDX9ImplicitDepthStencilBufferData> spData = new NiDX9ImplicitDepthStencilBufferData();
    if (!spData->TakeSurface(pkSurface) || !spData->AttachToBuffer(rspBuffer, true))
        return nullptr;
    SetBoundDepthStencil(spData->GetSurface());
    return spData;
}

bool NiDX9ImplicitDepthStencilBufferData::Recreate(IDirect3DDevice9* pkDevice)
{
    // The old surface is released before the new one is fetched. The cached depth-stencil binding
    // is not touched here; NiDX9ImplicitBufferData::Recreate clears it.
    ReleaseReferences();
    IDirect3DSurface9* pkSurface = nullptr;
    if (pkDevice == nullptr || Failed(pkDevice->GetDepthStencilSurface(&pkSurface)))
        return false;
    if (!TakeSurface(pkSurface))
    {
        ReleaseReferences();
        return false;
    }
    ResizeBufferToSurface();
    return true;
}
