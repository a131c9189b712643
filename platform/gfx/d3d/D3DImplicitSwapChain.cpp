/*
 * Forwards presentation and buffer calls to the device that made it, as swap chain 0 where an
 * index is needed, and mirrors reference changes onto that device.
 */
#include "platform/gfx/d3d/D3DImplicitSwapChain.h"

#include "platform/gfx/d3d/D3DDeviceBase.h"
#include "platform/gfx/d3d/D3DValueCopy.h"

namespace d3d9
{
uint32_t D3DImplicitSwapChain::AddRef()
{
    m_pkDevice->AddRef();
    return ++m_uiRefs;
}

uint32_t D3DImplicitSwapChain::Release()
{
    const uint32_t uiCount = --m_uiRefs;
    // The initial count of 1 is the device's own reference and had no matching device AddRef, so
    // dropping it releases nothing.
    if (uiCount == 0)
    {
        delete this;
        return 0;
    }
    // This may destroy the device and this object with it, so no member is touched afterwards.
    m_pkDevice->Release();
    return uiCount;
}

HRESULT D3DImplicitSwapChain::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                                      const void* pDirtyRegion, DWORD)
{
    return m_pkDevice->Present(pSourceRect, pDestRect, hDestWindowOverride, pDirtyRegion);
}

HRESULT D3DImplicitSwapChain::GetFrontBufferData(IDirect3DSurface9* pDestSurface)
{
    return m_pkDevice->GetFrontBufferData(0, pDestSurface);
}

HRESULT D3DImplicitSwapChain::GetBackBuffer(UINT uiIndex, D3DBACKBUFFER_TYPE eType, IDirect3DSurface9** ppBackBuffer)
{
    return m_pkDevice->GetBackBuffer(0, uiIndex, eType, ppBackBuffer);
}

HRESULT D3DImplicitSwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* pParameters)
{
    return D3DCopyOut(m_pkDevice->GetPresentParameters(), pParameters);
}
} // namespace d3d9
