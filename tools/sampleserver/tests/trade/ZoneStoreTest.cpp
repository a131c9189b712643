// The sample zone's private stores: browsing and refreshing Brenna's and Corwin's sell stores,
// buying from them (money, bag cell, store slot), the own store opened and closed, and the
// mismatches of requests that do not fit.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/trade/ZoneStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zone_store_tests
{
// Bag, money and stores live in the fixture, so purchases add up within a test and start afresh in
// the next. Helpers build the request bodies, and Commands reduces an answer to its message
// numbers so that content and order are compared in one step.
class ZoneStoreTest : public ::testing::Test
{
protected:
    ZoneGatherAnswer Ask(int iCommand, std::vector<uint8_t> kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kStore.OnRequest(26, iCommand, kReader, m_kStorage, m_kInventory);
    }
    // Folds department and command into one decimal number: 4/51 becomes 451, 12/1 becomes 1201
    // and 26/14 becomes 2614. The result is unambiguous as long as commands stay below 100.
    static std::vector<int> Commands(const ZoneGatherAnswer& kAnswer)
    {
        std::vector<int> kOut;
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
            kOut.push_back(kMessage.iDepartment * 100 + kMessage.iCommand);
        return kOut;
    }
    // Five bytes: the owner's handle low byte first, the store slot, then the count low byte
    // first.
    static std::vector<uint8_t> Buy(uint16_t usOwner, uint8_t ucSlot, uint16_t usCount)
    {
        return {static_cast<uint8_t>(usOwner), static_cast<uint8_t>(usOwner >> 8), ucSlot, static_cast<uint8_t>(usCount),
                static_cast<uint8_t>(usCount >> 8)};
    }
    // 26/1: a 30-byte title, the head byte, then per entry cell, slot, price (8 bytes), count.
    static std::vector<uint8_t> Open(uint8_t ucKind, const std::vector<std::vector<uint8_t>>& kEntries)
    {
        std::vector<uint8_t> kBody(30, 0);
        kBody[0] = 'S';
        // The head byte keeps the kind in its lowest bit (1 sells, 0 buys) and the number of
        // entries above it. One sell entry gives 1 << 1 | 1 = 3, two give 5, and one buy entry
        // gives 2.
        kBody.push_back(static_cast<uint8_t>(kEntries.size() << 1 | ucKind));
        for (const std::vector<uint8_t>& kEntry : kEntries)
            kBody.insert(kBody.end(), kEntry.begin(), kEntry.end());
        return kBody;
    }

    // The zone's bag, which the storage reads.
    ZoneInventory m_kInventory;
    // Members are built in the order they are declared, so the inventory has to stay above the
    // storage that is constructed from it.
    ZoneStorage m_kStorage{m_kInventory};
    ZoneStore m_kStore;
};

TEST_F(ZoneStoreTest, BrowsingListsTheTwoItemsOfEachSamplePlayer)
{
    const std::vector<uint8_t> kBrenna = {static_cast<uint8_t>(kViewPlayerA), static_cast<uint8_t>(kViewPlayerA >> 8)};
    const ZoneGatherAnswer kList = Ask(7, kBrenna);
    EXPECT_TRUE(kList.kMismatch.empty());
    ASSERT_EQ(Commands(kList), (std::vector<int>{2608}));
    // A head of 5 bytes: result 0x0A41, owner 0x3001 and the entry count. Each entry then takes 13
    // bytes, with the slot in its second byte, an 8-byte price, the item id and the count. Slot 0
    // offers 3 of item 1003 at 150, slot 1 one of item 2005 at 0x09C4 = 2500.
    const std::vector<uint8_t> kExpected = {0x41, 0x0A, 0x01, 0x30, 2,
                                            12, 0, 150, 0, 0, 0, 0, 0, 0, 0, 0xEB, 0x03, 3,
                                            12, 1, 0xC4, 0x09, 0, 0, 0, 0, 0, 0, 0xD5, 0x07, 1};
    EXPECT_EQ(kList.kAnswers[0].kPayload, kExpected);
    const ZoneGatherAnswer kRefresh = Ask(10, {static_cast<uint8_t>(kViewPlayerB), static_cast<uint8_t>(kViewPlayerB >> 8)});
    ASSERT_EQ(Commands(kRefresh), (std::vector<int>{2611}));
    // Bytes 2 and 3 are the owner's handle and byte 4 is the entry count, so the refresh answer
    // has the same head as the browse answer.
    EXPECT_EQ(kRefresh.kAnswers[0].kPayload[3], 0x30);
    EXPECT_EQ(kRefresh.kAnswers[0].kPayload[4], 2);

    // Nobody else keeps a store: the answer says it is closed.
    const ZoneGatherAnswer kNobody = Ask(10, {0x03, 0x30});
    ASSERT_EQ(Commands(kNobody), (std::vector<int>{2611}));
    // A closed store is a regular answer: its own result code 0x0A5B, the handle asked for and
    // zero entries.
    EXPECT_EQ(kNobody.kAnswers[0].kPayload, (std::vector<uint8_t>{0x5B, 0x0A, 0x03, 0x30, 0}));
    EXPECT_FALSE(Ask(10, {0x01}).kMismatch.empty());
    EXPECT_FALSE(Ask(7, {0x01, 0x30, 0}).kMismatch.empty());
}

// A purchase is answered in a fixed order: the money left (4/51), the changed bag cell (12/1),
// then the store's result (26/14). Both purchases act on the same state, so the second starts from
// what the first left.
TEST_F(ZoneStoreTest, APurchasePaysPutsTheItemInTheBagAndLessensTheSlot)
{
    m_kStorage.SetCarriedMoney(3000);
    const ZoneGatherAnswer kBuy = Ask(13, Buy(kViewPlayerA, 1, 1));
    EXPECT_TRUE(kBuy.kMismatch.empty()) << kBuy.kMismatch;
    ASSERT_EQ(Commands(kBuy), (std::vector<int>{451, 1201, 2614}));
    // 3000 carried less the price of 2500 leaves 500 = 0x01F4, sent as an 8-byte value.
    EXPECT_EQ(kBuy.kAnswers[0].kPayload, (std::vector<uint8_t>{0xF4, 0x01, 0, 0, 0, 0, 0, 0}));
    // The first free bag cell from 9 on: location 9 << 10 | 9, twice, the Party Hat, count 1.
    EXPECT_EQ(kBuy.kAnswers[1].kPayload, (std::vector<uint8_t>{0x09, 0x24, 0x09, 0x24, 0xD5, 0x07, 1}));
    EXPECT_EQ(kBuy.kAnswers[2].kPayload, (std::vector<uint8_t>{0x41, 0x0A}));
    EXPECT_EQ(m_kStorage.GetCarriedMoney(), 500u);
    ASSERT_NE(m_kInventory.Find(9 << 10 | 9), nullptr);
    EXPECT_TRUE(m_kStore.Find(kViewPlayerA, 1)->Empty());
    EXPECT_FALSE(m_kStore.Find(kViewPlayerB, 1)->Empty()) << "Corwin's store is his own";

    // Two of the three tonics go to the next free cell; the slot keeps one.
    const ZoneGatherAnswer kTonics = Ask(13, Buy(kViewPlayerA, 0, 2));
    ASSERT_EQ(Commands(kTonics), (std::vector<int>{451, 1201, 2614}));
    // Cell 9 is taken by the hat, so the tonics land in cell 10, location 9 << 10 | 10 = 0x240A.
    EXPECT_EQ(kTonics.kAnswers[1].kPayload, (std::vector<uint8_t>{0x0A, 0x24, 0x0A, 0x24, 0xEB, 0x03, 2}));
    EXPECT_EQ(m_kStore.Find(kViewPlayerA, 0)->usCount, 1);
    // The price is per piece: 2 x 150 = 300 from the remaining 500.
    EXPECT_EQ(m_kStorage.GetCarriedMoney(), 200u);

    // The refresh lists only what is left.
    const ZoneGatherAnswer kLeft = Ask(10, {static_cast<uint8_t>(kViewPlayerA), static_cast<uint8_t>(kViewPlayerA >> 8)});
    ASSERT_EQ(kLeft.kAnswers.size(), 1u);
    // The sold-out slot is left out of the list, so one 13-byte entry follows the 5-byte head, and
    // its last byte is the count of 1 still on sale.
    EXPECT_EQ(kLeft.kAnswers[0].kPayload.size(), 5u + 13u);
    EXPECT_EQ(kLeft.kAnswers[0].kPayload.back(), 1);
}

// These requests are well formed but cannot be carried out. The buyer gets a result code and no
// mismatch is recorded, unlike the requests of the next test.
TEST_F(ZoneStoreTest, PurchasesThatCannotBePaidOrHeldAreRefusedAndChangeNothing)
{
    // 2500 copper asked, 100 carried: the refusal's result, nothing paid or taken.
    m_kStorage.SetCarriedMoney(100);
    const ZoneGatherAnswer kPoor = Ask(13, Buy(kViewPlayerA, 1, 1));
    EXPECT_TRUE(kPoor.kMismatch.empty()) << "too little money is a refusal, not a fault";
    ASSERT_EQ(Commands(kPoor), (std::vector<int>{2614}));
    // Result 0x0A46 comes alone: without a money or bag message the game has nothing to update.
    EXPECT_EQ(kPoor.kAnswers[0].kPayload, (std::vector<uint8_t>{0x46, 0x0A}));
    EXPECT_EQ(m_kStorage.GetCarriedMoney(), 100u);
    EXPECT_FALSE(m_kStore.Find(kViewPlayerA, 1)->Empty());

    // Money enough but every bag cell from 9 on taken: the full-bag result.
    m_kStorage.SetCarriedMoney(100000);
    // Purchases go into cells 9 to 95, so filling this range makes the bag full whatever the cells
    // below 9 hold.
    for (uint16_t usCell = 9; usCell < 96; ++usCell)
        m_kInventory.Items()[static_cast<uint16_t>(9 << 10 | usCell)] = {1003, 0, 1};
    const ZoneGatherAnswer kFull = Ask(13, Buy(kViewPlayerA, 1, 1));
    EXPECT_TRUE(kFull.kMismatch.empty());
    ASSERT_EQ(Commands(kFull), (std::vector<int>{2614}));
    // A full bag has its own result, 0x0A4A, so the two refusals can be told apart.
    EXPECT_EQ(kFull.kAnswers[0].kPayload, (std::vector<uint8_t>{0x4A, 0x0A}));
    EXPECT_EQ(m_kStorage.GetCarriedMoney(), 100000u);
    EXPECT_EQ(m_kStore.Find(kViewPlayerA, 1)->usCount, 1);
}

TEST_F(ZoneStoreTest, PurchasesThatDoNotFitAreMismatches)
{

    // With this much money no case can fail for lack of it, which would bring a refusal answer
    // instead of a mismatch.
    m_kStorage.SetCarriedMoney(100000);
    struct Case
    {
        std::vector<uint8_t> kBody;
        const char* pcWhy;
    };
    // The counts sit around the 3 tonics in slot 0: 4 is one too many and 0 buys nothing. Slot 5
    // exists but is empty, while slot 20 lies outside the store.
    const Case akCases[] = {
        {Buy(kViewPlayerA, 0, 4), "more than the slot holds"},
        {Buy(kViewPlayerA, 0, 0), "a count of 0"},
        {Buy(kViewPlayerA, 5, 1), "an empty slot"},
        {Buy(kViewPlayerA, 20, 1), "a slot beyond the store"},
        {Buy(0x3003, 0, 1), "no store"},
        {{0x01, 0x30, 0}, "short"},
    };
    for (const Case& kCase : akCases)
    {
        const ZoneGatherAnswer kAnswer = Ask(13, kCase.kBody);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kCase.pcWhy;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kCase.pcWhy;
    }
    EXPECT_EQ(m_kStorage.GetCarriedMoney(), 100000u);
}

TEST_F(ZoneStoreTest, TheStoresAreAnnouncedWithTheirOwnersSigns)
{
    // The announcements are made without any request before them, one for each sample store.
    const std::vector<ZoneViewMessage> kAnnounced = m_kStore.Announce();
    ASSERT_EQ(kAnnounced.size(), 2u);
    const char* const apcTitles[2] = {"Brenna's wares", "Corwin's wares"};
    const uint16_t ausOwners[2] = {kViewPlayerA, kViewPlayerB};
    for (size_t i = 0; i < 2; ++i)
    {
        const ZoneViewMessage& kMessage = kAnnounced[i];
        EXPECT_EQ(kMessage.iDepartment * 100 + kMessage.iCommand, 2603);
        // Handle, kind, 12 skipped bytes, then the 30-byte sign: the title, zero-padded, flag 0.
        ASSERT_EQ(kMessage.kPayload.size(), 2u + 1u + 12u + 30u);
        // The shift binds tighter than the bitwise or, and both bytes are widened to int first, so
        // this reads the handle low byte first.
        EXPECT_EQ(kMessage.kPayload[0] | kMessage.kPayload[1] << 8, ausOwners[i]);
        EXPECT_EQ(kMessage.kPayload[2], 1);
        // The sign starts at byte 2 + 1 + 12 = 15. Building the string from iterators keeps the
        // zero bytes, so the comparison covers the whole 30-byte field: 14 characters of title and
        // 16 zeros.
        const std::string kSign(kMessage.kPayload.begin() + 15, kMessage.kPayload.end());
        EXPECT_EQ(kSign, std::string(apcTitles[i]) + std::string(30 - std::strlen(apcTitles[i]), '\0'));
    }
}

// Walks the own store through open and closed twice, once for each way of closing (16 and 4).
// Opening is valid only while closed and closing only while open.
TEST_F(ZoneStoreTest, TheOwnStoreOpensAndCloses)
{
    EXPECT_FALSE(Ask(16, {}).kMismatch.empty()) << "nothing to close";
    // The Round Shield (bag cell 4) into slot 0 at 1 silver.
    const std::vector<uint8_t> kShield = {4, 0, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0};
    const ZoneGatherAnswer kOpen = Ask(1, Open(1, {kShield}));
    EXPECT_TRUE(kOpen.kMismatch.empty()) << kOpen.kMismatch;
    ASSERT_EQ(Commands(kOpen), (std::vector<int>{2602}));
    EXPECT_EQ(kOpen.kAnswers[0].kPayload, (std::vector<uint8_t>{0x41, 0x0A}));
    EXPECT_TRUE(m_kStore.IsOwnStoreOpen());
    EXPECT_EQ(m_kStore.GetOwnEntryCount(), 1u);
    // The rejected second opening leaves the first store in place, as the successful close below
    // shows.
    EXPECT_FALSE(Ask(1, Open(1, {kShield})).kMismatch.empty()) << "already open";
    EXPECT_FALSE(Ask(16, {0}).kMismatch.empty()) << "a close carries no body";
    const ZoneGatherAnswer kClose = Ask(16, {});
    ASSERT_EQ(Commands(kClose), (std::vector<int>{2605}));
    EXPECT_EQ(kClose.kAnswers[0].kPayload, (std::vector<uint8_t>{0x41, 0x0A}));
    EXPECT_FALSE(m_kStore.IsOwnStoreOpen());

    // Closing by leaving the vending state answers the same way.
    ASSERT_EQ(Commands(Ask(1, Open(1, {kShield}))), (std::vector<int>{2602}));
    EXPECT_EQ(Commands(Ask(4, {})), (std::vector<int>{2605}));
    // The store is already closed here, so command 4 is a mismatch just as command 16 was at the
    // start.
    EXPECT_FALSE(Ask(4, {}).kMismatch.empty());
}

TEST_F(ZoneStoreTest, AnOpeningThatDoesNotFitIsRefused)
{
    struct Case
    {
        std::vector<uint8_t> kBody;
        const char* pcWhy;
    };
    // An entry has 12 bytes: cell, slot, 8 bytes of price and 2 of count. Dropping the last byte
    // leaves 11, although the head byte still promises a full entry.
    std::vector<uint8_t> kShort = Open(1, {{4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    kShort.pop_back();
    // The count is in the last two bytes of an entry. A sell entry must leave it at 0, and a buy
    // entry must state how many are wanted. The doubled entries differ in one field, so that
    // either the slot or the cell is the one repeated.
    const Case akCases[] = {
        {Open(1, {}), "no entries"},
        {kShort, "an entry cut short"},
        {Open(1, {{2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), "an empty bag cell"},
        {Open(1, {{200, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), "a cell beyond the bag"},
        {Open(1, {{4, 20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), "a slot beyond the store"},
        {Open(1, {{4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), "a slot used twice"},
        {Open(1, {{4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {4, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), "a cell offered twice"},
        {Open(1, {{4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}}), "a sell entry with a count"},
        {Open(0, {{3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), "a buy entry without a count"},
    };
    for (const Case& kCase : akCases)
    {
        const ZoneGatherAnswer kAnswer = Ask(1, kCase.kBody);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kCase.pcWhy;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kCase.pcWhy;
    }
    // The cases share one store. Had one of them opened it, the later ones could have been refused
    // merely for being already open.
    EXPECT_FALSE(m_kStore.IsOwnStoreOpen());
    // This is the buy entry refused above with its count set to 2, which shows that the missing
    // count was what stood in the way.
    EXPECT_EQ(Commands(Ask(1, Open(0, {{3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0}}))), (std::vector<int>{2602})) << "a buy store";
}
}  // namespace zone_store_tests
