/*
 * Loads, edits, tests and saves a square grid of one-bit cells. Loading checks the two header
 * numbers, lets the virtual Init size the storage, then reads the bits straight into the array
 * that GetBitArray hands out; Save writes the same layout back. An empty bit vector stands for "no
 * grid": GetBitArray then answers null, and cell writes and tests fall through.
 */
#include "client/world/zone/BlockBitGrid.h"

#include "client/world/zone/PathGrid.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/File.h"

namespace
{
// Two 4-byte header numbers, then 8 x B rows of B bytes each at the largest B.
constexpr uint64_t kMaxBitGridFileBytes = 8 + uint64_t(PathGrid::kMaxBytesPerRow) * PathGrid::kMaxBytesPerRow * 8;
}

bool BlockGridFile::Load(const char* pcPath)
{
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, kMaxBitGridFileBytes);
    if (!kBytes)
        return false;
    return LoadFromBytes(kBytes->data(), kBytes->size());
}

bool BlockGridFile::LoadFromBytes(const uint8_t* pucBytes, size_t uiSize)
{
    ByteReader kReader(pucBytes, uiSize);
    const int32_t iBlocks = kReader.I32();
    const int32_t iCells = kReader.I32();
    if (!kReader.Ok())
        return false;
    // With 4 blocks the file must say 32 cells. A refusal here comes before Init, so a grid loaded
    // earlier stays as it was.
    if (iBlocks <= 0 || uint32_t(iBlocks) > PathGrid::kMaxBytesPerRow || int64_t(iCells) != int64_t(iBlocks) * 8)
        return false;
    Init(uint32_t(iBlocks), 8, 50.0f);
    uint8_t* pucBits = GetBitArray();
    if (pucBits == nullptr)
        return false;
    // The new grid is already set up at this point, so a false answer for missing bits does not
    // mean an empty grid.
    return kReader.Bytes(pucBits, GetBitArraySize());
}

bool BlockGridFile::Save(const char* pcPath) const
{
    const uint8_t* pucBits = GetBitArray();
    if (pucBits == nullptr)
        return false;
    ByteWriter kWriter;
    kWriter.I32(static_cast<int32_t>(m_uiBlocksPerSide));
    kWriter.I32(static_cast<int32_t>(m_uiCellsPerSide));
    kWriter.Bytes(pucBits, GetBitArraySize());
    return os::WriteWholeFile(pcPath, kWriter.Bytes().data(), kWriter.Size());
}

void BlockBitGrid::Init(uint32_t uiBlocksPerSide, uint32_t uiCellsPerBlock, float fBlockSize)
{
    Release();
    // The zero test has to come first because the limit is divided by that number. Dividing the
    // limit, rather than multiplying the sizes, keeps a huge block count from wrapping past the
    // check.
    if (uiCellsPerBlock == 0 || uiBlocksPerSide == 0 || uiBlocksPerSide > PathGrid::kMaxBytesPerRow * 8 / uiCellsPerBlock)
        return;
    m_uiBlocksPerSide = uiBlocksPerSide;
    m_uiCellsPerBlock = uiCellsPerBlock;
    m_fBlockSize = fBlockSize;
    m_uiCellsPerSide = uiBlocksPerSide * uiCellsPerBlock;
    m_uiCellsPerSideSquared = uint64_t(m_uiCellsPerSide) * m_uiCellsPerSide;
    m_fCellSize = fBlockSize / float(uiCellsPerBlock);
    m_kSubBlocks.assign(size_t(uiCellsPerBlock + 1) * (uiCellsPerBlock + 1), 0);
    m_uiRowStride = (m_uiCellsPerSide + 7) / 8;
    m_kBits.assign(size_t(m_uiCellsPerSide) * m_uiRowStride, 0);
}

void BlockBitGrid::SetCell(uint32_t uiX, uint32_t uiY, bool bOn)
{
    if (m_kBits.empty() || uiX >= m_uiCellsPerSide || uiY >= m_uiCellsPerSide)
        return;
    // With a row stride of 4, cell (13, 2) is byte 2 * 4 + 1 = 9, bit 5.
    uint8_t& rucByte = m_kBits[size_t(uiY) * m_uiRowStride + uiX / 8];
    const uint8_t ucBit = static_cast<uint8_t>(1u << (uiX % 8));
    rucByte = bOn ? static_cast<uint8_t>(rucByte | ucBit) : static_cast<uint8_t>(rucByte & ~ucBit);
}

void BlockBitGrid::SetSubCell(uint32_t uiBlockX, uint32_t uiCellX, uint32_t uiBlockY, uint32_t uiCellY, bool bOn)
{
    // Summed in 64 bits so that a large block index cannot wrap round to a valid cell. The cell
    // index may exceed its block: block 1, cell 9 at 8 cells per block is cell 17.
    const uint64_t uiX = uint64_t(uiBlockX) * m_uiCellsPerBlock + uiCellX;
    const uint64_t uiY = uint64_t(uiBlockY) * m_uiCellsPerBlock + uiCellY;
    if (uiX >= m_uiCellsPerSide || uiY >= m_uiCellsPerSide)
        return;
    SetCell(uint32_t(uiX), uint32_t(uiY), bOn);
}

void BlockBitGrid::SetBit(uint64_t uiBit, bool bOn)
{
    // Bits are counted across rows: with a stride of 4, bit 77 is byte 9, bit 5, the same as cell
    // (13, 2).
    if (uiBit / 8 >= m_kBits.size())
        return;
    uint8_t& rucByte = m_kBits[size_t(uiBit / 8)];
    const uint8_t ucBit = static_cast<uint8_t>(1u << (uiBit % 8));
    rucByte = bOn ? static_cast<uint8_t>(rucByte | ucBit) : static_cast<uint8_t>(rucByte & ~ucBit);
}

bool BlockBitGrid::TestCell(uint32_t uiX, uint32_t uiY) const
{
    if (m_kBits.empty() || uiX >= m_uiCellsPerSide || uiY >= m_uiCellsPerSide)
        return false;
    return (m_kBits[size_t(uiY) * m_uiRowStride + uiX / 8] >> (uiX % 8)) & 1;
}

void BlockBitGrid::Release()
{
    m_kBits.clear();
    m_kBits.shrink_to_fit();
    m_kSubBlocks.clear();
    m_uiBlocksPerSide = 0;
    m_uiCellsPerBlock = 0;
    m_uiCellsPerSide = 0;
    m_uiCellsPerSideSquared = 0;
    m_uiRowStride = 0;
    m_fCellSize = 0.0f;
    m_fBlockSize = 0.0f;
}

void GridSearch::SetWindow(uint32_t uiWidth, uint32_t uiHeight)
{
    // One oversized side drops the whole call, so the earlier width and height both stay.
    if (uiWidth > 512 || uiHeight > 512)
        return;
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    m_uiLimit = 1000;
}
