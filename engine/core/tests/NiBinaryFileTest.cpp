/*
 * Checks a buffered binary file class against real files in a temporary folder that is made for
 * each test and removed afterwards. The fixture prepares and reads back files with standard
 * streams, so the expected bytes mostly do not depend on the class under test. Reads, writes and
 * seeks are tried with sizes below, at and above the buffer size, because the position the caller
 * sees differs from that of the underlying file while data is buffered. Written data may stay in
 * the buffer until a flush, so several tests close the file through an inner scope before looking
 * at the result. The failure tests show that a bad file refuses further reads, writes and seeks.
 */
#include "engine/core/system/NiBinaryFile.h"
#include "platform/os/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Makes n predictable bytes, starting 7, 38, 69. As 31 is odd, the values repeat only after 256
// bytes, so within that distance a byte identifies its position and a read from the wrong offset
// is noticed.
std::vector<unsigned char> FilePattern(size_t n)
{
    std::vector<unsigned char> k(n);
    for (size_t i = 0; i < n; ++i)
        k[i] = static_cast<unsigned char>((i * 31 + 7) & 0xFF);
    return k;
}
}

// Gives each test its own folder and plain helpers for files in it. GoogleTest builds a new
// fixture object for each test, so no state passes between tests except the static counter in
// SetUp.
class NiBinaryFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter separates tests within one process, the random number separates processes
        // that run at the same time.
        static std::atomic<int> s_iCounter{0};
        m_kFolder = fs::temp_directory_path() /
                    ("binfile_" + std::to_string(std::random_device{}()) + "_" + std::to_string(s_iCounter++));
        fs::create_directories(m_kFolder);
    }
    void TearDown() override
    {
        std::error_code kError;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(m_kFolder, kError);
    }

    // Returns a temporary string: a c_str() taken from it is valid only until the end of the full
    // expression, which is why the callers pass it directly in a call.
    std::string PathOf(const char* pcName) const { return (m_kFolder / pcName).string(); }

    // Creates the file or replaces its content. The stream closes on return, so the bytes are in
    // the file before a test opens it.
    void WriteHostFile(const char* pcName, const std::vector<unsigned char>& kBytes) const
    {
        std::ofstream kOut(PathOf(pcName), std::ios::binary | std::ios::trunc);
        kOut.write(reinterpret_cast<const char*>(kBytes.data()), static_cast<std::streamsize>(kBytes.size()));
    }

    // Reads the whole file as bytes. A file that cannot be opened gives an empty vector, the same
    // result as an empty file.
    std::vector<unsigned char> ReadHostFile(const char* pcName) const
    {
        std::ifstream kIn(PathOf(pcName), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(kIn), std::istreambuf_iterator<char>());
    }

    fs::path m_kFolder;
};

TEST_F(NiBinaryFileTest, BufferedReadsMatchTheFileForEveryBufferSize)
{
    const std::vector<unsigned char> kSource = FilePattern(1000);
    WriteHostFile("data.bin", kSource);
    // The sizes add up to 208, so 1000 bytes take four rounds and part of a fifth. That round ends
    // when 64 bytes are wanted and 26 are left.
    const uint32_t auiChunks[] = {1, 3, 16, 17, 100, 5, 64, 2};

    // Size 0 works without a buffer, 7 does not line up with the chunks, and 4096 holds the whole
    // file at once.
    for (uint32_t uiBufferSize : {0u, 1u, 7u, 16u, 64u, 4096u})
    {
        NiBinaryFile kFile(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY, uiBufferSize);
        ASSERT_TRUE(kFile.IsGood());
        std::vector<unsigned char> kRead;
        size_t uiChunk = 0;
        for (;;)
        {
            // Must hold the largest entry of auiChunks, which is 100.
            unsigned char aucPiece[128];
            const uint32_t uiWant = auiChunks[uiChunk++ % std::size(auiChunks)];
            const uint32_t uiGot = kFile.Read(aucPiece, uiWant);
            kRead.insert(kRead.end(), aucPiece, aucPiece + uiGot);
            // A short count is how the end of the file is reported, so this ends the loop.
            if (uiGot < uiWant)
                break;
        }
        EXPECT_EQ(kRead, kSource) << "buffer " << uiBufferSize;
        unsigned char ucMore = 0;
        // Reading at the end returns 0 but is not an error: the file stays good.
        EXPECT_EQ(kFile.Read(&ucMore, 1), 0u);
        EXPECT_TRUE(kFile.IsGood());
    }
}

