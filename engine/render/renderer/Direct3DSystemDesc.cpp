/*
 * Records what Direct3D 9 offers on each adapter and answers lookups in the result. The
 * constructors do the querying, from the system down: each adapter collects its display modes,
 * then hands them with the desktop format to a HAL and a reference device description, which test
 * display formats and their depth-stencil and multisample support. After that the getters read
 * stored results without calling Direct3D. The adapter format list is shared by these steps; its
 * order sets the order of modes and display formats, and so which format becomes the default.
 */
#include "engine/render/renderer/Direct3DSystemDesc.h"

#include "engine/render/renderer/FramebufferFormat.h"

#include <cstdlib>

using namespace d3d9;

namespace
{
std::vector<D3DFORMAT> g_kAdapterFormats;

// Counts storage size, so X1R5G5B5 gives 16 although only 15 bits carry color. Formats outside the
// two groups give 0.
uint32_t DisplayBitsOf(D3DFORMAT eFormat)
{
    switch (eFormat)
    {
    case D3DFMT_A1R5G5B5:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        return 16;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 32;
    default:
        return 0;
    }
}
} // namespace

// ---- System ----------------------------------------------------------------------------------------

const std::vector<D3DFORMAT>& Direct3DSystemDesc::GetAdapterFormats()
{
    // Callers get a reference to the shared list itself, so ClearAdapterFormats must not run while
    // one of them is iterating over it.
    if (g_kAdapterFormats.empty())
        FillAdapterFormats();
    return g_kAdapterFormats;
}

void Direct3DSystemDesc::FillAdapterFormats()
{
    // Assignment replaces the list, so filling it twice does not double the entries. For a 16-bit
    // full screen, this order prefers A1R5G5B5 to R5G6B5 and X1R5G5B5.
    g_kAdapterFormats = {D3DFMT_A1R5G5B5, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};
}

void Direct3DSystemDesc::ClearAdapterFormats() { g_kAdapterFormats.clear(); }

Direct3DSystemDesc::Direct3DSystemDesc(IDirect3D9* pkDirect3D)
{
    const uint32_t uiCount = pkDirect3D->GetAdapterCount();
    for (uint32_t uiAdapter = 0; uiAdapter < uiCount; ++uiAdapter)
        m_kAdapters.push_back(std::make_unique<Direct3DAdapterDesc>(pkDirect3D, uiAdapter));
}

const Direct3DAdapterDesc* Direct3DSystemDesc::GetAdapter(uint32_t uiAdapter) const
{
    return uiAdapter < m_kAdapters.size() ? m_kAdapters[uiAdapter].get() : nullptr;
}

// ---- Adapter ---------------------------------------------------------------------------------------

Direct3DAdapterDesc::Direct3DAdapterDesc(IDirect3D9* pkDirect3D, uint32_t uiAdapter) : m_uiAdapter(uiAdapter)
{
    m_kModes.reserve(32);
    m_bHasIdentifier = Succeeded(pkDirect3D->GetAdapterIdentifier(uiAdapter, 0, &m_kIdentifier));
    for (D3DFORMAT eFormat : Direct3DSystemDesc::GetAdapterFormats())
    {
        const uint32_t uiModes = pkDirect3D->GetAdapterModeCount(uiAdapter, eFormat);
        for (uint32_t uiMode = 0; uiMode < uiModes; ++uiMode)
        {
            D3DDISPLAYMODE kMode;
            if (Failed(pkDirect3D->EnumAdapterModes(uiAdapter, eFormat, uiMode, &kMode)))
                continue;
            DisplayModeDesc* pkExisting = nullptr;
            for (DisplayModeDesc& kDesc : m_kModes)
                if (kDesc.eFormat == kMode.Format && kDesc.uiWidth == kMode.Width && kDesc.uiHeight == kMode.Height)
                    pkExisting = &kDesc;
            if (pkExisting)
            {
                pkExisting->kRefreshRates.push_back(kMode.RefreshRate);
                continue;
            }
            // The 33rd mode raises the room from 32 to at least 48. This may move the array, which
            // does no harm because pkExisting is null whenever this point is reached.
            if (m_kModes.size() == m_kModes.capacity())
                m_kModes.reserve(m_kModes.size() + 16);
            DisplayModeDesc kDesc;
            kDesc.uiWidth = kMode.Width;
            kDesc.uiHeight = kMode.Height;
            kDesc.uiBitsPerPixel = DisplayBitsOf(kMode.Format);
            kDesc.eFormat = kMode.Format;
            kDesc.kRefreshRates.push_back(kMode.RefreshRate);
            m_kModes.push_back(std::move(kDesc));
        }
    }
    // Both device descriptions below need the finished m_kModes and the desktop format read here,
    // so they come last.
    pkDirect3D->GetAdapterDisplayMode(uiAdapter, &m_kDesktopMode);
    m_spHal = std::make_unique<Direct3DDeviceDesc>(pkDirect3D, uiAdapter, D3DDEVTYPE_HAL, m_kDesktopMode.Format,
                                                   m_kModes);
    m_spRef = std::make_unique<Direct3DDeviceDesc>(pkDirect3D, uiAdapter, D3DDEVTYPE_REF, m_kDesktopMode.Format,
                                                   m_kModes);
}

