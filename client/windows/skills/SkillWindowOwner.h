#pragma once
// What the skill windows need outside themselves: the in-game state as their owner (the
// empowerment request and the skill-point request it sends), the zone session for the two
// production skill windows, which write their requests themselves, and the skill tooltip query the
// skill icon buttons fill and show.
#include "client/windows/pattern/WindowRequest.h"

#include <cstdint>

class PgWin;

// The empowerment the window asks for: raises and lowers per stat as four nibbles each (stat 1
// in bits 0-3).
struct SkillEmpowerRecord
{
    uint16_t usSkillId = 0;
    uint16_t usRaises = 0;
    uint16_t usLowers = 0;
};

class SkillWindowOwner
{
public:
    virtual ~SkillWindowOwner() = default;
    // Turns the record into signed changes per stat and sends them (18/17 per family level).
    virtual void RequestSkillEmpowerment(const SkillEmpowerRecord& kRecord) = 0;
    // 18/10 without payload.
    virtual void SendDept18Cmd10() = 0;
};

// Where the production skill windows send their requests: the zone session by default; tests
// record them (null restores the session).
using SkillWindowSender = void (*)(const WindowRequest& kRequest);
void SetSkillWindowSender(SkillWindowSender pfnSender);
void SendSkillWindowRequest(const WindowRequest& kRequest);

// The skill tooltip a skill icon shows: an active skill (with the edited empowerment levels when
// given), a passive skill, or a guild tournament skill by its key.
struct SkillTooltipQuery
{
    enum Kind : int32_t
    {
        ACTIVE = 0,
        PASSIVE = 1,
        TOURNAMENT = 2,
    };
    Kind eKind = ACTIVE;
    uint16_t usSkillId = 0xFFFF;
    int32_t iTournamentKey = -1;
    bool bHasLevels = false;
    uint8_t aucLevels[4] = {0, 0, 0, 0};
};
// Fills the game's skill tooltip window for the query (an active skill as empowered, with the
// edited levels when given) and shows it next to the button; false when the tooltip window is not
// made.
bool ShowSkillTooltip(PgWin& rkButton, const SkillTooltipQuery& kQuery);
