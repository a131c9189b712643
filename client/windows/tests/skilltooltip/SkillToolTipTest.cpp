// The skill tooltip's lines: an active skill with the player's empowerment (the value, power and
// cool-down lines with their bonuses), the effects of worn item sets (summed percentages and the
// set lines at the end), the learned warning only when asked, the range default, a description
// "-" without power line, the durations of the cool-down line each in its own text, a passive
// skill, production skills and a guild tournament skill; and the window showing the lines with a
// trainer's price under them.
#include "client/characters/items/Inventory.h"
#include "client/characters/stats/ClassMasks.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/tooltips/SkillToolTipLines.h"
#include "client/windows/items/tooltips/SkillToolTipWin.h"
#include "client/windows/sample/items/SampleTooltipScenes.h"
#include "client/windows/tests/TooltipTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace skilltooltiptest
{
// A table row's bytes, set field by field.
class Bytes
{
public:
    // The row starts as zeros, so a field a builder doesn't set reads as 0 or as an empty text.
    // Offsets are not checked: each setter needs its whole field to lie inside the size given
    // here, so a row builder must pick a size beyond its last field.
    explicit Bytes(size_t uiSize) : m_kBytes(uiSize, 0) {}
    // The value goes in by memcpy because table fields may sit at odd offsets, such as 191 or 415,
    // where a direct write through a wider pointer would be misaligned. It is stored in the byte
    // order of the machine.
    Bytes& U16(size_t uiAt, uint16_t v) { std::memcpy(&m_kBytes[uiAt], &v, 2); return *this; }
    Bytes& U32(size_t uiAt, uint32_t v) { std::memcpy(&m_kBytes[uiAt], &v, 4); return *this; }
    Bytes& U8(size_t uiAt, uint8_t v) { m_kBytes[uiAt] = v; return *this; }
    Bytes& Text(size_t uiAt, const char* pcText)
    {
        // The terminator is not copied; the zeros already in the row end the text. That holds
        // while the byte after the text is untouched, so writing a shorter text over a longer one
        // would leave the longer one's tail.
        std::memcpy(&m_kBytes[uiAt], pcText, std::strlen(pcText));
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return m_kBytes; }

private:
    std::vector<uint8_t> m_kBytes;
};

// Brings rows into a table by way of a real file: they are written under the table's own layout id
// and read back with its Load, so a test covers the loading too. Load is not tried when the write
// fails, and the result is then false; callers wrap the call in ASSERT_TRUE so that no test goes
// on with a table that did not load.
template <class Table>
bool LoadRows(const std::filesystem::path& kFolder, const char* pcFile, const std::vector<Bytes>& kRows)
{
    DataTableWriter kWriter(Table::kLayoutId);
    for (const Bytes& kRow : kRows)
        kWriter.AddRow(kRow.Data().data(), kRow.Data().size());
    const std::string kPath = (kFolder / pcFile).string();
    return kWriter.WriteFile(kPath.c_str()) && Table::Load(kPath.c_str());
}

constexpr uint16_t kSlash = 10;      // "Slash01": empowerable, set effects name "Slash"
constexpr uint16_t kPlain = 11;      // "Plain01": no description
constexpr uint16_t kPassive = 200;
constexpr uint16_t kGatherTool = 29206;  // production skills (ids above 19999)
constexpr uint16_t kCraft = 29050;
constexpr uint16_t kProduce = 25000;
// A and B are given the two-member iron set in SetUp, C the one-member gold set. Wearing A alone
// therefore activates nothing, while C is enough by itself.
constexpr uint16_t kSetItemA = 1500;
constexpr uint16_t kSetItemB = 1501;
constexpr uint16_t kSetItemC = 1502;

// Builds a skill row whose shown name depends only on the first letter of pcName: 'S' gives
// "Slash", anything else "Plain". That is why the production skills "Pick01", "Forge01" and
// "Brew01" are expected under the name "Plain". A new row whose name starts with 'S' would also
// take on the name the set effects refer to.
Bytes ActiveRow(uint16_t usId, const char* pcName, uint32_t uiRange)
{
    Bytes k(640);
    k.U16(0, usId).Text(2, pcName).Text(34, pcName[0] == 'S' ? "Slash" : "Plain");
    // These values come back in the expected lines: 40 as "Power 40", 1500 ms as "Cast 1.5 s" and
    // 95000 ms as "Cool 1m 35.0s". The 1 at 172 is the target kind behind "Target: Enemy", and a
    // range of 0 shows as "Range 1.5m".
    k.U32(110, 1).U32(160, 40).U32(168, uiRange).U32(172, 1).U32(176, 0).U32(191, 1500).U32(195, 95000);
    k.U32(239, 1u << 1);
    // Empowerment tables 1-4 at 415, 435, 455, 475: the value of level L at + 4 x L.
    k.U32(415 + 8, 15).U32(435 + 4, 7).U32(455 + 4, 500).U32(475 + 4, 5000);
    k.Text(543, "-").Text(575, "-").Text(607, "-");
    return k;
}

// The view row holds the required level, fixed at 5, and the description. As SetUp makes the
// player level 3, "Level 5" is red unless a test raises the level.
Bytes ViewRow(uint16_t usId, const char* pcDescription)
{
    Bytes k(1100);
    k.U16(0, usId).Text(583, "-").U32(839, 5).Text(843, pcDescription);
    return k;
}

// Gives each test the same small set of tables and a level 3 player of class 1 with nothing worn
// and nothing learned. Inventory, learned skills and player data are shared by the whole program,
// so they are reset both before and after a test; otherwise one test's items or skills would show
// up in the next one's lines.
class SkillToolTipTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Every table load records its file's digest; the tests load many.
        DataFileChecksums::GetInstance().Reset();
        const auto& kFolder = m_kProgram.Root();
        // The texts are short stand-alone formats, so the expected strings in the tests can be
        // derived from this list. Changing a format here changes the expected lines of several
        // tests.
        hudtest::LoadTexts(kFolder, {{0x244190AA, "Active"},     {0x3597A68C, "Passive"},   {0x9FF5FBEC, "Classes: %s"},
                                     {0x98F7ED01, "Level %d"},    {0x91AA8CDB, "One hand"},  {0xF6070721, "Power %d (+%d)"},
                                     {0xF6070722, "Power %d"},    {0x49328BA3, "Damage"},    {0x2B3FA092, "Cast %.1f s"},
                                     {0x7674F4E5, "Instant"},     {0x2382A293, "Range "},    {0x909880BC, "Cool%s (-%s)"},
                                     {0x909880BD, "Cool%s"},      {0xF1402B45, "Target"},    {0xDEF3FAE9, "Enemy"},
                                     {0x9CB3EDF8, "%dh"},         {0x9CACA8F9, "%s%dm"},     {0x98B2A8EE, "%s%.1fs"},
                                     {0xA3420FF4, "Learned"},     {0xEC4E4539, "Speed"},     {0x535F8C99, "s"},
                                     {0x3B5C363A, "Gathering"},   {0x2F368FAA, "Crafting"},  {0x33A39797, "Production"},
                                     {0x957C6FFD, "Mastery %d"},  {0xD1C0E7DA, "Revive"},    {0x2F3A3F32, "Ally"},
                                     {0x3C968C7F, "Place"}});
        hudtest::LoadTexts(kFolder, {{0xCEF3EEEE, "Set: %s"}}, true);
        ASSERT_TRUE(LoadRows<ActiveSkillTable>(kFolder, "ActiveSkill.qzt",
                                               {ActiveRow(kSlash, "Slash01", 0), ActiveRow(kPlain, "Plain01", 100),
                                                ActiveRow(kGatherTool, "Pick01", 0), ActiveRow(kCraft, "Forge01", 0),
                                                ActiveRow(kProduce, "Brew01", 0)}));
        ASSERT_TRUE(LoadRows<ActiveSkillViewTable>(kFolder, "ActiveSkillView.qzt",
                                                   {ViewRow(kSlash, "Cuts deep."), ViewRow(kPlain, "-"),
                                                    ViewRow(kGatherTool, "-"), ViewRow(kCraft, "-"),
                                                    ViewRow(kProduce, "-")}));
        Bytes kPassiveRow(100);
        kPassiveRow.U16(0, kPassive).Text(34, "Toughness");
        Bytes kPassiveView(400);
        // The passive skill is for class 3 and level 2. The player is class 1 and level 3, so one
        // row gives both a requirement that fails and one that is met.
        kPassiveView.U16(0, kPassive).Text(82, "Harder to hit.").U32(338, 2).U32(342, 1u << 3);
        ASSERT_TRUE(LoadRows<PassiveSkillTable>(kFolder, "PassiveSkill.qzt", {kPassiveRow}));
        ASSERT_TRUE(LoadRows<PassiveSkillViewTable>(kFolder, "PassiveSkillView.qzt", {kPassiveView}));
        // Two sets: iron (two members: a kind-1 +10% and a kind-5 -10%), gold (one member: kind-1 +5%).
        auto Effect = [](const char* pcName, const char* pcText, uint32_t uiKind, uint32_t uiValue) {
            Bytes k(240);
            k.Text(0, pcName).Text(32, pcText).Text(160, "Slash").Text(224, "1").Text(228, "99").U32(232, uiKind).U32(236, uiValue);
            return k;
        };
        ASSERT_TRUE(LoadRows<SetItemEffectTable>(kFolder, "SetItemEffect.qzt",
                                                 {Effect("IronEdge", "Sharper", 1, 1100), Effect("IronThrift", "Thrifty", 5, 900),
                                                  Effect("GoldEdge", "Shinier", 1, 1050)}));
        // A set has one row for each of its effects, and each row repeats the number of members
        // needed. The iron set has two rows, so wearing both its items yields two separate
        // effects.
        auto SetRow = [](const char* pcSet, uint8_t ucMembers, const char* pcEffect) {
            Bytes k(90);
            k.Text(0, pcSet).U8(32, ucMembers).Text(33, pcEffect);
            return k;
        };
        ASSERT_TRUE(LoadRows<SetItemTable>(kFolder, "SetItem.qzt",
                                           {SetRow("IronSet", 2, "IronEdge"), SetRow("IronSet", 2, "IronThrift"),
                                            SetRow("GoldSet", 1, "GoldEdge")}));
        // Links the key of a set to the name shown to the player: "IronSet" in the item and set
        // rows becomes "Iron Set" in the tooltip.
        auto SetView = [](const char* pcSet, const char* pcName) {
            Bytes k(64);
            k.Text(0, pcSet).Text(32, pcName);
            return k;
        };
        ASSERT_TRUE(LoadRows<SetItemViewTable>(kFolder, "SetItemView.qzt",
                                               {SetView("IronSet", "Iron Set"), SetView("GoldSet", "Gold Set")}));
        // The text at 343 of an item row is the key of the set the item belongs to. It must match
        // the key in the set rows, or wearing the item would not count towards the set.
        ASSERT_TRUE(tooltiptest::LoadItemTables(
            kFolder,
            {tooltiptest::ItemRow(kSetItemA, "ironA").Text(343, "IronSet"),
             tooltiptest::ItemRow(kSetItemB, "ironB").Text(343, "IronSet"),
             tooltiptest::ItemRow(kSetItemC, "gold").Text(343, "GoldSet")},
            {{kSetItemA, "a"}, {kSetItemB, "b"}, {kSetItemC, "c"}}));
        Inventory::Reset();
        ClearLearnedSkills();
        PlayerCharData::Get().Reset();
        // Class 1 is in the mask 1 << 1 of the active rows and outside the mask 1 << 3 of the
        // passive one. Level 3 lies between the passive skill's need of 2 and the active skills'
        // need of 5, so both colours can be tested.
        PlayerCharData::Get().SetClass(1);
        PlayerCharData::Get().SetLevel(3);
    }
    void TearDown() override
    {
        // The inventory was handed plain pointers to items that m_kWorn owns. m_kWorn is destroyed
        // with the fixture, after this method, so the inventory has to let go of them here.
        Inventory::Reset();
        ClearLearnedSkills();
        PlayerCharData::Get().Reset();
        // ProduceTable and GuildTournamentSkillDescTable are loaded by one test each. Releasing
        // them here rather than in those tests means they are also dropped when an ASSERT ends the
        // test early, and the production test relies on no recipe rows being left over.
        for (auto pfnRelease : {&ProduceTable::Release, &GuildTournamentSkillDescTable::Release, &ActiveSkillTable::Release, &ActiveSkillViewTable::Release, &PassiveSkillTable::Release,
                                &PassiveSkillViewTable::Release, &SetItemEffectTable::Release, &SetItemTable::Release,
                                &SetItemViewTable::Release})
            pfnRelease();
        tooltiptest::ReleaseItemTables();
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    // Creates an item and places it in an equipment slot, which is what makes it count for its
    // set. The item goes into m_kWorn first, since PlaceItem is only given a plain pointer and the
    // item must live as long as it is worn. A failed ASSERT_NE leaves this helper, not the calling
    // test.
    void Wear(uint16_t usItem, uint32_t uiSlot)
    {
        m_kWorn.push_back(CreateItemById(usItem));
        ASSERT_NE(m_kWorn.back(), nullptr);
        Inventory::Get().PlaceItem(kInvEquipment, m_kWorn.back().get(), uiSlot);
    }
    // Reads just the lines below the cursor, that is, those of the latest composition. Text beyond
    // the cursor would go unnoticed here.
    static std::vector<std::string> Texts(const SkillTooltipLines& kLines)
    {
        std::vector<std::string> kOut;
        for (uint32_t i = 0; i < kLines.GetCursor(); ++i)
            kOut.push_back(kLines.GetLine(i).m_kText);
        return kOut;
    }
    // Finds a line by its exact text and gives the colour of the first match, so it can't tell
    // apart two lines with the same text. A text that isn't there fails the test but does not stop
    // it; the colour returned then is only a default.
    static LineColour ColourOf(const SkillTooltipLines& kLines, const std::string& kText)
    {
        for (uint32_t i = 0; i < kLines.GetCursor(); ++i)
            if (kLines.GetLine(i).m_kText == kText)
                return kLines.GetLine(i).m_kColour;
        ADD_FAILURE() << "no line " << kText;
        return {};
    }

    // The class line of a mask as the tooltip writes it.
    static std::string ClassLine(uint32_t uiMask)
    {
        // The class names come from FormatAllowedClasses instead of being spelled out, so the
        // tests check which mask the line was made from and don't depend on how the classes are
        // called.
        char acClasses[256] = {};
        FormatAllowedClasses(uiMask, acClasses, sizeof(acClasses));
        return std::string("Classes: ") + acClasses;
    }

    // The folder the tables are written to and loaded from; tests that need further tables write
    // them to the same root.
    hudtest::ProgramFolder m_kProgram;
    // Owns the worn items for the length of a test, while the inventory merely points to them.
    std::vector<ItemObjectPtr> m_kWorn;
};
}  // namespace skilltooltiptest
using namespace skilltooltiptest;

