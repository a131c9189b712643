// The information lines that read beyond the item row: a set's members and bonuses counted from
// the worn equipment, weapon title lines from the title table and the record, the description
// cut by the wrap up to the fiftieth line, and the value line of class 24.
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/tests/TooltipTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace iteminfocompose
{
using namespace iteminfokeys;
using tooltiptest::ItemRow;

// One information line as the tests compare it. The defaulted comparison covers text and colour
// together, so a single EXPECT_EQ on two vectors fails on a wrong text, colour, order or count.
struct Line
{
    std::string kText;
    LineColour kColour;
    bool operator==(const Line&) const = default;
};

// Copies the lines below the cursor, which counts the lines written since Clear. Anything that
// stands at or past the cursor is left out, so an empty result means that nothing was written.
std::vector<Line> Written(const ItemInfoLines& kLines)
{
    std::vector<Line> kOut;
    for (uint32_t i = 0; i < kLines.GetCursor(); ++i)
        kOut.push_back({kLines.GetLine(i).m_kText, kLines.GetLine(i).m_kColour});
    return kOut;
}

// GoogleTest finds this printer through the namespace of Line, so it must stay beside that type.
// The casts to int print the colour parts as numbers, and the quotes make a line that holds a
// single blank visible in a failure message.
void PrintTo(const Line& kLine, std::ostream* pkOut)
{
    *pkOut << '"' << kLine.kText << "\" (" << int(kLine.kColour.r) << "," << int(kLine.kColour.g) << ","
           << int(kLine.kColour.b) << ")";
}
}  // namespace iteminfocompose
using namespace iteminfocompose;

// The texts, the item tables and the inventory are reached through static calls and so outlive a
// single test. SetUp fills them and TearDown empties them again. Tables that one test needs for
// itself are loaded in that test and released at its end.
class ItemInfoComposeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist first, because the text and table loaders below are handed its
        // root.
        m_kFolder.emplace();
        tooltiptest::LoadTooltipTexts(m_kFolder->Root());
        // The order of the conversions is the order in which the values are filled in: prefix,
        // monster, word, weapon, progress and bonus for the longest title. A doubled percent sign
        // prints one. The blanks at the start of the day, hour and minute texts separate the parts
        // of "Left: 2d 3h 30m".
        hudtest::LoadTexts(m_kFolder->Root(), {{kWeaponTitlePrefixBonus, "%s %s %s %s: %s (+%d%%)"},
                                               {kWeaponTitleBonus, "%s %s %s: %s (+%d%%)"},
                                               {kWeaponMaker, "Made by %s"},
                                               {kWeaponTitleMastered, "mastered"},
                                               {kClass24Value, "Charges"},
                                               {kCoolDown, "Cool-down"},
                                               {kDurationMinutes, "%s%d min"},
                                               {kRemainingTime, "Left:"},
                                               {kDays, " %dd"},
                                               {kHours, " %dh"},
                                               {kMinutes, " %dm"},
                                               {kExpiryDate, "Until %s"}});
        // The numbers are field offsets in the item row. 102 holds the class, 343 the set name
        // that ties 700 and 701 together, 275 the weapon word used in title lines, and 311 the
        // name of the skill the item uses. Rows 702 and 705 set no class here.
        ASSERT_TRUE(tooltiptest::LoadItemTables(
            m_kFolder->Root(),
            {ItemRow(700, "Dawn Helm").Text(343, "Dawn").U32(102, 3), ItemRow(701, "Dawn Boots").Text(343, "Dawn").U32(102, 3),
             ItemRow(702, "Pebble"), ItemRow(703, "Soul Jar").U32(102, 24), ItemRow(704, "Fang").U32(102, 5).Text(275, "Blade"),
             ItemRow(705, "Swift Charm").Text(311, "Quickstep"), ItemRow(706, "Dice Table").U32(102, 9),
             ItemRow(707, "Rented Sofa").U32(102, 9), ItemRow(708, "Shelf").U32(102, 9), ItemRow(709, "Flask").U32(102, 26)},
            {{700, "-"}, {701, "-"}, {702, "-"}, {703, "-"}, {704, "-"}, {705, "-"}, {706, "-"}, {707, "-"}, {708, "-"},
             {709, "-"}}));
        // Items left in equipment slots would be counted as worn set members, so the test starts
        // from a fresh inventory.
        Inventory::Reset();
    }
    void TearDown() override
    {
        // The inventory is emptied while the item tables are still loaded, then tables and texts
        // go, and the folder goes last.
        Inventory::Reset();
        tooltiptest::ReleaseItemTables();
        hudtest::ReleaseTexts();
        m_kFolder.reset();
    }
    // Returns the string by value. Callers take c_str() inside the call that uses it, which is
    // valid because the temporary lives until that full expression ends. Don't store the pointer.
    std::string Path(const char* pcName) const { return (m_kFolder->Root() / pcName).string(); }

    // Optional, so that SetUp and TearDown decide when the folder is made and destroyed, and not
    // the fixture's own constructor and destructor.
    std::optional<hudtest::ProgramFolder> m_kFolder;
};

