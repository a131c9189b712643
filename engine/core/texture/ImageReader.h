#pragma once
// ImageReader: the base of the engine's image-file readers, one per file format. The current image
// converter picks a reader by the file's extension and lets it read either the header or the whole
// image into an NiPixelData. Each reader serialises its own use with its lock (owner and depth),
// so images can be read from more than one thread.
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class EngineStreamBase;
class NiPixelData;
struct PixelFormatDesc;

class ImageReader
{
public:
    ImageReader() = default;
    virtual ~ImageReader() = default;
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    // Whether the reader handles the extension (with its leading dot, letter case ignored).
    virtual bool AcceptsExtension(const char* pcExtension) = 0;
    // The whole image of an open file; an existing pixel data may be reused when it fits. Null
    // when the file cannot be read.
    virtual NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting) = 0;
    // The header only: size, the format LoadPixels produces, whether the file carries mipmap
    // levels and the faces (1, or 6 for a cube map). False when the header is not usable.
    virtual bool ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight,
                             PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces) = 0;

    NiCriticalSection& GetReaderLock() { return m_kReaderLock; }

protected:
    NiCriticalSection m_kReaderLock;
};
