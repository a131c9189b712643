/*
 * Writes small skill tables into a test folder, loads them through the real loader, and checks
 * cool-downs, learned skill lists, upgrades and server messages against known numbers. The tables,
 * learned lists, cool-down list and hooks are global, so a fixture resets them before and after a
 * test, and expected results assume that empty start. Row builders feed a table writer, the files
 * are loaded by LoadSkillTables, and the tests then call the skill functions and inspect the
 * global lists. Time comes from a fixture member through a hook, which keeps the cool-down
 * arithmetic exact and independent of the real clock.
 */
#include "client/data/catalogue/SkillTables.h"

#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/PackedFields.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// The columns a test wants to vary. BuildSkillRow fixes their byte positions, so the order of the
// members here does not decide the file layout.
struct SkillRow
{
    uint16_t uiId;
    std::string kName;
    uint32_t uiDurationMs;
    uint32_t uiGroup;
    uint32_t uiSharing;
    std::vector<uint32_t> kReductions;  // for upgrade levels 1, 2, ...
};

// Lays out a row by byte offset: id at 0, name at 2, duration at 195, group at 199, sharing at
// 203. The reduction of upgrade level n lands at 475 + 4 * n, so level 1 is at 479 and level 2 at
// 483. The row ends after its last reduction, which lets a test make rows of different lengths.
TableRowBuilder BuildSkillRow(const SkillRow& kRow)
{
    TableRowBuilder kBuilder;
    kBuilder.PutU16(kRow.uiId).PutText(kRow.kName, 193);
    kBuilder.PutU32(kRow.uiDurationMs).PutU32(kRow.uiGroup).PutU32(kRow.uiSharing);
    // The 207 bytes written so far are 2 + 193 + 3 * 4. Changing a field above means changing this
    // number too, or the reductions shift to wrong columns.
    kBuilder.PutZeros(475 + 4 - 207);  // up to the column of upgrade level 1
    for (uint32_t uiReduction : kRow.kReductions)
        kBuilder.PutU32(uiReduction);
    return kBuilder;
}

// Writes a table with a single four-byte row, id 1 followed by 0. The loader needs these files to
// be present, while the tests take their data from the active skill table.
void WriteKeyedTable(const TableTestFolder& kFolder, const char* pcFile, uint32_t uiLayoutId)
{
    DataTableWriter kWriter(uiLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU16(1).PutU16(0));
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path(pcFile).c_str()));
}

}  // namespace

// One recorded call of the cool-time hook, with the arguments in the order the hook receives them.
struct CoolTimeCall
{
    uint16_t uiSkillId;
    float fNow;
    float fDuration;
    float fElapsed;
};

class SkillTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the loader at this test's own folder, which starts without tables. A test has to
        // write its files before LoadSkillTables can succeed.
        SetSystemDataFolder(m_kFolder.Path("").c_str());
        // The hooks are filled by position, so their order must match the struct. The lambdas
        // capture the fixture and read m_fNow at call time, so a test can move the clock by
        // assigning it. The last hook stays empty here.
        SetSkillHooks({[this] { return m_fNow; },
                       [this](uint16_t uiId, float fNow, float fDuration, float fElapsed) {
                           m_kCalls.push_back({uiId, fNow, fDuration, fElapsed});
                       },
                       [this] { ++m_iRefreshes; },
                       {}});
        LearnedSkillList::Get().Clear();
        SkillCoolDownList::Get().Clear();
    }
    void TearDown() override
    {
        // The hooks go first because they hold a pointer to this fixture, and in some tests
        // references to locals of the test body that are already gone by now.
        SetSkillHooks({});
        LearnedSkillList::Get().Clear();
        SkillCoolDownList::Get().Clear();
        // The tables are released so that the next test cannot see these rows; a test that expects
        // a failing load depends on this.
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        PassiveSkillTable::Release();
        PassiveSkillViewTable::Release();
        SetSystemDataFolder("");
    }

    void LoadSkills(const std::vector<SkillRow>& kRows)
    {
        std::vector<TableRowBuilder> kBuilt;
        for (const SkillRow& kRow : kRows)
            kBuilt.push_back(BuildSkillRow(kRow));
        LoadSkillRows(kBuilt);
    }
    // Writes the given active rows plus three minimal companion tables, then loads the set. A
    // failed ASSERT here leaves only this helper; the calling test carries on and fails at its
    // later checks.
    void LoadSkillRows(const std::vector<TableRowBuilder>& kRows)
    {
        DataTableWriter kWriter(ActiveSkillTable::kLayoutId);
        for (const TableRowBuilder& kRow : kRows)
            kWriter.AddRow(kRow);
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        WriteKeyedTable(m_kFolder, "ActiveSkillView.qzt", ActiveSkillViewTable::kLayoutId);
        WriteKeyedTable(m_kFolder, "PassiveSkill.qzt", PassiveSkillTable::kLayoutId);
        WriteKeyedTable(m_kFolder, "PassiveSkillView.qzt", PassiveSkillViewTable::kLayoutId);
        ASSERT_TRUE(LoadSkillTables());
    }

    TableTestFolder m_kFolder;
    // The frame time handed out by the hook, in seconds. Expected start times such as 99.5 and 97
    // are counted back from 100.
    float m_fNow = 100.0f;
    std::vector<CoolTimeCall> m_kCalls;
    int m_iRefreshes = 0;
};

