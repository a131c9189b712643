/*
 * Indexes the loaded item table by name so that lookups need no scan. The index stores row
 * pointers, not copies, so it must be rebuilt or released whenever the item table changes.
 */
#include "client/data/catalogue/ItemNameMap.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/TableRows.h"

#include <string>
#include <unordered_map>

namespace
{
std::unordered_map<std::string, const uint8_t*>& ItemNameIndex()
{
    static std::unordered_map<std::string, const uint8_t*> s_kNames;
    return s_kNames;
}
}  // namespace

void BuildItemNameIndex()
{
    ItemNameIndex().clear();
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr)
        return;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ItemInfoRow kRow;
        // emplace leaves an existing key alone, which is what keeps the first row of a repeated
        // name.
        if (pkTable->ReadRow(i, kRow))
            ItemNameIndex().emplace(std::string(kRow.m_kName), pkTable->GetRow(i));
    }
}

const uint8_t* FindItemRowByName(const char* pcName)
{
    if (pcName == nullptr)
        return nullptr;
    const auto kFound = ItemNameIndex().find(pcName);
    return kFound != ItemNameIndex().end() ? kFound->second : nullptr;
}

void ReleaseItemNameMap()
{
    ItemNameIndex().clear();
}
