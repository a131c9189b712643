#pragma once
// The holder of one data-table file that the game keeps for the whole run: a DataTable and the
// path it came from. Each table class derives from it (or from IndexedTableFile) and from
// TableSingleton, which gives it its static Load and its only instance.
//
// Contract: loaded on the main thread at start-up (a repeated load frees the file and rebuilds);
// read on the main thread; rows stay valid until the next load or the instance's release.
// A file whose rows are shorter than the class needs, or whose texts are unterminated, fails
// the load and is released, so lookups never read outside it.
#include "client/data/format/DataTable.h"
#include "client/data/format/TableRowRule.h"
#include "platform/os/ByteReader.h"

#include <cstdint>

class TableFile
{
public:
    // Capacity of the name field: at most 127 characters and a terminator.
    static constexpr uint32_t kNameSize = 128;

    TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Called just before the instance is released; nothing in the base.
    virtual void OnUnload();
    // Called after a load whose layout id matched and whose rows passed the class's rule; its
    // result is the load's result. True in the base.
    virtual bool OnLoaded();
    // Releases the file (FreeFile, then FreeAll).
    virtual ~TableFile();

    // The common body of every class's static load: refuses a null path or one longer than 127
    // characters (nothing changes); frees the file and every view over it; loads; on a layout id
    // other than uiLayoutId sends "%d, %d" (expected, found; 0 without an image) to the debugger
    // output and fails with the file loaded (released when its rows break the rule); on rows that break the rule releases the file and
    // fails; else stores the path as the name and answers OnLoaded.
    bool LoadTable(const char* pcPath, uint32_t uiLayoutId, const TableRowRule& kRule);

    const DataTable& GetTable() const { return m_kTable; }
    // The loaded table's row count (0 when no file is loaded).
    uint32_t GetRowCount() const { return m_kTable.GetRowCount(); }
    const uint8_t* GetRow(uint32_t uiIndex) const { return m_kTable.GetRow(uiIndex); }
    // A bounded reader over the data of row uiIndex; an empty reader (every read fails) for a
    // row GetRow does not serve.
    ByteReader GetRowReader(uint32_t uiIndex) const
    {
        return ByteReader(m_kTable.GetRow(uiIndex), m_kTable.GetRowLength(uiIndex));
    }
    // Reads row uiIndex with TRow::Read (TableRows.h); false for a missing row or one too short
    // for TRow.
    template <class TRow>
    bool ReadRow(uint32_t uiIndex, TRow& kRow) const
    {
        ByteReader kReader = GetRowReader(uiIndex);
        return TRow::Read(kReader, kRow);
    }
    // The path of the last load whose layout id matched; empty before.
    const char* GetName() const { return m_acName; }

protected:
    // Drops what a class built over the previous file (an index of row pointers) before that file
    // is freed by a new load, so that nothing keeps pointing into it. Nothing in the base.
    virtual void ReleaseRowViews();

    DataTable m_kTable;
    char m_acName[kNameSize] = {};
};
