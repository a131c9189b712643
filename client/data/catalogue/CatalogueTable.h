#pragma once
// The table class of a catalogue entry (TableCatalogue.h): a TableFile, indexed by the entry's
// key when it has one, with the entry's layout id, file name and row rule, and its only instance
// and static load (TableSingleton).
//
// CatalogueTable<TableId::X> is the whole class of a table that adds nothing; a table with
// lookups of its own derives from CatalogueTableBase<TableId::X, ItsClass>. Contract as for
// TableFile: loaded and read on the main thread; a load refuses rows that break the rule.
#include "client/data/catalogue/TableCatalogue.h"
#include "client/data/format/TableFile.h"
#include "client/data/format/TableSingleton.h"
#include "client/data/format/U16KeyedTableFile.h"
#include "client/data/format/U8KeyedTableFile.h"

#include <cstdint>

namespace table_catalogue_detail
{
template <TableKey eKey>
struct KeyedBase
{
    using Type = TableFile;
};
template <>
struct KeyedBase<TableKey::U16>
{
    using Type = U16KeyedTableFile;
};
template <>
struct KeyedBase<TableKey::U8>
{
    using Type = U8KeyedTableFile;
};
}  // namespace table_catalogue_detail

template <TableId eId, class TDerived>
class CatalogueTableBase : public table_catalogue_detail::KeyedBase<GetTableEntry(eId).m_eKey>::Type,
                           public TableSingleton<TDerived>
{
public:
    static constexpr const TableCatalogueEntry& kEntry = GetTableEntry(eId);
    static constexpr TableId kId = eId;
    static constexpr uint32_t kLayoutId = kEntry.m_uiLayoutId;
    // The least row data length that the readers of this table need.
    static constexpr uint32_t kMinRowLength = kEntry.m_uiMinRowLength;
    static constexpr const char* kFileName = kEntry.m_pcFileName;
    static constexpr TableRowRule kRowRule = {kMinRowLength, kEntry.m_kTexts};

    static const TableRowRule& GetRowRule() { return kRowRule; }

    static_assert(kEntry.m_eKey != TableKey::U16 || kMinRowLength >= U16KeyedTableFile::kKeyLength,
                  "rows of a table keyed by a u16 hold that u16");
    static_assert(kEntry.m_eKey != TableKey::U8 || kMinRowLength >= U8KeyedTableFile::kKeyLength,
                  "rows of a table keyed by a byte hold that byte");
};

template <TableId eId>
class CatalogueTable final : public CatalogueTableBase<eId, CatalogueTable<eId>>
{
};
