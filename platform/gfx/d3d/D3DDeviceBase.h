#pragma once
// D3DDeviceBase: what the OpenGL and the recording device share beyond the stored states — the
// reference count, the Direct3D object the device holds, the presentation parameters and the
// desktop mode, the implicit swap chain with its back buffer and automatic depth-stencil surface,
// the bound render targets and depth-stencil surface (each a device hold), the scene bracket and
// the registry of live resources. A device says which surfaces are its own, makes its implicit
// surfaces and does its own drawing; a device that does more on a call (the recording device logs
// it) overrides the call and then goes through this one. Main thread only, as its device.
#include "platform/gfx/d3d/D3DDeviceStateBase.h"
#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>

namespace d3d9
{
class D3DImplicitSwapChain;
class D3DIndexBufferBase;
class D3DSurfaceBase;
class D3DVertexBufferBase;

class D3DDeviceBase : public D3DDeviceStateBase
{
public:
    static constexpr uint32_t kMaxRenderTargets = 4;

    uint32_t AddRef() override { return ++m_uiRefs; }

    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    // The desktop mode while windowed, else the full-screen back buffer's mode.
    HRESULT GetDisplayMode(UINT uiSwapChain, D3DDISPLAYMODE* pMode) override;
    // The implicit swap chain, with a reference for the caller.
    HRESULT GetSwapChain(UINT uiSwapChain, IDirect3DSwapChain9** ppSwapChain) override;
    HRESULT GetBackBuffer(UINT uiSwapChain, UINT uiIndex, D3DBACKBUFFER_TYPE eType,
                          IDirect3DSurface9** ppBackBuffer) override;
    // Holds one of the device's render-target surfaces at the index (only index 0 may not be
    // null); target 0 also sets the viewport to its whole size.
    HRESULT SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget) override;
    // D3DERR_NOTFOUND with null when nothing is bound at the index.
    HRESULT GetRenderTarget(DWORD dwIndex, IDirect3DSurface9** ppRenderTarget) override;
    // Holds one of the device's depth-stencil surfaces, or none.
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
    // A scene neither nests nor ends twice.
    HRESULT BeginScene() override;
    HRESULT EndScene() override;

    // Shaders from their code (BuildShaderCode), within the versions of the device's caps; the
    // reason of a refusal is kept for GetLastShaderCreationError.
    HRESULT CreateVertexShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DVertexShader9** ppShader) override;
    HRESULT CreatePixelShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DPixelShader9** ppShader) override;

    // Buffers and drawing (D3DDeviceBase_buffers.cpp). Bound buffers are held by the device.
    HRESULT SetStreamSource(UINT uiStream, IDirect3DVertexBuffer9* pStreamData, UINT uiOffsetInBytes,
                            UINT uiStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT CreateVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                    IDirect3DVertexDeclaration9** ppDeclaration) override;
    // Check the draw against the bound buffers; a device that draws overrides and draws after them.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                 UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount) override;

    // The vertices a draw of that many primitives reads; 0 for an unknown type.
    static uint64_t VerticesOfPrimitives(D3DPRIMITIVETYPE eType, UINT uiPrimitiveCount);

    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_kParameters; }
    uint32_t GetPresentCount() const { return m_uiPresentCount; }

    // Keeps the ramp (D3DDeviceBase_gamma.cpp) and hands it to ShowGammaRamp; a null ramp changes
    // nothing. The calibration flag is accepted and ignored (no display calibration here).
    void SetGammaRamp(UINT uiSwapChain, DWORD dwFlags, const D3DGAMMARAMP* pRamp) override;
    void GetGammaRamp(UINT uiSwapChain, D3DGAMMARAMP* pRamp) override;
    // The ramp that leaves colours as they are: level i -> i * 257.
    static D3DGAMMARAMP IdentityGammaRamp();

protected:
    // Holds the Direct3D object and makes the implicit swap chain.
    D3DDeviceBase(IDirect3D9* pkDirect3D, const D3DCAPS9& kCaps, DWORD uiBehaviorFlags,
                  const D3DDISPLAYMODE& kDesktopMode);
    // Lets go of the targets, the swap chain and the Direct3D object.
    ~D3DDeviceBase() override;

    // The device's own surface behind the interface; null for none or another device's.
    virtual D3DSurfaceBase* FindOwnSurface(IDirect3DSurface9* pkSurface) const = 0;

    // Fills in what the parameters leave to the device — a windowed back buffer of width or height
    // 0 takes the window's, an unknown format the desktop's, a count of 0 becomes 1 — and keeps
    // them.
    void StoreParameters(D3DPRESENT_PARAMETERS& kParameters, UINT uiWindowWidth, UINT uiWindowHeight);
    // Lets go of the bound targets and the implicit surfaces.
    void ReleaseTargets();
    // Holds a new back buffer as target 0 and an automatic depth-stencil surface (or none) as the
    // depth-stencil surface; the viewport covers the back buffer.
    void HoldImplicitSurfaces(D3DSurfaceBase* pkBackBuffer, D3DSurfaceBase* pkAutoDepth);
    // Reset is refused while the program holds a default-pool resource, inside a scene, and for
    // more than three back buffers.
    bool CanReset(const D3DPRESENT_PARAMETERS& kParameters) const;
    // Clear's own rules: rectangles go with their count; a depth or stencil clear needs a
    // depth-stencil surface.
    HRESULT CheckClear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags) const;

    // Makes a buffer of the device's kind (memory buffers here).
    virtual D3DVertexBufferBase* MakeVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool);
    virtual D3DIndexBufferBase* MakeIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool);
    // Lets go of the bound streams and index buffer.
    void ReleaseBindings();
    // Makes a shader object of the device's kind from translated code (plain objects here);
    // null when the device cannot make it (the reason set as the last creation error).
    virtual IDirect3DVertexShader9* MakeVertexShader(D3DShaderCode kCode);
    virtual IDirect3DPixelShader9* MakePixelShader(D3DShaderCode kCode);
    // Shows a new gamma ramp on the display; nothing here (a device without a display).
    virtual void ShowGammaRamp(const D3DGAMMARAMP& kRamp);

    struct StreamBinding
    {
        D3DVertexBufferBase* pkBuffer = nullptr;
        UINT uiOffset = 0;
        UINT uiStride = 0;
    };
    static constexpr uint32_t kMaxStreams = 16;
    StreamBinding m_akStreams[kMaxStreams];
    D3DIndexBufferBase* m_pkIndices = nullptr;
    // The concrete buffer types already found to be the device's own kinds (std::type_info
    // addresses): a buffer of such a type needs no full type check when it is bound.
    const void* m_pvOwnVertexBufferType = nullptr;
    const void* m_pvOwnIndexBufferType = nullptr;

    std::shared_ptr<DeviceResourceRegistry> m_spRegistry;
    D3DPRESENT_PARAMETERS m_kParameters;
    D3DDISPLAYMODE m_kDesktopMode;
    uint32_t m_uiRefs = 1;

    D3DSurfaceBase* m_pkBackBuffer = nullptr;
    D3DSurfaceBase* m_pkAutoDepth = nullptr;
    D3DSurfaceBase* m_apkRenderTargets[kMaxRenderTargets] = {};
    D3DSurfaceBase* m_pkDepthStencil = nullptr;

    bool m_bInScene = false;
    uint32_t m_uiPresentCount = 0;
    D3DGAMMARAMP m_kGammaRamp = IdentityGammaRamp();

private:
    IDirect3D9* m_pkDirect3D;
    D3DImplicitSwapChain* m_pkSwapChain;
};
} // namespace d3d9
