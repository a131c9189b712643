// The sample zone's NPC storage: opening at the storage keeper, item moves and splits between the
// bag and the storage with the two 12/1 answers, money in and out with their results, the checks
// of the request bytes, and the storage list read back by the game's storage table.
#include "client/characters/items/StorageSlots.h"
#include "client/characters/tests/ItemTestTables.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_storage_tests
{
std::vector<uint8_t> Body(std::initializer_list<uint16_t> kWords, std::vector<uint8_t> kTail = {})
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

std::vector<uint8_t> U64(uint64_t ulValue)
{
    std::vector<uint8_t> kOut;
    for (int i = 0; i < 8; ++i)
        kOut.push_back(static_cast<uint8_t>(ulValue >> (8 * i)));
    return kOut;
}

ZoneGatherAnswer Ask(ZoneStorage& rkZone, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(iDepartment, iCommand, kReader);
}

std::vector<std::vector<uint8_t>> Payloads(const ZoneGatherAnswer& kAnswer)
{
    std::vector<std::vector<uint8_t>> kOut;
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        kOut.push_back(kMessage.kPayload);
    return kOut;
}

ZoneStorage OpenStorage(ZoneInventory& rkBag)
{
    ZoneStorage kZone(rkBag);
    EXPECT_TRUE(Ask(kZone, 8, 10, Body({kViewNpc})).bKnown);
    const ZoneGatherAnswer kOpen = Ask(kZone, 8, 29, {kStorageKeeperChoice});
    EXPECT_TRUE(kOpen.bKnown);
    EXPECT_TRUE(kOpen.kMismatch.empty());
    EXPECT_TRUE(kZone.IsOpen());
    return kZone;
}

TEST(ZoneStorageTest, TheStorageKeeperOpensTheStorageWithItsContents)
{
    ItemTableScope kTables({{1001, 0, 50}, {1003, 0, 50}, {2011, 0, 50}, {2010, 0, 1}});
    ASSERT_TRUE(kTables.Ready());
    ZoneInventory kBag;
    ZoneStorage kZone(kBag);
    // Before the talk, and for another NPC, the storage takes nothing.
    EXPECT_FALSE(Ask(kZone, 12, 11, Body({0x1800, 0x2401})).bKnown);
    EXPECT_FALSE(Ask(kZone, 8, 10, Body({kViewMonsterA})).bKnown);
    EXPECT_FALSE(Ask(kZone, 8, 29, {kStorageKeeperChoice}).bKnown);
    // The talk opens the keeper's menu (answered elsewhere); another choice opens nothing, and the
    // end of the service before the choice ends the talk.
    const ZoneGatherAnswer kTalk = Ask(kZone, 8, 10, Body({kViewNpc}));
    EXPECT_TRUE(kTalk.bKnown);
    EXPECT_TRUE(kTalk.kAnswers.empty());
    EXPECT_TRUE(Ask(kZone, 8, 29, {2}).kAnswers.empty());
    EXPECT_FALSE(Ask(kZone, 8, 29, {kStorageKeeperChoice, 0}).kMismatch.empty());
    EXPECT_TRUE(Ask(kZone, 8, 11, {}).bKnown);
    EXPECT_FALSE(Ask(kZone, 8, 29, {kStorageKeeperChoice}).bKnown);
    // A talk to another NPC in between ends the keeper's talk too.
    Ask(kZone, 8, 10, Body({kViewNpc}));
    Ask(kZone, 8, 10, Body({kViewMerchant}));
    EXPECT_FALSE(Ask(kZone, 8, 29, {kStorageKeeperChoice}).bKnown);
    EXPECT_FALSE(kZone.IsOpen());
    Ask(kZone, 8, 10, Body({kViewNpc}));
    const ZoneGatherAnswer kOpen = Ask(kZone, 8, 29, {kStorageKeeperChoice});
    ASSERT_TRUE(kOpen.bKnown);
    ASSERT_EQ(kOpen.kAnswers.size(), 1u);
    EXPECT_EQ(kOpen.kAnswers[0].iDepartment, 15);
    EXPECT_EQ(kOpen.kAnswers[0].iCommand, 8);
    EXPECT_TRUE(kZone.IsOpen());
    // The game's storage table reads it whole.
    StorageSlots::Reset();
    const std::vector<uint8_t>& kList = kOpen.kAnswers[0].kPayload;
    EXPECT_TRUE(StorageSlots::Get().ReadStorageMessage(ByteReader(kList.data(), kList.size())));
    EXPECT_EQ(StorageSlots::Get().GetMoney(), kStorageSampleMoney);
    ASSERT_NE(StorageSlots::Get().GetSlot(0), nullptr);
    EXPECT_EQ(StorageSlots::Get().GetSlot(0)->GetItemId(), 1003);
    EXPECT_EQ(StorageSlots::Get().GetSlot(0)->GetCount(), 5u);
    ASSERT_NE(StorageSlots::Get().GetSlot(37), nullptr);
    EXPECT_EQ(StorageSlots::Get().GetSlot(37)->GetCount(), 3u);
    StorageSlots::Reset();
    // A talk of three bytes is a mismatch; the end of the service closes the storage.
    EXPECT_FALSE(Ask(kZone, 8, 10, Body({kViewNpc}, {0})).kMismatch.empty());
    const ZoneGatherAnswer kEnd = Ask(kZone, 8, 11, {});
    EXPECT_TRUE(kEnd.bKnown);
    EXPECT_TRUE(kEnd.kMismatch.empty());
    EXPECT_FALSE(kZone.IsOpen());
}

TEST(ZoneStorageTest, MovesAndSplitsAnswerBothCellsDestinationFirst)
{
    ZoneInventory kBag;
    ZoneStorage kZone = OpenStorage(kBag);
    // The tool of bag cell 0 into storage slot 5: 12/1 for the storage slot, then the emptied cell.
    ZoneGatherAnswer kMove = Ask(kZone, 12, 11, Body({0x2400, 0x1805}));
    EXPECT_TRUE(kMove.kMismatch.empty()) << kMove.kMismatch;
    EXPECT_EQ(Payloads(kMove), (std::vector<std::vector<uint8_t>>{Body({0x2400, 0x1805, kGatherToolId}, {1}),
                                                                   Body({0x1805, 0x2400, 0xFFFF})}));
    // Two of the five tonics of slot 0 onto slot 10, then one more onto the same stack.
    ZoneGatherAnswer kSplit = Ask(kZone, 12, 13, Body({0x1800, 0x180A, 2, 0}));
    EXPECT_TRUE(kSplit.kMismatch.empty()) << kSplit.kMismatch;
    EXPECT_EQ(Payloads(kSplit), (std::vector<std::vector<uint8_t>>{Body({0x1800, 0x180A, 1003}, {2}),
                                                                    Body({0x180A, 0x1800, 1003}, {3})}));
    EXPECT_TRUE(Ask(kZone, 12, 13, Body({0x1800, 0x180A, 1, 0})).kMismatch.empty());
    EXPECT_EQ(kZone.Find(0x180A)->uiCount, 3u);
    EXPECT_EQ(kZone.Find(0x1800)->uiCount, 2u);
    // The rest of slot 0 joins slot 10's stack; the staff and the moonleaf swap.
    EXPECT_TRUE(Ask(kZone, 12, 11, Body({0x1800, 0x180A})).kMismatch.empty());
    EXPECT_TRUE(kZone.Find(0x1800)->Empty());
    EXPECT_EQ(kZone.Find(0x180A)->uiCount, 5u);
    EXPECT_TRUE(Ask(kZone, 12, 11, Body({0x1801, 0x1825})).kMismatch.empty());
    EXPECT_EQ(kZone.Find(0x1801)->usItemId, 2011);
    EXPECT_EQ(kZone.Find(0x1825)->usItemId, 1001);
    // A bag cell the zone filled elsewhere can be stored.
    kBag.NoteSent(12, 1, Body({0x2401, 0x2401, 2011}, {1}));
    EXPECT_TRUE(Ask(kZone, 12, 11, Body({0x2401, 0x1814})).kMismatch.empty());
    EXPECT_EQ(kZone.Find(0x1814)->usItemId, 2011);
    // The login's bag is the storage's bag: the five tonics of cell 3 go into storage slot 21, and
    // the zone's bag no longer holds them.
    const ZoneGatherAnswer kTonics = Ask(kZone, 12, 11, Body({0x2403, 0x1815}));
    EXPECT_TRUE(kTonics.kMismatch.empty()) << kTonics.kMismatch;
    EXPECT_EQ(kZone.Find(0x1815)->uiCount, 5u);
    EXPECT_EQ(kBag.Find(0x2403), nullptr);
    // Moves that do not touch the storage are not the storage's.
    EXPECT_FALSE(Ask(kZone, 12, 11, Body({0x2401, 0x2402})).bKnown);
}

TEST(ZoneStorageTest, RequestsThatDoNotFitAreMismatchesAndLeaveTheStorageAlone)
{
    struct Case
    {
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    const Case akCases[] = {
        {11, Body({0x1800}, {0x24})},              // three bytes
        {11, Body({0x1800, 0x2401}, {0})},         // five bytes
        {11, Body({0x1803, 0x2401})},              // an empty source
        {11, Body({0x1800, 0x1848})},              // storage slot 72 of a two-page storage
        {11, Body({0x1800, 0x2430})},              // bag cell 48
        {11, Body({0x1800, 0x1800})},              // the same cell
        {13, Body({0x1800, 0x1803, 5, 0})},        // the whole stack is not a split
        {13, Body({0x1800, 0x1803, 0, 0})},        // a count of 0
        {13, Body({0x1800, 0x1801, 1, 0})},        // onto another item
        {13, Body({0x1800, 0x1803, 1})},           // six bytes
        {28, U64(5)},                              // money: not refused here, see below
    };
    for (const Case& kCase : akCases)
    {
        ZoneInventory kBag;
    ZoneStorage kZone = OpenStorage(kBag);
        const ZoneGatherAnswer kAnswer = Ask(kZone, 12, kCase.iCommand, kCase.kBody);
        EXPECT_TRUE(kAnswer.bKnown);
        if (kCase.iCommand == 28)
            continue;
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kAnswer.kLine;
        EXPECT_TRUE(kAnswer.kAnswers.empty()) << kAnswer.kLine;
        EXPECT_EQ(kZone.Find(0x1800)->uiCount, 5u) << kAnswer.kLine;
        EXPECT_EQ(kZone.Find(0x1801)->usItemId, 1001) << kAnswer.kLine;
    }
}

TEST(ZoneStorageTest, MoneyGoesOutUpToTheStoredAndInUpToTheCarried)
{
    ZoneInventory kBag;
    ZoneStorage kZone = OpenStorage(kBag);
    auto Money = [&](int iCommand, uint64_t ulAmount) {
        const ZoneGatherAnswer kAnswer = Ask(kZone, 12, iCommand, U64(ulAmount));
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
        EXPECT_EQ(kAnswer.kAnswers.size(), 1u);
        EXPECT_EQ(kAnswer.kAnswers.empty() ? 0 : kAnswer.kAnswers[0].iCommand, iCommand + 1);
        return kAnswer.kAnswers.empty() ? std::vector<uint8_t>{} : kAnswer.kAnswers[0].kPayload;
    };
    auto Result = [](uint64_t ulStored, uint16_t usCode) {
        std::vector<uint8_t> kOut = U64(ulStored);
        kOut.push_back(static_cast<uint8_t>(usCode));
        kOut.push_back(static_cast<uint8_t>(usCode >> 8));
        return kOut;
    };
    // Nothing carried: a payment is refused, the stored money stays.
    EXPECT_EQ(Money(28, 5), Result(kStorageSampleMoney, kStorageResultRefused));
    EXPECT_EQ(Money(30, 1000), Result(kStorageSampleMoney - 1000, kStorageResultDone));
    EXPECT_EQ(kZone.GetCarriedMoney(), 1000u);
    EXPECT_EQ(Money(28, 600), Result(kStorageSampleMoney - 400, kStorageResultDone));
    EXPECT_EQ(Money(30, kStorageSampleMoney), Result(kStorageSampleMoney - 400, kStorageResultRefused));
    EXPECT_EQ(Money(30, 0), Result(kStorageSampleMoney - 400, kStorageResultRefused));
    // A money request of seven bytes is a mismatch and unanswered.
    std::vector<uint8_t> kShort = U64(5);
    kShort.pop_back();
    const ZoneGatherAnswer kBad = Ask(kZone, 12, 30, kShort);
    EXPECT_FALSE(kBad.kMismatch.empty());
    EXPECT_TRUE(kBad.kAnswers.empty());
}
}  // namespace zone_storage_tests
