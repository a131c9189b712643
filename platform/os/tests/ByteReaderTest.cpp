/*
 * Checks the byte reader and writer against each other and against hand-written bytes. The first
 * test sends each value through the writer and reads it back in the same order; the others feed
 * short, over-long or empty input. Both classes keep a failure once it has happened, so the tests
 * use a new object wherever a clean state is needed, and the order of calls within a test matters.
 */
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

TEST(ByteReaderTest, RoundTripsEveryFieldKindThroughTheWriter)
{
    ByteWriter kOut;
    kOut.U8(0xAB);
    kOut.I16(-2);
    kOut.U32(0x01020304u);
    kOut.I64(-5);
    kOut.F32(1.5f);
    kOut.F64(-0.25);
    kOut.U16BE(0x1234);
    kOut.U32BE(0xA1B2C3D4u);
    // The field takes 6 bytes for 3 letters; the read below must name the same width, or the
    // fields after it would be read from the wrong place.
    kOut.FieldText("abc", 6);
    kOut.TerminatedText("zero");
    kOut.CountedText8("x");
    kOut.CountedText16("yy");
    kOut.CountedText32("zzz");
    ASSERT_TRUE(kOut.Ok());
    const std::vector<uint8_t> kBytes = kOut.Release();
    EXPECT_EQ(kBytes[1], 0xFE);  // little-endian low byte first
    // One byte and then two come before the U32, so offset 3 holds its low byte, 0x04.
    EXPECT_EQ(kBytes[3], 0x04);

    ByteReader kIn(kBytes.data(), kBytes.size());
    EXPECT_EQ(kIn.U8(), 0xAB);
    EXPECT_EQ(kIn.I16(), -2);
    EXPECT_EQ(kIn.U32(), 0x01020304u);
    EXPECT_EQ(kIn.I64(), -5);
    EXPECT_EQ(kIn.F32(), 1.5f);
    EXPECT_EQ(kIn.F64(), -0.25);
    EXPECT_EQ(kIn.U16BE(), 0x1234);
    EXPECT_EQ(kIn.U32BE(), 0xA1B2C3D4u);
    EXPECT_EQ(kIn.FieldText(6), "abc");
    EXPECT_EQ(kIn.TerminatedText(), "zero");
    EXPECT_EQ(kIn.CountedText8(), "x");
    EXPECT_EQ(kIn.CountedText16(), "yy");
    EXPECT_EQ(kIn.CountedText32(), "zzz");
    EXPECT_TRUE(kIn.Ok());
    EXPECT_TRUE(kIn.AtEnd());
}

TEST(ByteReaderTest, AShortReadFailsStickilyAndMovesNothing)
{
    const uint8_t aucData[] = {1, 2, 3};
    ByteReader kIn(aucData, sizeof(aucData));
    EXPECT_EQ(kIn.U16(), 0x0201);
    EXPECT_EQ(kIn.U32(), 0u);  // one byte left
    EXPECT_TRUE(kIn.Failed());
    // The failed U32 took nothing: the position is still 2, just after the U16.
    EXPECT_EQ(kIn.Position(), 2u);
    EXPECT_EQ(kIn.U8(), 0u);  // the byte left is not handed out after the failure
    // One byte is still unread, yet a failed reader reports none left, so a loop on the bytes left
    // ends.
    EXPECT_EQ(kIn.Remaining(), 0u);
    EXPECT_TRUE(kIn.Rest().empty());
    uint8_t aucDest[2] = {9, 9};
    EXPECT_FALSE(kIn.Bytes(aucDest, 2));
    // A refused copy clears the destination: the 9 set above is now 0.
    EXPECT_EQ(aucDest[0], 0);
}

TEST(ByteReaderTest, TextsAreBoundedByTheirLimitsAndTheBytesLeft)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kBytes;
        size_t uiMax;
        bool bOk;
    };
    const Case akCases[] = {
        {"no terminator", {'a', 'b'}, SIZE_MAX, false},
        {"terminated", {'a', 'b', 0}, SIZE_MAX, true},
        {"longer than allowed", {'a', 'b', 'c', 0}, 2, false},
        {"empty input", {}, SIZE_MAX, false},
    };
    for (const Case& kCase : akCases)
    {
        ByteReader kIn(kCase.kBytes.data(), kCase.kBytes.size());
        // Only the state matters here, so the text is dropped. With a limit of 2, "abc" fails
        // although its terminator is there.
        kIn.TerminatedText(kCase.uiMax);
        EXPECT_EQ(kIn.Ok(), kCase.bOk) << kCase.pcName;
    }

    const uint8_t aucCounted[] = {5, 'a', 'b'};  // claims 5 bytes, holds 2
    ByteReader kCounted(aucCounted, sizeof(aucCounted));
    EXPECT_EQ(kCounted.CountedText8(), "");
    EXPECT_TRUE(kCounted.Failed());

    const uint8_t aucLimited[] = {3, 'a', 'b', 'c'};
    ByteReader kLimited(aucLimited, sizeof(aucLimited));
    // All 3 counted bytes are present; the limit of 2 alone makes this fail.
    kLimited.CountedText8(2);
    EXPECT_TRUE(kLimited.Failed());
}

