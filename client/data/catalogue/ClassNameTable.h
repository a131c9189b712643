#pragma once
// "ClassName.qzt": the character classes (catalogue entry TableId::ClassName); rows read as
// ClassNameRow.
#include "client/data/catalogue/CatalogueTable.h"

class ClassNameTable final : public CatalogueTableBase<TableId::ClassName, ClassNameTable>
{
public:
    // Only the first rows name player classes.
    static constexpr uint32_t kSearchedRowCount = 27;

    // The class id of the first of the first 27 rows whose name equals the text exactly
    // (case-sensitive); 0 when none does or no table is loaded.
    static uint8_t FindClassIdByName(const char* pcName);
    // The same lookup under the name the start options use.
    static uint8_t FindClassId(const char* pcName) { return FindClassIdByName(pcName); }
};
