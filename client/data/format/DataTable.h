#pragma once
// One data-table file (".qzt") held in memory.
//
// Contract: the file is read whole into one buffer, its scrambled part restored in place, and
// every row located once; rows are served as pointers into that buffer (never copied) and stay
// valid until the next Load into the same table, FreeFile or FreeAll. The file is outside input:
// a header, column area, row count or row length that runs past the file fails the load, and no
// operation reads outside the image. Failures are results. Main thread only.
//
// File layout (little-endian): u32 layout id at 0, u32 scramble flag at 28 (non-zero: every byte
// from 36 to the end is scrambled), u32 row count at 40, u32 row length at 44 (including the
// 2-byte prefix), u32 column count at 48, 56-byte column descriptors from 52, then the rows,
// each a u16 length (counting itself) followed by its data.
#include <cstdint>
#include <memory>

class DataTable
{
public:
    static constexpr uint32_t kHeaderSize = 52;
    static constexpr uint32_t kColumnDescriptorSize = 56;
    static constexpr uint32_t kScrambleFlagOffset = 28;
    static constexpr uint32_t kScrambledRegionOffset = 36;
    static constexpr uint32_t kRowCountOffset = 40;
    static constexpr uint32_t kRowLengthOffset = 44;
    static constexpr uint32_t kColumnCountOffset = 48;
    static constexpr uint32_t kDigestLength = 32;

    // An empty table: no image, both capacities 0, digest cleared.
    DataTable();
    // Releases the image and the row array.
    ~DataTable();
    DataTable(const DataTable&) = delete;
    DataTable& operator=(const DataTable&) = delete;

    // Reads the file at the (game) path, restores a flagged file, locates the rows, computes the
    // MD5 digest and hands it to the data-file digest store; answers the store's result.
    // A file that cannot be opened leaves the table exactly as it was. A short read or a file
    // whose structure runs past its end releases the image (the table then holds no file).
    // Reuses the image buffer and the row array when they are big enough.
    bool Load(const char* pcPath);
    // Load, then true only when the layout id equals uiLayoutId and the header's row length
    // minus its 2-byte prefix equals uiRowLength, and every row holds at least uiRowLength
    // bytes of data. The file stays loaded when a check fails; when a row is too short it serves
    // no rows.
    bool LoadChecked(const char* pcPath, uint32_t uiLayoutId, uint32_t uiRowLength);

    // Row data (past the length prefix); null without an image or for an index not below the
    // row count. No side effect.
    const uint8_t* GetRow(uint32_t uiIndex) const;
    // Bytes of data of a row (its prefix minus 2); 0 for a row GetRow does not serve.
    uint32_t GetRowLength(uint32_t uiIndex) const;
    // Bytes of data of a row pointer that GetRow served (from the length prefix just before it);
    // for a pointer into this table's current image only.
    static uint32_t GetServedRowLength(const uint8_t* pucRow);
    // The header's row count; 0 without an image.
    uint32_t GetRowCount() const;
    // The file image (null when none); the layout id is its first u32.
    const uint8_t* GetHeader() const;
    // The header's layout id; 0 without an image.
    uint32_t GetLayoutId() const;
    // The header's row length field (prefix included); 0 without an image.
    uint32_t GetHeaderRowLength() const;

    uint32_t GetFileSize() const { return m_uiFileSize; }
    uint32_t GetBufferCapacity() const { return m_uiBufferCapacity; }
    uint32_t GetRowArrayCapacity() const { return m_uiRowArrayCapacity; }
    // The MD5 digest of the file last read as 32 lowercase hex digits, not terminated; all zero
    // bytes before the first load.
    const char* GetDigest() const { return m_acDigest; }

    // Releases the image and sets the buffer capacity to 0; the row array is kept for reuse.
    void FreeFile();
    // FreeFile, then releases the row array and sets its capacity to 0.
    void FreeAll();

    // Restores (and, being its own inverse, applies) the rolling XOR of flagged files in place,
    // from the last byte down to the first, with the constants of TableScrambleKey.h.
    static void Unscramble(uint8_t* pucRegion, uint32_t uiLength);

private:
    // Locates the rows of the image just read; false when the structure runs past the file.
    bool IndexRows();

    uint32_t m_uiFileSize = 0;
    uint32_t m_uiBufferCapacity = 0;
    uint32_t m_uiRowArrayCapacity = 0;
    uint32_t m_uiRowCount = 0;
    char m_acDigest[kDigestLength] = {};
    std::unique_ptr<uint8_t[]> m_pucImage;
    const uint8_t* m_pucFirstRow = nullptr;
    std::unique_ptr<const uint8_t*[]> m_ppucRows;
};