// Three tables work together here: the view table turns the set name "Dawn" into its title, the
// set table gives a bonus name for a number of worn members, and the effect table gives the text
// for that bonus name. The members are the item rows that carry the same set name.
TEST_F(ItemInfoComposeTest, SetLinesCountWornMembersAndShowTheReachedBonuses)
{
    DataTableWriter kViews(SetItemViewTable::kLayoutId);
    kViews.AddRow(TableRowBuilder().PutText("Dawn", 32).PutTerminatedText("Dawn Garb").PutZeros(40));
    DataTableWriter kSets(SetItemTable::kLayoutId);
    // The rows are out of order on purpose for the check: three members come before two, with
    // another set between. The expected lines show "2 worn:" first and nothing of "Other", so the
    // result must be ordered by count and filtered by set name.
    kSets.AddRow(TableRowBuilder().PutText("Dawn", 32).PutU8(3).PutText("DawnThree", 32).PutZeros(40));
    kSets.AddRow(TableRowBuilder().PutText("Other", 32).PutU8(2).PutText("OtherTwo", 32).PutZeros(40));
    kSets.AddRow(TableRowBuilder().PutText("Dawn", 32).PutU8(2).PutText("DawnTwo", 32).PutZeros(40));
    DataTableWriter kEffects(SetItemEffectTable::kLayoutId);
    // DawnThree gets no row, which is the case of a bonus heading without an effect line below it.
    kEffects.AddRow(TableRowBuilder().PutText("DawnTwo", 32).PutTerminatedText("Str +5").PutZeros(400));
    ASSERT_TRUE(kViews.WriteFile(Path("SetItemView.qzt").c_str()) && kSets.WriteFile(Path("SetItem.qzt").c_str()) &&
                kEffects.WriteFile(Path("SetItemEffect.qzt").c_str()));
    ASSERT_TRUE(SetItemViewTable::Load(Path("SetItemView.qzt").c_str()));
    ASSERT_TRUE(SetItemTable::Load(Path("SetItem.qzt").c_str()));
    ASSERT_TRUE(SetItemEffectTable::Load(Path("SetItemEffect.qzt").c_str()));

    ItemInfoDetails kHelm;
    ASSERT_TRUE(ItemInfoDetails::Find(700, kHelm));
    // Builds the lines anew at each call, so the same lambda shows the state of the inventory
    // before and after items are placed.
    auto Lines = [&] {
        ItemInfoLines kLines;
        kLines.Clear();
        AddSetItemLines(kLines, kHelm);
        return Written(kLines);
    };
    // Nothing worn: every bonus heading white, the bonus without effect row shows its heading only.
    const std::vector<Line> kNoneWorn = {{"[Dawn Garb]", kLineSetName}, {" ", kLineWhite}, {"Members:", kLineWhite},
                                         {"Dawn Helm", kLineWhite},     {"Dawn Boots", kLineWhite},
                                         {" ", kLineWhite},             {"2 worn:", kLineWhite},
                                         {"Str +5", kLineWhite},        {" ", kLineWhite},
                                         {"3 worn:", kLineWhite},       {" ", kLineWhite}};
    EXPECT_EQ(Lines(), kNoneWorn);
    // The helm worn in two equipment slots counts twice: the two-member bonus is reached.
    Inventory::Get().PlaceItem(kInvEquipment, CreateItemById(700).get(), 0);
    // A second object of the same id in another slot. The count goes by filled slots and not by
    // different ids: 1 + 1 = 2 reaches the first bonus, while the heading for three stays white.
    Inventory::Get().PlaceItem(kInvEquipment, CreateItemById(700).get(), 28);
    // If the bag counted too, there would be three members, "Dawn Boots" would turn yellow and "3
    // worn:" would be reached.
    Inventory::Get().PlaceItem(kInvBag, CreateItemById(701).get(), 0);  // carried, not worn
    const std::vector<Line> kTwoWorn = {{"[Dawn Garb]", kLineSetName}, {" ", kLineWhite},   {"Members:", kLineWhite},
                                        {"Dawn Helm", kLineYellow},    {"Dawn Boots", kLineWhite},
                                        {" ", kLineWhite},             {"2 worn:", kLineLightBlue},
                                        {"Str +5", kLineYellow},       {" ", kLineWhite},
                                        {"3 worn:", kLineWhite},       {" ", kLineWhite}};
    EXPECT_EQ(Lines(), kTwoWorn);
    // An item without set writes nothing.
    ItemInfoDetails kPebble;
    // The row of 702 has no text at the set name field, so there is no set to look up, even though
    // the set tables are still loaded.
    ASSERT_TRUE(ItemInfoDetails::Find(702, kPebble));
    ItemInfoLines kLines;
    kLines.Clear();
    AddSetItemLines(kLines, kPebble);
    EXPECT_EQ(kLines.GetCursor(), 0u);
    SetItemViewTable::Release();
    SetItemTable::Release();
    SetItemEffectTable::Release();
}

