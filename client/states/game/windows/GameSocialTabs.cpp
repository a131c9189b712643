// The social windows share the friend window's place: at most one of them is shown, and closing
// one carries its position back to the friend window so that the group moves together.
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/party/PartyWindowSet.h"

#include <cstring>

namespace
{
bool SocialIsShown(const PgWin* pkWin)
{
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

}  // namespace

PgWin* GameSocial::GetSocialTabWin(int32_t iTab) const
{
    switch (iTab)
    {
    case 0: return m_rkGame.GetWindows().m_pkFriendWin;
    case 1: return m_rkGame.GetWindows().m_pkGuildWin;
    case 2: return m_rkGame.GetWindows().m_pkPartyMatchingWin;
    case 3: return m_rkGame.GetWindows().m_pkWeddingInfoWin;
    case 4: return m_rkGame.GetWindows().m_pkHolyPromisWin;
    case 5: return m_rkGame.GetWindows().m_pkGuildAcademyWin;
    default: return nullptr;
    }
}

void GameSocial::ShowSocialTab(int32_t iTab)
{
    m_iSocialTab = iTab;
    if (iTab < 0 || iTab >= kSocialTabCount)
        return;
    PgWin* pkWin = GetSocialTabWin(iTab);
    if (iTab == 1)
    {
        m_rkGame.SendRequest(BuildEmptyRequest(29, 190, RequestRoute::World));
        m_rkGame.SendRequest(BuildEmptyRequest(29, 195, RequestRoute::World));
        m_rkGame.SendRequest(BuildEmptyRequest(38, 7, RequestRoute::World));
    }
    else if (iTab == 5)
    {
        m_rkGame.SendRequest(BuildEmptyRequest(38, 7, RequestRoute::World));
        // The academy page shows what is known now (its lines follow the membership).
        if (pkWin != nullptr)
            RunGameEventWindowOp(&m_rkGame, GameEventWindowOp::kAcademyRefresh);
    }
    if (pkWin == nullptr)
        return;
    m_rkGame.GetWindows().m_pkShownSocialWin = pkWin;
    if (PgWin* pkFriend = m_rkGame.GetWindows().m_pkFriendWin)
        pkWin->SetPosition(pkFriend->GetX(), pkFriend->GetY());
    UiWindowManager::Get().OpenWindow(pkWin);
}

void GameSocial::CloseSocialTabWin()
{
    PgWin* pkShown = m_rkGame.GetWindows().m_pkShownSocialWin;
    if (pkShown == nullptr)
        return;
    if (PgWin* pkFriend = m_rkGame.GetWindows().m_pkFriendWin)
        pkFriend->SetPosition(pkShown->GetX(), pkShown->GetY());
    UiWindowManager::Get().CloseWindow(pkShown);
    m_rkGame.GetWindows().m_pkShownSocialWin = nullptr;
}

void GameSocial::ToggleSocialWin()
{
    PgWin* pkShown = m_rkGame.GetWindows().m_pkShownSocialWin;
    if (pkShown != nullptr && SocialIsShown(pkShown))
    {
        if (m_iSocialTab != 0)
        {
            // Another tab shown: the friend list takes its place.
            CloseSocialTabWin();
            ShowSocialTab(0);
        }
        else
        {
            CloseSocialTabWin();
            m_iSocialTab = -1;
        }
        return;
    }
    if (pkShown != nullptr)
        CloseSocialTabWin();
    PgWin* pkFriend = m_rkGame.GetWindows().m_pkFriendWin;
    m_iSocialTab = 0;
    if (pkFriend == nullptr)
        return;
    m_rkGame.GetWindows().m_pkShownSocialWin = pkFriend;
    UiWindowManager::Get().OpenWindow(pkFriend);
}

void GameSocial::ToggleSocialTab(int32_t iTab)
{
    if (iTab < 1 || iTab >= kSocialTabCount)
        return;
    if (SocialIsShown(m_rkGame.GetWindows().m_pkShownSocialWin) && m_iSocialTab == iTab)
    {
        CloseSocialTabWin();
        m_iSocialTab = -1;
        return;
    }
    CloseSocialTabWin();
    ShowSocialTab(iTab);
}

void GameSocial::ShowPartyMatchingTab()
{
    if (m_rkGame.GetWindows().m_pkPartyMatchingWin != nullptr && m_rkGame.GetWindows().m_pkShownSocialWin == m_rkGame.GetWindows().m_pkPartyMatchingWin)
    {
        CloseSocialTabWin();
        return;
    }
    CloseSocialTabWin();
    ShowSocialTab(2);
}

void GameSocial::TogglePartyWinSize()
{
    GamePartyWindows& rkParty = m_rkGame.GetWindows().m_kPartyWindows;
    if (GameInterface::IsEditFocused())
        return;
    // Each window of the other look takes the buff filter of its counterpart; both looks are
    // refilled from the party record.
    TogglePartyWindowLook(rkParty.apkFull, rkParty.apkSmall, rkParty.ucForm);
}

void GameSocial::StartWhisper(const char* pcName)
{
    CharNameKey kName;
    kName.Set(pcName);
    char acName[17] = {};
    kName.CopyTo(acName);
    if (acName[0] == '\0')
        return;
    // The partner becomes the whisper target and a recent partner; the chat window shows it in
    // its whisper-name box on the whisper tab, with an empty input.
    m_rkGame.Chat().SetWhisperTarget(acName);
    m_rkGame.Chat().RememberWhisperPartner(kName);
    m_rkGame.Chat().AddRecentWhisperName(acName);
    if (m_rkGame.Chat().GetChatDisplayWin() != nullptr)
        m_rkGame.Chat().GetChatDisplayWin()->SetWhisperTarget(true);
}
