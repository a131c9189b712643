#pragma once
// NiDX9ImplicitDepthStencilBufferData: the device's automatic depth-stencil surface.
#include "engine/render/targets/NiDX9DepthStencilBufferData.h"

class NiDX9ImplicitDepthStencilBufferData : public NiDX9DepthStencilBufferData
{
    NI_DECLARE_TYPE_RECORD(NiDX9ImplicitDepthStencilBufferData, NiDX9DepthStencilBufferData)

public:
    // Surface = the device's depth-stencil surface, recorded as the bound one; attached to the
    // buffer or to a new NiDepthStencilBuffer of its size. Null when the device has none.
    static NiRefPtr<NiDX9ImplicitDepthStencilBufferData> Create(d3d9::IDirect3DDevice9* pkDevice,
                                                                NiRefPtr<Ni2DBuffer>& rspBuffer);
    // Takes the device's depth-stencil surface again and resizes the owning buffer; false when
    // there is none or its description cannot be read.
    bool Recreate(d3d9::IDirect3DDevice9* pkDevice) override;

private:
    NiDX9ImplicitDepthStencilBufferData() = default;
};
