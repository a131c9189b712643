#pragma once
// NiDX9ImplicitBufferData: the device's implicit back buffer. It keeps the presentation
// parameters the device was made or reset with, and presents the device.
#include "engine/render/targets/NiDX9OnscreenBufferData.h"

class NiDX9ImplicitBufferData : public NiDX9OnscreenBufferData
{
    NI_DECLARE_TYPE_RECORD(NiDX9ImplicitBufferData, NiDX9OnscreenBufferData)

public:
    // Copies the parameters, holds the device, takes render target 0 as the surface and writes
    // the surface format to the debug output; attached to the buffer or to a new buffer of the
    // surface's size. The first one made after the binding cache was reset copies the renderer's
    // group limits (uiMaxBuffers, bIndependentBitDepths) into the cache. Null on failure.
    static NiRefPtr<NiDX9ImplicitBufferData> Create(d3d9::IDirect3DDevice9* pkDevice,
                                                    const d3d9::D3DPRESENT_PARAMETERS& kParameters,
                                                    NiRefPtr<Ni2DBuffer>& rspBuffer, uint32_t uiMaxBuffers,
                                                    bool bIndependentBitDepths);

    bool CanDisplayFrame() const override { return true; }
    // Presents the device with no rectangles; true when Direct3D succeeds.
    bool DisplayFrame() override;
    // Takes render target 0 of the device again and resizes the owning buffer.
    bool Recreate(d3d9::IDirect3DDevice9* pkDevice) override;
    void ReleaseReferences() override;

    d3d9::D3DPRESENT_PARAMETERS& GetPresentParameters() { return m_kParameters; }
    const d3d9::D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_kParameters; }

private:
    NiDX9ImplicitBufferData() = default;

    d3d9::D3DPRESENT_PARAMETERS m_kParameters;
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
};