// A title line is put together from a monster id, a kill count and the weapon's row. The test
// checks the text alone first, then the same two titles read out of an item record.
TEST_F(ItemInfoComposeTest, WeaponTitleLinesShowProgressTheLastLevelAndTheMaker)
{
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    kMobs.AddRow(TableRowBuilder().PutU16(300).PutText("wolf", 32).PutTerminatedText("Wolf").PutZeros(120));
    ASSERT_TRUE(kMobs.WriteFile(Path("MobInfo.qzt").c_str()));
    ASSERT_TRUE(MobInfoTable::Load(Path("MobInfo.qzt").c_str()));
    // The writer and the Load call below must be given the same layout number, 1728.
    DataTableWriter kTitles(1728);
    kTitles.SetHeaderRowLength(66);
    // Writes one title level for monster 300. The fields add up to 2 + 1 + 16 + 16 + 4 + 2 + 2 +
    // 21 = 64 bytes, the row length passed to Load, so a changed field width must be balanced in
    // the zeros at the end.
    auto Level = [&](uint8_t ucLevel, const char* pcPrefix, const char* pcWord, uint32_t uiThreshold, uint16_t usHasBonus,
                     uint16_t usBonus) {
        TableRowBuilder kRow;
        kRow.PutU16(300).PutU8(ucLevel).PutText(pcPrefix, 16).PutText(pcWord, 16).PutU32(uiThreshold).PutU16(usHasBonus)
            .PutU16(usBonus).PutZeros(21);
        kTitles.AddRow(kRow);
    };
    // Level 0 covers the kills below 100, and level 1 starts there. The bonus is stored in
    // thousandths of the whole: 1050 is 50 over 1000, which is shown as +5%.
    Level(0, "", "Hunter", 100, 0, 0);
    Level(1, "Great", "Slayer", 200, 1, 1050);
    ASSERT_TRUE(kTitles.WriteFile(Path("WeaponTitleData.qzt").c_str()));
    ASSERT_TRUE(WeaponTitleData.Load(Path("WeaponTitleData.qzt").c_str(), 1728, 64));

    // 50 of the 100 kills of level 0 give 50%. The weapon's part of the text is "Blade" from field
    // 275, not the item name "Fang".
    EXPECT_EQ(FormatWeaponTitleText(300, 50, 704), "Wolf Hunter Blade: 50%");
    // The last level of the monster: the mastered text, with its prefix and bonus.
    EXPECT_EQ(FormatWeaponTitleText(300, 150, 704), "Great Wolf Slayer Blade: mastered (+5%)");
    EXPECT_EQ(FormatWeaponTitleText(301, 50, 704), "");  // no such monster
    EXPECT_EQ(FormatWeaponTitleText(300, 50, 999), "");  // no such weapon row

    ItemObjectPtr spFang = CreateItemById(704);
    ASSERT_TRUE(spFang);
    // A reference into the item's own record, so the later changes through it are seen by
    // AddWeaponTitleLines without being written back.
    ItemRecord& kRecord = spFang->GetRecordForChange();
    // A title slot is a 16-bit monster id followed by a 32-bit kill count: here the id at byte 5
    // with its count at 7, and the id at 17 with its count at 19. The maker's name starts at byte
    // 25.
    SetRecordU16(kRecord, 5, 300);
    // With the top four bits masked off, 50 kills remain and the line reads 50%. Taken whole, the
    // number would lie far past the last threshold and give the mastered text.
    SetRecordU32(kRecord, 7, 50 | 0x30000000u);  // the top four bits are no kills
    SetRecordU16(kRecord, 17, 300);
    SetRecordU32(kRecord, 19, 150);
    // Six bytes: the five letters and the terminator.
    std::memcpy(kRecord.data() + 25, "Smith", 6);
    ItemInfoLines kLines;
    kLines.Clear();
    AddWeaponTitleLines(kLines, spFang.get());
    const std::vector<Line> kExpected = {{"Wolf Hunter Blade: 50%", kLineWhite},
                                         {"Great Wolf Slayer Blade: mastered (+5%)", kLineWhite},
                                         {" ", kLineWhite},
                                         {"Made by Smith", kLineWhite}};
    EXPECT_EQ(Written(kLines), kExpected);
    // A maker's name without terminator is read up to the record's end only.
    std::memset(kRecord.data() + 25, 'x', kRecord.size() - 25);
    kLines.Clear();
    AddWeaponTitleLines(kLines, spFang.get());
    // The maker stands at index 3, after two titles and the separator. The record is filled with
    // 'x' from byte 25 to its end, so the name is exactly size - 25 letters long, and a longer
    // text would mean bytes read from behind the record.
    EXPECT_EQ(kLines.GetLine(3).m_kText, "Made by " + std::string(kRecord.size() - 25, 'x'));
    // No filled slot: no lines at all.
    for (uint32_t uiSlot : kWeaponTitleSlotOffsets)
        SetRecordU16(kRecord, uiSlot, kNoItemId);
    kLines.Clear();
    AddWeaponTitleLines(kLines, spFang.get());
    // The maker bytes are still filled at this point, so this also shows that the maker's line
    // depends on at least one filled title slot.
    EXPECT_EQ(kLines.GetCursor(), 0u);
    WeaponTitleData.Release();
    MobInfoTable::Release();
}