// Tries an empty folder, then an active table whose row is too short, then a full set. The last
// step also shows that failed loads do not block a later good one, and that a skill can be looked
// up by name afterwards.
TEST_F(SkillTablesTest, LoadingStopsAtTheFirstMissingOrInvalidTable)
{
    EXPECT_FALSE(LoadSkillTables());
    DataTableWriter kWriter(ActiveSkillTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU16(1).PutTerminatedText("Short01"));  // shorter than a skill row
    ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
    EXPECT_FALSE(LoadSkillTables());
    LoadSkills({{1, "Blade01", 1000, 0, 0, {}}});
    EXPECT_NE(ActiveSkillViewTable::GetInstance(), nullptr);
    EXPECT_NE(LookupNamedRecord("Blade01"), nullptr);
}

// The family is found through the name: "Blade02" leads to "Blade01", whose id 100 is returned.
// The count comes out as 4 for the three consecutive Blade rows, and "Other01" at 103 ends the
// run. An id without a row sets the count to 1.
TEST_F(SkillTablesTest, FamilyIsFoundFromAnyLevel)
{
    LoadSkills({{100, "Blade01", 1000, 0, 0, {}}, {101, "Blade02", 1000, 0, 0, {}}, {102, "Blade03", 1000, 0, 0, {}},
                {103, "Other01", 1000, 0, 0, {}}, {200, "Lone03", 1000, 0, 0, {}},
                {300, "AVeryLongSkillNameOfMoreThan31x01", 1000, 0, 0, {}}});
    // Preset to a value no result produces, so a check can tell a written count from one left
    // alone. For id 200 the missing level 01 leaves the 99 in place.
    uint32_t uiCount = 99;
    EXPECT_EQ(GetSkillFamily(101, uiCount), 100);
    EXPECT_EQ(uiCount, 4u);
    uiCount = 99;
    EXPECT_EQ(GetSkillFamily(5, uiCount), 0xFFFF);
    EXPECT_EQ(uiCount, 1u);
    uiCount = 99;
    EXPECT_EQ(GetSkillFamily(200, uiCount), 0xFFFF);  // no level 01
    EXPECT_EQ(uiCount, 99u);
    // The name has 33 characters and still fits the 193-byte column, so the refusal comes from the
    // family lookup and not from a truncated row.
    EXPECT_EQ(GetSkillFamily(300, uiCount), 0xFFFF);  // name too long
}

// The sum starts at level 01 of the family and goes up while the levels are learned, whichever
// member is asked about.
TEST_F(SkillTablesTest, UpgradeLevelsSumTheLearnedLevelsUntilTheFirstGap)
{
    LoadSkills({{100, "Blade01", 1000, 0, 0, {}}, {101, "Blade02", 1000, 0, 0, {}}, {102, "Blade03", 1000, 0, 0, {}},
                {20000, "Craft01", 1000, 0, 0, {}}});
    AddLearnedSkill(100, {1, 2, 3, 250}, 0);
    AddLearnedSkill(102, {5, 5, 5, 5}, 0);
    // Skill 101 is not learned yet, so the sum stops after 100. The fives of 102 are left out even
    // though 102 is the id asked for.
    EXPECT_EQ(GetSkillUpgradeLevels(102), (std::array<uint8_t, 4>{1, 2, 3, 250}));
    AddLearnedSkill(101, {1, 1, 1, 10}, 0);
    // With the gap closed the first column is 1 + 1 + 5 = 7. The last is 265, which does not fit
    // in a byte and becomes 265 - 256 = 9.
    EXPECT_EQ(GetSkillUpgradeLevels(100), (std::array<uint8_t, 4>{7, 8, 9, 9}));  // 250 + 10 + 5 wraps
    AddLearnedSkill(20000, {1, 1, 1, 1}, 0);
    // Id 20000 goes to the production list, which contributes no upgrade levels, so the four
    // values stay 0.
    EXPECT_EQ(GetSkillUpgradeLevels(20000), (std::array<uint8_t, 4>{}));
    EXPECT_EQ(LearnedSkillList::Get().GetProduction().size(), 1u);
}

