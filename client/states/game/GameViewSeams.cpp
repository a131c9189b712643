/*
 * Holds the one set of view seams and forwards reports of missing ones.
 */
#include "client/states/game/GameViewSeams.h"

#include "client/app/application/GameSubsystemHooks.h"

GameViewSeams& GetGameViewSeams()
{
    static GameViewSeams s_kSeams;
    return s_kSeams;
}

void ReportViewSeam(const char* pcName)
{
    ReportSeam(pcName);
}
