#pragma once
// What a table class reads of every row, so that a load can check it against the file before
// anything reads it: the least row data length and the zero-terminated texts at fixed offsets.
#include <cstdint>
#include <span>

class DataTable;

struct TableTextField
{
    uint32_t m_uiOffset;
    // The text's terminator lies within this many bytes from the offset; 0: anywhere up to the
    // row's end.
    uint32_t m_uiMaxBytes;
};

struct TableRowRule
{
    uint32_t m_uiMinRowLength = 0;
    std::span<const TableTextField> m_kTexts;
};

// True when every row of the loaded table holds at least the rule's length and every text field
// of the rule starts inside the row and is terminated within its bounds and the row.
bool CheckTableRows(const DataTable& kTable, const TableRowRule& kRule);
