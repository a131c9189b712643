// The rules behind the status gauge and the target windows: the experience pips and wipe, the name
// colours and level bands of targets, the grade, kind, level-difference and class marks, and the
// buff and debuff rows (15 + 15, buffs in kind order 1, 2, 3, 0).
#include "client/windows/status/StatusLooks.h"

#include <gtest/gtest.h>

TEST(StatusLooksTest, ExperiencePipsAndWipeFollowThePercentageOfTheLevel)
{
    struct Case
    {
        uint64_t ulExp;
        uint32_t uiTenths;
        float fWipe;
    };
    // A level from 1000 to 2000: 0 %, 55 %, 99.9 %, and experience below the level's start.
    for (const Case& k : {Case{1000, 0, 0.0f}, Case{1550, 5, 5.0f}, Case{1999, 9, 9.9f}, Case{900, 0, 0.0f},
                          Case{2000, 9, 10.0f}})
    {
        const ExperienceLook kLook = GetExperienceLook(k.ulExp, 1000, 2000);
        EXPECT_EQ(kLook.uiTenths, k.uiTenths) << k.ulExp;
        EXPECT_NEAR(kLook.fWipe, k.fWipe, 0.001f) << k.ulExp;
    }
    // A level whose span is 0 shows nothing.
    const ExperienceLook kEmpty = GetExperienceLook(5000, 3000, 3000);
    EXPECT_EQ(kEmpty.uiTenths, 0u);
    EXPECT_EQ(kEmpty.fWipe, 0.0f);
}

TEST(StatusLooksTest, MonsterNamesTakeTheColourAndBandOfTheirLevelDifference)
{
    struct Case
    {
        int32_t iDiff;
        uint8_t r, g, b;
        LevelBand eBand;
    };
    TargetFacts kMob;
    kMob.bMob = true;
    for (const Case& k : {Case{6, 190, 37, 29, LevelBand::Red}, Case{20, 190, 37, 29, LevelBand::Red},
                          Case{5, 255, 160, 37, LevelBand::Orange}, Case{3, 255, 160, 37, LevelBand::Orange},
                          Case{2, 255, 243, 50, LevelBand::Yellow}, Case{-2, 255, 243, 50, LevelBand::Yellow},
                          Case{-3, 90, 231, 86, LevelBand::Green}, Case{-5, 90, 231, 86, LevelBand::Green},
                          Case{-6, 192, 192, 192, LevelBand::Grey}})
    {
        kMob.uiMobLevel = static_cast<uint32_t>(30 + k.iDiff);
        const NameLook kLook = GetTargetNameLook(kMob, 30);
        EXPECT_EQ(kLook.ucR, k.r) << k.iDiff;
        EXPECT_EQ(kLook.ucG, k.g) << k.iDiff;
        EXPECT_EQ(kLook.ucB, k.b) << k.iDiff;
        EXPECT_EQ(kLook.eBand, k.eBand) << k.iDiff;
    }
    // NPCs, own-guild monsters, the tournament and the special monster types come before the bands.
    TargetFacts kNpc = kMob;
    kNpc.bNpc = true;
    EXPECT_EQ(GetTargetNameLook(kNpc, 30).ucB, 50);
    EXPECT_EQ(GetTargetNameLook(kNpc, 30).eBand, LevelBand::None);
    TargetFacts kGuild = kMob;
    kGuild.bOwnGuildMonster = true;
    kGuild.bTournamentFight = true;
    EXPECT_EQ(GetTargetNameLook(kGuild, 30).ucG, 255);
    TargetFacts kFight = kMob;
    kFight.bTournamentFight = true;
    EXPECT_EQ(GetTargetNameLook(kFight, 30).ucG, 0);
    TargetFacts kSpecial = kMob;
    kSpecial.bMobType8To10 = true;
    EXPECT_EQ(GetTargetNameLook(kSpecial, 30).ucR, 238);
    // Players: the own character gold, others white, another guild red in a tournament fight.
    TargetFacts kSelf;
    kSelf.bSelf = true;
    EXPECT_EQ(GetTargetNameLook(kSelf, 30).ucR, 225);
    TargetFacts kOther;
    kOther.bOtherGuild = true;
    EXPECT_EQ(GetTargetNameLook(kOther, 30).ucB, 255);
    kOther.bTournamentFight = true;
    EXPECT_EQ(GetTargetNameLook(kOther, 30).ucB, 0);
}

