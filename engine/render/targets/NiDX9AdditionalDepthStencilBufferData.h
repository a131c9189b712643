#pragma once
// NiDX9AdditionalDepthStencilBufferData: a depth-stencil surface the renderer made for a buffer
// of the engine. Every instance is on a process-wide list (guarded by its own lock) so that a
// device reset can shut all of them down and make them again.
#include "engine/core/system/NiCriticalSection.h"
#include "engine/render/targets/NiDX9DepthStencilBufferData.h"

#include <vector>

class NiDX9AdditionalDepthStencilBufferData : public NiDX9DepthStencilBufferData
{
    NI_DECLARE_TYPE_RECORD(NiDX9AdditionalDepthStencilBufferData, NiDX9DepthStencilBufferData)

public:
    // The pixel format's Direct3D format must pass the depth-stencil check on the adapter format;
    // the surface is a new one of the buffer's size, not multisampled, discardable. Attached to
    // the buffer. Null (with a debug message) on failure.
    static NiRefPtr<NiDX9AdditionalDepthStencilBufferData> Create(d3d9::IDirect3D9* pkDirect3D, uint32_t uiAdapter,
                                                                  d3d9::D3DDEVTYPE eDeviceType,
                                                                  d3d9::D3DFORMAT eAdapterFormat,
                                                                  d3d9::IDirect3DDevice9* pkDevice,
                                                                  Ni2DBuffer* pkBuffer,
                                                                  const PixelFormatDesc& kFormat);
    ~NiDX9AdditionalDepthStencilBufferData() override;

    // Makes the surface again at the owning buffer's size; false without a stored format or when
    // the device refuses it.
    bool Recreate(d3d9::IDirect3DDevice9* pkDevice) override;
    d3d9::D3DFORMAT GetD3DFormat() const { return m_eFormat; }

    // Shutdown, respectively Recreate, of every instance, under the list's lock.
    static void ShutdownAll();
    static void RecreateAll(d3d9::IDirect3DDevice9* pkDevice);
    static uint32_t GetInstanceCount();

private:
    NiDX9AdditionalDepthStencilBufferData();
    bool MakeSurface(d3d9::IDirect3DDevice9* pkDevice, uint32_t uiWidth, uint32_t uiHeight);

    d3d9::D3DFORMAT m_eFormat = d3d9::D3DFMT_UNKNOWN;

    static NiCriticalSection ms_kListLock;
    static std::vector<NiDX9AdditionalDepthStencilBufferData*> ms_kInstances;
};
