#pragma once
// D3DDirect3DBase: what the Direct3D objects of both devices share — the reference count, the
// display-mode queries over an adapter's mode list and desktop mode, and the checks CreateDevice
// makes of every request. A Direct3D object says which adapters it has and answers the rest;
// one that does more on a call (the recording one logs it) overrides the call and then goes
// through this one. Main thread only.
#include "platform/gfx/d3d/Direct3D9.h"

#include <vector>

namespace d3d9
{
class D3DDirect3DBase : public IDirect3D9
{
public:
    uint32_t AddRef() override { return ++m_uiRefs; }
    uint32_t Release() override;

    // How many modes of the format the adapter lists; 0 for an adapter that does not exist.
    UINT GetAdapterModeCount(UINT uiAdapter, D3DFORMAT eFormat) override;
    // The uiMode-th mode of the format, in the adapter's order.
    HRESULT EnumAdapterModes(UINT uiAdapter, D3DFORMAT eFormat, UINT uiMode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT uiAdapter, D3DDISPLAYMODE* pMode) override;

protected:
    D3DDirect3DBase() = default;
    ~D3DDirect3DBase() override = default;

    // Every mode of every format the adapter lists, in order; null when there is no such adapter.
    virtual const std::vector<D3DDISPLAYMODE>* FindAdapterModes(UINT uiAdapter) const = 0;
    // The adapter's desktop mode; null when there is no such adapter.
    virtual const D3DDISPLAYMODE* FindDesktopMode(UINT uiAdapter) const = 0;

    // The request checks of CreateDevice: exactly one vertex-processing behaviour; no more than
    // three back buffers (a larger count is lowered to three and refused, so the caller may try
    // again).
    static HRESULT CheckDeviceRequest(DWORD dwBehaviorFlags, D3DPRESENT_PARAMETERS& kParameters);

private:
    uint32_t m_uiRefs = 1;
};
} // namespace d3d9
