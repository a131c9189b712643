// The furniture effect checks: level bounds, the required item, money with the cost text, the
// visitor's refusal and the 2000 ms cool-down of the confirmation.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "client/world/minihouse/MiniHouseEffects.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace houseeffecttest
{
// Builds a 40-byte item row: the id low byte first in bytes 0 and 1 (7101 is 0x1BBD, so BD then
// 1B), the name from byte 2. The zero fill ends the name and leaves the display name at byte 34
// empty, so the name must stay below 32 characters.
std::vector<uint8_t> EffectItemRow(uint16_t usId, const char* pcName)
{
    std::vector<uint8_t> kRow(40, 0);
    kRow[0] = static_cast<uint8_t>(usId);
    kRow[1] = static_cast<uint8_t>(usId >> 8);
    std::memcpy(kRow.data() + 2, pcName, std::strlen(pcName));
    return kRow;
}

// Writes the value low byte first: 1002003 is 0x000F4A13 and goes in as 13 4A 0F 00. Four bytes
// must remain from uiAt on; the cost at 142 takes the last four of the 146-byte row.
void PutU32At(std::vector<uint8_t>& rk, size_t uiAt, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rk[uiAt + i] = static_cast<uint8_t>(ui >> (8 * i));
}

// Lays out one effect row by fixed offsets. The required item's name has bytes 110 to 141 to
// itself, as the cost begins at 142 and is written after it. Bytes not set here stay zero.
std::vector<uint8_t> EffectRow(uint16_t usId, const char* pcItem, uint32_t uiVisitor, uint32_t uiMin, uint32_t uiMax,
                               const char* pcRequired, uint32_t uiCost)
{
    std::vector<uint8_t> kRow(146, 0);
    kRow[0] = static_cast<uint8_t>(usId);
    kRow[1] = static_cast<uint8_t>(usId >> 8);
    std::memcpy(kRow.data() + 2, pcItem, std::strlen(pcItem));
    PutU32At(kRow, 90, uiVisitor);
    PutU32At(kRow, 102, uiMin);
    PutU32At(kRow, 106, uiMax);
    std::memcpy(kRow.data() + 110, pcRequired, std::strlen(pcRequired));
    PutU32At(kRow, 142, uiCost);
    return kRow;
}

// The tables are loaded and released through static calls, so each test writes its own files and
// releases them afterwards. The context starts as an owner who passes the checks of effect row 1;
// a test changes just the value it is about.
class MiniHouseEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        // "NoSuchItem", which effect row 3 requires, is left out here so that its lookup finds
        // nothing.
        for (const auto& [usId, pcName] : {std::pair<uint16_t, const char*>{7101, "MHChair01"}, {7102, "MHLamp01"},
                                           {7103, "MHFan01"}, {50, "Oil"}})
            ASSERT_TRUE(kItems.AddRow(EffectItemRow(usId, pcName).data(), 40));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("I.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("I.qzt").c_str()));
        DataTableWriter kEffects(MiniHouseFurnitureObjEffectTable::kLayoutId);
        for (const std::vector<uint8_t>& kRow :
             {EffectRow(1, "MHChair01", 0, 10, 20, "-", 1002003), EffectRow(2, "MHLamp01", 1, 1, 99, "Oil", 0),
              EffectRow(3, "MHFan01", 0, 1, 99, "NoSuchItem", 0)})
            ASSERT_TRUE(kEffects.AddRow(kRow.data(), kRow.size()));
        ASSERT_TRUE(kEffects.WriteFile(m_kFolder.Path("O.qzt").c_str()));
        ASSERT_TRUE(MiniHouseFurnitureObjEffectTable::Load(m_kFolder.Path("O.qzt").c_str()));
        // A null text is kept as an empty string, so the call still counts and no std::string is
        // built from null.
        m_kContext.kPrint = [this](const char* pc) { m_kPrinted.push_back(pc != nullptr ? pc : ""); };
        m_kContext.bOwner = true;
        m_kContext.iLevel = 15;
        // Above the chair's cost of 1002003, so money refuses nothing until a test lowers it.
        m_kContext.llMoney = 2000000;
    }
    void TearDown() override
    {
        ItemInfoTable::Release();
        MiniHouseFurnitureObjEffectTable::Release();
    }
    // Declared first, so the engine starts before the other members are built and ends after they
    // are destroyed.
    EngineStartupScope m_kEngine;
    worldtest::TempFolder m_kFolder;
    minihouse_effects::EffectContext m_kContext;
    std::vector<std::string> m_kPrinted;
};
}  // namespace houseeffecttest

using houseeffecttest::MiniHouseEffectsTest;
using namespace minihouse_effects;