// Progress counts from the previous level's threshold; each level picks its form by its prefix and
// whether it carries a bonus; the monster's last level shows the mastered text.
TEST_F(ItemInfoComposeTest, WeaponTitleProgressCountsFromThePreviousLevelAndEachLevelPicksItsForm)
{
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    kMobs.AddRow(TableRowBuilder().PutU16(302).PutText("bear", 32).PutTerminatedText("Bear").PutZeros(120));
    ASSERT_TRUE(kMobs.WriteFile(Path("MobInfo.qzt").c_str()));
    ASSERT_TRUE(MobInfoTable::Load(Path("MobInfo.qzt").c_str()));
    DataTableWriter kTitles(1728);
    kTitles.SetHeaderRowLength(66);
    struct Level
    {
        const char* pcPrefix;
        const char* pcWord;
        uint32_t uiThreshold;
        uint16_t usHasBonus, usBonus;
    };
    // The four levels cover the four combinations: neither prefix nor bonus, bonus alone, prefix
    // alone, and both. The thresholds are upper ends, so the levels run from 0, 100, 200 and 400
    // kills.
    const Level akLevels[] = {
        {"", "Hunter", 100, 0, 0}, {"", "Slayer", 200, 1, 1030}, {"Great", "Lord", 400, 0, 0}, {"Grand", "Bane", 800, 1, 1050}};
    // The index is also written as the level number, so the order of the array sets the order of
    // the levels.
    for (uint8_t i = 0; i < std::size(akLevels); ++i)
        kTitles.AddRow(TableRowBuilder()
                           .PutU16(302)
                           .PutU8(i)
                           .PutText(akLevels[i].pcPrefix, 16)
                           .PutText(akLevels[i].pcWord, 16)
                           .PutU32(akLevels[i].uiThreshold)
                           .PutU16(akLevels[i].usHasBonus)
                           .PutU16(akLevels[i].usBonus)
                           .PutZeros(21));
    ASSERT_TRUE(kTitles.WriteFile(Path("WeaponTitleData.qzt").c_str()));
    ASSERT_TRUE(WeaponTitleData.Load(Path("WeaponTitleData.qzt").c_str(), 1728, 64));

    // 799 kills lie below the last threshold of 800 but already in the last level, which starts at
    // 400, so no percentage is shown. 5000 kills lie past the last threshold and stay in that
    // level. The bonus 1030 is shown as +3%.
    const std::tuple<uint32_t, const char*> akCases[] = {
        {0, "Bear Hunter Blade: 0%"},                  // level 0: kills over its threshold
        {50, "Bear Hunter Blade: 50%"},
        {150, "Bear Slayer Blade: 50% (+3%)"},         // (150 - 100) x 100 / (200 - 100); bonus, no prefix
        {250, "Great Bear Lord Blade: 25%"},           // (250 - 200) x 100 / (400 - 200); prefix, no bonus
        {799, "Grand Bear Bane Blade: mastered (+5%)"},  // the monster's last level
        {5000, "Grand Bear Bane Blade: mastered (+5%)"},
    };
    for (const auto& [uiKills, pcExpected] : akCases)
        EXPECT_EQ(FormatWeaponTitleText(302, uiKills, 704), pcExpected) << uiKills << " kills";
    WeaponTitleData.Release();
    MobInfoTable::Release();
}