TEST(ByteReaderTest, FieldTextIntoABufferIsCutAndTerminated)
{
    const uint8_t aucField[8] = {'h', 'e', 'l', 'l', 'o', 'w', 'o', 'r'};  // no terminator
    ByteReader kIn(aucField, sizeof(aucField));
    char acDest[4];
    // The field's 8 bytes are used up although only 3 letters and a terminator fit the buffer, so
    // the reader ends at the end of the data.
    ASSERT_TRUE(kIn.FieldText(acDest, sizeof(acDest), 8));
    EXPECT_STREQ(acDest, "hel");
    EXPECT_TRUE(kIn.AtEnd());
    EXPECT_FALSE(kIn.FieldText(acDest, sizeof(acDest), 1));
    // A failed read leaves an empty string, not the "hel" of the read before.
    EXPECT_STREQ(acDest, "");
}

TEST(ByteReaderTest, ClampCountTakesTheSmallestOfCountPlacesAndBytesLeft)
{
    std::array<uint8_t, 10> aucData{};
    ByteReader kIn(aucData.data(), aucData.size());
    EXPECT_EQ(kIn.ClampCount(3, 2, 50), 3u);
    EXPECT_EQ(kIn.ClampCount(100, 2, 50), 5u);        // 10 bytes hold 5 pairs
    EXPECT_EQ(kIn.ClampCount(100, 1, 4), 4u);         // places
    EXPECT_EQ(kIn.ClampCount(UINT64_MAX, 0, 7), 7u);  // size 0: places bound it
}

TEST(ByteReaderTest, SubReadersSeekAndSkipStayInsideTheirBytes)
{
    const uint8_t aucData[] = {1, 2, 3, 4, 5};
    ByteReader kIn(aucData, sizeof(aucData));
    // The parent moves past the 2 bytes it hands out. The sub-reader running out does not fail the
    // parent, whose next byte is 3.
    ByteReader kSub = kIn.Sub(2);
    EXPECT_EQ(kSub.U16(), 0x0201);
    EXPECT_EQ(kSub.U8(), 0);
    EXPECT_TRUE(kSub.Failed());
    EXPECT_TRUE(kIn.Ok());
    EXPECT_EQ(kIn.U8(), 3);
    EXPECT_TRUE(kIn.Seek(5));
    EXPECT_TRUE(kIn.AtEnd());
    EXPECT_FALSE(kIn.Skip(1));
    ByteReader kOther(aucData, sizeof(aucData));
    // Asking for 6 of 5 bytes fails both the sub-reader and the parent.
    EXPECT_FALSE(kOther.Sub(6).Ok());
    EXPECT_TRUE(kOther.Failed());
    ByteReader kEmpty;
    // Asking a reader without data for nothing is no failure.
    EXPECT_TRUE(kEmpty.Skip(0));
    EXPECT_TRUE(kEmpty.Span(0).empty());
    EXPECT_TRUE(kEmpty.Ok());
}

TEST(ByteWriterTest, AFixedWriterNeverWritesPastItsBytes)
{
    std::array<uint8_t, 5> aucOut{};
    ByteWriter kOut{std::span<uint8_t>(aucOut)};
    kOut.U32(0x11223344u);
    kOut.U16(0xFFFF);  // does not fit: nothing of it is written
    EXPECT_FALSE(kOut.Ok());
    // The U32 filled 4 of the 5 bytes; the refused U16 leaves the size at 4 and the fifth byte at
    // 0. The U8 would fit, but comes after the failure.
    EXPECT_EQ(kOut.Size(), 4u);
    EXPECT_EQ(aucOut[4], 0);
    kOut.U8(7);  // sticky
    EXPECT_EQ(aucOut[4], 0);

    ByteWriter kPatch;
    kPatch.U32(0);
    kPatch.PatchU32(0, 42);
    // Two bytes at offset 3 would cover offsets 3 and 4, and only 0 to 3 are written. The earlier
    // patch stays in place.
    kPatch.PatchU16(3, 1);  // beyond the bytes written
    EXPECT_FALSE(kPatch.Ok());
    EXPECT_EQ(kPatch.Bytes()[0], 42);

    ByteWriter kLong;
    // A one-byte count reaches 255 at most, so 300 letters can't be written.
    kLong.CountedText8(std::string(300, 'a'));
    EXPECT_FALSE(kLong.Ok());
}
