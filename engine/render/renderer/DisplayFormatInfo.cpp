/*
 * Answers which depth-stencil formats and multisample types go with a render target on one display
 * format. The answers come from the support table filled through SetSupport, without asking the
 * device. A target missing from the table gives D3DFMT_UNKNOWN, 0 or false.
 */
#include "engine/render/renderer/DisplayFormatInfo.h"

#include <cstdlib>

using namespace d3d9;

namespace
{
int32_t DepthStencilIndex(D3DFORMAT eFormat)
{
    for (uint32_t i = 0; i < kDepthStencilFormatCount; ++i)
        if (kaeDepthStencilFormats[i] == eFormat)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace

const DepthStencilSupport* DisplayFormatInfo::GetSupport(D3DFORMAT eRenderTarget) const
{
    auto kIt = m_kSupport.find(eRenderTarget);
    return kIt == m_kSupport.end() ? nullptr : &kIt->second;
}

D3DFORMAT DisplayFormatInfo::FindDepthStencilFormat(uint32_t uiDepthBits, uint32_t uiStencilBits) const
{
    return FindDepthStencilFormat(m_eDisplayFormat, uiDepthBits, uiStencilBits);
}

D3DFORMAT DisplayFormatInfo::FindDepthStencilFormat(D3DFORMAT eRenderTarget, uint32_t uiDepthBits,
                                                    uint32_t uiStencilBits) const
{
    const DepthStencilSupport* pkSupport = GetSupport(eRenderTarget);
    if (pkSupport == nullptr)
        return D3DFMT_UNKNOWN;
    D3DFORMAT eBest = D3DFMT_UNKNOWN;
    int64_t iBestDepth = 0;
    int64_t iBestStencil = 0;
    const int64_t iDepth = uiDepthBits;
    const int64_t iStencil = uiStencilBits;
    for (uint32_t i = 0; i < kDepthStencilFormatCount; ++i)
    {
        if (!pkSupport->aakEntries[1][i].ucSupported)
            continue;
        // An entry wins only if neither distance is worse than the best so far, which starts at 0
        // and 0 bits; on a tie the later one wins. For a wish of 24 and 8, an entry of 16 and 0 is
        // taken first, then one of 24 and 8 replaces it. A wish for no stencil rules out formats
        // that have one.
        if (std::llabs(kaucDepthBits[i] - iDepth) <= std::llabs(iBestDepth - iDepth) &&
            std::llabs(kaucStencilBits[i] - iStencil) <= std::llabs(iBestStencil - iStencil))
        {
            eBest = kaeDepthStencilFormats[i];
            iBestDepth = kaucDepthBits[i];
            iBestStencil = kaucStencilBits[i];
        }
    }
    return eBest;
}

uint32_t DisplayFormatInfo::GetMultisampleQualityLevels(bool bWindowed, D3DFORMAT eRenderTarget,
                                                        D3DFORMAT eDepthStencil) const
{
    const DepthStencilSupport* pkSupport = GetSupport(eRenderTarget);
    const int32_t iIndex = DepthStencilIndex(eDepthStencil);
    if (pkSupport == nullptr || iIndex < 0)
        return 0;
    return pkSupport->aakEntries[bWindowed ? 0 : 1][iIndex].ucQualityLevels;
}

bool DisplayFormatInfo::SupportsMultisample(bool bWindowed, uint32_t uiSamples, D3DFORMAT eRenderTarget,
                                            D3DFORMAT eDepthStencil) const
{
    const DepthStencilSupport* pkSupport = GetSupport(eRenderTarget);
    // Without multisampling the depth-stencil format is not looked at.
    if (uiSamples == 0)
        return pkSupport != nullptr;
    const int32_t iIndex = DepthStencilIndex(eDepthStencil);
    if (pkSupport == nullptr || iIndex < 0 || uiSamples > 16)
        return false;
    // Four samples test bit 3; the limit of 16 above keeps the shift within the mask.
    return (pkSupport->aakEntries[bWindowed ? 0 : 1][iIndex].usSampleMask & (1u << (uiSamples - 1))) != 0;
}
