/*
 * Feeds hand-built shop messages to ShopItemLists and checks in which list, and at which index,
 * the entries land. Shop() writes a message, Reader() wraps it for one of the read calls, and the
 * lists are then read back through their getters, with Ids() turning a list into plain ids.
 * ShopItemLists is one shared object, so every test calls Reset() before its first read. The title
 * and stone tests run without item tables.
 */
#include "client/characters/items/ShopItemLists.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/SkillTables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The default 0xFFFF means the true number of entries. Another value is written as it is, so a
// test can claim 60000 records and send two.
ItemMessageBuilder Shop(const std::vector<ShopEntry>& kEntries, uint16_t usCount = 0xFFFF)
{
    ItemMessageBuilder kMessage;
    kMessage.U16(usCount == 0xFFFF ? static_cast<uint16_t>(kEntries.size()) : usCount).U16(0);
    for (const ShopEntry& kEntry : kEntries)
        kMessage.U8(kEntry.ucPosition).U16(kEntry.usItemId);
    return kMessage;
}

// Passes a pointer into the message's buffer, so build the reader in the same expression as a
// temporary message, which lives until the read call has returned.
ByteReader Reader(const ItemMessageBuilder& kMessage) { return ByteReader(kMessage.Data().data(), kMessage.Data().size()); }

// The member pointer lets one helper serve lists A, B and C. Entries are dereferenced unchecked,
// so uiCount must not pass the size of the list.
std::vector<uint16_t> Ids(uint32_t uiCount, const ShopEntry* (ShopItemLists::*pfnEntry)(uint32_t) const)
{
    std::vector<uint16_t> kIds;
    for (uint32_t i = 0; i < uiCount; ++i)
        kIds.push_back((ShopItemLists::Get().*pfnEntry)(i)->usItemId);
    return kIds;
}

constexpr uint16_t kWeapon = 1005;
constexpr uint16_t kArmour = 1006;
constexpr uint16_t kPotion = 1000;
// The id found in filler entries, which pad a list up to the next entry's position.
constexpr uint16_t kNone = 0xFFFF;
}  // namespace

TEST(ShopItemListsTest, ItemShopEntriesLandAtTheirPositionsInTheListTheirRunChose)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShopItemLists::Reset();
    ShopItemLists& rkLists = ShopItemLists::Get();
    // Position 0 starts a run and its item picks the list. Later entries follow the run whatever
    // they are, so the weapon at position 5 lands in the armour list with four fillers before it.
    // The last entry repeats position 0 in C and is added behind the potion instead of replacing
    // it.
    rkLists.ReadItemShop(Reader(Shop({{0, kWeapon}, {3, kWeapon}, {0, kArmour}, {5, kWeapon}, {0, kPotion}, {0, 4321}})));
    EXPECT_EQ(Ids(rkLists.GetCountA(), &ShopItemLists::GetEntryA), (std::vector<uint16_t>{kWeapon, kNone, kNone, kWeapon}));
    EXPECT_EQ(Ids(rkLists.GetCountB(), &ShopItemLists::GetEntryB), (std::vector<uint16_t>{kArmour, kNone, kNone, kNone, kNone, kWeapon}));
    EXPECT_EQ(Ids(rkLists.GetCountC(), &ShopItemLists::GetEntryC), (std::vector<uint16_t>{kPotion, 4321}));
    EXPECT_EQ(rkLists.GetEntryA(4), nullptr);
    // A message whose first entries do not start at position 0 has no tab for them.
    rkLists.ReadItemShop(Reader(Shop({{2, kWeapon}, {4, kPotion}, {0, kPotion}})));
    // A held four entries after the first message, so zero also shows that a read drops the
    // earlier contents.
    EXPECT_EQ(rkLists.GetCountA(), 0u);
    EXPECT_EQ(Ids(rkLists.GetCountC(), &ShopItemLists::GetEntryC), (std::vector<uint16_t>{kPotion}));
}

TEST(ShopItemListsTest, BoundedListsStopAt200AndCountsAreClampedToTheMessage)
{
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ShopItemLists::Reset();
    ShopItemLists& rkLists = ShopItemLists::Get();
    std::vector<ShopEntry> kEntries;
    for (uint32_t i = 0; i < 201; ++i)
        kEntries.push_back({0, static_cast<uint16_t>(kPotion)});
    kEntries.push_back({255, kPotion});
    rkLists.ReadItemShop(Reader(Shop(kEntries)));
    EXPECT_EQ(rkLists.GetCountC(), 200u);
    // After one potion, reaching position 250 would take 249 fillers. Filling stops at 200 entries
    // and the second potion is not stored, so the last index holds a filler.
    rkLists.ReadItemShop(Reader(Shop({{0, kPotion}, {250, kPotion}})));
    EXPECT_EQ(rkLists.GetCountC(), 200u);  // filled with empty entries up to the capacity
    EXPECT_EQ(rkLists.GetEntryC(199)->usItemId, kNone);
    rkLists.ReadItemShop(Reader(Shop({{0, kPotion}, {1, kPotion}}, 60000)));
    EXPECT_EQ(rkLists.GetCountC(), 2u);
}