// The fourth upgrade value selects the reduction column. Skill 10 at level 2 gives 5000 - 700 =
// 4300. At level 9 the column would start at byte 511, but the row ends at 491, so the full 5000
// remains. The names belong to different families, so no other level adds to the sum.
TEST_F(SkillTablesTest, CooldownReductionIsBoundedToTheRowAndNeverWraps)
{
    LoadSkills({{10, "Fire01", 5000, 0, 0, {100, 700, 900}},
                {20, "Ice01", 5000, 0, 0, {}},
                {30, "Wind01", 500, 0, 0, {100, 900}}});
    struct Case
    {
        uint16_t uiId;
        uint8_t uiLevel3;
        uint32_t uiExpected;
    };
    const Case akCases[] = {
        {10, 0, 5000}, {10, 2, 4300},  // the column at byte 483
        {10, 9, 5000},                 // beyond the row: no reduction
        {20, 1, 5000}, {30, 2, 0},     // a reduction above the duration stops at 0
        {99, 0, 0},
    };
    for (const Case& kCase : akCases)
    {
        // Without this, a skill learned by an earlier case would stay in the list; ids 10 and 20
        // and 30 should start each case unlearned.
        LearnedSkillList::Get().Clear();
        AddLearnedSkill(kCase.uiId, {0, 0, 0, kCase.uiLevel3}, 0);
        EXPECT_EQ(GetSkillCooldownMs(kCase.uiId), kCase.uiExpected) << kCase.uiId << " " << int(kCase.uiLevel3);
    }
}

// The tail begins at byte 207, where the radius column starts. The bytes 0x2C, 0x01 are
// little-endian, so they read as 0x012C = 300. Row 40 holds those same two bytes but not the whole
// four-byte column, and the result must be 0 instead of a partly read 300.
TEST_F(SkillTablesTest, TheGroundRadiusIsReadFromItsColumnAndRowsEndingBeforeItHaveNone)
{
    // Id and name, the columns up to group sharing (to byte 207), then the row's tail.
    const auto Row = [](uint16_t uiId, const std::vector<uint8_t>& kTail) {
        TableRowBuilder kRow;
        kRow.PutU16(uiId).PutText("Area", 193).PutU32(1000).PutU32(1).PutU32(0);
        for (uint8_t ucByte : kTail)
            kRow.PutU8(ucByte);
        return kRow;
    };
    LoadSkillRows({Row(10, {0x2C, 0x01, 0, 0, 0, 0}),  // radius 300
                   Row(20, {0, 0, 0, 0}),              // no radius
                   Row(30, {}),                        // the row ends at the column
                   Row(40, {0x2C, 0x01})});            // the column cut short
    struct Case
    {
        uint16_t uiId;
        bool bRow;
        uint32_t uiRadius;
    };
    const Case akCases[] = {{10, true, 300}, {20, true, 0}, {30, true, 0}, {40, true, 0}, {99, false, 0}};
    for (const Case& kCase : akCases)
    {
        ActiveSkillRow kRow;
        // Fatal on a mismatch, as the radius below says little if the row was wrongly found or
        // missed. For id 99 the row object must keep its initial radius of 0.
        ASSERT_EQ(ActiveSkillTable::GetInstance()->ReadSkill(kCase.uiId, kRow), kCase.bRow) << kCase.uiId;
        EXPECT_EQ(kRow.m_uiGroundRadius, kCase.uiRadius) << kCase.uiId;
        EXPECT_EQ(HasSkillGroundRadius(kCase.uiId), kCase.uiRadius != 0) << kCase.uiId;
    }
}

// The last three arguments are the current time, the seconds already elapsed, and a duration that
// replaces the table's when it is not 0. Skill 1 has the sharing flag, so skill 2 of group 7
// starts as well, while skill 3 of group 8 does not.
TEST_F(SkillTablesTest, StartingACooldownUsesTheOverrideOrTheTableAndSharesItsGroup)
{
    LoadSkills({{1, "Dash01", 4000, 7, 1, {}}, {2, "Jump01", 3000, 7, 0, {}}, {3, "Roll01", 3000, 8, 0, {}}});
    StartSkillCooldown(1, 100.0f, 0.5f, 0.0f);
    // Refers to the list's own container, so the later checks see the effect of Clear, restarts
    // and Expire without fetching it again.
    const auto& rkRecords = SkillCoolDownList::Get().GetRecords();
    ASSERT_EQ(rkRecords.size(), 2u);
    EXPECT_EQ(rkRecords[0]->m_uiSkillId, 1);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fDurationSeconds, 4.0f);
    // The start is moved back by the elapsed time: 100 - 0.5.
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fStartTime, 99.5f);
    EXPECT_EQ(rkRecords[1]->m_uiSkillId, 2);
    EXPECT_EQ(rkRecords[1]->m_uiGroup, 7u);
    ASSERT_EQ(m_kCalls.size(), 2u);
    EXPECT_EQ(m_kCalls[1].uiSkillId, 2);

    SkillCoolDownList::Get().Clear();
    m_kCalls.clear();
    StartSkillCooldown(2, 100.0f, 0.0f, 2.5f);  // no sharing: only itself
    ASSERT_EQ(rkRecords.size(), 1u);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fDurationSeconds, 2.5f);
    StartSkillCooldown(2, 110.0f, 0.0f, 0.0f);  // restarts the same record from the table
    ASSERT_EQ(rkRecords.size(), 1u);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fDurationSeconds, 3.0f);
    // Id 42 has no row and therefore adds no record.
    StartSkillCooldown(42, 100.0f, 0.0f, 0.0f);
    EXPECT_EQ(rkRecords.size(), 1u);

    // The restart at 110 with the table's 3 seconds ends at 113, so the record survives 112.9 and
    // is gone at 113.01.
    SkillCoolDownList::Get().Expire(112.9f);
    EXPECT_EQ(rkRecords.size(), 1u);
    SkillCoolDownList::Get().Expire(113.01f);
    EXPECT_TRUE(rkRecords.empty());
}

