#pragma once
// "ClassName.qzt": the character classes. Rows hold the class id byte at byte 0 and the class's
// terminated name from byte 5.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class ClassNameTable final : public TableFile, public TableSingleton<ClassNameTable>
{
public:
    static constexpr uint32_t kLayoutId = 196;
    static constexpr uint32_t kMinRowLength = 6;
    // Only the first rows name player classes.
    static constexpr uint32_t kSearchedRowCount = 27;
    static const TableRowRule& GetRowRule();

    // The class id of the first of the first 27 rows whose name equals the text exactly
    // (case-sensitive); 0 when none does or no table is loaded.
    static uint8_t FindClassIdByName(const char* pcName);
    // The same lookup under the name the start options use.
    static uint8_t FindClassId(const char* pcName) { return FindClassIdByName(pcName); }
};
