#pragma once
// One adapter: its identifier, its display modes and its hardware and reference device
// descriptions.
#include "engine/render/renderer/Direct3DDeviceDesc.h"
#include "engine/render/renderer/DisplayModeDesc.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <vector>

class Direct3DAdapterDesc
{
public:
    // Reads the identifier and the modes of every adapter format of the renderer's list (a later
    // mode of the same size and format only adds its refresh rate), then builds both device
    // descriptions for the desktop format.
    Direct3DAdapterDesc(d3d9::IDirect3D9* pkDirect3D, uint32_t uiAdapter);

    uint32_t GetAdapter() const { return m_uiAdapter; }
    const d3d9::D3DADAPTER_IDENTIFIER9& GetIdentifier() const { return m_kIdentifier; }
    bool HasIdentifier() const { return m_bHasIdentifier; }
    const d3d9::D3DDISPLAYMODE& GetDesktopMode() const { return m_kDesktopMode; }
    uint32_t GetModeCount() const { return static_cast<uint32_t>(m_kModes.size()); }
    const DisplayModeDesc* GetMode(uint32_t uiIndex) const;
    const Direct3DDeviceDesc* GetHALDevice() const { return m_spHal.get(); }
    const Direct3DDeviceDesc* GetRefDevice() const { return m_spRef.get(); }

    // The mode of that format and size, or null; the refresh rate becomes the mode's closest
    // listed rate (0 stays 0; on equal distance the earlier one).
    const DisplayModeDesc* FindMode(d3d9::D3DFORMAT eFormat, uint32_t uiWidth, uint32_t uiHeight,
                                    uint32_t& ruiRefreshRate) const;

private:
    uint32_t m_uiAdapter;
    d3d9::D3DADAPTER_IDENTIFIER9 m_kIdentifier;
    bool m_bHasIdentifier = false;
    d3d9::D3DDISPLAYMODE m_kDesktopMode;
    std::vector<DisplayModeDesc> m_kModes;
    std::unique_ptr<Direct3DDeviceDesc> m_spHal;
    std::unique_ptr<Direct3DDeviceDesc> m_spRef;
};
