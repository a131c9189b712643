/*
 * Runs the os layer against the real host: paths, files, folder queries, user folders, program
 * name, debug output, message boxes, clocks and the allocator setting. The file tests build a
 * small temporary tree, call the os functions with backslash paths in varying case, and check the
 * outcome through std::filesystem, which does no case matching of its own. The current directory,
 * environment variables, hooks and overrides belong to the whole process, so a test that changes
 * them sets them back at its end. The expected names rely on a case-sensitive file system.
 */
#include "platform/os/OsServices.h"
#include "platform/os/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A fresh folder per test holding a small tree of mixed-case names; the current directory is
// restored afterwards.
class OsFilesTest : public ::testing::Test
{
protected:
    // A failed assertion in here keeps the test body from running, so the tests can rely on the
    // whole tree being there.
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the string must be writable, and it holds the
        // real folder name only after the call.
        std::string kTemplate = (fs::temp_directory_path() / "marova_os_XXXXXX").string();
        ASSERT_NE(mkdtemp(kTemplate.data()), nullptr);
        m_kRoot = kTemplate;
        // Taken before a test moves into the tree, because TearDown has to go back there.
        m_kOldCwd = fs::current_path();
        WriteFile("ResSystem/FONT.INI", "font");
        WriteFile("ResMenu/Icons/a.DDS", "icon");
        // Three names that differ only in case supply the situations where a lookup has an exact
        // match or several candidates.
        WriteFile("dup/Font.ini", "upper");
        WriteFile("dup/font.ini", "lower");
        WriteFile("dup/fONT.INI", "mixed");
        fs::create_directories(m_kRoot / "Empty");
    }

    // The process leaves the tree before it is deleted, so later tests do not start in a folder
    // that is gone. The error_code form of remove_all keeps a failed clean-up from throwing.
    void TearDown() override
    {
        fs::current_path(m_kOldCwd);
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    // Creates the parent folders as needed. The stream is a temporary, closed at the end of its
    // statement, so the content is in the file when this returns.
    void WriteFile(const std::string& kRelative, const std::string& kContent)
    {
        const fs::path kPath = m_kRoot / kRelative;
        fs::create_directories(kPath.parent_path());
        std::ofstream(kPath, std::ios::binary) << kContent;
    }

    // The root in backslash form, from which tests build both absolute arguments and the expected
    // results of functions that answer in game form.
    std::string RootGame() const { return os::ToGamePath(m_kRoot.string()); }

    fs::path m_kRoot;
    fs::path m_kOldCwd;
};

namespace
{
// Reads from the file's current position in pieces of up to 64 bytes until Read gives 0. Just the
// bytes reported by each read are appended, so a short last piece brings no leftovers from the one
// before it.
std::string ReadAll(os::File& rkFile)
{
    std::string kText;
    char acChunk[64];
    size_t uiRead;
    while ((uiRead = rkFile.Read(acChunk, sizeof(acChunk))) > 0)
        kText.append(acChunk, uiRead);
    return kText;
}
}

