#pragma once
// Test support: the files a sample writer makes, written once per test program into a folder of
// their own and copied from there into each test's folder, so every test still has a copy it may
// change. Writing the sample sets anew for each test (scenes, images, tables, under the
// sanitizers) was up to half of some test programs' time.
#include "platform/os/OsServices.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace testfolders
{
// The folders written so far, by the name of their set; removed when the program ends.
inline std::map<std::string, std::string>& WrittenFolders()
{
    static std::map<std::string, std::string> s_kFolders;
    static const bool s_bRemovedAtExit = [] {
        std::atexit([] {
            for (const auto& kEntry : WrittenFolders())
                if (!kEntry.second.empty())
                    os::RemoveDirectoryTree(kEntry.second.c_str());
        });
        return true;
    }();
    (void)s_bRemovedAtExit;
    return s_kFolders;
}

// Copies the set named kSet into kFolder (a game-form folder, as os::CreateTempDirectory gives),
// writing it first with fnWrite into a new temporary folder (handed over in the same form) when
// this program has not written it yet or the folder is gone. False when the writing or the copy fails (a set whose
// writing failed is not written again).
inline bool CopyWrittenOnce(const std::string& kSet, const std::string& kFolder,
                            const std::function<bool(const std::string& kWrittenFolder)>& fnWrite)
{
    std::map<std::string, std::string>& kWritten = WrittenFolders();
    auto kFound = kWritten.find(kSet);
    // A test that removes its temporary root may have taken the written folder with it: it is
    // written again then.
    std::error_code kGone;
    if (kFound != kWritten.end() && !kFound->second.empty() &&
        !std::filesystem::is_directory(os::ResolvePath(kFound->second.c_str()), kGone))
    {
        kWritten.erase(kFound);
        kFound = kWritten.end();
    }
    if (kFound == kWritten.end())
    {
        std::string kNew = os::CreateTempDirectory("written-set");
        if (!kNew.empty() && !fnWrite(kNew))
        {
            os::RemoveDirectoryTree(kNew.c_str());
            kNew.clear();
        }
        kFound = kWritten.emplace(kSet, kNew).first;
    }
    if (kFound->second.empty())
        return false;
    std::error_code kError;
    // Game-form folders (backslashes) to the host's paths.
    std::filesystem::copy(os::ResolvePath(kFound->second.c_str()), os::ResolvePath(kFolder.c_str()),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          kError);
    return !kError;
}
}  // namespace testfolders
