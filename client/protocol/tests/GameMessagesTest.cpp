// The zone messages the in-game state answers itself: ping report offsets, the timestamp echo and
// its session, money, counted stat records and the zone-link record, each whole and short.
#include "client/protocol/GameMessages.h"
#include "client/protocol/GameRequests.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace game_messages_test
{
// Hand-built byte records go through a ByteReader into the message readers, and the tests check
// the decoded values and the refusal of records that are too short. Put32 lays a value into a
// record low byte first, and Get32 takes one back out of an echoed record. The readers return a
// bool and write their results through output arguments, so several tests preload those outputs to
// tell a written value from a leftover one. Byte order and offsets are the contract here: moving a
// field changes the expected numbers.
void Put32(std::vector<uint8_t>& rkData, size_t uiOffset, uint32_t uiValue)
{
    // Byte i takes bits 8*i and up, so 1000 (0x3E8) is stored as E8 03 00 00 whatever the host's
    // byte order.
    for (int i = 0; i < 4; ++i)
        rkData[uiOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
}
uint32_t Get32(const uint8_t* pucData, size_t uiOffset)
{
    uint32_t uiValue = 0;
    // Copying avoids an unaligned read when the offset is not a multiple of four. The result is in
    // host order, so it matches Put32 on a little-endian machine.
    std::memcpy(&uiValue, pucData + uiOffset, 4);
    return uiValue;
}
} // namespace game_messages_test
using namespace game_messages_test;

TEST(GameMessagesTest, PingReportTakesItsTimesFromTheirOffsets)
{
    // Bytes not set below stay zero, so a reader using a wrong offset gets a different difference.
    std::vector<uint8_t> kRecord(kPingRecordSize, 0);
    Put32(kRecord, 0, 7);
    Put32(kRecord, 4, 1000);
    // The times are packed at offsets that are not multiples of four. The expected durations are
    // differences of pairs: 80 - 50 = 30, 300 - 200 = 100 and 14 - 10 = 4.
    Put32(kRecord, 14, 50);
    Put32(kRecord, 18, 80);
    Put32(kRecord, 22, 300);
    Put32(kRecord, 26, 200);
    Put32(kRecord, 38, 10);
    Put32(kRecord, 42, 14);
    ByteReader kReader(kRecord.data(), kRecord.size());
    PingReport kReport;
    // The second argument is the current time; the client time is 1250 minus the 1000 stored at
    // offset 4, which gives 250.
    ASSERT_TRUE(ReadPingReport(kReader, 1250, kReport));
    EXPECT_EQ(kReport.iId, 7);
    EXPECT_EQ(kReport.iClientTime, 250);
    EXPECT_EQ(kReport.iZoneWorkTime, 30);
    EXPECT_EQ(kReport.iZoneTime, 100);
    EXPECT_EQ(kReport.iDbWorkTime, 4);
    EXPECT_EQ(FormatPingReport(kReport),
              "--- NC_MISC_PINGTEST_CLIENT_ZONE_DB --- \nID           :   7\nClientTime   :   250\n"
              "ZoneWorkTime :   30\nZoneTime     :   100\nDBWorkTime   :   4\n"
              "---------------- END ------------------ \n");

    // One byte less than the full record must be refused, even though the fields set above are
    // present.
    ByteReader kShort(kRecord.data(), kPingRecordSize - 1);
    EXPECT_FALSE(ReadPingReport(kShort, 1250, kReport));
}

TEST(GameMessagesTest, TimestampIsStampedIntoTheFirstFreeStampAndRoutedByIt)
{
    // The 0xAB filler shows that bytes outside the two stamps are copied through unchanged.
    std::vector<uint8_t> kRecord(kTimestampSize, 0xAB);
    // A zero stamp counts as free. With both free, the first one is filled and the answer goes to
    // the zone session.
    Put32(kRecord, kTimestampFirst, 0);
    Put32(kRecord, kTimestampSecond, 0);
    uint8_t aucOut[kTimestampSize];
    // Current is neither of the expected routes, so the checks prove that the call sets this
    // value.
    RequestRoute eRoute = RequestRoute::Current;
    {
        ByteReader kReader(kRecord.data(), kRecord.size());
        ASSERT_TRUE(StampTimestamp(kReader, 5555, aucOut, eRoute));
        EXPECT_EQ(eRoute, RequestRoute::Zone);
        EXPECT_EQ(Get32(aucOut, kTimestampFirst), 5555u);
        EXPECT_EQ(Get32(aucOut, kTimestampSecond), 0u);
        EXPECT_EQ(aucOut[0], 0xAB);
        EXPECT_EQ(aucOut[111], 0xAB);
    }
    // With the first stamp taken, the time must go into the second and the route must change to
    // World. The 42 has to survive.
    Put32(kRecord, kTimestampFirst, 42);
    {
        ByteReader kReader(kRecord.data(), kRecord.size());
        ASSERT_TRUE(StampTimestamp(kReader, 6666, aucOut, eRoute));
        EXPECT_EQ(eRoute, RequestRoute::World);
        EXPECT_EQ(Get32(aucOut, kTimestampFirst), 42u);
        EXPECT_EQ(Get32(aucOut, kTimestampSecond), 6666u);
    }
    ByteReader kShort(kRecord.data(), 45);
    EXPECT_FALSE(StampTimestamp(kShort, 1, aucOut, eRoute));
}

TEST(GameMessagesTest, MoneyStatsAndZoneLink)
{
    // Two little-endian halves, low half first: 1 + 2 * 2^32 = 0x200000001. Swapped halves would
    // give 0x100000002.
    const uint8_t aucMoney[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    ByteReader kMoney(aucMoney, 8);
    int64_t iMoney = 0;
    ASSERT_TRUE(ReadMoney(kMoney, iMoney));
    EXPECT_EQ(iMoney, 0x200000001LL);
    ByteReader kShortMoney(aucMoney, 7);
    EXPECT_FALSE(ReadMoney(kShortMoney, iMoney));

    // The count says 3 but only two whole records follow (and a stray byte).
    const uint8_t aucStats[] = {3, 1, 10, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF, 9};
    ByteReader kStats(aucStats, sizeof(aucStats));
    std::vector<StatRecord> kRecords;
    // A record is a kind byte and a four-byte value, so two records use ten bytes after the count.
    // The count is lowered to what fits, and the read still succeeds.
    ASSERT_TRUE(ReadStatRecords(kStats, kRecords));
    ASSERT_EQ(kRecords.size(), 2u);
    EXPECT_EQ(kRecords[0].ucKind, 1);
    EXPECT_EQ(kRecords[0].iValue, 10);
    EXPECT_EQ(kRecords[1].ucKind, 4);
    // Four 0xFF bytes must come out as -1, which holds the value to a signed type.
    EXPECT_EQ(kRecords[1].iValue, -1);
    // Without even the count byte there is nothing to trim, so this is a failure and not an empty
    // list.
    ByteReader kEmpty(aucStats, 0);
    EXPECT_FALSE(ReadStatRecords(kEmpty, kRecords));

    const uint8_t aucLink[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    uint8_t aucOut[kZoneLinkSize] = {};
    ByteReader kLink(aucLink, 10);
    ASSERT_TRUE(ReadZoneLink(kLink, aucOut));
    EXPECT_EQ(std::memcmp(aucOut, aucLink, 10), 0);
    uint8_t aucUntouched[kZoneLinkSize] = {};
    ByteReader kShortLink(aucLink, 9);
    EXPECT_FALSE(ReadZoneLink(kShortLink, aucUntouched));
    // The first link byte is 1, so a zero here shows that the refused read did not start copying.
    EXPECT_EQ(aucUntouched[0], 0);
}

TEST(GameMessagesTest, SmallRecordsReadWholeAndDropShortMessages)
{
    const std::vector<uint8_t> kBytes = {1, 0x34, 0x12, 0x78, 0x56, 0xFF, 0xFF};
    // The readers see prefixes of the same bytes, so one array serves several layouts. They point
    // into kBytes, which must outlive them.
    auto Reader = [&kBytes](size_t uiSize) { return ByteReader(kBytes.data(), uiSize); };
    uint8_t ucKind = 0;
    uint16_t usA = 0, usB = 0, usC = 0;
    uint32_t uiValue = 0;
    uint8_t ucFlag = 0;
    ByteReader kKq = Reader(3);
    ASSERT_TRUE(ReadKqTime(kKq, ucKind, usA));
    EXPECT_EQ(ucKind, 1);
    EXPECT_EQ(usA, 0x1234);
    ByteReader kShortKq = Reader(2);
    EXPECT_FALSE(ReadKqTime(kShortKq, ucKind, usA));
    ByteReader kTag = Reader(6);
    // The handle is 01 34, read as 0x3401, and the value is the next four bytes, 12 78 56 FF.
    ASSERT_TRUE(ReadHandleValue(kTag, usA, uiValue));
    EXPECT_EQ(usA, 0x3401);
    EXPECT_EQ(uiValue, 0xFF567812u);
    ByteReader kShortTag = Reader(5);
    EXPECT_FALSE(ReadHandleValue(kShortTag, usA, uiValue));
    ByteReader kFlag = Reader(3);
    ASSERT_TRUE(ReadHandleFlag(kFlag, usA, ucFlag));
    EXPECT_EQ(ucFlag, 0x12);
    ByteReader kShape = Reader(7);
    // Three 16-bit fields lie back to back: 01 34, 12 78 and 56 FF. They take six of the seven
    // bytes given.
    ASSERT_TRUE(ReadMetamorphosis(kShape, usA, usB, usC));
    EXPECT_EQ(usB, 0x7812);
    EXPECT_EQ(usC, 0xFF56);
    // Five bytes cut the third field in half, so the whole message is refused.
    ByteReader kShortShape = Reader(5);
    EXPECT_FALSE(ReadMetamorphosis(kShortShape, usA, usB, usC));
    ByteReader kShortValue = Reader(3);
    EXPECT_FALSE(ReadValue32(kShortValue, uiValue));
}

TEST(GameMessagesTest, ChargedEffectCountIsClampedToTheRecordsPresent)
{
    // Claims five records, holds two and a half.
    std::vector<uint8_t> kMessage = {5, 0};
    // The filler byte equals its position after the count, so kRecords[27] == 27 below proves that
    // the two count bytes were left out of the copy.
    for (size_t i = 0; i < 2 * kChargedEffectSize + 7; ++i)
        kMessage.push_back(static_cast<uint8_t>(i));
    ByteReader kReader(kMessage.data(), kMessage.size());
    std::vector<uint8_t> kRecords;
    // A start value that is neither 5 nor 2 shows that the count is written.
    uint16_t usCount = 99;
    ASSERT_TRUE(ReadChargedEffects(kReader, kRecords, usCount));
    EXPECT_EQ(usCount, 2);
    // The seven bytes of the unfinished third record must not be kept.
    ASSERT_EQ(kRecords.size(), 2 * kChargedEffectSize);
    EXPECT_EQ(kRecords[27], 27);
    const std::vector<uint8_t> kNone = {0, 0};
    ByteReader kEmpty(kNone.data(), kNone.size());
    // A count of zero is a valid message. It must also empty the vector, which still holds the two
    // records read before.
    ASSERT_TRUE(ReadChargedEffects(kEmpty, kRecords, usCount));
    EXPECT_EQ(usCount, 0);
    EXPECT_TRUE(kRecords.empty());
    ByteReader kShort(kNone.data(), 1);
    EXPECT_FALSE(ReadChargedEffects(kShort, kRecords, usCount));
}

TEST(GameMessagesTest, NamedResultNameIsTerminatedAtSixteen)
{
    // The name fills its sixteen bytes with no terminator, so the reader has to supply one.
    std::vector<uint8_t> kMessage(16, 'N');
    kMessage.push_back(0x68);
    kMessage.push_back(0x21);
    ByteReader kReader(kMessage.data(), kMessage.size());
    char acName[17];
    // Filling with 'x' makes the terminator at index 16 visible as the reader's own work; the
    // array needs that seventeenth byte.
    std::memset(acName, 'x', sizeof(acName));
    uint16_t usCode = 0;
    ASSERT_TRUE(ReadNamedResult(kReader, acName, usCode));
    EXPECT_EQ(std::string(acName), std::string(16, 'N'));
    EXPECT_EQ(usCode, 0x2168);
    // Seventeen bytes hold the name and half of the two-byte code, which is not enough.
    ByteReader kShort(kMessage.data(), 17);
    EXPECT_FALSE(ReadNamedResult(kShort, acName, usCode));
}