TEST_F(SkillToolTipTest, AnEmpoweredSkillShowsItsBonusesAndBothCoolDownDurations)
{
    SkillTooltipLines kLines;
    // One empowerment level for each of the four tables. Level 2 of the first gives "Damage +15",
    // level 1 of the second "(+7)" on the power, of the third 500 ms as "Speed +0.5s", and of the
    // fourth 5000 ms as the "(- 5.0s)" taken off the cool-down.
    const uint8_t aucLevels[4] = {2, 1, 1, 1};
    const uint32_t uiUsed = ComposeSkillTooltip(kLines, kSlash, true, aucLevels, false, nullptr);
    const std::vector<std::string> kExpected = {
        "Slash", "Active", " ", ClassLine(1u << 1), "Level 5", "One hand", "Power 40 (+7)", " ", "Cuts deep.",
        "       (Damage +15 ,Speed +0.5s)", " ", "Cast 1.5 s", "Range 1.5m", "Cool 1m 35.0s (- 5.0s)", "Target: Enemy", " "};
    EXPECT_EQ(Texts(kLines), kExpected);
    // The returned count includes the blank spacer lines, so it equals the number of lines up to
    // the cursor.
    EXPECT_EQ(uiUsed, kExpected.size());
    EXPECT_EQ(ColourOf(kLines, "Power 40 (+7)"), kLineYellow);
    EXPECT_EQ(ColourOf(kLines, "Cool 1m 35.0s (- 5.0s)"), kLineYellow);
    EXPECT_EQ(ColourOf(kLines, ClassLine(1u << 1)), kLineWhite) << "class 1 is in the mask";
    EXPECT_EQ(ColourOf(kLines, "Level 5"), kLineRed) << "the player is level 3";
    EXPECT_EQ(ColourOf(kLines, "One hand"), kLineRed) << "no weapon worn";
}

