#pragma once
// "ColorInfo.qzt": the fixed palette of 54 colours.
#include "client/data/TableFile.h"
#include "client/data/TableSingleton.h"

class ColorInfoTable final : public TableFile, public TableSingleton<ColorInfoTable>
{
public:
    static constexpr uint32_t kLayoutId = 44;
    static constexpr uint32_t kMinRowLength = 0;
    static constexpr uint32_t kColorCount = 54;
    static const TableRowRule& GetRowRule();

    // True only when the file holds exactly 54 rows.
    bool OnLoaded() override;
};
