#include "engine/render/images/PngImageReader.h"

#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/images/ImageFileRead.h"
#include "engine/render/images/ReuseOrMakePixelData.h"
#include "platform/os/ByteReader.h"

#include <png.h>

#include <cstring>
#include <vector>

// libpng reports errors by jumping back to the recovery point of Decode. Every frame between the
// two (libpng's own and the read callback below) holds only plain data, so nothing is skipped
// that would need destroying.
namespace
{
constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// What the read callback serves: the bytes the header step already consumed, then the file.
struct PngReadSource
{
    EngineStreamBase* m_pkFile;
    const uint8_t* m_pucPrefix;
    uint32_t m_uiPrefixLeft;
};

void PngSilentError(png_structp pkPng, png_const_charp)
{
    png_longjmp(pkPng, 1);
}

void PngSilentWarning(png_structp, png_const_charp)
{
}

void PngReadFromEngineFile(png_structp pkPng, png_bytep pucData, size_t uiLength)
{
    PngReadSource* pkSource = static_cast<PngReadSource*>(png_get_io_ptr(pkPng));
    if (pkSource->m_uiPrefixLeft > 0)
    {
        const size_t uiTake = uiLength < pkSource->m_uiPrefixLeft ? uiLength : pkSource->m_uiPrefixLeft;
        std::memcpy(pucData, pkSource->m_pucPrefix, uiTake);
        pkSource->m_pucPrefix += uiTake;
        pkSource->m_uiPrefixLeft -= uint32_t(uiTake);
        pucData += uiTake;
        uiLength -= uiTake;
    }
    if (uiLength > 0 && (uiLength > 0xFFFFFFFFu || !ReadImageBytes(*pkSource->m_pkFile, pucData, uint32_t(uiLength))))
        png_error(pkPng, "read");
}

// The bit depths each colour type allows.
bool PngIsValidDepth(uint8_t ucColorType, uint8_t ucDepth)
{
    switch (ucColorType)
    {
    case PNG_COLOR_TYPE_GRAY:
        return ucDepth == 1 || ucDepth == 2 || ucDepth == 4 || ucDepth == 8 || ucDepth == 16;
    case PNG_COLOR_TYPE_PALETTE:
        return ucDepth == 1 || ucDepth == 2 || ucDepth == 4 || ucDepth == 8;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return ucDepth == 8 || ucDepth == 16;
    default:
        return false;
    }
}

// The fewest bytes that can hold the image's compressed rows: a row is a filter byte and its
// packed samples, and deflate expands its input at most 1032 times (every chunk adds 12 bytes
// of its own, which only makes the bound looser).
uint64_t PngLeastCompressedBytes(uint32_t uiWidth, uint32_t uiHeight, uint8_t ucColorType, uint8_t ucDepth)
{
    uint32_t uiSamples = 1;
    if (ucColorType == PNG_COLOR_TYPE_RGB)
        uiSamples = 3;
    else if (ucColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        uiSamples = 2;
    else if (ucColorType == PNG_COLOR_TYPE_RGB_ALPHA)
        uiSamples = 4;
    const uint64_t uiRaw = uint64_t(uiHeight) * (1 + (uint64_t(uiWidth) * uiSamples * ucDepth + 7) / 8);
    return uiRaw / 1032;
}

// Largest single chunk libpng may allocate for, and most ancillary chunks it keeps.
constexpr png_alloc_size_t kPngChunkMallocMax = 1u << 20;
constexpr png_uint_32 kPngChunkCacheMax = 128;
} // namespace

bool PngImageReader::AcceptsExtension(const char* pcExtension)
{
    return CompareNoCase(pcExtension, ".png") == 0;
}

bool PngImageReader::ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight,
                                 PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces)
{
    ruiFaces = 1;
    if (!ReadImageBytes(kFile, m_aucHeader, kHeaderBytes))
        return false;
    // The signature, then the first chunk, which must be a 13-byte "IHDR" (big-endian fields).
    ByteReader kHeader(m_aucHeader, kHeaderBytes);
    const std::span<const uint8_t> kSignature = kHeader.Span(sizeof(kPngSignature));
    const uint32_t uiChunkLength = kHeader.U32BE();
    const std::span<const uint8_t> kChunkType = kHeader.Span(4);
    const uint32_t uiWidth = kHeader.U32BE();
    const uint32_t uiHeight = kHeader.U32BE();
    const uint8_t ucDepth = kHeader.U8();
    const uint8_t ucColorType = kHeader.U8();
    const uint8_t ucCompression = kHeader.U8();
    const uint8_t ucFilter = kHeader.U8();
    const uint8_t ucInterlace = kHeader.U8();
    if (!kHeader.Ok() || std::memcmp(kSignature.data(), kPngSignature, sizeof(kPngSignature)) != 0 ||
        uiChunkLength != 13 || std::memcmp(kChunkType.data(), "IHDR", 4) != 0)
        return false;
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > kMaxImageFileSide || uiHeight > kMaxImageFileSide ||
        !PngIsValidDepth(ucColorType, ucDepth) || ucCompression != 0 || ucFilter != 0 || ucInterlace > 1)
        return false;

    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    m_ucBitDepth = ucDepth;
    m_ucColorType = ucColorType;
    m_bPalette = ucColorType == PNG_COLOR_TYPE_PALETTE;
    switch (ucColorType)
    {
    case PNG_COLOR_TYPE_PALETTE:
        m_ucBitsPerPixel = ucDepth;
        break;
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_RGB:
        m_ucBitsPerPixel = uint8_t(ucDepth * 3);
        break;
    default:
        m_ucBitsPerPixel = uint8_t(ucDepth * 4);
        break;
    }
    m_ucBytesPerPixel = uint8_t(m_ucBitsPerPixel / 8);
    m_bHasAlpha = true;
    if (m_bPalette)
        m_kOutputFormat = ucDepth == 4 ? PixelFormatDesc::PALA4 : PixelFormatDesc::PALA8;
    else
        m_kOutputFormat = PixelFormatDesc::RGBA32;

    ruiWidth = m_uiWidth;
    ruiHeight = m_uiHeight;
    kFormat = m_kOutputFormat;
    rbMipmapped = false;
    return true;
}

