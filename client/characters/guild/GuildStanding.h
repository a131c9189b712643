#pragma once
// GuildStanding: what the characters ask of the player's own guild as the guild controller keeps
// it: the guild-war list and the current tournament match. The relation of the player to another
// player reads it. The guild controller publishes its guild information here while it lives and
// withdraws it when it goes; with none published no guild is an opponent. Main thread only.
#include <cstdint>

class GuildStanding
{
public:
    virtual ~GuildStanding() = default;

    // A war entry has the guild as the other side.
    virtual bool IsInWarList(int32_t iGuildId) const = 0;
    // ... and is at war (state 2).
    virtual bool IsAtWarWith(int32_t iGuildId) const = 0;
    // The guild is the current tournament opponent while a match runs.
    virtual bool IsTournamentOpponent(int32_t iGuildId) const = 0;
};

// The published standing, or null while no guild controller lives.
const GuildStanding* GetGuildStanding();
// Publishes a standing (null withdraws it).
void SetGuildStanding(const GuildStanding* pkStanding);
