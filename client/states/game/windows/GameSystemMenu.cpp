// The in-game state's side of the system menu and of the leave countdown: the help and key
// settings windows opened from the menu, the exit carried out when the countdown is over, and the
// countdown cancelled when the player's character is attacked.
#include "client/app/net/NetworkManager.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/windows/sysmenu/LeaveCountdown.h"

void GameFrameWork::OpenHelpFromMenu()
{
    if (m_kWindows.m_pkHelpWin != nullptr)
        OpenHelpWin();
}

void GameFrameWork::OpenKeyRemappingFromMenu()
{
    // Hides the game option page first.
    OpenKeyRemappingWin();
}

void GameFrameWork::LeaveAfterCountdown(uint32_t uiMode)
{
    LeaveNow(uiMode);
}

void GameFrameWork::SendLeaveCancel()
{
    NetworkManager::Instance().Send(4, 114, nullptr, 0);
}

void GameFrameWork::CancelLeaveCountdownOnAttack(uint16_t usDefender)
{
    if (!game_handlers::IsMainCharHandle(usDefender))
        return;
    if (auto* pkHost = dynamic_cast<LeaveCountdownHost*>(m_kWindows.m_pkWeaponTitleMsgHost))
        pkHost->CancelIfRunning();
}
