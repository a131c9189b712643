/*
 * Loads DirectDraw Surface textures, flat or cube, with their mipmap chains. ParseHeader settles
 * two formats: the one stored in the file and the one handed out. Where they are equal, as for
 * block-compressed and floating-point data, LoadPixels reads each level straight into place;
 * otherwise ReadMaskedLevel converts it to 8-bit RGB or RGBA using the header's channel masks. The
 * results of ParseHeader travel in members, so LoadPixels runs it first, under a lock that the
 * same thread must be able to enter twice.
 */
#include "engine/render/images/DdsImageReader.h"

#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/images/ImageFileRead.h"
#include "engine/render/images/PixelRowCopy.h"
#include "engine/render/images/ReuseOrMakePixelData.h"
#include "platform/os/ByteReader.h"

#include <bit>
#include <cstring>

namespace
{
constexpr uint32_t kDdsMagic = 0x20534444;         // "DDS "
constexpr uint32_t kDdsMagicReversed = 0x44445320;
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsRequiredFlags = 0x1007;     // caps, height, width, pixel format
constexpr uint32_t kDdsFlagDepth = 0x800000;
constexpr uint32_t kDdsPfAlphaPixels = 0x1;
constexpr uint32_t kDdsPfFourCc = 0x4;
constexpr uint32_t kDdsPfRgb = 0x40;
constexpr uint32_t kDdsCapsComplex = 0x8;
constexpr uint32_t kDdsCapsTexture = 0x1000;
constexpr uint32_t kDdsCapsMipmap = 0x400000;
constexpr uint32_t kDdsCaps2CubeMap = 0x200;
// Six bits, one for each face of the cube.
constexpr uint32_t kDdsCaps2AllFaces = 0xFC00;
constexpr uint32_t kDdsCaps2Volume = 0x200000;

// The first character goes to the lowest byte, matching a little-endian read: "DXT1" becomes
// 0x31545844. The uint8_t casts keep a negative char from spreading its sign over the higher
// bytes.
constexpr uint32_t DdsFourCc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Position and width of a mask's bits, with the widened byte of every value of up to 8 bits.
struct DdsMaskChannel
{
    uint32_t m_uiMask = 0;
    uint32_t m_uiShift = 0;
    uint32_t m_uiBits = 0;
    uint8_t m_aucWidened[256] = {};

    // Mask 0xF800 gives shift 11 and 5 bits, hence 32 table entries. A zero mask keeps width 0 and
    // a zeroed table, so Extract answers 0 for it; callers wanting opaque alpha must test m_uiBits
    // themselves.
    explicit DdsMaskChannel(uint32_t uiMask) : m_uiMask(uiMask)
    {
        if (uiMask == 0)
            return;
        m_uiShift = uint32_t(std::countr_zero(uiMask));
        m_uiBits = 32 - uint32_t(std::countl_zero(uiMask >> m_uiShift));
        if (m_uiBits <= 8)
        {
            for (uint32_t v = 0; v < (1u << m_uiBits); ++v)
                m_aucWidened[v] = DdsImageReader::WidenChannel(v, m_uiBits);
        }
    }
    uint8_t Extract(uint32_t uiPixel) const
    {
        const uint32_t uiValue = (uiPixel & m_uiMask) >> m_uiShift;
        // A channel of up to 8 bits cannot index past the table. A wider one keeps its top 8 bits:
        // 1023 in 10 bits becomes 1023 >> 2 = 255.
        return m_uiBits <= 8 ? m_aucWidened[uiValue] : uint8_t(uiValue >> (m_uiBits - 8));
    }
};
} // namespace

bool DdsImageReader::AcceptsExtension(const char* pcExtension)
{
    return CompareNoCase(pcExtension, ".dds") == 0;
}

// Widens by repeating the bit pattern downwards until the byte is full, so that zero stays 0 and
// the largest value becomes 255. Values of 8 bits or more are cut to their top 8.
uint8_t DdsImageReader::WidenChannel(uint32_t uiValue, uint32_t uiBits)
{
    if (uiBits == 0)
        return 0;
    if (uiBits >= 8)
        return uint8_t(uiValue >> (uiBits - 8));
    uint32_t uiResult = 0;
    // For 31 in 5 bits the shifts are 3 and -2: 248 | 7 = 255. For 5 in 3 bits they are 5, 2 and
    // -1: 160 | 20 | 2 = 182.
    for (int32_t iShift = 8 - int32_t(uiBits); iShift > -int32_t(uiBits); iShift -= int32_t(uiBits))
        uiResult |= iShift >= 0 ? uiValue << iShift : uiValue >> -iShift;
    return uint8_t(uiResult);
}

