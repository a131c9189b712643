/*
 * Makes depth-stencil surfaces for engine buffers and keeps them usable across device resets. Such
 * surfaces live in Direct3D's default pool, which must be emptied before a reset, so ShutdownAll
 * belongs before it and RecreateAll after it. The constructor and destructor keep the instance
 * list current under ms_kListLock. The list holds plain pointers and keeps no instance alive.
 */
#include "engine/render/targets/NiDX9AdditionalDepthStencilBufferData.h"

#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>

using namespace d3d9;

NiCriticalSection NiDX9AdditionalDepthStencilBufferData::ms_kListLock;
std::vector<NiDX9AdditionalDepthStencilBufferData*> NiDX9AdditionalDepthStencilBufferData::ms_kInstances;

NiDX9AdditionalDepthStencilBufferData::NiDX9AdditionalDepthStencilBufferData()
{
    NiCriticalSection::Scope kScope(ms_kListLock);
    ms_kInstances.push_back(this);
}

NiDX9AdditionalDepthStencilBufferData::~NiDX9AdditionalDepthStencilBufferData()
{
    NiCriticalSection::Scope kScope(ms_kListLock);
    // Removes this instance and keeps the order of the others; afterwards the static loops can no
    // longer reach it.
    ms_kInstances.erase(std::remove(ms_kInstances.begin(), ms_kInstances.end(), this), ms_kInstances.end());
}

NiRefPtr<NiDX9AdditionalDepthStencilBufferData> NiDX9AdditionalDepthStencilBufferData::Create(
    IDirect3D9* pkDirect3D, uint32_t uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
    IDirect3DDevice9* pkDevice, Ni2DBuffer* pkBuffer, const PixelFormatDesc& kFormat)
{
    if (pkDirect3D == nullptr || pkDevice == nullptr || pkBuffer == nullptr)
        return nullptr;
    const D3DFORMAT eFormat = NiDX9Renderer::D3DFormatFromDesc(kFormat);
    HRESULT hr = pkDirect3D->CheckDeviceFormat(uiAdapter, eDeviceType, eAdapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                               D3DRTYPE_SURFACE, eFormat);
    // An unknown format is rejected whatever the device check answered, which is why the message
    // below reports D3DERR_INVALIDCALL for it instead of hr.
    if (eFormat == D3DFMT_UNKNOWN || Failed(hr))
    {
        EngineDebugOutput("NiDX9AdditionalDepthStencilBufferData::Create> FAILED %s",
                          D3DResultName(eFormat == D3DFMT_UNKNOWN ? D3DERR_INVALIDCALL : hr));
        return nullptr;
    }
    NiRefPtr<NiDX9AdditionalDepthStencilBufferData> spData = new NiDX9AdditionalDepthStencilBufferData();
    // Must be set before MakeSurface, which passes it to the device; Recreate reads it again
    // later.
    spData->m_eFormat = eFormat;
    if (!spData->MakeSurface(pkDevice, pkBuffer->GetWidth(), pkBuffer->GetHeight()))
        return nullptr;
    // Attached only once the surface exists, so a failure above leaves the buffer with the
    // renderer data it had.
    pkBuffer->SetRendererData(spData.get());
    spData->m_pkBuffer = pkBuffer;
    return spData;
}

bool NiDX9AdditionalDepthStencilBufferData::MakeSurface(IDirect3DDevice9* pkDevice, uint32_t uiWidth,
                                                        uint32_t uiHeight)
{
    IDirect3DSurface9* pkSurface = nullptr;
    // After the format come no multisampling, quality 0 and discard 1: the depth contents may be
    // lost once another depth-stencil surface is bound.
    const HRESULT hr = pkDevice->CreateDepthStencilSurface(uiWidth, uiHeight, m_eFormat, D3DMULTISAMPLE_NONE, 0, 1,
                                                           &pkSurface, nullptr);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9AdditionalDepthStencilBufferData::Create> FAILED %s", D3DResultName(hr));
        return false;
    }
    return TakeSurface(pkSurface);
}

bool NiDX9AdditionalDepthStencilBufferData::Recreate(IDirect3DDevice9* pkDevice)
{
    // The old surface goes first, even if the checks below then fail. The new size is the buffer's
    // current one, so a buffer that changes size must be resized before this call.
    ReleaseReferences();
    if (m_eFormat == D3DFMT_UNKNOWN || pkDevice == nullptr || m_pkBuffer == nullptr)
        return false;
    IDirect3DSurface9* pkSurface = nullptr;
    const HRESULT hr = pkDevice->CreateDepthStencilSurface(m_pkBuffer->GetWidth(), m_pkBuffer->GetHeight(),
                                                           m_eFormat, D3DMULTISAMPLE_NONE, 0, 1, &pkSurface, nullptr);
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9AdditionalDepthStencilBufferData::Recreate> FAILED %s", D3DResultName(hr));
        return false;
    }
    return TakeSurface(pkSurface);
}

void NiDX9AdditionalDepthStencilBufferData::ShutdownAll()
{
    NiCriticalSection::Scope kScope(ms_kListLock);
    // Shutdown drops only the surface; the instances stay listed, which is how RecreateAll finds
    // them again.
    for (NiDX9AdditionalDepthStencilBufferData* pkData : ms_kInstances)
        pkData->Shutdown();
}

void NiDX9AdditionalDepthStencilBufferData::RecreateAll(IDirect3DDevice9* pkDevice)
{
    NiCriticalSection::Scope kScope(ms_kListLock);
    // Results are not collected: one refusal does not stop the rest, and an instance the device
    // refused has no surface, so its SetDepthTarget returns false.
    for (NiDX9AdditionalDepthStencilBufferData* pkData : ms_kInstances)
        pkData->Recreate(pkDevice);
}

uint32_t NiDX9AdditionalDepthStencilBufferData::GetInstanceCount()
{
    NiCriticalSection::Scope kScope(ms_kListLock);
    return static_cast<uint32_t>(ms_kInstances.size());
}