bool PngImageReader::Decode(EngineStreamBase& kFile, uint8_t* const* ppucRows)
{
    PngReadSource kSource{&kFile, m_aucHeader, kHeaderBytes};
    png_structp pkPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngSilentError, &PngSilentWarning);
    if (!pkPng)
        return false;
    png_infop pkInfo = png_create_info_struct(pkPng);
    if (!pkInfo)
    {
        png_destroy_read_struct(&pkPng, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(pkPng)))
    {
        png_destroy_read_struct(&pkPng, &pkInfo, nullptr);
        return false;
    }

    png_set_read_fn(pkPng, &kSource, &PngReadFromEngineFile);
    png_set_sig_bytes(pkPng, 0);
    png_set_user_limits(pkPng, kMaxImageFileSide, kMaxImageFileSide);
    // Ancillary chunks are read whole: a large one must not size an allocation of its own.
    png_set_chunk_malloc_max(pkPng, kPngChunkMallocMax);
    png_set_chunk_cache_max(pkPng, kPngChunkCacheMax);
    // Ancillary chunks the decode does not use are skipped unread: some of them (a suggested
    // palette, for one) are read into a buffer of the length the file claims, whatever the limit.
    static const png_byte s_aucSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                                 "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(pkPng, PNG_HANDLE_CHUNK_NEVER, s_aucSkippedChunks, 17);
    png_read_info(pkPng, pkInfo);

    png_uint_32 uiWidth = 0;
    png_uint_32 uiHeight = 0;
    int iDepth = 0;
    int iColorType = 0;
    png_get_IHDR(pkPng, pkInfo, &uiWidth, &uiHeight, &iDepth, &iColorType, nullptr, nullptr, nullptr);
    if (uiWidth != m_uiWidth || uiHeight != m_uiHeight || iDepth != m_ucBitDepth || iColorType != m_ucColorType)
        png_longjmp(pkPng, 1);

    size_t uiRowBytes = size_t(m_uiWidth) * 4;
    if (m_bPalette)
    {
        png_colorp pkEntries = nullptr;
        int iEntries = 0;
        if (!png_get_PLTE(pkPng, pkInfo, &pkEntries, &iEntries) || iEntries <= 0 ||
            iEntries > int(NiPalette::kMaxEntries))
            png_longjmp(pkPng, 1);
        for (NiPalette::PaletteEntry& rkEntry : m_akPalette)
            rkEntry = NiPalette::PaletteEntry{};
        for (int i = 0; i < iEntries; ++i)
            m_akPalette[i] = NiPalette::PaletteEntry{pkEntries[i].red, pkEntries[i].green, pkEntries[i].blue, 255};
        png_bytep pucAlphas = nullptr;
        int iAlphas = 0;
        if (png_get_tRNS(pkPng, pkInfo, &pucAlphas, &iAlphas, nullptr) && pucAlphas)
        {
            for (int i = 0; i < iAlphas && i < iEntries; ++i)
                m_akPalette[i].m_ucAlpha = pucAlphas[i];
        }
        m_usPaletteEntries = uint16_t(iEntries);
        // One byte per index; 4-bit images are packed into the pixel data afterwards.
        if (m_ucBitDepth < 8)
            png_set_packing(pkPng);
        uiRowBytes = m_uiWidth;
    }
    else
    {
        // Grey widened, low depths raised to 8 bits, transparency made alpha, 16-bit samples cut,
        // and opaque alpha added where the file has none: every row becomes R, G, B, A bytes.
        png_set_expand(pkPng);
        png_set_strip_16(pkPng);
        png_set_gray_to_rgb(pkPng);
        png_set_add_alpha(pkPng, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(pkPng);
    png_read_update_info(pkPng, pkInfo);
    if (png_get_rowbytes(pkPng, pkInfo) != uiRowBytes)
        png_longjmp(pkPng, 1);

    png_read_image(pkPng, const_cast<png_bytepp>(ppucRows));
    png_read_end(pkPng, nullptr);
    png_destroy_read_struct(&pkPng, &pkInfo, nullptr);
    return true;
}

NiRefPtr<NiPixelData> PngImageReader::LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting)
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    uint32_t uiFaces = 0;
    if (!ParseHeader(kFile, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces))
        return nullptr;
    if (!ImageBytesLeftAtLeast(kFile, PngLeastCompressedBytes(uiWidth, uiHeight, m_ucColorType, m_ucBitDepth)))
        return nullptr;

    NiRefPtr<NiPixelData> spPixels = ReuseOrMakePixelData(pkExisting, uiWidth, uiHeight, m_kOutputFormat, 1, 1);
    if (!spPixels)
        return nullptr;

    const bool bFourBit = m_kOutputFormat == PixelFormatDesc::PALA4;
    const size_t uiStride = m_bPalette ? uiWidth : size_t(uiWidth) * 4;
    std::vector<uint8_t> aucUnpacked;
    uint8_t* pucRowBase = spPixels->GetPixels(0);
    if (bFourBit)
    {
        aucUnpacked.resize(size_t(uiWidth) * uiHeight);
        pucRowBase = aucUnpacked.data();
    }
    else if (uiStride * uiHeight > spPixels->GetSizeInBytes(0))
    {
        return nullptr;
    }
    std::vector<uint8_t*> apucRows(uiHeight);
    for (uint32_t y = 0; y < uiHeight; ++y)
        apucRows[y] = pucRowBase + y * uiStride;

    if (!Decode(kFile, apucRows.data()))
        return nullptr;

    if (bFourBit)
    {
        // Two indices per byte, the first pixel in the high nibble; an odd last pixel of the
        // level has no byte of its own.
        uint8_t* pucOut = spPixels->GetPixels(0);
        const size_t uiBytes = spPixels->GetSizeInBytes(0);
        for (size_t i = 0; i < aucUnpacked.size() && i / 2 < uiBytes; i += 2)
        {
            const uint8_t ucHigh = aucUnpacked[i] & 0x0F;
            const uint8_t ucLow = i + 1 < aucUnpacked.size() ? (aucUnpacked[i + 1] & 0x0F) : 0;
            pucOut[i / 2] = uint8_t((ucHigh << 4) | ucLow);
        }
    }
    if (m_bPalette)
        spPixels->SetPalette(new NiPalette(true, m_usPaletteEntries, m_akPalette));
    return spPixels;
}