// The reference results are written only on success, but the members change as parsing goes on, so
// after a refusal they can mix two files.
bool DdsImageReader::ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight,
                                 PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces)
{
    NiCriticalSection::Scope kLock(m_kReaderLock);
    kFile.SetEndianSwap(false);
    uint8_t aucHeader[4 + kDdsHeaderSize];
    if (!ReadImageBytes(kFile, aucHeader, sizeof(aucHeader)))
        return false;
    ByteReader kHeader(aucHeader, sizeof(aucHeader));
    const uint32_t uiMagic = kHeader.U32();
    if (uiMagic != kDdsMagic && uiMagic != kDdsMagicReversed)
        return false;
    // A byte-reversed magic marks a file written with big-endian fields.
    const bool bBigEndian = uiMagic == kDdsMagicReversed;
    // Each call moves on by one field, so the calls below must keep the file's order, height
    // before width, and a call whose result is dropped is what steps over an unused field.
    auto Field = [&kHeader, bBigEndian]() { return bBigEndian ? kHeader.U32BE() : kHeader.U32(); };

    const uint32_t uiHeaderSize = Field();
    const uint32_t uiFlags = Field();
    if (uiHeaderSize != kDdsHeaderSize || (uiFlags & kDdsRequiredFlags) != kDdsRequiredFlags)
        return false;
    m_uiHeight = Field();
    m_uiWidth = Field();
    Field(); // pitch or linear size
    const uint32_t uiDepth = Field();
    // The depth flag alone is tolerated; only a nonzero depth along with it marks a volume here.
    if ((uiFlags & kDdsFlagDepth) && uiDepth != 0)
        return false;
    const uint32_t uiMipCount = Field();
    kHeader.Skip(44); // reserved
    Field();          // pixel format size
    const uint32_t uiPfFlags = Field();
    const uint32_t uiFourCc = Field();
    const uint32_t uiBitCount = Field();
    uint32_t auiMasks[4];
    for (uint32_t& ruiMask : auiMasks)
        ruiMask = Field();
    const uint32_t uiCaps1 = Field();
    const uint32_t uiCaps2 = Field();
    if (!kHeader.Ok())
        return false;

    // Tested before the RGB flag, so a four-character code wins when both are set.
    if (uiPfFlags & kDdsPfFourCc)
    {
        switch (uiFourCc)
        {
        // The codes 111 to 116 are Direct3D format numbers stored in place of four characters.
        case 111:
            m_kFileFormat = PixelFormatDesc::R16H;
            break;
        case 112:
            m_kFileFormat = PixelFormatDesc::RG16H;
            break;
        case 113:
            m_kFileFormat = PixelFormatDesc::RGBA64H;
            break;
        case 114:
            m_kFileFormat = PixelFormatDesc::R32F;
            break;
        case 115:
            m_kFileFormat = PixelFormatDesc::RG32F;
            break;
        case 116:
            m_kFileFormat = PixelFormatDesc::RGBA128F;
            break;
        case DdsFourCc('D', 'X', 'T', '1'):
            m_kFileFormat = PixelFormatDesc::DXT1;
            break;
        case DdsFourCc('D', 'X', 'T', '3'):
            m_kFileFormat = PixelFormatDesc::DXT3;
            break;
        case DdsFourCc('D', 'X', 'T', '5'):
            m_kFileFormat = PixelFormatDesc::DXT5;
            break;
        default:
            return false;
        }
        m_kOutputFormat = m_kFileFormat;
        m_uiBitCount = 0;
    }
    else if (uiPfFlags & kDdsPfRgb)
    {
        m_uiBitCount = uiBitCount;
        for (size_t i = 0; i < 4; ++i)
            m_auiMasks[i] = auiMasks[i];
        // Without the alpha flag the mask is ignored, which later makes the output opaque.
        if (!(uiPfFlags & kDdsPfAlphaPixels))
            m_auiMasks[3] = 0;
        if (m_uiBitCount != 16 && m_uiBitCount != 24 && m_uiBitCount != 32)
            return false;
        m_kFileFormat =
            PixelFormatDesc::FromMasks(uint8_t(m_uiBitCount), m_auiMasks[0], m_auiMasks[1], m_auiMasks[2], m_auiMasks[3]);
        // 24- and 32-bit files keep their pixel size, which lets ReadMaskedLevel convert in place.
        // 16-bit files grow: 5-6-5 to three bytes, 1-5-5-5 with alpha to four.
        if (m_uiBitCount == 24)
            m_kOutputFormat = PixelFormatDesc::RGB24;
        else if (m_uiBitCount == 32)
            m_kOutputFormat = PixelFormatDesc::RGBA32;
        else
            m_kOutputFormat = m_kFileFormat.GetChannelBits(PixelFormatDesc::COMP_ALPHA) != 0 ? PixelFormatDesc::RGBA32
                                                                                               : PixelFormatDesc::RGB24;
    }
    else
    {
        return false;
    }

    if (!(uiCaps1 & kDdsCapsComplex) && !(uiCaps1 & (kDdsCapsTexture | kDdsCapsMipmap)))
        return false;
    if (uiCaps2 & kDdsCaps2Volume)
        return false;
    const bool bCube = (uiCaps2 & kDdsCaps2CubeMap) != 0;
    // LoadPixels reads six faces for a cube, so one with faces left out cannot be laid out.
    if (bCube && (uiCaps2 & kDdsCaps2AllFaces) != kDdsCaps2AllFaces)
        return false;
    if (m_uiWidth == 0 || m_uiHeight == 0 || m_uiWidth > kMaxImageFileSide || m_uiHeight > kMaxImageFileSide)
        return false;
    m_uiFaces = bCube ? 6 : 1;

    // A level count of 0 asks for the full chain; no count may go beyond it.
    const uint32_t uiChain = NiPixelData::ComputeMipmapLevels(m_uiWidth, m_uiHeight);
    // Both capability bits are needed besides the count. If the full chain is 9 levels, a count of
    // 0 or 12 gives 9, and 4 stays 4.
    const bool bMipmapped = (uiCaps1 & kDdsCapsComplex) && (uiCaps1 & kDdsCapsMipmap) && uiMipCount != 1;
    m_uiLevels = bMipmapped ? ((uiMipCount == 0 || uiMipCount > uiChain) ? uiChain : uiMipCount) : 1;

    ruiWidth = m_uiWidth;
    ruiHeight = m_uiHeight;
    kFormat = m_kOutputFormat;
    rbMipmapped = bMipmapped;
    ruiFaces = m_uiFaces;
    return true;
}

