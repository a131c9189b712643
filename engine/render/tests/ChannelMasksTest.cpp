#include "engine/render/images/ChannelMasks.h"

#include "engine/core/texture/PixelFormatDesc.h"

#include <gtest/gtest.h>

TEST(ChannelMasksTest, ChannelsPastThirtyTwoBitsKeepOnlyTheBitsInThePixelValue)
{
    // A red channel of 242 bits (a format a scene file once loaded): the shifts stay below 32.
    PixelFormatDesc kWide = PixelFormatDesc::RGBA32;
    kWide.m_akChannels[0].m_ucBits = 242;
    const ChannelMasks kMasks(kWide);
    EXPECT_EQ(kMasks.m_auiMask[ChannelMasks::RED], 0xFFFFFFFFu);
    EXPECT_EQ(kMasks.m_aiReduction[ChannelMasks::RED], 8 - 32);
    EXPECT_EQ(kMasks.Read(ChannelMasks::RED, 0xAB000000u), 0xAB);
    EXPECT_EQ(kMasks.Write(ChannelMasks::RED, 0xCD), 0xCD000000u);
    // The channels after it start beyond the pixel value: absent.
    EXPECT_FALSE(kMasks.HasChannel(ChannelMasks::GREEN));
    EXPECT_EQ(kMasks.Write(ChannelMasks::ALPHA, 0xFF), 0u);

    // A 16-bit channel at bit 24 keeps its top 8 bits.
    PixelFormatDesc kShifted = PixelFormatDesc::RGBA32;
    kShifted.m_akChannels[3].m_ucBits = 16;
    const ChannelMasks kTop(kShifted);
    EXPECT_EQ(kTop.m_auiMask[ChannelMasks::ALPHA], 0xFF000000u);
    EXPECT_EQ(kTop.Read(ChannelMasks::ALPHA, 0x7F000000u), 0x7F);
}