TEST_F(SkillToolTipTest, WithoutEmpowermentTheLinesShowThePlainValuesInWhite)
{
    SkillTooltipLines kLines;
    // Levels given but the flag off: no table value is read.
    const uint8_t aucLevels[4] = {2, 1, 1, 1};
    ComposeSkillTooltip(kLines, kSlash, false, aucLevels, false, nullptr);
    const std::vector<std::string> kTexts = Texts(kLines);
    // Index 6 follows from the order of the lines: name, kind, blank, classes, level, weapon,
    // power. A line added above the power line would shift it.
    EXPECT_EQ(kTexts[6], "Power 40");
    EXPECT_EQ(ColourOf(kLines, "Power 40"), kLineWhite);
    // The comparison is with the whole line, so a cool-down line with a bonus in brackets would
    // not be counted.
    EXPECT_EQ(std::count(kTexts.begin(), kTexts.end(), "Cool 1m 35.0s"), 1);
    EXPECT_EQ(ColourOf(kLines, "Cool 1m 35.0s"), kLineWhite);
    for (const std::string& kText : kTexts)
        EXPECT_EQ(kText.find("(Damage"), std::string::npos) << "no power line without empowerment";
}

TEST_F(SkillToolTipTest, WornSetsAddTheirPercentagesAndListThemselves)
{
    // Both iron items and the gold one are worn, so both sets are complete: two effects from iron
    // and one from gold make the three expected below.
    Wear(kSetItemA, 0);
    Wear(kSetItemB, 1);
    Wear(kSetItemC, 2);
    const std::vector<SkillSetEffect> kEffects = CollectSkillSetEffects(kSlash);
    ASSERT_EQ(kEffects.size(), 3u);
    SkillTooltipLines kLines;
    // Empowerment is on but no levels are passed, so what the lines show as bonus comes from the
    // sets alone: "Power 40" carries the -10% and no "(+7)".
    ComposeSkillTooltip(kLines, kSlash, true, nullptr, false, nullptr);
    const std::vector<std::string> kTexts = Texts(kLines);
    EXPECT_EQ(ColourOf(kLines, "Power 40  -10%"), kLineYellow) << "the kind-5 set lowers the cost";
    EXPECT_EQ(ColourOf(kLines, "       (Damage +15%)"), kLineYellow) << "+10% and +5% of the two sets";
    // Each of the three effects adds three lines at the end: the set's name, the effect's text
    // with its percentage, and a blank. The percentage there has no sign, so the value 900, a
    // reduction, reads "Thrifty  10%".
    const std::vector<std::string> kTail(kTexts.end() - 9, kTexts.end());
    EXPECT_EQ(kTail, (std::vector<std::string>{"Set: Iron Set", "Sharper  10%", " ", "Set: Iron Set", "Thrifty  10%", " ",
                                               "Set: Gold Set", "Shinier  5%", " "}));
    EXPECT_EQ(ColourOf(kLines, "Set: Gold Set"), kLineYellow);
}

