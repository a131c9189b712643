/*
 * Builds, compares, queries and streams pixel-format descriptors. A channel's position is not
 * stored: the mask and shift queries find it by adding up the widths of the channels before it, so
 * channel order is part of the format. Loading picks one of two layouts by file version; the older
 * one, based on masks, goes through FromOldDescription, which maps the combinations it recognises
 * to predefined descriptors. Saving uses the newer layout alone.
 */
#include "engine/core/texture/PixelFormatDesc.h"

#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>

namespace
{
using Channel = PixelFormatDesc::Channel;

// The defaults describe a normalized integer channel with flag 1. The luminance and filler
// channels of BUMPLUMA32 pass flag 0 instead, and because channel equality compares the flag, that
// difference counts when formats are matched.
constexpr Channel PfdChannel(uint32_t uiComponent, uint8_t ucBits, uint32_t uiRepresentation = PixelFormatDesc::REP_NORM_INT,
                             uint8_t ucFlag = 1)
{
    return Channel{uiComponent, uiRepresentation, ucBits, ucFlag};
}

// Starts from the default descriptor, whose channel 0 is an 8-bit index, and overwrites all four
// channels, so those not passed become empty ones of 0 bits. Flags, tiling, hint and extra data
// keep their defaults.
constexpr PixelFormatDesc PfdMake(uint32_t uiFormat, uint8_t ucBits, Channel k0, Channel k1 = Channel{},
                                  Channel k2 = Channel{}, Channel k3 = Channel{})
{
    PixelFormatDesc kDesc;
    kDesc.m_uiFormat = uiFormat;
    kDesc.m_ucBitsPerPixel = ucBits;
    kDesc.m_akChannels[0] = k0;
    kDesc.m_akChannels[1] = k1;
    kDesc.m_akChannels[2] = k2;
    kDesc.m_akChannels[3] = k3;
    return kDesc;
}

constexpr uint32_t kR = PixelFormatDesc::COMP_RED;
constexpr uint32_t kG = PixelFormatDesc::COMP_GREEN;
constexpr uint32_t kB = PixelFormatDesc::COMP_BLUE;
constexpr uint32_t kA = PixelFormatDesc::COMP_ALPHA;
constexpr uint32_t kHalf = PixelFormatDesc::REP_HALF;
constexpr uint32_t kFloat = PixelFormatDesc::REP_FLOAT;

// Versions of the descriptor's scene-file forms.
constexpr uint32_t kPfdVersionNewLayout = NiObjectStream::PackVersion(10, 3, 0, 3);
constexpr uint32_t kPfdVersionOldExtraWord = NiObjectStream::PackVersion(10, 0, 1, 11);

// Each pass clears the lowest set bit, so the loop runs once per set bit: 0xF800 takes five passes
// and gives 5, and 0 gives 0.
uint32_t PfdCountBits(uint32_t uiMask)
{
    uint32_t uiCount = 0;
    for (; uiMask != 0; uiMask &= uiMask - 1)
        ++uiCount;
    return uiCount;
}

// Reverses the order of the four bytes: 0x0000F800 becomes 0x00F80000.
uint32_t PfdByteSwap(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
} // namespace

// With blue in the low 5 bits, GetChannelMask yields 0x001F for blue, 0x07E0 for green and 0xF800
// for red, the same masks FromOldDescription looks for.
constexpr PixelFormatDesc PixelFormatDesc::BGR565 = PfdMake(FORMAT_RGB, 16, PfdChannel(kB, 5), PfdChannel(kG, 6), PfdChannel(kR, 5));
constexpr PixelFormatDesc PixelFormatDesc::RGB24 = PfdMake(FORMAT_RGB, 24, PfdChannel(kR, 8), PfdChannel(kG, 8), PfdChannel(kB, 8));
constexpr PixelFormatDesc PixelFormatDesc::BGR24 = PfdMake(FORMAT_RGB, 24, PfdChannel(kB, 8), PfdChannel(kG, 8), PfdChannel(kR, 8));
constexpr PixelFormatDesc PixelFormatDesc::RGBA5551 =
    PfdMake(FORMAT_RGBA, 16, PfdChannel(kR, 5), PfdChannel(kG, 5), PfdChannel(kB, 5), PfdChannel(kA, 1));
constexpr PixelFormatDesc PixelFormatDesc::BGRA5551 =
    PfdMake(FORMAT_RGBA, 16, PfdChannel(kB, 5), PfdChannel(kG, 5), PfdChannel(kR, 5), PfdChannel(kA, 1));
constexpr PixelFormatDesc PixelFormatDesc::BGRA4444 =
    PfdMake(FORMAT_RGBA, 16, PfdChannel(kB, 4), PfdChannel(kG, 4), PfdChannel(kR, 4), PfdChannel(kA, 4));
constexpr PixelFormatDesc PixelFormatDesc::BGRA32 =
    PfdMake(FORMAT_RGBA, 32, PfdChannel(kB, 8), PfdChannel(kG, 8), PfdChannel(kR, 8), PfdChannel(kA, 8));
constexpr PixelFormatDesc PixelFormatDesc::RGBA32 =
    PfdMake(FORMAT_RGBA, 32, PfdChannel(kR, 8), PfdChannel(kG, 8), PfdChannel(kB, 8), PfdChannel(kA, 8));
constexpr PixelFormatDesc PixelFormatDesc::PAL4 = PfdMake(FORMAT_PAL, 4, PfdChannel(COMP_INDEX, 4, REP_INDEX));
constexpr PixelFormatDesc PixelFormatDesc::PALA4 = PfdMake(FORMAT_PALALPHA, 4, PfdChannel(COMP_INDEX, 4, REP_INDEX));
constexpr PixelFormatDesc PixelFormatDesc::PAL8 = PfdMake(FORMAT_PAL, 8, PfdChannel(COMP_INDEX, 8, REP_INDEX));
constexpr PixelFormatDesc PixelFormatDesc::PALA8 = PfdMake(FORMAT_PALALPHA, 8, PfdChannel(COMP_INDEX, 8, REP_INDEX));
// The single 0-bit channel makes GetChannelMask return 0 for compressed data, and it passes
// LoadBinary's width check because 0 does not exceed the 0 bits per pixel.
constexpr PixelFormatDesc PixelFormatDesc::DXT1 = PfdMake(FORMAT_DXT1, 0, PfdChannel(COMP_COMPRESSED, 0, REP_COMPRESSED));
constexpr PixelFormatDesc PixelFormatDesc::DXT3 = PfdMake(FORMAT_DXT3, 0, PfdChannel(COMP_COMPRESSED, 0, REP_COMPRESSED));
constexpr PixelFormatDesc PixelFormatDesc::DXT5 = PfdMake(FORMAT_DXT5, 0, PfdChannel(COMP_COMPRESSED, 0, REP_COMPRESSED));
constexpr PixelFormatDesc PixelFormatDesc::BUMP16 =
    PfdMake(FORMAT_BUMP, 16, PfdChannel(COMP_OFFSET_U, 8), PfdChannel(COMP_OFFSET_V, 8));
constexpr PixelFormatDesc PixelFormatDesc::BUMPLUMA32 =
    PfdMake(FORMAT_BUMPLUMA, 32, PfdChannel(COMP_OFFSET_U, 8), PfdChannel(COMP_OFFSET_V, 8),
            PfdChannel(COMP_LUMA, 8, REP_NORM_INT, 0), PfdChannel(COMP_FILLER, 8, REP_UNKNOWN, 0));
constexpr PixelFormatDesc PixelFormatDesc::RGBA64H = PfdMake(FORMAT_RGBA, 64, PfdChannel(kR, 16, kHalf), PfdChannel(kG, 16, kHalf),
                                                             PfdChannel(kB, 16, kHalf), PfdChannel(kA, 16, kHalf));
constexpr PixelFormatDesc PixelFormatDesc::RGBA128F = PfdMake(FORMAT_RGBA, 128, PfdChannel(kR, 32, kFloat), PfdChannel(kG, 32, kFloat),
                                                              PfdChannel(kB, 32, kFloat), PfdChannel(kA, 32, kFloat));
constexpr PixelFormatDesc PixelFormatDesc::R16H = PfdMake(FORMAT_ONE_CHANNEL, 16, PfdChannel(kR, 16, kHalf));
constexpr PixelFormatDesc PixelFormatDesc::R32F = PfdMake(FORMAT_ONE_CHANNEL, 32, PfdChannel(kR, 32, kFloat));
constexpr PixelFormatDesc PixelFormatDesc::RG16H =
    PfdMake(FORMAT_TWO_CHANNEL, 32, PfdChannel(kR, 16, kHalf), PfdChannel(kG, 16, kHalf));
constexpr PixelFormatDesc PixelFormatDesc::RG32F =
    PfdMake(FORMAT_TWO_CHANNEL, 64, PfdChannel(kR, 32, kFloat), PfdChannel(kG, 32, kFloat));

bool PixelFormatDesc::Differs(const PixelFormatDesc& kOther) const
{
    if (m_ucFlags != kOther.m_ucFlags || m_uiFormat != kOther.m_uiFormat || m_uiTiling != kOther.m_uiTiling ||
        m_ucBitsPerPixel != kOther.m_ucBitsPerPixel)
        return true;
    // Because -1 matches any hint, equality is not transitive: hints 5 and 7 both equal -1 yet
    // differ from each other. Containers that rely on transitive equality should not be keyed on
    // descriptors.
    if (m_iRendererHint != kOther.m_iRendererHint && m_iRendererHint != -1 && kOther.m_iRendererHint != -1)
        return true;
    for (uint32_t i = 0; i < kChannelCount; ++i)
    {
        if (!(m_akChannels[i] == kOther.m_akChannels[i]))
            return true;
    }
    return false;
}

uint32_t PixelFormatDesc::GetChannelMask(uint32_t uiComponent) const
{
    uint32_t uiShift = 0;
    for (uint32_t i = 0; i < kChannelCount; ++i)
    {
        const Channel& kChannel = m_akChannels[i];
        if (kChannel.m_uiComponent != uiComponent)
        {
            uiShift += kChannel.m_ucBits;
            continue;
        }
        const uint32_t uiBits = kChannel.m_ucBits;
        if (uiBits == 0)
            return 0;
        // Shifting a 32-bit value by 32 is undefined, so a full-width channel such as red in R32F
        // gets its mask directly.
        const uint32_t uiOnes = uiBits >= 32 ? 0xFFFFFFFFu : (1u << uiBits) - 1;
        // Green in BGR565 follows 5 bits of blue, so 0x3F is shifted by 5 to give 0x07E0. The
        // modulo keeps the shift count below 32 for wider pixels, where the mask is relative to a
        // 32-bit word: blue in RGBA64H starts at bit 32 and gives 0xFFFF.
        const uint32_t uiMask = uiOnes << (uiShift % 32);
        if (m_ucFlags & 1)
            return uiMask;
        // For a 16-bit pixel, 0x07E0 swaps to 0xE0070000, and the shift by 16 brings it down to
        // 0xE007. The modulo turns the count into 0 for 32 bits per pixel and also for 0, where a
        // shift by 32 would be undefined.
        return PfdByteSwap(uiMask) >> ((32 - uint32_t(m_ucBitsPerPixel)) % 32);
    }
    return 0;
}

// A result of 0 is also the valid shift of the lowest channel, so callers need GetChannelBits to
// tell a missing component from one at bit 0.
uint8_t PixelFormatDesc::GetChannelShift(uint32_t uiComponent) const
{
    uint32_t uiShift = 0;
    for (uint32_t i = 0; i < kChannelCount; ++i)
    {
        const Channel& kChannel = m_akChannels[i];
        if (kChannel.m_uiComponent != uiComponent)
        {
            uiShift += kChannel.m_ucBits;
            continue;
        }
        if (m_ucFlags & 1)
            return uint8_t(uiShift);
        // Here positions count down from the top of the pixel: in a 16-bit pixel, a first channel
        // of 5 bits gets 16 - 5 - 0 = 11.
        return uint8_t(m_ucBitsPerPixel - kChannel.m_ucBits - uiShift);
    }
    return 0;
}

uint8_t PixelFormatDesc::GetChannelBits(uint32_t uiComponent) const
{
    for (const Channel& kChannel : m_akChannels)
    {
        if (kChannel.m_uiComponent == uiComponent)
            return kChannel.m_ucBits;
    }
    return 0;
}

PixelFormatDesc PixelFormatDesc::FromMasks(uint8_t ucBitsPerPixel, uint32_t uiRedMask, uint32_t uiGreenMask,
                                           uint32_t uiBlueMask, uint32_t uiAlphaMask)
{
    PixelFormatDesc kDesc;
    kDesc.m_ucFlags |= 1;
    kDesc.m_ucBitsPerPixel = ucBitsPerPixel;
    kDesc.m_uiTiling = 0;
    kDesc.m_iRendererHint = -1;
    kDesc.m_uiFormat = uiAlphaMask != 0 ? FORMAT_RGBA : FORMAT_RGB;

    struct MaskedComponent
    {
        uint32_t uiComponent;
        uint32_t uiMask;
    };
    MaskedComponent akColors[3] = {{COMP_RED, uiRedMask}, {COMP_GREEN, uiGreenMask}, {COMP_BLUE, uiBlueMask}};
    // For contiguous masks that do not overlap, ascending value is also ascending bit position,
    // which gives the required channel order. Masks 0xF800, 0x07E0 and 0x001F for red, green and
    // blue come out as blue, green, red, as in BGR565. Zero masks sort to the front and are
    // skipped below.
    std::stable_sort(std::begin(akColors), std::end(akColors),
                     [](const MaskedComponent& kA, const MaskedComponent& kB) { return kA.uiMask < kB.uiMask; });

    uint32_t uiChannel = 0;
    for (const MaskedComponent& kColor : akColors)
    {
        if (kColor.uiMask != 0)
            kDesc.m_akChannels[uiChannel++] = PfdChannel(kColor.uiComponent, uint8_t(PfdCountBits(kColor.uiMask)));
    }
    // Alpha is appended without being sorted, so GetChannelMask returns the original alpha mask
    // only when alpha lies directly above the colours and the masks leave no gaps.
    if (uiAlphaMask != 0)
        kDesc.m_akChannels[uiChannel++] = PfdChannel(COMP_ALPHA, uint8_t(PfdCountBits(uiAlphaMask)));
    // The default descriptor begins with an index channel, so unused slots must be cleared,
    // including slot 0 when every mask is zero.
    for (; uiChannel < kChannelCount; ++uiChannel)
        kDesc.m_akChannels[uiChannel] = Channel{};
    return kDesc;
}

PixelFormatDesc PixelFormatDesc::FromOldDescription(uint32_t uiFormat, uint32_t uiBitsPerPixel, uint32_t uiRedMask,
                                                    uint32_t uiGreenMask, uint32_t uiBlueMask, uint32_t uiAlphaMask)
{
    PixelFormatDesc kDesc;
    kDesc.m_ucFlags = 1;
    kDesc.m_ucBitsPerPixel = uint8_t(uiBitsPerPixel);
    kDesc.m_uiFormat = uiFormat;
    kDesc.m_uiTiling = 0;
    kDesc.m_iRendererHint = -1;
    kDesc.m_uiExtraData = 0;

    auto bMasks = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        return uiRedMask == r && uiGreenMask == g && uiBlueMask == b && uiAlphaMask == a;
    };
    // A recognised combination returns a predefined constant whole; kDesc is returned only after a
    // break, when nothing matched.
    switch (uiFormat)
    {
    case FORMAT_RGB:
        if (uiBitsPerPixel == 16 && bMasks(0xF800, 0x07E0, 0x001F, 0))
            return BGR565;
        if (uiBitsPerPixel == 24 && bMasks(0xFF, 0xFF00, 0xFF0000, 0))
            return RGB24;
        if (uiBitsPerPixel == 24 && bMasks(0xFF0000, 0xFF00, 0xFF, 0))
            return BGR24;
        break;
    case FORMAT_RGBA:
        if (uiBitsPerPixel == 16 && bMasks(0x1F, 0x3E0, 0x7C00, 0x8000))
            return RGBA5551;
        if (uiBitsPerPixel == 16 && bMasks(0x7C00, 0x3E0, 0x1F, 0x8000))
            return BGRA5551;
        if (uiBitsPerPixel == 16 && bMasks(0xF00, 0xF0, 0xF, 0xF000))
            return BGRA4444;
        // Only the exact BGRA masks select BGRA32; any other masks at 32 bits are taken as RGBA32.
        if (uiBitsPerPixel == 32)
            return bMasks(0xFF0000, 0xFF00, 0xFF, 0xFF000000) ? BGRA32 : RGBA32;
        break;
    case FORMAT_PAL:
        if (uiBitsPerPixel == 8)
            return PAL8;
        break;
    case FORMAT_PALALPHA:
        if (uiBitsPerPixel == 8)
            return PALA8;
        break;
    // From here on the format code alone decides, and the bit count and masks are ignored.
    case FORMAT_DXT1:
        return DXT1;
    case FORMAT_DXT3:
        return DXT3;
    case FORMAT_DXT5:
        return DXT5;
    case FORMAT_BUMP:
        return BUMP16;
    case FORMAT_BUMPLUMA:
        return BUMPLUMA32;
    default:
        break;
    }
    // Reached, for example, by a palettized description of 4 bits. The result keeps the given bit
    // count, but its channels are still the default 8-bit index, so callers should test the format
    // code before using them.
    kDesc.m_uiFormat = FORMAT_UNKNOWN;
    return kDesc;
}

