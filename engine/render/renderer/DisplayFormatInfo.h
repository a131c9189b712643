#pragma once
// What a device can do with one display (adapter) format: whether it is usable in a window and
// full screen, and for each render-target format that works on it, which depth-stencil formats
// go with it and with which multisampling.
#include "engine/render/renderer/FramebufferFormat.h"
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstdint>
#include <map>

// Per depth-stencil format of the fixed list, a windowed half and a full-screen half.
struct DepthStencilSupport
{
    struct Entry
    {
        uint8_t ucSupported = 0;
        uint8_t ucQualityLevels = 0;   // of non-maskable multisampling
        uint16_t usSampleMask = 0;     // bit n-1: n samples (n = 1 stands for non-maskable)
    };
    Entry aakEntries[2][kDepthStencilFormatCount];   // [0] windowed, [1] full screen
};

class DisplayFormatInfo
{
public:
    DisplayFormatInfo(d3d9::D3DFORMAT eDisplayFormat, bool bWindowed, bool bFullscreen)
        : m_eDisplayFormat(eDisplayFormat), m_bWindowed(bWindowed), m_bFullscreen(bFullscreen)
    {
    }

    d3d9::D3DFORMAT GetDisplayFormat() const { return m_eDisplayFormat; }
    bool IsWindowed() const { return m_bWindowed; }
    bool IsFullscreen() const { return m_bFullscreen; }

    // Records the support of a render-target format (replacing an earlier record).
    void SetSupport(d3d9::D3DFORMAT eRenderTarget, const DepthStencilSupport& kSupport)
    {
        m_kSupport[eRenderTarget] = kSupport;
    }
    const DepthStencilSupport* GetSupport(d3d9::D3DFORMAT eRenderTarget) const;

    // The best depth-stencil format for the info's own display format as the render target.
    d3d9::D3DFORMAT FindDepthStencilFormat(uint32_t uiDepthBits, uint32_t uiStencilBits) const;
    // The best format for the render target among those supported full screen: walking the list,
    // a candidate replaces the best when it is no further from the wanted depth and no further
    // from the wanted stencil (ties go to the later format). D3DFMT_UNKNOWN when none.
    d3d9::D3DFORMAT FindDepthStencilFormat(d3d9::D3DFORMAT eRenderTarget, uint32_t uiDepthBits,
                                           uint32_t uiStencilBits) const;
    // Quality levels of non-maskable multisampling stored for the pair; 0 when the render-target
    // format is not recorded.
    uint32_t GetMultisampleQualityLevels(bool bWindowed, d3d9::D3DFORMAT eRenderTarget,
                                         d3d9::D3DFORMAT eDepthStencil) const;
    // Samples 0: whether the render-target format is recorded at all; else bit samples-1 of the
    // stored mask.
    bool SupportsMultisample(bool bWindowed, uint32_t uiSamples, d3d9::D3DFORMAT eRenderTarget,
                             d3d9::D3DFORMAT eDepthStencil) const;

private:
    d3d9::D3DFORMAT m_eDisplayFormat;
    bool m_bWindowed;
    bool m_bFullscreen;
    std::map<d3d9::D3DFORMAT, DepthStencilSupport> m_kSupport;
};
