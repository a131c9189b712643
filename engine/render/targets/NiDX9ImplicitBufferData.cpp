/*
 * Wraps the back buffer that Direct3D makes along with the device. Create fetches render target 0,
 * passes it to the inherited surface handling and records it in the shared binding cache, so the
 * cache starts out agreeing with the device. Recreate drops the old references and fetches the
 * surface anew. DisplayFrame relies on the device reference that those two take and
 * ReleaseReferences drops.
 */
#include "engine/render/targets/NiDX9ImplicitBufferData.h"

#include "engine/core/system/NiSystem.h"

using namespace d3d9;

NiRefPtr<NiDX9ImplicitBufferData> NiDX9ImplicitBufferData::Create(IDirect3DDevice9* pkDevice,
                                                                  const D3DPRESENT_PARAMETERS& kParameters,
                                                                  NiRefPtr<Ni2DBuffer>& rspBuffer,
                                                                  uint32_t uiMaxBuffers, bool bIndependentBitDepths)
{
    if (pkDevice == nullptr)
        return nullptr;
    NiRefPtr<NiDX9ImplicitBufferData> spData = new NiDX9ImplicitBufferData();
    spData->m_kParameters = kParameters;
    spData->m_kDevice.Assign(pkDevice);
    IDirect3DSurface9* pkSurface = nullptr;
    if (Failed(pkDevice->GetRenderTarget(0, &pkSurface)) || !spData->TakeSurface(pkSurface))
        return nullptr;
    D3DSURFACE_DESC kDesc;
    spData->GetSurface()->GetDesc(&kDesc);
    EngineDebugOutput("NiDX9Renderer::Create> Using %s backbuffer format\n", D3DFormatName(kDesc.Format));
    // The limits are shared between buffers, so a later buffer leaves the ones already set in
    // force.
    if (!AreGroupLimitsSet())
        SetGroupLimits(uiMaxBuffers, bIndependentBitDepths);
    SetBoundRenderTarget(0, spData->GetSurface());
    if (!spData->AttachToBuffer(rspBuffer, false))
        return nullptr;
    return spData;
}

bool NiDX9ImplicitBufferData::DisplayFrame()
{
    // Four nulls mean the whole back buffer, the whole client area, the device's own window and no
    // dirty region. After ReleaseReferences the device is null and the result is false.
    return m_kDevice && Succeeded(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

bool NiDX9ImplicitBufferData::Recreate(IDirect3DDevice9* pkDevice)
{
    // Releasing comes before the null test, so a call with a null device still drops the old
    // device and clears both cached bindings.
    ReleaseReferences();
    SetBoundRenderTarget(0, nullptr);
    SetBoundDepthStencil(nullptr);
    if (pkDevice == nullptr)
        return false;
    m_kDevice.Assign(pkDevice);
    IDirect3DSurface9* pkSurface = nullptr;
    if (Failed(pkDevice->GetRenderTarget(0, &pkSurface)) || !TakeSurface(pkSurface))
        return false;
    ResizeBufferToSurface();
    D3DSURFACE_DESC kDesc;
    GetSurface()->GetDesc(&kDesc);
    EngineDebugOutput("NiDX9Renderer::Recreate> Using %s backbuffer format\n", D3DFormatName(kDesc.Format));
    return true;
}

void NiDX9ImplicitBufferData::ReleaseReferences()
{
    NiDX92DBufferData::ReleaseReferences();
    m_kDevice.Reset();
}
