/*
 * Checks the stream base that passes reads and writes through replaceable functions, with or
 * without byte swapping, and the helpers for dwords, lines and text built on it. A recording
 * subclass shows what arrives at the plain functions after swapping, and a memory stream supplies
 * real bytes. Component sizes travel with a call as a list that is repeated over the data. Several
 * expected values are those of a little-endian machine, where swapping turns big-endian data into
 * native values.
 */
#include "engine/core/system/EngineStreamBase.h"

#include "engine/core/system/EngineMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A stream that records what reaches its plain functions and refuses writes past a limit.
class RecordingStream : public EngineStreamBase
{
public:
    // The base gets the two static functions and calls them with the stream as the first argument;
    // the default limit is far beyond what the tests write.
    explicit RecordingStream(uint32_t uiWriteLimit = UINT32_MAX)
        : EngineStreamBase(&RecordRead, &RecordWrite), m_uiWriteLimit(uiWriteLimit)
    {
    }
    bool IsGood() const override { return true; }

    std::vector<unsigned char> m_kWritten;
    std::vector<unsigned char> m_kToRead;
    size_t m_uiReadPos = 0;
    std::vector<uint32_t> m_kLastSizes;

private:
    static uint32_t RecordRead(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                               const uint32_t* puiSizes, uint32_t uiCount)
    {
        RecordingStream& kSelf = *static_cast<RecordingStream*>(pkStream);
        kSelf.m_kLastSizes.assign(puiSizes, puiSizes + uiCount);
        const size_t uiLeft = kSelf.m_kToRead.size() - kSelf.m_uiReadPos;
        const uint32_t uiCopy = static_cast<uint32_t>(uiByteCount < uiLeft ? uiByteCount : uiLeft);
        std::memcpy(pvBuffer, kSelf.m_kToRead.data() + kSelf.m_uiReadPos, uiCopy);
        kSelf.m_uiReadPos += uiCopy;
        return uiCopy;
    }
    static uint32_t RecordWrite(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                                const uint32_t* puiSizes, uint32_t uiCount)
    {
        RecordingStream& kSelf = *static_cast<RecordingStream*>(pkStream);
        kSelf.m_kLastSizes.assign(puiSizes, puiSizes + uiCount);
        // All or nothing: a write that would cross the limit stores no byte. With a limit of 3, a
        // single six-byte write would give 0.
        if (kSelf.m_kWritten.size() + uiByteCount > kSelf.m_uiWriteLimit)
            return 0;
        const unsigned char* puc = static_cast<const unsigned char*>(pvBuffer);
        kSelf.m_kWritten.insert(kSelf.m_kWritten.end(), puc, puc + uiByteCount);
        return uiByteCount;
    }
    uint32_t m_uiWriteLimit;
};

std::vector<unsigned char> Sequence(size_t n)
{
    std::vector<unsigned char> k(n);
    for (size_t i = 0; i < n; ++i)
        k[i] = static_cast<unsigned char>(i + 1);
    return k;
}
}

TEST(SwapComponentsTest, Table)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint32_t> kSizes;
        size_t uiBytes;
        std::vector<unsigned char> kExpected;
    };
    // The list {2, 4} over 12 bytes swaps 2, 4, 2 and 4 bytes in turn. A tail shorter than its
    // component, such as bytes 5 and 6 under {4}, is left alone, and a list of zeros must end
    // without looping forever.
    const std::vector<Case> kCases = {
        {"three words", {4}, 12, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}},
        {"shorts", {2}, 6, {2, 1, 4, 3, 6, 5}},
        {"one eight-byte value", {8}, 8, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"bytes stay", {1}, 4, {1, 2, 3, 4}},
        {"odd size stays", {3}, 6, {1, 2, 3, 4, 5, 6}},
        {"list cycles", {2, 4}, 12, {2, 1, 6, 5, 4, 3, 8, 7, 12, 11, 10, 9}},
        {"byte then word", {1, 4}, 10, {1, 5, 4, 3, 2, 6, 10, 9, 8, 7}},
        {"partial last component stays", {4}, 6, {4, 3, 2, 1, 5, 6}},
        {"zero sizes are passed over", {0, 2}, 4, {2, 1, 4, 3}},
        {"all zero sizes change nothing", {0}, 4, {1, 2, 3, 4}},
        {"no list changes nothing", {}, 4, {1, 2, 3, 4}},
    };
    for (const Case& kCase : kCases)
    {
        std::vector<unsigned char> kBytes = Sequence(kCase.uiBytes);
        // An empty list is passed as null, since data() of an empty vector need not be null.
        SwapComponents(kBytes.data(), static_cast<uint32_t>(kBytes.size()),
                       kCase.kSizes.empty() ? nullptr : kCase.kSizes.data(),
                       static_cast<uint32_t>(kCase.kSizes.size()));
        EXPECT_EQ(kBytes, kCase.kExpected) << kCase.pcName;
    }
}

