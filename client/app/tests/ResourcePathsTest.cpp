/*
 * Checks how the location of the program file turns into the program directory, the resource
 * folders below it and joined file paths. The fixture overrides the module file name with a
 * temporary folder, and the tests compare the results with text built from that folder. The folder
 * table is built once and then kept, so the override has to be in place before the first getter
 * runs, and the table is reset around each test. Refused input gives an empty string and debug
 * output, which the fixture collects through a hook so that tests can count the lines.
 */
#include "client/app/helpers/ModulePath.h"
#include "platform/os/File.h"
#include "client/app/helpers/ResourcePaths.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Tries random names until create_directory answers true. It answers false when the folder already
// exists and throws on a real failure, so the loop repeats just for a name already taken.
fs::path MakeUniqueAppTestFolder(const char* pcPrefix)
{
    std::random_device kRandom;
    for (;;)
    {
        const fs::path kPath = fs::temp_directory_path() / (pcPrefix + std::to_string(kRandom()));
        if (fs::create_directory(kPath))
            return kPath;
    }
}
}

// Places the program file "Marova" in a fresh temporary folder and starts every test with an
// unbuilt folder table; debugger output is collected.
class ResourcePathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kRoot = MakeUniqueAppTestFolder("marova_app_");
        // The trailing backslash belongs to the directory: folder and file names are appended to
        // it directly.
        m_kProgramDir = os::ToGamePath(m_kRoot.string()) + "\\";
        os::SetModuleFileNameOverride(m_kProgramDir + "Marova");
        ResetResourcePathsForTest();
        // The hook writes into this fixture's list, so TearDown has to put the old hook back
        // before the list is destroyed.
        m_kOldHook = os::SetDebugOutputHook([this](const char* pcText) { m_kDebugLines.emplace_back(pcText); });
        m_kOldCwd = fs::current_path();
    }

    void TearDown() override
    {
        // Restored here as well because a failed ASSERT leaves a test early, possibly while
        // another folder is the working directory.
        fs::current_path(m_kOldCwd);
        os::SetDebugOutputHook(m_kOldHook);
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        // With an error code remove_all reports a failure instead of throwing out of TearDown.
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    fs::path m_kRoot;
    std::string m_kProgramDir;  // D in game form, with its trailing backslash
    fs::path m_kOldCwd;
    os::DebugOutputHook m_kOldHook;
    std::vector<std::string> m_kDebugLines;
};

TEST_F(ResourcePathsTest, ModulePathSplitsTheProgramFile)
{
    ModulePath kModule;
    EXPECT_EQ(std::string(kModule.fullPath), m_kProgramDir);
    EXPECT_STREQ(kModule.fileName, "Marova");
    EXPECT_EQ(std::string(kModule.Combine("")), m_kProgramDir);
    EXPECT_EQ(std::string(kModule.Combine("ResMenu\\")), m_kProgramDir + "ResMenu\\");
    // Compares addresses: the result lies in the object's own buffer, so it lives as long as the
    // object and a later Combine may overwrite it.
    EXPECT_EQ(kModule.Combine("x"), kModule.combined);

    os::SetModuleFileNameOverride("\\opt\\game\\MarovaVq.bin");
    ModulePath kWithExtension;
    EXPECT_STREQ(kWithExtension.fullPath, "\\opt\\game\\");
    EXPECT_STREQ(kWithExtension.fileName, "MarovaVq.bin");
}

TEST_F(ResourcePathsTest, ModulePathRefusesWhatDoesNotFit)
{
    // A combined path one character too long is refused, not cut.
    ModulePath kModule;
    // Directory and name together make exactly kBufferSize characters, which leaves no room for
    // the terminator.
    const std::string kName(ModulePath::kBufferSize - m_kProgramDir.size(), 'n');
    EXPECT_STREQ(kModule.Combine(kName.c_str()), "");
    EXPECT_EQ(m_kDebugLines.size(), 1u);
    // One character less: the text takes kBufferSize - 1 characters and the terminator the last
    // place.
    const std::string kFits(ModulePath::kBufferSize - 1 - m_kProgramDir.size(), 'n');
    EXPECT_EQ(std::string(kModule.Combine(kFits.c_str())), m_kProgramDir + kFits);

    // A program path longer than the buffer leaves the directory empty instead of cutting it.
    os::SetModuleFileNameOverride("\\" + std::string(300, 'd') + "\\Marova");
    // The program path is read on construction, so a new object is needed to see the override of
    // 308 characters.
    ModulePath kLong;
    EXPECT_STREQ(kLong.fullPath, "");
    EXPECT_STREQ(kLong.fileName, "");
    // One line from the refused Combine above and one from this constructor.
    EXPECT_EQ(m_kDebugLines.size(), 2u);
}

