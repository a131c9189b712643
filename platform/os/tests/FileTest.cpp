/*
 * Checks file handles, whole-file reads and writes, and temporary folders against real files on
 * disk. The fixture gives each of its tests a folder of its own and removes it afterwards, so
 * names may repeat between tests. Contents are mostly checked by reading the file again through a
 * second handle, which is why the writing handle is closed first: buffered bytes might not have
 * reached the file yet. The last test stands outside the fixture because it checks the folder
 * functions the fixture itself relies on.
 */
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// A fresh temporary folder per test, in game form with a trailing backslash.
class OsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kRoot = os::CreateTempDirectory("marova_file_");
        // A fatal failure here skips the test body, so no test runs with an empty root.
        ASSERT_FALSE(m_kRoot.empty());
    }
    // Removal is itself checked, so a folder that can't be deleted fails the test that used it.
    void TearDown() override { EXPECT_TRUE(os::RemoveDirectoryTree(m_kRoot.c_str())); }

    // The root ends in a backslash, so the name is simply appended; an empty name gives the folder
    // itself.
    std::string PathOf(const char* pcName) const { return m_kRoot + pcName; }

    std::string ReadText(const char* pcName) const
    {
        const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(PathOf(pcName).c_str(), 1 << 20);
        // The marker keeps a failed read apart from an empty file when texts are compared.
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string("<unreadable>");
    }

    bool WriteText(const char* pcName, const std::string& kText) const
    {
        return os::WriteWholeFile(PathOf(pcName).c_str(), kText.data(), kText.size());
    }

    std::string m_kRoot;
};

TEST_F(OsFileTest, ModesCreateEmptyAppendOrKeepTheFile)
{
    // Written in lower case and opened as "A.BIN" below, so the update also shows that game paths
    // match names in any letter case.
    ASSERT_TRUE(WriteText("a.bin", "0123456789"));

    // Update writes in place: nothing is emptied.
    os::File kUpdate = os::File::Open(PathOf("A.BIN").c_str(), os::FileMode::Update);
    ASSERT_TRUE(kUpdate.IsOpen());
    ASSERT_TRUE(kUpdate.Seek(3, os::FileOrigin::Begin));
    EXPECT_EQ(kUpdate.Write("xy", 2), 2u);
    EXPECT_TRUE(kUpdate.Close());
    // Offsets 3 and 4, "34", became "xy"; the length is unchanged.
    EXPECT_EQ(ReadText("a.bin"), "012xy56789");

    // Append writes at the end whatever the position.
    os::File kAppend = os::File::Open(PathOf("a.bin").c_str(), os::FileMode::Append);
    ASSERT_TRUE(kAppend.IsOpen());
    EXPECT_EQ(kAppend.Write("!", 1), 1u);
    EXPECT_TRUE(kAppend.Close());
    EXPECT_EQ(ReadText("a.bin"), "012xy56789!");

    // Write empties an existing file.
    os::File kWrite = os::File::Open(PathOf("a.bin").c_str(), os::FileMode::Write);
    ASSERT_TRUE(kWrite.IsOpen());
    EXPECT_EQ(kWrite.Write("new", 3), 3u);
    EXPECT_TRUE(kWrite.Close());
    EXPECT_EQ(ReadText("a.bin"), "new");

    // CreateExclusive refuses an existing name and creates a missing one.
    errno = 0;
    EXPECT_FALSE(os::File::Open(PathOf("a.bin").c_str(), os::FileMode::CreateExclusive).IsOpen());
    // errno was cleared just before, so EEXIST must come from the refused open.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadText("a.bin"), "new");
    os::File kFresh = os::File::Open(PathOf("fresh.bin").c_str(), os::FileMode::CreateExclusive);
    ASSERT_TRUE(kFresh.IsOpen());
    EXPECT_TRUE(kFresh.Close());
    // An empty file answers 0 and a missing one, as checked below, -1, so callers can tell the two
    // apart.
    EXPECT_EQ(os::GetFileSize(PathOf("fresh.bin").c_str()), 0);

    // Read and Update need an existing file.
    EXPECT_FALSE(os::File::Open(PathOf("missing.bin").c_str(), os::FileMode::Read).IsOpen());
    EXPECT_FALSE(os::File::Open(PathOf("missing.bin").c_str(), os::FileMode::Update).IsOpen());
    EXPECT_EQ(os::GetFileSize(PathOf("missing.bin").c_str()), -1);
}