// Feeds a message whose count is larger than its content. Reading has to stop at the end of the
// data and keep the two complete entries.
TEST_F(SkillTablesTest, SkillListFillsTheListsAndResumesCooldowns)
{
    LoadSkills({{1, "Dash01", 4000, 0, 0, {}}, {2, "Jump01", 3000, 0, 0, {}}});
    SkillCoolDownList::Get().Append(new SkillCoolDown);  // emptied by the message
    ByteWriter kMessage;
    kMessage.U8(12);
    kMessage.U32(0);
    kMessage.U16(3);  // claims three entries, holds two
    kMessage.U16(1);
    kMessage.U32(1);  // one second left of four
    // Two upgrade levels share a byte, low half first: 0x21 gives 1 and 2, 0x43 gives 3 and 4.
    kMessage.U8(0x21);
    kMessage.U8(0x43);
    kMessage.U32(77);
    kMessage.U16(2);
    // Ten seconds left of a three-second cool-down would put the start in the future at 107; the
    // expected start is the current time, 100.
    kMessage.U32(10);  // more than the whole cool-down: restarts in full
    kMessage.U8(0);
    kMessage.U8(0);
    kMessage.U32(0);
    ByteReader kReader(kMessage.Bytes());
    ApplySkillList(kReader);

    EXPECT_EQ(GetSkillPoints(), 12u);
    ASSERT_EQ(LearnedSkillList::Get().GetLearned().size(), 2u);
    EXPECT_EQ(LearnedSkillList::Get().GetLearned()[0].aucUpgrades, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    const auto& rkRecords = SkillCoolDownList::Get().GetRecords();
    ASSERT_EQ(rkRecords.size(), 2u);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fStartTime, 97.0f);  // 3 of 4 seconds elapsed
    EXPECT_FLOAT_EQ(rkRecords[1]->m_fStartTime, 100.0f);
    // The refresh hook runs once for the whole message, not once per entry.
    EXPECT_EQ(m_iRefreshes, 1);
}

// Setting the remaining time keeps the start and changes the duration. Started at 90 with 5
// seconds left at 100, the end becomes 105 and the duration 15, of which 10 have elapsed.
TEST_F(SkillTablesTest, RemainingTimeMovesTheEnd)
{
    LoadSkills({{1, "Dash01", 4000, 0, 0, {}}});
    StartSkillCooldown(1, 90.0f, 0.0f, 0.0f);
    SetSkillCooldownRemaining(1, 5.0f);
    const auto& rkRecords = SkillCoolDownList::Get().GetRecords();
    ASSERT_EQ(rkRecords.size(), 1u);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fDurationSeconds, 15.0f);  // ends at 105
    EXPECT_FLOAT_EQ(m_kCalls.back().fElapsed, 10.0f);

    SkillCoolDownList::Get().Clear();
    // With no record present one is created first, and its end is then placed at the current time.
    // Only start plus duration is checked, as the split between them is not the point.
    SetSkillCooldownRemaining(1, 0.0f);  // new: starts from the table, set to end now
    ASSERT_EQ(rkRecords.size(), 1u);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fStartTime + rkRecords[0]->m_fDurationSeconds, 100.0f);
    // A skill without a row gets no record.
    SetSkillCooldownRemaining(77, 3.0f);
    EXPECT_EQ(rkRecords.size(), 1u);
}

namespace
{
// An active row with a usable-while-moving flag at byte 180 and a cool-down.
TableRowBuilder BuildFlaggedSkillRow(uint16_t uiId, const std::string& kName, uint8_t ucMoving, uint32_t uiDurationMs)
{
    TableRowBuilder kBuilder;
    // The name takes 178 bytes here, which puts the flag at 2 + 178 = 180. The 14 zeros bring the
    // duration back to byte 195, the same column as in BuildSkillRow.
    kBuilder.PutU16(uiId).PutText(kName, 178).PutU8(ucMoving).PutZeros(14);
    kBuilder.PutU32(uiDurationMs).PutU32(0).PutU32(0);
    return kBuilder;
}
}  // namespace

