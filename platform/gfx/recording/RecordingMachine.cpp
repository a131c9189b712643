/*
 * Supplies the default machine, the search functions over its call log and the switch that makes
 * the platform create recording objects. The constructor fills in one adapter and the check
 * functions, which a test may replace afterwards. InstallRecordingDirect3D stores the machine in a
 * global and registers a creation function, which later reads that global to build each
 * RecordingDirect3D. Objects already created keep their own share of their machine, so installing
 * another one does not redirect them.
 */
#include "platform/gfx/recording/RecordingMachine.h"

#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingDirect3D.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// Holds a share of the machine until another one or null is installed. It is global because the
// registered creation function takes only the SDK version.
std::shared_ptr<RecordingMachine> g_spInstalledMachine;

// The machine and its m_bCreateFails flag are read at call time, so a test can still change the
// flag after installing. A wrong SDK version gives null as well.
IDirect3D9* CreateRecordingDirect3D(UINT uiSdkVersion)
{
    if (!g_spInstalledMachine || g_spInstalledMachine->m_bCreateFails || uiSdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new RecordingDirect3D(g_spInstalledMachine);
}

bool IsTypicalDisplayFormat(D3DFORMAT eFormat)
{
    return eFormat == D3DFMT_X8R8G8B8 || eFormat == D3DFMT_R5G6B5 || eFormat == D3DFMT_X1R5G5B5;
}

bool IsAnyOf(D3DFORMAT eFormat, std::initializer_list<D3DFORMAT> kList)
{
    return std::find(kList.begin(), kList.end(), eFormat) != kList.end();
}
} // namespace

// Sets all four check functions, which RecordingDirect3D calls without testing them. The creation
// and reset functions stay empty, which means acceptance.
RecordingMachine::RecordingMachine()
{
    m_kAdapters.push_back(TypicalAdapter());

    m_kDeviceTypeCheck = [](D3DDEVTYPE, D3DFORMAT eAdapter, D3DFORMAT eBackBuffer, bool bWindowed) {
        if (!IsTypicalDisplayFormat(eAdapter))
            return false;
        // A 32-bit display takes only 32-bit back buffers, with or without alpha; no conversion
        // between depths is offered, even in a window.
        if (D3DFormatBits(eAdapter) == 32)
            return IsAnyOf(eBackBuffer, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8});
        // On a 16-bit display A1R5G5B5 is the special case: full screen it needs an X1R5G5B5
        // display, whose colour layout it shares. With R5G6B5 it passes in a window and is refused
        // full screen.
        return IsAnyOf(eBackBuffer, {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5}) &&
               (bWindowed || eBackBuffer != D3DFMT_A1R5G5B5 || eAdapter == D3DFMT_X1R5G5B5);
    };
    m_kFormatCheck = [](D3DDEVTYPE, D3DFORMAT, DWORD uiUsage, D3DRESOURCETYPE eType, D3DFORMAT eFormat) {
        // Depth usage is tested first and wins if both usage bits are set. Only plain surfaces
        // qualify, so a query for a depth texture is refused.
        if (uiUsage & D3DUSAGE_DEPTHSTENCIL)
            return eType == D3DRTYPE_SURFACE && IsAnyOf(eFormat, {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8});
        if (uiUsage & D3DUSAGE_RENDERTARGET)
            return IsAnyOf(eFormat, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                     D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R16F, D3DFMT_G16R16F,
                                     D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F});
        // With neither usage bit set the format is judged for sampling. This list adds the alpha,
        // luminance, bump and compressed formats that are refused as render targets.
        return IsAnyOf(eFormat, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                 D3DFMT_A4R4G4B4, D3DFMT_A8, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_V8U8, D3DFMT_DXT1,
                                 D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F,
                                 D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F});
    };
    m_kDepthStencilMatch = [](D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) { return true; };
    // Surface format and windowed state play no part. The level count is one more than the highest
    // usable quality: 4 levels for the non-maskable type allow qualities 0 to 3.
    m_kMultisampleCheck = [](D3DDEVTYPE, D3DFORMAT, bool, D3DMULTISAMPLE_TYPE eSamples, DWORD* pQuality) {
        DWORD uiLevels = 0;
        switch (eSamples)
        {
        case D3DMULTISAMPLE_NONE:
        case D3DMULTISAMPLE_2_SAMPLES:
        case D3DMULTISAMPLE_4_SAMPLES:
            uiLevels = 1;
            break;
        case D3DMULTISAMPLE_NONMASKABLE:
            uiLevels = 4;
            break;
        default:
            // Leaves before *pQuality is written, so the 0 set by CheckDeviceMultiSampleType
            // remains.
            return false;
        }
        if (pQuality)
            *pQuality = uiLevels;
        return true;
    };
}

