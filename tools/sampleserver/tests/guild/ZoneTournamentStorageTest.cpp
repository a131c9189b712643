// The sample zone's guild tournament storage: its contents (29/146) read back by the game's
// storage table, moves to the bag and back, splits and counted deposits with their two 12/1
// answers, money drawn (12/39), the close (29/160), the checks of the request bytes, and the
// tournament skills' points (29/207 answered by 29/208 and 29/206).
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/tests/ItemTestTables.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/guild/ZoneTournamentStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_tournament_storage_tests
{
constexpr uint16_t ZtskStore = 4 << 10;
constexpr uint16_t ZtskBag = 9 << 10;

std::vector<uint8_t> ZtsWords(std::initializer_list<uint16_t> kWords, std::vector<uint8_t> kTail = {})
{
    std::vector<uint8_t> kOut;
    for (const uint16_t usWord : kWords)
    {
        kOut.push_back(static_cast<uint8_t>(usWord));
        kOut.push_back(static_cast<uint8_t>(usWord >> 8));
    }
    kOut.insert(kOut.end(), kTail.begin(), kTail.end());
    return kOut;
}

std::vector<uint8_t> ZtsU32(uint32_t ui)
{
    return {uint8_t(ui), uint8_t(ui >> 8), uint8_t(ui >> 16), uint8_t(ui >> 24)};
}

ZoneGatherAnswer ZtsAsk(ZoneTournamentStorage& rkZone, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(iDepartment, iCommand, kReader);
}

std::vector<uint8_t> ZtsChat(const std::string& kText)
{
    std::vector<uint8_t> k = {static_cast<uint8_t>(kText.size())};
    k.insert(k.end(), kText.begin(), kText.end());
    return k;
}

// 12/1 of a cell: {location, location, item id, count byte} or the empty id.
std::vector<uint8_t> ZtsCell(uint16_t usLocation, uint16_t usItem, uint8_t ucCount)
{
    std::vector<uint8_t> k = ZtsWords({usLocation, usLocation, usItem});
    if (usItem != 0xFFFF)
        k.push_back(ucCount);
    return k;
}
}  // namespace zone_tournament_storage_tests

using namespace zone_tournament_storage_tests;

TEST(ZoneTournamentStorageTest, TheStorageOpensWithItsContentsForTheGamesTable)
{
    ItemTableScope kTables({{1001, 0, 50}, {1003, 0, 50}, {2011, 0, 50}});
    ASSERT_TRUE(kTables.Ready());
    ZoneInventory kInventory;
    ZoneTournamentStorage kZone(kInventory);
    // Closed: its moves and the close are not the storage's.
    EXPECT_FALSE(ZtsAsk(kZone, 12, 11, ZtsWords({ZtskStore | 0, ZtskBag | 40})).bKnown);
    EXPECT_FALSE(ZtsAsk(kZone, 29, 160, {}).bKnown);
    // 29/145 with a body is a mismatch; without one it opens the storage.
    EXPECT_FALSE(ZtsAsk(kZone, 29, 145, {1}).kMismatch.empty());
    EXPECT_FALSE(kZone.IsOpen());
    const ZoneGatherAnswer kOpen = ZtsAsk(kZone, 29, 145, {});
    ASSERT_TRUE(kOpen.kMismatch.empty());
    ASSERT_EQ(kOpen.kAnswers.size(), 1u);
    EXPECT_EQ(kOpen.kAnswers[0].iCommand, 146);
    EXPECT_TRUE(kZone.IsOpen());
    const std::vector<uint8_t>& kBody = kOpen.kAnswers[0].kPayload;
    GuildTournamentStorage& rkStorage = GuildTournamentStorage::Get();
    EXPECT_TRUE(rkStorage.ReadFromMessage(ByteReader(kBody.data(), kBody.size())));
    EXPECT_EQ(kBody[0] | kBody[1] << 8, kTournamentStorageTaken);
    EXPECT_EQ(rkStorage.GetMoney(), kTournamentStorageMoney);
    EXPECT_EQ(rkStorage.GetCount(), 2u);
    ASSERT_NE(rkStorage.GetItem(0), nullptr);
    EXPECT_EQ(rkStorage.GetItem(0)->GetItemId(), 2011);
    EXPECT_EQ(rkStorage.GetItem(0)->GetCount(), 3u);
    ASSERT_NE(rkStorage.GetItem(1), nullptr);
    EXPECT_EQ(rkStorage.GetItem(1)->GetItemId(), 1001);
    EXPECT_EQ(rkStorage.GetItem(2), nullptr);
    rkStorage.Clear();
    // The storage opens from the tournament menu only: a chat line of its name is no request.
    ZoneTournamentStorage kByChat(kInventory);
    const ZoneGatherAnswer kChat = ZtsAsk(kByChat, 8, 1, ZtsChat("tournament storage"));
    EXPECT_FALSE(kChat.bKnown);
    EXPECT_TRUE(kChat.kAnswers.empty());
    EXPECT_FALSE(kByChat.IsOpen());
    // The close: checked, then closed.
    EXPECT_FALSE(ZtsAsk(kZone, 29, 160, {0}).kMismatch.empty());
    EXPECT_TRUE(kZone.IsOpen());
    EXPECT_TRUE(ZtsAsk(kZone, 29, 160, {}).kAnswers.empty());
    EXPECT_FALSE(kZone.IsOpen());
}