TEST_F(SkillToolTipTest, ASetIsActiveOnlyWithEnoughMembersWorn)
{
    Wear(kSetItemA, 0);
    const std::vector<SkillSetEffect> kEffects = CollectSkillSetEffects(kSlash);
    EXPECT_TRUE(kEffects.empty()) << "one of the iron set's two members";
    // The gold set needs one member and becomes active at once. The single iron item is still
    // worn, so the size of 1 also shows that members of different sets are not counted together.
    Wear(kSetItemC, 3);
    ASSERT_EQ(CollectSkillSetEffects(kSlash).size(), 1u);
    EXPECT_EQ(CollectSkillSetEffects(kSlash)[0].m_kSetName, "Gold Set");
    EXPECT_TRUE(CollectSkillSetEffects(kPlain).empty()) << "the sets name another skill";
}

TEST_F(SkillToolTipTest, TheLearnedWarningRangeDefaultAndMissingRows)
{
    ASSERT_TRUE(AddLearnedSkill(kPlain, {0, 0, 0, 0}, 0));
    SkillTooltipLines kLines;
    ComposeSkillTooltip(kLines, kPlain, true, nullptr, false, nullptr);
    std::vector<std::string> kTexts = Texts(kLines);
    EXPECT_EQ(std::count(kTexts.begin(), kTexts.end(), "Learned"), 0) << "the quick slots never warn";
    EXPECT_EQ(std::count(kTexts.begin(), kTexts.end(), "Range 3.0m"), 1) << "100 x 0.03 m";
    // The same SkillTooltipLines is filled again without being cleared by the test. The fifth
    // argument is the one that asks for the warning; the skill was already learned during the
    // first fill as well.
    ComposeSkillTooltip(kLines, kPlain, false, nullptr, true, nullptr);
    kTexts = Texts(kLines);
    ASSERT_EQ(std::count(kTexts.begin(), kTexts.end(), "Learned"), 1) << "the trainer warns";
    EXPECT_EQ(ColourOf(kLines, "Learned"), kLineRed);
    // 999 has no row. kLines still holds the previous tooltip at this point, so the checks below
    // prove that it is emptied and not just left alone with a return value of 0.
    EXPECT_EQ(ComposeSkillTooltip(kLines, 999, true, nullptr, false, nullptr), 0u);
    EXPECT_EQ(kLines.GetCursor(), 0u);
    EXPECT_EQ(kLines.GetLine(0).m_kText, "") << "a missing row leaves the tooltip cleared";
    EXPECT_EQ(ComposeSkillTooltip(kLines, 0xFFFF, true, nullptr, false, nullptr), 0u);
}

