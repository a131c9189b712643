/*
 * Finds a reader for an image file by its extension, loads the file's pixels, and converts pixel
 * data between formats. File calls share one walk over the reader list, which this object owns; a
 * reader that refuses a file passes it on to the next one that accepts the extension. Conversion
 * runs in stages: DXT data is unpacked first, then mipmaps and a bump map may be built, and
 * CopyConvertLevels writes the target format. A separate group of methods picks that target from
 * the texture preferences, the current format and a suggested one. Failures are reported as null
 * or false.
 */
#include "engine/render/images/ImageConverter.h"

#include "engine/core/texture/ImageReader.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/core/texture/NiTextureFormatPrefs.h"
#include "engine/core/texture/NifImageReader.h"
#include "engine/core/system/PathComponents.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/images/BmpImageReader.h"
#include "engine/render/images/DdsImageReader.h"
#include "engine/render/images/SgiImageReader.h"
#include "engine/render/images/TgaImageReader.h"

#include <cstring>

namespace
{
// The path (at most kMaxPathLength - 1 characters; callers refuse longer ones) and its extension.
struct ConverterPath
{
    char m_acPath[ImageConverter::kMaxPathLength];
    PathComponents m_kParts;

    explicit ConverterPath(const char* pcFileName)
    {
        // The copy comes first because Split works on it, and the same copy is later the name
        // passed to Open.
        CopyStringBounded(m_acPath, sizeof(m_acPath), pcFileName);
        m_kParts.Split(m_acPath);
    }
    const char* GetExtension() const { return m_kParts.m_acExtension; }
};

bool ConverterIsPalettized(const PixelFormatDesc& kFormat)
{
    return kFormat.m_uiFormat == PixelFormatDesc::FORMAT_PAL || kFormat.m_uiFormat == PixelFormatDesc::FORMAT_PALALPHA;
}

// The current format has alpha: palettized with alpha, a non-palette format with an alpha
// channel of non-zero bits, or block-compressed data.
bool ConverterHasAlpha(const PixelFormatDesc& kFormat)
{
    // Block-compressed data counts as having alpha whatever its code, so even DXT1 takes the alpha
    // choice in PickRendererFormat, for example BGRA4444 rather than BGR565 for HIGH_COLOR_16.
    if (kFormat.m_uiFormat == PixelFormatDesc::FORMAT_PALALPHA || IsCompressedFormat(kFormat))
        return true;
    if (kFormat.m_uiFormat == PixelFormatDesc::FORMAT_PAL)
        return false;
    for (const PixelFormatDesc::Channel& kChannel : kFormat.m_akChannels)
    {
        // An alpha channel that is listed with 0 bits does not count as alpha.
        if (kChannel.m_uiComponent == PixelFormatDesc::COMP_ALPHA && kChannel.m_ucBits != 0)
            return true;
    }
    return false;
}

// Offers the file to each reader that accepts its extension, in list order, opening the file
// afresh for each: kTry(reader, file) answering true ends the walk with true. A file that does not
// open ends the walk with false, as does running out of readers.
template <class TryReader>
bool ConverterWalkReaders(NiPtrList<ImageReader>& kReaders, const char* pcFileName, TryReader&& kTry)
{
    // A longer name would be cut and could name another file: it is refused.
    if (pcFileName == nullptr || std::strlen(pcFileName) >= ImageConverter::kMaxPathLength)
        return false;
    const ConverterPath kPath(pcFileName);
    NiPosition kPos = kReaders.GetHeadPos();
    while (kPos)
    {
        // GetNext moves kPos on before the reader is tried, so the continue below cannot loop on
        // the same reader.
        ImageReader* pkReader = kReaders.GetNext(kPos);
        if (!pkReader->AcceptsExtension(kPath.GetExtension()))
            continue;
        // The file object lives for one pass only, so a reader that gave up halfway does not leave
        // its file position to the next one.
        std::unique_ptr<NiBinaryFile> spFile =
            NiBinaryFile::Open(kPath.m_acPath, NiBinaryFile::READ_ONLY, ImageConverterBase::kFileBufferSize);
        if (!spFile || !spFile->IsGood())
            return false;
        if (kTry(*pkReader, *spFile))
            return true;
    }
    return false;
}

// A suggested DXT format wins over bAlpha: a DXT1 suggestion stays DXT1 even for pixels with
// alpha. Without one, alpha decides between DXT5 and DXT1. The result is never null.
const PixelFormatDesc* ConverterPickCompressed(const PixelFormatDesc* pkSuggested, bool bAlpha)
{
    if (pkSuggested)
    {
        switch (pkSuggested->m_uiFormat)
        {
        case PixelFormatDesc::FORMAT_DXT1:
            return &PixelFormatDesc::DXT1;
        case PixelFormatDesc::FORMAT_DXT3:
            return &PixelFormatDesc::DXT3;
        case PixelFormatDesc::FORMAT_DXT5:
            return &PixelFormatDesc::DXT5;
        default:
            break;
        }
    }
    return bAlpha ? &PixelFormatDesc::DXT5 : &PixelFormatDesc::DXT1;
}
} // namespace

