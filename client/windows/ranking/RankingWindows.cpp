#include "client/windows/ranking/RankingWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/ranking/RankingOwner.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterRankingWindows()
{
    RegisterGameWindow("PkKqRankingWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<RankingOwner>(pkOwner);
        return pkGame != nullptr ? CreatePkKqRankingWin(pkOwner, pkGame) : nullptr;
    });
    RegisterGameWindow("PkRealTiemRankWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<RankingOwner>(pkOwner);
        return pkGame != nullptr ? CreatePkRealTiemRankWin(pkOwner, pkGame) : nullptr;
    });
}
