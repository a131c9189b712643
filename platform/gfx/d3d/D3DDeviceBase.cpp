/*
 * Manages the surfaces a Direct3D 9 device draws to, along with its presentation parameters, swap
 * chain and scene state. A derived device first stores the parameters, then makes its surfaces and
 * passes them to HoldImplicitSurfaces, which binds them and sizes the viewport from those
 * parameters. Each binding slot has a hold of its own, separate from the program references that
 * the getters add for their callers. Setters accept a surface only if FindOwnSurface recognises it
 * and its usage fits the slot.
 */
#include "platform/gfx/d3d/D3DDeviceBase.h"

#include "platform/gfx/d3d/D3DImplicitSwapChain.h"
#include "platform/gfx/d3d/D3DSurfaceBase.h"
#include "platform/gfx/d3d/D3DValueCopy.h"

namespace d3d9
{
D3DDeviceBase::D3DDeviceBase(IDirect3D9* pkDirect3D, const D3DCAPS9& kCaps, DWORD uiBehaviorFlags,
                             const D3DDISPLAYMODE& kDesktopMode)
    : D3DDeviceStateBase(kCaps, uiBehaviorFlags), m_spRegistry(std::make_shared<DeviceResourceRegistry>()),
      m_kDesktopMode(kDesktopMode), m_pkDirect3D(pkDirect3D)
{
    m_pkDirect3D->AddRef();
    // The derived part of the device does not exist yet, so a virtual call made through this
    // pointer by the swap chain's constructor would not reach a derived override.
    m_pkSwapChain = new D3DImplicitSwapChain(this);
}

D3DDeviceBase::~D3DDeviceBase()
{
    // Buffers and surfaces are let go of in the body, while the registry member is still alive;
    // members are destroyed only after it.
    ReleaseBindings();
    ReleaseTargets();
    m_pkSwapChain->Release();
    m_pkDirect3D->Release();
}

void D3DDeviceBase::StoreParameters(D3DPRESENT_PARAMETERS& kParameters, UINT uiWindowWidth, UINT uiWindowHeight)
{
    // Only windowed parameters are completed: width 0 in a 1280-pixel-wide window becomes 1280.
    // Full-screen sizes and formats are kept as given. The changes are made in the caller's
    // structure, so the caller sees the final values.
    if (kParameters.Windowed)
    {
        if (kParameters.BackBufferWidth == 0)
            kParameters.BackBufferWidth = uiWindowWidth;
        if (kParameters.BackBufferHeight == 0)
            kParameters.BackBufferHeight = uiWindowHeight;
        if (kParameters.BackBufferFormat == D3DFMT_UNKNOWN)
            kParameters.BackBufferFormat = m_kDesktopMode.Format;
    }
    if (kParameters.BackBufferCount == 0)
        kParameters.BackBufferCount = 1;
    m_kParameters = kParameters;
}

void D3DDeviceBase::ReleaseTargets()
{
    // One surface can sit in several slots, as the back buffer does when it is also target 0, so
    // every slot drops its own hold.
    for (D3DSurfaceBase*& pkTarget : m_apkRenderTargets)
        ExchangeHold<D3DSurfaceBase>(pkTarget, nullptr);
    ExchangeHold<D3DSurfaceBase>(m_pkDepthStencil, nullptr);
    ExchangeHold<D3DSurfaceBase>(m_pkBackBuffer, nullptr);
    ExchangeHold<D3DSurfaceBase>(m_pkAutoDepth, nullptr);
}

void D3DDeviceBase::HoldImplicitSurfaces(D3DSurfaceBase* pkBackBuffer, D3DSurfaceBase* pkAutoDepth)
{
    ExchangeHold(m_pkBackBuffer, pkBackBuffer);
    ExchangeHold(m_apkRenderTargets[0], pkBackBuffer);
    // Without an automatic surface both depth slots keep what they had, so old surfaces must be
    // let go of with ReleaseTargets beforehand.
    if (pkAutoDepth)
    {
        ExchangeHold(m_pkAutoDepth, pkAutoDepth);
        ExchangeHold(m_pkDepthStencil, pkAutoDepth);
    }
    // The size comes from the stored parameters, not from the surface, so StoreParameters has to
    // run first.
    m_kViewport = D3DVIEWPORT9{0, 0, m_kParameters.BackBufferWidth, m_kParameters.BackBufferHeight, 0.0f, 1.0f};
}

bool D3DDeviceBase::CanReset(const D3DPRESENT_PARAMETERS& kParameters) const
{
    // A count of 0 passes here, and StoreParameters later turns it into 1.
    return !m_spRegistry->AnyProgramHeldDefaultPool() && !m_bInScene && kParameters.BackBufferCount <= 3;
}

HRESULT D3DDeviceBase::CheckClear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags) const
{
    // Count and pointer must agree: 0 with null passes, while 2 with null or 0 with an array is
    // refused.
    if ((dwCount != 0) != (pRects != nullptr))
        return D3DERR_INVALIDCALL;
    if ((dwFlags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && m_pkDepthStencil == nullptr)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetDeviceCaps(D3DCAPS9* pCaps) { return D3DCopyOut(m_kCaps, pCaps); }

HRESULT D3DDeviceBase::GetDisplayMode(UINT uiSwapChain, D3DDISPLAYMODE* pMode)
{
    if (pMode == nullptr || uiSwapChain != 0)
        return D3DERR_INVALIDCALL;
    if (m_kParameters.Windowed)
        *pMode = m_kDesktopMode;
    else
        *pMode = D3DDISPLAYMODE{m_kParameters.BackBufferWidth, m_kParameters.BackBufferHeight,
                                m_kParameters.FullScreen_RefreshRateInHz, m_kParameters.BackBufferFormat};
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetSwapChain(UINT uiSwapChain, IDirect3DSwapChain9** ppSwapChain)
{
    if (ppSwapChain == nullptr || uiSwapChain != 0)
        return D3DERR_INVALIDCALL;
    m_pkSwapChain->AddRef();
    *ppSwapChain = m_pkSwapChain;
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetBackBuffer(UINT uiSwapChain, UINT uiIndex, D3DBACKBUFFER_TYPE,
                                     IDirect3DSurface9** ppBackBuffer)
{
    // The index is checked against the stored count, but a single surface answers for every valid
    // index. With a count of 2, indices 0 and 1 return the same one.
    if (ppBackBuffer == nullptr || uiSwapChain != 0 || uiIndex >= m_kParameters.BackBufferCount || !m_pkBackBuffer)
        return D3DERR_INVALIDCALL;
    m_pkBackBuffer->AddRef();
    *ppBackBuffer = m_pkBackBuffer;
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget)
{
    // Both limits matter: the first guards the array, the second keeps to what the caps promise,
    // which may be fewer.
    if (dwIndex >= kMaxRenderTargets || dwIndex >= m_kCaps.NumSimultaneousRTs || (dwIndex == 0 && !pRenderTarget))
        return D3DERR_INVALIDCALL;
    D3DSurfaceBase* pkSurface = FindOwnSurface(pRenderTarget);
    // FindOwnSurface gives null both for no surface and for a foreign one, so the caller's pointer
    // tells unbinding from an error. The refusal comes before the exchange and leaves the old
    // target bound.
    if (pRenderTarget && (pkSurface == nullptr || (pkSurface->GetDescRef().Usage & D3DUSAGE_RENDERTARGET) == 0))
        return D3DERR_INVALIDCALL;
    ExchangeHold(m_apkRenderTargets[dwIndex], pkSurface);
    // The surface cannot be null here, because a null target 0 was refused above.
    if (dwIndex == 0)
        m_kViewport = D3DVIEWPORT9{0, 0, pkSurface->GetDescRef().Width, pkSurface->GetDescRef().Height, 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetRenderTarget(DWORD dwIndex, IDirect3DSurface9** ppRenderTarget)
{
    if (ppRenderTarget == nullptr || dwIndex >= kMaxRenderTargets)
        return D3DERR_INVALIDCALL;
    *ppRenderTarget = nullptr;
    if (m_apkRenderTargets[dwIndex] == nullptr)
        return D3DERR_NOTFOUND;
    m_apkRenderTargets[dwIndex]->AddRef();
    *ppRenderTarget = m_apkRenderTargets[dwIndex];
    return D3D_OK;
}

HRESULT D3DDeviceBase::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil)
{
    D3DSurfaceBase* pkSurface = FindOwnSurface(pNewZStencil);
    // Null is accepted and unbinds the depth surface, after which CheckClear refuses depth and
    // stencil clears.
    if (pNewZStencil && (pkSurface == nullptr || (pkSurface->GetDescRef().Usage & D3DUSAGE_DEPTHSTENCIL) == 0))
        return D3DERR_INVALIDCALL;
    ExchangeHold(m_pkDepthStencil, pkSurface);
    return D3D_OK;
}

HRESULT D3DDeviceBase::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface)
{
    if (ppZStencilSurface == nullptr)
        return D3DERR_INVALIDCALL;
    *ppZStencilSurface = nullptr;
    if (m_pkDepthStencil == nullptr)
        return D3DERR_NOTFOUND;
    m_pkDepthStencil->AddRef();
    *ppZStencilSurface = m_pkDepthStencil;
    return D3D_OK;
}

HRESULT D3DDeviceBase::BeginScene()
{
    if (m_bInScene)
        return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

HRESULT D3DDeviceBase::EndScene()
{
    if (!m_bInScene)
        return D3DERR_INVALIDCALL;
    m_bInScene = false;
    return D3D_OK;
}
} // namespace d3d9
