/*
 * Declares the Direct3D object that connects callers to a RecordingMachine. The public overrides
 * log to the machine and read their answers from it, and the private lookups give them one shared
 * way to find an adapter, its modes and its capabilities. The object keeps no copy of the
 * machine's data, so changes to the machine take effect on the next call.
 */
#pragma once
// The recording device's Direct3D object: answers adapters, modes, format checks and
// capabilities from its RecordingMachine and creates RecordingDevices; logs every call.
#include "platform/gfx/d3d/D3DDirect3DBase.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/recording/RecordingMachine.h"

#include <memory>
#include <vector>

namespace d3d9
{
// Final, with the mode queries resting on D3DDirect3DBase and the rest answered here.
class RecordingDirect3D final : public D3DDirect3DBase
{
public:
    // Explicit, so a shared pointer to a machine does not turn into an object of this class by
    // accident.
    explicit RecordingDirect3D(std::shared_ptr<RecordingMachine> spMachine);

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT uiAdapter, DWORD dwFlags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    UINT GetAdapterModeCount(UINT uiAdapter, D3DFORMAT eFormat) override;
    HRESULT EnumAdapterModes(UINT uiAdapter, D3DFORMAT eFormat, UINT uiMode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT uiAdapter, D3DDISPLAYMODE* pMode) override;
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

    // Gives access to the shared machine without passing on ownership; the reference holds while
    // this object or another owner keeps the machine alive.
    RecordingMachine& GetMachine() { return *m_spMachine; }

private:
    // Private, so code outside cannot delete the object through this type or place it on the
    // stack. It has to be created with new.
    ~RecordingDirect3D() override = default;
    // The common range check on which the three other lookups are built.
    const RecordingAdapter* FindAdapter(UINT uiAdapter) const;
    const std::vector<D3DDISPLAYMODE>* FindAdapterModes(UINT uiAdapter) const override;
    const D3DDISPLAYMODE* FindDesktopMode(UINT uiAdapter) const override;
    // The device description of the type on the adapter; null when absent.
    const D3DCAPS9* FindCaps(UINT uiAdapter, D3DDEVTYPE eType) const;

    // Shared with the devices that CreateDevice makes, so they all write to one log.
    std::shared_ptr<RecordingMachine> m_spMachine;
};
} // namespace d3d9