// The target line by the row's target kind: kind 3 names the revival only for "Revival01" itself;
// a kind without a text (6) gives no target line.
TEST_F(SkillToolTipTest, TheTargetLineFollowsTheTargetKindAndTheRevivalName)
{
    struct Case
    {
        uint16_t usId;
        const char* pcName;
        uint32_t uiTarget;
        const char* pcLine;
    };
    // The two revival rows share target kind 3 and differ only in the name at offset 2, so the
    // text must depend on that full name. The shown name is "Plain" for both and can't be what
    // decides.
    const Case akCases[] = {{100, "Revival01", 3, "Target: Revive"},
                            {101, "Revival02", 3, "Target: Ally"},
                            {102, "Aid01", 7, "Target: Place"},
                            {103, "Odd01", 6, nullptr}};
    std::vector<skilltooltiptest::Bytes> kSkills;
    std::vector<skilltooltiptest::Bytes> kViews;
    for (const Case& k : akCases)
    {
        skilltooltiptest::Bytes kRow = ActiveRow(k.usId, k.pcName, 0);
        // Replaces the target kind 1 that ActiveRow sets.
        kRow.U32(172, k.uiTarget);
        kSkills.push_back(kRow);
        kViews.push_back(ViewRow(k.usId, "-"));
    }
    // Other file names than in SetUp, so the files written there stay as they are.
    ASSERT_TRUE(LoadRows<ActiveSkillTable>(m_kProgram.Root(), "ActiveSkillTargets.qzt", kSkills));
    ASSERT_TRUE(LoadRows<ActiveSkillViewTable>(m_kProgram.Root(), "ActiveSkillViewTargets.qzt", kViews));
    for (const Case& k : akCases)
    {
        SkillTooltipLines kLines;
        ASSERT_GT(ComposeSkillTooltip(kLines, k.usId, false, nullptr, false, nullptr), 0u) << k.pcName;
        std::vector<std::string> kTargets;
        for (const std::string& kText : Texts(kLines))
            if (kText.rfind("Target", 0) == 0)
                kTargets.push_back(kText);
        // The null has to be handled before the comparison below, because a std::string can't be
        // built from a null pointer.
        if (k.pcLine == nullptr)
            EXPECT_TRUE(kTargets.empty()) << k.pcName;
        else
            EXPECT_EQ(kTargets, std::vector<std::string>{k.pcLine}) << k.pcName;
    }
}