// RegisterReader adds at the head, so the walk meets these in reverse: NIF, TGA, SGI, DDS, then
// BMP.
ImageConverter::ImageConverter()
{
    RegisterReader(new BmpImageReader());
    RegisterReader(new DdsImageReader());
    RegisterReader(new SgiImageReader());
    RegisterReader(new TgaImageReader());
    RegisterReader(new NifImageReader());
}

ImageConverter::~ImageConverter()
{
    NiPosition kPos = m_kReaders.GetHeadPos();
    // GetNext steps past an entry before its reader is deleted. The list still holds the dead
    // pointers until RemoveAll clears them.
    while (kPos)
        delete m_kReaders.GetNext(kPos);
    m_kReaders.RemoveAll();
}

// Takes ownership: the destructor deletes the reader, so it must come from new and be registered
// only once. A reader added later is asked before those already there, and so can take over an
// extension. Null is ignored.
void ImageConverter::RegisterReader(ImageReader* pkReader)
{
    if (pkReader)
        m_kReaders.AddHead(pkReader);
}

// This is the live list, not a copy. A reader taken out of it is no longer deleted by the
// destructor.
NiPtrList<ImageReader>& ImageConverter::GetReaders()
{
    return m_kReaders;
}

bool ImageConverter::ReadImageFileInfo(const char* pcFileName, PixelFormatDesc& kFormat, bool& rbMipmapped,
                                       uint32_t& ruiWidth, uint32_t& ruiHeight, uint32_t& ruiFaces)
{
    // The caller's references go straight to each reader in turn, so their values count only when
    // the result is true.
    return ConverterWalkReaders(m_kReaders, pcFileName, [&](ImageReader& kReader, NiBinaryFile& kFile) {
        return kReader.ParseHeader(kFile, ruiWidth, ruiHeight, kFormat, rbMipmapped, ruiFaces);
    });
}

NiRefPtr<NiPixelData> ImageConverter::ReadImageFile(const char* pcFileName, NiPixelData* pkExisting)
{
    NiRefPtr<NiPixelData> spPixels;
    ConverterWalkReaders(m_kReaders, pcFileName, [&](ImageReader& kReader, NiBinaryFile& kFile) {
        // Each attempt replaces the last result, so spPixels is null at the end unless some reader
        // succeeded.
        spPixels = kReader.LoadPixels(kFile, pkExisting);
        return spPixels != nullptr;
    });
    return spPixels;
}

bool ImageConverter::IsImageFileReadable(const char* pcFileName)
{
    // The first accepting reader decides: the walk ends there once the file opens.
    return ConverterWalkReaders(m_kReaders, pcFileName, [](ImageReader&, NiBinaryFile&) { return true; });
}

// The two groups differ in alpha: each has a 4-bit palette, an 8-bit palette and a true-colour
// format. These are whole-format comparisons, so a format that shares only the code, such as
// BGRA32 against RGBA32, must match in the rest too.
bool ImageConverter::IsMipWorkFormat(const PixelFormatDesc& kFormat)
{
    return IsAlphaMipFormat(kFormat) || IsOpaqueMipFormat(kFormat);
}

