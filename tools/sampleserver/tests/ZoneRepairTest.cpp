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
    // Three kits in cell 6, repairing 500 each.
    const ItemObject* pkKit = kBag.GetItem(kInvBag, kRepairKitBagCell);
    ASSERT_NE(pkKit, nullptr);
    EXPECT_EQ(pkKit->GetItemId(), kSampleRepairKitItem);
    EXPECT_EQ(pkKit->GetCount(), 3u);
    ChargedEffectRowValues kRow;
    ASSERT_NE(pkKit->GetInfo(), nullptr);
    ASSERT_TRUE(FindChargedEffectRow(pkKit->GetInfo()->acInternalName, kRow));
    EXPECT_EQ(kRow.uiKind, kChargedKindRepair);
    EXPECT_EQ(kRow.uiAmount, 500u);
    // The bow in cell 7, a durable item at 450 of 1000, where the repair can reach it.
    ItemObject* pkBow = DurableItemAt(kDurableBagLocation);
    ASSERT_NE(pkBow, nullptr);
    EXPECT_EQ(pkBow, kBag.GetItem(kInvBag, 7));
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
