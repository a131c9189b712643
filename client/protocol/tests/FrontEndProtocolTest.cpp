// The front-end road's requests and readers: the world-manager login (3/15), the avatar list
// (3/20) with its clamps, the start/delete/rename requests, the 818-byte zone login (6/1), the
// answers' short forms and the link record.
#include "client/protocol/FrontEndProtocol.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Makes one 121-byte avatar record with the fields these tests need: a first byte that differs by
// slot, the name at 4 and the slot at 22. The name is cut to 16 bytes so that it cannot run into
// the slot.
std::vector<uint8_t> Avatar(uint8_t ucSlot, const char* pcName)
{
    std::vector<uint8_t> kRecord(121, 0);
    kRecord[0] = static_cast<uint8_t>(0x10 + ucSlot);
    std::memcpy(kRecord.data() + 4, pcName, std::min<size_t>(std::strlen(pcName), 16));
    kRecord[22] = ucSlot;
    return kRecord;
}

// The count is written as given and not derived from the records, which lets a case claim more
// avatars than its bytes hold.
std::vector<uint8_t> CharList(uint16_t usUser, uint8_t ucCount, const std::vector<std::vector<uint8_t>>& kRecords)
{
    std::vector<uint8_t> kPayload = {static_cast<uint8_t>(usUser & 0xFF), static_cast<uint8_t>(usUser >> 8), ucCount};
    for (const auto& kRecord : kRecords)
        kPayload.insert(kPayload.end(), kRecord.begin(), kRecord.end());
    return kPayload;
}
} // namespace

TEST(FrontEndProtocolTest, WorldLoginCarriesThePaddedIdAndTheKey)
{
    uint8_t aucKey[64];
    for (int i = 0; i < 64; ++i)
        aucKey[i] = static_cast<uint8_t>(0xA0 + i);
    uint8_t aucOut[kWorldLoginReqSize];
    // The buffer starts as 0xEE so that the zeros expected behind the ID must have been written by
    // the builder.
    std::memset(aucOut, 0xEE, sizeof(aucOut));
    ASSERT_EQ(BuildWorldLoginReq("sample", aucKey, aucOut), 82u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(aucOut), 6), "sample");
    for (size_t i = 6; i < 18; ++i)
        EXPECT_EQ(aucOut[i], 0) << i;
    // The key follows the 18-byte ID field directly, and 18 + 64 gives the 82 bytes.
    EXPECT_EQ(std::memcmp(aucOut + 18, aucKey, 64), 0);

    // An ID of more than 18 characters is cut to its field; the reader gives it back terminated.
    BuildWorldLoginReq("abcdefghijklmnopqrstuvwxyz", aucKey, aucOut);
    ByteReader kReader(aucOut, sizeof(aucOut));
    WorldLoginReq kReq;
    ASSERT_TRUE(ReadWorldLoginReq(kReader, kReq));
    EXPECT_STREQ(kReq.acAccountId, "abcdefghijklmnopqr");
    EXPECT_EQ(std::memcmp(kReq.aucKey, aucKey, 64), 0);
    // One byte short of 82: the key is incomplete, so the whole request must be refused.
    ByteReader kShort(aucOut, 81);
    EXPECT_FALSE(ReadWorldLoginReq(kShort, kReq));
}