bool ImageConverter::IsAlphaMipFormat(const PixelFormatDesc& kFormat)
{
    return kFormat == PixelFormatDesc::PALA4 || kFormat == PixelFormatDesc::PALA8 || kFormat == PixelFormatDesc::RGBA32;
}

bool ImageConverter::IsOpaqueMipFormat(const PixelFormatDesc& kFormat)
{
    return kFormat == PixelFormatDesc::PAL4 || kFormat == PixelFormatDesc::PAL8 || kFormat == PixelFormatDesc::RGB24;
}

// Returns pkDest when it could be filled, otherwise new pixel data; null when the source is
// missing or invalid, or when a needed step fails. The mipmap and bump steps are optional: if
// either yields nothing, the conversion goes on with the source it had.
NiRefPtr<NiPixelData> ImageConverter::ConvertPixelData(NiPixelData* pkSource, const PixelFormatDesc& kDestFormat,
                                                       NiPixelData* pkDest, bool bMipmap)
{
    if (!pkSource || !pkSource->IsValid())
        return nullptr;
    // Both formats need bit 0 of m_ucFlags set, or the conversion is refused before anything is
    // allocated.
    if (!(pkSource->GetPixelFormat().m_ucFlags & 1) || !(kDestFormat.m_ucFlags & 1))
        return nullptr;

    // Each replacement of the source is held here, so every intermediate is released on return.
    NiRefPtr<NiPixelData> spSource = pkSource;

    // Only a change of format code unpacks the blocks. DXT1 to DXT1 keeps them as they are, while
    // DXT1 to DXT5 goes through RGBA32.
    if (IsCompressedFormat(spSource->GetPixelFormat()) && kDestFormat.m_uiFormat != spSource->GetPixelFormat().m_uiFormat)
    {
        spSource = DecompressDxt(spSource.get());
        if (!spSource)
            return nullptr;
    }

    const uint32_t uiDestCode = kDestFormat.m_uiFormat;
    const bool bColorOrBump = uiDestCode == PixelFormatDesc::FORMAT_RGB || uiDestCode == PixelFormatDesc::FORMAT_RGBA ||
                              uiDestCode == PixelFormatDesc::FORMAT_BUMP ||
                              uiDestCode == PixelFormatDesc::FORMAT_BUMPLUMA;
    // A chain is built only for a single-level source whose sides are both powers of two: 256 x 64
    // qualifies, 200 x 64 keeps its one level. Existing levels are never rebuilt.
    if (bMipmap && spSource->GetNumMipmapLevels() <= 1 && IsPowerOfTwo(spSource->GetWidth()) &&
        IsPowerOfTwo(spSource->GetHeight()) && bColorOrBump)
    {
        NiRefPtr<NiPixelData> spChain = BuildMipChain(spSource.get(), pkDest);
        if (spChain)
            spSource = spChain;
    }

    // The caller's object is reused only if its format matches exactly and, when mipmaps are
    // wanted, it has more than one level. If the copy into it fails, the code below allocates a
    // fresh result instead.
    if (pkDest && pkDest->GetPixelFormat() == kDestFormat && (!bMipmap || pkDest->GetNumMipmapLevels() > 1))
    {
        // Source and destination can be the same object, which then already holds the answer and
        // must not be copied onto itself.
        if (pkDest == spSource.get())
            return spSource;
        if (CopyConvertLevels(pkDest, spSource.get(), -1))
            return pkDest;
    }

    if (uiDestCode == PixelFormatDesc::FORMAT_BUMP || uiDestCode == PixelFormatDesc::FORMAT_BUMPLUMA)
    {
        NiRefPtr<NiPixelData> spBump = BuildBumpMap(spSource.get(), kDestFormat);
        if (spBump)
            spSource = spBump;
    }

    // Size, levels and faces come from spSource, not pkSource, so a chain built above is carried
    // into the result.
    NiRefPtr<NiPixelData> spResult = new NiPixelData(spSource->GetWidth(), spSource->GetHeight(), kDestFormat,
                                                     spSource->GetNumMipmapLevels(), spSource->GetNumFaces());
    if (!spResult->IsValid() || !CopyConvertLevels(spResult.get(), spSource.get(), -1))
        return nullptr;
    return spResult;
}