TEST_F(ResourcePathsTest, FirstGetterBuildsTheWholeTable)
{
    // One getter for a single folder comes first; the other entries are expected to be filled
    // along with it.
    const char* pcMenu = GetResMenuPath();
    EXPECT_EQ(std::string(pcMenu), m_kProgramDir + "ResMenu\\");
    const ResourceFolderTable& kTable = GetResourceFolderTable();
    struct Entry
    {
        const char* pcValue;
        std::string kExpected;
    };
    // MHItem and MHField lie one level deeper, under ResItem and ResMap, so they depend on those
    // entries.
    const Entry akEntries[] = {
        {kTable.ProgramDir, m_kProgramDir},
        {kTable.ProgramFileName, "Marova"},
        {kTable.ResMenu, m_kProgramDir + "ResMenu\\"},
        {kTable.ResMap, m_kProgramDir + "ResMap\\"},
        {kTable.ResSound, m_kProgramDir + "ResSound\\"},
        {kTable.ResEffect, m_kProgramDir + "ResEffect\\"},
        {kTable.ResItem, m_kProgramDir + "ResItem\\"},
        {kTable.ResChar, m_kProgramDir + "ResChar\\"},
        {kTable.ResSystem, m_kProgramDir + "ResSystem\\"},
        {kTable.ResCtrl, m_kProgramDir + "ResCtrl\\"},
        {kTable.MHItem, m_kProgramDir + "ResItem\\MHItem\\"},
        {kTable.MHField, m_kProgramDir + "ResMap\\MHField\\"},
        {kTable.Skin, m_kProgramDir + "Skin\\"},
    };
    for (const Entry& kEntry : akEntries)
        EXPECT_EQ(std::string(kEntry.pcValue), kEntry.kExpected);

    // Every getter answers its entry's buffer.
    EXPECT_EQ(GetProgramDir(), kTable.ProgramDir);
    EXPECT_EQ(GetResMenuPath(), kTable.ResMenu);
    EXPECT_EQ(GetResMapPath(), kTable.ResMap);
    EXPECT_EQ(GetResSoundPath(), kTable.ResSound);
    EXPECT_EQ(GetResEffectPath(), kTable.ResEffect);
    EXPECT_EQ(GetResItemPath(), kTable.ResItem);
    EXPECT_EQ(GetResCharPath(), kTable.ResChar);
    EXPECT_EQ(GetResSystemPath(), kTable.ResSystem);
    EXPECT_EQ(GetResCtrlPath(), kTable.ResCtrl);
    EXPECT_EQ(GetMHItemPath(), kTable.MHItem);
    EXPECT_EQ(GetSkinPath(), kTable.Skin);
    EXPECT_TRUE(m_kDebugLines.empty());
}

TEST_F(ResourcePathsTest, SecondGetterReturnsTheSameBufferWithoutRebuilding)
{
    const char* pcFirst = GetResSystemPath();
    // Once built, the table rests on the program location it was built from.
    os::SetModuleFileNameOverride("\\elsewhere\\Marova");
    const char* pcSecond = GetResSystemPath();
    EXPECT_EQ(pcFirst, pcSecond);
    // The text is checked too, since a table rebuilt in place would return the same pointer with
    // new contents.
    EXPECT_EQ(std::string(pcSecond), m_kProgramDir + "ResSystem\\");
    EXPECT_EQ(std::string(GetProgramDir()), m_kProgramDir);
}

