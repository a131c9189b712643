/*
 * Holds the one set of replaceable command operations, made on first use.
 */
#include "client/states/game/frame/GameCommandSeams.h"

GameCommandSeams& GetGameCommandSeams()
{
    static GameCommandSeams s_kSeams;
    return s_kSeams;
}