void PixelFormatDesc::LoadBinary(NiObjectStream& kStream)
{
    if (kStream.GetFileVersion() >= kPfdVersionNewLayout)
    {
        kStream.ReadUInt32(m_uiFormat);
        kStream.ReadUInt8(m_ucBitsPerPixel);
        kStream.ReadInt32(m_iRendererHint);
        kStream.ReadUInt32(m_uiExtraData);
        kStream.ReadUInt8(m_ucFlags);
        kStream.ReadUInt32(m_uiTiling);
        for (Channel& kChannel : m_akChannels)
        {
            kStream.ReadUInt32(kChannel.m_uiComponent);
            kStream.ReadUInt32(kChannel.m_uiRepresentation);
            kStream.ReadUInt8(kChannel.m_ucBits);
            kStream.ReadUInt8(kChannel.m_ucFlag);
        }
        // The check runs after the whole descriptor has been read. An 8-bit pixel with a 16-bit
        // channel marks the stream malformed, while the fields keep the values read.
        for (const Channel& kChannel : m_akChannels)
        {
            if (kChannel.m_ucBits > m_ucBitsPerPixel)
            {
                kStream.SetMalformed("(a pixel-format channel is wider than the pixel)");
                return;
            }
        }
        return;
    }

    uint32_t uiFormat = 0;
    uint32_t auiMasks[4] = {};
    uint32_t uiBits = 0;
    uint32_t uiIgnored = 0;
    // The older form is the format code, the red, green, blue and alpha masks, the bit count and
    // two unused words, 32 bytes in all, or 36 with the extra word. Unused words must still be
    // read so that the stream ends up at the next field.
    kStream.ReadUInt32(uiFormat);
    for (uint32_t& ruiMask : auiMasks)
        kStream.ReadUInt32(ruiMask);
    kStream.ReadUInt32(uiBits);
    kStream.ReadUInt32(uiIgnored);
    kStream.ReadUInt32(uiIgnored);
    if (kStream.GetFileVersion() >= kPfdVersionOldExtraWord)
        kStream.ReadUInt32(uiIgnored);
    *this = FromOldDescription(uiFormat, uiBits, auiMasks[0], auiMasks[1], auiMasks[2], auiMasks[3]);
}

void PixelFormatDesc::SaveBinary(NiObjectStream& kStream) const
{
    // Order and widths must mirror the newer branch of LoadBinary. The fixed fields take 4 + 1 + 4
    // + 4 + 1 + 4 = 18 bytes and the four channels 10 each, which adds up to kStreamSize, 58.
    kStream.WriteUInt32(m_uiFormat);
    kStream.WriteUInt8(m_ucBitsPerPixel);
    kStream.WriteInt32(m_iRendererHint);
    kStream.WriteUInt32(m_uiExtraData);
    kStream.WriteUInt8(m_ucFlags);
    kStream.WriteUInt32(m_uiTiling);
    for (const Channel& kChannel : m_akChannels)
    {
        kStream.WriteUInt32(kChannel.m_uiComponent);
        kStream.WriteUInt32(kChannel.m_uiRepresentation);
        kStream.WriteUInt8(kChannel.m_ucBits);
        kStream.WriteUInt8(kChannel.m_ucFlag);
    }
}