TEST_F(NiBinaryFileTest, LargeReadGoesPastTheBufferAndRefillsAfterwards)
{
    const std::vector<unsigned char> kSource = FilePattern(300);
    WriteHostFile("data.bin", kSource);
    NiBinaryFile kFile(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY, 16);

    unsigned char aucRead[300] = {};
    // This small read fills the 16-byte buffer and leaves 15 bytes in it, which sets up the mixed
    // read that follows.
    ASSERT_EQ(kFile.Read(aucRead, 1), 1u);
    // 15 bytes from the buffer, the remaining 185 directly from the file.
    ASSERT_EQ(kFile.Read(aucRead + 1, 200), 200u);
    // A remainder no larger than the buffer refills it.
    ASSERT_EQ(kFile.Read(aucRead + 201, 10), 10u);
    // The refill covered bytes 201 to 216, of which 10 are used. The remaining 6 come from the
    // buffer and the other 83 exceed it; 1 + 200 + 10 + 89 is the whole file.
    ASSERT_EQ(kFile.Read(aucRead + 211, 89), 89u);
    EXPECT_TRUE(std::equal(kSource.begin(), kSource.end(), aucRead));
}

TEST_F(NiBinaryFileTest, RelativeSeekInsideTheBufferDoesNotTouchTheFile)
{
    const std::vector<unsigned char> kSource = FilePattern(64);
    WriteHostFile("data.bin", kSource);
    NiBinaryFile kFile(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY, 16);
    unsigned char ucFirst = 0;
    // Reading one byte brings the first 16 into the buffer, which is what the later seek relies
    // on.
    ASSERT_EQ(kFile.Read(&ucFirst, 1), 1u);
    EXPECT_EQ(ucFirst, kSource[0]);

    // Change the file behind the object's back: only a read that goes to the file sees it.
    {
        // Update mode changes the existing file in place. It is closed at the end of this block,
        // so the zeros are in the file before reading goes on.
        os::File kOther = os::File::Open(PathOf("data.bin").c_str(), os::FileMode::Update);
        ASSERT_TRUE(kOther.IsOpen());
        const std::vector<unsigned char> kZeros(64, 0);
        EXPECT_EQ(kOther.Write(kZeros.data(), kZeros.size()), kZeros.size());
        EXPECT_TRUE(kOther.Close());
    }

    // From position 1 back to 0, still within the buffered 16 bytes.
    EXPECT_TRUE(kFile.Seek(-1, SEEK_CUR));
    unsigned char aucTwo[2] = {};
    ASSERT_EQ(kFile.Read(aucTwo, 2), 2u);
    // The old values are 7 and 38. Zeros here would mean that the seek had dropped the buffer and
    // read the file again.
    EXPECT_EQ(aucTwo[0], kSource[0]);
    EXPECT_EQ(aucTwo[1], kSource[1]);

    // A seek from the start goes to the file and sees the new content.
    EXPECT_TRUE(kFile.Seek(0, SEEK_SET));
    ASSERT_EQ(kFile.Read(aucTwo, 2), 2u);
    EXPECT_EQ(aucTwo[0], 0);
    EXPECT_EQ(aucTwo[1], 0);
}

TEST_F(NiBinaryFileTest, SeeksLandOnTheRightByte)
{
    const std::vector<unsigned char> kSource = FilePattern(100);
    WriteHostFile("data.bin", kSource);
    // One case: read some bytes to set the position and the buffer, seek, and then expect the next
    // byte to come from the given position.
    struct Step
    {
        uint32_t uiReadFirst;
        int32_t iOffset;
        int32_t iOrigin;
        size_t uiExpectedPosition;
    };
    // The positions assume the 16-byte buffer used below and the file size of 100; for instance
    // SEEK_END with -4 gives 96.
    const Step akSteps[] = {
        {1, 20, SEEK_CUR, 21},  // beyond the buffered data
        {20, -10, SEEK_CUR, 10}, // back before the current buffer
        {5, 3, SEEK_CUR, 8},     // forward inside the buffer
        {5, 11, SEEK_CUR, 16},   // exactly the end of the buffered data
        {3, 50, SEEK_SET, 50},
        {3, -4, SEEK_END, 96},
        {0, 0, SEEK_CUR, 0},
    };
    for (const Step& kStep : akSteps)
    {
        // Opened anew for each step, so the buffer state depends only on that step's first read.
        NiBinaryFile kFile(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY, 16);
        // Must hold the largest uiReadFirst, which is 20.
        unsigned char aucSkip[32];
        ASSERT_EQ(kFile.Read(aucSkip, kStep.uiReadFirst), kStep.uiReadFirst);
        ASSERT_TRUE(kFile.Seek(kStep.iOffset, kStep.iOrigin));
        unsigned char ucByte = 0;
        ASSERT_EQ(kFile.Read(&ucByte, 1), 1u);
        // All positions are below 256, where the pattern does not repeat, so a matching byte
        // proves the position.
        EXPECT_EQ(ucByte, kSource[kStep.uiExpectedPosition])
            << kStep.uiReadFirst << " " << kStep.iOffset << " " << kStep.iOrigin;
    }
}

