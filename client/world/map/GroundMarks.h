#pragma once
// What the ground marks need of the characters: whether the player stands still, and the player's
// current target. The in-game state installs them at start-up; without them the move-target mark
// stays as placed and the selection mark is hidden. Main thread only.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>

// The player's target as the selection mark sees it.
struct SelectMarkTarget
{
    enum Kind : int32_t
    {
        KIND_NPC = 0,
        KIND_MOB = 1,
        KIND_PLAYER = 2, // the player character itself
        KIND_OTHER = 3,
    };
    Kind eKind = KIND_OTHER;
    // The target's level less the player's (mobs).
    int32_t iLevelDifference = 0;
    // The target's name is in the party list.
    bool bInParty = false;
    // The target's scene node position.
    NiPoint3 kPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    // The box value of its MobViewInfo row (mobs and NPCs; 0: none, the size stays).
    uint32_t uiBoxSize = 0;
};

struct GroundMarkHooks
{
    // True while the player character neither moves nor has move mode 1.
    std::function<bool()> kPlayerStandsStill;
    // The player's current target (false: none, or one being removed).
    std::function<bool(SelectMarkTarget& rkTarget)> kPlayerTarget;
};

GroundMarkHooks& GetGroundMarkHooks();

// The selection mark's colour for a target, in 0-255 units: NPC (255, 243, 50); a mob by level
// difference d: d >= 6 (190, 37, 29), 3..5 (255, 160, 37), -2..2 (255, 243, 50), -5..-3
// (90, 231, 86), d <= -6 (192, 192, 192); the player (225, 198, 31); anyone else white; a party
// member (146, 164, 245) whatever the row.
NiColorRGB SelectMarkColor(const SelectMarkTarget& kTarget);

