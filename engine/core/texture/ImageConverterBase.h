#pragma once
// ImageConverterBase: the engine's base image converter. It reads images stored as scene files
// through its NifImageReader and copies pixel data between identical formats; the device side's
// converter derives from it, adds the readers of other file formats and real format conversion.
//
// The current converter is a process-wide reference: engine start-up makes one current, the
// application replaces it, engine shut-down releases it (SetCurrent (null)). Failures answer null
// or false; nothing is reported.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/NifImageReader.h"

#include <cstdint>

class NiPixelData;
struct PixelFormatDesc;

class ImageConverterBase : public NiRefObject
{
public:
    // Size of the buffer of the files the converter opens.
    static constexpr uint32_t kFileBufferSize = 32768;

    ImageConverterBase();
    // Also frees the process-wide platform subdirectory text and clears it.
    ~ImageConverterBase() override;
    ImageConverterBase(const ImageConverterBase&) = delete;
    ImageConverterBase& operator=(const ImageConverterBase&) = delete;

    // Splits the name; false unless the reader accepts its extension; opens the file for reading
    // with a 32768-byte buffer and answers the reader's header (false when it does not open).
    virtual bool ReadImageFileInfo(const char* pcFileName, PixelFormatDesc& kFormat, bool& rbMipmapped,
                                   uint32_t& ruiWidth, uint32_t& ruiHeight, uint32_t& ruiFaces);
    // The same steps with the reader's whole image; null when unreadable or unknown.
    virtual NiRefPtr<NiPixelData> ReadImageFile(const char* pcFileName, NiPixelData* pkExisting);
    // Whether the two formats are equal.
    virtual bool CanConvertPixelData(const PixelFormatDesc& kSource, const PixelFormatDesc& kDest);
    // Null without source or when its format differs from the requested one. With a destination: the
    // source answers itself; a destination of the requested format, the source's level-0 size and
    // no more levels than the source receives each level (bounded by the smaller level) and the
    // source's palette (copied into the destination's, a new one when it has none) and is answered.
    // Otherwise a new copy of the source.
    virtual NiRefPtr<NiPixelData> ConvertPixelData(NiPixelData* pkSource, const PixelFormatDesc& kDestFormat,
                                                   NiPixelData* pkDest, bool bMipmap);

    // The device side's names for the four operations above.
    bool QueryImageFile(const char* pcFileName, PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiWidth,
                        uint32_t& ruiHeight, uint32_t& ruiFaces)
    {
        return ReadImageFileInfo(pcFileName, kFormat, rbMipmapped, ruiWidth, ruiHeight, ruiFaces);
    }
    NiRefPtr<NiPixelData> LoadImageFile(const char* pcFileName, NiPixelData* pkExisting)
    {
        return ReadImageFile(pcFileName, pkExisting);
    }
    bool CanConvertFormat(const PixelFormatDesc& kSource, const PixelFormatDesc& kDest)
    {
        return CanConvertPixelData(kSource, kDest);
    }
    NiRefPtr<NiPixelData> ConvertToFormat(NiPixelData* pkSource, const PixelFormatDesc& kDestFormat,
                                          NiPixelData* pkDest, bool bMipmap)
    {
        return ConvertPixelData(pkSource, kDestFormat, pkDest, bMipmap);
    }

    // The current converter, or null.
    static ImageConverterBase* GetCurrent();
    // Replaces the current converter (reference counted; null releases it).
    static void SetCurrent(ImageConverterBase* pkConverter);

protected:
    NifImageReader m_kNifReader;
};