TEST_F(NiBinaryFileTest, FailedSeekMakesTheFileBad)
{
    WriteHostFile("data.bin", FilePattern(10));
    NiBinaryFile kFile(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY, 16);
    // An unknown origin is refused before anything happens to the file, so it stays good.
    EXPECT_FALSE(kFile.Seek(0, 7));
    EXPECT_TRUE(kFile.IsGood());
    // This origin is valid but the target lies before the start. That seek fails and makes the
    // file bad, and the valid seek at the end of the test does not bring it back.
    EXPECT_FALSE(kFile.Seek(-5, SEEK_SET));
    EXPECT_FALSE(kFile.IsGood());
    unsigned char ucByte = 0;
    EXPECT_EQ(kFile.Read(&ucByte, 1), 0u);
    EXPECT_FALSE(kFile.Seek(0, SEEK_SET));
}

TEST_F(NiBinaryFileTest, MissingFileIsNotGood)
{
    std::unique_ptr<NiBinaryFile> pkFile = NiBinaryFile::Open(PathOf("missing.bin").c_str(), NiBinaryFile::READ_ONLY, 32768);
    // Open returns an object even when the file is missing. Callers have to ask IsGood, as a
    // pointer check alone tells nothing.
    ASSERT_TRUE(pkFile);
    EXPECT_FALSE(pkFile->IsGood());
    unsigned char ucByte = 0;
    EXPECT_EQ(pkFile->Read(&ucByte, 1), 0u);
    EXPECT_EQ(pkFile->Write(&ucByte, 1), 0u);
    EXPECT_FALSE(pkFile->Seek(0, SEEK_SET));
    // The size of a bad file is 0, so it cannot be told from an empty file by size.
    EXPECT_EQ(pkFile->GetFileSize(), 0);

    NiBinaryFile kNull(nullptr, NiBinaryFile::READ_ONLY, 16);
    EXPECT_FALSE(kNull.IsGood());
    WriteHostFile("data.bin", FilePattern(4));
    // The file exists, so only the mode value can be the reason for the failure.
    NiBinaryFile kBadMode(PathOf("data.bin").c_str(), static_cast<NiBinaryFile::OpenMode>(9), 16);
    EXPECT_FALSE(kBadMode.IsGood());
}

TEST_F(NiBinaryFileTest, AccessTellsWhetherAFileOpensWithoutEmptyingIt)
{
    WriteHostFile("data.bin", FilePattern(10));
    EXPECT_TRUE(NiBinaryFile::Access(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY));
    EXPECT_FALSE(NiBinaryFile::Access(PathOf("missing.bin").c_str(), NiBinaryFile::READ_ONLY));
    // Opening for writing empties a file, but asking whether that is possible must not, which the
    // content check on the next line confirms.
    EXPECT_TRUE(NiBinaryFile::Access(PathOf("data.bin").c_str(), NiBinaryFile::WRITE_ONLY));
    EXPECT_EQ(ReadHostFile("data.bin"), FilePattern(10));
    EXPECT_FALSE(NiBinaryFile::Access(PathOf("no_such_folder/x.bin").c_str(), NiBinaryFile::READ_ONLY));
}

TEST_F(NiBinaryFileTest, GamePathsWithBackslashesAndAnyCaseOpen)
{
    fs::create_directories(m_kFolder / "Sub");
    WriteHostFile("Sub/Data.bin", FilePattern(8));
    // Differs from the created names in the case of both the folder and the file. The replacement
    // below then turns the separators of the whole path, the temporary folder included, into
    // backslashes.
    std::string kGamePath = (m_kFolder / "SUB" / "data.BIN").string();
    std::replace(kGamePath.begin(), kGamePath.end(), '/', '\\');
    NiBinaryFile kFile(kGamePath.c_str(), NiBinaryFile::READ_ONLY, 16);
    ASSERT_TRUE(kFile.IsGood());
    unsigned char aucRead[8] = {};
    EXPECT_EQ(kFile.Read(aucRead, 8), 8u);
    EXPECT_TRUE(std::equal(aucRead, aucRead + 8, FilePattern(8).begin()));
}

