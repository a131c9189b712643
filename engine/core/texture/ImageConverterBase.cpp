/*
 * Reads image files through a single NIF reader and converts pixel data only between equal
 * formats, which makes a conversion a plain copy. Both read paths check the name, then the
 * extension, then the opened file before the reader sees it. One converter at a time is the
 * current one, kept alive by a reference held here.
 */
#include "engine/core/texture/ImageConverterBase.h"

#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/system/PathComponents.h"
#include "engine/core/texture/TextureFileName.h"

#include <algorithm>
#include <cstring>

namespace
{
// Null until SetCurrent is called, and holds its converter until another one or null replaces it.
NiRefPtr<ImageConverterBase> g_spCurrentImageConverter;
} // namespace

ImageConverterBase::ImageConverterBase() = default;

ImageConverterBase::~ImageConverterBase()
{
    SetPlatformSubdirectory(nullptr);
}

// Returns a plain pointer without adding a reference, so a caller that keeps it across a
// SetCurrent needs its own.
ImageConverterBase* ImageConverterBase::GetCurrent()
{
    return g_spCurrentImageConverter.get();
}

void ImageConverterBase::SetCurrent(ImageConverterBase* pkConverter)
{
    g_spCurrentImageConverter = pkConverter;
}

bool ImageConverterBase::ReadImageFileInfo(const char* pcFileName, PixelFormatDesc& kFormat, bool& rbMipmapped,
                                           uint32_t& ruiWidth, uint32_t& ruiHeight, uint32_t& ruiFaces)
{
    if (pcFileName == nullptr)
        return false;
    PathComponents kComponents;
    kComponents.Split(pcFileName);
    // The extension decides before anything is opened, so an unsupported type costs no file
    // access. On this and the other early returns the output parameters stay unwritten.
    if (!m_kNifReader.CanReadFile(kComponents.m_acExtension))
        return false;
    std::unique_ptr<NiBinaryFile> spFile = NiBinaryFile::Open(pcFileName, NiBinaryFile::READ_ONLY, kFileBufferSize);
    if (!spFile || !spFile->IsGood())
        return false;
    return m_kNifReader.ReadHeader(*spFile, ruiWidth, ruiHeight, kFormat, rbMipmapped, ruiFaces);
}

NiRefPtr<NiPixelData> ImageConverterBase::ReadImageFile(const char* pcFileName, NiPixelData* pkExisting)
{
    if (pcFileName == nullptr)
        return nullptr;
    PathComponents kComponents;
    kComponents.Split(pcFileName);
    if (!m_kNifReader.CanReadFile(kComponents.m_acExtension))
        return nullptr;
    std::unique_ptr<NiBinaryFile> spFile = NiBinaryFile::Open(pcFileName, NiBinaryFile::READ_ONLY, kFileBufferSize);
    if (!spFile || !spFile->IsGood())
        return nullptr;
    // The existing object is passed on to the reader, so callers should use the returned pointer
    // and not assume that pkExisting was filled.
    return m_kNifReader.ReadFile(*spFile, pkExisting);
}

bool ImageConverterBase::CanConvertPixelData(const PixelFormatDesc& kSource, const PixelFormatDesc& kDest)
{
    return kSource.Equals(kDest);
}

NiRefPtr<NiPixelData> ImageConverterBase::ConvertPixelData(NiPixelData* pkSource, const PixelFormatDesc& kDestFormat,
                                                           NiPixelData* pkDest, bool /*bMipmap*/)
{
    // Matches CanConvertPixelData: a differing format gives null.
    if (pkSource == nullptr || pkSource->GetPixelFormat().Differs(kDestFormat))
        return nullptr;
    if (pkDest)
    {
        if (pkDest == pkSource)
            return pkSource;
        // The destination may have fewer levels but not more: with 5 source levels and 3
        // destination levels the first 3 are copied, while the reverse would leave 2 unfilled and
        // takes the fallback below.
        if (pkDest->GetPixelFormat().Equals(kDestFormat) && pkDest->GetWidth(0) == pkSource->GetWidth(0) &&
            pkDest->GetHeight(0) == pkSource->GetHeight(0) &&
            pkDest->GetNumMipmapLevels() <= pkSource->GetNumMipmapLevels())
        {
            const uint32_t uiFaces = std::min(pkDest->GetNumFaces(), pkSource->GetNumFaces());
            for (uint32_t uiLevel = 0; uiLevel < pkDest->GetNumMipmapLevels(); ++uiLevel)
            {
                // The smaller of the two sizes keeps the copy inside both buffers, and a level of
                // 0 bytes is skipped.
                const uint32_t uiBytes = std::min(pkDest->GetSizeInBytes(uiLevel), pkSource->GetSizeInBytes(uiLevel));
                for (uint32_t uiFace = 0; uiFace < uiFaces && uiBytes > 0; ++uiFace)
                    std::memcpy(pkDest->GetPixels(uiLevel, uiFace), pkSource->GetPixels(uiLevel, uiFace), uiBytes);
            }
            if (NiPalette* pkPalette = pkSource->GetPalette())
            {
                // An existing palette is overwritten in place, so anything sharing it sees the new
                // colours. Otherwise the destination gets its own copy and does not share the
                // source's.
                if (pkDest->GetPalette())
                    pkDest->GetPalette()->Assign(*pkPalette);
                else
                    pkDest->SetPalette(new NiPalette(*pkPalette));
            }
            // Comes after both pixels and palette, so the change mark covers the complete update.
            pkDest->MarkAsChanged();
            return pkDest;
        }
    }
    // Used when there is no destination or it does not fit. An unsuitable pkDest stays untouched,
    // so only the return value holds the result.
    return new NiPixelData(*pkSource);
}
