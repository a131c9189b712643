#include "engine/render/images/ChannelMasks.h"

#include "engine/core/texture/PixelFormatDesc.h"

#include <algorithm>

ChannelMasks::ChannelMasks(const PixelFormatDesc& kFormat)
{
    uint32_t uiPosition = 0;
    bool abSeen[4] = {false, false, false, false};
    for (uint32_t i = 0; i < PixelFormatDesc::kChannelCount; ++i)
    {
        const PixelFormatDesc::Channel& kChannel = kFormat.m_akChannels[i];
        // A channel reaching past bit 31 keeps the bits that lie in the pixel value, so every
        // shift of Read and Write stays below 32.
        const uint32_t uiBits = uiPosition < 32 ? std::min<uint32_t>(kChannel.m_ucBits, 32 - uiPosition) : 0;
        const uint32_t uiComponent = kChannel.m_uiComponent;
        if (uiComponent <= PixelFormatDesc::COMP_ALPHA && !abSeen[uiComponent] && uiBits > 0 && uiPosition < 32)
        {
            abSeen[uiComponent] = true;
            const uint32_t uiOnes = uiBits >= 32 ? 0xFFFFFFFFu : (1u << uiBits) - 1;
            m_auiMask[uiComponent] = uiOnes << uiPosition;
            m_auiPosition[uiComponent] = uiPosition;
            m_aiReduction[uiComponent] = 8 - int32_t(uiBits);
        }
        uiPosition += kChannel.m_ucBits;
    }
}