TEST_F(NiBinaryFileTest, BufferedWritesReachTheFile)
{
    const std::vector<unsigned char> kSource = FilePattern(500);
    // The largest size holds all 500 bytes, so in that round nothing has to reach the file before
    // it is closed.
    for (uint32_t uiBufferSize : {0u, 1u, 16u, 64u, 32768u})
    {
        {
            NiBinaryFile kFile(PathOf("out.bin").c_str(), NiBinaryFile::WRITE_ONLY, uiBufferSize);
            ASSERT_TRUE(kFile.IsGood());
            // Smaller than, spanning and larger than the buffer.
            size_t uiDone = 0;
            // The chunks add up to 500, the size of the source; the assertion after the loop
            // guards that sum.
            for (uint32_t uiChunk : {3u, 20u, 100u, 1u, 17u, 200u, 159u})
            {
                ASSERT_EQ(kFile.Write(kSource.data() + uiDone, uiChunk), uiChunk);
                uiDone += uiChunk;
            }
            ASSERT_EQ(uiDone, kSource.size());
            EXPECT_TRUE(kFile.IsGood());
        }
        // The inner scope has ended by now, and its destructor has written what was still
        // buffered.
        EXPECT_EQ(ReadHostFile("out.bin"), kSource) << "buffer " << uiBufferSize;
    }
}

TEST_F(NiBinaryFileTest, WriteModeBuffersUntilFlushed)
{
    NiBinaryFile kFile(PathOf("out.bin").c_str(), NiBinaryFile::WRITE_ONLY, 16);
    const std::vector<unsigned char> kData = FilePattern(10);
    ASSERT_EQ(kFile.Write(kData.data(), 10), 10u);
    // Ten bytes fit into the 16-byte buffer, so nothing is in the file yet. This check has to come
    // before GetFileSize, which flushes, as the size of 10 afterwards shows.
    EXPECT_EQ(fs::file_size(m_kFolder / "out.bin"), 0u);
    // The size counts the buffered bytes.
    EXPECT_EQ(kFile.GetFileSize(), 10);
    EXPECT_EQ(fs::file_size(m_kFolder / "out.bin"), 10u);
    unsigned char ucByte = 0;
    // A file opened for writing refuses reads by returning 0.
    EXPECT_EQ(kFile.Read(&ucByte, 1), 0u);
}

TEST_F(NiBinaryFileTest, WriteModeSeeksFromTheLogicalPosition)
{
    {
        // The buffer is large enough for all the text, so each seek has to account for bytes that
        // are not yet in the file.
        NiBinaryFile kFile(PathOf("out.bin").c_str(), NiBinaryFile::WRITE_ONLY, 64);
        kFile.Write("hello world", 11);
        ASSERT_TRUE(kFile.Seek(0, SEEK_SET));
        kFile.Write("J", 1);
        // One byte was written after the seek to 0, so this moves from 1 to 6 and the underscore
        // replaces the w.
        ASSERT_TRUE(kFile.Seek(5, SEEK_CUR));
        kFile.Write("_", 1);
        kFile.Write("xyz", 3);
        // After "_" and "xyz" the position is 10. Going back 2 gives 8, where Q replaces the y,
        // while the final d at 10 is never overwritten.
        ASSERT_TRUE(kFile.Seek(-2, SEEK_CUR));
        kFile.Write("Q", 1);
    }
    const std::vector<unsigned char> kBytes = ReadHostFile("out.bin");
    EXPECT_EQ(std::string(kBytes.begin(), kBytes.end()), "Jello _xQzd");
}

TEST_F(NiBinaryFileTest, AppendModeAddsToTheEnd)
{
    WriteHostFile("log.bin", {'a', 'b', 'c'});
    {
        NiBinaryFile kFile(PathOf("log.bin").c_str(), NiBinaryFile::APPEND_ONLY, 4);
        ASSERT_TRUE(kFile.IsGood());
        EXPECT_EQ(kFile.Write("def", 3), 3u);
        // Five bytes do not fit into the 4-byte buffer that still holds "def", so the buffered
        // bytes must go out first to keep the order.
        EXPECT_EQ(kFile.Write("ghijk", 5), 5u);
        // The 3 bytes that were there before count as well: 3 + 3 + 5.
        EXPECT_EQ(kFile.GetFileSize(), 11);
        EXPECT_EQ(kFile.Write("l", 1), 1u);
    }
    const std::vector<unsigned char> kBytes = ReadHostFile("log.bin");
    EXPECT_EQ(std::string(kBytes.begin(), kBytes.end()), "abcdefghijkl");
}