// Both device types get the same values apart from DeviceType. The adapter ordinal is not set
// here, because RecordingDirect3D fills it in for each answer.
D3DCAPS9 RecordingMachine::TypicalCaps(D3DDEVTYPE eType)
{
    D3DCAPS9 kCaps;
    kCaps.DeviceType = eType;
    kCaps.Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANAUTOGENMIPMAP;
    kCaps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO;
    kCaps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    kCaps.PrimitiveMiscCaps = D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    kCaps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                       D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_WFOG |
                       D3DPRASTERCAPS_SCISSORTEST;
    // POW2 together with NONPOW2CONDITIONAL means that other texture sizes work only under
    // restrictions, such as clamped addressing and no mipmaps.
    kCaps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA |
                        D3DPTEXTURECAPS_NONPOW2CONDITIONAL | D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_CUBEMAP |
                        D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    kCaps.TextureAddressCaps =
        D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER;
    kCaps.MaxTextureWidth = 4096;
    kCaps.MaxTextureHeight = 4096;
    kCaps.MaxAnisotropy = 16;
    kCaps.StencilCaps = 0xFF;
    kCaps.MaxTextureBlendStages = 8;
    kCaps.MaxSimultaneousTextures = 8;
    kCaps.MaxActiveLights = 8;
    kCaps.MaxVertexBlendMatrices = 4;
    // Zero means that indexed vertex blending is not available, although four blend matrices are.
    kCaps.MaxVertexBlendMatrixIndex = 0;
    kCaps.MaxPointSize = 64.0f;
    kCaps.MaxPrimitiveCount = 0xFFFFF;
    // 1048575 lies above 65535, which tells callers that 32-bit indices are supported.
    kCaps.MaxVertexIndex = 0xFFFFF;
    kCaps.MaxStreams = 16;
    kCaps.MaxStreamStride = 255;
    kCaps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    kCaps.MaxVertexShaderConst = 256;
    kCaps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    kCaps.NumSimultaneousRTs = 4;
    kCaps.VS20Caps.DynamicFlowControlDepth = 24;
    // Zero rules out dynamic flow control in pixel shaders, while the vertex shader depth of 24
    // allows it.
    kCaps.PS20Caps.DynamicFlowControlDepth = 0;
    return kCaps;
}

RecordingAdapter RecordingMachine::TypicalAdapter()
{
    RecordingAdapter kAdapter;
    // The strings are copied into fixed-size arrays without a length check, so replacements must
    // stay short.
    std::strcpy(kAdapter.kIdentifier.Driver, "recording.drv");
    std::strcpy(kAdapter.kIdentifier.Description, "Recording Adapter");
    std::strcpy(kAdapter.kIdentifier.DeviceName, "\\\\.\\DISPLAY1");
    kAdapter.kIdentifier.VendorId = 0x1234;
    kAdapter.kIdentifier.DeviceId = 0x5678;
    const UINT aauiSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    // Gives 2 formats x 4 sizes x 2 rates = 16 modes, with the rate changing fastest. Indices 0 to
    // 7 are X8R8G8B8, and index 4 is 1024 x 768 at 60 Hz, the same as the default desktop mode.
    for (D3DFORMAT eFormat : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (const auto& auiSize : aauiSizes)
            for (UINT uiRate : {60u, 75u})
                kAdapter.kModes.push_back({auiSize[0], auiSize[1], uiRate, eFormat});
    kAdapter.kHalCaps = TypicalCaps(D3DDEVTYPE_HAL);
    kAdapter.kRefCaps = TypicalCaps(D3DDEVTYPE_REF);
    return kAdapter;
}

// A name without an entry means success. The name must not be null, since the lookup builds a
// std::string from it.
HRESULT RecordingMachine::FailureOf(const char* pcName) const
{
    auto kIt = m_kFailures.find(pcName);
    return kIt == m_kFailures.end() ? D3D_OK : kIt->second;
}

// Returns copies, so the result survives ClearCalls. Matching is by text alone: "CheckDevice"
// finds type, format and multisample checks, so include the "(" to select one call.
std::vector<std::string> RecordingMachine::CallsStartingWith(const std::string& kPrefix) const
{
    std::vector<std::string> kResult;
    for (const std::string& kCall : m_kCalls)
        if (kCall.compare(0, kPrefix.size(), kPrefix) == 0)
            kResult.push_back(kCall);
    return kResult;
}

size_t RecordingMachine::CountCalls(const std::string& kPrefix) const { return CallsStartingWith(kPrefix).size(); }

// A start index past the end simply gives -1. To find the next match, pass the previous result
// plus 1.
long RecordingMachine::FindCall(const std::string& kPrefix, size_t uiFrom) const
{
    for (size_t i = uiFrom; i < m_kCalls.size(); ++i)
        if (m_kCalls[i].compare(0, kPrefix.size(), kPrefix) == 0)
            return static_cast<long>(i);
    return -1;
}

void InstallRecordingDirect3D(std::shared_ptr<RecordingMachine> spMachine)
{
    g_spInstalledMachine = std::move(spMachine);
    // Tests the global, because spMachine was emptied by the move above.
    SetDirect3DCreateFunction(g_spInstalledMachine ? &CreateRecordingDirect3D : nullptr);
}

std::shared_ptr<RecordingMachine> GetInstalledRecordingMachine() { return g_spInstalledMachine; }
} // namespace d3d9