TEST(FrontEndProtocolTest, AvatarListIsClampedAndSlotsChecked)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kPayload;
        int iKept;
        // The slots expected at byte 22 of the kept records, in the order they are kept.
        std::vector<uint8_t> kSlots;
    };
    // Bad entries are dropped one by one without failing the list. A count of 3 with two records
    // keeps two, and slots 9 and 255 are passed over while slot 1 stays. In the last case the
    // refused slot 4 does not use up one of the four places, so the four records after it are all
    // kept.
    const std::vector<Case> kCases = {
        {"none", CharList(7, 0, {}), 0, {}},
        {"four of six", CharList(7, 6, {Avatar(0, "a"), Avatar(1, "b"), Avatar(2, "c"), Avatar(3, "d"), Avatar(0, "e"),
                                        Avatar(1, "f")}),
         4, {0, 1, 2, 3}},
        {"count beyond the bytes", CharList(7, 3, {Avatar(2, "a"), Avatar(0, "b")}), 2, {2, 0}},
        {"slot out of range", CharList(7, 3, {Avatar(9, "x"), Avatar(1, "b"), Avatar(255, "y")}), 1, {1}},
        {"slot given twice", CharList(7, 2, {Avatar(3, "a"), Avatar(3, "b")}), 1, {3}},
        {"more than four valid after a bad one",
         CharList(7, 5, {Avatar(4, "x"), Avatar(0, "a"), Avatar(1, "b"), Avatar(2, "c"), Avatar(3, "d")}), 4,
         {0, 1, 2, 3}},
    };
    for (const Case& kCase : kCases)
    {
        ByteReader kReader(kCase.kPayload.data(), kCase.kPayload.size());
        CharListAck kAck;
        ASSERT_TRUE(ReadCharListAck(kReader, kAck)) << kCase.pcName;
        EXPECT_EQ(kAck.usUserNumber, 7) << kCase.pcName;
        ASSERT_EQ(kAck.iCount, kCase.iKept) << kCase.pcName;
        // The kept records lie packed in one byte array, so dropped ones must leave no gap; record
        // i starts at 121 x i.
        ASSERT_EQ(kAck.kRecords.size(), 121u * kCase.iKept) << kCase.pcName;
        // Arrival order must survive: slots 2 and 0 come back as 2, 0 and are not sorted.
        for (int i = 0; i < kAck.iCount; ++i)
            EXPECT_EQ(kAck.kRecords[121 * i + 22], kCase.kSlots[i]) << kCase.pcName << " record " << i;
    }
    // Two bytes hold the user number but not the count, so even the three-byte head is incomplete
    // and the read fails.
    const uint8_t aucShort[2] = {1, 0};
    ByteReader kShort(aucShort, sizeof(aucShort));
    CharListAck kAck;
    EXPECT_FALSE(ReadCharListAck(kShort, kAck));
}

TEST(FrontEndProtocolTest, ZoneLoginIs818BytesForAnyName)
{
    std::string kDigests[kDigestCount];
    const char* apcDigests[kDigestCount] = {};
    for (int i = 0; i < kDigestCount; ++i)
    {
        // Each digest repeats its own letter, so one written to the wrong place shows up in the
        // comparison. The strings must outlive the pointers taken from them.
        kDigests[i] = std::string(32, static_cast<char>('a' + (i % 26)));
        apcDigests[i] = kDigests[i].c_str();
    }
    // An empty name, a short one and one of exactly 16 letters, which leaves no room for a
    // terminator in the field.
    const char* apcNames[] = {"", "Al", "SixteenLettersXY"};
    for (const char* pcName : apcNames)
    {
        uint8_t aucName[16] = {};
        std::memcpy(aucName, pcName, std::strlen(pcName));
        uint8_t aucOut[kZoneLoginReqSize];
        ASSERT_EQ(BuildZoneLoginReq(0x1234, aucName, apcDigests, aucOut), 818u);
        EXPECT_EQ(aucOut[0], 0x34);
        EXPECT_EQ(aucOut[1], 0x12);
        EXPECT_EQ(std::memcmp(aucOut + 2, aucName, 16), 0);
        // The last digest begins at 18 + 24 x 32 = 786 and its 32 bytes end at 818, the end of the
        // request. The 18 is the 16-bit number plus the name field.
        EXPECT_EQ(std::memcmp(aucOut + 18 + 24 * 32, kDigests[24].data(), 32), 0);
        ByteReader kReader(aucOut, sizeof(aucOut));
        ZoneLoginReq kReq;
        ASSERT_TRUE(ReadZoneLoginReq(kReader, kReq));
        // For the 16-letter name this also shows that the reader adds a terminator the bytes do
        // not carry.
        EXPECT_STREQ(kReq.acName, pcName);
        EXPECT_EQ(std::string(kReq.aacDigests[7]), kDigests[7]);
    }
}

TEST(FrontEndProtocolTest, SlotAndRenameRequests)
{
    uint8_t aucSlot[1];
    EXPECT_EQ(BuildSlotReq(2, aucSlot), 1u);
    EXPECT_EQ(aucSlot[0], 2);
    uint8_t aucRename[kRenameReqSize];
    ASSERT_EQ(BuildRenameReq(3, "NewNameThatIsTooLong", aucRename), 17u);
    EXPECT_EQ(aucRename[0], 3);
    // The slot byte is followed by 16 name bytes, 17 in all, and the longer name is cut to that
    // field.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(aucRename + 1), 16), "NewNameThatIsToo");
    // The buffer still holds the longer name, so the zeros checked at 3 and 16 prove that the rest
    // of the field is cleared.
    BuildRenameReq(1, "Bo", aucRename);
    EXPECT_EQ(aucRename[2], 'o');
    EXPECT_EQ(aucRename[3], 0);
    EXPECT_EQ(aucRename[16], 0);
}