TEST_F(NiBinaryFileTest, ReadOnlyFileRefusesWrites)
{
    WriteHostFile("data.bin", FilePattern(4));
    NiBinaryFile kFile(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY, 16);
    EXPECT_EQ(kFile.Write("x", 1), 0u);
    // A refused write reports 0 bytes but is not a file error, so the file remains usable for
    // reading.
    EXPECT_TRUE(kFile.IsGood());
    EXPECT_EQ(ReadHostFile("data.bin"), FilePattern(4));
}

TEST_F(NiBinaryFileTest, ShortWriteWhileFlushingClearsGood)
{
    // This Linux device can be opened for writing, but each write to it fails for lack of space.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    NiBinaryFile kFile("/dev/full", NiBinaryFile::WRITE_ONLY, 16);
    ASSERT_TRUE(kFile.IsGood());
    // The bytes fit into the buffer, so the full count is reported although the device has not
    // been asked yet. The error appears only when the seek flushes.
    EXPECT_EQ(kFile.Write("0123456789", 10), 10u);
    EXPECT_FALSE(kFile.Seek(0, SEEK_SET));
    EXPECT_FALSE(kFile.IsGood());
    EXPECT_EQ(kFile.Write("x", 1), 0u);

    // Unbuffered and direct writes report the short count and make the file bad as well.
    NiBinaryFile kDirect("/dev/full", NiBinaryFile::WRITE_ONLY, 0);
    const std::vector<unsigned char> kBig = FilePattern(8192);
    EXPECT_LT(kDirect.Write(kBig.data(), 8192), 8192u);
    EXPECT_FALSE(kDirect.IsGood());
}

TEST_F(NiBinaryFileTest, ByteSwappedReadAndWrite)
{
    {
        NiBinaryFile kOut(PathOf("swap.bin").c_str(), NiBinaryFile::WRITE_ONLY, 32768);
        kOut.SetEndianSwap(true);
        const uint32_t auiValues[2] = {0x01020304u, 0xA0B0C0D0u};
        EXPECT_EQ(StreamWriteDwords(&kOut, auiValues, 2), 8u);
        // The swap must not be done in the caller's array, which is const and has to keep its
        // values.
        EXPECT_EQ(auiValues[0], 0x01020304u);
        EXPECT_EQ(auiValues[1], 0xA0B0C0D0u);
    }
    // The bytes follow the written hex digits from left to right. A little-endian host without the
    // swap would store the first value as 04 03 02 01.
    EXPECT_EQ(ReadHostFile("swap.bin"),
              (std::vector<unsigned char>{0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0xC0, 0xD0}));

    NiBinaryFile kIn(PathOf("swap.bin").c_str(), NiBinaryFile::READ_ONLY, 32768);
    uint32_t uiValue = 0;
    ASSERT_EQ(StreamReadDword(&kIn, &uiValue), 4u);
    // Read without a swap on a little-endian host, the bytes 01 02 03 04 give this value.
    EXPECT_EQ(uiValue, 0x04030201u);
    // Swapping can be switched on in the middle of a file. The second value is already in the
    // buffer by then, so the swap must be applied when data is handed out.
    kIn.SetEndianSwap(true);
    ASSERT_EQ(StreamReadDword(&kIn, &uiValue), 4u);
    EXPECT_EQ(uiValue, 0xA0B0C0D0u);
}

TEST_F(NiBinaryFileTest, GetFileSizeKeepsThePosition)
{
    const std::vector<unsigned char> kSource = FilePattern(40);
    WriteHostFile("data.bin", kSource);
    for (uint32_t uiBufferSize : {0u, 16u})
    {
        NiBinaryFile kFile(PathOf("data.bin").c_str(), NiBinaryFile::READ_ONLY, uiBufferSize);
        unsigned char aucRead[3];
        ASSERT_EQ(kFile.Read(aucRead, 3), 3u);
        // With the 16-byte buffer, 13 bytes are still unread here. Asking for the size must lose
        // neither them nor the position, so the next byte is the one at index 3.
        EXPECT_EQ(kFile.GetFileSize(), 40);
        unsigned char ucNext = 0;
        ASSERT_EQ(kFile.Read(&ucNext, 1), 1u);
        EXPECT_EQ(ucNext, kSource[3]) << "buffer " << uiBufferSize;
        // Past the buffered data as well.
        unsigned char aucRest[36];
        // 3 + 1 + 36 is the full 40 bytes, so this read runs beyond the first buffer load up to
        // the end.
        EXPECT_EQ(kFile.Read(aucRest, 36), 36u);
        EXPECT_TRUE(std::equal(aucRest, aucRest + 36, kSource.begin() + 4));
    }
}
