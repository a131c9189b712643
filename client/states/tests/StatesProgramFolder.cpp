// The folders of the state tests. The game's resource folders hang off the program file's folder,
// so every test here reads and writes under it; the tests' own scratch files go to the test
// framework's temporary folder. Each run of the test program gets both of its own (under the
// working folder, named with the process id), so that shards and runs side by side never share
// files; both are emptied before every test, so that no test sees what another left there and
// each fixture writes what it reads; they are removed at the end of the run.
#include "client/app/helpers/ResourcePaths.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
// The name testfolders::CopyWrittenOnce gives its folders in the temporary folder.
constexpr const char* kWrittenSetPrefix = "written-set";

std::filesystem::path& StatesRunFolder()
{
    static std::filesystem::path s_kFolder;
    return s_kFolder;
}

std::filesystem::path StatesProgramFolder() { return StatesRunFolder() / "program"; }
std::filesystem::path StatesTempFolder() { return StatesRunFolder() / "temp"; }

// Removes what the folder holds, keeping the folder itself and the sample sets the program has
// written once (testfolders::CopyWrittenOnce's folders, which no test changes: each test gets a
// copy of its own), so they are not written again for every test.
void EmptyStatesFolder(const std::filesystem::path& kFolder)
{
    std::error_code kError;
    for (const auto& kEntry : std::filesystem::directory_iterator(kFolder, kError))
    {
        if (kEntry.path().filename().string().rfind(kWrittenSetPrefix, 0) == 0)
            continue;
        std::filesystem::remove_all(kEntry.path(), kError);
    }
}

class StatesProgramFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StatesRunFolder() = std::filesystem::current_path() / ("states_run_" + std::to_string(::getpid()));
        std::error_code kError;
        std::filesystem::remove_all(StatesRunFolder(), kError);
        ASSERT_TRUE(std::filesystem::create_directories(StatesProgramFolder(), kError)) << kError.message();
        ASSERT_TRUE(std::filesystem::create_directories(StatesTempFolder(), kError)) << kError.message();
        // The test framework's temporary folder and the library's both read these.
        const std::string kTemp = StatesTempFolder().string() + "/";
        ::setenv("TEST_TMPDIR", kTemp.c_str(), 1);
        ::setenv("TMPDIR", kTemp.c_str(), 1);
        ASSERT_EQ(::testing::TempDir(), kTemp);
        os::SetModuleFileNameOverride(os::ToGamePath(StatesProgramFolder().string()) + "\\Marova");
        ResetResourcePathsForTest();
        ASSERT_EQ(os::ResolvePath(GetProgramDir()), StatesProgramFolder().string() + "/");
    }
    void TearDown() override
    {
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        std::error_code kError;
        std::filesystem::remove_all(StatesRunFolder(), kError);
    }
};

class StatesProgramFolderCleaner : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        EmptyStatesFolder(StatesProgramFolder());
        EmptyStatesFolder(StatesTempFolder());
    }
};

// Registered before main runs the tests: the environment's set-up comes before the first test.
const bool s_bStatesProgramFolderRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new StatesProgramFolderEnvironment());
    ::testing::UnitTest::GetInstance()->listeners().Append(new StatesProgramFolderCleaner());
    return true;
}();
}