// Gives RGBA32 with the source's levels and faces, or null for data that is not DXT. The decoder
// keeps its cursor in this object, so two threads must not decompress through one converter.
NiRefPtr<NiPixelData> ImageConverter::DecompressDxt(const NiPixelData* pkSource)
{
    if (!pkSource)
        return nullptr;
    return m_kDxtDecoder.Decompress(*pkSource);
}

// Builds one mipmapped image from uiCount files, file i supplying level i, so the largest must
// come first. The first file's header sets the size and format of the whole; any file that is
// missing or does not fit makes the result null.
NiRefPtr<NiPixelData> ImageConverter::LoadLevelsFromFiles(const char* const* ppcFileNames, uint32_t uiCount,
                                                          NiPixelData* pkFirst)
{
    if (!ppcFileNames || !ppcFileNames[0] || uiCount == 0)
        return nullptr;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    uint32_t uiFaces = 0;
    if (!QueryImageFile(ppcFileNames[0], kFormat, bMipmapped, uiWidth, uiHeight, uiFaces) || uiFaces != 1)
        return nullptr;

    NiRefPtr<NiPixelData> spResult = new NiPixelData(uiWidth, uiHeight, kFormat, uiCount, 1);
    // The count is compared because pixel data may end up with fewer levels than asked for, and
    // the loop below would then write to levels that do not exist.
    if (!spResult->IsValid() || spResult->GetNumMipmapLevels() != uiCount)
        return nullptr;

    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (!ppcFileNames[i])
            return nullptr;
        // pkFirst, if given, stands in for loading file 0 again, but that file's header has still
        // been read above and pkFirst must match its format.
        NiRefPtr<NiPixelData> spLevel = (i == 0 && pkFirst) ? NiRefPtr<NiPixelData>(pkFirst)
                                                            : LoadImageFile(ppcFileNames[i], nullptr);
        // A level of another format would be copied as meaningless bytes even when the sizes agree.
        if (!spLevel || !spLevel->IsValid() || spLevel->GetPixelFormat() != kFormat ||
            spLevel->GetSizeInBytes(0) != spResult->GetSizeInBytes(i))
            return nullptr;
        std::memcpy(spResult->GetPixels(i), spLevel->GetPixels(0), spResult->GetSizeInBytes(i));
        // One palette serves every level, so the indices in the later files must refer to the
        // first file's colours.
        if (i == 0 && ConverterIsPalettized(kFormat))
            spResult->SetPalette(spLevel->GetPalette());
    }
    return spResult;
}

// Mode 4 derives the format from the preferences. Other modes return the suggestion, null
// included, except that mode 0 swaps an unsuitable one for RGBA32 when a bump map is wanted.
const PixelFormatDesc* ImageConverter::PickFormatForPrefs(uint32_t uiMode, const NiTextureFormatPrefs& kPrefs,
                                                          const PixelFormatDesc& kCurrent,
                                                          const PixelFormatDesc* pkSuggested)
{
    if (uiMode == 4)
        return PickRendererFormat(kPrefs, kCurrent, pkSuggested);
    if (uiMode != 0 || !pkSuggested)
        return pkSuggested;
    // A bump map is derived from a 24- or 32-bit height image, which palettized and 16-bit data
    // are not.
    if ((ConverterIsPalettized(*pkSuggested) || pkSuggested->m_ucBitsPerPixel == 16) &&
        kPrefs.m_ePixelLayout == NiTextureFormatPrefs::BUMPMAP)
        return &PixelFormatDesc::RGBA32;
    return pkSuggested;
}

