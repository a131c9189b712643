#pragma once
// "CharacterTitleData.qzt": the character titles, a plain data table (layout id 1881, 164-byte
// rows) whose rows hold four titles in 40-byte fields, read as CharacterTitleRow (TableRows.h).
//
// Contract: one static table for the whole run, loaded on the main thread at start-up. A file
// whose rows are not of that shape, or whose texts are unterminated, fails the load and is
// released, so GetTitleText never reads outside a row.
#include "client/data/format/DataTable.h"

#include <cstdint>

class CharacterTitleData
{
public:
    static constexpr uint32_t kLayoutId = 1881;
    static constexpr uint32_t kRowLength = 164;
    static constexpr uint32_t kTextOffset = 4;
    static constexpr uint32_t kTextSize = 40;
    static constexpr uint32_t kTextKinds = 4;

    // DataTable::LoadChecked(path, 1881, 164) and the text check.
    static bool Load(const char* pcPath);
    // The text of a kind (0 to 3) of a row; the empty text without a file, for a row not below
    // the row count, or for a kind above 3.
    static const char* GetTitleText(uint8_t ucRow, uint8_t ucKind);
    static const DataTable& GetTable();
    // Frees the table (tests).
    static void Release();
};
