/*
 * Packs map data into byte buffers: named areas, a grid of blocked cells, door masks and heights.
 * The free functions each fill a local ByteWriter and hand back its bytes, while BlockGridImage
 * first collects cells in a bit array and Write then puts a short header before it. Nothing is
 * kept between calls apart from that bit array.
 */
#include "client/world/MapFileWriter.h"

#include "platform/os/ByteWriter.h"

std::vector<uint8_t> WriteAreaFile(const std::vector<AreaFileEntry>& kEntries)
{
    ByteWriter kWriter;
    kWriter.U32(static_cast<uint32_t>(kEntries.size()));
    for (const AreaFileEntry& kEntry : kEntries)
    {
        kWriter.FieldText(kEntry.kName, 32);
        kWriter.I32(kEntry.iKind);
        // Kind 0 adds three floats and kind 1 adds five; another kind ends after its name and
        // kind. Records therefore differ in length and have to be read in sequence.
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

// Rows are rounded up to whole bytes: 10 cells per side give (10 + 7) / 8 = 2 bytes per row and 20
// bytes in all, with every cell open at first.
BlockGridImage::BlockGridImage(uint32_t uiCellsPerSide)
    : m_uiCellsPerSide(uiCellsPerSide), m_uiBytesPerRow((uiCellsPerSide + 7) / 8),
      m_kBits(size_t(m_uiBytesPerRow) * uiCellsPerSide, 0)
{
}

void BlockGridImage::SetBlocked(uint32_t uiX, uint32_t uiY, bool bBlocked)
{
    if (uiX >= m_uiCellsPerSide || uiY >= m_uiCellsPerSide)
        return;
    // Bits count up from the lowest: x = 10 is bit 2, mask 0x04, of byte 1 in its row.
    uint8_t& rucByte = m_kBits[size_t(uiY) * m_uiBytesPerRow + uiX / 8];
    const uint8_t ucBit = static_cast<uint8_t>(1u << (uiX % 8));
    rucByte = bBlocked ? static_cast<uint8_t>(rucByte | ucBit) : static_cast<uint8_t>(rucByte & ~ucBit);
}

// Both corners are inclusive, and parts beyond the grid are cut off. A rectangle whose second
// corner lies below the first blocks nothing.
void BlockGridImage::BlockRect(uint32_t uiX0, uint32_t uiY0, uint32_t uiX1, uint32_t uiY1)
{
    for (uint32_t y = uiY0; y <= uiY1 && y < m_uiCellsPerSide; ++y)
        for (uint32_t x = uiX0; x <= uiX1 && x < m_uiCellsPerSide; ++x)
            SetBlocked(x, y);
}

std::vector<uint8_t> BlockGridImage::Write() const
{
    ByteWriter kWriter;
    kWriter.I32(static_cast<int32_t>(m_uiBytesPerRow));
    kWriter.I32(static_cast<int32_t>(m_uiCellsPerSide));
    kWriter.Bytes(m_kBits.data(), m_kBits.size());
    return kWriter.Release();
}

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
        // Each door owns two masks of equal length, so lengths 4 and 6 give offsets 0 and 8.
        // Offsets count from the start of the mask data, not of the file.
        uiOffset += 2 * uiLength;
    }
    for (const DoorFileEntry& kEntry : kEntries)
    {
        kWriter.Bytes(kEntry.kClosedMask.data(), kEntry.kClosedMask.size());
        std::vector<uint8_t> kOpen = kEntry.kOpenMask;
        // The record stores one length for both masks, so the open mask is cut or padded with
        // zeros to the closed one's size; otherwise later offsets would be off.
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
