// The sample zone's item repair: the login's bag list with the repair kits and the worn bow as
// the game reads it over the sample data set (the kit's repair amount and the bow's maximum from
// their ChargedEffect rows), the cells other steps of the road use left as they were.
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/SampleCharacters.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/windows/items/repair/RepairMessages.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "tools/sampleserver/ZoneGathering.h"
#include "tools/sampleserver/ZoneRepair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zone_repair_tests
{
// The sample data set and the sample character tables (the items' rows) written and loaded.
class ZoneRepairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kData = os::CreateTempDirectory("repairdata");
        ASSERT_TRUE(WriteSampleDataSet(m_kData));
        ASSERT_TRUE(WriteSampleCharacterTables(m_kData));
        ASSERT_TRUE(ItemInfoTable::Load((m_kData + ItemInfoTable::kFileName).c_str()));
        ASSERT_TRUE(ChargedEffectTable::Load((m_kData + ChargedEffectTable::kFileName).c_str()));
        Inventory::Reset();
    }
    void TearDown() override
    {
        Inventory::Reset();
        ItemInfoTable::Release();
        ChargedEffectTable::Release();
        os::RemoveDirectoryTree(m_kData.c_str());
    }
    // The login's bag list as the zone sends it, read by the game's inventory.
    static std::vector<uint8_t> ReadBag(const SampleRepairState& kState)
    {
        const std::vector<uint8_t> kBag = WithSampleRepairItems(GatherLoginBlocks()[1].kPayload, kState);
        EXPECT_EQ(Inventory::Get().ReadInventoryMessage(ByteReader(kBag.data(), kBag.size())), kBag.size());
        return kBag;
    }

    std::string m_kData;
};
}  // namespace zone_repair_tests
using zone_repair_tests::ZoneRepairTest;

TEST_F(ZoneRepairTest, TheLoginBagCarriesTheKitsAndTheWornBowBesideTheTool)
{
    ReadBag(SampleRepairState{});
    const Inventory& kBag = Inventory::Get();
    // The gathering tool stays in cell 0; cells 1 and 2 (the herb's and the picked-up item's) stay free.
    ASSERT_NE(kBag.GetItem(kInvBag, 0), nullptr);
    EXPECT_EQ(kBag.GetItem(kInvBag, 0)->GetItemId(), kGatherToolId);
    EXPECT_EQ(kBag.GetItem(kInvBag, 1), nullptr);
    EXPECT_EQ(kBag.GetItem(kInvBag, 2), nullptr);
    // Three kits in cell 7, repairing 500 each.
    const ItemObject* pkKit = kBag.GetItem(kInvBag, kRepairKitBagCell);
    ASSERT_NE(pkKit, nullptr);
    EXPECT_EQ(pkKit->GetItemId(), kSampleRepairKitItem);
    EXPECT_EQ(pkKit->GetCount(), 3u);
    ChargedEffectRowValues kRow;
    ASSERT_NE(pkKit->GetInfo(), nullptr);
    ASSERT_TRUE(FindChargedEffectRow(pkKit->GetInfo()->acInternalName, kRow));
    EXPECT_EQ(kRow.uiKind, kChargedKindRepair);
    EXPECT_EQ(kRow.uiAmount, 500u);
    // The bow in cell 8, a durable item at 450 of 1000, where the repair can reach it.
    ItemObject* pkBow = DurableItemAt(kDurableBagLocation);
    ASSERT_NE(pkBow, nullptr);
    EXPECT_EQ(pkBow, kBag.GetItem(kInvBag, 8));
    EXPECT_EQ(static_cast<ChargedValueItem*>(pkBow)->GetValue(), 450u);
    EXPECT_EQ(static_cast<ChargedValueItem*>(pkBow)->GetChargedValue(), 1000);
    EXPECT_EQ(ItemDisplayName(pkBow), "Hunter's Bow");
    // Nothing durable is worn: the game's attacks stay free of the durable item's checks.
    EXPECT_EQ(kBag.GetEquippedClass26Item(), nullptr);
}