// A charged item (class 26) described with its object shows its charge and the capacity of its
// ChargedEffect row in yellow; described without object (a shop's item) it shows no charge line.
TEST_F(ItemInfoComposeTest, AChargedItemShowsItsChargeAndCapacityOnlyWithItsObject)
{
    DataTableWriter kEffects(ChargedEffectTable::kLayoutId);
    // The row bears the item's name, "Flask". Its 16-bit 20 is the capacity expected in the line
    // "Charge 7 / 20".
    kEffects.AddRow(TableRowBuilder().PutU16(1).PutText("Flask", 34).PutU32(28).PutU16(20).PutZeros(120));
    ASSERT_TRUE(kEffects.WriteFile(Path("ChargedEffect.qzt").c_str()));
    ASSERT_TRUE(ChargedEffectTable::Load(Path("ChargedEffect.qzt").c_str()));
    hudtest::LoadTexts(m_kFolder->Root(), {{kCharge, "Charge %d / %d"}}, true);

    ItemObjectPtr spFlask = CreateItemById(709);
    ASSERT_TRUE(spFlask);
    // Class 26 in the item row makes CreateItemById build a ChargedValueItem. With another type
    // the cast gives null, and the assertion ends the test before the pointer is used.
    auto* pkFlask = dynamic_cast<ChargedValueItem*>(spFlask.get());
    ASSERT_NE(pkFlask, nullptr);
    pkFlask->SetValue(7);
    // ComposeItemLines writes the whole description, so the lines are filtered to those that begin
    // with "Charge". Calling rfind with position 0 compares at the start of the text only.
    auto ChargeLines = [](const ItemInfoLines& kLines) {
        std::vector<Line> kFound;
        for (const Line& kLine : Written(kLines))
            if (kLine.kText.rfind("Charge", 0) == 0)
                kFound.push_back(kLine);
        return kFound;
    };
    ItemComposeContext kContext;
    ItemInfoLines kLines;
    kLines.Clear();
    ASSERT_TRUE(ComposeItemLines(kLines, 709, 0, spFlask.get(), kContext));
    EXPECT_EQ(ChargeLines(kLines), (std::vector<Line>{{"Charge 7 / 20", kLineYellow}}));
    // The same id with the same table loaded, but the charge is a value of the object, so without
    // one there is no number to show.
    kLines.Clear();
    ASSERT_TRUE(ComposeItemLines(kLines, 709, 0, nullptr, kContext));
    EXPECT_TRUE(ChargeLines(kLines).empty());
    ChargedEffectTable::Release();
}

