/*
 * Computes what the status and target windows display from plain figures, without touching a
 * control. Each function starts from a default look, which is white without a band or a blank
 * disabled mark, and changes it only when a rule matches. The rules are tested in order and the
 * first match wins, so moving a test changes the result. Level differences are taken in 64 bits
 * because subtracting the unsigned levels directly would wrap.
 */
#include "client/windows/status/StatusLooks.h"

#include <cmath>

// With a level running from 1000 to 2000, 1370 experience gives 37 percent: three full tenths and
// a wipe of 7 out of 10.
ExperienceLook GetExperienceLook(uint64_t ulExp, uint64_t ulLevelStart, uint64_t ulNextLevel)
{
    ExperienceLook kLook;
    // 64-bit differences as signed values: experience below the level's start counts as negative.
    const int64_t iSpan = static_cast<int64_t>(ulNextLevel - ulLevelStart);
    const int64_t iGained = static_cast<int64_t>(ulExp - ulLevelStart);
    // Equal thresholds would divide by zero, so they count as no progress.
    kLook.dPercent = iSpan == 0 ? 0.0 : static_cast<double>(iGained) * 100.0 / static_cast<double>(iSpan);
    // Only a positive percentage is converted, since casting a negative double to unsigned is
    // undefined. The cap of 9 leaves the last tenth to the wipe: 100 percent gives nine tenths and
    // a wipe of 10.
    if (kLook.dPercent > 0.0)
        kLook.uiTenths = static_cast<uint32_t>(std::min(9.0, std::trunc(kLook.dPercent * 0.1)));
    const double dWipe = kLook.dPercent - 10.0 * kLook.uiTenths;
    kLook.fWipe = dWipe < 0.0 ? 0.0f : static_cast<float>(dWipe);
    return kLook;
}

NameLook GetTargetNameLook(const TargetFacts& kTarget, uint32_t uiOwnLevel)
{
    NameLook kLook;
    const auto Set = [&kLook](uint8_t r, uint8_t g, uint8_t b) {
        kLook.ucR = r;
        kLook.ucG = g;
        kLook.ucB = b;
    };
    // Players get a colour but no level band; a player who matches neither case stays white.
    if (!kTarget.bMob)
    {
        if (kTarget.bSelf)
            Set(225, 198, 31);
        else if (kTarget.bTournamentFight && kTarget.bOtherGuild)
            Set(255, 0, 0);
        return kLook;
    }
    if (kTarget.bNpc)
    {
        Set(255, 243, 50);
        return kLook;
    }
    // This stands before the tournament test, so monsters of the own guild stay white during a
    // fight.
    if (kTarget.bOwnGuildMonster)
        return kLook;
    if (kTarget.bTournamentFight)
    {
        Set(255, 0, 0);
        return kLook;
    }
    if (kTarget.bMobType8To10)
    {
        Set(238, 130, 238);
        return kLook;
    }
    // Positive means the monster is above the player. For a level 30 player, 36 and up is red, 33
    // to 35 orange, 28 to 32 yellow, 25 to 27 green, and 24 or less grey.
    const int64_t iD = static_cast<int64_t>(kTarget.uiMobLevel) - static_cast<int64_t>(uiOwnLevel);
    if (iD >= 6)
    {
        Set(190, 37, 29);
        kLook.eBand = LevelBand::Red;
    }
    else if (iD >= 3)
    {
        Set(255, 160, 37);
        kLook.eBand = LevelBand::Orange;
    }
    else if (iD < -5)
    {
        Set(192, 192, 192);
        kLook.eBand = LevelBand::Grey;
    }
    else if (iD <= -3)
    {
        Set(90, 231, 86);
        kLook.eBand = LevelBand::Green;
    }
    else
    {
        Set(255, 243, 50);
        kLook.eBand = LevelBand::Yellow;
    }
    return kLook;
}

MarkLook GetGradeMark(const TargetFacts& kTarget)
{
    // Both tables are indexed by the grade and must keep the same order and length as the range
    // test below: grade 1 gives cell 19 and the second key.
    static const int32_t kCells[] = {16, 19, 20, 18, 17};
    static const uint32_t kKeys[] = {0x023B3846u, 0xFB2A3C41u, 0xF0003D4Du, 0xE606394Cu, 0xFF2B4B41u};
    MarkLook kLook;
    if (!kTarget.bHasMobInfo || kTarget.iGrade < 0 || kTarget.iGrade > 4)
        return kLook;
    kLook.iCell = kCells[kTarget.iGrade];
    kLook.uiTextKey = kKeys[kTarget.iGrade];
    kLook.bEnabled = true;
    return kLook;
}

