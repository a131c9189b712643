/*
 * Checks in-memory compression and the inflating of files against generated bytes, including
 * damaged, cut and missing input. ZlibBuffer also produces the streams that the file tests write
 * to a temporary folder, so a fault in Compress shows up in the reader tests too. Results follow
 * zlib's convention of 0 for success and negative codes for failure. Output pointers refer to
 * memory of the ZlibBuffer that filled them, so that object has to stay alive, and not be used
 * again, while they are read.
 */
#include "client/app/helpers/ZlibBuffer.h"
#include "client/app/helpers/ZlibFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Repeatable bytes from a linear congruential generator: the same seed gives the same content, and
// the unsigned state wraps at 32 bits by definition. Bytes come from the top of the state because
// the low bits of such a generator repeat quickly. Compressible data picks among eight letters,
// about 3 bits of information per byte, so deflate can shrink it; the other kind uses the whole
// top byte and hardly shrinks at all.
std::vector<uint8_t> MakeZlibTestBytes(size_t uiLength, uint32_t uiSeed, bool bCompressible)
{
    std::vector<uint8_t> kBytes(uiLength);
    uint32_t uiState = uiSeed;
    for (size_t i = 0; i < uiLength; ++i)
    {
        uiState = uiState * 1664525u + 1013904223u;
        kBytes[i] = bCompressible ? static_cast<uint8_t>("abcdefgh"[(uiState >> 24) & 7]) : static_cast<uint8_t>(uiState >> 24);
    }
    return kBytes;
}

// A reader that records its status texts, as its owner would show them.
class RecordingZlibFileReader : public ZlibFileReader
{
public:
    void OnStatus(const char* pcText) override { m_kStatuses.emplace_back(pcText); }
    std::vector<std::string> m_kStatuses;
};
}

class ZlibFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        m_kFolder = std::filesystem::temp_directory_path() / ("marova_zlib_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_kFolder);
    }
    void TearDown() override { std::filesystem::remove_all(m_kFolder); }

    std::string WriteFile(const std::string& kName, const uint8_t* pucBytes, size_t uiLength)
    {
        const std::string kPath = (m_kFolder / kName).string();
        // Truncation lets a name be reused, as the loop over large files does. The stream is
        // flushed and closed when it goes out of scope, so the file is complete before the caller
        // opens it.
        std::ofstream kOut(kPath, std::ios::binary | std::ios::trunc);
        kOut.write(reinterpret_cast<const char*>(pucBytes), static_cast<std::streamsize>(uiLength));
        return kPath;
    }

    std::string WriteCompressed(const std::string& kName, const std::vector<uint8_t>& kContent)
    {
        ZlibBuffer kBuffer;
        const uint8_t* pucOut = nullptr;
        uint32_t uiOutLength = 0;
        // EXPECT is used because ASSERT needs a function returning void. The bytes are written out
        // while kBuffer still exists, as pucOut points into it.
        EXPECT_EQ(kBuffer.Compress(kContent.data(), static_cast<uint32_t>(kContent.size()), &pucOut, &uiOutLength, 6), 0);
        return WriteFile(kName, pucOut, uiOutLength);
    }

    std::filesystem::path m_kFolder;
};

TEST(ZlibBufferTest, CompressingNothingGivesASmallValidStream)
{
    ZlibBuffer kBuffer;
    const uint8_t* pucOut = nullptr;
    uint32_t uiOutLength = 0;
    EXPECT_EQ(kBuffer.Compress(nullptr, 0, &pucOut, &uiOutLength, 6), 0);
    ASSERT_NE(pucOut, nullptr);
    EXPECT_GT(uiOutLength, 0u);
    // An empty zlib stream is just a two-byte header, a tiny final block and the four-byte
    // checksum.
    EXPECT_LT(uiOutLength, 16u);
    const std::vector<uint8_t> kStream(pucOut, pucOut + uiOutLength);

    ZlibBuffer kBack;
    const uint8_t* pucBack = nullptr;
    // Starts at a wrong value so that the 0 below must have been stored by the call.
    uint32_t uiBackLength = 99;
    EXPECT_EQ(kBack.Uncompress(kStream.data(), uiOutLength, &pucBack, &uiBackLength), 0);
    EXPECT_EQ(uiBackLength, 0u);
}