TEST_F(SkillToolTipTest, DurationsSpellHoursMinutesAndSeconds)
{
    struct Case
    {
        uint32_t uiMs;
        const char* pcText;
    };
    // Minutes and seconds bring their own leading space and hours don't, which is why the format
    // "Cool%s" has no blank before the duration. Parts that are zero are left out: 60000 is " 1m"
    // without seconds. 3725500 is 3600000 + 2 x 60000 + 5500, so it uses all three parts.
    const Case akCases[] = {{0, ""}, {500, " 0.5s"}, {60000, " 1m"}, {3600000, "1h"}, {3725500, "1h 2m 5.5s"}};
    for (const Case& k : akCases)
        EXPECT_EQ(FormatSkillDuration(k.uiMs), k.pcText) << k.uiMs;
}

TEST_F(SkillToolTipTest, APassiveSkillShowsItsClassesLevelAndDescription)
{
    SkillTooltipLines kLines;
    ComposePassiveSkillTooltip(kLines, kPassive, false, nullptr);
    EXPECT_EQ(Texts(kLines), (std::vector<std::string>{"Toughness", "Passive", " ", ClassLine(1u << 3), "Level 2", " ",
                                                        "Harder to hit."}));
    EXPECT_EQ(ColourOf(kLines, ClassLine(1u << 3)), kLineRed) << "class 3 only";
    EXPECT_EQ(ColourOf(kLines, "Level 2"), kLineWhite);
}

