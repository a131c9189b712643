// The in-game state as owner of the friend list and promise windows: tab switches, the add
// windows, requests on the world-manager session. The question boxes, the shared text tooltip and
// the list's wheel are in GameQuestionBox.cpp.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/windows/pattern/WindowRequest.h"

void GameSocial::PostCommunityTabEvent(uint32_t uiTab)
{
    if (uiTab >= static_cast<uint32_t>(kSocialTabCount))
        return;
    // The page shown gives way to the new one, which opens at its place.
    CloseSocialTabWin();
    ShowSocialTab(static_cast<int32_t>(uiTab));
}

void GameSocial::OpenFriendAddWin()
{
    OpenFriendAddWinForTarget();
}

void GameSocial::OpenPromiseAddWin()
{
    OpenPromiseAddWinForTarget();
}

void GameSocial::BringAddWinToFront(PgWin* pkTabWin)
{
    if (pkTabWin == nullptr)
        return;
    // The friend list and the guild page share the friend request window.
    if (pkTabWin == m_rkGame.GetWindows().m_pkFriendWin || pkTabWin == m_rkGame.GetWindows().m_pkGuildWin)
        BringFriendAddWinToFront();
    else if (pkTabWin == m_rkGame.GetWindows().m_pkHolyPromisWin)
        BringPromiseAddWinToFront();
}

void GameSocial::SendToWorld(const WindowRequest& kRequest)
{
    GameRequest kGame;
    kGame.ucDepartment = kRequest.ucDepartment;
    kGame.usCommand = kRequest.ucCommand;
    kGame.eRoute = RequestRoute::World;
    kGame.kBody = kRequest.kBody;
    m_rkGame.SendRequest(std::optional<GameRequest>(std::move(kGame)));
}
