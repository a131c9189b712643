/*
 * Checks the descriptor that says how a pixel's bits are laid out: its defaults, the predefined
 * formats, and the ways to build one from colour masks or from the fields of an old description.
 * Most results are compared through Differs, which ignores the extra data and treats a renderer
 * hint of -1 as matching anything. The remaining tests derive masks and shifts back from the
 * channel list, in both channel orders, and tell compressed formats from the others.
 */
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using PFD = PixelFormatDesc;

// Builds an expected descriptor. Fields not passed in keep their defaults, and the unused channels
// are overwritten with empty ones, because a default descriptor already has a palette channel in
// slot 0. The list must not be longer than kChannelCount, since the copy loop does not check it.
PFD PfdTestDescriptor(uint32_t uiFormat, uint8_t ucBits, std::initializer_list<PFD::Channel> kChannels)
{
    PFD kDesc;
    kDesc.m_uiFormat = uiFormat;
    kDesc.m_ucBitsPerPixel = ucBits;
    uint32_t i = 0;
    for (const PFD::Channel& kChannel : kChannels)
        kDesc.m_akChannels[i++] = kChannel;
    for (; i < PFD::kChannelCount; ++i)
        kDesc.m_akChannels[i] = PFD::Channel{};
    return kDesc;
}
} // namespace

TEST(PixelFormatDescTest, DefaultDescriptorIsAnEightBitPaletteIndex)
{
    const PFD kDesc;
    EXPECT_EQ(kDesc.m_ucFlags, 1u);
    EXPECT_EQ(kDesc.m_ucBitsPerPixel, 8u);
    EXPECT_EQ(kDesc.m_uiFormat, 2u);
    EXPECT_EQ(kDesc.m_uiTiling, 0u);
    EXPECT_EQ(kDesc.m_iRendererHint, -1);
    EXPECT_EQ(kDesc.m_uiExtraData, 0u);
    // The channel values are component, representation, bit count and flag. The extra parentheses
    // keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_TRUE((kDesc.m_akChannels[0] == PFD::Channel{16, 3, 8, 1}));
    for (uint32_t i = 1; i < PFD::kChannelCount; ++i)
        EXPECT_TRUE((kDesc.m_akChannels[i] == PFD::Channel{19, 5, 0, 1}));
}

TEST(PixelFormatDescTest, PredefinedDescriptorsMatchTheirLayouts)
{
    struct Case
    {
        const PFD* pkDesc;
        PFD kExpected;
    };
    // Channels are listed from the lowest bits up. BGR565 therefore starts with component 2, blue,
    // with 5 bits, then green with 6 and red with 5.
    const Case akCases[] = {
        {&PFD::BGR565, PfdTestDescriptor(0, 16, {{2, 0, 5, 1}, {1, 0, 6, 1}, {0, 0, 5, 1}})},
        {&PFD::RGB24, PfdTestDescriptor(0, 24, {{0, 0, 8, 1}, {1, 0, 8, 1}, {2, 0, 8, 1}})},
        {&PFD::BGR24, PfdTestDescriptor(0, 24, {{2, 0, 8, 1}, {1, 0, 8, 1}, {0, 0, 8, 1}})},
        {&PFD::RGBA5551, PfdTestDescriptor(1, 16, {{0, 0, 5, 1}, {1, 0, 5, 1}, {2, 0, 5, 1}, {3, 0, 1, 1}})},
        {&PFD::BGRA5551, PfdTestDescriptor(1, 16, {{2, 0, 5, 1}, {1, 0, 5, 1}, {0, 0, 5, 1}, {3, 0, 1, 1}})},
        {&PFD::BGRA4444, PfdTestDescriptor(1, 16, {{2, 0, 4, 1}, {1, 0, 4, 1}, {0, 0, 4, 1}, {3, 0, 4, 1}})},
        {&PFD::BGRA32, PfdTestDescriptor(1, 32, {{2, 0, 8, 1}, {1, 0, 8, 1}, {0, 0, 8, 1}, {3, 0, 8, 1}})},
        {&PFD::RGBA32, PfdTestDescriptor(1, 32, {{0, 0, 8, 1}, {1, 0, 8, 1}, {2, 0, 8, 1}, {3, 0, 8, 1}})},
        {&PFD::PAL8, PfdTestDescriptor(2, 8, {{16, 3, 8, 1}})},
        {&PFD::PALA8, PfdTestDescriptor(3, 8, {{16, 3, 8, 1}})},
        {&PFD::DXT1, PfdTestDescriptor(4, 0, {{4, 4, 0, 1}})},
        {&PFD::DXT3, PfdTestDescriptor(5, 0, {{4, 4, 0, 1}})},
        {&PFD::DXT5, PfdTestDescriptor(6, 0, {{4, 4, 0, 1}})},
        {&PFD::BUMP16, PfdTestDescriptor(8, 16, {{5, 0, 8, 1}, {6, 0, 8, 1}})},
        {&PFD::BUMPLUMA32, PfdTestDescriptor(9, 32, {{5, 0, 8, 1}, {6, 0, 8, 1}, {9, 0, 8, 0}, {14, 5, 8, 0}})},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_FALSE(kCase.pkDesc->Differs(kCase.kExpected)) << kCase.kExpected.m_uiFormat;
        // Differs would accept any hint here, as the expected descriptor has -1, so the hint is
        // checked directly.
        EXPECT_EQ(kCase.pkDesc->m_iRendererHint, -1);
    }
}

