/*
 * Checks a byte buffer that loads and saves whole files, and the keyed XOR transform that
 * enciphers such buffers. Encoding XORs the content with the repeating key and appends a check
 * byte, the sum of the enciphered bytes; decoding verifies that byte and takes it off again.
 * EncodeToFile and DecodeFromFile join the transform to the file calls. Much of the testing
 * concerns failure: a refused read or decode must leave the caller's buffer as it was, and a
 * refused write must leave no file.
 */
#include "client/app/helpers/FileBuffer.h"
#include "platform/os/File.h"

#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class FileBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device kRandom;
        // A false result means the folder already exists, so another number is tried; a test thus
        // starts in a folder of its own.
        do
            m_kRoot = fs::temp_directory_path() / ("marova_buf_" + std::to_string(kRandom()));
        while (!fs::create_directory(m_kRoot));
    }

    void TearDown() override
    {
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    // Game-form path of a file in the test folder.
    std::string Path(const char* pcName) const { return os::ToGamePath((m_kRoot / pcName).string()); }

    // Bypasses FileBuffer, which refuses to write an empty file that some tests need. A failed
    // ASSERT here returns from this helper alone; the calling test carries on.
    void WriteBytes(const char* pcName, const std::vector<uint8_t>& kBytes) const
    {
        ASSERT_TRUE(os::WriteWholeFile((m_kRoot / pcName).c_str(), kBytes.data(), kBytes.size()));
    }

    fs::path m_kRoot;
};

namespace
{
FileBuffer MakeFileBuffer(const std::vector<uint8_t>& kBytes)
{
    FileBuffer kBuffer;
    // EXPECT, because ASSERT can't be used in a function that returns a value. Resizing to 0 must
    // succeed too, as tests build empty buffers this way.
    EXPECT_TRUE(kBuffer.Resize(static_cast<uint32_t>(kBytes.size())));
    for (size_t i = 0; i < kBytes.size(); ++i)
        kBuffer.data[i] = kBytes[i];
    return kBuffer;
}

std::vector<uint8_t> BufferBytes(const FileBuffer& kBuffer)
{
    return std::vector<uint8_t>(kBuffer.data.get(), kBuffer.data.get() + kBuffer.size);
}

// 13 bytes with a zero and values above 0x7F among them, so handling the data as text or as a
// zero-terminated string would show up.
const std::vector<uint8_t> kSampleFontBytes = {0x00, 0x01, 'F', 'o', 'n', 't', 0xFF, 0x80, 0x7E, 0x10, 0x20, 0x30, 0x40};
}

TEST_F(FileBufferTest, DefaultIsEmptyAndResizeGivesBytes)
{
    FileBuffer kBuffer;
    EXPECT_EQ(kBuffer.data, nullptr);
    EXPECT_EQ(kBuffer.size, 0u);
    EXPECT_TRUE(kBuffer.IsEmpty());
    EXPECT_TRUE(kBuffer.Resize(16));
    EXPECT_NE(kBuffer.data, nullptr);
    EXPECT_EQ(kBuffer.size, 16u);
}

TEST_F(FileBufferTest, WriteThenReadGivesTheSameBytes)
{
    const FileBuffer kOut = MakeFileBuffer(kSampleFontBytes);
    ASSERT_TRUE(kOut.WriteFile(Path("plain.ttf").c_str()));
    EXPECT_EQ(fs::file_size(m_kRoot / "plain.ttf"), kSampleFontBytes.size());
    FileBuffer kIn;
    ASSERT_TRUE(kIn.ReadFile(Path("PLAIN.TTF").c_str()));  // any letter case
    EXPECT_EQ(BufferBytes(kIn), kSampleFontBytes);

    // Writing again truncates.
    ASSERT_TRUE(MakeFileBuffer({1, 2}).WriteFile(Path("plain.ttf").c_str()));
    ASSERT_TRUE(kIn.ReadFile(Path("plain.ttf").c_str()));
    EXPECT_EQ(BufferBytes(kIn), (std::vector<uint8_t>{1, 2}));
}

TEST_F(FileBufferTest, FailedReadLeavesTheBufferUnchanged)
{
    // A missing file, a folder and a null path all fail, and the old content must outlive all
    // three attempts.
    FileBuffer kBuffer = MakeFileBuffer({9, 8, 7});
    EXPECT_FALSE(kBuffer.ReadFile(Path("missing.bin").c_str()));
    EXPECT_FALSE(kBuffer.ReadFile(os::ToGamePath(m_kRoot.string()).c_str()));  // a folder
    EXPECT_FALSE(kBuffer.ReadFile(nullptr));
    EXPECT_EQ(BufferBytes(kBuffer), (std::vector<uint8_t>{9, 8, 7}));

    // An empty file is not a failure: the read succeeds and replaces the three bytes with none.
    WriteBytes("empty.bin", {});
    ASSERT_TRUE(kBuffer.ReadFile(Path("empty.bin").c_str()));
    EXPECT_EQ(kBuffer.size, 0u);
}