TEST(ZoneTournamentStorageTest, ItemsMoveBetweenTheStorageAndTheBag)
{
    ZoneInventory kInventory;
    ZoneTournamentStorage kZone(kInventory);
    ASSERT_TRUE(ZtsAsk(kZone, 29, 145, {}).kMismatch.empty());
    // Moonleaf x3 from slot 0 to the empty bag cell 40: the bag cell first, then the slot.
    ZoneGatherAnswer kMove = ZtsAsk(kZone, 12, 11, ZtsWords({ZtskStore | 0, ZtskBag | 40}));
    ASSERT_TRUE(kMove.kMismatch.empty()) << kMove.kMismatch;
    ASSERT_EQ(kMove.kAnswers.size(), 2u);
    EXPECT_EQ(kMove.kAnswers[0].kPayload, ZtsCell(ZtskBag | 40, 2011, 3));
    EXPECT_EQ(kMove.kAnswers[1].kPayload, ZtsCell(ZtskStore | 0, 0xFFFF, 0));
    // Split two of them back onto slot 5: 12/13 {from, to, count}.
    ZoneGatherAnswer kSplit = ZtsAsk(kZone, 12, 13, ZtsWords({ZtskBag | 40, ZtskStore | 5}, ZtsU32(2)));
    ASSERT_TRUE(kSplit.kMismatch.empty()) << kSplit.kMismatch;
    EXPECT_EQ(kSplit.kAnswers[0].kPayload, ZtsCell(ZtskStore | 5, 2011, 2));
    EXPECT_EQ(kSplit.kAnswers[1].kPayload, ZtsCell(ZtskBag | 40, 2011, 1));
    // The last one stored with 12/3 joins the stack in slot 5.
    ZoneGatherAnswer kStoreOne = ZtsAsk(kZone, 12, 3, ZtsWords({ZtskBag | 40}, ZtsU32(1)));
    ASSERT_TRUE(kStoreOne.kMismatch.empty()) << kStoreOne.kMismatch;
    EXPECT_EQ(kStoreOne.kAnswers[0].kPayload, ZtsCell(ZtskStore | 5, 2011, 3));
    EXPECT_EQ(kStoreOne.kAnswers[1].kPayload, ZtsCell(ZtskBag | 40, 0xFFFF, 0));
    // Two of the five Red Tonics of bag cell 3 go to the first empty slot (0).
    ZoneGatherAnswer kTonics = ZtsAsk(kZone, 12, 3, ZtsWords({ZtskBag | 3}, ZtsU32(2)));
    ASSERT_TRUE(kTonics.kMismatch.empty()) << kTonics.kMismatch;
    EXPECT_EQ(kTonics.kAnswers[0].kPayload, ZtsCell(ZtskStore | 0, 1003, 2));
    EXPECT_EQ(kTonics.kAnswers[1].kPayload, ZtsCell(ZtskBag | 3, 1003, 3));

    struct Case
    {
        int iCommand;
        std::vector<uint8_t> kBody;
        const char* pcWhy;
    };
    const Case akCases[] = {
        {11, ZtsWords({ZtskStore | 9, ZtskBag | 41}), "an empty source"},
        {11, ZtsWords({ZtskStore | 36, ZtskBag | 41}), "a slot past the storage"},
        {11, ZtsWords({ZtskStore | 0, ZtskStore | 0}), "the same cell"},
        {11, ZtsWords({ZtskStore | 0, ZtskBag | 41}, {0}), "five bytes"},
        {13, ZtsWords({ZtskStore | 0, ZtskBag | 41}, ZtsU32(2)), "the whole stack"},
        {13, ZtsWords({ZtskStore | 0, ZtskStore | 1}, ZtsU32(1)), "onto another item"},
        {3, ZtsWords({ZtskBag | 3}, ZtsU32(9)), "more than the bag cell holds"},
        {3, ZtsWords({ZtskBag | 3}, {1, 0}), "a short count"},
    };
    for (const Case& kCase : akCases)
    {
        const ZoneGatherAnswer kAnswer = ZtsAsk(kZone, 12, kCase.iCommand, kCase.kBody);
        EXPECT_TRUE(kAnswer.bKnown) << kCase.pcWhy;
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kCase.pcWhy;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kCase.pcWhy;
    }
    // Moves within the bag are the inventory's.
    EXPECT_FALSE(ZtsAsk(kZone, 12, 11, ZtsWords({ZtskBag | 3, ZtskBag | 41})).bKnown);
}