TEST_F(ResourcePathsTest, ExplicitInitBuildsOnceForTheGetters)
{
    InitResourcePaths();
    // Moving the program after the explicit build exposes a getter that builds again: it would
    // answer a folder under \elsewhere.
    os::SetModuleFileNameOverride("\\elsewhere\\Marova");
    EXPECT_EQ(std::string(GetSkinPath()), m_kProgramDir + "Skin\\");
}

TEST_F(ResourcePathsTest, MakePathJoinsWithoutSeparator)
{
    EXPECT_EQ(std::string(MakePath(GetResSystemPath(), "font.ini")), m_kProgramDir + "ResSystem\\font.ini");
    // The two parts are simply put together, so a folder has to bring its own trailing backslash.
    EXPECT_STREQ(MakePath("folder", "file.txt"), "folderfile.txt");
    EXPECT_STREQ(MakePath("", "file.txt"), "file.txt");
    // A null folder counts as an empty one, unlike a null name, which is refused.
    EXPECT_STREQ(MakePath(nullptr, "file.txt"), "file.txt");
    EXPECT_STREQ(MakePath("Res\\", ""), "Res\\");
    // Subfolders and names that merely contain dots stay allowed.
    const char* const apcAllowed[] = {"Game\\ChrInv.nif", "Game/Sub\\a.dds", "a..b.txt", "...\\x", "..x\\y", "x..\\y"};
    // Two dots count as a step up when they are a whole path component; "..x" and "x.." are
    // ordinary names.
    for (const char* pcName : apcAllowed)
        EXPECT_EQ(std::string(MakePath("R\\", pcName)), std::string("R\\") + pcName) << pcName;
    EXPECT_TRUE(m_kDebugLines.empty());
}

TEST_F(ResourcePathsTest, MakePathResultsShareOneBuffer)
{
    const char* pcFirst = MakePath(GetResMenuPath(), "a.nif");
    const char* pcSecond = MakePath(GetResMapPath(), "b.nif");
    EXPECT_EQ(pcFirst, pcSecond);
    // The first pointer now reads the second result, so a caller that needs a path beyond the next
    // MakePath has to copy it.
    EXPECT_EQ(std::string(pcFirst), m_kProgramDir + "ResMap\\b.nif");
    // Joining onto an earlier result still in the buffer.
    EXPECT_EQ(std::string(MakePath(pcFirst, ".bak")), m_kProgramDir + "ResMap\\b.nif.bak");
    // Here the name is what lies in the shared buffer: "xy" has to move four characters back to
    // make room for "Sub\" without being overwritten first.
    EXPECT_STREQ(MakePath("Sub\\", MakePath("x", "y")), "Sub\\xy");
}

TEST_F(ResourcePathsTest, MakePathRefusesNamesThatLeaveTheFolder)
{
    // Steps up are refused with either slash, even where the path would end inside the folder
    // again, as in "a/../b". Rooted names and drive letters are refused too, with or without a
    // slash after the colon.
    const char* const apcRefused[] = {
        "..\\ResSystem\\Option.mco", "Game\\..\\..\\secret", "a/../b", "..", "x\\..", "\\etc\\passwd",
        "/etc/passwd", "c:\\Token.txt", "C:relative.txt",
    };
    for (const char* pcName : apcRefused)
    {
        // Puts text into the shared buffer first, so a refusal that left the old result there
        // would be noticed.
        MakePath("R\\", "fill");
        const size_t uiLinesBefore = m_kDebugLines.size();
        EXPECT_STREQ(MakePath(GetResMenuPath(), pcName), "") << pcName;
        EXPECT_EQ(m_kDebugLines.size(), uiLinesBefore + 1) << pcName;
    }
    EXPECT_STREQ(MakePath("R\\", nullptr), "");
    EXPECT_NE(m_kDebugLines.back().find("MakePath"), std::string::npos);
}