TEST_F(FileBufferTest, EmptyBufferWritesNothing)
{
    FileBuffer kEmpty;
    EXPECT_FALSE(kEmpty.WriteFile(Path("none.bin").c_str()));
    EXPECT_FALSE(fs::exists(m_kRoot / "none.bin"));
    // WriteFile doesn't create a missing folder; it fails instead.
    EXPECT_FALSE(MakeFileBuffer({1}).WriteFile(Path("nofolder\\x.bin").c_str()));
}

// With key "ab" (0x61, 0x62) the four bytes become 0x61, 0x63, 0x63 and 0x9D. Their sum is 0x1C4,
// of which the check byte keeps the low eight bits, 0xC4. This pins the file format, so a change
// that breaks it would make existing files unreadable.
TEST_F(FileBufferTest, EncodedFileHasXorBytesAndCheckByte)
{
    KeyedXorTransform kTransform("ab");
    const FileBuffer kPlain = MakeFileBuffer({0x00, 0x01, 0x02, 0xFF});
    ASSERT_TRUE(EncodeToFile(kPlain, Path("font.enc").c_str(), kTransform));
    FileBuffer kFile;
    ASSERT_TRUE(kFile.ReadFile(Path("font.enc").c_str()));
    const uint8_t a = 'a', b = 'b';
    const std::vector<uint8_t> kExpected = {
        static_cast<uint8_t>(0x00 ^ a), static_cast<uint8_t>(0x01 ^ b), static_cast<uint8_t>(0x02 ^ a),
        static_cast<uint8_t>(0xFF ^ b),
        static_cast<uint8_t>((0x00 ^ a) + (0x01 ^ b) + (0x02 ^ a) + (0xFF ^ b)),
    };
    EXPECT_EQ(BufferBytes(kFile), kExpected);
}

TEST_F(FileBufferTest, EncodeThenDecodeRoundTrips)
{
    KeyedXorTransform kTransform("font key");
    ASSERT_TRUE(EncodeToFile(MakeFileBuffer(kSampleFontBytes), Path("f.enc").c_str(), kTransform));
    // The check byte is the one extra byte: 13 become 14.
    EXPECT_EQ(fs::file_size(m_kRoot / "f.enc"), kSampleFontBytes.size() + 1);
    FileBuffer kDecoded;
    ASSERT_TRUE(DecodeFromFile(kDecoded, Path("f.enc").c_str(), kTransform));
    EXPECT_EQ(BufferBytes(kDecoded), kSampleFontBytes);
}

// The check byte sums the enciphered bytes, so it can be verified without the right key. Success
// from DecodeFromFile therefore says nothing about the key: the first sample byte, 0x00, comes
// back as 0x72 ^ 0x77 = 0x05.
TEST_F(FileBufferTest, WrongKeyGivesWrongContentNotRefusal)
{
    KeyedXorTransform kRight("right");
    KeyedXorTransform kWrong("wrong");
    ASSERT_TRUE(EncodeToFile(MakeFileBuffer(kSampleFontBytes), Path("f.enc").c_str(), kRight));
    FileBuffer kDecoded;
    ASSERT_TRUE(DecodeFromFile(kDecoded, Path("f.enc").c_str(), kWrong));
    EXPECT_EQ(kDecoded.size, kSampleFontBytes.size());
    EXPECT_NE(BufferBytes(kDecoded), kSampleFontBytes);
}