TEST(ZoneTournamentStorageTest, MoneyIsDrawnAndSkillsSpendThePoints)
{
    ZoneInventory kInventory;
    ZoneTournamentStorage kZone(kInventory);
    ASSERT_TRUE(ZtsAsk(kZone, 29, 145, {}).kMismatch.empty());
    // 50 silver out: the money left and 5248; more than is stored: 5249, unchanged.
    const uint64_t ulLeft = kTournamentStorageMoney - 50000;
    ZoneGatherAnswer kDraw = ZtsAsk(kZone, 12, 38, {0x50, 0xC3, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(kDraw.kAnswers.size(), 1u);
    EXPECT_EQ(kDraw.kAnswers[0].iCommand, 39);
    std::vector<uint8_t> kExpected = ZtsU32(static_cast<uint32_t>(ulLeft));
    for (uint8_t uc : ZtsU32(0))
        kExpected.push_back(uc);
    kExpected.push_back(uint8_t(kTournamentMoneyDrawn));
    kExpected.push_back(uint8_t(kTournamentMoneyDrawn >> 8));
    EXPECT_EQ(kDraw.kAnswers[0].kPayload, kExpected);
    ZoneGatherAnswer kTooMuch = ZtsAsk(kZone, 12, 38, {0, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_EQ(kTooMuch.kAnswers.size(), 1u);
    EXPECT_EQ(kTooMuch.kAnswers[0].kPayload[8] | kTooMuch.kAnswers[0].kPayload[9] << 8, kTournamentMoneyRefused);
    EXPECT_EQ(kZone.GetMoney(), ulLeft);
    EXPECT_FALSE(ZtsAsk(kZone, 12, 38, {1, 0, 0, 0}).kMismatch.empty());

    // Points by the chat line, then three uses of 10 and a refusal.
    const ZoneGatherAnswer kPoints = ZtsAsk(kZone, 8, 1, ZtsChat("tournament skills"));
    ASSERT_EQ(kPoints.kAnswers.size(), 1u);
    EXPECT_EQ(kPoints.kAnswers[0].iCommand, 206);
    EXPECT_EQ(kPoints.kAnswers[0].kPayload, ZtsWords({kTournamentSkillPoints}));
    for (int i = 0; i < 3; ++i)
    {
        const ZoneGatherAnswer kUse = ZtsAsk(kZone, 29, 207, ZtsWords({103}));
        ASSERT_EQ(kUse.kAnswers.size(), 2u) << i;
        EXPECT_EQ(kUse.kAnswers[0].kPayload, ZtsWords({kTournamentSkillUsed, 103}));
        EXPECT_EQ(kUse.kAnswers[1].kPayload, ZtsWords({uint16_t(kTournamentSkillPoints - 10 * (i + 1))}));
    }
    const ZoneGatherAnswer kRefused = ZtsAsk(kZone, 29, 207, ZtsWords({103}));
    ASSERT_EQ(kRefused.kAnswers.size(), 1u);
    EXPECT_EQ(kRefused.kAnswers[0].kPayload, ZtsWords({kTournamentSkillRefused, 103}));
    EXPECT_FALSE(ZtsAsk(kZone, 29, 207, {1}).kMismatch.empty());
}