TEST_F(OsFileTest, SeekTellAndSizeCountBufferedWrites)
{
    os::File kFile = os::File::Open(PathOf("s.bin").c_str(), os::FileMode::Write);
    ASSERT_TRUE(kFile.IsOpen());
    EXPECT_EQ(kFile.Write("abcdef", 6), 6u);
    EXPECT_EQ(kFile.Size(), 6);  // still buffered, but counted
    EXPECT_EQ(kFile.Tell(), 6);  // position kept by Size
    // From position 6 this goes back to 4, so "XY" replaces "ef" and the size stays 6.
    EXPECT_TRUE(kFile.Seek(-2, os::FileOrigin::Current));
    EXPECT_EQ(kFile.Write("XY", 2), 2u);
    EXPECT_TRUE(kFile.Seek(0, os::FileOrigin::End));
    EXPECT_EQ(kFile.Tell(), 6);
    // A position before the start of the file is refused, and the handle still flushes and closes
    // normally afterwards.
    EXPECT_FALSE(kFile.Seek(-7, os::FileOrigin::Begin));
    EXPECT_TRUE(kFile.Flush());
    EXPECT_TRUE(kFile.Close());
    EXPECT_EQ(ReadText("s.bin"), "abcdXY");

    os::File kRead = os::File::Open(PathOf("s.bin").c_str(), os::FileMode::Read);
    ASSERT_TRUE(kRead.IsOpen());
    char acBuffer[8] = {};
    // Four of the six bytes are left from here, fewer than the buffer's eight.
    EXPECT_TRUE(kRead.Seek(2, os::FileOrigin::Begin));
    EXPECT_EQ(kRead.Read(acBuffer, sizeof(acBuffer)), 4u);  // short at the end, no error
    EXPECT_EQ(std::string(acBuffer, 4), "cdXY");
    EXPECT_FALSE(kRead.HasError());
    EXPECT_EQ(kRead.Size(), 6);
    // Writing to a file opened for reading fails and is reported.
    EXPECT_EQ(kRead.Write("z", 1), 0u);
    // The short read above left this flag clear; a refused write sets it, so a caller can tell the
    // end of a file from a failure.
    EXPECT_TRUE(kRead.HasError());
}

TEST_F(OsFileTest, MovingHandsOverTheFileAndClosedHandlesDoNothing)
{
    os::File kFirst = os::File::Open(PathOf("m.bin").c_str(), os::FileMode::Write);
    ASSERT_TRUE(kFirst.IsOpen());
    os::File kSecond(std::move(kFirst));
    // The moved-from handle is used on purpose: it must report itself closed, or two handles would
    // own one file.
    EXPECT_FALSE(kFirst.IsOpen());
    ASSERT_TRUE(kSecond.IsOpen());
    EXPECT_EQ(kSecond.Write("ab", 2), 2u);

    os::File kThird;
    kThird = std::move(kSecond);
    EXPECT_FALSE(kSecond.IsOpen());
    EXPECT_EQ(kThird.Write("c", 1), 1u);
    {
        // Assigning over an open handle closes it, writing what it had buffered.
        os::File kOther = os::File::Open(PathOf("other.bin").c_str(), os::FileMode::Write);
        // kThird still holds m.bin with "abc" written through two handles; taking over other.bin
        // has to close it first, which is why the text can be read below. The end of this block
        // destroys the emptied kOther and must leave the moved file open.
        kThird = std::move(kOther);
    }
    EXPECT_EQ(ReadText("m.bin"), "abc");
    EXPECT_TRUE(kThird.IsOpen());

    os::File kClosed;
    char c = 0;
    // Without a file, counts are 0, positions and sizes are -1 and the other calls answer false;
    // none of them crashes.
    EXPECT_EQ(kClosed.Read(&c, 1), 0u);
    EXPECT_EQ(kClosed.Write(&c, 1), 0u);
    EXPECT_FALSE(kClosed.Seek(0, os::FileOrigin::Begin));
    EXPECT_EQ(kClosed.Tell(), -1);
    EXPECT_EQ(kClosed.Size(), -1);
    EXPECT_FALSE(kClosed.Flush());
    EXPECT_FALSE(kClosed.SetPermissions(os::kFilePermissionsOwnerOnly));
    EXPECT_FALSE(kClosed.Close());
    EXPECT_TRUE(kThird.Close());
    // The first close gives the file up, so a second one has nothing to close and answers false.
    EXPECT_FALSE(kThird.Close());
}

