#include "client/data/SkillTables.h"

#include "client/data/DataFolder.h"
#include "client/data/DataTableWriter.h"
#include "client/data/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
struct SkillRow
{
    uint16_t uiId;
    std::string kName;
    uint32_t uiDurationMs;
    uint32_t uiGroup;
    uint32_t uiSharing;
    std::vector<uint32_t> kReductions;  // for upgrade levels 1, 2, ...
};

TableRowBuilder BuildSkillRow(const SkillRow& kRow)
{
    TableRowBuilder kBuilder;
    kBuilder.PutU16(kRow.uiId).PutText(kRow.kName, 193);
    kBuilder.PutU32(kRow.uiDurationMs).PutU32(kRow.uiGroup).PutU32(kRow.uiSharing);
    kBuilder.PutZeros(475 + 4 - 207);  // up to the column of upgrade level 1
    for (uint32_t uiReduction : kRow.kReductions)
        kBuilder.PutU32(uiReduction);
    return kBuilder;
}

void WriteKeyedTable(const TableTestFolder& kFolder, const char* pcFile, uint32_t uiLayoutId)
{
    DataTableWriter kWriter(uiLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU16(1).PutU16(0));
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path(pcFile).c_str()));
}

}  // namespace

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
        SetSystemDataFolder(m_kFolder.Path("").c_str());
        SetSkillHooks({[this] { return m_fNow; },
                       [this](uint16_t uiId, float fNow, float fDuration, float fElapsed) {
                           m_kCalls.push_back({uiId, fNow, fDuration, fElapsed});
                       },
                       [this] { ++m_iRefreshes; }});
        LearnedSkillList::Get().Clear();
        SkillCoolDownList::Get().Clear();
    }
    void TearDown() override
    {
        SetSkillHooks({});
        LearnedSkillList::Get().Clear();
        SkillCoolDownList::Get().Clear();
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        PassiveSkillTable::Release();
        PassiveSkillViewTable::Release();
        SetSystemDataFolder("");
    }

    void LoadSkills(const std::vector<SkillRow>& kRows)
    {
        DataTableWriter kWriter(ActiveSkillTable::kLayoutId);
        for (const SkillRow& kRow : kRows)
            kWriter.AddRow(BuildSkillRow(kRow));
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        WriteKeyedTable(m_kFolder, "ActiveSkillView.qzt", ActiveSkillViewTable::kLayoutId);
        WriteKeyedTable(m_kFolder, "PassiveSkill.qzt", PassiveSkillTable::kLayoutId);
        WriteKeyedTable(m_kFolder, "PassiveSkillView.qzt", PassiveSkillViewTable::kLayoutId);
        ASSERT_TRUE(LoadSkillTables());
    }

    TableTestFolder m_kFolder;
    float m_fNow = 100.0f;
    std::vector<CoolTimeCall> m_kCalls;
    int m_iRefreshes = 0;
};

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

TEST_F(SkillTablesTest, FamilyIsFoundFromAnyLevel)
{
    LoadSkills({{100, "Blade01", 1000, 0, 0, {}}, {101, "Blade02", 1000, 0, 0, {}}, {102, "Blade03", 1000, 0, 0, {}},
                {103, "Other01", 1000, 0, 0, {}}, {200, "Lone03", 1000, 0, 0, {}},
                {300, "AVeryLongSkillNameOfMoreThan31x01", 1000, 0, 0, {}}});
    uint32_t uiCount = 99;
    EXPECT_EQ(GetSkillFamily(101, uiCount), 100);
    EXPECT_EQ(uiCount, 4u);
    uiCount = 99;
    EXPECT_EQ(GetSkillFamily(5, uiCount), 0xFFFF);
    EXPECT_EQ(uiCount, 1u);
    uiCount = 99;
    EXPECT_EQ(GetSkillFamily(200, uiCount), 0xFFFF);  // no level 01
    EXPECT_EQ(uiCount, 99u);
    EXPECT_EQ(GetSkillFamily(300, uiCount), 0xFFFF);  // name too long
}

TEST_F(SkillTablesTest, UpgradeLevelsSumTheLearnedLevelsUntilTheFirstGap)
{
    LoadSkills({{100, "Blade01", 1000, 0, 0, {}}, {101, "Blade02", 1000, 0, 0, {}}, {102, "Blade03", 1000, 0, 0, {}},
                {20000, "Craft01", 1000, 0, 0, {}}});
    AddLearnedSkill(100, {1, 2, 3, 250}, 0);
    AddLearnedSkill(102, {5, 5, 5, 5}, 0);
    EXPECT_EQ(GetSkillUpgradeLevels(102), (std::array<uint8_t, 4>{1, 2, 3, 250}));
    AddLearnedSkill(101, {1, 1, 1, 10}, 0);
    EXPECT_EQ(GetSkillUpgradeLevels(100), (std::array<uint8_t, 4>{7, 8, 9, 9}));  // 250 + 10 + 5 wraps
    AddLearnedSkill(20000, {1, 1, 1, 1}, 0);
    EXPECT_EQ(GetSkillUpgradeLevels(20000), (std::array<uint8_t, 4>{}));
    EXPECT_EQ(LearnedSkillList::Get().GetProduction().size(), 1u);
}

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
        LearnedSkillList::Get().Clear();
        AddLearnedSkill(kCase.uiId, {0, 0, 0, kCase.uiLevel3}, 0);
        EXPECT_EQ(GetSkillCooldownMs(kCase.uiId), kCase.uiExpected) << kCase.uiId << " " << int(kCase.uiLevel3);
    }
}

TEST_F(SkillTablesTest, StartingACooldownUsesTheOverrideOrTheTableAndSharesItsGroup)
{
    LoadSkills({{1, "Dash01", 4000, 7, 1, {}}, {2, "Jump01", 3000, 7, 0, {}}, {3, "Roll01", 3000, 8, 0, {}}});
    StartSkillCooldown(1, 100.0f, 0.5f, 0.0f);
    const auto& rkRecords = SkillCoolDownList::Get().GetRecords();
    ASSERT_EQ(rkRecords.size(), 2u);
    EXPECT_EQ(rkRecords[0]->m_uiSkillId, 1);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fDurationSeconds, 4.0f);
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
    StartSkillCooldown(42, 100.0f, 0.0f, 0.0f);
    EXPECT_EQ(rkRecords.size(), 1u);

    SkillCoolDownList::Get().Expire(112.9f);
    EXPECT_EQ(rkRecords.size(), 1u);
    SkillCoolDownList::Get().Expire(113.01f);
    EXPECT_TRUE(rkRecords.empty());
}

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
    kMessage.U8(0x21);
    kMessage.U8(0x43);
    kMessage.U32(77);
    kMessage.U16(2);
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
    EXPECT_EQ(m_iRefreshes, 1);
}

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
    SetSkillCooldownRemaining(1, 0.0f);  // new: starts from the table, set to end now
    ASSERT_EQ(rkRecords.size(), 1u);
    EXPECT_FLOAT_EQ(rkRecords[0]->m_fStartTime + rkRecords[0]->m_fDurationSeconds, 100.0f);
    SetSkillCooldownRemaining(77, 3.0f);
    EXPECT_EQ(rkRecords.size(), 1u);
}
