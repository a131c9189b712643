/*
 * Holds the one published guild standing as a borrowed pointer, null until set.
 */
#include "client/characters/guild/GuildStanding.h"

namespace
{
const GuildStanding* s_pkStanding = nullptr;
}  // namespace

const GuildStanding* GetGuildStanding()
{
    return s_pkStanding;
}

void SetGuildStanding(const GuildStanding* pkStanding)
{
    s_pkStanding = pkStanding;
}
