#pragma once
// "ActionViewInfo.qzt": the character actions (emotes and the like), keyed by their first byte
// (catalogue entry TableId::ActionViewInfo); rows read as ActionViewInfoRow.
#include "client/data/catalogue/CatalogueTable.h"

class ActionViewInfoTable final : public CatalogueTableBase<TableId::ActionViewInfo, ActionViewInfoTable>
{
public:
    // The first row, in row order, whose name equals the text byte for byte; null for a null or
    // empty text, when none matches, or when no table is loaded.
    static const uint8_t* FindByName(const char* pcName);
};