const DisplayModeDesc* Direct3DAdapterDesc::GetMode(uint32_t uiIndex) const
{
    return uiIndex < m_kModes.size() ? &m_kModes[uiIndex] : nullptr;
}

// ruiRefreshRate is written only when a mode matches; when null is returned it still holds the
// request.
const DisplayModeDesc* Direct3DAdapterDesc::FindMode(D3DFORMAT eFormat, uint32_t uiWidth, uint32_t uiHeight,
                                                     uint32_t& ruiRefreshRate) const
{
    for (const DisplayModeDesc& kMode : m_kModes)
    {
        if (kMode.eFormat != eFormat || kMode.uiWidth != uiWidth || kMode.uiHeight != uiHeight)
            continue;
        if (ruiRefreshRate != 0 && !kMode.kRefreshRates.empty())
        {
            uint32_t uiBest = kMode.kRefreshRates.front();
            // The casts keep the difference signed; as unsigned numbers, 60 - 70 would wrap to a
            // huge distance. With rates 60 and 75, a request for 70 gives distances 10 and 5, so
            // 75 wins.
            for (uint32_t uiRate : kMode.kRefreshRates)
                if (std::llabs(static_cast<int64_t>(uiRate) - ruiRefreshRate) <
                    std::llabs(static_cast<int64_t>(uiBest) - ruiRefreshRate))
                    uiBest = uiRate;
            ruiRefreshRate = uiBest;
        }
        return &kMode;
    }
    return nullptr;
}

// ---- Device ----------------------------------------------------------------------------------------

Direct3DDeviceDesc::Direct3DDeviceDesc(IDirect3D9* pkDirect3D, uint32_t uiAdapter, D3DDEVTYPE eType,
                                       D3DFORMAT eDesktopFormat, const std::vector<DisplayModeDesc>& kModes)
    : m_eType(eType)
{
    if (Failed(pkDirect3D->GetDeviceCaps(uiAdapter, eType, &m_kCaps)))
    {
        // Zeroed capabilities make IsPresent false, and the early return leaves the format list
        // empty, so later lookups give null, 0 or D3DFMT_UNKNOWN.
        m_kCaps = D3DCAPS9{};
        return;
    }
    for (D3DFORMAT eAdapterFormat : Direct3DSystemDesc::GetAdapterFormats())
    {
        for (const DisplayModeDesc& kMode : kModes)
        {
            if (kMode.eFormat != eAdapterFormat)
                continue;
            // Only the first mode of each format decides.
            if (GetFormatInfo(kMode.eFormat))
                continue;
            // Full screen switches the display to the mode's own format, so that format is tested
            // against itself; a window has to live with the desktop format.
            const bool bFullscreen =
                Succeeded(pkDirect3D->CheckDeviceType(uiAdapter, eType, eAdapterFormat, kMode.eFormat, 0));
            const bool bWindowed =
                Succeeded(pkDirect3D->CheckDeviceType(uiAdapter, eType, eDesktopFormat, kMode.eFormat, 1));
            if (bFullscreen || bWindowed)
                m_kFormatInfos.push_back(std::make_unique<DisplayFormatInfo>(kMode.eFormat, bWindowed, bFullscreen));
        }
    }
    for (auto& spInfo : m_kFormatInfos)
        BuildFormatInfo(pkDirect3D, uiAdapter, *spInfo);
    const DisplayFormatInfo* pkDesktop = GetFormatInfo(eDesktopFormat);
    m_bRenderWindowed = pkDesktop && pkDesktop->IsWindowed();
}