TEST_F(ResourcePathsTest, MakePathRefusesJoinsThatDoNotFit)
{
    const std::string kFolder(300, 'f');
    // 300 characters of folder plus this name make kMakePathSize - 1, so the terminator takes the
    // last place; one more character is refused.
    const std::string kFits(kMakePathSize - 1 - kFolder.size(), 'n');
    EXPECT_EQ(std::string(MakePath(kFolder.c_str(), kFits.c_str())), kFolder + kFits);
    const std::string kTooLong = kFits + "n";
    EXPECT_STREQ(MakePath(kFolder.c_str(), kTooLong.c_str()), "");
    EXPECT_EQ(m_kDebugLines.size(), 1u);
}

TEST_F(ResourcePathsTest, FolderEntriesThatDoNotFitAreEmpty)
{
    // D of 255 characters; an entry holds 263 characters and its terminator.
    std::string kDir = "\\";
    // 253 letters between two backslashes make the 255 characters.
    kDir += std::string(255 - 2, 'd');
    kDir += "\\";
    ASSERT_EQ(kDir.size(), 255u);
    os::SetModuleFileNameOverride(kDir + "M");
    EXPECT_EQ(std::string(GetProgramDir()), kDir);
    EXPECT_EQ(std::string(GetSkinPath()), kDir + "Skin\\");        // 260 characters
    EXPECT_EQ(std::string(GetResItemPath()), kDir + "ResItem\\");  // 263: just fits
    EXPECT_STREQ(GetResEffectPath(), "");                          // 265: refused, not cut
    // "ResSystem\" has ten characters like "ResEffect\", so it also comes to 265.
    EXPECT_STREQ(GetResSystemPath(), "");
    EXPECT_STREQ(GetMHItemPath(), "");                             // 270 on a full ResItem
    EXPECT_STREQ(GetResourceFolderTable().MHField, "");            // ResMap fits (262), + "MHField\\" does not
    EXPECT_FALSE(m_kDebugLines.empty());
}

TEST_F(ResourcePathsTest, FoldersPointUnderTheProgramFromAnotherWorkingDirectory)
{
    fs::create_directories(m_kRoot / "ResSystem");
    {
        // Written in capitals and opened below in small letters: the open has to find the file
        // whatever the case of its name.
        ASSERT_TRUE(os::WriteWholeFile((m_kRoot / "ResSystem" / "FONT.INI").c_str(), "[font]", 6));
    }
    const fs::path kElsewhere = MakeUniqueAppTestFolder("marova_cwd_");
    // From here on a path that depended on the working directory would miss the file.
    fs::current_path(kElsewhere);

    EXPECT_EQ(std::string(GetResSystemPath()), m_kProgramDir + "ResSystem\\");
    os::File kFile = os::File::Open(MakePath(GetResSystemPath(), "font.ini"), os::FileMode::Read);
    ASSERT_TRUE(kFile.IsOpen());
    // Zero-filled and read one byte short of its size, so the text stays terminated for the
    // comparison.
    char acText[16] = {};
    EXPECT_EQ(kFile.Read(acText, sizeof(acText) - 1), 6u);
    EXPECT_STREQ(acText, "[font]");
    kFile.Close();
    // Nothing is looked up in the working directory.
    EXPECT_FALSE(os::FileExists("ResSystem\\font.ini"));

    // Leaves the folder before deleting it, since some platforms refuse to remove the current
    // working directory.
    fs::current_path(m_kOldCwd);
    fs::remove_all(kElsewhere);
}

TEST(NameLeavesFolderTest, RootsDrivesAndStepsUpLeaveAPlainNameStays)
{
    struct Case
    {
        const char* pcName;
        bool bLeaves;
    };
    // A colon counts in a later component too, as in "maps\D:\x.nif". The empty name stays in the
    // folder, and dots inside a component do no harm.
    const Case akCases[] = {
        {"Loading01.tga", false}, {"Map\\Town\\Town.nif", false}, {"a..b/c", false}, {"", false},
        {"\\Windows", true},      {"/etc/passwd", true},          {"C:file", true},  {"maps\\D:\\x.nif", true},
        {"x:", true},             {"..", true},                   {"a/../b", true},  {"a\\..", true},
    };
    for (const Case& k : akCases)
        EXPECT_EQ(NameLeavesFolder(k.pcName), k.bLeaves) << k.pcName;
}
