/*
 * Builds the contents of zone map files in memory, as bytes or as text. The binary writers append
 * fields to a ByteWriter in the order the readers take them and hand over its buffer, while the
 * text writers grow a string. BlockGridImage is the one part with state: cells are marked first
 * and Write then turns them into a file. Nothing here opens a file or reports an error, so callers
 * must pass consistent sizes and masks.
 */
#include "client/world/zone/MapFileWriter.h"

#include "platform/os/ByteWriter.h"

#include <cstdio>

std::vector<uint8_t> WriteAreaFile(const std::vector<AreaFileEntry>& kEntries)
{
    ByteWriter kWriter;
    kWriter.U32(static_cast<uint32_t>(kEntries.size()));
    for (const AreaFileEntry& kEntry : kEntries)
    {
        kWriter.FieldText(kEntry.kName, 32);
        kWriter.I32(kEntry.iKind);
        // The payload's length depends on the kind: three floats for a circle, five for a
        // rectangle. AreaTable stops at a kind it does not know, so entries written after such a
        // one are not loaded. The rotation goes out in degrees and becomes radians on loading.
        if (kEntry.iKind == 0)
        {
            kWriter.F32(kEntry.fCenterX);
            kWriter.F32(kEntry.fCenterY);
            kWriter.F32(kEntry.fRadius);
        }
        else if (kEntry.iKind == 1)
        {
            kWriter.F32(kEntry.fCenterX);
            kWriter.F32(kEntry.fCenterY);
            kWriter.F32(kEntry.fHalfExtentX);
            kWriter.F32(kEntry.fHalfExtentY);
            kWriter.F32(kEntry.fRotationDegrees);
        }
    }
    return kWriter.Release();
}

// The bit vector's size uses m_uiBytesPerRow, so that member must stay declared before m_kBits.
// Rows are rounded up to whole bytes: 20 cells take 3.
BlockGridImage::BlockGridImage(uint32_t uiCellsPerSide)
    : m_uiCellsPerSide(uiCellsPerSide), m_uiBytesPerRow((uiCellsPerSide + 7) / 8),
      m_kBits(size_t(m_uiBytesPerRow) * uiCellsPerSide, 0)
{
}

void BlockGridImage::SetBlocked(uint32_t uiX, uint32_t uiY, bool bBlocked)
{
    if (uiX >= m_uiCellsPerSide || uiY >= m_uiCellsPerSide)
        return;
    uint8_t& rucByte = m_kBits[size_t(uiY) * m_uiBytesPerRow + uiX / 8];
    const uint8_t ucBit = static_cast<uint8_t>(1u << (uiX % 8));
    rucByte = bBlocked ? static_cast<uint8_t>(rucByte | ucBit) : static_cast<uint8_t>(rucByte & ~ucBit);
}

void BlockGridImage::BlockRect(uint32_t uiX0, uint32_t uiY0, uint32_t uiX1, uint32_t uiY1)
{
    // The grid-size test also ends the loop when the far corner is the largest 32-bit value, which
    // y <= uiY1 alone would never do. Corners given in reverse order block nothing.
    for (uint32_t y = uiY0; y <= uiY1 && y < m_uiCellsPerSide; ++y)
        for (uint32_t x = uiX0; x <= uiX1 && x < m_uiCellsPerSide; ++x)
            SetBlocked(x, y);
}

std::vector<uint8_t> BlockGridImage::Write() const
{
    ByteWriter kWriter;
    // BlockGridFile reads this number as blocks per side, which agrees because its blocks are 8
    // cells wide. For 32 cells the file holds 4, 32 and 128 bytes of bits; 20 cells would give 3
    // and 20, which the loader refuses.
    kWriter.I32(static_cast<int32_t>(m_uiBytesPerRow));
    kWriter.I32(static_cast<int32_t>(m_uiCellsPerSide));
    kWriter.Bytes(m_kBits.data(), m_kBits.size());
    return kWriter.Release();
}

// Works in two passes over the same order: the entries with running offsets, then the masks.
// Offsets count from the start of the blob, so mask lengths of 8 and 16 give offsets 0 and 16 and
// a blob of 48 bytes.
std::vector<uint8_t> WriteDoorBlockFile(const std::vector<DoorFileEntry>& kEntries)
{
    ByteWriter kWriter;
    kWriter.U32(static_cast<uint32_t>(kEntries.size()));
    uint32_t uiOffset = 0;
    for (const DoorFileEntry& kEntry : kEntries)
    {
        const uint32_t uiLength = static_cast<uint32_t>(kEntry.kClosedMask.size());
        kWriter.FieldText(kEntry.kName, 32);
        kWriter.I32(kEntry.iX0);
        kWriter.I32(kEntry.iY0);
        kWriter.I32(kEntry.iX1);
        kWriter.I32(kEntry.iY1);
        kWriter.U32(uiLength);
        kWriter.U32(uiOffset);
        uiOffset += 2 * uiLength;
    }
    for (const DoorFileEntry& kEntry : kEntries)
    {
        kWriter.Bytes(kEntry.kClosedMask.data(), kEntry.kClosedMask.size());
        std::vector<uint8_t> kOpen = kEntry.kOpenMask;
        // The entry stores one length for both masks, so the open mask is cut or zero-padded to
        // the closed one's; otherwise every later offset would be wrong. Padded bits free their
        // cells when the door opens.
        kOpen.resize(kEntry.kClosedMask.size(), 0);
        kWriter.Bytes(kOpen.data(), kOpen.size());
    }
    return kWriter.Release();
}