TEST(EngineStreamBaseTest, SwappedReadPutsComponentsInMachineOrder)
{
    const unsigned char aucBigEndian[] = {0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB};
    EngineMemoryStream kStream(aucBigEndian, sizeof(aucBigEndian));
    EXPECT_FALSE(kStream.GetEndianSwap());
    kStream.SetEndianSwap(true);
    EXPECT_TRUE(kStream.GetEndianSwap());

    uint32_t uiValue = 0;
    // The bytes 01 02 03 04 are reversed to 04 03 02 01, which a little-endian machine reads as
    // 0x01020304.
    EXPECT_EQ(StreamReadDword(&kStream, &uiValue), 4u);
    EXPECT_EQ(uiValue, 0x01020304u);

    uint16_t usValue = 0;
    const uint32_t uiShort = 2;
    EXPECT_EQ(kStream.Read(&usValue, 2, &uiShort, 1), 2u);
    EXPECT_EQ(usValue, 0xAABBu);
}

TEST(EngineStreamBaseTest, SwappedWriteLeavesCallersDataUnchanged)
{
    // Large enough to go past the small copy kept on the stack.
    std::vector<uint32_t> kValues(300);
    for (size_t i = 0; i < kValues.size(); ++i)
        kValues[i] = 0x11220000u + static_cast<uint32_t>(i);
    const std::vector<uint32_t> kOriginal = kValues;

    // One value is 4 bytes and 300 are 1200, so both the small and the large path are run.
    for (uint32_t uiCount : {1u, 300u})
    {
        RecordingStream kStream;
        kStream.SetEndianSwap(true);
        ASSERT_EQ(StreamWriteDwords(&kStream, kValues.data(), uiCount), uiCount * 4);
        EXPECT_EQ(kValues, kOriginal);
        ASSERT_EQ(kStream.m_kWritten.size(), uiCount * 4u);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const unsigned char* puc = kStream.m_kWritten.data() + i * 4;
            EXPECT_EQ(puc[0], 0x11);
            EXPECT_EQ(puc[1], 0x22);
            EXPECT_EQ(puc[2], static_cast<unsigned char>(i >> 8));
            EXPECT_EQ(puc[3], static_cast<unsigned char>(i));
        }
        EXPECT_EQ(kStream.m_kLastSizes, (std::vector<uint32_t>{4}));
    }
}

TEST(EngineStreamBaseTest, SwapOffRestoresThePlainFunctions)
{
    RecordingStream kStream;
    kStream.SetEndianSwap(true);
    // Swapping must go back to the functions given to the constructor, so the value arrives in the
    // machine's own byte order, low byte first.
    kStream.SetEndianSwap(false);
    EXPECT_FALSE(kStream.GetEndianSwap());
    const uint32_t uiValue = 0x01020304u;
    StreamWriteDword(&kStream, &uiValue);
    EXPECT_EQ(kStream.m_kWritten, (std::vector<unsigned char>{0x04, 0x03, 0x02, 0x01}));
}

