#pragma once
// Test text tables: (key, text) rows written as a text table into a folder and loaded as the
// first table (TextData.qzt) or the second (TextData2.qzt), as the game loads its texts.
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

// False when a row, the file or the load fails. Rows are pairs of a 32-bit key and a text.
template <class Rows>
bool LoadTestTexts(const std::filesystem::path& kFolder, const Rows& kRows, bool bSecond = false)
{
    DataTableWriter kWriter(TextTableFile::kLayoutId);
    for (const auto& [uiKey, kText] : kRows)
        if (!kWriter.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kText)))
            return false;
    const std::string kPath = (kFolder / (bSecond ? "TextData2.qzt" : "TextData.qzt")).string();
    if (!kWriter.WriteFile(kPath.c_str()))
        return false;
    return bSecond ? TextData2::Load(kPath.c_str()) : TextData::Load(kPath.c_str());
}

inline bool LoadTestTexts(const std::filesystem::path& kFolder,
                          std::initializer_list<std::pair<uint32_t, const char*>> kRows, bool bSecond = false)
{
    return LoadTestTexts<std::initializer_list<std::pair<uint32_t, const char*>>>(kFolder, kRows, bSecond);
}