TEST_F(ZoneRepairTest, TheBagListFollowsTheStateAndLeavesOtherListsAlone)
{
    // The last kit used, the bow repaired: the list carries what is left.
    SampleRepairState kState;
    kState.ucKits = 0;
    kState.uiDurability = 950;
    const std::vector<uint8_t> kBag = ReadBag(kState);
    EXPECT_EQ(kBag[0], 2);
    EXPECT_EQ(Inventory::Get().GetItem(kInvBag, kRepairKitBagCell), nullptr);
    ASSERT_NE(DurableItemAt(kDurableBagLocation), nullptr);
    EXPECT_EQ(static_cast<ChargedValueItem*>(DurableItemAt(kDurableBagLocation))->GetValue(), 950u);
    // A list of another inventory, one without its type and one whose count is full stay as they are.
    for (const std::vector<uint8_t>& kOther :
         {std::vector<uint8_t>{0, 8}, std::vector<uint8_t>{1}, std::vector<uint8_t>{255, 9}})
        EXPECT_EQ(WithSampleRepairItems(kOther, SampleRepairState{}), kOther);
}

namespace zone_repair_tests
{
struct Sent
{
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kPayload;
    bool operator==(const Sent&) const = default;
};

ZoneRepairAnswer Request(SampleRepairState& rkState, std::vector<uint8_t> kBody, int iDepartment = 12, int iCommand = 53)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return AnswerRepairRequest(iDepartment, iCommand, kReader, rkState);
}

std::vector<Sent> Messages(const ZoneRepairAnswer& kAnswer)
{
    std::vector<Sent> kOut;
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        kOut.push_back({kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload});
    return kOut;
}

// 12/54 as the zone writes it: durability, location, result code.
Sent Result(uint32_t uiDurability, uint16_t usLocation, uint16_t usCode)
{
    return {12, 54, {uint8_t(uiDurability), uint8_t(uiDurability >> 8), uint8_t(uiDurability >> 16),
                     uint8_t(uiDurability >> 24), uint8_t(usLocation), uint8_t(usLocation >> 8), uint8_t(usCode),
                     uint8_t(usCode >> 8)}};
}
Sent KitCell(uint8_t ucCount)
{
    return {12, 1, {0x07, 0x24, 0x07, 0x24, uint8_t(kSampleRepairKitItem), uint8_t(kSampleRepairKitItem >> 8), ucCount}};
}
}  // namespace zone_repair_tests

TEST(ZoneRepairAnswerTest, EachRepairUsesOneKitAndTheLastFillsTheBowToItsMaximum)
{
    using namespace zone_repair_tests;
    SampleRepairState kState;
    const std::vector<uint8_t> kOnBow = {kRepairKitBagCell, 0x08, 0x24};
    // 450 + 500: the result, then the kit's cell with two kits left; nothing for a bow in the bag.
    ZoneRepairAnswer kAnswer = Request(kState, kOnBow);
    EXPECT_TRUE(kAnswer.bKnown);
    EXPECT_EQ(kAnswer.kMismatch, "");
    EXPECT_EQ(kAnswer.kLine, "repair with the kit in bag slot 7 on 9:8");
    EXPECT_EQ(Messages(kAnswer), (std::vector<Sent>{Result(950, kDurableBagLocation, 6784), KitCell(2)}));
    // The game's reader takes the result as written.
    RepairResult kRead;
    ASSERT_TRUE(ReadRepairResult(kAnswer.kAnswers[0].kPayload, kRead));
    EXPECT_EQ(kRead.uiDurability, 950u);
    EXPECT_EQ(kRead.usLocation, kDurableBagLocation);
    EXPECT_EQ(kRead.usResult, kRepairResultSuccess);
    // 950 + 500 stops at 1000 (the rest of the kit is lost).
    EXPECT_EQ(Messages(Request(kState, kOnBow)), (std::vector<Sent>{Result(1000, kDurableBagLocation, 6784), KitCell(1)}));
    // Nothing left to repair: refused with the bow's durability; the kit stays.
    kAnswer = Request(kState, kOnBow);
    EXPECT_EQ(kAnswer.kMismatch, "");
    EXPECT_EQ(Messages(kAnswer), (std::vector<Sent>{Result(1000, kDurableBagLocation, 6791)}));
    EXPECT_EQ(kState.ucKits, 1);
    EXPECT_EQ(kState.uiDurability, 1000u);
    // The last kit used empties its cell.
    kState.uiDurability = 100;
    EXPECT_EQ(Messages(Request(kState, kOnBow)),
              (std::vector<Sent>{Result(600, kDurableBagLocation, 6784), Sent{12, 1, {0x07, 0x24, 0x07, 0x24, 0xFF, 0xFF}}}));
    EXPECT_EQ(kState.ucKits, 0);
}

