#pragma once
// The OpenGL device's Direct3D object: one adapter (the display SDL reports, or a fixed list of
// common modes when there is no display), a hardware device type only, the formats the GL device
// stores, 2- and 4-sample multisampling, and device creation on the program's window or offscreen.
#include "platform/gfx/d3d/D3DDirect3DBase.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <vector>

namespace d3d9
{
// Direct3DCreate9 of the OpenGL device: a new object, or null for another SDK version.
IDirect3D9* CreateGLDirect3D(UINT uiSdkVersion);

class GLDirect3D final : public D3DDirect3DBase
{
public:
    GLDirect3D();

    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT uiAdapter, DWORD dwFlags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    HRESULT CheckDeviceType(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                            D3DFORMAT eBackBufferFormat, BOOL bWindowed) override;
    HRESULT CheckDeviceFormat(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat, DWORD dwUsage,
                              D3DRESOURCETYPE eResourceType, D3DFORMAT eCheckFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eSurfaceFormat,
                                       BOOL bWindowed, D3DMULTISAMPLE_TYPE eMultiSampleType,
                                       DWORD* pQualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                   D3DFORMAT eRenderTargetFormat, D3DFORMAT eDepthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DCAPS9* pCaps) override;
    HRESULT CreateDevice(UINT uiAdapter, D3DDEVTYPE eDeviceType, HWND hFocusWindow, DWORD dwBehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

    // The capabilities of the OpenGL device.
    static D3DCAPS9 GetGLCaps();

private:
    ~GLDirect3D() override = default;
    bool IsHal(UINT uiAdapter, D3DDEVTYPE eType) const { return uiAdapter == 0 && eType == D3DDEVTYPE_HAL; }
    const std::vector<D3DDISPLAYMODE>* FindAdapterModes(UINT uiAdapter) const override
    {
        return uiAdapter == 0 ? &m_kModes : nullptr;
    }
    const D3DDISPLAYMODE* FindDesktopMode(UINT uiAdapter) const override
    {
        return uiAdapter == 0 ? &m_kDesktopMode : nullptr;
    }

    D3DDISPLAYMODE m_kDesktopMode{1024, 768, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> m_kModes;
};
} // namespace d3d9