TEST(ShopItemListsTest, SkillBooksAreSortedBySkillKindAndBaseClass)
{
    // Bit n of the mask is base class n, the number the book getters take.
    const uint32_t uiFighter = 1u << 1, uiArcher = 1u << 15, uiMage = 1u << 22;
    std::vector<TestItemRow> kRows = DefaultTestItemRows();
    kRows.push_back({1200, 11, 1, "SwordSkill", 0, 0, 0, true, uiFighter | uiArcher});
    kRows.push_back({1201, 11, 1, "ToughSkin", 0, 0, 0, true, uiMage});
    kRows.push_back({1202, 11, 1, "NoSuchSkill", 0, 0, 0, true, uiFighter});
    kRows.push_back({1203, 11, 1, "SwordSkill", 0, 0, 0, true, 1u << 3});
    kRows.push_back({20001, 11, 1, "Cooking", 0, 0, 0, true, 0});
    kRows.push_back({1204, 5, 1, "SwordSkill", 0, 0, 0, true, uiFighter});
    ItemTableScope kTables(kRows);
    ASSERT_TRUE(kTables.Ready());
    const auto kRoot = std::filesystem::temp_directory_path() / ("marova_shop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(kRoot);
    // The skill name joins a book to its skill, so these rows repeat names used in kRows. Beyond
    // id and name the rows are zeros.
    DataTableWriter kActive(ActiveSkillTable::kLayoutId);
    kActive.AddRow(TableRowBuilder().PutU16(7).PutText("SwordSkill", 32).PutZeros(300));
    DataTableWriter kPassive(PassiveSkillViewTable::kLayoutId);
    kPassive.AddRow(TableRowBuilder().PutU16(9).PutText("ToughSkin", 32).PutZeros(100));
    ASSERT_TRUE(kActive.WriteFile((kRoot / "ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(kPassive.WriteFile((kRoot / "PassiveSkillView.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillTable::Load((kRoot / "ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(PassiveSkillViewTable::Load((kRoot / "PassiveSkillView.qzt").c_str()));

    ShopItemLists::Reset();
    ShopItemLists& rkLists = ShopItemLists::Get();
    rkLists.ReadSkillBookShop(Reader(Shop({{0, 1204},  // not class 11: skipped even at position 0
                                           {0, 1200}, {2, 1200},
                                           {0, 1201},
                                           {0, 1202}, {1, 1201},  // no skill of that name: the run goes on in the passive list
                                           {0, 1203},              // no base class: skipped
                                           {0, 20001}})));
    ASSERT_EQ(rkLists.GetActiveBookCount(1), 3u);  // base class 1 is tried before 15
    EXPECT_EQ(rkLists.GetActiveBookEntry(1, 0)->usItemId, 1200);
    EXPECT_EQ(rkLists.GetActiveBookEntry(1, 1)->usItemId, kNone);
    EXPECT_EQ(rkLists.GetActiveBookEntry(1, 2)->usItemId, 1200);
    EXPECT_EQ(rkLists.GetActiveBookCount(15), 0u);
    ASSERT_EQ(rkLists.GetPassiveBookCount(22), 2u);
    EXPECT_EQ(rkLists.GetPassiveBookEntry(22, 1)->usItemId, 1201);
    EXPECT_EQ(rkLists.GetProductionBookCount(), 1u);
    EXPECT_EQ(rkLists.GetActiveBookCount(2), 0u);
    EXPECT_EQ(rkLists.GetActiveBookEntry(2, 0), nullptr);
    ActiveSkillTable::Release();
    PassiveSkillViewTable::Release();
    std::filesystem::remove_all(kRoot);
}

TEST(ShopItemListsTest, TheTitleListIsDenseAndSkipsPositionsThatGoBack)
{
    ShopItemLists::Reset();
    ShopItemLists& rkLists = ShopItemLists::Get();
    rkLists.ReadTitleItemShop(Reader(Shop({{1, 10}, {2, 11}})));
    ASSERT_EQ(rkLists.GetListD().size(), 3u);
    EXPECT_EQ(rkLists.GetListD()[0].usItemId, kNone);
    EXPECT_EQ(rkLists.GetListD()[1].usItemId, 10);
    EXPECT_EQ(rkLists.GetListD()[2].usItemId, 11);
    // After {3, 11} the list has four entries, so positions 2 and 3 lie behind its end and 12 and
    // 13 are skipped, while 14 at position 4 comes next.
    rkLists.ReadTitleItemShop(Reader(Shop({{0, 10}, {3, 11}, {2, 12}, {3, 13}, {4, 14}})));
    std::vector<uint16_t> kIds;
    for (const ShopEntry& kEntry : rkLists.GetListD())
        kIds.push_back(kEntry.usItemId);
    EXPECT_EQ(kIds, (std::vector<uint16_t>{10, kNone, kNone, 11, 14}));
    // The count of 0 wins over the record that follows it, and the earlier list is emptied.
    rkLists.ReadTitleItemShop(Reader(Shop({{0, 10}}, 0)));
    EXPECT_TRUE(rkLists.GetListD().empty());
}

TEST(ShopItemListsTest, StoneRecordsNeedTheWholeBody)
{
    ShopItemLists::Reset();
    ShopItemLists& rkLists = ShopItemLists::Get();
    ItemMessageBuilder kBody;
    for (uint32_t i = 1; i <= 6; ++i)
        kBody.U32(i * 100);
    rkLists.ReadStoneShop(Reader(kBody));
    EXPECT_EQ(rkLists.GetStoneRecord1(), (std::array<uint32_t, 3>{100, 200, 300}));
    EXPECT_EQ(rkLists.GetStoneRecord2(), (std::array<uint32_t, 3>{400, 500, 600}));
    ItemMessageBuilder kShort;
    kShort.U32(1).U32(2);
    // Eight of the 24 bytes: the second record becomes zero instead of keeping 400, 500 and 600.
    rkLists.ReadStoneShop(Reader(kShort));
    EXPECT_EQ(rkLists.GetStoneRecord2(), (std::array<uint32_t, 3>{0, 0, 0}));
}
