// The in-game state's party-matching and invitation handlers (department 14) and its side of the
// party-matching page and the invitation prompt (PartyMatchingOwner). The list message is read
// whole by the bounded list reader (its count clamped to the entries it holds) and taken only
// while the page is shown; an invitation is stored in the party record and asked in the prompt,
// refused at once while party invitations are refused, or ignored while one is pending or a
// party exists. Main thread only.
#include "client/app/application/PgApplication.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/PartyInfo.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/partymatch/PartyMatchList.h"
#include "client/windows/partymatch/PartyMatchingMsgWin.h"
#include "client/windows/partymatch/PartyMatchingWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace party_match_msg
{
constexpr uint16_t kWithdrawnCode = 1365;
constexpr uint32_t kNoticeBoxKind = 1;

bool IsShown(const PgWin* pkWin)
{
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsShownWithParents();
}
}  // namespace party_match_msg

PartyMatchingWin* GameSocial::GetPartyMatchingWin() const
{
    return dynamic_cast<PartyMatchingWin*>(m_rkGame.GetWindows().m_pkPartyMatchingWin);
}

// ---- PartyMatchingOwner ------------------------------------------------------------------------------

void GameSocial::SendPartyMatchListRequest(uint16_t usPage, uint8_t ucPerPage)
{
    m_rkGame.SendRequest(BuildDept14Cmd84(usPage, ucPerPage));
}

void GameSocial::SendPartyMatchRegister(const uint8_t (&aucText)[PartyMatchingOwner::kMatchTextBytes])
{
    m_rkGame.SendRequest(BuildDept14Cmd80(aucText));
}

void GameSocial::SendPartyMatchWithdraw()
{
    m_rkGame.SendRequest(BuildEmptyRequest(14, 82, RequestRoute::World));
}

void GameSocial::ShowPartyMatchNotice(const char* pcText)
{
    ShowMessageWin(party_match_msg::kNoticeBoxKind, "%s", pcText != nullptr ? pcText : "");
}

uint32_t GameSocial::GetTickMilliseconds() const
{
    return os::GetTickCount();
}

void GameSocial::AnswerPartyInvitation(bool bAccept)
{
    if (bAccept)
        AcceptPartyInvitation();
    else
        DeclinePartyInvitation();
}

void GameSocial::ReleasePartyInvitePrompt()
{
    if (m_spPartyInvitePrompt != nullptr && UiWindowManager::Get().IsAlive(m_spPartyInvitePrompt.get()))
    {
        const auto* pkPrompt = dynamic_cast<const PartyMatchingMsgWin*>(m_spPartyInvitePrompt.get());
        if (pkPrompt != nullptr && !pkPrompt->IsAnswered())
            PartyInfo::Get().ClearInvitation();
        UiWindowManager::Get().DestroyWindow(m_spPartyInvitePrompt.get());
    }
    m_spPartyInvitePrompt = nullptr;
}

// ---- Handlers ----------------------------------------------------------------------------------------

int GameSocial::On_NC_PARTY_INVITE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    uint8_t aucInviter[kName16] = {};
    if (!kBody.Bytes(aucInviter, sizeof(aucInviter)))
        return game_handlers::HandledLength(rkPayload);
    PartyInfo& rkParty = PartyInfo::Get();
    if (rkParty.IsInvitationPending() || rkParty.GetMemberCount() > 0)
        return game_handlers::HandledLength(rkPayload);
    if (GetSystemOptions().ucParRej != 0 || GameAction::RefusalFlag() != 0 || RunGameOperation(&m_rkGame, GameOperation::kDiceGameJoined))
    {
        m_rkGame.SendRequest(BuildDept14Cmd5(aucInviter));
        return game_handlers::HandledLength(rkPayload);
    }
    PartyName kInviter{};
    std::memcpy(kInviter.data(), aucInviter, std::min(kInviter.size(), sizeof(aucInviter)));
    rkParty.SetInvitation(kInviter, GetFrameTime().fTime);
    ReleasePartyInvitePrompt();
    auto* pkPrompt = dynamic_cast<PartyMatchingMsgWin*>(CreateRegisteredGameWindow("PartyMatchingMsgWin", &m_rkGame, 0));
    if (pkPrompt == nullptr)
    {
        // Without a prompt nobody could answer: refuse now rather than leave the inviter waiting
        // and every later invitation ignored.
        DeclinePartyInvitation();
        return game_handlers::HandledLength(rkPayload);
    }
    m_spPartyInvitePrompt = pkPrompt;
    UiWindowManager::Get().OpenWindow(pkPrompt);
    pkPrompt->StartTimer(PartyMatchingMsgWin::kAnswerSeconds);
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MATCHREFRESH_CMD(ByteReader& rkPayload)
{
    PartyMatchingWin* pkWin = GetPartyMatchingWin();
    if (party_match_msg::IsShown(pkWin))
        pkWin->RequestCurrentPage();
    return game_handlers::HandledLength(rkPayload);
}

// Two descriptions differ: 1365 as adding the own name, or as confirming a withdrawal; this follows the withdrawal request (14, 82) it answers.
int GameSocial::On_NC_PARTY_MATCHADD_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok() || usResult != party_match_msg::kWithdrawnCode)
        return game_handlers::HandledLength(rkPayload);
    PartyMatchingWin* pkWin = GetPartyMatchingWin();
    if (pkWin == nullptr)
        return game_handlers::HandledLength(rkPayload);
    const char* pcOwn = GetOwnCharacterName();
    pkWin->RemoveEntry(CharNameKey::FromText(pcOwn != nullptr ? pcOwn : ""));
    if (party_match_msg::IsShown(pkWin))
        pkWin->RequestCurrentPage();
    return game_handlers::HandledLength(rkPayload);
}

// Two descriptions differ: 16-byte names from byte 8, or 150-byte entries; this follows the matching window's 150-byte entries.
int GameSocial::On_NC_PARTY_MATCHLIST_CMD(ByteReader& rkPayload)
{
    PartyMatchListMessage kList;
    if (!ReadPartyMatchList(rkPayload.Rest(), kList))
        return game_handlers::HandledLength(rkPayload);
    if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_rkGame.GetWindows().m_pkMiniMapWin))
        pkMiniMap->SetPartyMatchingState(kList.ucRegistered != 0);
    PartyMatchingWin* pkWin = GetPartyMatchingWin();
    if (!party_match_msg::IsShown(pkWin))
        return game_handlers::HandledLength(rkPayload);
    pkWin->ClearEntries();
    pkWin->SetPageInfo(kList.usPage, kList.usPageCount, kList.ucRegistered);
    for (const PartyMatchingRecord& kEntry : kList.kEntries)
        pkWin->AddEntry(kEntry);
    pkWin->FillList();
    return game_handlers::HandledLength(rkPayload);
}

int GameSocial::On_NC_PARTY_MATCHEND_CMD(ByteReader& rkPayload)
{
    if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_rkGame.GetWindows().m_pkMiniMapWin))
        pkMiniMap->SetPartyMatchingState(false);
    return game_handlers::HandledLength(rkPayload);
}