TEST_F(SkillToolTipTest, TheWindowShowsTheLinesAndATrainersPriceUnderThem)
{
    // The scenes are written before the window is created, here and in the guild tournament test;
    // keep that order.
    ASSERT_TRUE(WriteSampleTooltipScenes(m_kDir));
    SkillToolTipWin* pkTip = CreateSkillToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    EXPECT_EQ(GetSkillToolTipWin(), pkTip);
    pkTip->SetSkillWithPrice(kPlain, 1002003);
    const uint32_t uiLines = pkTip->GetComposedLines().GetCursor();
    ASSERT_GT(uiLines, 5u);
    EXPECT_STREQ(pkTip->GetLine(0)->GetText(), "Plain");
    // The line right after the composed ones is a blank that separates them from the price. The
    // coins therefore sit one line further down, at uiLines + 1.
    EXPECT_STREQ(pkTip->GetLine(uiLines)->GetText(), " ");
    EXPECT_TRUE(pkTip->GetCoinRow().AnyIconShown());
    // The first line starts at the margin of 7 plus 2, and each line takes its height plus 2. With
    // 6 composed lines the coins would be at 9 + 7 x (line height + 2).
    const int32_t iRowY = 7 + 2 + (pkTip->GetLineHeight() + 2) * static_cast<int32_t>(uiLines + 1);
    EXPECT_EQ(pkTip->GetCoinRow().GetIcon(3)->GetY(), iRowY);
    pkTip->FitToContent();
    EXPECT_GE(pkTip->GetHeight(), iRowY + pkTip->GetCoinRow().GetIconHeight());
    // A plain fill hides the coins again.
    pkTip->SetSkill(kSlash, true, nullptr, false);
    EXPECT_FALSE(pkTip->GetCoinRow().AnyIconShown());
    Ui().DestroyWindow(pkTip);
    // Destroying the window must also clear the pointer that GetSkillToolTipWin hands out, or
    // later callers would reach a window that is gone.
    EXPECT_EQ(GetSkillToolTipWin(), nullptr);
}

// A production or gathering skill: its name, the kind line by id, the required level and the time;
// none of the active skill's class, weapon, power or target lines.
TEST_F(SkillToolTipTest, ProductionSkillsShowTheirKindLevelAndTime)
{
    struct Case
    {
        uint16_t usId;
        const char* pcKind;
    };
    for (const Case& k : {Case{kGatherTool, "Gathering"}, Case{kCraft, "Crafting"}, Case{kProduce, "Production"}})
    {
        SCOPED_TRACE(k.usId);
        SkillTooltipLines kLines;
        const uint32_t uiUsed = ComposeSkillTooltip(kLines, k.usId, true, nullptr, false, nullptr);
        // No mastery line is expected, even for kProduce, because this test loads no recipe rows.
        const std::vector<std::string> kExpected = {"Plain", k.pcKind, " ", "Level 5", " ", "Cast 1.5 s", " "};
        EXPECT_EQ(Texts(kLines), kExpected);
        EXPECT_EQ(uiUsed, kExpected.size());
        EXPECT_EQ(ColourOf(kLines, "Level 5"), kLineRed) << "the player is level 3";
    }
    // Exactly the required level is enough: the line turns white at 5, not above it.
    PlayerCharData::Get().SetLevel(5);
    SkillTooltipLines kLines;
    ComposeSkillTooltip(kLines, kCraft, true, nullptr, false, nullptr);
    EXPECT_EQ(ColourOf(kLines, "Level 5"), kLineWhite);
}

