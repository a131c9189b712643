#pragma once
// NiDX9DepthStencilBufferData: the renderer data of a depth-stencil buffer; binds its surface as
// the device's depth-stencil surface.
#include "engine/render/targets/NiDX92DBufferData.h"

class NiDX9DepthStencilBufferData : public NiDX92DBufferData
{
    NI_DECLARE_TYPE_RECORD(NiDX9DepthStencilBufferData, NiDX92DBufferData)

public:
    // False without a surface; nothing is sent when the cache already holds it.
    bool SetDepthTarget(d3d9::IDirect3DDevice9* pkDevice) override;
    // Whether the surface's format has depth and stencil bits.
    bool HasDepth() const;
    bool HasStencil() const;

protected:
    NiDX9DepthStencilBufferData() = default;
};
