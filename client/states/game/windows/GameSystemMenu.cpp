// The in-game state's side of the system menu and of the leave countdown: the help and key
// settings windows opened from the menu, the exit carried out when the countdown is over, and the
// countdown cancelled when the player's character is attacked.
#include "client/app/net/NetworkManager.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/windows/sysmenu/LeaveCountdown.h"

void GameInterface::OpenHelpFromMenu()
{
    if (m_rkGame.GetWindows().m_pkHelpWin != nullptr)
        OpenHelpWin();
}

void GameInterface::OpenKeyRemappingFromMenu()
{
    // Hides the game option page first.
    OpenKeyRemappingWin();
}

void GameInterface::LeaveAfterCountdown(uint32_t uiMode)
{
    m_rkGame.Exits().LeaveNow(uiMode);
}

void GameInterface::SendLeaveCancel()
{
    NetworkManager::Instance().Send(4, 114, nullptr, 0);
}

void GameInterface::CancelLeaveCountdownOnAttack(uint16_t usDefender)
{
    if (!game_handlers::IsMainCharHandle(usDefender))
        return;
    if (auto* pkHost = dynamic_cast<LeaveCountdownHost*>(m_rkGame.GetWindows().m_pkWeaponTitleMsgHost))
        pkHost->CancelIfRunning();
}
