// The frame's interface step: the game option "InterfaceName" shows or hides the interface
// windows every frame (the player's switch on the game option page).
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/party/PartyWindowSet.h"

void GameInterface::UpdateInterfaceVisibility()
{
    GameWindows& w = m_rkGame.GetWindows();
    const bool bHidden = GetSystemOptions().ucInterfaceName == 0;
    for (PgWin* pkWin : {w.m_pkMainMenuWin, w.m_pkStatusWin, w.m_pkMiniMapWin, w.m_pkChatDisplayWin,
                         w.m_pkSysMsgDisplayWin, w.m_pkStatusbuffWin, w.m_pkStatusbuffWin2, w.m_pkShortCutWin,
                         w.m_pkShortCutWinV})
        if (pkWin != nullptr)
            pkWin->SetAppCulled(bHidden);
    for (size_t i = 0; i < GameWindows::kSubBarCount; ++i)
        for (PgWin* pkWin : {w.m_apkShortCutSubWin[i], w.m_apkShortCutSubWinV[i]})
            if (pkWin != nullptr)
                pkWin->SetAppCulled(bHidden);
    SetPartyWindowsHidden(w.m_kPartyWindows.Current(), bHidden);
    if (bHidden)
    {
        if (w.m_pkTargetWin != nullptr)
            w.m_pkTargetWin->SetAppCulled(true);
        if (w.m_pkCastingBarWin != nullptr)
            w.m_pkCastingBarWin->SetAppCulled(true);
        return;
    }
    if (w.m_pkTargetWin == nullptr)
        return;
    // The target window stands for a target one can fight or trade with; a talking NPC has none.
    const Char* pkTarget =
        g_PKMAINCHAR != nullptr ? CharMgr::Get().FindByHandle(g_PKMAINCHAR->GetTargetHandle()) : nullptr;
    if (pkTarget != nullptr && !pkTarget->IsNpcOfViewKind5())
    {
        w.m_pkTargetWin->SetAppCulled(false);
        if (!UiWindowManager::Get().IsOpen(w.m_pkTargetWin))
            UiWindowManager::Get().OpenWindow(w.m_pkTargetWin);
    }
    else
    {
        w.m_pkTargetWin->SetAppCulled(true);
    }
}
