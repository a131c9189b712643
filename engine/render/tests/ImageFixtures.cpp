/*
 * Turns plain structs of header fields into complete TGA, BMP, SGI, DDS and PNG files in memory,
 * and feeds such bytes to image readers. The first four write their header by hand and append the
 * data unchanged, without comparing the two, so a test can describe an image its data does not
 * match. PNG goes through libpng, which adds compression and checksums itself. The resulting bytes
 * can be parsed or loaded through a memory stream, cut short to probe header parsing, or written
 * to disk. The last two helpers convert between pixel objects and plain bytes.
 */
#include "engine/render/tests/ImageFixtures.h"

#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/texture/ImageReader.h"
#include "engine/core/texture/NiPixelData.h"
#include "platform/os/ByteWriter.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

// The map length and image size come from their own fields, not from the vectors. Only the image
// ID follows its field: m_ucIdLength filler bytes are written.
ImageBytes TgaFixture::Build() const
{
    ByteWriter w;
    w.U8(m_ucIdLength);
    w.U8(m_ucColorMapType);
    w.U8(m_ucImageType);
    w.U16(m_usMapFirst);
    w.U16(m_usMapLength);
    w.U8(m_ucMapEntryBits);
    w.U16(0); // origin
    w.U16(0);
    w.U16(m_usWidth);
    w.U16(m_usHeight);
    w.U8(m_ucDepth);
    w.U8(m_ucDescriptor);
    w.Fill('i', m_ucIdLength);
    w.Bytes(m_aucColorMap.data(), m_aucColorMap.size());
    w.Bytes(m_aucPixels.data(), m_aucPixels.size());
    return w.Release();
}

ImageBytes BmpFixture::Build() const
{
    const uint32_t uiInfoSize = 40 + m_uiExtraInfoBytes;
    const uint32_t uiTable = uint32_t(m_auiColorTable.size()) * 4;
    // Any negative offset means the computed one: 14 + 40 = 54 without extras, or 62 with two
    // table entries.
    const uint32_t uiOffset = m_iDataOffset >= 0 ? uint32_t(m_iDataOffset) : 14 + uiInfoSize + uiTable;
    ByteWriter w;
    w.U16(0x4D42);
    w.U32(uiOffset + uint32_t(m_aucPixels.size()));
    w.U32(0); // reserved
    w.U32(uiOffset);
    w.U32(uiInfoSize);
    w.I32(m_iWidth);
    w.I32(m_iHeight);
    w.U16(1); // planes
    w.U16(m_usBitCount);
    w.U32(m_uiCompression);
    w.U32(uint32_t(m_aucPixels.size()));
    w.U32(2835); // pixels per metre
    w.U32(2835);
    w.U32(m_uiColorsUsed);
    w.U32(0); // important colours
    w.Fill(0, m_uiExtraInfoBytes);
    // Entries go out lowest byte first, so 0x00112233 becomes 33 22 11 00.
    for (uint32_t uiColor : m_auiColorTable)
    {
        w.U8(uint8_t(uiColor));
        w.U8(uint8_t(uiColor >> 8));
        w.U8(uint8_t(uiColor >> 16));
        w.U8(0);
    }
    // Pads only when the requested offset lies beyond the table. With a smaller one the pixels
    // still follow the table, and the header points into earlier bytes.
    if (w.Size() < uiOffset)
        w.Fill(0, uiOffset - w.Size());
    w.Bytes(m_aucPixels.data(), m_aucPixels.size());
    return w.Release();
}

// The fixed parts add up to 512 bytes: 20 up to the maximum, then 84, 4 and 404. The dimension
// stays 3 whatever m_usChannels says.
ImageBytes SgiFixture::Build() const
{
    ByteWriter w;
    w.U16BE(m_usMagic);
    w.U8(m_ucStorage);
    w.U8(m_ucBytesPerChannel);
    w.U16BE(3); // dimension
    w.U16BE(m_usWidth);
    w.U16BE(m_usHeight);
    w.U16BE(m_usChannels);
    w.U32BE(0);   // minimum
    w.U32BE(255); // maximum
    w.Fill(0, 84);
    w.U32BE(0); // colour map
    w.Fill(0, 404);
    w.Bytes(m_aucData.data(), m_aucData.size());
    return w.Release();
}

