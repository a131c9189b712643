#pragma once
// What the abnormal states of a character ask of subsystems above the characters: the guild
// tournament's observer test (its spectral members are seen by everyone watching) and the mini
// map's state overlay of the player's own character. The in-game state installs them at start-up;
// an operation nobody installed answers false or does nothing and is reported once. Main thread
// only.
#include <cstdint>
#include <functional>

struct AbStateHooks
{
    // Whether the guild tournament marks the guild as observed.
    std::function<bool(int32_t iGuildId)> kTournamentObserved;
    // The own character's state overlay on the mini map shown (true), or cleared with the mini
    // map's markers (false).
    std::function<void(bool bShow)> kMiniMapStateOverlay;
};

AbStateHooks& GetAbStateHooks();