// Adds the state the base fixture leaves alone: passive skills, pending empowerment requests and
// skill points. The base set-up runs first and the base tear-down last.
class LearnedSkillsTest : public SkillTablesTest
{
protected:
    void SetUp() override
    {
        SkillTablesTest::SetUp();
        LearnedSkillList::Get().ClearPassiveSkills();
        ClearEmpowermentRequests();
        SetSkillPoints(0);
    }
    void TearDown() override
    {
        LearnedSkillList::Get().ClearPassiveSkills();
        ClearEmpowermentRequests();
        SetSkillPoints(0);
        SkillTablesTest::TearDown();
    }
    // Like LoadSkills, but for rows with the moving flag. The rows get a ten-second cool-down and
    // no group, so starting one skill does not start another.
    void LoadFlaggedSkills(const std::vector<std::tuple<uint16_t, std::string, uint8_t>>& kRows)
    {
        DataTableWriter kWriter(ActiveSkillTable::kLayoutId);
        for (const auto& [uiId, kName, ucMoving] : kRows)
            kWriter.AddRow(BuildFlaggedSkillRow(uiId, kName, ucMoving, 10000));
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        WriteKeyedTable(m_kFolder, "ActiveSkillView.qzt", ActiveSkillViewTable::kLayoutId);
        WriteKeyedTable(m_kFolder, "PassiveSkill.qzt", PassiveSkillTable::kLayoutId);
        WriteKeyedTable(m_kFolder, "PassiveSkillView.qzt", PassiveSkillViewTable::kLayoutId);
        ASSERT_TRUE(LoadSkillTables());
    }
};

// The cases sit on both sides of the boundaries: ids below 20000 are active, 20000 to 29199 and
// 29206 to 29208 are production, and 29200 to 29205 and those from 29209 go to neither list.
// Adding returns true even when the id is stored nowhere.
TEST_F(LearnedSkillsTest, LearnedSkillsGoToTheListOfTheirIdRange)
{
    struct Case
    {
        uint16_t uiId;
        int iActive;
        int iProduction;
    };
    const Case akCases[] = {
        {500, 1, 0},   {19999, 1, 0}, {20000, 0, 1}, {20001, 0, 1}, {29199, 0, 1}, {29200, 0, 0},
        {29205, 0, 0}, {29206, 0, 1}, {29208, 0, 1}, {29209, 0, 0}, {0xFFFF, 0, 0},
    };
    LearnedSkillList& rkList = LearnedSkillList::Get();
    for (const Case& kCase : akCases)
    {
        rkList.Clear();
        EXPECT_TRUE(AddLearnedSkill(kCase.uiId, {1, 2, 3, 4}, 9)) << kCase.uiId;
        EXPECT_EQ(rkList.GetActiveSkillCount(), kCase.iActive) << kCase.uiId;
        EXPECT_EQ(rkList.GetSkillEntryCount(), kCase.iProduction) << kCase.uiId;
    }
    // The production value is kept; the empowerment of a production id is always 0.
    rkList.Clear();
    AddLearnedSkill(29208, {}, 9);
    ASSERT_NE(rkList.FindSkillEntry(29208), nullptr);
    EXPECT_EQ(rkList.FindSkillEntry(29208)->uiValue, 9u);
    rkList.Clear();
    AddLearnedSkill(20001, {1, 2, 3, 4}, 0);
    EXPECT_EQ(rkList.GetEmpowerment(20001), 0u);
    AddLearnedSkill(7, {1, 2, 3, 4}, 0);
    // The four levels are packed with the first in the lowest byte, so {1, 2, 3, 4} reads as
    // 0x04030201.
    EXPECT_EQ(rkList.GetEmpowerment(7), 0x04030201u);
    EXPECT_EQ(rkList.GetEmpowerment(8), 0u);
}

// Both lists hold 300 entries but react differently when full. A full active list makes adding
// return false for production ids too; a full production list returns true and discards the new
// entry, so the return value alone does not prove that a skill was stored.
TEST_F(LearnedSkillsTest, AFullActiveListRefusesEveryIdAndAFullProductionListDropsSilently)
{
    LearnedSkillList& rkList = LearnedSkillList::Get();
    for (uint16_t uiId = 0; uiId < 300; ++uiId)
        ASSERT_TRUE(AddLearnedSkill(static_cast<uint16_t>(1000 + uiId), {}, 0));
    EXPECT_FALSE(AddLearnedSkill(5, {}, 0));
    EXPECT_FALSE(AddLearnedSkill(20000, {}, 0));  // refused although the production list has room
    EXPECT_EQ(rkList.GetSkillEntryCount(), 0);

    rkList.Clear();
    for (uint16_t uiId = 0; uiId < 300; ++uiId)
        ASSERT_TRUE(AddLearnedSkill(static_cast<uint16_t>(20000 + uiId), {}, 0));
    EXPECT_TRUE(AddLearnedSkill(21000, {}, 0));
    EXPECT_EQ(rkList.GetSkillEntryCount(), 300);
    EXPECT_EQ(rkList.GetSkillEntry(300), nullptr);
    EXPECT_EQ(rkList.GetSkillEntry(-1), nullptr);
}

