#pragma once
// The world map's second copy of the walkability bits, read from the same block-grid file as the
// path grid and kept for the load-time check of that file. BlockGridFile holds the geometry
// (blocks per side, cells per block, block size, cells per side, cell size, the sub-block table);
// BlockBitGrid owns the bit array. The file is outside input: it is refused unless it is square
// (cells per side = 8 x blocks per side, so every row is whole bytes), non-empty and at most
// PathGrid::kMaxBytesPerRow bytes a row. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class BlockGridFile
{
public:
    virtual ~BlockGridFile() = default;

    // Reads blocks per side B and cells per side, sets up B x 8 cells of 6.25 units and reads
    // the bits; false when the file cannot be opened, is refused, or is short.
    bool Load(const char* pcPath);
    bool LoadFromBytes(const uint8_t* pucBytes, size_t uiSize);
    // Writes blocks per side, cells per side and the bits; false without bits or on a short write.
    bool Save(const char* pcPath) const;

    uint32_t GetBlocksPerSide() const { return m_uiBlocksPerSide; }
    uint32_t GetCellsPerBlock() const { return m_uiCellsPerBlock; }
    uint32_t GetCellsPerSide() const { return m_uiCellsPerSide; }
    float GetBlockSize() const { return m_fBlockSize; }
    float GetCellSize() const { return m_fCellSize; }

protected:
    virtual void Init(uint32_t uiBlocksPerSide, uint32_t uiCellsPerBlock, float fBlockSize) = 0;
    virtual uint8_t* GetBitArray() = 0;
    virtual const uint8_t* GetBitArray() const = 0;
    virtual size_t GetBitArraySize() const = 0;

    uint32_t m_uiBlocksPerSide = 0;
    uint32_t m_uiCellsPerBlock = 0;
    float m_fBlockSize = 0.0f;
    uint32_t m_uiCellsPerSide = 0;
    uint64_t m_uiCellsPerSideSquared = 0;
    float m_fCellSize = 0.0f;
    std::vector<uint8_t> m_kSubBlocks; // (cells per block + 1)^2 bytes
};

class BlockBitGrid final : public BlockGridFile
{
public:
    // Cells per side = B x k, cell size s / k, row stride = ceil(cells per side / 8); the bits
    // are allocated zeroed. A zero k gives no grid.
    void Init(uint32_t uiBlocksPerSide, uint32_t uiCellsPerBlock, float fBlockSize) override;
    // Cells outside the grid are ignored.
    void SetCell(uint32_t uiX, uint32_t uiY, bool bOn);
    void SetSubCell(uint32_t uiBlockX, uint32_t uiCellX, uint32_t uiBlockY, uint32_t uiCellY, bool bOn);
    // Bit n of the array from its start; beyond the array ignored.
    void SetBit(uint64_t uiBit, bool bOn);
    // False without bits or outside the grid.
    bool TestCell(uint32_t uiX, uint32_t uiY) const;
    void Release();
    uint32_t GetRowStride() const { return m_uiRowStride; }

protected:
    uint8_t* GetBitArray() override { return m_kBits.empty() ? nullptr : m_kBits.data(); }
    const uint8_t* GetBitArray() const override { return m_kBits.empty() ? nullptr : m_kBits.data(); }
    size_t GetBitArraySize() const override { return m_kBits.size(); }

private:
    uint32_t m_uiRowStride = 0;
    std::vector<uint8_t> m_kBits;
};

// The window a grid search over the block bits would use; sizes above 512 are ignored.
class GridSearch
{
public:
    void SetGrid(const BlockBitGrid* pkGrid) { m_pkGrid = pkGrid; }
    void SetWindow(uint32_t uiWidth, uint32_t uiHeight);
    uint32_t GetWindowWidth() const { return m_uiWidth; }
    uint32_t GetWindowHeight() const { return m_uiHeight; }
    const BlockBitGrid* GetGrid() const { return m_pkGrid; }

private:
    const BlockBitGrid* m_pkGrid = nullptr;
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    uint32_t m_uiLimit = 0;
};