// A guild tournament skill: its name, a blank line and its description, sized small until the
// next fit; a key without row or with the description "-" leaves the tooltip as it was.
TEST_F(SkillToolTipTest, AGuildTournamentSkillShowsItsNameAndDescription)
{
    // The key is at offset 2, not 0 as in the skill rows.
    auto GtRow = [](uint16_t usKey, const char* pcName, const char* pcDescription) {
        skilltooltiptest::Bytes k(691);
        k.U16(2, usKey).Text(40, pcName).Text(72, pcDescription);
        return k;
    };
    ASSERT_TRUE(skilltooltiptest::LoadRows<GuildTournamentSkillDescTable>(m_kProgram.Root(), "GuildTournamentSkillDesc.qzt",
                                                        {GtRow(7, "Banner", "Raises the banner."), GtRow(8, "Hidden", "-")}));
    ASSERT_TRUE(WriteSampleTooltipScenes(m_kDir));
    SkillToolTipWin* pkTip = CreateSkillToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    pkTip->SetSkill(kSlash, true, nullptr, false);
    pkTip->SetGuildTournamentSkill(7);
    EXPECT_STREQ(pkTip->GetLine(0)->GetText(), "Banner");
    EXPECT_STREQ(pkTip->GetLine(1)->GetText(), " ");
    EXPECT_STREQ(pkTip->GetLine(2)->GetText(), "Raises the banner.");
    const char* pcAfter = pkTip->GetLine(3)->GetText();
    EXPECT_TRUE(pcAfter == nullptr || pcAfter[0] == '\0') << "nothing of the earlier skill stays";
    // The margin of 7 counts on both sides, giving 24 by 30. FitToContent is not called here, so
    // these are the sizes the fill itself sets.
    EXPECT_EQ(pkTip->GetWidth(), 2 * 7 + 10);
    EXPECT_EQ(pkTip->GetHeight(), 2 * 7 + 16);
    // Key 8 has a row with "-" as description, key 9 has none. Either way the "Banner" of key 7
    // has to stay.
    for (uint16_t usKey : {uint16_t{8}, uint16_t{9}})
    {
        pkTip->SetGuildTournamentSkill(usKey);
        EXPECT_STREQ(pkTip->GetLine(0)->GetText(), "Banner") << usKey;
    }
    Ui().DestroyWindow(pkTip);
}

// A recipe skill asks for the mastery of its category: the values of the player's production
// skills of that category added up, red while below the need.
TEST_F(SkillToolTipTest, ARecipeShowsTheMasteryItNeedsRedWhileThePlayerHasLess)
{
    auto ProduceRow = [](uint16_t usId, const char* pcName, uint32_t uiCategory, uint32_t uiMastery) {
        skilltooltiptest::Bytes k(6303);
        k.U16(0, usId).Text(2, pcName).U32(390, uiCategory).U32(402, uiMastery);
        return k;
    };
    // The recipe uses the same id as the active skill kProduce, which is how its tooltip finds the
    // need of 30 in category 4. The other three rows give the learned skills below their
    // categories.
    ASSERT_TRUE(skilltooltiptest::LoadRows<ProduceTable>(
        m_kProgram.Root(), "Produce.qzt",
        {ProduceRow(kProduce, "Recipe_Tea", 4, 30), ProduceRow(25001, "Brewing", 4, 0), ProduceRow(25002, "Baking", 5, 0),
         ProduceRow(25003, "Steeping", 4, 0)}));
    ASSERT_TRUE(AddLearnedSkill(25001, {0, 0, 0, 0}, 20));
    ASSERT_TRUE(AddLearnedSkill(25002, {0, 0, 0, 0}, 15));
    SkillTooltipLines kLines;
    ComposeSkillTooltip(kLines, kProduce, true, nullptr, false, nullptr);
    EXPECT_EQ(Texts(kLines), (std::vector<std::string>{"Plain", "Production", " ", "Level 5", " ", "Cast 1.5 s",
                                                        "Mastery 30", " "}));
    EXPECT_EQ(ColourOf(kLines, "Mastery 30"), kLineRed) << "20 of category 4; the 15 of category 5 does not count";
    // A second skill of category 4 brings the sum to exactly 30, and reaching the need is enough
    // for white.
    ASSERT_TRUE(AddLearnedSkill(25003, {0, 0, 0, 0}, 10));
    ComposeSkillTooltip(kLines, kProduce, true, nullptr, false, nullptr);
    EXPECT_EQ(ColourOf(kLines, "Mastery 30"), kLineWhite) << "20 + 10 of category 4";
}
