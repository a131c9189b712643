#pragma once
// The item tables and texts of the tooltip tests: "ItemInfo.qzt" rows with the fields the
// information lines read set at their byte positions, "ItemViewInfo.qzt" rows with a description,
// written into a program folder and loaded for the scope (released at its end).
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/tests/HudTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace tooltiptest
{
// One ItemInfo row's bytes, set field by field.
class ItemRow
{
public:
    ItemRow(uint16_t usId, const char* pcName) : m_kBytes(400, 0)
    {
        U16(0, usId);
        Text(2, pcName);
        Text(34, pcName);
        Text(311, "-");
        Text(343, "-");
        U32(98, 1);  // not equipment: no class line unless asked
    }
    ItemRow& U16(size_t uiAt, uint16_t usValue)
    {
        std::memcpy(&m_kBytes[uiAt], &usValue, 2);
        return *this;
    }
    ItemRow& U32(size_t uiAt, uint32_t uiValue)
    {
        std::memcpy(&m_kBytes[uiAt], &uiValue, 4);
        return *this;
    }
    ItemRow& Text(size_t uiAt, const char* pcText)
    {
        std::memset(&m_kBytes[uiAt], 0, 32);
        std::memcpy(&m_kBytes[uiAt], pcText, std::strlen(pcText));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_kBytes; }

private:
    std::vector<uint8_t> m_kBytes;
};

struct ViewRow
{
    uint16_t usId;
    std::string kDescription;
};

// Loads the rows (and view rows) as the item tables; false when a file cannot be written or read.
inline bool LoadItemTables(const std::filesystem::path& kFolder, const std::vector<ItemRow>& kRows,
                           const std::vector<ViewRow>& kViews)
{
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    for (const ItemRow& kRow : kRows)
        kInfo.AddRow(kRow.Bytes().data(), kRow.Bytes().size());
    DataTableWriter kView(ItemViewInfoTable::kLayoutId);
    for (const ViewRow& kRow : kViews)
    {
        // The description ends before the sound names at byte 536; the row is 640 bytes.
        TableRowBuilder kBuilder;
        kBuilder.PutU16(kRow.usId).PutText("view", 32).PutZeros(244).PutText(kRow.kDescription, 536 - 278).PutZeros(104);
        kView.AddRow(kBuilder);
    }
    // Every load of a table the zone checks counts in the run's digest store, which refuses loads
    // past its 25 files: the test's own tables start it afresh, whatever ran before in the process.
    DataFileChecksums::GetInstance().Reset();
    const std::string kInfoPath = (kFolder / "ItemInfo.qzt").string();
    const std::string kViewPath = (kFolder / "ItemViewInfo.qzt").string();
    return kInfo.WriteFile(kInfoPath.c_str()) && kView.WriteFile(kViewPath.c_str()) &&
           ItemInfoTable::Load(kInfoPath.c_str()) && ItemViewInfoTable::Load(kViewPath.c_str());
}

inline void ReleaseItemTables()
{
    ItemInfoTable::Release();
    ItemViewInfoTable::Release();
}

// The texts the tooltip lines of the tests use.
inline void LoadTooltipTexts(const std::filesystem::path& kFolder)
{
    using namespace iteminfokeys;
    hudtest::LoadTexts(kFolder, {{kWeaponFlagClear, "One hand"},
                                 {kAttackInterval, "Interval %.1f s"},
                                 {kUnitPrice, "Price (%d)"},
                                 {kUnitPriceStore, "Each (%d)"},
                                 {kTotalPrice, "Total"},
                                 {kRequiredLevel, "Level %d"},
                                 {kClass24Value, "Charges"},
                                 {kWeaponMaker, "Made by %s"},
                                 {kWeaponTitleMastered, "mastered"},
                                 {kHonourPrice, "Honour"}});
    hudtest::LoadTexts(kFolder, {{kSetMembers, "Members:"}, {kSetBonus, "%d worn:"}, {kTokenPrice, "Tokens %d"}}, true);
}
}  // namespace tooltiptest