// Removes the first, middle and last entry, one from each list, so that shifting is tested at
// different positions. Removing an id that is not present returns false.
TEST_F(LearnedSkillsTest, RemovalKeepsTheOrderOfTheOthersInEveryList)
{
    LearnedSkillList& rkList = LearnedSkillList::Get();
    for (uint16_t uiId : {10, 11, 12})
    {
        AddLearnedSkill(uiId, {static_cast<uint8_t>(uiId), 0, 0, 0}, 0);
        AddLearnedSkill(static_cast<uint16_t>(uiId + 20000), {}, uiId);
        rkList.AddPassiveSkill(static_cast<uint16_t>(uiId + 100));
    }
    EXPECT_TRUE(rkList.RemoveActiveSkill(10));
    EXPECT_TRUE(rkList.RemoveSkillEntry(20011));
    EXPECT_TRUE(rkList.RemovePassiveSkill(112));
    EXPECT_FALSE(rkList.RemoveActiveSkill(10));
    EXPECT_FALSE(rkList.RemoveSkillEntry(99));
    EXPECT_FALSE(rkList.RemovePassiveSkill(99));

    ASSERT_EQ(rkList.GetActiveSkillCount(), 2);
    EXPECT_EQ(rkList.GetActiveSkillEntry(0)->uiSkillId, 11);
    EXPECT_EQ(rkList.GetActiveSkillEntry(0)->aucUpgrades[0], 11);  // the entry moved whole
    EXPECT_EQ(rkList.GetActiveSkillEntry(1)->uiSkillId, 12);
    EXPECT_EQ(rkList.GetActiveSkillEntry(2), nullptr);
    ASSERT_EQ(rkList.GetSkillEntryCount(), 2);
    EXPECT_EQ(rkList.GetSkillEntry(0)->uiSkillId, 20010);
    EXPECT_EQ(rkList.GetSkillEntry(1)->uiValue, 12u);
    ASSERT_EQ(rkList.GetPassiveSkillCount(), 2);
    EXPECT_EQ(rkList.GetPassiveSkillId(0), 110);
    EXPECT_EQ(rkList.GetPassiveSkillId(1), 111);
    // 0xFFFF is the answer for an index outside the list, below or above.
    EXPECT_EQ(rkList.GetPassiveSkillId(2), 0xFFFF);
    EXPECT_EQ(rkList.GetPassiveSkillId(-1), 0xFFFF);

    // Only the upgrade levels are reset to 0; the skills themselves stay learned.
    rkList.ClearEmpowerment();
    EXPECT_EQ(rkList.GetEmpowerment(11), 0u);
    EXPECT_TRUE(rkList.HasActiveSkill(11));

    // Clearing the learned skills empties active, production and cool-downs, not the passives.
    SkillCoolDownList::Get().Append(new SkillCoolDown);
    ClearLearnedSkills();
    EXPECT_EQ(rkList.GetActiveSkillCount(), 0);
    EXPECT_EQ(rkList.GetSkillEntryCount(), 0);
    EXPECT_TRUE(SkillCoolDownList::Get().GetRecords().empty());
    EXPECT_EQ(rkList.GetPassiveSkillCount(), 2);
}

// The resulting size is the smallest of the claimed count, the ids actually in the message and
// 300. The list is not cleared between cases, so a message must replace the old content; the first
// one meets a full list.
TEST_F(LearnedSkillsTest, PassiveListHoldsAtMost300AndTheMessageCountIsClamped)
{
    LearnedSkillList& rkList = LearnedSkillList::Get();
    for (uint16_t uiId = 0; uiId < 300; ++uiId)
        ASSERT_TRUE(rkList.AddPassiveSkill(uiId));
    EXPECT_FALSE(rkList.AddPassiveSkill(999));
    EXPECT_EQ(rkList.GetPassiveSkillCount(), 300);
    EXPECT_FALSE(rkList.HasPassiveSkill(999));
    EXPECT_EQ(rkList.GetPassiveSkillId(300), 0xFFFF);

    struct Case
    {
        uint16_t uiCount;
        uint16_t uiIdsHeld;
        int iExpected;
    };
    const Case akCases[] = {{3, 3, 3}, {5, 2, 2}, {0, 4, 0}, {0xFFFF, 1, 1}, {310, 310, 300}};
    for (const Case& kCase : akCases)
    {
        ByteWriter kMessage;
        kMessage.U16(kCase.uiCount);
        for (uint16_t i = 0; i < kCase.uiIdsHeld; ++i)
            kMessage.U16(static_cast<uint16_t>(4000 + i));
        kMessage.U8(0x77);  // an odd trailing byte is not an id
        ByteReader kReader(kMessage.Bytes());
        SetPassiveSkills(kReader);
        EXPECT_EQ(rkList.GetPassiveSkillCount(), kCase.iExpected) << kCase.uiCount;
        if (kCase.iExpected > 0)
        {
            EXPECT_EQ(rkList.GetPassiveSkillId(0), 4000);
            // Checks the last id kept as well as the first: with 310 ids sent, the one at index
            // 299 is 4299.
            EXPECT_EQ(rkList.GetPassiveSkillId(kCase.iExpected - 1), 4000 + kCase.iExpected - 1);
        }
    }
}