TEST(StatusLooksTest, LevelMarksOfPlayersFollowTheDifferenceBands)
{
    // own - target: -25 cell 49, -10 cell 48, equal blank, +25 cell 52, +10 cell 51, +2 cell 52.
    EXPECT_EQ(GetLevelDifferenceMark(30, 55).iCell, 49);
    EXPECT_EQ(GetLevelDifferenceMark(30, 40).iCell, 48);
    EXPECT_EQ(GetLevelDifferenceMark(30, 33).iCell, 48);
    EXPECT_EQ(GetLevelDifferenceMark(30, 30).iCell, kBlankMarkCell);
    EXPECT_FALSE(GetLevelDifferenceMark(30, 30).bEnabled);
    EXPECT_EQ(GetLevelDifferenceMark(30, 0).iCell, kBlankMarkCell) << "unknown level";
    EXPECT_EQ(GetLevelDifferenceMark(30, 5).iCell, 52);
    EXPECT_EQ(GetLevelDifferenceMark(30, 20).iCell, 51);
    EXPECT_EQ(GetLevelDifferenceMark(30, 28).iCell, 52);
    EXPECT_EQ(GetClassMark(1).iCell, 32);
    EXPECT_EQ(GetClassMark(8).iCell, 33);
    EXPECT_EQ(GetClassMark(15).iCell, 35);
    EXPECT_EQ(GetClassMark(22).iCell, 34);
    EXPECT_FALSE(GetClassMark(5).bEnabled);
    // The level text: hidden above own + 10, "-" for 0.
    EXPECT_TRUE(IsLevelHidden(30, 41));
    EXPECT_FALSE(IsLevelHidden(30, 40));
    EXPECT_TRUE(IsLevelHidden(30, 0xFFFFFFFFu)) << "a hidden level (-1)";
    EXPECT_EQ(LevelText(0), "-");
    EXPECT_EQ(LevelText(17), "17");
}

TEST(StatusLooksTest, MonsterMarksComeFromGradeAndKind)
{
    TargetFacts kMob;
    kMob.bMob = true;
    EXPECT_EQ(GetGradeMark(kMob).iCell, kBlankMarkCell) << "no MobInfo row";
    kMob.bHasMobInfo = true;
    const int32_t aiGradeCells[] = {16, 19, 20, 18, 17};
    for (int32_t i = 0; i < 5; ++i)
    {
        kMob.iGrade = i;
        EXPECT_EQ(GetGradeMark(kMob).iCell, aiGradeCells[i]) << i;
    }
    kMob.iGrade = 7;
    EXPECT_FALSE(GetGradeMark(kMob).bEnabled);
    struct Case
    {
        int32_t iKind;
        bool bNpc;
        int32_t iCell;
        bool bSecond;
    };
    for (const Case& k : {Case{0, false, 1, false}, Case{3, false, 2, false}, Case{5, false, 0, false},
                          Case{6, true, 7, true}, Case{6, false, kBlankMarkCell, false}, Case{9, false, 6, true},
                          Case{16, false, 8, true}, Case{7, false, kBlankMarkCell, false}})
    {
        kMob.iKind = k.iKind;
        kMob.bNpc = k.bNpc;
        EXPECT_EQ(GetKindMark(kMob).iCell, k.iCell) << k.iKind;
        EXPECT_EQ(GetKindMark(kMob).bSecondTable, k.bSecond) << k.iKind;
    }
}

TEST(StatusLooksTest, AbnormalStateRowsKeepFifteenEachInKindOrder)
{
    std::vector<TargetAbState> kStates;
    const auto Add = [&kStates](uint32_t uiKind, bool bRow = true, bool bShown = true) {
        TargetAbState k;
        k.usId = static_cast<uint16_t>(kStates.size());
        k.bHasRow = bRow;
        k.uiKind = uiKind;
        k.bShown = bShown;
        kStates.push_back(k);
    };
    // Five of each buff kind in the order 0, 3, 2, 1 and twenty debuffs, plus skipped states.
    for (uint32_t uiKind : {0u, 3u, 2u, 1u})
        for (int i = 0; i < 5; ++i)
            Add(uiKind);
    for (int i = 0; i < 20; ++i)
        Add(4);
    Add(1, false);
    Add(1, true, false);
    std::vector<size_t> kBuffs;
    std::vector<size_t> kDebuffs;
    FillAbStateRows(kStates, kBuffs, kDebuffs);
    ASSERT_EQ(kBuffs.size(), 15u);
    ASSERT_EQ(kDebuffs.size(), 15u);
    // Kind 1 first (indexes 15-19), then 2 (10-14), then 3 (5-9); kind 0 finds no room.
    for (size_t i = 0; i < 15; ++i)
    {
        const uint32_t uiExpectedKind = i < 5 ? 1 : i < 10 ? 2 : 3;
        EXPECT_EQ(kStates[kBuffs[i]].uiKind, uiExpectedKind) << i;
    }
    EXPECT_EQ(kBuffs[0], 15u);
    EXPECT_EQ(kDebuffs.front(), 20u);
    EXPECT_EQ(kDebuffs.back(), 34u);
}