TEST_F(OsFilesTest, ResolvesRelativePathsWithoutRegardToCase)
{
    // Relative game paths are looked up from the current directory, so the tree's root has to be
    // it.
    fs::current_path(m_kRoot);
    struct Case
    {
        const char* pcGame;
        const char* pcHost;
    };
    // Each pair is the path asked for and the host spelling expected back. For "dup\FONT.ini" no
    // name matches exactly; of the three candidates "Font.ini" comes first, because 'F' (0x46)
    // sorts before 'f' (0x66).
    const Case akCases[] = {
        {"ressystem\\FONT.INI", "ResSystem/FONT.INI"},
        {"RESSYSTEM\\font.ini", "ResSystem/FONT.INI"},
        {"ResMenu/icons\\A.dds", "ResMenu/Icons/a.DDS"},          // mixed separators
        {"ResSystem\\\\font.ini", "ResSystem/FONT.INI"},          // doubled separator
        {".\\ressystem\\font.ini", "ResSystem/FONT.INI"},
        {"ressystem\\", "ResSystem/"},                            // trailing separator kept
        {"ressystem\\New\\x.TXT", "ResSystem/New/x.TXT"},         // missing parts keep spelling
        {"nothere\\ressystem", "nothere/ressystem"},              // nothing below a missing folder
        {"dup\\font.ini", "dup/font.ini"},                        // exact spelling first
        {"dup\\Font.ini", "dup/Font.ini"},
        {"dup\\FONT.ini", "dup/Font.ini"},                        // several matches: first in byte order
        {"empty\\..\\ressystem\\font.ini", "Empty/../ResSystem/FONT.INI"},
        {"", ""},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(os::ResolvePath(kCase.pcGame), kCase.pcHost) << kCase.pcGame;
    // A null path is answered like an empty one, with an empty string.
    EXPECT_EQ(os::ResolvePath(nullptr), "");
}

TEST_F(OsFilesTest, ResolvesAbsoluteAndDrivePaths)
{
    const std::string kExpected = (m_kRoot / "ResSystem/FONT.INI").string();
    EXPECT_EQ(os::ResolvePath((RootGame() + "\\ressystem\\font.ini").c_str()), kExpected);
    // Host paths with forward slashes get the same case matching as game paths.
    EXPECT_EQ(os::ResolvePath((m_kRoot.string() + "/RESSYSTEM/Font.Ini").c_str()), kExpected);
    // A drive names the host's root: "c:\tmp\..." is "/tmp/...".
    EXPECT_EQ(os::ResolvePath(("c:" + RootGame() + "\\ressystem\\font.ini").c_str()), kExpected);
    // A lone separator has no parts to look up and stands for the host's root.
    EXPECT_EQ(os::ResolvePath("\\"), "/");
}

TEST_F(OsFilesTest, ResolvesFromAnyWorkingDirectoryWhenAbsolute)
{
    // "Empty" holds nothing a relative lookup could find, so a successful open shows that the
    // absolute path does not depend on the current directory.
    fs::current_path(m_kRoot / "Empty");
    os::File kFile = os::File::Open((RootGame() + "\\RESSYSTEM\\font.ini").c_str(), os::FileMode::Read);
    ASSERT_TRUE(kFile.IsOpen());
    EXPECT_EQ(ReadAll(kFile), "font");
}

TEST_F(OsFilesTest, OpensReadsAndWritesThroughResolvedFolders)
{
    fs::current_path(m_kRoot);
    os::File kRead = os::File::Open("ressystem\\font.ini", os::FileMode::Read);
    ASSERT_TRUE(kRead.IsOpen());
    EXPECT_EQ(ReadAll(kRead), "font");

    os::File kWrite = os::File::Open("RESSYSTEM\\NewFile.txt", os::FileMode::Write);
    ASSERT_TRUE(kWrite.IsOpen());
    EXPECT_EQ(kWrite.Write("written", 7), 7u);
    // Closed before the file is looked at and appended to, so that buffered bytes have been
    // written.
    EXPECT_TRUE(kWrite.Close());
    // The file lands in the existing folder with the caller's spelling of its own name.
    EXPECT_TRUE(fs::exists(m_kRoot / "ResSystem/NewFile.txt"));
    // A folder with this spelling would exist only if the open had created a second one instead of
    // using "ResSystem".
    EXPECT_FALSE(fs::exists(m_kRoot / "RESSYSTEM"));

    // Another spelling of the file just written: append must find "NewFile.txt" and extend it, not
    // start "newfile.TXT" beside it. The joined content below proves that.
    os::File kAppend = os::File::Open("ressystem\\newfile.TXT", os::FileMode::Append);
    ASSERT_TRUE(kAppend.IsOpen());
    EXPECT_EQ(kAppend.Write("+more", 5), 5u);
    EXPECT_TRUE(kAppend.Close());
    std::ifstream kIn(m_kRoot / "ResSystem/NewFile.txt");
    std::string kContent((std::istreambuf_iterator<char>(kIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kContent, "written+more");

    EXPECT_FALSE(os::File::Open("ressystem\\missing.ini", os::FileMode::Read).IsOpen());
    // Cleared first, so that EISDIR below can only come from this open.
    errno = 0;
    EXPECT_FALSE(os::File::Open("ResSystem", os::FileMode::Read).IsOpen());  // a folder is not a file
    EXPECT_EQ(errno, EISDIR);
    // Writing creates a file but not the folder it should lie in.
    EXPECT_FALSE(os::File::Open("missingfolder\\x.txt", os::FileMode::Write).IsOpen());
    EXPECT_FALSE(os::File::Open(nullptr, os::FileMode::Read).IsOpen());
    EXPECT_FALSE(os::File::Open("", os::FileMode::Read).IsOpen());
}

// The steps build on each other: the "Save" folder created here shows up in a later listing, and
// the deletion changes what "dup" lists.
TEST_F(OsFilesTest, FileAndFolderQueries)
{
    fs::current_path(m_kRoot);
    EXPECT_TRUE(os::FileExists("RESSYSTEM\\font.ini"));
    EXPECT_FALSE(os::FileExists("ressystem"));
    EXPECT_FALSE(os::FileExists("ressystem\\none.ini"));
    EXPECT_TRUE(os::DirectoryExists("RESSYSTEM"));
    EXPECT_TRUE(os::DirectoryExists("resmenu\\ICONS\\"));
    EXPECT_FALSE(os::DirectoryExists("ressystem\\font.ini"));
    EXPECT_FALSE(os::FileExists(nullptr));
    EXPECT_FALSE(os::DirectoryExists(nullptr));

    // The existing part of the path is matched without case and the two missing levels are created
    // below it, in the caller's spelling.
    EXPECT_TRUE(os::CreateDirectories("ressystem\\Save\\Slot1"));
    EXPECT_TRUE(fs::is_directory(m_kRoot / "ResSystem/Save/Slot1"));
    EXPECT_TRUE(os::CreateDirectories("RESSYSTEM"));  // already there
    // "FONT.INI" is a file, so no folder can be made beneath it.
    EXPECT_FALSE(os::CreateDirectories("ressystem\\font.ini\\sub"));

    // Listings come in byte order, upper case before lower: "Font.ini" leads by its 'F', then
    // "fONT.INI" precedes "font.ini" because 'O' sorts before 'o'.
    EXPECT_EQ(os::ListDirectory("DUP"), (std::vector<std::string>{"Font.ini", "fONT.INI", "font.ini"}));
    // Files and folders are both listed, by bare name; "Save" comes from the CreateDirectories
    // call above.
    EXPECT_EQ(os::ListDirectory("ressystem"), (std::vector<std::string>{"FONT.INI", "Save"}));
    EXPECT_TRUE(os::ListDirectory("nothere").empty());

    EXPECT_FALSE(os::DeleteFileA("ressystem\\save"));  // folders are not deleted as files
    EXPECT_TRUE(os::DeleteFileA("dup\\FONT.INI"));      // takes "Font.ini"
    // Exactly one of the three candidates is gone, the one ResolvePath would pick for that
    // spelling.
    EXPECT_EQ(os::ListDirectory("dup"), (std::vector<std::string>{"fONT.INI", "font.ini"}));
    EXPECT_FALSE(os::DeleteFileA("dup\\none"));
}

TEST_F(OsFilesTest, DocumentsDirFollowsOverrideXdgAndHome)
{
    const char* pcOldDocuments = std::getenv("XDG_DOCUMENTS_DIR");
    const char* pcOldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. Afterwards the old
    // pointers serve only to tell whether the variable was set at all.
    const std::string kOldDocuments = pcOldDocuments ? pcOldDocuments : "";
    const std::string kOldHome = pcOldHome ? pcOldHome : "";

    // The order of precedence is walked from the bottom up: the home folder, then an absolute
    // XDG_DOCUMENTS_DIR, then the override.
    setenv("HOME", (m_kRoot / "home").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(os::GetUserDocumentsDir(), RootGame() + "\\home\\Documents\\");
    // A relative value is passed over and the home folder is used as if the variable were unset.
    setenv("XDG_DOCUMENTS_DIR", "relative", 1);
    EXPECT_EQ(os::GetUserDocumentsDir(), RootGame() + "\\home\\Documents\\");
    // The value already ends in a slash, and the result still has a single separator at its end.
    setenv("XDG_DOCUMENTS_DIR", (m_kRoot / "docs/").c_str(), 1);
    EXPECT_EQ(os::GetUserDocumentsDir(), RootGame() + "\\docs\\");
    os::SetUserDocumentsDirOverride((m_kRoot / "shots").string());
    EXPECT_EQ(os::GetUserDocumentsDir(), RootGame() + "\\shots\\");
    // An empty override clears it, so the environment decides again.
    os::SetUserDocumentsDirOverride("");
    EXPECT_EQ(os::GetUserDocumentsDir(), RootGame() + "\\docs\\");

    // A variable that was unset is removed again, not left behind as an empty string.
    if (pcOldDocuments)
        setenv("XDG_DOCUMENTS_DIR", kOldDocuments.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
    if (pcOldHome)
        setenv("HOME", kOldHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(OsFilesTest, UserDataDirFollowsXdgAndHome)
{
    const char* pcOldXdg = std::getenv("XDG_DATA_HOME");
    const char* pcOldHome = std::getenv("HOME");
    const std::string kOldXdg = pcOldXdg ? pcOldXdg : "";
    const std::string kOldHome = pcOldHome ? pcOldHome : "";

    setenv("XDG_DATA_HOME", (m_kRoot / "xdg").c_str(), 1);
    EXPECT_EQ(os::GetUserDataDir(), RootGame() + "\\xdg\\MarovaDovera\\");
    // Nothing in the fixture makes this folder, so its presence shows that asking for the data
    // folder also creates it.
    EXPECT_TRUE(fs::is_directory(m_kRoot / "xdg/MarovaDovera"));

    // A relative XDG data home is ignored; the home folder's ".local/share" is taken.
    setenv("XDG_DATA_HOME", "relative/xdg", 1);
    setenv("HOME", (m_kRoot / "home").c_str(), 1);
    EXPECT_EQ(os::GetUserDataDir(), RootGame() + "\\home\\.local\\share\\MarovaDovera\\");
    EXPECT_TRUE(fs::is_directory(m_kRoot / "home/.local/share/MarovaDovera"));

    if (pcOldXdg)
        setenv("XDG_DATA_HOME", kOldXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (pcOldHome)
        setenv("HOME", kOldHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(OsModuleTest, ReportsTheProgramFileInGameForm)
{
    char acPath[1024];
    // The length returned leaves out the terminating zero, as the strlen check confirms.
    const uint32_t uiLength = os::GetModuleFileNameA(acPath, sizeof(acPath));
    ASSERT_GT(uiLength, 1u);
    EXPECT_EQ(std::strlen(acPath), uiLength);
    EXPECT_EQ(acPath[0], '\\');
    EXPECT_EQ(std::strchr(acPath, '/'), nullptr);
    // On Linux this link names the running program's file, which gives an independent answer to
    // compare with.
    const std::string kReal = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(os::ResolvePath(acPath), kReal);
    EXPECT_TRUE(os::FileExists(acPath));

    // Five bytes hold four characters and the terminator, so the name is cut and the returned
    // length is 4, the count really stored.
    char acShort[5];
    EXPECT_EQ(os::GetModuleFileNameA(acShort, sizeof(acShort)), 4u);
    EXPECT_EQ(std::string(acShort), std::string(acPath, 4));
    // With no room or no buffer there is nothing to store, and the length is 0.
    EXPECT_EQ(os::GetModuleFileNameA(acShort, 0), 0u);
    EXPECT_EQ(os::GetModuleFileNameA(nullptr, 10), 0u);
}

TEST(OsModuleTest, OverrideReplacesTheReportedPathUntilCleared)
{
    char acPath[260];
    os::SetModuleFileNameOverride("\\games\\marova\\Marova");
    // The 20 counts the characters: three separators plus "games" (5), "marova" (6) and "Marova"
    // (6).
    EXPECT_EQ(os::GetModuleFileNameA(acPath, sizeof(acPath)), 20u);
    EXPECT_STREQ(acPath, "\\games\\marova\\Marova");
    os::SetModuleFileNameOverride("");
    os::GetModuleFileNameA(acPath, sizeof(acPath));
    EXPECT_EQ(os::ResolvePath(acPath), fs::read_symlink("/proc/self/exe").string());
}

TEST(OsDebugTest, DebugOutputReachesTheHook)
{
    std::vector<std::string> kSeen;
    // The hook refers to the local kSeen, so it must be taken out before this function returns.
    os::DebugOutputHook kOld = os::SetDebugOutputHook([&](const char* pcText) { kSeen.emplace_back(pcText); });
    os::OutputDebugStringA("first\n");
    // A null text never reaches the hook, which would otherwise build a string from a null
    // pointer.
    os::OutputDebugStringA(nullptr);
    os::OutputDebugStringA("second\n");
    EXPECT_EQ(kSeen, (std::vector<std::string>{"first\n", "second\n"}));

    // Replacing answers the previous hook; an empty hook stops the delivery.
    os::DebugOutputHook kMine = os::SetDebugOutputHook(os::DebugOutputHook());
    ASSERT_TRUE(kMine);
    // Calling the returned hook directly shows it is the one installed above. It adds a third
    // entry, so a size of 3 after the next output means that "unseen" was not delivered.
    kMine("direct");
    EXPECT_EQ(kSeen.back(), "direct");
    os::OutputDebugStringA("unseen\n");
    EXPECT_EQ(kSeen.size(), 3u);
    os::SetDebugOutputHook(kOld);
}

// Debugger output goes to the debug log file once one is open (the terminal keeps warnings and
// errors only); closing it sends the output back to stderr. The hook sees every text either way.
TEST_F(OsFilesTest, DebugOutputGoesToTheDebugLogFileWhileOneIsOpen)
{
    const std::string kLog = (m_kRoot / "Marova.log").string();
    std::vector<std::string> kSeen;
    os::DebugOutputHook kOld = os::SetDebugOutputHook([&](const char* pcText) { kSeen.emplace_back(pcText); });
    // The folder "missing" does not exist, so the log cannot be opened and the call reports it.
    EXPECT_FALSE(os::SetDebugOutputFile((m_kRoot / "missing" / "Marova.log").string().c_str()));
    ASSERT_TRUE(os::SetDebugOutputFile(kLog.c_str()));
    ::testing::internal::CaptureStderr();
    os::OutputDebugStringA("Killing NSBShader Water\n");
    os::OutputDebugStringA("enable skipeed\n");
    const std::string kTerminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(kTerminal, "");
    // Read while the log is still open, so the text is visible here only if each output is flushed
    // as it is written.
    std::ifstream kIn(kLog);
    std::string kText((std::istreambuf_iterator<char>(kIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kText, "Killing NSBShader Water\nenable skipeed\n") << "each text is in the file at once";

    // Opening again empties the file; closing hands the output back to the terminal.
    ASSERT_TRUE(os::SetDebugOutputFile(kLog.c_str()));
    EXPECT_EQ(fs::file_size(kLog), 0u);
    ASSERT_TRUE(os::SetDebugOutputFile(nullptr));
    ::testing::internal::CaptureStderr();
    os::OutputDebugStringA("back\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "back\n");
    EXPECT_EQ(fs::file_size(kLog), 0u);
    // The hook saw all three texts, whether they went to the file or to stderr.
    EXPECT_EQ(kSeen, (std::vector<std::string>{"Killing NSBShader Water\n", "enable skipeed\n", "back\n"}));
    os::SetDebugOutputHook(kOld);
}

TEST(OsDebugTest, MessageBoxAnswersTheHookOrOk)
{
    // With no hook installed the answer is kIdOk straight away, so an unattended test run does not
    // wait for a user.
    EXPECT_EQ(os::MessageBoxA(nullptr, "text", "caption", os::kMbOk), os::kIdOk);
    std::string kCaption, kText;
    unsigned uiType = 0;
    // The 7 shows that the hook's own answer is handed back. Its strings are built directly from
    // the pointers, so the call with null texts below works only because the hook receives empty
    // strings in their place.
    os::SetMessageBoxHook([&](const char* pcText, const char* pcCaption, unsigned uiGivenType) {
        kText = pcText;
        kCaption = pcCaption;
        uiType = uiGivenType;
        return 7;
    });
    EXPECT_EQ(os::MessageBoxA(nullptr, "Cannot start", "Marova", os::kMbOk | os::kMbIconError), 7);
    EXPECT_EQ(kText, "Cannot start");
    EXPECT_EQ(kCaption, "Marova");
    // Both flags were passed, yet the value equals the icon flag alone, so kMbOk must add no bit
    // of its own.
    EXPECT_EQ(uiType, os::kMbIconError);
    EXPECT_EQ(os::MessageBoxA(nullptr, nullptr, nullptr, 0), 7);
    EXPECT_EQ(kText, "");
    // Installing an empty hook returns the previous one, which is not empty. It also drops the
    // lambda's references to locals before they go out of scope.
    EXPECT_TRUE(os::SetMessageBoxHook(os::MessageBoxHook()));
    EXPECT_EQ(os::MessageBoxA(nullptr, "text", "caption", os::kMbOk), os::kIdOk);
}

TEST(OsClockTest, CountersAreMonotonic)
{
    int64_t iFrequency = 0;
    ASSERT_TRUE(os::QueryPerformanceFrequency(&iFrequency));
    // One count is one nanosecond, which the 20 ms arithmetic below relies on.
    EXPECT_EQ(iFrequency, 1000000000);
    EXPECT_FALSE(os::QueryPerformanceCounter(nullptr));

    int64_t iPrevious = 0;
    ASSERT_TRUE(os::QueryPerformanceCounter(&iPrevious));
    for (int i = 0; i < 10000; ++i)
    {
        int64_t iNow = 0;
        os::QueryPerformanceCounter(&iNow);
        // Two readings may be equal; the counter just must not go back.
        ASSERT_GE(iNow, iPrevious);
        iPrevious = iNow;
    }

    int64_t iBefore = 0, iAfter = 0;
    // The tick count is read outside both counter readings, so its span encloses the counter's.
    const uint32_t uiTickBefore = os::GetTickCount();
    os::QueryPerformanceCounter(&iBefore);
    // Read until the counter has run 20 ms (deadline 5 s of real time); the tick count follows.
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do
        os::QueryPerformanceCounter(&iAfter);
    while (iAfter - iBefore < 20 * 1000000 && std::chrono::steady_clock::now() < kDeadline);
    const uint32_t uiTickAfter = os::GetTickCount();
    // Fails when the loop ended by its deadline and not by the counter reaching 20 ms.
    EXPECT_GE(iAfter - iBefore, 20 * 1000000);
    // Unsigned 32-bit subtraction stays right when the tick count wraps: from 0xFFFFFFF6 to 10
    // gives 20. The limit of 19 leaves one millisecond of slack between the two clocks.
    EXPECT_GE(static_cast<uint32_t>(uiTickAfter - uiTickBefore), 19u);
    EXPECT_NE(os::GetCurrentThreadId(), 0u);
}

TEST(OsServicesPathTest, AFolderGetsOneTrailingSeparator)
{
    EXPECT_EQ(os::WithTrailingSeparator("data"), "data\\");
    EXPECT_EQ(os::WithTrailingSeparator("data\\"), "data\\");
    // Either separator counts as trailing, so a forward slash is kept and no backslash is added.
    EXPECT_EQ(os::WithTrailingSeparator("data/"), "data/");
    // An empty name stays empty; a separator alone would turn it into the root folder.
    EXPECT_EQ(os::WithTrailingSeparator(""), "");
}

namespace
{
// The process's resident memory in bytes (the second field of /proc/self/statm, in pages).
size_t ResidentBytes()
{
    std::ifstream kStatm("/proc/self/statm");
    size_t uiPages = 0, uiResident = 0;
    kStatm >> uiPages >> uiResident;
    // Pages are counted as 4096 bytes, the same step TouchedBlock uses.
    return uiResident * 4096;
}

// Takes a block and writes every page of it, so that all of it is resident.
volatile unsigned char* TouchedBlock(size_t uiBytes)
{
    // Fresh memory becomes resident only when it is touched, and volatile keeps the compiler from
    // dropping writes that nobody reads. The caller frees the block, casting the qualifier away.
    auto* pucBlock = static_cast<volatile unsigned char*>(std::malloc(uiBytes));
    for (size_t i = 0; pucBlock != nullptr && i < uiBytes; i += 4096)
        pucBlock[i] = 1;
    return pucBlock;
}
}  // namespace

// The game takes and frees a block of megabytes every frame or two beside the rasteriser's small
// blocks: large freed blocks go back to the system at once (kept in the heap, the small blocks
// split their holes and the heap grew by steps), small ones stay for the next frame.
TEST(OsMemoryTest, FreedBlocksOfAMegabyteAndMoreGoBackToTheSystemSmallOnesStay)
{
    // Sets the allocator's policy for the process, so it has to come before the blocks below are
    // taken.
    if (!os::KeepFreedMemoryForReuse())
        GTEST_SKIP() << "the allocator takes no setting (a sanitizer's allocator keeps its own policy)";
    for (const size_t uiBytes : {os::kOwnMappingBytes, 4 * os::kOwnMappingBytes, 24 * os::kOwnMappingBytes})
    {
        SCOPED_TRACE(uiBytes);
        volatile unsigned char* pucBlock = TouchedBlock(uiBytes);
        ASSERT_NE(pucBlock, nullptr);
        // Measured with the block fully touched, so the drop after free can be compared with the
        // block's size.
        const size_t uiHeld = ResidentBytes();
        std::free(const_cast<unsigned char*>(pucBlock));
        const size_t uiAfter = ResidentBytes();
        // The min turns a growth in resident memory into a drop of 0 instead of an unsigned wrap.
        // Three quarters leaves room for unrelated changes: of a 4 MB block, at least 3 MB must
        // have gone.
        EXPECT_GE(uiHeld - std::min(uiHeld, uiAfter), uiBytes * 3 / 4);
    }
    // Half a megabyte freed stays resident for the next block of its size.
    volatile unsigned char* pucSmall = TouchedBlock(os::kOwnMappingBytes / 2);
    ASSERT_NE(pucSmall, nullptr);
    const size_t uiHeld = ResidentBytes();
    std::free(const_cast<unsigned char*>(pucSmall));
    // The limit is a quarter of the small block, so handing the block back to the system would
    // exceed it four times over.
    EXPECT_LT(uiHeld - std::min(uiHeld, ResidentBytes()), os::kOwnMappingBytes / 8);
}