TEST_F(OsFileTest, CreatePermissionsAndSetPermissions)
{
    os::File kOwner =
        os::File::Open(PathOf("owner.txt").c_str(), os::FileMode::Write, os::kFilePermissionsOwnerOnly);
    ASSERT_TRUE(kOwner.IsOpen());
    EXPECT_TRUE(kOwner.Close());
    struct stat kInfo;
    // stat knows only host paths, so the game path is resolved first.
    ASSERT_EQ(stat(os::ResolvePath(PathOf("owner.txt").c_str()).c_str(), &kInfo), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(kInfo.st_mode & 0777, 0600u);

    ASSERT_TRUE(WriteText("wide.txt", "x"));
    os::File kWide = os::File::Open(PathOf("wide.txt").c_str(), os::FileMode::Update);
    ASSERT_TRUE(kWide.IsOpen());
    // The file exists already and Update creates nothing, so the new mode can only come from this
    // call on the open handle.
    EXPECT_TRUE(kWide.SetPermissions(0640));
    ASSERT_EQ(stat(os::ResolvePath(PathOf("wide.txt").c_str()).c_str(), &kInfo), 0);
    EXPECT_EQ(kInfo.st_mode & 0777, 0640u);
}

TEST_F(OsFileTest, HostPathsOpenAsTheyStand)
{
    ASSERT_TRUE(WriteText("Host.txt", "host"));
    const std::string kHost = os::ResolvePath(PathOf("Host.txt").c_str());
    os::File kFile = os::File::OpenHostPath(kHost.c_str(), os::FileMode::Read);
    ASSERT_TRUE(kFile.IsOpen());
    EXPECT_EQ(kFile.Size(), 4);
    // No case matching on host paths.
    std::string kOtherCase = kHost;
    // The last 8 characters are "Host.txt"; replacing the first 4 of them gives "HOST.txt" in the
    // same folder. The check needs a file system that tells letter case apart.
    kOtherCase.replace(kOtherCase.size() - 8, 4, "HOST");
    EXPECT_FALSE(os::File::OpenHostPath(kOtherCase.c_str(), os::FileMode::Read).IsOpen());
    // A null or empty path gives a closed handle.
    EXPECT_FALSE(os::File::OpenHostPath(nullptr, os::FileMode::Read).IsOpen());
    EXPECT_FALSE(os::File::OpenHostPath("", os::FileMode::Read).IsOpen());
}

TEST_F(OsFileTest, WholeFileReadHonoursTheCap)
{
    const std::string kContent(5000, 'q');
    ASSERT_TRUE(WriteText("Whole.bin", kContent));
    struct Case
    {
        const char* pcName;
        // The cap is inclusive: 5000 bytes pass at 5000 and fail at 4999, with no shortened
        // result.
        uint64_t uiCap;
        bool bRead;
    };
    const Case akCases[] = {
        {"whole.bin", 5000, true},     // exactly at the cap, any letter case
        {"WHOLE.BIN", UINT64_MAX, true},
        {"whole.bin", 4999, false},    // one byte over
        {"missing.bin", 100, false},
        {"", 100, false},              // the folder itself (trailing separator) is no file
    };
    for (const Case& kCase : akCases)
    {
        const auto kBytes = os::ReadWholeFile(PathOf(kCase.pcName).c_str(), kCase.uiCap);
        // The name and cap are printed on failure because two rows share a name and differ only in
        // the cap.
        EXPECT_EQ(kBytes.has_value(), kCase.bRead) << kCase.pcName << " " << kCase.uiCap;
        if (kBytes && kCase.bRead)
        {
            EXPECT_EQ(std::string(kBytes->begin(), kBytes->end()), kContent);
        }
    }
    EXPECT_FALSE(os::ReadWholeFile(nullptr, 100).has_value());

    ASSERT_TRUE(WriteText("empty.bin", ""));
    const auto kEmpty = os::ReadWholeFile(PathOf("empty.bin").c_str(), 0);
    // An empty file is a success with no bytes, even at a cap of 0, and differs from the missing
    // value that a failure gives.
    ASSERT_TRUE(kEmpty.has_value());
    EXPECT_TRUE(kEmpty->empty());
}

TEST_F(OsFileTest, WholeFileWriteFailsWithoutAFolder)
{
    // A whole-file write does not create the folders above the file.
    EXPECT_FALSE(os::WriteWholeFile(PathOf("nofolder\\x.bin").c_str(), "x", 1));
    // Null data is refused when a length comes with it, but with length 0 it creates an empty
    // file.
    EXPECT_FALSE(os::WriteWholeFile(PathOf("n.bin").c_str(), nullptr, 1));
    EXPECT_TRUE(os::WriteWholeFile(PathOf("n.bin").c_str(), nullptr, 0));
    EXPECT_EQ(os::GetFileSize(PathOf("n.bin").c_str()), 0);
    EXPECT_EQ(os::GetFileSize(m_kRoot.c_str()), -1);  // a folder has no file size
}

TEST_F(OsFileTest, ReplacingWriteSwapsTheWholeFileAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(WriteText("opt.bin", "old contents"));
    ASSERT_TRUE(os::ReplaceWholeFile(PathOf("opt.bin").c_str(), "new", 3));
    EXPECT_EQ(ReadText("opt.bin"), "new");
    // The replacement goes through a file named like the target plus ".tmp", which must be gone
    // after success.
    EXPECT_EQ(os::GetFileSize(PathOf("opt.bin.tmp").c_str()), -1);
    // A write that cannot finish leaves the old file as it was and no temporary file.
    EXPECT_FALSE(os::ReplaceWholeFile(PathOf("opt.bin").c_str(), nullptr, 4));
    EXPECT_FALSE(os::ReplaceWholeFile(PathOf("nofolder\\opt.bin").c_str(), "x", 1));
    ASSERT_TRUE(os::CreateDirectories(PathOf("opt.bin.tmp").c_str()));  // the temporary name is taken
    // A folder now holds the temporary name, so the new bytes have nowhere to go and the target
    // keeps "new".
    EXPECT_FALSE(os::ReplaceWholeFile(PathOf("opt.bin").c_str(), "lost", 4));
    EXPECT_EQ(ReadText("opt.bin"), "new");
}

TEST(OsTempDirectoryTest, CreatesUniqueFoldersAndRemovesTrees)
{
    const std::string kFirst = os::CreateTempDirectory("marova_tmp_");
    const std::string kSecond = os::CreateTempDirectory("marova_tmp_");
    ASSERT_FALSE(kFirst.empty());
    ASSERT_FALSE(kSecond.empty());
    EXPECT_NE(kFirst, kSecond);
    // Callers append names directly to the result, as the lines below do, so the separator has to
    // be there.
    EXPECT_EQ(kFirst.back(), '\\');
    // Both levels, "a" and "b" inside it, are made in one call; the removal below then has to go
    // through nested folders and a file.
    EXPECT_TRUE(os::CreateDirectories((kFirst + "a\\b").c_str()));
    EXPECT_TRUE(os::WriteWholeFile((kFirst + "a\\b\\f.bin").c_str(), "x", 1));
    EXPECT_TRUE(os::RemoveDirectoryTree(kFirst.c_str()));
    EXPECT_FALSE(os::DirectoryExists(kFirst.c_str()));
    EXPECT_TRUE(os::RemoveDirectoryTree(kSecond.c_str()));
    EXPECT_TRUE(os::RemoveDirectoryTree(kSecond.c_str()));  // nothing left is success

    // A prefix with a path separator is refused, so the folder can't land somewhere else; an empty
    // string reports the failure.
    EXPECT_EQ(os::CreateTempDirectory("bad/prefix"), "");
    // The root, an empty path and null are refused rather than treated as nothing left to remove,
    // unlike the repeated removal above.
    EXPECT_FALSE(os::RemoveDirectoryTree("\\"));
    EXPECT_FALSE(os::RemoveDirectoryTree(""));
    EXPECT_FALSE(os::RemoveDirectoryTree(nullptr));
}
}
