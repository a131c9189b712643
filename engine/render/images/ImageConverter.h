#pragma once
// ImageConverter: the engine's current image converter. Every image file of the game is read
// through it: it keeps the registry of image readers (one per file format, asked in list order
// by the file's extension) and converts pixel data between pixel formats, decompresses DXT data,
// builds mipmap chains and bump maps.
//
// Lifetime: the engine application makes one and makes it current; it lives until its last
// reference goes, and its destructor deletes every registered reader. Threading: the converter
// takes no lock (its DXT decoder and reader list are unguarded; main thread); each reader
// serialises its own calls. Failures are a null pixel data or false; nothing is logged.
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/containers/NiPtrList.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/images/DxtBlockDecoder.h"

#include <cstdint>

class ImageReader;
class NiPixelData;
struct NiTextureFormatPrefs;
struct PixelFormatDesc;

class ImageConverter : public ImageConverterBase
{
public:
    // Size of the path buffer of the file operations; paths of kMaxPathLength characters or more
    // are refused.
    static constexpr uint32_t kMaxPathLength = 260;

    // Registers, in this order, the BMP, DDS, SGI, TGA and scene-file readers (each at the head
    // of the list, so the scene-file reader is asked first, then TGA, SGI, DDS and BMP).
    ImageConverter();
    // Deletes every registered reader in list order.
    ~ImageConverter() override;

    // QueryImageFile: for each reader accepting the extension, in list order, opens the file and
    // answers its header. A file that does not open ends the walk with false; a reader that
    // refuses the header hands over to the next accepting reader.
    bool ReadImageFileInfo(const char* pcFileName, PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiWidth,
                           uint32_t& ruiHeight, uint32_t& ruiFaces) override;
    // LoadImageFile: the same walk with each reader's whole image; the first pixel data answered
    // wins. A destination is reused by a reader when its size, format, level and face counts fit.
    NiRefPtr<NiPixelData> ReadImageFile(const char* pcFileName, NiPixelData* pkExisting) override;
    // CanConvertFormat: whether CopyConvertLevels can turn the one format into the other.
    bool CanConvertPixelData(const PixelFormatDesc& kSource, const PixelFormatDesc& kDest) override;
    // ConvertToFormat: the source in the requested format, decompressing DXT data, building a
    // mipmap chain (power-of-two sizes, colour and bump targets) and a bump map on the way as
    // needed; a fitting destination is filled and answered. Intermediate data is released.
    NiRefPtr<NiPixelData> ConvertPixelData(NiPixelData* pkSource, const PixelFormatDesc& kDestFormat,
                                           NiPixelData* pkDest, bool bMipmap) override;

    // Whether the first reader accepting the extension can open the file.
    virtual bool IsImageFileReadable(const char* pcFileName);
    // PAL4, PALA4, PAL8, PALA8, RGB24 and RGBA32: the formats BuildMipChain starts from.
    virtual bool IsMipWorkFormat(const PixelFormatDesc& kFormat);
    // PALA4, PALA8 and RGBA32.
    virtual bool IsAlphaMipFormat(const PixelFormatDesc& kFormat);
    // PAL4, PAL8 and RGB24.
    virtual bool IsOpaqueMipFormat(const PixelFormatDesc& kFormat);
    // The source with a full mipmap chain in RGB24 (from PAL4, PAL8, RGB24) or RGBA32 (from
    // PALA4, PALA8, RGBA32): the destination when it is of that format with at least two levels
    // and the source's faces, else new data. Each level is the truncated mean of the level above
    // (2 x 2 blocks; pairs when the level above is one pixel wide or high). Null otherwise.
    virtual NiRefPtr<NiPixelData> BuildMipChain(NiPixelData* pkSource, NiPixelData* pkDest);
    // One pixel data of uiCount levels, level i read from ppcFileNames[i] (level 0 from pkFirst
    // when given). The first file gives size and format; each file must have that format and
    // exactly the byte size of its level. Null on any missing file or mismatch.
    virtual NiRefPtr<NiPixelData> LoadLevelsFromFiles(const char* const* ppcFileNames, uint32_t uiCount,
                                                      NiPixelData* pkFirst);
    // Converts every level (iLevel -1) or one level of the source into the destination; equal
    // top-level sizes and face counts are required. Raises the destination's revision. False for
    // a combination that cannot be converted.
    virtual bool CopyConvertLevels(NiPixelData* pkDest, const NiPixelData* pkSource, int32_t iLevel);
    // A bump map from a height image (heights are the first byte of each pixel): BUMPLUMA32 from
    // RGBA32 (luminance from alpha) or from RGB24 when BUMPLUMA32 is asked for (luminance 255),
    // BUMP16 from RGB24 otherwise; null for other sources.
    virtual NiRefPtr<NiPixelData> BuildBumpMap(NiPixelData* pkHeights, const PixelFormatDesc& kRequested);
    // Adds the reader at the head of the list; the converter owns it from then on (null ignored).
    virtual void RegisterReader(ImageReader* pkReader);
    // The format to convert to: mode 4 asks PickRendererFormat, other non-zero modes take the
    // suggestion, mode 0 answers RGBA32 for a palettized or 16-bit suggestion with the bump-map
    // layout, else the suggestion (which may be null).
    virtual const PixelFormatDesc* PickFormatForPrefs(uint32_t uiMode, const NiTextureFormatPrefs& kPrefs,
                                                      const PixelFormatDesc& kCurrent,
                                                      const PixelFormatDesc* pkSuggested);
    // The pixel data in the format PickFormatForPrefs chooses: itself when the format is its own,
    // a converted copy when that conversion is possible, else null.
    virtual NiRefPtr<NiPixelData> ConvertForPrefs(uint32_t uiMode, const NiTextureFormatPrefs& kPrefs,
                                                  NiPixelData* pkPixels, const PixelFormatDesc* pkSuggested);
    // The registered readers, head first.
    virtual NiPtrList<ImageReader>& GetReaders();
    // The renderer's format for the preferences' pixel layout (see the table in the .cpp).
    virtual const PixelFormatDesc* PickRendererFormat(const NiTextureFormatPrefs& kPrefs,
                                                      const PixelFormatDesc& kCurrent,
                                                      const PixelFormatDesc* pkSuggested);

    // The DXT data decompressed to RGBA32 (same size, levels and faces); null unless the source
    // is DXT1, DXT3 or DXT5.
    NiRefPtr<NiPixelData> DecompressDxt(const NiPixelData* pkSource);

private:
    DxtBlockDecoder m_kDxtDecoder;
    NiPtrList<ImageReader> m_kReaders;
};