// Reads exactly four characters, the first into the lowest byte: "DXT1" gives 0x31545844. The
// uint8_t casts keep a negative char from spreading its sign into the higher bytes.
uint32_t DdsFixture::FourCc(const char* pcCode)
{
    return uint32_t(uint8_t(pcCode[0])) | (uint32_t(uint8_t(pcCode[1])) << 8) | (uint32_t(uint8_t(pcCode[2])) << 16) |
           (uint32_t(uint8_t(pcCode[3])) << 24);
}

ImageBytes DdsFixture::Build() const
{
    ByteWriter w;
    // Reversal affects the header words only; m_aucData is appended as given in both modes.
    auto Field = [&](uint32_t v) {
        if (m_bByteReversed)
            w.U32BE(v);
        else
            w.U32(v);
    };
    Field(0x20534444);
    Field(124);
    Field(m_uiFlags);
    Field(m_uiHeight);
    Field(m_uiWidth);
    Field(0);
    Field(m_uiDepth);
    Field(m_uiMipCount);
    w.Fill(0, 44);
    // Size of the pixel format block, counted from this word through the four masks: eight words
    // of 4 bytes.
    Field(32);
    Field(m_uiPfFlags);
    Field(m_uiFourCc);
    Field(m_uiBitCount);
    for (uint32_t uiMask : m_auiMasks)
        Field(uiMask);
    Field(m_uiCaps1);
    Field(m_uiCaps2);
    w.Fill(0, 12);
    w.Bytes(m_aucData.data(), m_aucData.size());
    return w.Release();
}

namespace
{
// libpng hands over the file in pieces, so each call appends to the vector registered as the I/O
// pointer.
void FixturePngWrite(png_structp pkPng, png_bytep pucData, size_t uiLength)
{
    ImageBytes* paucOut = static_cast<ImageBytes*>(png_get_io_ptr(pkPng));
    paucOut->insert(paucOut->end(), pucData, pucData + uiLength);
}

// Must exist although it does nothing: given a null flush function, libpng may use its default,
// which treats the I/O pointer as a FILE*.
void FixturePngFlush(png_structp)
{
}
} // namespace

