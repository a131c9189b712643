// The login road's byte layouts: the requests the client builds, written out by hand, and the
// readers of the server's answers (whole, short, and with texts that fill their fields).
#include "client/protocol/LoginProtocol.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks the login requests against fixed bytes and feeds whole, short and malformed answers to
// the readers. Builders write into a buffer supplied by the caller and return the number of bytes
// written; readers take a ByteReader and return false on refusal. Bytes copies a raw buffer into a
// vector so that two layouts can be compared in one expectation. The build text goes both ways:
// what the builder writes is read back and must match.
std::vector<uint8_t> Bytes(const uint8_t* pucData, size_t uiSize)
{
    return std::vector<uint8_t>(pucData, pucData + uiSize);
}
} // namespace

TEST(LoginProtocolTest, VersionRequestIsTheYearThenFourTwentySevenZero)
{
    uint8_t aucOut[kVersionReqSize];
    ASSERT_EQ(BuildVersionReq(aucOut), 5u);
    // 2006 = 0x07D6, little-endian.
    EXPECT_EQ(Bytes(aucOut, 5), (std::vector<uint8_t>{0xD6, 0x07, 4, 27, 0}));
}

TEST(LoginProtocolTest, BuildTextRequestIsCountedAndTerminated)
{
    uint8_t aucOut[kBuildTextReqSize];
    ASSERT_EQ(BuildBuildTextReq(aucOut), 30u);
    // The count covers 28 digits and the terminator but not itself, hence 29 in a 30-byte request.
    EXPECT_EQ(aucOut[0], 29);
    EXPECT_EQ(aucOut[29], 0);
    // Skips the count byte and takes a fixed length, so a zero inside the text would be kept and
    // fail the check below.
    const std::string kText(reinterpret_cast<const char*>(aucOut + 1), 28);
    EXPECT_TRUE(IsValidBuildText(kText.c_str())) << kText;
    // What the client writes, the server's reader takes back.
    ByteReader kReader(aucOut, sizeof(aucOut));
    char acText[64];
    ASSERT_TRUE(ReadBuildTextReq(kReader, acText, sizeof(acText)));
    EXPECT_EQ(kText, acText);
    // The reader must also consume the terminator, or a following field would start one byte
    // early.
    EXPECT_TRUE(kReader.AtEnd());
}

TEST(LoginProtocolTest, TokenRequestIsSixtyFiveBytesZeroPadded)
{
    struct Case
    {
        const char* pcName;
        const char* pcToken;
        size_t uiTextBytes;
    };
    // Must outlive the table, which keeps a pointer to its characters.
    const std::string kLong(80, 'T');
    const Case akCases[] = {
        {"no token", nullptr, 0},
        {"empty token", "", 0},
        {"short token", "abc", 3},
        {"token cut at 65", kLong.c_str(), 65},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        uint8_t aucOut[kTokenLoginSize];
        // Filled with a nonzero byte so that padding the builder forgets to write shows up.
        std::memset(aucOut, 0xEE, sizeof(aucOut));
        ASSERT_EQ(BuildTokenLoginReq(kCase.pcToken, aucOut), 65u);
        // Token bytes come first and zeros fill the rest. The null token is never read here
        // because its text length is 0. The 80-character token fills all 65 bytes and leaves no
        // terminator.
        for (size_t i = 0; i < 65; ++i)
            EXPECT_EQ(aucOut[i], i < kCase.uiTextBytes ? static_cast<uint8_t>(kCase.pcToken[i]) : 0) << i;
    }
}

TEST(LoginProtocolTest, WorldSelectRequestIsTheWorldNumber)
{
    uint8_t aucOut[1] = {0};
    ASSERT_EQ(BuildWorldSelectReq(7, aucOut), 1u);
    EXPECT_EQ(aucOut[0], 7);
}

TEST(LoginProtocolTest, ShortAnswersAreRefusedAndLeaveTheOutputAlone)
{
    const uint8_t aucOne[1] = {0x34};
    // A recognisable start value that must still be there after the seed read fails for lack of a
    // second byte.
    uint16_t usValue = 0xBEEF;
    ByteReader kSeed(aucOne, 1);
    EXPECT_FALSE(ReadSeedAck(kSeed, usValue));
    EXPECT_EQ(usValue, 0xBEEF);
    ByteReader kCode(aucOne, 0);
    EXPECT_FALSE(ReadResultCode(kCode, usValue));

    const uint8_t aucStamp[4] = {0xD6, 0x07, 4, 27};
    VersionStamp kStamp;
    // Differs from the 2006 held in the short bytes, so a reader that stores the year before
    // checking the length is caught.
    kStamp.usYear = 1;
    ByteReader kShortStamp(aucStamp, 4);
    EXPECT_FALSE(ReadVersionStamp(kShortStamp, kStamp));
    EXPECT_EQ(kStamp.usYear, 1);

    // One byte short of the 83-byte answer. The filler 6 would appear in ucResult if the reader
    // copied fields before refusing.
    std::vector<uint8_t> kAck(82, 6);
    WorldSelectAck kWorld;
    ByteReader kShortAck(kAck.data(), kAck.size());
    EXPECT_FALSE(ReadWorldSelectAck(kShortAck, kWorld));
    EXPECT_EQ(kWorld.ucResult, 0);
}