TEST_F(ItemInfoComposeTest, DescriptionsStopAtTheFiftiethLineAndClassTwentyFourShowsItsValue)
{
    const ItemTextWrap kWrap = [](std::string_view kText) {
        std::vector<std::string> kPieces;
        for (int i = 0; i < 60; ++i)
            kPieces.emplace_back(std::string(kText) + std::to_string(i));
        return kPieces;
    };
    ItemInfoLines kLines;
    kLines.Clear();
    // With 40 lines present, the separator takes index 40 and the pieces start at 41. Index 49
    // therefore holds piece 41 + 8, "piece8", and the pieces from 9 on are dropped.
    for (int i = 0; i < 40; ++i)
        kLines.Write("line");
    AddDescriptionLines(kLines, "piece", nullptr, kWrap, 0);
    EXPECT_EQ(kLines.GetCursor(), kItemInfoLineCount);
    EXPECT_EQ(kLines.GetLine(40).m_kText, " ");
    EXPECT_EQ(kLines.GetLine(49).m_kText, "piece8");

    ItemObjectPtr spJar = CreateItemById(703);
    ASSERT_TRUE(spJar);
    // The value of a class 24 item is the 32-bit number at byte 2 of its record.
    SetRecordU32(spJar->GetRecordForChange(), 2, 7);
    kLines.Clear();
    kLines.Write("Soul Jar");
    // The wrap would return 60 pieces here as well, yet none are expected: a description of "-"
    // counts as no text. The value line is followed by a separator of its own.
    AddDescriptionLines(kLines, "-", spJar.get(), kWrap, 0);
    const std::vector<Line> kExpected = {{"Soul Jar", kLineWhite}, {" ", kLineWhite}, {"Charges 7", kLineWhite}, {" ", kLineWhite}};
    EXPECT_EQ(Written(kLines), kExpected);
}