// Converts one level of tightly packed pixels. It does no bounds check: pucDest must have room for
// the whole level in the output format, which LoadPixels verifies before calling.
bool DdsImageReader::ReadMaskedLevel(EngineStreamBase& kFile, uint8_t* pucDest, uint32_t uiWidth,
                                     uint32_t uiHeight) const
{
    const DdsMaskChannel kRed(m_auiMasks[0]);
    const DdsMaskChannel kGreen(m_auiMasks[1]);
    const DdsMaskChannel kBlue(m_auiMasks[2]);
    const DdsMaskChannel kAlpha(m_auiMasks[3]);
    const size_t uiPixels = size_t(uiWidth) * uiHeight;

    if (m_uiBitCount == 16)
    {
        const bool bAlphaOut = m_kOutputFormat == PixelFormatDesc::RGBA32;
        const uint32_t uiOutBytes = bAlphaOut ? 4 : 3;
        // 16-bit pixels grow on output, so they pass through this buffer of 256 pixels; a level of
        // 600 goes in pieces of 256, 256 and 88.
        uint8_t aucPiece[512];
        size_t uiDone = 0;
        while (uiDone < uiPixels)
        {
            const size_t uiTake = uiPixels - uiDone < 256 ? uiPixels - uiDone : 256;
            if (!ReadImageBytes(kFile, aucPiece, uint32_t(uiTake * 2)))
                return false;
            for (size_t i = 0; i < uiTake; ++i, pucDest += uiOutBytes)
            {
                const uint32_t uiPixel = uint32_t(aucPiece[2 * i]) | (uint32_t(aucPiece[2 * i + 1]) << 8);
                pucDest[0] = kRed.Extract(uiPixel);
                pucDest[1] = kGreen.Extract(uiPixel);
                pucDest[2] = kBlue.Extract(uiPixel);
                if (bAlphaOut)
                    pucDest[3] = kAlpha.m_uiBits ? kAlpha.Extract(uiPixel) : 255;
            }
            uiDone += uiTake;
        }
        return true;
    }
    if (m_uiBitCount == 24)
    {
        if (!ReadImageBytes(kFile, pucDest, uint32_t(uiPixels * 3)))
            return false;
        // A red mask of 0xFF0000 puts red in the third byte of each pixel, while the output wants
        // it first. Source and destination are the same memory.
        if (m_kFileFormat != PixelFormatDesc::RGB24 && m_auiMasks[0] == 0xFF0000u)
            CopySwapRedBlue24(pucDest, pucDest, uiPixels);
        return true;
    }
    // Blue-first bytes with alpha in the top byte or none: a byte swap instead of a per-channel
    // extraction, a piece at a time while the piece is in the cache.
    if (m_auiMasks[0] == 0x00FF0000u && m_auiMasks[1] == 0x0000FF00u && m_auiMasks[2] == 0x000000FFu &&
        (m_auiMasks[3] == 0xFF000000u || m_auiMasks[3] == 0))
    {
        constexpr size_t kPiecePixels = 8192;
        for (size_t uiDone = 0; uiDone < uiPixels; uiDone += kPiecePixels)
        {
            const size_t uiTake = uiPixels - uiDone < kPiecePixels ? uiPixels - uiDone : kPiecePixels;
            uint8_t* pucPiece = pucDest + uiDone * 4;
            if (!ReadImageBytes(kFile, pucPiece, uint32_t(uiTake * 4)))
                return false;
            // The last argument is true when the file has no alpha mask and the fourth byte
            // therefore means nothing.
            CopySwapRedBlue32(pucPiece, pucPiece, uiTake, m_auiMasks[3] == 0);
        }
        return true;
    }
    if (!ReadImageBytes(kFile, pucDest, uint32_t(uiPixels * 4)))
        return false;
    // Red-first bytes without alpha: only the fourth byte changes.
    if (m_auiMasks[0] == 0x000000FFu && m_auiMasks[1] == 0x0000FF00u && m_auiMasks[2] == 0x00FF0000u &&
        m_auiMasks[3] == 0)
    {
        for (size_t i = 0; i < uiPixels; ++i)
            pucDest[i * 4 + 3] = 255;
        return true;
    }
    for (size_t i = 0; i < uiPixels; ++i, pucDest += 4)
    {
        uint32_t uiPixel = 0;
        // The pixel is copied out whole before the first write, since its own four bytes are
        // overwritten. A 2-bit alpha of 2 comes out as 170, and a missing one as 255.
        std::memcpy(&uiPixel, pucDest, 4);
        pucDest[0] = kRed.Extract(uiPixel);
        pucDest[1] = kGreen.Extract(uiPixel);
        pucDest[2] = kBlue.Extract(uiPixel);
        pucDest[3] = kAlpha.m_uiBits ? kAlpha.Extract(uiPixel) : 255;
    }
    return true;
}

