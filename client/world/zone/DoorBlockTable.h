#pragma once
// Door blocks of a zone (the ".sbi" file): named cell rectangles with a "closed" and an "open"
// bit mask each, written into the path grid when a door closes or opens. The file is outside
// input: it is read whole through the bounded reader; all entries count towards the blob size
// (summed in 64 bits) and at most 256 are kept; a file shorter than its entries and blob leaves
// the table empty. Applying a door checks its masks against the blob, refuses a rectangle whose
// width or height is not a positive multiple of 8 (message box "Error Door Block Data"), and
// writes only cells that lie on the grid. Owned by the world map; main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class PathGrid;

class DoorBlockTable
{
public:
    static constexpr uint32_t kMaxEntries = 256;

    struct Entry
    {
        std::array<char, 32> acName{};
        int32_t iX0 = 0, iY0 = 0, iX1 = 0, iY1 = 0;
        uint32_t uiMaskLength = 0; // bytes per mask
        uint32_t uiMaskOffset = 0; // where the closed mask starts in the blob; the open one follows
    };

    // Empties the table and reads the file; false when it cannot be opened or is short.
    bool Load(const char* pcPath);
    bool LoadFromBytes(const uint8_t* pucBytes, size_t uiSize);
    void Clear();
    // The grid the masks are written into (null: applying does nothing).
    void SetGrid(PathGrid* pkGrid) { m_pkGrid = pkGrid; }

    // Writes the door's closed (bClosed) or open mask into the grid: set bits block cells; clear
    // bits free cells only for the open mask. A null name takes the first entry; names compare
    // without regard to ASCII case. Answers 1 when the mask was written, else 0.
    int32_t Apply(const char* pcName, bool bClosed);

    uint32_t GetCount() const { return m_uiCount; }
    uint32_t GetStoredCount() const { return static_cast<uint32_t>(m_kEntries.size()); }
    uint64_t GetBlobSize() const { return m_kBlob.size(); }
    const Entry* GetEntry(uint32_t uiIndex) const { return uiIndex < m_kEntries.size() ? &m_kEntries[uiIndex] : nullptr; }

private:
    uint32_t m_uiCount = 0;
    std::vector<Entry> m_kEntries;
    std::vector<uint8_t> m_kBlob;
    PathGrid* m_pkGrid = nullptr;
};
