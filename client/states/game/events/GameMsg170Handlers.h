#pragma once
// What the EVENT, PRISON and RENAME handlers of the in-game state keep and what they hand to
// parts built elsewhere. The event state holds the process-wide values the zone events set (the
// world light value and its changed flag, the OX answer shown, the prison countdown); the event
// operations reach the world's colour and light, the NPC dialog and the guild, academy and
// wedding lists, each through a replaceable operation that its owner installs
// at start-up (one nobody installed is passed over and reported once, "<name>: not built;
// skipped"). Main thread only.
#include "client/data/records/CommunityLists.h"

#include <cstdint>
#include <functional>

class Char;

struct GameEventState
{
    static constexpr uint8_t kOxNone = 0;
    static constexpr uint8_t kOxO = 1;
    static constexpr uint8_t kOxX = 2;

    // The world light value of the last light event and whether it changed since it was read.
    float fWorldLight = 0.0f;
    bool bLightChanged = false;
    // The OX scene chosen by the last OX event (kOxNone before any).
    uint8_t ucOxChoice = kOxNone;
    // The prison countdown in seconds, as the prison window shows it.
    uint32_t uiPrisonSeconds = 0;

    static GameEventState& Get();
    void Reset() { *this = GameEventState(); }
};

struct GameEventSeams
{
    // The world's colour state reset, then the colour taken (each value 0.0 to 1.0).
    std::function<void(float fRed, float fGreen, float fBlue)> kSetWorldColor;
    // The world's light scale (percent x 0.01).
    std::function<void(float fScale)> kSetWorldLightScale;
};

GameEventSeams& GetGameEventSeams();