// Follows the file's order: all levels of one face, largest first, then the next face. Swapping
// the loops would mix up the levels of a cube map. Smaller levels are not covered by the length
// check made up front; if they are missing, their read fails and the whole load answers null.
NiRefPtr<NiPixelData> DdsImageReader::LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting)
{
    NiCriticalSection::Scope kLock(m_kReaderLock);
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    uint32_t uiFaces = 0;
    if (!ParseHeader(kFile, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces))
        return nullptr;
    // The first level of every face is in the file.
    if (!ImageBytesLeftAtLeast(kFile, NiPixelData::ComputeLevelSize(m_kFileFormat, uiWidth, uiHeight) * m_uiFaces))
        return nullptr;

    NiRefPtr<NiPixelData> spPixels =
        ReuseOrMakePixelData(pkExisting, uiWidth, uiHeight, m_kOutputFormat, m_uiLevels, m_uiFaces);
    if (!spPixels)
        return nullptr;

    const bool bDirect = m_kOutputFormat == m_kFileFormat;
    for (uint32_t uiFace = 0; uiFace < m_uiFaces; ++uiFace)
    {
        for (uint32_t uiLevel = 0; uiLevel < m_uiLevels; ++uiLevel)
        {
            uint8_t* pucDest = spPixels->GetPixels(uiLevel, uiFace);
            const uint32_t uiLevelWidth = spPixels->GetWidth(uiLevel);
            const uint32_t uiLevelHeight = spPixels->GetHeight(uiLevel);
            if (!pucDest)
                return nullptr;
            if (bDirect)
            {
                if (!ReadImageBytes(kFile, pucDest, spPixels->GetSizeInBytes(uiLevel)))
                    return nullptr;
                continue;
            }
            const uint32_t uiOutBytes = m_kOutputFormat.m_ucBitsPerPixel / 8;
            // The product is taken in 64 bits, and the test must come before the call because
            // ReadMaskedLevel writes without checking.
            if (uint64_t(uiLevelWidth) * uiLevelHeight * uiOutBytes > spPixels->GetSizeInBytes(uiLevel) ||
                !ReadMaskedLevel(kFile, pucDest, uiLevelWidth, uiLevelHeight))
                return nullptr;
        }
    }
    return spPixels;
}