TEST(PixelFormatDescTest, DiffersIgnoresExtraDataAndAWildcardHint)
{
    PFD kA = PFD::RGBA32;
    PFD kB = PFD::RGBA32;
    kB.m_uiExtraData = 7;
    EXPECT_FALSE(kA.Differs(kB));
    kA.m_iRendererHint = 21;
    EXPECT_FALSE(kA.Differs(kB)); // the other hint is -1
    kB.m_iRendererHint = 22;
    // Two hints conflict only when both are set and unequal, as with 21 and 22.
    EXPECT_TRUE(kA.Differs(kB));
    kB.m_iRendererHint = 21;
    EXPECT_TRUE(kA.Equals(kB));

    // Every compared field makes a difference.
    PFD kC = PFD::RGBA32;
    kC.m_ucFlags = 0;
    EXPECT_TRUE(kC.Differs(PFD::RGBA32));
    // Starting again from the predefined value keeps each check down to one changed field.
    kC = PFD::RGBA32;
    kC.m_uiTiling = 1;
    EXPECT_TRUE(kC.Differs(PFD::RGBA32));
    kC = PFD::RGBA32;
    kC.m_akChannels[3].m_ucFlag = 0;
    EXPECT_TRUE(kC.Differs(PFD::RGBA32));
    kC = PFD::RGBA32;
    kC.m_akChannels[2].m_uiRepresentation = 1;
    EXPECT_TRUE(kC.Differs(PFD::RGBA32));
    EXPECT_TRUE(PFD::RGBA32 != PFD::BGRA32);
}

TEST(PixelFormatDescTest, FromMasksOrdersColoursByMaskAndKeepsAlphaLast)
{
    // The masks arrive as red, green, blue, but the channels follow their position: 0x001F is
    // lowest, so blue comes first. The bit counts 5, 6 and 5 come from the set bits of each mask.
    const PFD k565 = PFD::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0);
    EXPECT_FALSE(k565.Differs(PFD::BGR565));
    const PFD kBgra = PFD::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    EXPECT_FALSE(kBgra.Differs(PFD::BGRA32));
    const PFD kRgba = PFD::FromMasks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    EXPECT_FALSE(kRgba.Differs(PFD::RGBA32));
    // Zero masks are skipped; the rest are empty channels.
    const PFD kRedOnly = PFD::FromMasks(8, 0xE0, 0, 0, 0);
    EXPECT_EQ(kRedOnly.m_uiFormat, 0u);
    // 0xE0 has three set bits, which gives the channel its width of 3. Its position at bit 5 is
    // not kept, as a channel stores no offset.
    EXPECT_TRUE((kRedOnly.m_akChannels[0] == PFD::Channel{0, 0, 3, 1}));
    EXPECT_TRUE((kRedOnly.m_akChannels[1] == PFD::Channel{19, 5, 0, 1}));
}

TEST(PixelFormatDescTest, OldDescriptionsConvertToTheKnownDescriptors)
{
    struct Case
    {
        uint32_t uiFormat, uiBits, uiR, uiG, uiB, uiA;
        const PFD* pkExpected;
    };
    // Masks choose between layouts with the same format and bit count. The row with masks 0x12 to
    // 0x78 matches no known order and falls back to RGBA32; the row with 99 bits shows that the
    // bit count is ignored for DXT3.
    const Case akCases[] = {
        {0, 16, 0xF800, 0x07E0, 0x001F, 0, &PFD::BGR565},
        {0, 24, 0xFF, 0xFF00, 0xFF0000, 0, &PFD::RGB24},
        {0, 24, 0xFF0000, 0xFF00, 0xFF, 0, &PFD::BGR24},
        {1, 16, 0x1F, 0x3E0, 0x7C00, 0x8000, &PFD::RGBA5551},
        {1, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, &PFD::BGRA5551},
        {1, 16, 0xF00, 0xF0, 0xF, 0xF000, &PFD::BGRA4444},
        {1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, &PFD::BGRA32},
        {1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, &PFD::RGBA32},
        {1, 32, 0x12, 0x34, 0x56, 0x78, &PFD::RGBA32},
        {2, 8, 0, 0, 0, 0, &PFD::PAL8},
        {3, 8, 0, 0, 0, 0, &PFD::PALA8},
        {4, 0, 0, 0, 0, 0, &PFD::DXT1},
        {5, 99, 0, 0, 0, 0, &PFD::DXT3},
        {6, 0, 0, 0, 0, 0, &PFD::DXT5},
        {8, 16, 0, 0, 0, 0, &PFD::BUMP16},
        {9, 32, 0, 0, 0, 0, &PFD::BUMPLUMA32},
    };
    for (const Case& kCase : akCases)
    {
        const PFD kDesc = PFD::FromOldDescription(kCase.uiFormat, kCase.uiBits, kCase.uiR, kCase.uiG, kCase.uiB, kCase.uiA);
        EXPECT_FALSE(kDesc.Differs(*kCase.pkExpected)) << kCase.uiFormat << "/" << kCase.uiBits;
    }
    // Unknown combinations become format code 16 with the fields set so far.
    const PFD kBad = PFD::FromOldDescription(0, 16, 0x7C00, 0x3E0, 0x1F, 0);
    // A 5-5-5 layout without alpha matches no predefined descriptor, so the format is unknown
    // while the bit count of 16 is kept.
    EXPECT_EQ(kBad.m_uiFormat, uint32_t(PFD::FORMAT_UNKNOWN));
    EXPECT_EQ(kBad.m_ucBitsPerPixel, 16u);
    // The format code alone is not enough: a palette format with 4 bits instead of 8 is unknown
    // too.
    EXPECT_EQ(PFD::FromOldDescription(2, 4, 0, 0, 0, 0).m_uiFormat, uint32_t(PFD::FORMAT_UNKNOWN));
    EXPECT_EQ(PFD::FromOldDescription(7, 8, 0, 0, 0, 0).m_uiFormat, uint32_t(PFD::FORMAT_UNKNOWN));
}