// Always returns one of the shared format constants, never null. The suggestion matters only for
// COMPRESSED and PIX_DEFAULT; elsewhere the layout and the current alpha decide.
const PixelFormatDesc* ImageConverter::PickRendererFormat(const NiTextureFormatPrefs& kPrefs,
                                                          const PixelFormatDesc& kCurrent,
                                                          const PixelFormatDesc* pkSuggested)
{
    const bool bAlpha = ConverterHasAlpha(kCurrent);
    switch (kPrefs.m_ePixelLayout)
    {
    // Palettized layouts are served with block compression, so no palette is produced here.
    case NiTextureFormatPrefs::PALETTIZED_8:
    case NiTextureFormatPrefs::PALETTIZED_4:
        return bAlpha ? &PixelFormatDesc::DXT5 : &PixelFormatDesc::DXT1;
    case NiTextureFormatPrefs::HIGH_COLOR_16:
        return bAlpha ? &PixelFormatDesc::BGRA4444 : &PixelFormatDesc::BGR565;
    case NiTextureFormatPrefs::TRUE_COLOR_32:
        return &PixelFormatDesc::BGRA32;
    case NiTextureFormatPrefs::COMPRESSED:
        return ConverterPickCompressed(pkSuggested, bAlpha);
    case NiTextureFormatPrefs::BUMPMAP:
        return &PixelFormatDesc::BUMPLUMA32;
    case NiTextureFormatPrefs::PIX_DEFAULT:
        // Tested before the bit depth, so a DXT3 suggestion stays DXT3 and a palettized one
        // becomes DXT5 or DXT1 by the alpha of the current pixels.
        if (pkSuggested && (ConverterIsPalettized(*pkSuggested) || IsCompressedFormat(*pkSuggested)))
            return ConverterPickCompressed(pkSuggested, bAlpha);
        if (pkSuggested)
        {
            // The suggestion gives the depth and the current pixels give the alpha: a 16-bit
            // suggestion for RGBA32 pixels yields BGRA4444. Depths not listed, such as 24, fall
            // through to BGRA32.
            switch (pkSuggested->m_ucBitsPerPixel)
            {
            case 16:
                return bAlpha ? &PixelFormatDesc::BGRA4444 : &PixelFormatDesc::BGR565;
            case 64:
                return &PixelFormatDesc::RGBA64H;
            case 128:
                return &PixelFormatDesc::RGBA128F;
            default:
                break;
            }
        }
        return &PixelFormatDesc::BGRA32;
    case NiTextureFormatPrefs::FLOAT_COLOR_64:
        return &PixelFormatDesc::RGBA64H;
    case NiTextureFormatPrefs::FLOAT_COLOR_128:
        return &PixelFormatDesc::RGBA128F;
    default:
        return &PixelFormatDesc::BGRA32;
    }
}

// Changes the format only: levels and faces are kept, and no mipmaps are added. Null means there
// was no target or the conversion is not possible.
NiRefPtr<NiPixelData> ImageConverter::ConvertForPrefs(uint32_t uiMode, const NiTextureFormatPrefs& kPrefs,
                                                      NiPixelData* pkPixels, const PixelFormatDesc* pkSuggested)
{
    if (!pkPixels)
        return nullptr;
    const PixelFormatDesc& kOwn = pkPixels->GetPixelFormat();
    const PixelFormatDesc* pkTarget = PickFormatForPrefs(uiMode, kPrefs, kOwn, pkSuggested);
    if (!pkTarget)
        return nullptr;
    // Pixels already in the target format are returned as the same object, so a caller that edits
    // the result edits its input too.
    if (pkTarget == &kOwn || *pkTarget == kOwn)
        return pkPixels;
    if (!CanConvertFormat(kOwn, *pkTarget))
        return nullptr;
    NiRefPtr<NiPixelData> spResult = new NiPixelData(pkPixels->GetWidth(), pkPixels->GetHeight(), *pkTarget,
                                                     pkPixels->GetNumMipmapLevels(), pkPixels->GetNumFaces());
    if (!spResult->IsValid() || !CopyConvertLevels(spResult.get(), pkPixels, -1))
        return nullptr;
    return spResult;
}