// Gathering skills are recognised by the name in their row or by an entry in the production list.
// "Mining" at 29104 therefore counts only once it is learned, which raises the count from 2 to 3.
TEST_F(LearnedSkillsTest, GatheringProductionMovingAndMiniRoomTestsReadTheRows)
{
    LoadFlaggedSkills({{29100, "Herbing", 0}, {29103, "WoodCutting", 1}, {29150, "Herbing", 0},
                       {29104, "Mining", 0}, {300, "Dash01", 1}, {301, "MiniRoomSkill", 0}});
    EXPECT_TRUE(IsGatheringSkill(29100));
    EXPECT_TRUE(IsGatheringSkill(29103));
    EXPECT_FALSE(IsGatheringSkill(29104));  // another name, not learned
    EXPECT_EQ(CountProductionSkills(), 2);  // 29100 and 29103; 29150 lies beyond 29105
    AddLearnedSkill(29104, {}, 0);
    EXPECT_TRUE(IsGatheringSkill(29104));  // the production list holds it
    EXPECT_EQ(CountProductionSkills(), 3);
    EXPECT_TRUE(HasProductionSkill());

    EXPECT_TRUE(IsSkillUsableWhileMoving(300));
    EXPECT_TRUE(IsSkillUsableWhileMoving(29103));
    EXPECT_FALSE(IsSkillUsableWhileMoving(29100));
    EXPECT_FALSE(IsSkillUsableWhileMoving(999));  // no row

    EXPECT_TRUE(IsMiniRoomSkill(301));
    EXPECT_FALSE(IsMiniRoomSkill(300));
}

// A row in the gathering id range is not enough: "Mining" is neither a recognised name nor learned
// here. Id 0 has no row, so the mini room test is false as well.
TEST_F(LearnedSkillsTest, NoGatheringSkillWithoutRowsOrProductionEntries)
{
    LoadFlaggedSkills({{29100, "Mining", 0}});
    EXPECT_FALSE(HasProductionSkill());
    EXPECT_EQ(CountProductionSkills(), 0);
    EXPECT_FALSE(IsMiniRoomSkill(0));
}

// Ready means at most 0.3 seconds remaining, so 9.6 of 10 is too early and 9.7 is enough. Nothing
// expires the record in this test, which is why the remaining time can fall to -2 at 12.
TEST_F(LearnedSkillsTest, ACooldownCountsAsReadyFrom300MsBeforeItsEnd)
{
    LoadFlaggedSkills({{1, "Dash01", 0}, {2, "Jump01", 0}});
    StartSkillCooldown(1, 0.0f, 0.0f, 10.0f);
    struct Case
    {
        float fNow;
        bool bReady;
        float fRemaining;
    };
    const Case akCases[] = {{0.0f, false, 10.0f}, {9.6f, false, 0.4f}, {9.7f, true, 0.3f}, {12.0f, true, -2.0f}};
    for (const Case& kCase : akCases)
    {
        m_fNow = kCase.fNow;
        EXPECT_EQ(IsSkillReady(1), kCase.bReady) << kCase.fNow;
        EXPECT_NEAR(GetCooldownRemaining(1), kCase.fRemaining, 1e-4f) << kCase.fNow;
    }
    EXPECT_TRUE(IsSkillReady(2));  // no cool-down
    EXPECT_EQ(GetCooldownRemaining(2), 0.0f);
    // A cool-down record of a skill without a row does not hold it back.
    SkillCoolDown* pkOrphan = new SkillCoolDown;
    pkOrphan->m_uiSkillId = 77;
    pkOrphan->m_fDurationSeconds = 100.0f;
    SkillCoolDownList::Get().Append(pkOrphan);
    EXPECT_TRUE(IsSkillReady(77));
}

