#pragma once
// A square grid of terrain heights taken from an exported mesh in text form ("MESH_NUMVERTEX"
// and "MESH_VERTEX" records), one cell every 50 world units. The file is outside input: the
// count is bounded by the file's size and a vertex whose cell falls outside the grid is ignored.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>

// Sets three consecutive 32-bit words to zero (the clear of small three-word records).
void ZeroThreeWords(void* pvRecord);

class MeshHeightGrid
{
public:
    // World units between two cells.
    static constexpr int32_t kCellSize = 50;
    // Most cells a file may ask for (a 2048 x 2048 grid); larger counts are cut to it.
    static constexpr int32_t kMaxCells = 2048 * 2048;

    MeshHeightGrid() = default;
    // Frees the heights; width and count become 0.
    void Reset();
    // Reads the file's records (any earlier grid is dropped first). Always true, also when the
    // file could not be read (then the grid stays empty).
    bool ReadMeshText(const char* pcPath);
    // The same from the file's bytes in memory.
    void ReadMeshTextBytes(const uint8_t* pucText, size_t uiSize);
    // The cell of a position: each coordinate truncated, divided by 50 and rounded up when the
    // remainder is above 25; column + row x width. May lie outside the grid.
    int32_t CellIndex(float fX, float fY) const;

    int32_t GetWidth() const { return m_iWidth; }
    int32_t GetCount() const { return m_iCount; }
    // The height of a cell; 0 outside the grid.
    float GetHeight(int32_t iCell) const
    {
        return iCell >= 0 && iCell < m_iCount ? m_pfHeights[iCell] : 0.0f;
    }

private:
    int32_t m_iWidth = 0;
    int32_t m_iCount = 0;
    std::unique_ptr<float[]> m_pfHeights;
};
