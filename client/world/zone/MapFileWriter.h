#pragma once
// Writers of a zone's binary map files, the matching half of their readers: named areas (".aid"),
// the block grid (".qzbd"), door blocks (".sbi") and terrain heights (".HTD" and its offset file).
// The sample data set and the tests make their map files through these. Each answers the file's
// bytes; the caller writes them out (os::WriteWholeFile).
#include <cstdint>
#include <string>
#include <vector>

struct AreaFileEntry
{
    std::string kName; // cut to 32 bytes
    int32_t iKind = 0; // 0 circle, 1 rectangle; any other kind is written without a payload
    float fCenterX = 0.0f;
    float fCenterY = 0.0f;
    float fRadius = 0.0f;      // circle
    float fHalfExtentX = 0.0f; // rectangle
    float fHalfExtentY = 0.0f;
    float fRotationDegrees = 0.0f;
};
std::vector<uint8_t> WriteAreaFile(const std::vector<AreaFileEntry>& kEntries);

// A square block grid of uiCellsPerSide cells (a multiple of 8): bytes per row, rows, then the
// bits row by row (bit 0 of a byte is the lowest x; set = blocked). kBlocked(x, y) decides a cell.
class BlockGridImage
{
public:
    explicit BlockGridImage(uint32_t uiCellsPerSide);
    void SetBlocked(uint32_t uiX, uint32_t uiY, bool bBlocked = true);
    // Blocks every cell of the inclusive rectangle that lies on the grid.
    void BlockRect(uint32_t uiX0, uint32_t uiY0, uint32_t uiX1, uint32_t uiY1);
    uint32_t GetCellsPerSide() const { return m_uiCellsPerSide; }
    std::vector<uint8_t> Write() const;

private:
    uint32_t m_uiCellsPerSide;
    uint32_t m_uiBytesPerRow;
    std::vector<uint8_t> m_kBits;
};

struct DoorFileEntry
{
    std::string kName; // cut to 32 bytes
    int32_t iX0 = 0, iY0 = 0, iX1 = 0, iY1 = 0;
    std::vector<uint8_t> kClosedMask; // both masks must have the same length
    std::vector<uint8_t> kOpenMask;
};
// Count, entries (each mask offset pointing at its masks in the blob), then the blob.
std::vector<uint8_t> WriteDoorBlockFile(const std::vector<DoorFileEntry>& kEntries);

// A height or offset file: the count, then the floats.
std::vector<uint8_t> WriteHeightFile(const std::vector<float>& kHeights);
// Heights as an exported mesh in text form: "*MESH_NUMVERTEX" with the count, then one
// "*MESH_VERTEX" line (number, x, y, z) per height, on a square grid of side uiSide with a vertex
// every 50 world units, row after row.
std::string WriteMeshHeightText(uint32_t uiSide, const std::vector<float>& kHeights);

// An uncompressed true-colour TGA (top row first in kTexels, red, green, blue per texel); the
// engine's reader hands it back as RGB24 with byte 0 red.
std::vector<uint8_t> WriteTgaImage(uint32_t uiWidth, uint32_t uiHeight, const std::vector<uint8_t>& kRgbTexels);

struct TerrainLayerText
{
    std::string kDiffuseFileName;
    std::string kBlendFileName;
    float fStartX = 0.0f, fStartY = 0.0f, fWidth = 0.0f, fHeight = 0.0f;
    float fUVScaleDiffuse = 1.0f, fUVScaleBlend = 1.0f;
};

struct TerrainDescriptionText
{
    std::string kFileKind = "HeightMap";
    std::string kFileVersion = "0.01";
    std::string kHeightFileName;
    std::string kVertexColorName;
    int32_t iWidth = 0, iHeight = 0;
    float fCellWidth = 0.0f, fCellHeight = 0.0f;
    int32_t iQuadsWide = 0, iQuadsHigh = 0;
    std::vector<TerrainLayerText> kLayers;
};
// The terrain description in the text description format ("#Key : value" items).
std::string WriteTerrainDescription(const TerrainDescriptionText& kDescription);
