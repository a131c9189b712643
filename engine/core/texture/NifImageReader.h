#pragma once
// NifImageReader: reads images stored as scene files: a ".nif" file holding exactly one
// NiPixelData at top level. It keeps one scene-file stream, used under the reader's lock.
#include "engine/core/texture/ImageReader.h"

#include <memory>

class NiObjectStream;

class NifImageReader : public ImageReader
{
public:
    NifImageReader();
    ~NifImageReader() override;

    // True when the extension equals ".nif", letter case ignored.
    bool CanReadFile(const char* pcExtension) const;
    // Under the reader's lock, loads the file into the reader's stream; the first top-level object
    // when the file has exactly one and it is an NiPixelData, else null.
    NiRefPtr<NiPixelData> ReadFile(EngineStreamBase& kFile, NiPixelData* pkExisting);
    // Reads as ReadFile; null gives false; else level 0's size, the format, mipmapped when there
    // is more than one level, and the faces; true.
    bool ReadHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                    bool& rbMipmapped, uint32_t& ruiFaces);

    // The reader operations are the three above.
    bool AcceptsExtension(const char* pcExtension) override { return CanReadFile(pcExtension); }
    NiRefPtr<NiPixelData> LoadPixels(EngineStreamBase& kFile, NiPixelData* pkExisting) override
    {
        return ReadFile(kFile, pkExisting);
    }
    bool ParseHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight, PixelFormatDesc& kFormat,
                     bool& rbMipmapped, uint32_t& ruiFaces) override
    {
        return ReadHeader(kFile, ruiWidth, ruiHeight, kFormat, rbMipmapped, ruiFaces);
    }

private:
    std::unique_ptr<NiObjectStream> m_spStream;
};
