#pragma once
// One device type of an adapter: its capabilities, the display formats it can use in a window
// or full screen, and whether it can render in a window on the current desktop. A description
// whose capability query failed has device type 0 and counts as absent.
#include "engine/render/renderer/DisplayFormatInfo.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <vector>

struct DisplayModeDesc;

class Direct3DDeviceDesc
{
public:
    // Reads the capabilities and, when that works, which display formats (of the adapter's
    // modes, in the renderer's adapter-format order) the device takes windowed and full screen,
    // with the depth-stencil and multisample support of each.
    Direct3DDeviceDesc(d3d9::IDirect3D9* pkDirect3D, uint32_t uiAdapter, d3d9::D3DDEVTYPE eType,
                       d3d9::D3DFORMAT eDesktopFormat, const std::vector<DisplayModeDesc>& kModes);

    bool IsPresent() const { return m_kCaps.DeviceType != 0; }
    d3d9::D3DDEVTYPE GetDeviceType() const { return m_eType; }
    const d3d9::D3DCAPS9& GetCaps() const { return m_kCaps; }
    bool CanRenderWindowed() const { return m_bRenderWindowed; }
    uint32_t GetFormatInfoCount() const { return static_cast<uint32_t>(m_kFormatInfos.size()); }
    const DisplayFormatInfo* GetFormatInfoAt(uint32_t uiIndex) const;
    const DisplayFormatInfo* GetFormatInfo(d3d9::D3DFORMAT eDisplayFormat) const;

    // Windowed: the frame-buffer id of the first display format usable in a window; full screen:
    // of the first usable full screen with that many bits per pixel; 0 when none.
    uint32_t GetDefaultFramebufferFormat(bool bWindowed, uint32_t uiBits) const;
    // The best depth-stencil format for the render-target format on the display format. Stencil 0
    // asks for uiBits of depth and no stencil; 1 for 15 depth and 1 stencil below 17 bits, else
    // 24 and 1; any other value for 24 and 8. D3DFMT_UNKNOWN when the display format is not
    // listed or nothing fits.
    d3d9::D3DFORMAT FindDepthStencilFormat(d3d9::D3DFORMAT eDisplayFormat, d3d9::D3DFORMAT eRenderTarget,
                                           uint32_t uiBits, uint32_t uiStencil) const;

private:
    void BuildFormatInfo(d3d9::IDirect3D9* pkDirect3D, uint32_t uiAdapter, DisplayFormatInfo& kInfo);

    d3d9::D3DDEVTYPE m_eType;
    d3d9::D3DCAPS9 m_kCaps;
    std::vector<std::unique_ptr<DisplayFormatInfo>> m_kFormatInfos;
    bool m_bRenderWindowed = false;
};
