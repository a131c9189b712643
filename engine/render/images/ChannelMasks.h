#pragma once
// ChannelMasks: where the red, green, blue and alpha channels of a pixel format lie in a pixel
// value, for formats whose channels are stored lowest first. Computed once per conversion for the
// source and the destination; the row converters then move channels with shifts and masks only.
//
// Writing an 8-bit value v into a channel gives ((v >> reduction) << position) & mask; reading
// gives ((p & mask) >> position) << reduction, so low bits are zero-filled (a 5-bit 31 reads as
// 248). Channels wider than 8 bits keep their top 8 bits when read and take v in their top bits
// when written. A channel the format lacks has mask 0 and reduction 8.
#include <cstdint>

struct PixelFormatDesc;

struct ChannelMasks
{
    enum Index : uint32_t
    {
        RED = 0,
        GREEN = 1,
        BLUE = 2,
        ALPHA = 3,
    };

    uint32_t m_auiMask[4] = {0, 0, 0, 0};
    uint32_t m_auiPosition[4] = {0, 0, 0, 0};
    // 8 minus the channel's bit width (negative for channels wider than 8 bits).
    int32_t m_aiReduction[4] = {8, 8, 8, 8};

    ChannelMasks() = default;
    // From the descriptor's channels of kinds red, green, blue and alpha (the first of each).
    explicit ChannelMasks(const PixelFormatDesc& kFormat);

    bool HasChannel(uint32_t uiIndex) const { return m_auiMask[uiIndex] != 0; }

    // The channel's value of pixel uiPixel as a byte.
    uint8_t Read(uint32_t uiIndex, uint32_t uiPixel) const
    {
        const uint32_t uiValue = (uiPixel & m_auiMask[uiIndex]) >> m_auiPosition[uiIndex];
        const int32_t iReduction = m_aiReduction[uiIndex];
        return uint8_t(iReduction >= 0 ? uiValue << iReduction : uiValue >> -iReduction);
    }
    // The pixel bits of byte ucValue in the channel (0 when the format lacks it).
    uint32_t Write(uint32_t uiIndex, uint8_t ucValue) const
    {
        const int32_t iReduction = m_aiReduction[uiIndex];
        const uint32_t uiValue = iReduction >= 0 ? uint32_t(ucValue) >> iReduction : uint32_t(ucValue) << -iReduction;
        return (uiValue << m_auiPosition[uiIndex]) & m_auiMask[uiIndex];
    }
    // A whole pixel from R, G, B, A bytes.
    uint32_t Pack(uint8_t ucRed, uint8_t ucGreen, uint8_t ucBlue, uint8_t ucAlpha) const
    {
        return Write(RED, ucRed) | Write(GREEN, ucGreen) | Write(BLUE, ucBlue) | Write(ALPHA, ucAlpha);
    }
};