MarkLook GetKindMark(const TargetFacts& kTarget)
{
    static const int32_t kCells[] = {1, 4, 5, 2, 3, 0};
    static const uint32_t kKeys[] = {0xA9F5E9F8u, 0xE134373Bu, 0xF8FBFAF4u, 0x99F5FBECu, 0xEE353644u, 0xE6F5EDEFu};
    MarkLook kLook;
    if (!kTarget.bHasMobInfo)
        return kLook;
    // Kinds 0 to 5 come from the tables, the others from single cases whose text keys belong to
    // the second table. Kind 6 without the NPC flag, and kinds such as 7 or 11, keep the blank
    // mark.
    const int32_t iKind = kTarget.iKind;
    if (iKind >= 0 && iKind <= 5)
    {
        kLook.iCell = kCells[iKind];
        kLook.uiTextKey = kKeys[iKind];
    }
    else if (iKind == 6 && kTarget.bNpc)
    {
        kLook.iCell = 7;
        kLook.uiTextKey = 0xF3FA0730u;
        kLook.bSecondTable = true;
    }
    else if (iKind >= 8 && iKind <= 10)
    {
        kLook.iCell = 6;
        kLook.uiTextKey = 0xE6062C4Cu;
        kLook.bSecondTable = true;
    }
    else if (iKind == 16)
    {
        kLook.iCell = 8;
        kLook.uiTextKey = 0x99EFF101u;
        kLook.bSecondTable = true;
    }
    else
        return kLook;
    kLook.bEnabled = true;
    return kLook;
}

MarkLook GetLevelDifferenceMark(uint32_t uiOwnLevel, uint32_t uiTargetLevel)
{
    MarkLook kLook;
    if (uiTargetLevel == 0 || uiTargetLevel == uiOwnLevel)
        return kLook;
    // Positive means the target is lower. For a level 50 player, target 71 gives cell 49, target
    // 53 cell 48, target 47 cell 51, and target 29 shares cell 52 with the levels 48 to 52.
    const int64_t iE = static_cast<int64_t>(uiOwnLevel) - static_cast<int64_t>(uiTargetLevel);
    if (iE < -20)
        kLook.iCell = 49;
    else if (iE <= -3)
        kLook.iCell = 48;
    else if (iE <= 2 || iE > 20)
        kLook.iCell = 52;
    else
        kLook.iCell = 51;
    kLook.bEnabled = true;
    return kLook;
}

MarkLook GetClassMark(uint8_t ucClassLine)
{
    MarkLook kLook;
    // The cells do not follow the order of the values (15 gives 35, 22 gives 34), so they cannot
    // be calculated.
    switch (ucClassLine)
    {
    case 1: kLook.iCell = 32; break;
    case 8: kLook.iCell = 33; break;
    case 15: kLook.iCell = 35; break;
    case 22: kLook.iCell = 34; break;
    default: return kLook;
    }
    kLook.bEnabled = true;
    return kLook;
}

void FillAbStateRows(const std::vector<TargetAbState>& kStates, std::vector<size_t>& rkBuffs,
                     std::vector<size_t>& rkDebuffs)
{
    rkBuffs.clear();
    rkDebuffs.clear();
    // One pass over the list per kind keeps list order within a kind. When the row is full, kind 0
    // is the first to lose its places. Kinds 0, 4, 1, 2 give buffs 2, 3, 0 and debuff 1.
    for (uint32_t uiKind : {1u, 2u, 3u, 0u})
        for (size_t i = 0; i < kStates.size() && rkBuffs.size() < kAbStateRowSize; ++i)
            if (kStates[i].bHasRow && kStates[i].bShown && kStates[i].uiKind == uiKind)
                rkBuffs.push_back(i);
    for (size_t i = 0; i < kStates.size() && rkDebuffs.size() < kAbStateRowSize; ++i)
        if (kStates[i].bHasRow && kStates[i].bShown && kStates[i].uiKind == 4)
            rkDebuffs.push_back(i);
}

std::string LevelText(int64_t iLevel)
{
    return iLevel == 0 ? std::string("-") : std::to_string(iLevel);
}

bool IsLevelHidden(uint32_t uiOwnLevel, uint32_t uiLevel)
{
    // At own level 20, a level of 30 is still shown and 31 is hidden.
    return uiOwnLevel + 10u < uiLevel;
}