TEST_F(FileBufferTest, EmptyInputOrKeyFailsAndWritesNoFile)
{
    KeyedXorTransform kTransform("key");
    KeyedXorTransform kNoKey("");
    // The constructor accepts null and has no way to report it, so the failure appears at the
    // encode call.
    KeyedXorTransform kNullKey(nullptr);
    // Two kinds of empty input: a buffer that was never sized, and one resized to 0.
    EXPECT_FALSE(EncodeToFile(FileBuffer(), Path("a.enc").c_str(), kTransform));
    EXPECT_FALSE(EncodeToFile(MakeFileBuffer({}), Path("b.enc").c_str(), kTransform));  // size 0
    EXPECT_FALSE(EncodeToFile(MakeFileBuffer(kSampleFontBytes), Path("c.enc").c_str(), kNoKey));
    EXPECT_FALSE(EncodeToFile(MakeFileBuffer(kSampleFontBytes), Path("d.enc").c_str(), kNullKey));
    for (const char* pcName : {"a.enc", "b.enc", "c.enc", "d.enc"})
        EXPECT_FALSE(fs::exists(m_kRoot / pcName)) << pcName;

    FileBuffer kOut = MakeFileBuffer({5});
    // This file decodes well with a usable key, as OneZeroByteDecodesToEmpty shows, so the refusal
    // here is down to the key.
    WriteBytes("one.enc", {0x00});
    EXPECT_FALSE(DecodeFromFile(kOut, Path("one.enc").c_str(), kNoKey));
    EXPECT_FALSE(kTransform.Decode(kOut, FileBuffer()));
    EXPECT_EQ(BufferBytes(kOut), (std::vector<uint8_t>{5}));
}

TEST_F(FileBufferTest, BadCheckByteFailsAndLeavesOutput)
{
    KeyedXorTransform kTransform("key");
    ASSERT_TRUE(EncodeToFile(MakeFileBuffer(kSampleFontBytes), Path("f.enc").c_str(), kTransform));
    FileBuffer kFile;
    ASSERT_TRUE(kFile.ReadFile(Path("f.enc").c_str()));
    // Flipping one bit of the last byte leaves the content intact but makes the stored sum differ
    // from the computed one.
    kFile.data[kFile.size - 1] ^= 0x01;
    ASSERT_TRUE(kFile.WriteFile(Path("f.enc").c_str()));

    // The output holds other bytes beforehand, which proves that the check comes before anything
    // is stored in it. A missing file must spare them as well.
    FileBuffer kOut = MakeFileBuffer({1, 2, 3});
    EXPECT_FALSE(DecodeFromFile(kOut, Path("f.enc").c_str(), kTransform));
    EXPECT_EQ(BufferBytes(kOut), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(DecodeFromFile(kOut, Path("missing.enc").c_str(), kTransform));
    EXPECT_EQ(BufferBytes(kOut), (std::vector<uint8_t>{1, 2, 3}));
}

// The smallest valid file is a lone check byte: the sum of no content is 0, so 0x00 passes and
// 0x01 fails. Encoding can't produce such a file, since it refuses empty input.
TEST_F(FileBufferTest, OneZeroByteDecodesToEmpty)
{
    KeyedXorTransform kTransform("key");
    WriteBytes("one.enc", {0x00});
    FileBuffer kOut = MakeFileBuffer({1, 2, 3});
    ASSERT_TRUE(DecodeFromFile(kOut, Path("one.enc").c_str(), kTransform));
    EXPECT_EQ(kOut.size, 0u);

    WriteBytes("one.enc", {0x01});
    EXPECT_FALSE(DecodeFromFile(kOut, Path("one.enc").c_str(), kTransform));
}

TEST_F(FileBufferTest, KeyIsCutAfter31Characters)
{
    const std::string kLongKey(40, 'k');
    KeyedXorTransform kLong(kLongKey.c_str());
    // The stored key holds at most 31 characters, so nine of the forty are dropped.
    EXPECT_EQ(std::string(kLong.key), kLongKey.substr(0, 31));

    // 31 'k' then 9 other characters: only the first 31 count, so it enciphers as 31 'k'.
    KeyedXorTransform kCut((std::string(31, 'k') + "zzzzzzzzz").c_str());
    FileBuffer kA, kB;
    // 64 bytes run past the full 40-character key, so if the trailing z's counted, the two results
    // would differ from the 32nd byte on.
    const FileBuffer kPlain = MakeFileBuffer(std::vector<uint8_t>(64, 0x5A));
    ASSERT_TRUE(kLong.Encode(kA, kPlain));
    ASSERT_TRUE(kCut.Encode(kB, kPlain));
    EXPECT_EQ(BufferBytes(kA), BufferBytes(kB));
}

// Input and output are the same buffer while the size goes from 13 to 14 and back. The transform
// must therefore not release or resize the output before it has finished reading the input.
TEST_F(FileBufferTest, TransformWorksInPlace)
{
    KeyedXorTransform kTransform("inplace");
    FileBuffer kBuffer = MakeFileBuffer(kSampleFontBytes);
    ASSERT_TRUE(kTransform.Encode(kBuffer, kBuffer));
    EXPECT_EQ(kBuffer.size, kSampleFontBytes.size() + 1);
    ASSERT_TRUE(kTransform.Decode(kBuffer, kBuffer));
    EXPECT_EQ(BufferBytes(kBuffer), kSampleFontBytes);
}
