// The zone messages the in-game state answers itself: ping report offsets, the timestamp echo and
// its session, money, counted stat records and the zone-link record, each whole and short.
#include "client/protocol/GameMessages.h"
#include "client/protocol/GameRequests.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace game_messages_test
{
void Put32(std::vector<uint8_t>& rkData, size_t uiOffset, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        rkData[uiOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
}
uint32_t Get32(const uint8_t* pucData, size_t uiOffset)
{
    uint32_t uiValue = 0;
    std::memcpy(&uiValue, pucData + uiOffset, 4);
    return uiValue;
}
} // namespace game_messages_test
using namespace game_messages_test;

TEST(GameMessagesTest, PingReportTakesItsTimesFromTheirOffsets)
{
    std::vector<uint8_t> kRecord(kPingRecordSize, 0);
    Put32(kRecord, 0, 7);
    Put32(kRecord, 4, 1000);
    Put32(kRecord, 14, 50);
    Put32(kRecord, 18, 80);
    Put32(kRecord, 22, 300);
    Put32(kRecord, 26, 200);
    Put32(kRecord, 38, 10);
    Put32(kRecord, 42, 14);
    ByteReader kReader(kRecord.data(), kRecord.size());
    PingReport kReport;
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

    ByteReader kShort(kRecord.data(), kPingRecordSize - 1);
    EXPECT_FALSE(ReadPingReport(kShort, 1250, kReport));
}

TEST(GameMessagesTest, TimestampIsStampedIntoTheFirstFreeStampAndRoutedByIt)
{
    std::vector<uint8_t> kRecord(kTimestampSize, 0xAB);
    Put32(kRecord, kTimestampFirst, 0);
    Put32(kRecord, kTimestampSecond, 0);
    uint8_t aucOut[kTimestampSize];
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
    ASSERT_TRUE(ReadStatRecords(kStats, kRecords));
    ASSERT_EQ(kRecords.size(), 2u);
    EXPECT_EQ(kRecords[0].ucKind, 1);
    EXPECT_EQ(kRecords[0].iValue, 10);
    EXPECT_EQ(kRecords[1].ucKind, 4);
    EXPECT_EQ(kRecords[1].iValue, -1);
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
    EXPECT_EQ(aucUntouched[0], 0);
}