TEST(PixelFormatDescTest, ChannelMasksAndShifts)
{
    // 5-6-5 with blue in the lowest bits.
    EXPECT_EQ(PFD::BGR565.GetChannelMask(PFD::COMP_RED), 0xF800u);
    // A shift is the sum of the widths stored before the channel: 5 bits of blue and 6 of green
    // put red at 11.
    EXPECT_EQ(PFD::BGR565.GetChannelShift(PFD::COMP_RED), 11u);
    EXPECT_EQ(PFD::BGR565.GetChannelMask(PFD::COMP_GREEN), 0x07E0u);
    EXPECT_EQ(PFD::BGR565.GetChannelShift(PFD::COMP_GREEN), 5u);
    EXPECT_EQ(PFD::BGR565.GetChannelMask(PFD::COMP_BLUE), 0x001Fu);
    EXPECT_EQ(PFD::BGR565.GetChannelMask(PFD::COMP_ALPHA), 0u);
    // An absent channel also gives shift 0, the same as the lowest channel, so only the mask tells
    // the two apart.
    EXPECT_EQ(PFD::BGR565.GetChannelShift(PFD::COMP_ALPHA), 0u);
    EXPECT_EQ(PFD::BGR565.GetChannelBits(PFD::COMP_GREEN), 6u);
    EXPECT_EQ(PFD::RGBA32.GetChannelMask(PFD::COMP_ALPHA), 0xFF000000u);
    EXPECT_EQ(PFD::RGBA32.GetChannelShift(PFD::COMP_BLUE), 16u);
    // A channel of 32 bits fills the whole mask. It cannot be built as 1 shifted left by 32, which
    // is undefined for a 32-bit value.
    EXPECT_EQ(PFD::RGBA128F.GetChannelMask(PFD::COMP_RED), 0xFFFFFFFFu);
    // A channel of 0 bits has no mask.
    EXPECT_EQ(PFD::DXT1.GetChannelMask(PFD::COMP_COMPRESSED), 0u);

    // Channels stored highest first: the mask's bytes are reversed and shifted into place.
    PFD kHigh = PFD::RGBA32;
    // Flags 0 selects the order with the highest channel first. Red's 0x000000FF becomes
    // 0xFF000000 when its bytes are reversed, and no further shift is needed at 32 bits.
    kHigh.m_ucFlags = 0;
    EXPECT_EQ(kHigh.GetChannelMask(PFD::COMP_RED), 0xFF000000u);
    EXPECT_EQ(kHigh.GetChannelShift(PFD::COMP_RED), 24u);
    EXPECT_EQ(kHigh.GetChannelMask(PFD::COMP_ALPHA), 0x000000FFu);
    EXPECT_EQ(kHigh.GetChannelShift(PFD::COMP_ALPHA), 0u);
    PFD kHigh24 = PFD::RGB24;
    kHigh24.m_ucFlags = 0;
    // With 24 bits the reversed 0xFF000000 must also move down by 32 - 24 = 8 bits, which gives
    // 0xFF0000 and a shift of 16.
    EXPECT_EQ(kHigh24.GetChannelMask(PFD::COMP_RED), 0xFF0000u);
    EXPECT_EQ(kHigh24.GetChannelShift(PFD::COMP_RED), 16u);
}

TEST(PixelFormatDescTest, CompressedFormatTest)
{
    EXPECT_TRUE(IsCompressedFormat(PFD::DXT1));
    EXPECT_TRUE(IsCompressedFormat(PFD::DXT3));
    EXPECT_TRUE(IsCompressedFormat(PFD::DXT5));
    EXPECT_FALSE(IsCompressedFormat(PFD::RGBA32));
    // Bump formats have codes above the DXT ones but are stored uncompressed, so a test for high
    // codes alone would be wrong.
    EXPECT_FALSE(IsCompressedFormat(PFD::BUMP16));
}