// For each render-target format usable with the display format, records the depth-stencil formats
// that pass both the usage check and the match with that target. A target without a fitting one is
// not stored, so GetSupport returns null for it.
void Direct3DDeviceDesc::BuildFormatInfo(IDirect3D9* pkDirect3D, uint32_t uiAdapter, DisplayFormatInfo& kInfo)
{
    const D3DFORMAT eDisplay = kInfo.GetDisplayFormat();
    // Id 0 is left out; GetDefaultFramebufferFormat returns it for no format.
    for (uint32_t uiId = 1; uiId < FramebufferFormat::FBFMT_COUNT; ++uiId)
    {
        const D3DFORMAT eTarget = FramebufferFormat::ToD3DFormat(uiId);
        if (Failed(pkDirect3D->CheckDeviceFormat(uiAdapter, m_eType, eDisplay, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                                                 eTarget)))
            continue;
        DepthStencilSupport kSupport;
        bool bAnyFits = false;
        for (uint32_t uiIndex = 0; uiIndex < kDepthStencilFormatCount; ++uiIndex)
        {
            const D3DFORMAT eDepth = kaeDepthStencilFormats[uiIndex];
            if (Failed(pkDirect3D->CheckDeviceFormat(uiAdapter, m_eType, eDisplay, D3DUSAGE_DEPTHSTENCIL,
                                                     D3DRTYPE_SURFACE, eDepth)) ||
                Failed(pkDirect3D->CheckDepthStencilMatch(uiAdapter, m_eType, eDisplay, eTarget, eDepth)))
                continue;
            bAnyFits = true;
            // Half 0 is windowed and half 1 full screen, the same indices that DisplayFormatInfo
            // uses when it reads the entries.
            for (uint32_t uiHalf = 0; uiHalf < 2; ++uiHalf)
            {
                const bool bWindowed = uiHalf == 0;
                DepthStencilSupport::Entry& kEntry = kSupport.aakEntries[uiHalf][uiIndex];
                kEntry.ucSupported = bWindowed ? kInfo.IsWindowed() : kInfo.IsFullscreen();
                for (uint32_t uiSamples = 1; uiSamples <= 16; ++uiSamples)
                {
                    DWORD uiLevels = 0;
                    if (Failed(pkDirect3D->CheckDeviceMultiSampleType(uiAdapter, m_eType, eTarget, bWindowed ? 1 : 0,
                                                                      static_cast<D3DMULTISAMPLE_TYPE>(uiSamples),
                                                                      &uiLevels)))
                        continue;
                    // Sample type n takes bit n - 1, so type 4 sets 0x8 and type 16 the top bit of
                    // the 16-bit mask.
                    kEntry.usSampleMask = static_cast<uint16_t>(kEntry.usSampleMask | (1u << (uiSamples - 1)));
                    // Type 1 is D3DMULTISAMPLE_NONMASKABLE, whose quality levels are the ones
                    // kept. The clamp stops a count such as 256 from becoming 0 in the byte.
                    if (uiSamples == 1)
                        kEntry.ucQualityLevels = static_cast<uint8_t>(uiLevels > 255 ? 255 : uiLevels);
                }
            }
        }
        if (bAnyFits)
            kInfo.SetSupport(eTarget, kSupport);
    }
}

const DisplayFormatInfo* Direct3DDeviceDesc::GetFormatInfoAt(uint32_t uiIndex) const
{
    return uiIndex < m_kFormatInfos.size() ? m_kFormatInfos[uiIndex].get() : nullptr;
}

const DisplayFormatInfo* Direct3DDeviceDesc::GetFormatInfo(D3DFORMAT eDisplayFormat) const
{
    for (const auto& spInfo : m_kFormatInfos)
        if (spInfo->GetDisplayFormat() == eDisplayFormat)
            return spInfo.get();
    return nullptr;
}

uint32_t Direct3DDeviceDesc::GetDefaultFramebufferFormat(bool bWindowed, uint32_t uiBits) const
{
    for (const auto& spInfo : m_kFormatInfos)
    {
        // uiBits is ignored for a window. Full screen needs an exact match, so 24 finds nothing,
        // as the listed formats count as 16 or 32.
        if (bWindowed ? spInfo->IsWindowed()
                      : (spInfo->IsFullscreen() && DisplayBitsOf(spInfo->GetDisplayFormat()) == uiBits))
            return FramebufferFormat::FromD3DFormat(spInfo->GetDisplayFormat());
    }
    return 0;
}

D3DFORMAT Direct3DDeviceDesc::FindDepthStencilFormat(D3DFORMAT eDisplayFormat, D3DFORMAT eRenderTarget,
                                                     uint32_t uiBits, uint32_t uiStencil) const
{
    const DisplayFormatInfo* pkInfo = GetFormatInfo(eDisplayFormat);
    if (pkInfo == nullptr)
        return D3DFMT_UNKNOWN;
    uint32_t uiDepth = uiBits;
    uint32_t uiStencilBits = 0;
    if (uiStencil == 1)
    {
        uiDepth = uiBits < 17 ? 15 : 24;
        uiStencilBits = 1;
    }
    else if (uiStencil != 0)
    {
        uiDepth = 24;
        uiStencilBits = 8;
    }
    // The bit counts are a wish rather than an exact demand: the closest supported format is
    // chosen.
    return pkInfo->FindDepthStencilFormat(eRenderTarget, uiDepth, uiStencilBits);
}
