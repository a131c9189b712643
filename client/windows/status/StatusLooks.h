#pragma once
// The rules behind what the status gauge and the target windows show, apart from the controls:
// the experience ring and pips, the name colour and level band of a target, the grade, kind,
// level-difference and class marks, and the order in which abnormal states fill the buff and
// debuff rows. Pure functions; main thread or not.
#include "client/windows/status/StatusWindowsOwner.h"

#include <cstdint>
#include <vector>

// The experience display: the percentage of the level gained, the full tenths (pips shown, 0-9)
// and the wipe's value out of 10.
struct ExperienceLook
{
    double dPercent = 0.0;
    uint32_t uiTenths = 0;
    float fWipe = 0.0f;
};
ExperienceLook GetExperienceLook(uint64_t ulExp, uint64_t ulLevelStart, uint64_t ulNextLevel);

// The level bands of monster targets, in the order of their images.
enum class LevelBand : int32_t
{
    None = -1,
    Orange = 0,
    Yellow = 1,
    Red = 2,
    Green = 3,
    Grey = 4,
};
struct NameLook
{
    uint8_t ucR = 255;
    uint8_t ucG = 255;
    uint8_t ucB = 255;
    LevelBand eBand = LevelBand::None;
};
// The colour (and band) of a target's name; uiOwnLevel is the player's level, ucTargetLevel the
// player target's level as the target information gave it.
NameLook GetTargetNameLook(const TargetFacts& kTarget, uint32_t uiOwnLevel);

// The blank icon cell of the marks.
constexpr int32_t kBlankMarkCell = 54;
// A mark: the icon cell (kBlankMarkCell for none), its tooltip text key and table, enabled.
struct MarkLook
{
    int32_t iCell = kBlankMarkCell;
    uint32_t uiTextKey = 0;
    bool bSecondTable = false;
    bool bEnabled = false;
};
MarkLook GetGradeMark(const TargetFacts& kTarget);
MarkLook GetKindMark(const TargetFacts& kTarget);
// The level mark of a player target: blank unless the level is known (not 0) and differs.
MarkLook GetLevelDifferenceMark(uint32_t uiOwnLevel, uint32_t uiTargetLevel);
MarkLook GetClassMark(uint8_t ucClassLine);

// The rows of abnormal states: indexes into the list, buffs (kinds 1, 2, 3, then 0, at most 15)
// and debuffs (kind 4, at most 15). States without a view row or not shown are skipped.
constexpr uint32_t kAbStateRowSize = 15;
void FillAbStateRows(const std::vector<TargetAbState>& kStates, std::vector<size_t>& rkBuffs,
                     std::vector<size_t>& rkDebuffs);

// "%d" of the level, or "-" for 0.
std::string LevelText(int64_t iLevel);
// The player's own level + 10 is below the level (unsigned): the level is hidden.
bool IsLevelHidden(uint32_t uiOwnLevel, uint32_t uiLevel);