// Furniture (class 9) by its MiniHouseFurniture row: a mini-game table (type 0, kind "MINIGAME")
// writes an empty line that carries the record's 64-bit stake in the first coin row; a rented piece
// (type 1) shows its time left and its end date from the record's rental date; any other piece
// shows nothing of its own.
TEST_F(ItemInfoComposeTest, FurnitureShowsItsMiniGameStakeOrItsRentalTime)
{
    DataTableWriter kFurniture(MiniHouseFurnitureTable::kLayoutId);
    // The three rows share the number 40, so an item can be matched to its row by name but not by
    // that number. The shelf has the kind "MINIGAME" with type 2, which shows that the kind alone
    // does not make a stake line.
    for (const auto& [pcName, pcKind, uiType] : {std::tuple<const char*, const char*, uint32_t>{"Dice Table", "MINIGAME", 0},
                                                 {"Rented Sofa", "SEAT", 1},
                                                 {"Shelf", "MINIGAME", 2}})
        ASSERT_TRUE(kFurniture.AddRow(
            TableRowBuilder().PutU16(40).PutText(pcName, 64).PutText(pcKind, 32).PutU32(uiType).PutZeros(60)));
    ASSERT_TRUE(kFurniture.WriteFile(Path("MiniHouseFurniture.qzt").c_str()));
    ASSERT_TRUE(MiniHouseFurnitureTable::Load(Path("MiniHouseFurniture.qzt").c_str()));
    // 7 May 2024, 10:00 local time. tm counts years from 1900 and months from 0, and -1 leaves it
    // to mktime whether summer time applies.
    std::tm kNow{};
    kNow.tm_year = 2024 - 1900;
    kNow.tm_mon = 4;
    kNow.tm_mday = 7;
    kNow.tm_hour = 10;
    kNow.tm_isdst = -1;
    const std::time_t tNow = std::mktime(&kNow);
    // Packed date 2024-05-09 13:30: year - 2000, month, day, hour, minute.
    const uint32_t uiRentalEnd = 24u | (5u << 8) | (9u << 13) | (13u << 19) | (30u << 25);

    // Wider than 32 bits, so a stake cut to its lower half, 0x23456789, would fail the comparison.
    constexpr int64_t kStake = 0x123456789LL;
    ItemObjectPtr spDice = CreateItemById(706);
    ItemObjectPtr spSofa = CreateItemById(707);
    ItemObjectPtr spShelf = CreateItemById(708);
    ASSERT_TRUE(spDice && spSofa && spShelf);
    // Copied bytewise because byte 30 of the record need not be aligned for a 64-bit number.
    std::memcpy(spDice->GetRecordForChange().data() + 30, &kStake, sizeof(kStake));
    SetRecordU32(spSofa->GetRecordForChange(), 5, uiRentalEnd);
    // The shelf gets the same rental date as the sofa but must show none of it: the type in the
    // furniture row decides, not the content of the record.
    SetRecordU32(spShelf->GetRecordForChange(), 5, uiRentalEnd);
    // One piece of furniture with its expected lines. The first line is also the heading the loop
    // writes before the call, so it must be present. The item pointer is borrowed from the smart
    // pointers above.
    struct Case
    {
        const ItemObject* pkItem;
        std::vector<Line> kLines;
        bool bStake;
    };
    // From 7 May 10:00 to 9 May 13:30 is 2 days, 3 hours and 30 minutes. The stake line is an
    // empty text, while separators hold one blank, so the comparison tells the two apart.
    const Case kCases[] = {
        {spDice.get(), {{"Dice Table", kLineWhite}, {" ", kLineWhite}, {"", kLineWhite}, {" ", kLineWhite}}, true},
        {spSofa.get(),
         {{"Rented Sofa", kLineWhite}, {" ", kLineWhite}, {"Left: 2d 3h 30m", kLineWhite},
          {"Until 2024.05.09 13:30", kLineWhite}, {" ", kLineWhite}},
         false},
        {spShelf.get(), {{"Shelf", kLineWhite}, {" ", kLineWhite}}, false},
    };
    for (const Case& k : kCases)
    {
        ItemInfoLines kLines;
        kLines.Clear();
        kLines.Write(k.kLines[0].kText);
        // The time is passed in, which keeps "Left: 2d 3h 30m" independent of the day the test
        // runs. The wrap can be empty because "-" gives no text to cut.
        AddDescriptionLines(kLines, "-", k.pkItem, {}, tNow);
        EXPECT_EQ(Written(kLines), k.kLines) << k.kLines[0].kText;
        const ItemCoinRow& kRow = kLines.GetCoinRow(0);
        EXPECT_EQ(kRow.m_bShown, k.bStake) << k.kLines[0].kText;
        if (k.bStake)
        {
            EXPECT_EQ(kRow.m_uiLine, 2u) << "the stake stands on the empty line";
            EXPECT_EQ(kRow.m_iAmount, kStake);
            EXPECT_TRUE(kRow.m_bAffordable) << "in the normal colour";
        }
        EXPECT_FALSE(kLines.GetCoinRow(1).m_bShown);
    }
    MiniHouseFurnitureTable::Release();
}

