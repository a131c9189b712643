#pragma once
// "ColorInfo.qzt": the fixed palette of 54 colours (catalogue entry TableId::ColorInfo).
#include "client/data/catalogue/CatalogueTable.h"

class ColorInfoTable final : public CatalogueTableBase<TableId::ColorInfo, ColorInfoTable>
{
public:
    static constexpr uint32_t kColorCount = 54;

    // True only when the file holds exactly 54 rows.
    bool OnLoaded() override;
};
