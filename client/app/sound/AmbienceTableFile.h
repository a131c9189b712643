#pragma once
// The ambience table of a map ("<ResSystem>AmbienceSound\<map>.qzt", layout 1054): circular areas
// with a looping sound. The holder is created on first use, kept while a load fails, and
// deleted (its file freed) by the reader once the areas are taken. A row shorter than the fields
// read, or whose sound name is not terminated within its field, fails the whole load.
#include "client/data/format/TableFile.h"

#include <cstdint>
#include <string>

class AmbienceTableFile final : public TableFile
{
public:
    static constexpr uint32_t kLayoutId = 1054;
    // The row data the reader needs: through the kind at byte 152.
    static constexpr uint32_t kMinRowLength = 156;
    static const TableRowRule& GetRowRule();

    // One row as read; bArea is false for rows whose byte-140 float is not within 0.00001 of 0.
    struct Row
    {
        std::string kSoundName;
        float fX = 0.0f;
        float fY = 0.0f;
        float fRadius = 0.0f;
        int32_t iVolumePercent = 100;
        int32_t iKind = 0;
        bool bArea = false;
    };
    // Reads row iIndex through a bounded reader; false when the row is not there.
    bool ReadRow(uint32_t uiIndex, Row* pkRow) const;
};

// Frees the previous file of the holder and loads the table (TableFile::LoadTable with layout
// 1054: another layout writes "1054, <found>" to the debugger output and fails). The holder is
// created on first use.
bool LoadAmbienceTable(const char* pcPath);
// The holder; null before the first load and after ReleaseAmbienceTable.
AmbienceTableFile* GetAmbienceTable();
// Deletes the holder (its file freed).
void ReleaseAmbienceTable();