TEST(ZlibBufferTest, RoundTripsGiveBackTheSameBytes)
{
    struct Case
    {
        size_t m_uiLength;
        bool m_bCompressible;
        int m_iLevel;
    };
    // The sizes sit on both sides of the 4096-byte chunk and on exact multiples of it, where an
    // off-by-one in the growth would show. Level 0 stores without compressing, 1 is the fastest, 9
    // the strongest, and -1 selects zlib's default.
    const Case kCases[] = {{1, true, 6}, {4095, false, 6}, {4096, false, 1}, {4097, false, 9},
                           {100000, true, 6}, {300000, false, 0}, {65536, true, -1}};
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.m_uiLength);
        const std::vector<uint8_t> kInput = MakeZlibTestBytes(kCase.m_uiLength, 7, kCase.m_bCompressible);
        ZlibBuffer kCompressor;
        const uint8_t* pucPacked = nullptr;
        uint32_t uiPackedLength = 0;
        ASSERT_EQ(kCompressor.Compress(kInput.data(), static_cast<uint32_t>(kInput.size()), &pucPacked, &uiPackedLength,
                                       kCase.m_iLevel),
                  0);
        EXPECT_EQ(kCompressor.GetOutputCapacity() % ZlibBuffer::kChunkSize, 0u);
        EXPECT_LE(uiPackedLength, kCompressor.GetOutputCapacity());

        ZlibBuffer kInflater;
        const uint8_t* pucBack = nullptr;
        uint32_t uiBackLength = 0;
        ASSERT_EQ(kInflater.Uncompress(pucPacked, uiPackedLength, &pucBack, &uiBackLength), 0);
        ASSERT_EQ(uiBackLength, kInput.size());
        EXPECT_EQ(std::vector<uint8_t>(pucBack, pucBack + uiBackLength), kInput);
        // Capacity grows in 4096-byte steps, never by more than one step beyond the data.
        EXPECT_EQ(kInflater.GetOutputCapacity(), (uiBackLength + 4095) / 4096 * 4096);
    }
}

TEST(ZlibBufferTest, ObjectIsReusableAndTheOutputBelongsToTheLastCall)
{
    const std::vector<uint8_t> kFirst = MakeZlibTestBytes(9000, 1, true);
    const std::vector<uint8_t> kSecond = MakeZlibTestBytes(10, 2, true);
    ZlibBuffer kBuffer;
    const uint8_t* pucOut = nullptr;
    uint32_t uiOutLength = 0;
    ASSERT_EQ(kBuffer.Compress(kFirst.data(), 9000, &pucOut, &uiOutLength, 6), 0);
    // The copy is needed because the next Compress on the same object replaces the output that
    // pucOut refers to.
    const std::vector<uint8_t> kPacked(pucOut, pucOut + uiOutLength);
    ASSERT_EQ(kBuffer.Compress(kSecond.data(), 10, &pucOut, &uiOutLength, 6), 0);
    ASSERT_EQ(kBuffer.Uncompress(kPacked.data(), static_cast<uint32_t>(kPacked.size()), &pucOut, &uiOutLength), 0);
    EXPECT_EQ(std::vector<uint8_t>(pucOut, pucOut + uiOutLength), kFirst);
}

TEST(ZlibBufferTest, CorruptedAndCutStreamsFail)
{
    const std::vector<uint8_t> kInput = MakeZlibTestBytes(50000, 3, false);
    ZlibBuffer kCompressor;
    const uint8_t* pucPacked = nullptr;
    uint32_t uiPackedLength = 0;
    ASSERT_EQ(kCompressor.Compress(kInput.data(), 50000, &pucPacked, &uiPackedLength, 6), 0);
    std::vector<uint8_t> kPacked(pucPacked, pucPacked + uiPackedLength);

    // Stored-block data of random bytes: damage the Adler-32 trailer; everything before it inflates.
    std::vector<uint8_t> kBadTrailer = kPacked;
    // Flipping all bits of the last byte guarantees a checksum that differs. The checksum is
    // compared after the data has been inflated, so the call fails yet still hands out all 50000
    // bytes.
    kBadTrailer.back() ^= 0xFF;
    ZlibBuffer kInflater;
    const uint8_t* pucOut = nullptr;
    uint32_t uiOutLength = 0;
    EXPECT_EQ(kInflater.Uncompress(kBadTrailer.data(), static_cast<uint32_t>(kBadTrailer.size()), &pucOut, &uiOutLength),
              zlib::kDataError);
    EXPECT_EQ(uiOutLength, 50000u);
    EXPECT_EQ(std::vector<uint8_t>(pucOut, pucOut + uiOutLength), kInput);

    // A bad header: nothing inflates.
    std::vector<uint8_t> kBadHeader = kPacked;
    // The low four bits of the first byte name the method and must be 8 for deflate, so 0 is
    // refused before any output. The length of 0 also shows that nothing remains from the previous
    // call on this inflater.
    kBadHeader[0] = 0x00;
    EXPECT_EQ(kInflater.Uncompress(kBadHeader.data(), static_cast<uint32_t>(kBadHeader.size()), &pucOut, &uiOutLength),
              zlib::kDataError);
    EXPECT_EQ(uiOutLength, 0u);

    // A cut stream is not a success.
    EXPECT_LT(kInflater.Uncompress(kPacked.data(), uiPackedLength / 2, &pucOut, &uiOutLength), 0);
    EXPECT_GT(uiOutLength, 0u);
    EXPECT_LT(uiOutLength, 50000u);
}

