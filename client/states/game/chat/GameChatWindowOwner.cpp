// The chat owner as the chat windows' owner: what the chat holds (the whisper partners, system
// messages, the chat options kept for the server) is answered here, what the state's core holds
// (the own name, the Escape and click-consumed flags) is passed on, and the windows' requests go
// out on the state's sessions.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatSpamSettings.h"

#include <algorithm>
#include <cstring>

namespace
{
// A name text as the 16-byte field the friend and whisper requests carry.
void FriendNameField(const char* pcName, uint8_t (&aucOut)[kName16])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    if (pcName != nullptr)
        std::memcpy(aucOut, pcName, strnlen(pcName, kName16));
}
}  // namespace

void GameChat::OpenWhisperInput(const char* pcText)
{
    // A name clicked in a chat list opens the input with "/w NAME", unless one of the four dialogs
    // that take a number or an amount holds the keyboard: the chat input's own opening keeps out
    // the number, money and move-mode dialogs; the count dialog is kept out here.
    const PgWin* pkCount = m_rkGame.GetWindows().m_pkCountInputWin;
    if (pkCount != nullptr && UiWindowManager::Get().GetFocus() == pkCount)
        return;
    m_rkGame.Interface().OpenChatInputWithText(pcText);
}

const char* GameChat::GetWhisperTarget() const
{
    static char s_acName[17];
    LastWhisperPartner().CopyTo(s_acName);
    return s_acName;
}

void GameChat::SetWhisperTarget(const char* pcName)
{
    LastWhisperPartner().Set(pcName);
}

const char* GameChat::GetRecentWhisperPartner(uint32_t uiIndex) const
{
    static char s_acName[17];
    s_acName[0] = '\0';
    if (uiIndex < m_akRecentWhisper.size())
        m_akRecentWhisper[uiIndex].CopyTo(s_acName);
    return s_acName;
}

void GameChat::SetClickConsumed()
{
    m_rkGame.Action().SetClickConsumed();
}

void GameChat::ClearEscapeUnhandled()
{
    m_rkGame.ClearEscapeUnhandled();
}

void GameChat::HandleChatWheel(PgWin* pkPanel, ChatLineListWin* pkList)
{
    // The wheel-over-chat flag holds while the wheel turns over a chat panel, so that the same
    // turn does not also zoom the camera; a still wheel clears it.
    GameMouseState& rkMouse = GameMouseState::Get();
    const UiWindowManager& kUi = UiWindowManager::Get();
    const int32_t iWheel = kUi.GetAxis(2);
    if (iWheel == 0)
    {
        rkMouse.bWheelLocked = false;
        return;
    }
    if (pkPanel == nullptr || pkList == nullptr || !pkPanel->IsPointInside(kUi.GetPointerX(), kUi.GetPointerY()))
        return;
    rkMouse.bWheelLocked = true;
    // One line up for a forward turn, one down for a backward one.
    if (iWheel > 0)
        pkList->ScrollUp();
    else
        pkList->ScrollDown();
}

const char* GameChat::GetOwnCharacterName() const
{
    return m_rkGame.GetOwnCharacterName();
}

int32_t GameChat::GetChatRestriction() const
{
    return MainCharChatBlock();
}

bool GameChat::IsOperator() const
{
    return false;
}

bool GameChat::IsInParty() const
{
    return false;
}

bool GameChat::IsInGuild() const
{
    return false;
}

bool GameChat::IsChatAutoHide() const
{
    return false;
}

bool GameChat::IsKeepInputOpen() const
{
    return false;
}

void GameChat::StoreChatTabFilter(uint32_t uiTab, uint32_t uiMask)
{
    // Tabs 0-4 of the tabbed chat window and slot 5 of the system-message window are the six
    // interface-state words of the chat option record, which goes to the world manager when the
    // game is left (28/20) and comes back with the next entry (28/11).
    SetInterfaceStateWord(static_cast<int>(std::min<uint32_t>(uiTab, kInterfaceStateWordCount)),
                          static_cast<int32_t>(uiMask));
}

void GameChat::SendBlockName(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return;
    uint8_t aucName[kName16] = {};
    std::memcpy(aucName, pcName, strnlen(pcName, kName16));
    // Nothing for a name the block list already holds.
    const auto* pkList = dynamic_cast<const BlockListWin*>(m_rkGame.GetWindows().m_pkBlockListWin);
    if (pkList != nullptr && pkList->IsListed(aucName))
        return;
    m_rkGame.SendRequest(BuildDept42Cmd3(aucName));
}

void GameChat::SendReportCharacter(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return;
    // The name in its 16-byte field, zero after its last byte.
    uint8_t aucName[kName16] = {};
    std::memcpy(aucName, pcName, strnlen(pcName, kName16));
    m_rkGame.Social().SendDept2Cmd95(aucName);
}

void GameChat::SendChatSpamSettings(const ChatSpamSettings& kSettings)
{
    // The world manager keeps them and sends them back on the next entry (2/69).
    m_rkGame.SendRequest(BuildDept2Cmd70(kSettings.ucShowFiltered, kSettings.ucSpamCheck, kSettings.ucThresholdPercent));
}

void GameChat::UseAction(uint32_t uiButton)
{
    // The chat windows' emote menu lists the action window's actions in button order.
    if (auto* pkActions = dynamic_cast<ActionWin*>(m_rkGame.GetWindows().m_pkActionWin))
        pkActions->UseAction(uiButton);
}

void GameChat::SendPartyInvite(const char* pcName)
{
    m_rkGame.SendPartyInvite(pcName);
}

void GameChat::ToggleBlockListWin()
{
    m_rkGame.Interface().ToggleBlockListWin();
}

PgEventSink* GameChat::GetMessageTarget()
{
    return &m_rkGame;
}

void GameChat::SendChatLine(const char* pcText)
{
    m_rkGame.SendRequest(BuildChat(pcText));
}

void GameChat::SendAddFriend(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return;
    uint8_t aucOther[kName16];
    FriendNameField(pcName, aucOther);
    m_rkGame.SendRequest(BuildDept21Cmd1(PlayerCharData::Get().GetName(), aucOther));
}

void GameChat::RequestDept32Cmd5()
{
    if (m_rkGame.GetWindows().m_pkReportWin != nullptr)
        m_rkGame.SendRequest(BuildReservedByteRequest(32, 5, RequestRoute::World));
}
