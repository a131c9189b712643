// Presentation parameters and the limits derived from the device's capabilities.
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/renderer/FramebufferFormat.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/core/system/NiSystem.h"

#include <algorithm>

using namespace d3d9;

namespace
{
// Indexed by filter mode, so the row order matters. The third column is the mip filter, where
// D3DTEXF_NONE turns mipmapping off: mode 1 is linear without mipmaps, mode 2 linear throughout,
// mode 5 linear with point mip selection.
const D3DTEXTUREFILTERTYPE kaaeDX9FilterModes[6][3] = {
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},    {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},
    {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR}, {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},   {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT}};
// The row number is twice the first address mode plus the second, counting wrap as 1 and clamp as
// 0: mode 2 wraps the first coordinate and clamps the second.
const D3DTEXTUREADDRESS kaaeDX9ClampModes[4][2] = {{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                                                   {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP},
                                                   {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
                                                   {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP}};
DWORD g_uiDX9ProjectedTextureFlags = D3DTTFF_COUNT3 | D3DTTFF_PROJECTED;
} // namespace

// Points at three consecutive table entries, or is null from mode 6 up, so a caller must test it
// before indexing.
const D3DTEXTUREFILTERTYPE* NiDX9Renderer::GetFilterModes(uint32_t uiFilterMode)
{
    return uiFilterMode < 6 ? kaaeDX9FilterModes[uiFilterMode] : nullptr;
}

const D3DTEXTUREADDRESS* NiDX9Renderer::GetClampModes(uint32_t uiClampMode)
{
    return uiClampMode < 4 ? kaaeDX9ClampModes[uiClampMode] : nullptr;
}

DWORD NiDX9Renderer::GetProjectedTextureFlags() { return g_uiDX9ProjectedTextureFlags; }

// Settles the formats first, then fits antialiasing, refresh rate and interval to what the device
// and adapter report. On false kParameters has already been overwritten: Recreate passes the live
// parameters of the implicit buffer and therefore keeps a copy to put back.
bool NiDX9Renderer::InitializePresentParams(D3DPRESENT_PARAMETERS& kParameters, uint32_t uiWidth, uint32_t uiHeight,
                                            uint32_t uiUseFlags, HWND hDeviceWindow, uint32_t uiFramebufferFormat,
                                            uint32_t uiDepthStencilFormat, uint32_t uiPresentationInterval,
                                            uint32_t uiSwapEffect, uint32_t uiFramebufferMode,
                                            uint32_t uiBackBufferCount, uint32_t uiRefreshRate) const
{
    // Zeroing means no multisampling and no flags, which the branches below rely on when they
    // leave a field alone.
    kParameters = D3DPRESENT_PARAMETERS{};
    const bool bWindowed = (uiUseFlags & FULLSCREEN) == 0;
    const uint32_t uiBits = (uiUseFlags & BITS16) ? 16 : 32;

    uint32_t uiFramebufferId = uiFramebufferFormat;
    // The id is kept beside the D3DFORMAT made from it because the depth search also needs the
    // display format that belongs to it.
    if (uiFramebufferId == 0)
        uiFramebufferId = m_pkDeviceDesc->GetDefaultFramebufferFormat(bWindowed, uiBits);
    const D3DFORMAT eBackBuffer = FramebufferFormat::ToD3DFormat(uiFramebufferId);
    if (eBackBuffer == D3DFMT_UNKNOWN)
    {
        SetLastErrorString("Creation failed: Could not find desired framebuffer format");
        EngineDebugOutput("NiDX9Renderer::Initialize> No matching framebuffer format available\n");
        return false;
    }

    D3DFORMAT eDepth = static_cast<D3DFORMAT>(uiDepthStencilFormat);
    // Zero starts a search, while an explicit format is used as given. A format must be found even
    // with NO_AUTO_DEPTH_STENCIL, or the method fails.
    if (eDepth == D3DFMT_UNKNOWN)
        eDepth = m_pkDeviceDesc->FindDepthStencilFormat(FramebufferFormat::DisplayFormatOf(uiFramebufferId),
                                                        eBackBuffer, uiBits, (uiUseFlags & STENCIL) ? 1 : 0);
    if (eDepth == D3DFMT_UNKNOWN)
    {
        SetLastErrorString("Creation failed: Could not find desired depth/stencil format");
        EngineDebugOutput("NiDX9Renderer::Initialize> No matching depth/stencil format available\n");
        return false;
    }

    kParameters.BackBufferWidth = uiWidth;
    kParameters.BackBufferHeight = uiHeight;
    kParameters.BackBufferFormat = eBackBuffer;
    kParameters.BackBufferCount = uiBackBufferCount;
    // FBMODE_QUALITY is a flag and the remaining bits are the level: FBMODE_QUALITY | 3 asks for
    // nonmaskable level 3. Without the flag, 2 to 16 is a sample count, which equals the matching
    // D3DMULTISAMPLE_TYPE value.
    if (uiFramebufferMode & FBMODE_QUALITY)
    {
        kParameters.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE;
        kParameters.MultiSampleQuality = uiFramebufferMode & ~FBMODE_QUALITY;
    }
    else if (uiFramebufferMode >= 2 && uiFramebufferMode <= 16)
    {
        kParameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(uiFramebufferMode);
    }
    // Direct3D 9 accepts multisampling only with the discard effect, so these modes override
    // uiSwapEffect, even if antialiasing is turned off further down.
    if (uiFramebufferMode != FBMODE_DEFAULT && uiFramebufferMode != FBMODE_LOCKABLE)
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    else if (uiSwapEffect == SWAPEFFECT_FLIP)
        kParameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    else if (uiSwapEffect == SWAPEFFECT_COPY)
        kParameters.SwapEffect = D3DSWAPEFFECT_COPY;
    else
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    kParameters.hDeviceWindow = hDeviceWindow;
    kParameters.Windowed = bWindowed ? 1 : 0;
    kParameters.EnableAutoDepthStencil = (uiUseFlags & NO_AUTO_DEPTH_STENCIL) ? 0 : 1;
    kParameters.AutoDepthStencilFormat = eDepth;
    if (uiFramebufferMode == FBMODE_LOCKABLE)
        kParameters.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    kParameters.FullScreen_RefreshRateInHz = uiRefreshRate;
    static constexpr DWORD kauiIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_ONE,
                                              D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE,
                                              D3DPRESENT_INTERVAL_FOUR};
    kParameters.PresentationInterval =
        uiPresentationInterval < 5 ? kauiIntervals[uiPresentationInterval] : D3DPRESENT_INTERVAL_DEFAULT;

    if (kParameters.MultiSampleType != D3DMULTISAMPLE_NONE)
    {
        DWORD uiLevels = 0;
        if (Failed(GetDirect3D()->CheckDeviceMultiSampleType(m_uiAdapter, m_eDeviceType, eBackBuffer,
                                                             kParameters.Windowed, kParameters.MultiSampleType,
                                                             &uiLevels)))
        {
            EngineDebugOutput("NiDX9Renderer::Initialize> Could not support requested antialiasing mode - "
                              "disabling\n");
            kParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
            kParameters.MultiSampleQuality = 0;
        }
        else if (kParameters.MultiSampleQuality >= uiLevels)
        {
            kParameters.MultiSampleQuality = uiLevels > 0 ? uiLevels - 1 : 0;
        }
    }

    kParameters.BackBufferCount = std::clamp<UINT>(kParameters.BackBufferCount, 1, 3);

    if (bWindowed)
    {
        // Direct3D requires refresh rate 0 for a windowed swap chain. The requested interval is
        // dropped here too.
        kParameters.FullScreen_RefreshRateInHz = 0;
        kParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    else
    {
        uint32_t uiRate = kParameters.FullScreen_RefreshRateInHz;
        // FindMode can change uiRate to the rate of the mode it found. Only a missing mode fails;
        // a different rate is reported and taken over.
        if (m_pkAdapterDesc->FindMode(eBackBuffer, uiWidth, uiHeight, uiRate) == nullptr)
        {
            SetLastErrorString("Creation failed: Could not match desired fullscreen mode");
            EngineDebugOutput("NiDX9Renderer::Initialize> Could not find matching fullscreen display mode\n");
            return false;
        }
        if (uiRate != kParameters.FullScreen_RefreshRateInHz)
        {
            EngineDebugOutput("NiDX9Renderer::Initialize> Could not match requested fullscreen refresh rate - "
                              "using closest\n");
            kParameters.FullScreen_RefreshRateInHz = uiRate;
        }
        // Each interval has its own caps bit except D3DPRESENT_INTERVAL_DEFAULT, which is 0, so
        // the default ends as ONE just as an unsupported interval does.
        if ((m_pkDeviceDesc->GetCaps().PresentationIntervals & kParameters.PresentationInterval) == 0)
            kParameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    }
    return true;
}

// Needs the created device and the settled kParameters, whose antialiasing decides the render
// target limit. A false return comes before any derived limit is changed.
bool NiDX9Renderer::InitializeDeviceCaps(const D3DPRESENT_PARAMETERS& kParameters)
{
    if (Failed(m_kDevice->GetDeviceCaps(&m_kDeviceCaps)))
    {
        SetLastErrorString("Creation failed: Could not query device caps");
        EngineDebugOutput("NiDX9Renderer::Initialize> Could not query device caps - FAILING\n");
        return false;
    }
    const D3DCAPS9& kCaps = m_kDeviceCaps;
    if (kCaps.MaxTextureBlendStages < 2 || kCaps.MaxSimultaneousTextures < 2)
    {
        SetLastErrorString("Creation failed: Device does not support single-pass multi-texture");
        EngineDebugOutput("NiDX9Renderer::Initialize> Device does not support single-pass multi-texture - "
                          "FAILING\n");
        return false;
    }

    m_uiRendererFlags = 0;
    // Without the POW2 bit texture sizes are unrestricted. With POW2 and NONPOW2CONDITIONAL other
    // sizes work only under Direct3D's conditions, and with POW2 alone neither flag is set.
    if ((kCaps.TextureCaps & D3DPTEXTURECAPS_POW2) == 0)
        m_uiRendererFlags |= NONPOW2_TEXTURES;
    else if (kCaps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL)
        m_uiRendererFlags |= NONPOW2_CONDITIONAL_TEXTURES;
    // Pure software vertex processing uses 4 bones whatever the device reports, and so gets
    // HW_SKINNING below as well. Mixed processing goes by the device: a report of 0 leaves the
    // flag off.
    m_uiMaxBonesPerPartition =
        (m_bSWVertexProcessing && !m_bMixedVertexProcessing) ? 4 : kCaps.MaxVertexBlendMatrices;
    if (m_uiMaxBonesPerPartition >= 4)
        m_uiRendererFlags |= HW_SKINNING;

    m_bMipmapCubeMaps = (kCaps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0;
    m_bDynamicTextures = (kCaps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
    m_uiMaxStreams = kCaps.MaxStreams;
    m_uiPixelShaderVersion = kCaps.PixelShaderVersion;
    m_uiVertexShaderVersion = kCaps.VertexShaderVersion;
    // Direct3D 9 does not multisample several render targets at once, so antialiasing limits a
    // group to 1 buffer. Otherwise a device reporting 0 still counts as 1, and the upper limit is
    // 4.
    m_uiMaxBuffersPerGroup = kParameters.MultiSampleType != D3DMULTISAMPLE_NONE
                                 ? 1
                                 : std::clamp<uint32_t>(kCaps.NumSimultaneousRTs, 1, 4);
    m_bIndependentBitDepths = (kCaps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS) != 0;
    m_bMRTPostPixelShaderBlending = (kCaps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING) != 0;

    m_auiShaderCaps[0] = kCaps.PixelShaderVersion;
    m_auiShaderCaps[1] = 0xFFFF0000u;
    m_auiShaderCaps[2] = kCaps.PixelShaderVersion;
    m_auiShaderCaps[3] = kCaps.VertexShaderVersion;
    m_auiShaderCaps[4] = 0xFFFE0000u;
    m_auiShaderCaps[5] = kCaps.VertexShaderVersion;
    m_auiShaderCaps[6] = 0xFFFE0000u;
    m_auiShaderCaps[7] = 0xFFFE0000u;
    m_auiShaderCaps[8] = 0xFFFE0000u;
    m_auiShaderCaps[9] = 2;

    // Version words compare as plain integers: pixel shader 1.4 lies below 2.0 and keeps the blend
    // stage count, while 2.0 and later have 16 samplers.
    const uint32_t uiShaderStages =
        kCaps.PixelShaderVersion >= D3DPS_VERSION(2, 0) ? 16 : kCaps.MaxTextureBlendStages;
    NiD3DShaderSystem::SetStageLimits(kCaps.MaxTextureBlendStages, kCaps.MaxSimultaneousTextures, uiShaderStages);

    // File-level state, so the last device initialized decides for every renderer. Without
    // projection support only two coordinates are passed and no divide by the third takes place.
    g_uiDX9ProjectedTextureFlags = (kCaps.TextureCaps & D3DPTEXTURECAPS_PROJECTED)
                                       ? (D3DTTFF_COUNT3 | D3DTTFF_PROJECTED)
                                       : D3DTTFF_COUNT2;
    return true;
}