TEST(ZlibBufferTest, FlushChunkWithAnEmptyChunkMovesNothing)
{
    ZlibBuffer kBuffer;
    // On a fresh object a flush must not allocate either, hence the capacity of 0.
    EXPECT_EQ(kBuffer.FlushChunk(), 0u);
    EXPECT_EQ(kBuffer.GetOutputLength(), 0u);
    EXPECT_EQ(kBuffer.GetOutputCapacity(), 0u);
}

TEST_F(ZlibFileReaderTest, SmallFileInflatesWithSuccess)
{
    const std::vector<uint8_t> kContent = MakeZlibTestBytes(3000, 5, true);
    RecordingZlibFileReader kReader;
    // The temporary path string lives until the end of the full expression, so the pointer stays
    // valid during the call.
    EXPECT_EQ(kReader.InflateFile(WriteCompressed("small.zlib", kContent).c_str()), 0);
    EXPECT_EQ(kReader.m_kStatuses, (std::vector<std::string>{"Success"}));
    ASSERT_EQ(kReader.GetResultLength(), kContent.size());
    EXPECT_EQ(std::vector<uint8_t>(kReader.GetResult(), kReader.GetResult() + kReader.GetResultLength()), kContent);
    EXPECT_EQ(kReader.GetLastResult(), 0);
}

TEST_F(ZlibFileReaderTest, LargeFileIsKeptWholeAndNeverOverruns)
{
    // Incompressible content larger than one block and than the compressed input rounds.
    for (size_t uiLength : {4096u, 4097u, 20000u, 200000u})
    {
        SCOPED_TRACE(uiLength);
        // The flag is false for 200000 alone. That content does not shrink, so its file is
        // slightly longer than the result, while the three smaller ones inflate to well over their
        // file size.
        const std::vector<uint8_t> kContent = MakeZlibTestBytes(uiLength, 11, uiLength != 200000);
        RecordingZlibFileReader kReader;
        EXPECT_EQ(kReader.InflateFile(WriteCompressed("large.zlib", kContent).c_str()), 0);
        ASSERT_EQ(kReader.GetResultLength(), kContent.size());
        EXPECT_EQ(std::vector<uint8_t>(kReader.GetResult(), kReader.GetResult() + kReader.GetResultLength()), kContent);
    }
}

TEST_F(ZlibFileReaderTest, DamagedMissingAndCutFilesReportZlibError)
{
    const std::vector<uint8_t> kGarbage = MakeZlibTestBytes(500, 9, false);
    RecordingZlibFileReader kReader;
    // With seed 9 the first byte is 0x3D, whose low four bits are 13 and not 8, so the header is
    // already rejected.
    EXPECT_LT(kReader.InflateFile(WriteFile("garbage.zlib", kGarbage.data(), kGarbage.size()).c_str()), 0);
    EXPECT_EQ(kReader.m_kStatuses, (std::vector<std::string>{"Zlib Error"}));

    // Status texts pile up across calls on the same reader, so they are cleared to check one call
    // at a time.
    kReader.m_kStatuses.clear();
    EXPECT_EQ(kReader.InflateFile((m_kFolder / "missing.zlib").string().c_str()), zlib::kErrno);
    EXPECT_EQ(kReader.m_kStatuses, (std::vector<std::string>{"Zlib Error"}));

    // Half of a valid stream.
    const std::vector<uint8_t> kContent = MakeZlibTestBytes(30000, 4, false);
    ZlibBuffer kBuffer;
    const uint8_t* pucPacked = nullptr;
    uint32_t uiPackedLength = 0;
    ASSERT_EQ(kBuffer.Compress(kContent.data(), 30000, &pucPacked, &uiPackedLength, 6), 0);
    kReader.m_kStatuses.clear();
    // What is there is intact but ends too early, which gives the buffer error instead of a data
    // error. The status text is the same for all three failures; the return code tells them apart.
    EXPECT_EQ(kReader.InflateFile(WriteFile("cut.zlib", pucPacked, uiPackedLength / 2).c_str()), zlib::kBufError);
    EXPECT_EQ(kReader.m_kStatuses, (std::vector<std::string>{"Zlib Error"}));
}
