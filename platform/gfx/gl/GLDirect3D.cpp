/*
 * Answers an application's questions about the one OpenGL adapter and creates devices on it. The
 * constructor fixes the desktop mode and the mode list, from SDL when a real display is running
 * and otherwise from a built-in table, so SDL video must be up before the object is made for the
 * real modes to appear. The check methods decide from the format helpers here and from the
 * GetGLFormat table, without needing a GL context. CreateDevice validates the request, makes the
 * context, and hands the device the same capabilities that GetDeviceCaps reports.
 */
#include "platform/gfx/gl/GLDirect3D.h"
#include "platform/gfx/shaders/ShaderTranslator.h"

#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLDevice.h"
#include "platform/gfx/gl/GLFormat.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace d3d9
{
namespace
{
// These are the two formats GLFormatOfSdlMode can yield, so a mode read from SDL passes this test.
bool IsGLDisplayFormat(D3DFORMAT eFormat) { return eFormat == D3DFMT_X8R8G8B8 || eFormat == D3DFMT_R5G6B5; }

// D3DFMT_UNKNOWN is not among them: CheckDeviceType refuses it, while CreateDevice lets it through
// by a test of its own.
bool IsGLBackBufferFormat(D3DFORMAT eFormat)
{
    return eFormat == D3DFMT_X8R8G8B8 || eFormat == D3DFMT_A8R8G8B8 || eFormat == D3DFMT_R5G6B5 ||
           eFormat == D3DFMT_X1R5G5B5 || eFormat == D3DFMT_A1R5G5B5;
}

// SDL's display answers only when video runs on a real driver.
bool HasGLDisplay()
{
    // Video is only looked for, not started here; a display brought up after construction does not
    // change the mode list.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    // SDL returns null when no driver is current, hence the null test before the name comparisons.
    const char* pcDriver = SDL_GetCurrentVideoDriver();
    return pcDriver && std::strcmp(pcDriver, "dummy") != 0 && std::strcmp(pcDriver, "offscreen") != 0 &&
           SDL_GetNumVideoDisplays() > 0;
}

// SDL counts 24 bits for its XRGB8888 layout, without the padding byte, so the test is for 16 and
// a 24-bit or 32-bit mode becomes X8R8G8B8.
D3DFORMAT GLFormatOfSdlMode(const SDL_DisplayMode& kMode)
{
    return SDL_BITSPERPIXEL(kMode.format) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}
} // namespace

IDirect3D9* CreateGLDirect3D(UINT uiSdkVersion)
{
    // An application built against another SDK version gets null, as from Direct3DCreate9.
    if (uiSdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new GLDirect3D();
}

GLDirect3D::GLDirect3D()
{
    if (HasGLDisplay())
    {
        SDL_DisplayMode kDesktop{};
        if (SDL_GetDesktopDisplayMode(0, &kDesktop) == 0)
            m_kDesktopMode = D3DDISPLAYMODE{static_cast<UINT>(kDesktop.w), static_cast<UINT>(kDesktop.h),
                                            static_cast<UINT>(kDesktop.refresh_rate), GLFormatOfSdlMode(kDesktop)};
        // SDL answers a negative number on failure; the loop then does not run and the built-in
        // table below takes over.
        const int iCount = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < iCount; ++i)
        {
            SDL_DisplayMode kMode{};
            if (SDL_GetDisplayMode(0, i, &kMode) == 0)
                m_kModes.push_back(D3DDISPLAYMODE{static_cast<UINT>(kMode.w), static_cast<UINT>(kMode.h),
                                                  static_cast<UINT>(kMode.refresh_rate), GLFormatOfSdlMode(kMode)});
        }
    }
    // Also reached when a display exists but none of its modes could be read. The table gives 2
    // formats times 8 sizes, 16 modes at 60 Hz, with the 32-bit ones first.
    if (m_kModes.empty())
    {
        const UINT aauiSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                                     {1280, 1024}, {1366, 768},  {1600, 900},  {1920, 1080}};
        for (D3DFORMAT eFormat : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
            for (const auto& auiSize : aauiSizes)
                m_kModes.push_back(D3DDISPLAYMODE{auiSize[0], auiSize[1], 60, eFormat});
    }
}

// The values are constants, not queried from the driver, because an application may ask for them
// before CreateDevice has made a context. A limit raised here must be matched in GLDevice, whose
// arrays are sized to several of them.
D3DCAPS9 GLDirect3D::GetGLCaps()
{
    D3DCAPS9 kCaps;
    kCaps.DeviceType = D3DDEVTYPE_HAL;
    kCaps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    kCaps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    kCaps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    kCaps.PrimitiveMiscCaps = D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS | D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING |
                              D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                              D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    // What the fixed-function pipeline honours. Not reported: range fog (GL fogs by depth), fog
    // from the specular alpha of vertices, point sizes per vertex, material sources for more
    // than one material colour at once (GL tracks one).
    kCaps.ZCmpCaps = D3DPCMPCAPS_ALL;
    kCaps.AlphaCmpCaps = D3DPCMPCAPS_ALL;
    kCaps.SrcBlendCaps = D3DPBLENDCAPS_ZERO_TO_SRCALPHASAT;
    kCaps.DestBlendCaps = D3DPBLENDCAPS_ZERO_TO_SRCALPHASAT;
    kCaps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                      D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    kCaps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                                 D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_TEXGEN_SPHEREMAP;
    // The low bits hold the number of texture coordinate sets; 8 matches the offset and component
    // arrays of GLDevice's VertexLayout.
    kCaps.FVFCaps = 8;
    kCaps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                       D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG |
                       D3DPRASTERCAPS_SCISSORTEST;
    kCaps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                        D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    kCaps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                               D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_MIRRORONCE;
    kCaps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                              D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    // Copied from the field above, so it must stay after that assignment.
    kCaps.CubeTextureFilterCaps = kCaps.TextureFilterCaps;
    kCaps.MaxTextureWidth = 8192;
    kCaps.MaxTextureHeight = 8192;
    kCaps.MaxAnisotropy = 16;
    // The low eight bits are the eight stencil operations, KEEP to DECR.
    kCaps.StencilCaps = 0xFF | D3DSTENCILCAPS_TWOSIDED;
    // Texture operations the combiners carry out; no bump mapping, specular or temporary
    // register arguments, no per-stage result register.
    kCaps.TextureOpCaps = GLDevice::SupportedTextureOps();
    // Stages and textures match GLDevice's kMaxFixedStages, the lights its akLights[8], and the
    // blend matrices the world matrices 0 to 3 that BlendVertices reads.
    kCaps.MaxTextureBlendStages = 8;
    kCaps.MaxSimultaneousTextures = 8;
    kCaps.MaxActiveLights = 8;
    kCaps.MaxVertexBlendMatrices = 4;
    kCaps.MaxPointSize = 64.0f;
    kCaps.MaxPrimitiveCount = 0xFFFFFF;
    // A value above 0xFFFF tells applications that 32-bit indices may be used.
    kCaps.MaxVertexIndex = 0xFFFFFF;
    kCaps.MaxStreams = 16;
    kCaps.MaxStreamStride = 255;
    // Shader code up to 3.0 is translated to GLSL (ShaderTranslator.h), with the translator's
    // register limits.
    kCaps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    kCaps.MaxVertexShaderConst = kShaderVertexFloatConstants;
    kCaps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    kCaps.PixelShader1xMaxValue = 8.0f;
    kCaps.NumSimultaneousRTs = 4;
    kCaps.VS20Caps.DynamicFlowControlDepth = 24;
    kCaps.VS20Caps.NumTemps = static_cast<int32_t>(kShaderTemporaries);
    kCaps.VS20Caps.StaticFlowControlDepth = 4;
    kCaps.PS20Caps.DynamicFlowControlDepth = 24;
    kCaps.PS20Caps.NumTemps = static_cast<int32_t>(kShaderTemporaries);
    kCaps.PS20Caps.StaticFlowControlDepth = 4;
    kCaps.PS20Caps.NumInstructionSlots = 512;
    kCaps.MaxVertexShader30InstructionSlots = 512;
    kCaps.MaxPixelShader30InstructionSlots = 512;
    return kCaps;
}

HRESULT GLDirect3D::GetAdapterIdentifier(UINT uiAdapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier)
{
    if (uiAdapter != 0 || pIdentifier == nullptr)
        return D3DERR_INVALIDCALL;
    *pIdentifier = D3DADAPTER_IDENTIFIER9{};
    std::strcpy(pIdentifier->Driver, "opengl");
    std::strcpy(pIdentifier->Description, "OpenGL device");
    std::strcpy(pIdentifier->DeviceName, "DISPLAY1");
    return D3D_OK;
}

// For example, an X8R8G8B8 display takes an A8R8G8B8 back buffer (32 bits each) but not R5G6B5 (16
// bits).
HRESULT GLDirect3D::CheckDeviceType(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                    D3DFORMAT eBackBufferFormat, BOOL bWindowed)
{
    if (!IsHal(uiAdapter, eDeviceType))
        return D3DERR_NOTAVAILABLE;
    // A back buffer converts only within its display format's depth.
    if (!IsGLDisplayFormat(eAdapterFormat) || !IsGLBackBufferFormat(eBackBufferFormat) ||
        D3DFormatBits(eAdapterFormat) != D3DFormatBits(eBackBufferFormat))
        return D3DERR_NOTAVAILABLE;
    // A windowed device cannot switch the display mode, so it has to live with the desktop's
    // format.
    if (bWindowed && eAdapterFormat != m_kDesktopMode.Format)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// The adapter format is ignored. Depth usage is settled first, so that the later tests deal with
// colour formats alone.
HRESULT GLDirect3D::CheckDeviceFormat(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT, DWORD dwUsage,
                                      D3DRESOURCETYPE eResourceType, D3DFORMAT eCheckFormat)
{
    if (!IsHal(uiAdapter, eDeviceType))
        return D3DERR_NOTAVAILABLE;
    const GLFormat kFormat = GetGLFormat(eCheckFormat);
    // An internal format of 0 marks a format without a GL counterpart.
    if (kFormat.uiInternalFormat == 0)
        return D3DERR_NOTAVAILABLE;
    // Depth formats are offered as surfaces, not as textures, and the lockable one is refused.
    if (dwUsage & D3DUSAGE_DEPTHSTENCIL)
        return kFormat.bDepth && eResourceType == D3DRTYPE_SURFACE && eCheckFormat != D3DFMT_D16_LOCKABLE
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    // A depth format asked for without depth-stencil usage ends here.
    if (kFormat.bDepth)
        return D3DERR_NOTAVAILABLE;
    if ((dwUsage & D3DUSAGE_RENDERTARGET) && !kFormat.bRenderable)
        return D3DERR_NOTAVAILABLE;
    if (dwUsage & (D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP))
        return D3DERR_NOTAVAILABLE;
    // Volume textures fall through to the refusal, in line with TextureCaps, which reports no
    // volume maps.
    return eResourceType == D3DRTYPE_SURFACE || eResourceType == D3DRTYPE_TEXTURE ||
                   eResourceType == D3DRTYPE_CUBETEXTURE
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT GLDirect3D::CheckDeviceMultiSampleType(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eSurfaceFormat,
                                               BOOL, D3DMULTISAMPLE_TYPE eMultiSampleType, DWORD* pQualityLevels)
{
    // Cleared first, so that each refusal below leaves a count of 0.
    if (pQualityLevels)
        *pQualityLevels = 0;
    if (!IsHal(uiAdapter, eDeviceType) || !GetGLFormat(eSurfaceFormat).bRenderable)
        return D3DERR_NOTAVAILABLE;
    if (eMultiSampleType != D3DMULTISAMPLE_NONE && eMultiSampleType != D3DMULTISAMPLE_NONMASKABLE &&
        eMultiSampleType != D3DMULTISAMPLE_2_SAMPLES && eMultiSampleType != D3DMULTISAMPLE_4_SAMPLES)
        return D3DERR_NOTAVAILABLE;
    // One level means that 0 is the valid quality value.
    if (pQualityLevels)
        *pQualityLevels = 1;
    return D3D_OK;
}

// Bit depths are not compared: a renderable colour format matches any depth format, so a 16-bit
// target may go with a 24-bit depth buffer.
HRESULT GLDirect3D::CheckDepthStencilMatch(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT, D3DFORMAT eRenderTarget,
                                           D3DFORMAT eDepthStencil)
{
    if (!IsHal(uiAdapter, eDeviceType))
        return D3DERR_NOTAVAILABLE;
    return GetGLFormat(eRenderTarget).bRenderable && GetGLFormat(eDepthStencil).bDepth ? D3D_OK
                                                                                        : D3DERR_NOTAVAILABLE;
}

HRESULT GLDirect3D::GetDeviceCaps(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DCAPS9* pCaps)
{
    // Tested before the adapter, so a null pointer gives INVALIDCALL even for a wrong adapter.
    if (pCaps == nullptr)
        return D3DERR_INVALIDCALL;
    if (!IsHal(uiAdapter, eDeviceType))
        return D3DERR_NOTAVAILABLE;
    *pCaps = GetGLCaps();
    return D3D_OK;
}

// The parameters are passed on to GLDevice by non-const reference, and its swap chain setup fills
// in derived sizes and formats, so the caller's structure may change. The output pointer is nulled
// before the remaining checks, and a failure after that leaves it null.
HRESULT GLDirect3D::CreateDevice(UINT uiAdapter, D3DDEVTYPE eDeviceType, HWND hFocusWindow, DWORD dwBehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pParameters, IDirect3DDevice9** ppDevice)
{
    if (ppDevice == nullptr || pParameters == nullptr)
        return D3DERR_INVALIDCALL;
    *ppDevice = nullptr;
    if (!IsHal(uiAdapter, eDeviceType))
        return D3DERR_NOTAVAILABLE;
    if (const HRESULT hr = CheckDeviceRequest(dwBehaviorFlags, *pParameters); hr != D3D_OK)
        return hr;
    // UNKNOWN is let through because the device derives the format itself when it builds its swap
    // chain.
    if (!IsGLBackBufferFormat(pParameters->BackBufferFormat) && pParameters->BackBufferFormat != D3DFMT_UNKNOWN)
        return D3DERR_INVALIDCALL;
    // The depth format counts only when the automatic surface is requested; otherwise its value is
    // ignored.
    if (pParameters->EnableAutoDepthStencil && !GetGLFormat(pParameters->AutoDepthStencilFormat).bDepth)
        return D3DERR_INVALIDCALL;
    // The device window takes precedence, and the focus window stands in when none is given.
    HWND hWindow = pParameters->hDeviceWindow ? pParameters->hDeviceWindow : hFocusWindow;
    // The context is shared: the device keeps its own reference, so it outlives this function.
    std::shared_ptr<GLContext> spContext = GLContext::Create(hWindow);
    if (!spContext)
        return D3DERR_NOTAVAILABLE;
    auto* pkDevice = new GLDevice(spContext, this, GetGLCaps(), dwBehaviorFlags, *pParameters, m_kDesktopMode);
    if (!pkDevice->IsValid())
    {
        // GLDevice's destructor is private, so a device whose storage could not be made is given
        // up through Release, not delete.
        pkDevice->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppDevice = pkDevice;
    return D3D_OK;
}
} // namespace d3d9
