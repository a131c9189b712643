#pragma once
// What the abnormal states of a character ask of subsystems above the characters: the guild
// tournament's observer test (its spectral members are seen by everyone watching). The in-game
// state installs it at start-up; uninstalled, it answers false and is reported once. (The mini
// map's state overlay of the own character goes to MainCharGameOwner.) Main thread only.
#include <cstdint>
#include <functional>

struct AbStateHooks
{
    // Whether the guild tournament marks the guild as observed.
    std::function<bool(int32_t iGuildId)> kTournamentObserved;
};

AbStateHooks& GetAbStateHooks();
