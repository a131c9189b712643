#pragma once
// Writes data-table files (".qzt") in exactly the layout DataTable reads: the 52-byte header,
// 56-byte column descriptors, then the rows with their 2-byte length prefixes; a scrambled file
// has every byte from offset 36 on scrambled with the shared constants of TableScrambleKey.h.
//
// Column descriptors are not interpreted by the reader; this writer fills each with the column's
// name (48 bytes, zero-padded, cut to 47 characters), its type and its size (two u32).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TableRowBuilder;

class DataTableWriter
{
public:
    // The largest row data a row's 16-bit length prefix can describe.
    static constexpr size_t kMaxRowDataLength = 0xFFFF - 2;

    explicit DataTableWriter(uint32_t uiLayoutId = 0);

    void SetLayoutId(uint32_t uiLayoutId) { m_uiLayoutId = uiLayoutId; }
    uint32_t GetLayoutId() const { return m_uiLayoutId; }
    // Scrambled files carry a non-zero flag at offset 28.
    void SetScrambled(bool bScrambled) { m_bScrambled = bScrambled; }
    bool IsScrambled() const { return m_bScrambled; }
    // The header's row length field (prefix included). Unless set, it is the longest row's data
    // length + 2 (2 for a table without rows).
    void SetHeaderRowLength(uint32_t uiRowLength);

    void AddColumn(const std::string& kName, uint32_t uiType, uint32_t uiSize);
    // Appends a row; false (nothing added) when the data is longer than kMaxRowDataLength.
    bool AddRow(const void* pData, size_t uiLength);
    bool AddRow(const TableRowBuilder& kRow);

    size_t GetRowCount() const { return m_kRows.size(); }
    size_t GetColumnCount() const { return m_kColumns.size(); }

    // The whole file image.
    std::vector<uint8_t> Build() const;
    // Builds and writes the file (a game path, created or replaced); false when it cannot be written.
    bool WriteFile(const char* pcPath) const;

private:
    struct Column
    {
        std::string m_kName;
        uint32_t m_uiType;
        uint32_t m_uiSize;
    };

    uint32_t m_uiLayoutId;
    bool m_bScrambled = false;
    bool m_bHeaderRowLengthSet = false;
    uint32_t m_uiHeaderRowLength = 0;
    std::vector<Column> m_kColumns;
    std::vector<std::vector<uint8_t>> m_kRows;
};
