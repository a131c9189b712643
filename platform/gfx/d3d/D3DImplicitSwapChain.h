#pragma once
// D3DImplicitSwapChain: the swap chain a device makes with itself. It answers for its device:
// Present, the front and back buffers and the presentation parameters. The device keeps the
// swap chain's own reference; every program reference also holds the device.
#include "platform/gfx/d3d/Direct3D9.h"

namespace d3d9
{
class D3DDeviceBase;

class D3DImplicitSwapChain final : public IDirect3DSwapChain9
{
public:
    explicit D3DImplicitSwapChain(D3DDeviceBase* pkDevice) : m_pkDevice(pkDevice) {}

    // Adds a reference to the swap chain and one to its device.
    uint32_t AddRef() override;
    // The device's own (last) reference destroys the swap chain; a program reference also
    // releases the device.
    uint32_t Release() override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion, DWORD dwFlags) override;
    HRESULT GetFrontBufferData(IDirect3DSurface9* pDestSurface) override;
    HRESULT GetBackBuffer(UINT uiIndex, D3DBACKBUFFER_TYPE eType, IDirect3DSurface9** ppBackBuffer) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* pParameters) override;

private:
    ~D3DImplicitSwapChain() override = default;
    D3DDeviceBase* m_pkDevice;
    uint32_t m_uiRefs = 1;
};
} // namespace d3d9
