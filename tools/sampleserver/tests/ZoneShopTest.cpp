// The sample zone's merchant and trainer: the goods' lists as the game's shop lists read them,
// purchases answered with the money left and the item in a free bag cell or the skill learned,
// refusals left unanswered, the request bytes checked, and the end of the service.
#include "client/characters/items/ShopItemLists.h"
#include "client/characters/tests/ItemTestTables.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/npc/ZoneShop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_shop_tests
{
std::vector<uint8_t> BuyBody(uint16_t usItemId, uint32_t uiCount)
{
    return {static_cast<uint8_t>(usItemId), static_cast<uint8_t>(usItemId >> 8), static_cast<uint8_t>(uiCount),
            static_cast<uint8_t>(uiCount >> 8), static_cast<uint8_t>(uiCount >> 16), static_cast<uint8_t>(uiCount >> 24)};
}

// The zone's bag and the storage that reads it, as the zone connection holds them.
struct ShopZone
{
    ZoneInventory kBag;
    ZoneStorage kStorage{kBag};
};

ZoneGatherAnswer AskShop(ZoneShop& rkShop, ShopZone& rkZone, int iDepartment, int iCommand,
                         const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkShop.OnRequest(iDepartment, iCommand, kReader, rkZone.kStorage, rkZone.kBag);
}

uint64_t MoneyOf(const ZoneViewMessage& kMessage)
{
    ByteReader kReader(kMessage.kPayload.data(), kMessage.kPayload.size());
    const uint64_t ulLow = kReader.U32();
    const uint64_t ulHigh = kReader.U32();
    return kReader.Ok() && kReader.AtEnd() ? (ulHigh << 32 | ulLow) : UINT64_MAX;
}

constexpr uint16_t kBagZero = 9 << 10;

TEST(ZoneShopTest, NothingIsAnsweredBeforeAServiceOpens)
{
    ZoneShop kShop;
    ShopZone kZone;
    ZoneStorage& kStorage = kZone.kStorage;
    kStorage.SetCarriedMoney(10000);
    EXPECT_FALSE(AskShop(kShop, kZone, 12, 3, BuyBody(2001, 1)).bKnown);
    EXPECT_FALSE(AskShop(kShop, kZone, 8, 11, {}).bKnown);
}

TEST(ZoneShopTest, ListsAreReadByTheGameIntoTheirTabs)
{
    // The game's shop lists sort by the goods' ItemInfo rows: the test tables know items 1000 +
    // class; the zone's goods are checked by their shape (positions and ids).
    ZoneShop kShop;
    const ZoneViewMessage kShopList = kShop.OpenShop();
    EXPECT_EQ(kShopList.iDepartment, 15);
    EXPECT_EQ(kShopList.iCommand, 9);
    EXPECT_EQ(kShop.GetService(), ZoneShop::Service::kShop);
    ByteReader kReader(kShopList.kPayload.data(), kShopList.kPayload.size());
    ASSERT_EQ(kReader.U16(), std::size(kZoneShopGoods));
    EXPECT_EQ(kReader.U16(), 0u);
    for (const ZoneShopGoods& k : kZoneShopGoods)
    {
        EXPECT_EQ(kReader.U8(), 0u) << "each of the merchant's goods starts its tab's list";
        EXPECT_EQ(kReader.U16(), k.usItemId);
    }
    EXPECT_TRUE(kReader.Ok() && kReader.AtEnd());
    const ZoneViewMessage kBooks = kShop.OpenTrainer();
    EXPECT_EQ(kBooks.iCommand, 10);
    EXPECT_EQ(kBooks.kPayload,
              (std::vector<uint8_t>{4, 0, 0, 0, 0, 0x37, 0x08, 1, 0x35, 0x08, 2, 0x36, 0x08, 0, 0x85, 0x4E}));
    const ZoneViewMessage kItems = kShop.OpenItemList();
    EXPECT_EQ(kItems.iCommand, 11);
    EXPECT_EQ(kShop.GetService(), ZoneShop::Service::kItemList);
    // The game's reader of the item list takes all three at their positions.
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShopItemLists::Reset();
    ShopItemLists::Get().ReadTitleItemShop(ByteReader(kItems.kPayload.data(), kItems.kPayload.size()));
    ASSERT_EQ(ShopItemLists::Get().GetListD().size(), std::size(kZoneShopGoods));
    for (size_t i = 0; i < std::size(kZoneShopGoods); ++i)
        EXPECT_EQ(ShopItemLists::Get().GetListD()[i].usItemId, kZoneShopGoods[i].usItemId);
    ShopItemLists::Reset();
}

TEST(ZoneShopTest, APurchaseTakesTheMoneyAndFillsTheFirstFreeBagCell)
{
    ZoneShop kShop;
    ShopZone kZone;
    ZoneStorage& kStorage = kZone.kStorage;
    kStorage.SetCarriedMoney(1000);
    kShop.OpenShop();
    // Fifty tonics at 2 copper: 900 left; cells 0-8 are the road's, so cell 9 takes them.
    const ZoneGatherAnswer kTonics = AskShop(kShop, kZone, 12, 3, BuyBody(1003, 50));
    EXPECT_TRUE(kTonics.bKnown);
    EXPECT_TRUE(kTonics.kMismatch.empty()) << kTonics.kMismatch;
    ASSERT_EQ(kTonics.kAnswers.size(), 2u);
    EXPECT_EQ(kTonics.kAnswers[0].iDepartment, 4);
    EXPECT_EQ(kTonics.kAnswers[0].iCommand, 51);
    EXPECT_EQ(MoneyOf(kTonics.kAnswers[0]), 900u);
    EXPECT_EQ(kTonics.kAnswers[1].iDepartment, 12);
    EXPECT_EQ(kTonics.kAnswers[1].iCommand, 1);
    const uint16_t usCell1 = kBagZero | 9;
    EXPECT_EQ(kTonics.kAnswers[1].kPayload,
              (std::vector<uint8_t>{uint8_t(usCell1), uint8_t(usCell1 >> 8), uint8_t(usCell1), uint8_t(usCell1 >> 8), 0xEB, 0x03, 50}));
    EXPECT_EQ(kStorage.GetCarriedMoney(), 900u);
    ASSERT_TRUE(kStorage.Find(usCell1).has_value());
    EXPECT_EQ(kStorage.Find(usCell1)->usItemId, 1003);
    // The sword costs 500: bought into cell 10 with a weapon's 45 data bytes; a second one (400
    // left) is refused, unanswered.
    const ZoneGatherAnswer kSword = AskShop(kShop, kZone, 12, 3, BuyBody(2001, 1));
    ASSERT_EQ(kSword.kAnswers.size(), 2u);
    EXPECT_EQ(MoneyOf(kSword.kAnswers[0]), 400u);
    EXPECT_EQ(kSword.kAnswers[1].kPayload.size(), 6u + 45u);
    EXPECT_EQ(kStorage.Find(kBagZero | 10)->usItemId, 2001);
    const ZoneGatherAnswer kPoor = AskShop(kShop, kZone, 12, 3, BuyBody(2001, 1));
    EXPECT_TRUE(kPoor.bKnown);
    EXPECT_TRUE(kPoor.kMismatch.empty());
    EXPECT_TRUE(kPoor.kAnswers.empty());
    EXPECT_EQ(kStorage.GetCarriedMoney(), 400u);
}

TEST(ZoneShopTest, TheTrainerTeachesTheBooksSkill)
{
    ZoneShop kShop;
    ShopZone kZone;
    ZoneStorage& kStorage = kZone.kStorage;
    kStorage.SetCarriedMoney(250);
    kShop.OpenTrainer();
    const ZoneGatherAnswer kCleave = AskShop(kShop, kZone, 12, 3, BuyBody(2101, 1));
    ASSERT_EQ(kCleave.kAnswers.size(), 2u);
    EXPECT_EQ(MoneyOf(kCleave.kAnswers[0]), 50u);
    EXPECT_EQ(kCleave.kAnswers[1].iDepartment, 18);
    EXPECT_EQ(kCleave.kAnswers[1].iCommand, 4);
    EXPECT_EQ(kCleave.kAnswers[1].kPayload, (std::vector<uint8_t>{100, 0, 0}));
    // The merchant's goods are not the trainer's.
    const ZoneGatherAnswer kSword = AskShop(kShop, kZone, 12, 3, BuyBody(2001, 1));
    EXPECT_FALSE(kSword.kMismatch.empty());
    EXPECT_TRUE(kSword.kAnswers.empty());
    // 8/11 ends the service; later purchases are not the merchant's any more.
    const ZoneGatherAnswer kEnd = AskShop(kShop, kZone, 8, 11, {});
    EXPECT_TRUE(kEnd.bKnown);
    EXPECT_TRUE(kEnd.kMismatch.empty());
    EXPECT_EQ(kShop.GetService(), ZoneShop::Service::kNone);
    EXPECT_FALSE(AskShop(kShop, kZone, 12, 3, BuyBody(2101, 1)).bKnown);
}

TEST(ZoneShopTest, MalformedPurchasesAreMismatchesAndUnanswered)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kBody;
    };
    std::vector<uint8_t> kLong = BuyBody(1003, 1);
    kLong.push_back(0);
    const Case akCases[] = {
        {"short", {0xEB, 0x03, 1, 0}},
        {"long", kLong},
        {"count 0", BuyBody(1003, 0)},
        {"count above the stack", BuyBody(1003, 51)},
        {"unknown goods", BuyBody(4321, 1)},
        {"the gap id", BuyBody(0xFFFF, 1)},
    };
    for (const Case& k : akCases)
    {
        ZoneShop kShop;
        ShopZone kZone;
        ZoneStorage& kStorage = kZone.kStorage;
        kStorage.SetCarriedMoney(100000);
        kShop.OpenShop();
        const ZoneGatherAnswer kAnswer = AskShop(kShop, kZone, 12, 3, k.kBody);
        EXPECT_TRUE(kAnswer.bKnown) << k.pcName;
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << k.pcName;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << k.pcName;
        EXPECT_EQ(kStorage.GetCarriedMoney(), 100000u) << k.pcName;
    }
    // 8/11 with a body is a mismatch too.
    ZoneShop kShop;
    ShopZone kZone;
    kShop.OpenShop();
    EXPECT_FALSE(AskShop(kShop, kZone, 8, 11, {1}).kMismatch.empty());
}
}  // namespace zone_shop_tests