std::vector<uint8_t> WriteHeightFile(const std::vector<float>& kHeights)
{
    ByteWriter kWriter;
    kWriter.I32(static_cast<int32_t>(kHeights.size()));
    for (float fHeight : kHeights)
        kWriter.F32(fHeight);
    return kWriter.Release();
}

std::string WriteMeshHeightText(uint32_t uiSide, const std::vector<float>& kHeights)
{
    std::string kText = "*MESH {\n\t*MESH_NUMVERTEX " + std::to_string(kHeights.size()) + "\n\t*MESH_VERTEX_LIST {\n";
    char acLine[128];
    for (size_t i = 0; i < kHeights.size(); ++i)
    {
        // With a side of 3, height 5 is column 2, row 1, written at x 100, y 50. A side of 0 puts
        // all vertices at the origin instead of dividing by zero.
        const size_t uiColumn = uiSide == 0 ? 0 : i % uiSide;
        const size_t uiRow = uiSide == 0 ? 0 : i / uiSide;
        std::snprintf(acLine, sizeof(acLine), "\t\t*MESH_VERTEX %zu\t%.4f\t%.4f\t%.4f\n", i, double(uiColumn) * 50.0,
                      double(uiRow) * 50.0, double(kHeights[i]));
        kText += acLine;
    }
    kText += "\t}\n}\n";
    return kText;
}

std::vector<uint8_t> WriteTgaImage(uint32_t uiWidth, uint32_t uiHeight, const std::vector<uint8_t>& kRgbTexels)
{
    ByteWriter kWriter;
    kWriter.U8(0);  // no image id
    kWriter.U8(0);  // no colour map
    kWriter.U8(2);  // uncompressed true colour
    // The unused colour map fields, which bring the header to its fixed 18 bytes.
    kWriter.Fill(0, 5);
    kWriter.U16(0); // origin
    kWriter.U16(0);
    kWriter.U16(static_cast<uint16_t>(uiWidth));
    kWriter.U16(static_cast<uint16_t>(uiHeight));
    kWriter.U8(24);
    kWriter.U8(0x20); // rows stored top first
    // Stops at the image size or at the last whole texel, whichever comes first; missing texels
    // are not filled in. TGA stores blue first, hence the reversed order.
    for (size_t i = 0; i + 2 < kRgbTexels.size() && i / 3 < size_t(uiWidth) * uiHeight; i += 3)
    {
        kWriter.U8(kRgbTexels[i + 2]);
        kWriter.U8(kRgbTexels[i + 1]);
        kWriter.U8(kRgbTexels[i]);
    }
    return kWriter.Release();
}

namespace
{
std::string FloatText(float fValue)
{
    char acText[48];
    // Six significant digits without trailing zeros: 50.0 becomes "50" and 6.25 stays "6.25".
    std::snprintf(acText, sizeof(acText), "%g", static_cast<double>(fValue));
    return acText;
}

// Appends one line, such as #QuadsWide : "64". Numbers are quoted like text, and the value is not
// escaped.
void Item(std::string& rkText, const char* pcKey, const std::string& kValue)
{
    rkText += "#";
    rkText += pcKey;
    rkText += " : \"";
    rkText += kValue;
    rkText += "\"\n";
}
}

std::string WriteTerrainDescription(const TerrainDescriptionText& kDescription)
{
    std::string kText = "// terrain description\n";
    Item(kText, "PGFILE", kDescription.kFileKind);
    Item(kText, "FILE_VER", kDescription.kFileVersion);
    Item(kText, "HeightFileName", kDescription.kHeightFileName);
    Item(kText, "VerTexColorTexture", kDescription.kVertexColorName);
    Item(kText, "HEIGHTMAP_WIDTH", std::to_string(kDescription.iWidth));
    Item(kText, "HEIGHTMAP_HEIGHT", std::to_string(kDescription.iHeight));
    Item(kText, "OneBlockWidth", FloatText(kDescription.fCellWidth));
    Item(kText, "OneBlockHeight", FloatText(kDescription.fCellHeight));
    Item(kText, "QuadsWide", std::to_string(kDescription.iQuadsWide));
    Item(kText, "QuadsHigh", std::to_string(kDescription.iQuadsHigh));
    for (const TerrainLayerText& kLayer : kDescription.kLayers)
    {
        // Each layer repeats the same keys, so the braces are what keeps one layer's items apart
        // from the next.
        kText += "#Layer\n{\n";
        Item(kText, "DiffuseFileName", kLayer.kDiffuseFileName);
        Item(kText, "BlendFileName", kLayer.kBlendFileName);
        Item(kText, "StartPos_X", FloatText(kLayer.fStartX));
        Item(kText, "StartPos_Y", FloatText(kLayer.fStartY));
        Item(kText, "Width", FloatText(kLayer.fWidth));
        Item(kText, "Height", FloatText(kLayer.fHeight));
        Item(kText, "UVScaleDiffuse", FloatText(kLayer.fUVScaleDiffuse));
        Item(kText, "UVScaleBlend", FloatText(kLayer.fUVScaleBlend));
        kText += "}\n";
    }
    return kText;
}