TEST(ZoneRepairAnswerTest, TheEquippedDurableItemAlsoGetsItsDurabilityUpdate)
{
    using namespace zone_repair_tests;
    SampleRepairState kState;
    kState.usDurableLocation = 8 << 10 | 13;
    EXPECT_EQ(Messages(Request(kState, {kRepairKitBagCell, 13, 8 << 2})),
              (std::vector<Sent>{Result(950, 8 << 10 | 13, 6784), KitCell(2), Sent{12, 55, {0xB6, 0x03, 0, 0}}}));
    uint32_t uiDurability = 0;
    ASSERT_TRUE(ReadDurabilityUpdate(Request(kState, {kRepairKitBagCell, 13, 8 << 2}).kAnswers[2].kPayload, uiDurability));
    EXPECT_EQ(uiDurability, 1000u);
    // A worn bow is not in the bag list.
    const std::vector<uint8_t> kBag = WithSampleRepairItems({0, 9}, kState);
    EXPECT_EQ(kBag[0], 1);
}

TEST(ZoneRepairAnswerTest, RequestsNamingNoKitOrNoDurableItemAreRefusedAndMalformedOnesUnanswered)
{
    using namespace zone_repair_tests;
    struct Case
    {
        const char* pcName;
        uint8_t ucKits;
        std::vector<uint8_t> kBody;
        std::vector<Sent> kAnswers;
    };
    const Case akCases[] = {
        {"another bag slot", 3, {5, 0x08, 0x24}, {Result(0, kDurableBagLocation, 6786)}},
        {"no kit left", 0, {7, 0x08, 0x24}, {Result(0, kDurableBagLocation, 6786)}},
        {"the kit itself", 3, {7, 0x07, 0x24}, {Result(0, kRepairKitLocation, 6790)}},
        {"an empty equipment slot", 3, {7, 13, 8 << 2}, {Result(0, 8 << 10 | 13, 6790)}},
        {"a short body", 3, {7, 0x08}, {}},
        {"a long body", 3, {7, 0x08, 0x24, 0}, {}},
    };
    for (const Case& kCase : akCases)
    {
        SampleRepairState kState;
        kState.ucKits = kCase.ucKits;
        const ZoneRepairAnswer kAnswer = Request(kState, kCase.kBody);
        EXPECT_TRUE(kAnswer.bKnown) << kCase.pcName;
        EXPECT_NE(kAnswer.kMismatch, "") << kCase.pcName;
        EXPECT_EQ(Messages(kAnswer), kCase.kAnswers) << kCase.pcName;
        EXPECT_EQ(kState.ucKits, kCase.ucKits) << kCase.pcName;
        EXPECT_EQ(kState.uiDurability, kSampleDurableStart) << kCase.pcName;
    }
    // Other messages are not the repair's.
    SampleRepairState kState;
    EXPECT_FALSE(Request(kState, {6, 0x07, 0x24}, 12, 52).bKnown);
    EXPECT_FALSE(Request(kState, {6, 0x07, 0x24}, 11, 53).bKnown);
}
