// The social owner's making and what its windows' interfaces share with the state's other owners:
// the own name, requests, the Escape flag, system messages, party invitations, the lists' wheel
// and the clock are the state's own.
#include "client/states/game/social/GameSocial.h"

#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/ui/window/PgWin.h"

GameSocial::GameSocial(GameFrameWork& rkGame) : m_rkGame(rkGame) {}

GameSocial::~GameSocial() = default;

const char* GameSocial::GetOwnCharacterName() const
{
    return m_rkGame.GetOwnCharacterName();
}

void GameSocial::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameSocial::ClearEscapeUnhandled()
{
    m_rkGame.ClearEscapeUnhandled();
}

void GameSocial::PrintSystemMessage(const char* pcText)
{
    m_rkGame.PrintSystemMessage(pcText);
}

void GameSocial::SendPartyInvite(const char* pcName)
{
    m_rkGame.SendPartyInvite(pcName);
}

void GameSocial::ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar)
{
    m_rkGame.ListWheelScroll(pkList, pkBar);
}

int64_t GameSocial::GetCurrentTime() const
{
    return m_rkGame.GetCurrentTime();
}
