#pragma once
// The name filter with one forbidden name ("Villain"): its table written into a system folder of
// the test's own (named by the caller, in the test's temporary folder) and the filters read from
// there. The caller undoes it with ResetWordFilters and SetSystemDataFolder("").
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/WordFilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace statessets
{
inline ::testing::AssertionResult UseOneForbiddenName(const char* pcFolderName)
{
    const std::string kSystem = ::testing::TempDir() + pcFolderName + "/";
    std::filesystem::create_directories(kSystem);
    DataTableWriter kBadNames(24);
    kBadNames.AddRow(TableRowBuilder().PutText("Villain", 32).PutU32(0));
    if (!kBadNames.WriteFile((kSystem + "BadNameFilter.qzt").c_str()))
        return ::testing::AssertionFailure() << "the name filter's table could not be written in " << kSystem;
    ResetWordFilters();
    SetSystemDataFolder(kSystem.c_str());
    return ::testing::AssertionSuccess();
}
}  // namespace statessets