// Skill 1 ends at 102 and skill 2 at 105. The update at 103 drops the first, and the timer of the
// second is sent again only when the mark hook returns true.
TEST_F(LearnedSkillsTest, UpdateExpiresAndRestartsTheTimersOnlyWhenASlotWasMarked)
{
    LoadFlaggedSkills({{1, "Dash01", 0}, {2, "Jump01", 0}});
    bool bMarked = false;
    int iMarkChecks = 0;
    SkillHooks kHooks;
    kHooks.kGetFrameTime = [this] { return m_fNow; };
    kHooks.kStartCoolTimeForKey = [this](uint16_t uiId, float fNow, float fDuration, float fElapsed) {
        m_kCalls.push_back({uiId, fNow, fDuration, fElapsed});
    };
    kHooks.kTakeRefreshMarks = [&] {
        ++iMarkChecks;
        // Hands the mark out once and clears it, so a single mark leads to a single restart.
        return std::exchange(bMarked, false);
    };
    SetSkillHooks(kHooks);
    StartSkillCooldown(1, 100.0f, 0.0f, 2.0f);
    StartSkillCooldown(2, 100.0f, 0.0f, 5.0f);
    m_kCalls.clear();

    m_fNow = 103.0f;
    UpdateCooldowns(m_fNow);
    ASSERT_EQ(SkillCoolDownList::Get().GetRecords().size(), 1u);
    EXPECT_TRUE(m_kCalls.empty());
    bMarked = true;
    UpdateCooldowns(m_fNow);
    ASSERT_EQ(m_kCalls.size(), 1u);
    EXPECT_EQ(m_kCalls[0].uiSkillId, 2);
    EXPECT_FLOAT_EQ(m_kCalls[0].fNow, 103.0f);
    EXPECT_FLOAT_EQ(m_kCalls[0].fDuration, 5.0f);
    // The restarted timer receives the elapsed 3 seconds with the full duration of 5, so the
    // display continues where it was instead of starting over.
    EXPECT_FLOAT_EQ(m_kCalls[0].fElapsed, 3.0f);
    EXPECT_EQ(iMarkChecks, 2);
    UpdateCooldowns(105.0f);  // reaches its duration exactly
    EXPECT_TRUE(SkillCoolDownList::Get().GetRecords().empty());
}

// A request changes neither levels nor points until it is confirmed. Requests with the same id are
// handled in the order they were added.
TEST_F(LearnedSkillsTest, EmpowermentRequestsWaitForTheServersAnswer)
{
    LearnedSkillList& rkList = LearnedSkillList::Get();
    AddLearnedSkill(10, {1, 0, 0, 250}, 0);
    SetSkillPoints(20);
    AddEmpowermentRequest(10, {1, 2, 0, 0});
    AddEmpowermentRequest(11, {4, 0, 0, 0});  // not learned
    AddEmpowermentRequest(10, {0, 0, 0, 3});
    EXPECT_EQ(GetPendingEmpowermentCount(), 3u);

    ConfirmEmpowermentRequest(10);  // the first request of the id
    // Adds {1, 2, 0, 0} to {1, 0, 0, 250}, which gives {2, 2, 0, 250}. The points drop by the sum
    // of the request, 20 - 3 = 17.
    EXPECT_EQ(rkList.GetEmpowerment(10), LoadPacked<uint32_t>(std::array<uint8_t, 4>{2, 2, 0, 250}.data()));
    EXPECT_EQ(GetSkillPoints(), 17u);
    ConfirmEmpowermentRequest(11);  // leaves the list, changes nothing
    EXPECT_EQ(GetSkillPoints(), 17u);
    ConfirmEmpowermentRequest(12);  // none pending
    EXPECT_EQ(GetPendingEmpowermentCount(), 1u);
    CancelEmpowermentRequest(10);
    EXPECT_EQ(GetPendingEmpowermentCount(), 0u);
    ConfirmEmpowermentRequest(10);
    EXPECT_EQ(GetSkillPoints(), 17u);
    // The cancelled request would have added 3 to this level; it still holds 250.
    EXPECT_EQ(rkList.FindActiveSkill(10)->aucUpgrades[3], 250);
}

// The checks are made by the compiler, so a changed bound breaks the build instead of failing at
// run time. The upper bounds are inclusive at 29199 and 29099, and the 29000 range ends right
// where the special ids begin.
TEST(SkillIdRangesTest, RangesHaveTheirBounds)
{
    static_assert(!IsSpecialSkillId(29099) && IsSpecialSkillId(29100) && IsSpecialSkillId(29199) && !IsSpecialSkillId(29200));
    static_assert(!IsHighSkillId(19999) && IsHighSkillId(20000));
    static_assert(!IsSkillId29000Range(28999) && IsSkillId29000Range(29000) && IsSkillId29000Range(29099) &&
                  !IsSkillId29000Range(29100));
    static_assert(IsSkillId29206(29206) && !IsSkillId29206(29207));
}