TEST(LoginProtocolTest, WorldSelectAnswerReadsEveryFieldAndTerminatesAFullAddress)
{
    std::vector<uint8_t> kAck;
    kAck.push_back(7);
    const char acAddress[] = "123.123.123.1234";  // 16 characters: no terminator on the wire
    kAck.insert(kAck.end(), acAddress, acAddress + 16);
    kAck.push_back(0x23);
    // Low byte first: 0x28 * 256 + 0x23 = 10240 + 35 = 10275.
    kAck.push_back(0x28);  // port 10275
    // Steps of three make the key bytes distinct, and the last one, 63 * 3 = 189, still fits in a
    // byte.
    for (int i = 0; i < 64; ++i)
        kAck.push_back(static_cast<uint8_t>(i * 3));
    // 1 result byte, 16 address bytes, 2 port bytes and 64 key bytes make 83. This checks the
    // test's own layout before the reader is tried.
    ASSERT_EQ(kAck.size(), kWorldSelectAckSize);
    WorldSelectAck kOut;
    ByteReader kReader(kAck.data(), kAck.size());
    ASSERT_TRUE(ReadWorldSelectAck(kReader, kOut));
    EXPECT_EQ(kOut.ucResult, 7);
    // Sixteen address bytes arrive with no terminator, so the reader has to add one, or the
    // comparison would run on past the field.
    EXPECT_STREQ(kOut.acAddress, "123.123.123.1234");
    EXPECT_EQ(kOut.usPort, 10275);
    EXPECT_EQ(kOut.aucWorldKey[0], 0);
    EXPECT_EQ(kOut.aucWorldKey[63], 189);
}

TEST(LoginProtocolTest, BuildTextReaderRefusesMalformedCounts)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kBytes;
    };
    // The count includes the terminator, which must be the last counted byte and the first zero
    // among them. That is why {4, 'A', 0, 'B', 0} fails although it ends in a zero.
    const Case akCases[] = {
        {"empty", {}},
        {"count zero", {0}},
        {"count past the bytes", {5, 'A', 'B', 0}},
        {"no terminator", {3, 'A', 'B', 'C'}},
        {"terminator before the end", {4, 'A', 0, 'B', 0}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ByteReader kReader(kCase.kBytes.data(), kCase.kBytes.size());
        // Starts as "x" so that the empty string checked below proves that a refusal clears the
        // output.
        char acOut[8] = "x";
        EXPECT_FALSE(ReadBuildTextReq(kReader, acOut, sizeof(acOut)));
        EXPECT_STREQ(acOut, "");
    }
    // A long text is cut to the output and stays terminated.
    const std::vector<uint8_t> kLong = {6, 'A', 'B', 'C', 'D', 'E', 0};
    ByteReader kReader(kLong.data(), kLong.size());
    char acOut[4];
    // Too small an output is not an error: four bytes hold "ABC" and the terminator, and the
    // remaining letters are dropped.
    ASSERT_TRUE(ReadBuildTextReq(kReader, acOut, sizeof(acOut)));
    EXPECT_STREQ(acOut, "ABC");
}

TEST(LoginProtocolTest, BuildTextCheck)
{
    // Exactly 28 digits, 0 to 9 or upper-case A to F. The refusals below break this rule one way
    // at a time.
    EXPECT_TRUE(IsValidBuildText("0123456789ABCDEF0123456789AB"));
    EXPECT_FALSE(IsValidBuildText("0123456789abcdef0123456789ab"));  // lower case
    EXPECT_FALSE(IsValidBuildText("0123456789ABCDEF0123456789A"));   // 27 digits
    EXPECT_FALSE(IsValidBuildText("0123456789ABCDEF0123456789ABC"));  // 29 digits
    // The right length, but the last character, G, is not a hexadecimal digit.
    EXPECT_FALSE(IsValidBuildText("0123456789ABCDEF0123456789AG"));
    EXPECT_FALSE(IsValidBuildText(nullptr));
}
