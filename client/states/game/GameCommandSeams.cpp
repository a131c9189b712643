/*
 * Hands out one program-wide set of command seams, built on first use.
 */
#include "client/states/game/GameCommandSeams.h"

GameCommandSeams& GetGameCommandSeams()
{
    static GameCommandSeams s_kSeams;
    return s_kSeams;
}
