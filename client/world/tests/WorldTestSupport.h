#pragma once
// Shared helpers of the world tests: a private temporary folder for map files, the sample maps
// written once per test program, and a scope that records message boxes instead of showing them.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/tests/WorldSampleSets.h"
#include "client/world/zone/SampleMaps.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/os/tests/WrittenOnceFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace worldtest
{
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device kRandom;
        do
            m_kRoot = std::filesystem::temp_directory_path() / ("marova_world_" + std::to_string(kRandom()));
        while (!std::filesystem::create_directory(m_kRoot));
    }
    ~TempFolder()
    {
        std::error_code kError;
        std::filesystem::remove_all(m_kRoot, kError);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The game path of a file in the folder.
    std::string Path(const std::string& kName) const { return os::ToGamePath((m_kRoot / kName).string()); }
    std::string HostPath(const std::string& kName) const { return (m_kRoot / kName).string(); }
    void Write(const std::string& kName, const std::vector<uint8_t>& kBytes) const
    {
        std::filesystem::create_directories((m_kRoot / kName).parent_path());
        ASSERT_TRUE(os::WriteWholeFile((m_kRoot / kName).c_str(), kBytes.data(), kBytes.size()));
    }
    void WriteText(const std::string& kName, const std::string& kText) const
    {
        Write(kName, std::vector<uint8_t>(kText.begin(), kText.end()));
    }
    const std::filesystem::path& Root() const { return m_kRoot; }

private:
    std::filesystem::path m_kRoot;
};

// The sample ground-item scenes in the folder and an item view row for the item (icon cell 9 of
// the sample atlas, scale 1), loaded; the ground-item manager ready to take drops from the folder.
inline void PrepareSampleGroundItems(const TempFolder& kFolder, uint16_t usItemId)
{
    ASSERT_TRUE(WriteSampleGroundItems(kFolder.HostPath("").c_str()));
    DataTableWriter kViews(ItemViewInfoTable::kLayoutId);
    std::vector<uint8_t> kRow(ItemViewInfoTable::kMinRowLength, 0);
    kRow[0] = static_cast<uint8_t>(usItemId & 0xFF);
    kRow[1] = static_cast<uint8_t>(usItemId >> 8);
    kRow[34] = 9; // icon cell
    std::memcpy(&kRow[38], kSampleIconAtlas, std::strlen(kSampleIconAtlas));
    const float fScale = 1.0f;
    std::memcpy(&kRow[242], &fScale, 4);
    ASSERT_TRUE(kViews.AddRow(kRow.data(), kRow.size()));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("ItemViewInfo.qzt").c_str()));
    ASSERT_TRUE(ItemViewInfoTable::Load(kFolder.Path("ItemViewInfo.qzt").c_str()));
    const std::string kProgram = os::WithTrailingSeparator(kFolder.Path(""));
    GroundItemMgr::Get().Clear();
    GroundItemMgr::Get().SetFolders((kProgram + "ResItem\\").c_str(), (kProgram + "ResMenu\\").c_str());
    ASSERT_TRUE(GroundItemMgr::Get().Init());
}

// Records every message box (text, caption) while it lives.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
    {
        m_kPrevious = os::SetMessageBoxHook([this](const char* pcText, const char* pcCaption, unsigned) {
            m_kBoxes.emplace_back(pcText ? pcText : "", pcCaption ? pcCaption : "");
            return 1;
        });
    }
    ~MessageBoxRecorder() { os::SetMessageBoxHook(std::move(m_kPrevious)); }
    const std::vector<std::pair<std::string, std::string>>& Boxes() const { return m_kBoxes; }

private:
    os::MessageBoxHook m_kPrevious;
    std::vector<std::pair<std::string, std::string>> m_kBoxes;
};
}
