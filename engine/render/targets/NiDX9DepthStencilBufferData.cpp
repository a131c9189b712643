/*
 * Binds the surface as the device's depth-stencil surface through the base class's shared cache,
 * and reads depth and stencil presence from the pixel format.
 */
#include "engine/render/targets/NiDX9DepthStencilBufferData.h"

#include "engine/core/texture/PixelFormatDesc.h"

using namespace d3d9;

bool NiDX9DepthStencilBufferData::SetDepthTarget(IDirect3DDevice9* pkDevice)
{
    if (!m_kSurface || pkDevice == nullptr)
        return false;
    if (GetBoundDepthStencil() != m_kSurface.Get())
    {
        if (Failed(pkDevice->SetDepthStencilSurface(m_kSurface.Get())))
            return false;
        // Recorded only after the device accepted it, so a refused surface is sent again next
        // time.
        SetBoundDepthStencil(m_kSurface.Get());
    }
    return true;
}

bool NiDX9DepthStencilBufferData::HasDepth() const
{
    return m_spPixelFormat && m_spPixelFormat->GetChannelBits(PixelFormatDesc::COMP_DEPTH) > 0;
}

bool NiDX9DepthStencilBufferData::HasStencil() const
{
    return m_spPixelFormat && m_spPixelFormat->GetChannelBits(PixelFormatDesc::COMP_STENCIL) > 0;
}