// Runs each message code against the effect rows of SetUp, then tries the money check on both
// sides of the exact cost.
TEST_F(MiniHouseEffectsTest, LevelBoundsRequiredItemAndMoney)
{
    struct Case
    {
        // The id of the effect row, not of the furniture item.
        uint16_t usEffect;
        uint16_t usCode;
        int32_t iLevel;
        bool bAnswer;
        size_t uiPrinted;
    };
    // Row 1 allows levels 10 to 20, so 9 and 21 are the first values outside. Row 3 starts at
    // level 1 and level 0 would be too low, yet nothing is told because its required item cannot
    // be found.
    const Case kCases[] = {
        {1, kCodeLevel, 15, false, 0},   // within both bounds
        {1, kCodeLevel, 9, true, 1},     // below the minimum
        {1, kCodeLevel, 21, true, 1},    // above the maximum
        {1, kCodeCost, 15, true, 1},
        {2, kCodeRequiredItem, 15, true, 1},
        {3, kCodeLevel, 0, false, 0},    // the required item names no item
        {9, kCodeLevel, 0, false, 0},    // no row
        {1, 1234, 15, false, 0},
    };
    for (const Case& k : kCases)
    {
        // Emptied for each case, so the count below belongs to this case alone.
        m_kPrinted.clear();
        m_kContext.iLevel = k.iLevel;
        EXPECT_EQ(ShowEffectMessage(m_kContext, k.usEffect, k.usCode), k.bAnswer) << k.usEffect << "/" << k.usCode;
        EXPECT_EQ(m_kPrinted.size(), k.uiPrinted) << k.usEffect << "/" << k.usCode;
    }
    FurnitureEffectRow kChair;
    ASSERT_TRUE(FindEffectRowByName("MHChair01", kChair));
    EXPECT_EQ(kChair.uiCost, 1002003u);
    m_kPrinted.clear();
    // Money equal to the cost is enough; one less is refused. The single message counted over both
    // calls shows that the passing check prints nothing.
    m_kContext.llMoney = 1002003;
    EXPECT_TRUE(CheckEffectMoney(m_kContext, kChair));
    m_kContext.llMoney = 1002002;
    EXPECT_FALSE(CheckEffectMoney(m_kContext, kChair));
    EXPECT_EQ(m_kPrinted.size(), 1u) << "the cost is told";
}

TEST_F(MiniHouseEffectsTest, ConfirmationCoolDownAndVisitors)
{
    EffectOffer kOffer;
    // Times are passed in as milliseconds. 11999 is 1999 after the first call and refused, 12000
    // is exactly 2000 after it and accepted; so the refused call did not restart the wait.
    EXPECT_TRUE(kOffer.Confirm(m_kContext, 7101, 10000));
    EXPECT_FALSE(kOffer.Confirm(m_kContext, 7101, 11999)) << "a second call within 2000 ms";
    EXPECT_TRUE(kOffer.Confirm(m_kContext, 7101, 12000));
    // A failed check opens no box but still starts the cool-down.
    m_kContext.iLevel = 5;
    // Level 5 is below the chair's minimum of 10. From here on the calls lie 10000 ms apart, so
    // the cool-down cannot be what refuses them.
    EXPECT_FALSE(kOffer.Confirm(m_kContext, 7101, 20000));
    m_kContext.iLevel = 15;
    // A visitor: refused with a message unless the row lets visitors (then silently).
    m_kContext.bOwner = false;
    m_kPrinted.clear();
    EXPECT_FALSE(kOffer.Confirm(m_kContext, 7101, 30000));
    EXPECT_EQ(m_kPrinted.size(), 1u);
    // The lamp's row lets visitors, so the count stays at the one message of the chair.
    EXPECT_FALSE(kOffer.Confirm(m_kContext, 7102, 40000));
    EXPECT_EQ(m_kPrinted.size(), 1u);
    EXPECT_FALSE(kOffer.Confirm(m_kContext, 9999, 50000)) << "no item row";
}

// The required item is told by the name the player reads (the item row's byte 34), not by its
// internal name; the furniture item row answers both.
TEST_F(MiniHouseEffectsTest, RequiredItemIsToldByItsDisplayName)
{
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    // The 2-byte id and the 32-byte name put the display name at byte 34.
    for (const auto& [usId, pcName, pcDisplay] :
         {std::tuple<uint16_t, const char*, const char*>{7102, "MHLamp01", "Brass Lamp"}, {50, "Oil", "Lamp Oil"}})
        ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 32).PutText(pcDisplay, 64)));
    ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("I2.qzt").c_str()));
    // Replaces the items loaded by SetUp; the effect table stays, and its row 2 still requires
    // "Oil".
    ItemInfoTable::Release();
    ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("I2.qzt").c_str()));
    DataTableWriter kTexts(TextTableFile::kLayoutId);
    // The message is built from the text under this id, with the display name in place of %s.
    ASSERT_TRUE(kTexts.AddRow(TableRowBuilder().PutU32(442383191u).PutText("None", 32).PutText("None", 32).PutTerminatedText(
        "You need %s.")));
    ASSERT_TRUE(kTexts.WriteFile(m_kFolder.Path("T2.qzt").c_str()));
    ASSERT_TRUE(TextData2::Load(m_kFolder.Path("T2.qzt").c_str()));
    EXPECT_TRUE(ShowEffectMessage(m_kContext, 2, kCodeRequiredItem));
    // Released before the assertions, since a failing ASSERT leaves the test and TearDown does not
    // release the texts.
    TextData2::Release();
    ASSERT_EQ(m_kPrinted.size(), 1u);
    EXPECT_EQ(m_kPrinted[0], "You need Lamp Oil.");
    FurnitureItemRow kItem;
    ASSERT_TRUE(minihouse_rows::FindItem(7102, kItem));
    EXPECT_STREQ(kItem.acName, "MHLamp01");
    EXPECT_STREQ(kItem.acDisplayName, "Brass Lamp");
}
