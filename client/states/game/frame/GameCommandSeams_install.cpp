// The receivers of the command operations whose other side the state, its windows, the world or
// the characters now carry out (the assist command and the academy selection's refresh). The
// operations that still wait for their parts stay seams (reported once by name when used).
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/ranking/PkKqRankingWin.h"
#include "client/windows/ranking/PkRealTiemRankWin.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/party/PartyWindowSet.h"

namespace
{
void InstallCommandSeams()
{
    GameCommandSeams& rkSeams = GetGameCommandSeams();
    if (!rkSeams.kAssistTarget)
        rkSeams.kAssistTarget = [](GameFrameWork* pkState) {
            // The target of the main character's target, when it has one.
            MainChar* pkMain = g_PKMAINCHAR;
            if (pkState == nullptr || pkMain == nullptr)
                return;
            CharMgr& rkChars = CharMgr::Get();
            Char* pkTarget = rkChars.FindByHandle(pkMain->GetTargetHandle());
            if (pkTarget == nullptr)
                return;
            Char* pkAssisted = rkChars.FindByHandle(pkTarget->GetTargetHandle());
            if (pkAssisted != nullptr)
                pkState->Action().InteractWithCharacter(pkAssisted);
        };
    // (4, 150) asks for the academy's selection list again (38/11) while its window is shown.
    if (!rkSeams.kIsAcademySelectShown)
        rkSeams.kIsAcademySelectShown = [](GameFrameWork*) {
            const PgWin* pkWin = GetGuildAcademySelectWin();
            return pkWin != nullptr && pkWin->IsVisible() && UiWindowManager::Get().IsOpen(pkWin);
        };
}

}  // namespace

void InstallGameCommandReceivers()
{
    InstallCommandSeams();
}