TEST(FrontEndProtocolTest, AnswersShorterThanTheirLayoutAreDropped)
{
    const std::vector<uint8_t> kBytes(40, 0x41);
    struct Case
    {
        const char* pcName;
        // The exact payload length of the message. The loop expects success at this length and
        // failure at one byte less, so it must change together with the layout.
        size_t uiWhole;
        bool (*pfnRead)(ByteReader&);
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in the table.
    const Case kCases[] = {
        {"4/3", 18, [](ByteReader& r) { ZoneAddressAck k; return ReadZoneAddressAck(r, k); }},
        {"5/16", 19, [](ByteReader& r) { RenameAck k; return ReadAvatarRenameAck(r, k); }},
        {"45/12", 19, [](ByteReader& r) { RenameAck k; return ReadRenameResultAck(r, k); }},
        {"6/4", 3, [](ByteReader& r) { ZoneLoginFail k; return ReadZoneLoginFail(r, k); }},
        {"31/7", 4, [](ByteReader& r) { PrisonState k; return ReadPrisonState(r, k); }},
    };
    for (const Case& kCase : kCases)
    {
        ByteReader kWhole(kBytes.data(), kCase.uiWhole);
        EXPECT_TRUE(kCase.pfnRead(kWhole)) << kCase.pcName;
        ByteReader kShort(kBytes.data(), kCase.uiWhole - 1);
        EXPECT_FALSE(kCase.pfnRead(kShort)) << kCase.pcName;
    }
    // A 16-byte address without a terminator comes out terminated.
    ByteReader kReader(kBytes.data(), 18);
    ZoneAddressAck kAck;
    ASSERT_TRUE(ReadZoneAddressAck(kReader, kAck));
    // All 16 address bytes are 0x41, so a length of 16 shows that the terminator sits behind the
    // field and costs no character.
    EXPECT_EQ(std::strlen(kAck.acAddress), 16u);
    EXPECT_EQ(kAck.usPort, 0x4141);
}

TEST(FrontEndProtocolTest, LinkRecordRoundTrip)
{
    LinkRecord kRecord;
    kRecord.usMapIndex = 12;
    // Above the largest signed 32-bit value, so a signed step on the way would be noticed.
    kRecord.uiX = 4000000000u;
    kRecord.uiY = 1234;
    std::strcpy(kRecord.acAddress, "127.0.0.1");
    kRecord.usPort = 9130;
    kRecord.usUserNumber = 77;
    uint8_t aucBytes[kLinkRecordSize];
    ASSERT_EQ(BuildLinkRecord(kRecord, aucBytes), 30u);
    EXPECT_EQ(aucBytes[0], 12);
    // The port starts after 2 + 4 + 4 + 16 = 26 bytes; its low byte comes first, 0xAA for 9130.
    EXPECT_EQ(aucBytes[26], 9130 & 0xFF);
    LinkRecord kRead;
    ASSERT_TRUE(ReadLinkRecord(aucBytes, sizeof(aucBytes), kRead));
    EXPECT_EQ(kRead.usMapIndex, 12);
    EXPECT_EQ(kRead.uiX, 4000000000u);
    EXPECT_EQ(kRead.uiY, 1234u);
    EXPECT_STREQ(kRead.acAddress, "127.0.0.1");
    EXPECT_EQ(kRead.usPort, 9130);
    EXPECT_EQ(kRead.usUserNumber, 77);
    EXPECT_FALSE(ReadLinkRecord(aucBytes, 29, kRead));
    LinkRecord kChange;
    // A map change uses the first ten bytes of the same layout, the map index and both
    // coordinates. The address must stay empty even though the buffer has one further on.
    ASSERT_TRUE(ReadMapChangeRecord(aucBytes, 10, kChange));
    EXPECT_EQ(kChange.uiY, 1234u);
    EXPECT_EQ(kChange.acAddress[0], '\0');
    EXPECT_FALSE(ReadMapChangeRecord(aucBytes, 9, kChange));
}
