// The sample zone's trade with a sample player (Corwin here): the start, offers of bag items into the first free slot
// with Corwin's money and hat, withdrawals, the money within what is carried, lock and confirmation with
// the offered cells given away, cancel, and the mismatches of requests that do not fit.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/trade/ZoneTrade.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace zone_trade_tests
{
class ZoneTradeTest : public ::testing::Test
{
protected:
    ZoneGatherAnswer Ask(int iCommand, std::vector<uint8_t> kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kTrade.OnRequest(19, iCommand, kReader);
    }
    static std::vector<int> Commands(const ZoneGatherAnswer& kAnswer)
    {
        std::vector<int> kOut;
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
            kOut.push_back(kMessage.iDepartment * 100 + kMessage.iCommand);
        return kOut;
    }
    void Start()
    {
        const ZoneGatherAnswer kStart = Ask(1, {static_cast<uint8_t>(kViewPlayerB), static_cast<uint8_t>(kViewPlayerB >> 8)});
        ASSERT_EQ(Commands(kStart), (std::vector<int>{1909}));
        ASSERT_TRUE(m_kTrade.IsOpen());
    }

    std::set<uint32_t> m_kBag{3, 4, 5};
    ZoneTrade m_kTrade{[this](uint32_t uiCell) { return m_kBag.count(uiCell) != 0; }, 5000};
};

TEST_F(ZoneTradeTest, ATradeWithCorwinRunsFromOfferToDone)
{
    EXPECT_EQ(Commands(Ask(1, {0x03, 0x30})), (std::vector<int>{1908})) << "no sample player";
    Start();
    const ZoneGatherAnswer kOffer = Ask(13, {4});
    EXPECT_TRUE(kOffer.kMismatch.empty());
    ASSERT_EQ(Commands(kOffer), (std::vector<int>{1915, 1924, 1916}));
    EXPECT_EQ(kOffer.kAnswers[0].kPayload, (std::vector<uint8_t>{4, 0}));
    EXPECT_EQ(kOffer.kAnswers[1].kPayload, (std::vector<uint8_t>{0xD0, 0x07, 0, 0, 0, 0, 0, 0}));
    // Corwin's own offer: his slot 0, the Party Hat's record (id, count 1).
    EXPECT_EQ(kOffer.kAnswers[2].kPayload, (std::vector<uint8_t>{0, 0xD5, 0x07, 1}));
    EXPECT_EQ(Commands(Ask(13, {5})), (std::vector<int>{1915})) << "Corwin pays once";
    EXPECT_EQ(Commands(Ask(13, {5})), (std::vector<int>{1918})) << "already offered";
    EXPECT_EQ(Commands(Ask(13, {9})), (std::vector<int>{1918})) << "an empty cell";
    EXPECT_EQ(Commands(Ask(17, {1})), (std::vector<int>{1919}));
    EXPECT_EQ(m_kTrade.GetOfferedCell(1), -1);
    EXPECT_TRUE(Ask(21, {0xA0, 0x0F, 0, 0, 0, 0, 0, 0}).kMismatch.empty());
    EXPECT_EQ(m_kTrade.GetOfferedMoney(), 4000u);
    EXPECT_FALSE(Ask(21, {0x89, 0x13, 0, 0, 0, 0, 0, 0}).kMismatch.empty()) << "more than carried";
    EXPECT_FALSE(Ask(31, {}).kMismatch.empty()) << "confirmed before the lock";
    EXPECT_EQ(Commands(Ask(25, {})), (std::vector<int>{1927, 1928}));
    EXPECT_FALSE(Ask(13, {3}).kMismatch.empty()) << "no offers once locked";
    const ZoneGatherAnswer kDone = Ask(31, {});
    ASSERT_EQ(Commands(kDone), (std::vector<int>{1934, 1935, 1201, 451, 1201}));
    EXPECT_EQ(kDone.kAnswers[2].kPayload, (std::vector<uint8_t>{0x04, 0x24, 0x04, 0x24, 0xFF, 0xFF}));
    // 5000 carried, 4000 given, Corwin's 2000 taken: 3000 (0x0BB8).
    EXPECT_EQ(kDone.kAnswers[3].kPayload, (std::vector<uint8_t>{0xB8, 0x0B, 0, 0, 0, 0, 0, 0}));
    // Corwin's hat into the first free cell from 9 on.
    EXPECT_EQ(kDone.kAnswers[4].kPayload, (std::vector<uint8_t>{0x09, 0x24, 0x09, 0x24, 0xD5, 0x07, 1}));
    EXPECT_FALSE(m_kTrade.IsOpen());
}

TEST_F(ZoneTradeTest, CancelEndsTheTradeAndMisfitsAreMismatches)
{
    EXPECT_FALSE(Ask(13, {3}).kMismatch.empty()) << "no trade open";
    Start();
    EXPECT_FALSE(Ask(13, {3, 0}).kMismatch.empty()) << "two bytes";
    EXPECT_FALSE(Ask(13, {96}).kMismatch.empty()) << "beyond the bag";
    EXPECT_FALSE(Ask(17, {12}).kMismatch.empty()) << "beyond the slots";
    EXPECT_FALSE(Ask(25, {0}).kMismatch.empty()) << "a lock with a body";
    EXPECT_EQ(Commands(Ask(10, {})), (std::vector<int>{1911}));
    EXPECT_FALSE(m_kTrade.IsOpen());
    EXPECT_FALSE(Ask(10, {}).kMismatch.empty());
    EXPECT_FALSE(Ask(1, {1}).kMismatch.empty());
}
}  // namespace zone_trade_tests