TEST(EngineStreamBaseTest, DwordAndByteHelpers)
{
    EngineMemoryStream kOut;
    kOut.SetEndianSwap(true);
    const uint32_t auiValues[3] = {1, 0x80000000u, 0xDEADBEEFu};
    EXPECT_EQ(StreamWriteDwords(&kOut, auiValues, 3), 12u);
    const unsigned char aucBytes[3] = {'x', 'y', 'z'};
    // No size list is given, so these bytes go out unswapped even with swapping on.
    EXPECT_EQ(kOut.Write(aucBytes, 3), 3u);

    // A view into kOut's own buffer, so nothing may be added to kOut while kIn is in use, as
    // growth could move the block.
    EngineMemoryStream kIn(kOut.GetData(), kOut.GetSize());
    // Stored big-endian by the swapping writer.
    EXPECT_EQ(kOut.GetData()[3], 1);
    kIn.SetEndianSwap(true);
    uint32_t auiRead[3] = {};
    EXPECT_EQ(StreamReadDwords(&kIn, auiRead, 3), 12u);
    EXPECT_EQ(auiRead[0], 1u);
    EXPECT_EQ(auiRead[1], 0x80000000u);
    EXPECT_EQ(auiRead[2], 0xDEADBEEFu);
    char acText[4] = {};
    EXPECT_EQ(StreamReadBytes(&kIn, acText, 3), 3u);
    EXPECT_STREQ(acText, "xyz");
    EXPECT_EQ(StreamReadBytes(&kIn, acText, 3), 0u);

    // A count whose byte size does not fit 32 bits moves nothing.
    EXPECT_EQ(StreamReadDwords(&kIn, auiRead, 0x40000000u), 0u);
    // In 32 bits 0x40000001 * 4 wraps to 4, so without a check one value would be written and the
    // call would look successful.
    EXPECT_EQ(StreamWriteDwords(&kOut, auiValues, 0x40000001u), 0u);
    EXPECT_EQ(StreamReadDword(nullptr, auiRead), 0u);
}

TEST(EngineStreamBaseTest, ReadLineDropsCarriageReturnsAndConsumesTheLineFeed)
{
    const char acData[] = "ab\r\ncd";
    EngineMemoryStream kStream(acData, 6);
    char acLine[16];
    // The count is of bytes consumed, not characters kept: a, b, the carriage return and the line
    // feed make 4. With room for text in the buffer, a count of 0 means the end.
    EXPECT_EQ(ReadLine(&kStream, acLine, sizeof(acLine)), 4u);
    EXPECT_STREQ(acLine, "ab");
    EXPECT_EQ(ReadLine(&kStream, acLine, sizeof(acLine)), 2u);
    EXPECT_STREQ(acLine, "cd");
    EXPECT_EQ(ReadLine(&kStream, acLine, sizeof(acLine)), 0u);
    EXPECT_STREQ(acLine, "");
}

TEST(EngineStreamBaseTest, ReadLineStopsAtTheBufferSize)
{
    const char acData[] = "abcdef\nxy";
    EngineMemoryStream kStream(acData, 9);
    char acLine[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(ReadLine(&kStream, acLine, 4), 3u);
    EXPECT_STREQ(acLine, "abc");
    // The buffer is full before the line feed, which is left for the next call.
    EXPECT_EQ(ReadLine(&kStream, acLine, 4), 3u);
    EXPECT_STREQ(acLine, "def");

    // A buffer below 2 bytes gives an empty text and consumes nothing.
    char acOne[1] = {'?'};
    EXPECT_EQ(ReadLine(&kStream, acOne, 1), 0u);
    EXPECT_EQ(acOne[0], '\0');
    // What is left starts with the line feed, so this call gives an empty text but a count of 1,
    // which tells an empty line from the end.
    EXPECT_EQ(ReadLine(&kStream, acLine, 4), 1u);
    EXPECT_STREQ(acLine, "");
    EXPECT_EQ(ReadLine(&kStream, acLine, 4), 2u);
    EXPECT_STREQ(acLine, "xy");
}

TEST(EngineStreamBaseTest, WriteTextCountsCharactersAndStopsAtAFailedWrite)
{
    EngineMemoryStream kStream;
    EXPECT_EQ(WriteText(&kStream, "File Format\n"), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kStream.GetData()), kStream.GetSize()), "File Format\n");

    RecordingStream kLimited(3);
    // Three of six characters get through the all-or-nothing limit, so the text reaches the stream
    // in smaller pieces and the count shows how far it came.
    EXPECT_EQ(WriteText(&kLimited, "abcdef"), 3u);
    EXPECT_EQ(kLimited.m_kWritten, (std::vector<unsigned char>{'a', 'b', 'c'}));

    const char acData[] = "x";
    EngineMemoryStream kReadOnly(acData, 1);
    EXPECT_EQ(WriteText(&kReadOnly, "abc"), 0u);
    EXPECT_EQ(WriteText(&kStream, nullptr), 0u);
}