// An item that uses an active skill shows the skill's remaining cool-down after the description's
// separator, in one unit; without a running cool-down it shows nothing.
TEST_F(ItemInfoComposeTest, AnItemUsingAnActiveSkillShowsItsRemainingCoolDown)
{
    DataTableWriter kSkills(ActiveSkillTable::kLayoutId);
    // The item leads to its cool-down in two steps: its field 311 names "Quickstep", this row
    // gives that name the id 7, and the remaining time is kept under that id.
    kSkills.AddRow(TableRowBuilder().PutU16(7).PutText("Quickstep", 32).PutZeros(300));
    ASSERT_TRUE(kSkills.WriteFile(Path("ActiveSkill.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillTable::Load(Path("ActiveSkill.qzt").c_str()));
    // The list is shared by the whole program, so a cool-down left from elsewhere would spoil the
    // first check below. It is cleared again at the end for the same reason.
    SkillCoolDownList::Get().Clear();
    ItemObjectPtr spCharm = CreateItemById(705);
    ASSERT_TRUE(spCharm);
    ItemInfoLines kLines;
    kLines.Clear();
    kLines.Write("Swift Charm");
    AddDescriptionLines(kLines, "-", spCharm.get(), {}, 0);
    EXPECT_EQ(Written(kLines), (std::vector<Line>{{"Swift Charm", kLineWhite}, {" ", kLineWhite}}));

    // 125.5 seconds are 2 minutes and 5.5 seconds. The line shows the whole minutes and drops the
    // rest.
    SetSkillCooldownRemaining(7, 125.5f);
    kLines.Clear();
    kLines.Write("Swift Charm");
    AddDescriptionLines(kLines, "-", spCharm.get(), {}, 0);
    EXPECT_EQ(Written(kLines), (std::vector<Line>{{"Swift Charm", kLineWhite},
                                                  {" ", kLineWhite},
                                                  {"Cool-down:  2 min", kLineWhite},
                                                  {" ", kLineWhite}}));
    SkillCoolDownList::Get().Clear();
    ActiveSkillTable::Release();
}

// Uses no fixture, because the formats are passed in directly and neither texts nor tables are
// needed.
TEST(GameTextFormatTest, FractionsAndIntegerConversionsTakeTheirValuesInOrder)
{
    // A null pcExpected means that only the length of the result is checked.
    struct Case
    {
        const char* pcFormat;
        std::vector<GameTextArg> kArgs;
        const char* pcExpected;
    };
    // A form that is not filled uses up no value: in "%.f %.x %5.2f" the last conversion takes the
    // first value, 1.0, and pads it to " 1.00". With no values at all "%f" stays as written, while
    // "%%" still becomes one percent sign.
    const Case akCases[] = {
        {"Every %.1f s", {1.5}, "Every 1.5 s"},
        {"%f", {0.25}, "0.250000"},
        {"%.3f", {int64_t{2}}, "2.000"},           // an integer for a fraction
        {"%d and %i and %u", {2.9, int64_t{-3}, int64_t{4}}, "2 and -3 and 4"},  // a fraction's whole part
        {"%s %d", {1.0, std::string_view("x")}, "1 x"},  // each value in its conversion's way
        {"%.f %.x %5.2f", {1.0, 2.0, 3.0}, "%.f %.x  1.00"},  // forms it does not fill stay as written
        {"%f%%", {}, "%f%"},
        {"%.9f", {1e300}, nullptr},                // long numbers are written whole
    };
    for (const Case& kCase : akCases)
    {
        std::string kText;
        // The values are passed as a braced list, whose length is fixed in the source, so each
        // count has its own call. The default passes three, and a case with more values would need
        // another branch.
        switch (kCase.kArgs.size())
        {
        case 0: kText = FormatGameText(kCase.pcFormat, {}); break;
        case 1: kText = FormatGameText(kCase.pcFormat, {kCase.kArgs[0]}); break;
        case 2: kText = FormatGameText(kCase.pcFormat, {kCase.kArgs[0], kCase.kArgs[1]}); break;
        default: kText = FormatGameText(kCase.pcFormat, {kCase.kArgs[0], kCase.kArgs[1], kCase.kArgs[2]}); break;
        }
        // 1e300 has 301 digits before the point, then the point and 9 decimals: 311 characters.
        // The length shows that nothing was cut, without spelling out the digits.
        if (kCase.pcExpected != nullptr)
            EXPECT_EQ(kText, kCase.pcExpected) << kCase.pcFormat;
        else
            EXPECT_EQ(kText.size(), 301u + 1u + 9u) << kCase.pcFormat;
    }
}
