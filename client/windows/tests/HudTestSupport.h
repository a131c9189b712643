#pragma once
// Shared pieces of the HUD window tests: a scratch program folder with its ResSystem folder (the
// resource paths point there while it lives), and text tables written by the project's table
// writer and loaded, so that windows show known texts for their keys.
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace hudtest
{
// A fresh folder holding the program "Marova" and its "ResSystem" folder; removed at the end.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        static int s_iSerial = 0;
        m_kRoot = std::filesystem::temp_directory_path() /
                  ("marova_hud_test_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iSerial));
        std::filesystem::remove_all(m_kRoot);
        std::filesystem::create_directories(m_kRoot / "ResSystem");
        os::SetModuleFileNameOverride(os::ToGamePath((m_kRoot / "Marova").string()));
        ResetResourcePathsForTest();
    }
    ~ProgramFolder()
    {
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        std::error_code kError;
        std::filesystem::remove_all(m_kRoot, kError);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    std::filesystem::path SystemFile(const std::string& kName) const { return m_kRoot / "ResSystem" / kName; }
    void WriteSystemFile(const std::string& kName, const std::string& kBytes) const
    {
        std::ofstream kOut(SystemFile(kName), std::ios::binary | std::ios::trunc);
        kOut.write(kBytes.data(), static_cast<std::streamsize>(kBytes.size()));
    }
    std::vector<uint8_t> ReadSystemFile(const std::string& kName) const
    {
        std::ifstream kIn(SystemFile(kName), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(kIn), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path& Root() const { return m_kRoot; }

private:
    std::filesystem::path m_kRoot;
};

using TextRows = std::vector<std::pair<uint32_t, std::string>>;

// Writes a text table with the rows into the folder and loads it as the first (or second) table.
inline void LoadTexts(const std::filesystem::path& kFolder, const TextRows& kRows, bool bSecond = false)
{
    ASSERT_TRUE(LoadTestTexts(kFolder, kRows, bSecond));
}

inline void ReleaseTexts()
{
    TextData::Release();
    TextData2::Release();
}
}  // namespace hudtest