// The caller must supply at least m_uiHeight rows, each long enough for the width, depth and
// colour type, because libpng reads that much through the bare pointers.
ImageBytes PngFixture::Build() const
{
    // Everything with a destructor exists before the recovery point, so a jump back skips none.
    ImageBytes aucOut;
    std::vector<png_color> akPalette;
    // Comparing i + 2 with the size copes with an empty palette and drops an incomplete last
    // entry: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < m_aucPalette.size(); i += 3)
        akPalette.push_back(png_color{m_aucPalette[i], m_aucPalette[i + 1], m_aucPalette[i + 2]});
    std::vector<png_bytep> apucRows;
    for (const ImageBytes& aucRow : m_aaucRows)
        apucRows.push_back(const_cast<png_bytep>(aucRow.data()));

    png_structp pkPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pkInfo = png_create_info_struct(pkPng);
    // libpng reports an error by jumping back here, and the caller then gets an empty vector
    // instead of a partial file.
    if (setjmp(png_jmpbuf(pkPng)))
    {
        png_destroy_write_struct(&pkPng, &pkInfo);
        aucOut.clear();
        return aucOut;
    }
    png_set_write_fn(pkPng, &aucOut, &FixturePngWrite, &FixturePngFlush);
    png_set_IHDR(pkPng, pkInfo, m_uiWidth, m_uiHeight, m_iBitDepth, m_iColorType,
                 m_bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The header must be set before this, as libpng checks the palette against the colour type.
    // Palette and alphas must both be set before png_write_info, which writes them ahead of the
    // image data.
    if (!akPalette.empty())
        png_set_PLTE(pkPng, pkInfo, akPalette.data(), int(akPalette.size()));
    if (!m_aucAlphas.empty())
        png_set_tRNS(pkPng, pkInfo, m_aucAlphas.data(), int(m_aucAlphas.size()), nullptr);
    png_write_info(pkPng, pkInfo);
    png_write_image(pkPng, apucRows.data());
    png_write_end(pkPng, nullptr);
    png_destroy_write_struct(&pkPng, &pkInfo);
    return aucOut;
}

// The process id in the folder name keeps test programs running at once apart. Within one process,
// a repeated name replaces the earlier file.
std::string WriteImageTestFile(const std::string& kName, const ImageBytes& aucBytes)
{
    const std::filesystem::path kDir =
        std::filesystem::temp_directory_path() / ("marova_image_tests_" + std::to_string(getpid()));
    std::filesystem::create_directories(kDir);
    const std::filesystem::path kPath = kDir / kName;
    std::ofstream kOut(kPath, std::ios::binary | std::ios::trunc);
    kOut.write(reinterpret_cast<const char*>(aucBytes.data()), std::streamsize(aucBytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!kOut)
        throw std::runtime_error("cannot write " + kPath.string());
    return kPath.string();
}

NiRefPtr<NiPixelData> LoadImageBytes(ImageReader& kReader, const ImageBytes& aucBytes, NiPixelData* pkExisting)
{
    EngineMemoryStream kStream(aucBytes.data(), uint32_t(aucBytes.size()));
    return kReader.LoadPixels(kStream, pkExisting);
}

bool ParseImageBytes(ImageReader& kReader, const ImageBytes& aucBytes, uint32_t& ruiWidth, uint32_t& ruiHeight,
                     PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces)
{
    EngineMemoryStream kStream(aucBytes.data(), uint32_t(aucBytes.size()));
    return kReader.ParseHeader(kStream, ruiWidth, ruiHeight, kFormat, rbMipmapped, ruiFaces);
}

// Tries each length from 0 up to uiHeaderBytes - 1, or up to the whole file if that is shorter: 18
// header bytes of a 27-byte file give cuts of 0 to 17. The same reader serves all cuts, while the
// output variables start fresh each time.
std::vector<size_t> CutHeadersAccepted(ImageReader& kReader, const ImageBytes& aucFile, size_t uiHeaderBytes)
{
    std::vector<size_t> auiAccepted;
    for (size_t uiLength = 0; uiLength < uiHeaderBytes && uiLength <= aucFile.size(); ++uiLength)
    {
        const ImageBytes aucCut(aucFile.begin(), aucFile.begin() + std::ptrdiff_t(uiLength));
        uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
        PixelFormatDesc kFormat;
        bool bMipmapped = false;
        if (ParseImageBytes(kReader, aucCut, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces))
            auiAccepted.push_back(uiLength);
    }
    return auiAccepted;
}

// A level or face without pixels gives an empty vector.
ImageBytes LevelBytes(const NiPixelData& kPixels, uint32_t uiLevel, uint32_t uiFace)
{
    const uint8_t* puc = kPixels.GetPixels(uiLevel, uiFace);
    if (!puc)
        return {};
    return ImageBytes(puc, puc + kPixels.GetSizeInBytes(uiLevel));
}

// Input shorter than level 0 is accepted and fills only its start; the other bytes, levels and
// faces stay as the constructor left them. Invalid pixel data or oversized input throws.
NiRefPtr<NiPixelData> MakePixels(uint32_t uiWidth, uint32_t uiHeight, const PixelFormatDesc& kFormat,
                                 const ImageBytes& aucLevel0, uint32_t uiLevels, uint32_t uiFaces)
{
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(uiWidth, uiHeight, kFormat, uiLevels, uiFaces);
    if (!spPixels->IsValid() || aucLevel0.size() > spPixels->GetSizeInBytes(0))
        throw std::runtime_error("fixture does not fit its pixel data");
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!aucLevel0.empty())
        std::memcpy(spPixels->GetPixels(0), aucLevel0.data(), aucLevel0.size());
    return spPixels;
}
