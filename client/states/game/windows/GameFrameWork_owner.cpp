// The in-game state as the chat windows' owner: what this state holds (the whisper partners, the
// own name, system messages, the Escape and click-consumed flags) is answered here; requests of
// parts not built yet are reported.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/chat/ChatLineListWin.h"

#include <cstring>

void GameFrameWork::OpenWhisperInput(const char*)
{
    ReportSeam("Whisper input of the chat window");
}

const char* GameFrameWork::GetWhisperTarget() const
{
    static char s_acName[17];
    LastWhisperPartner().CopyTo(s_acName);
    return s_acName;
}

void GameFrameWork::SetWhisperTarget(const char* pcName)
{
    LastWhisperPartner().Set(pcName);
}

const char* GameFrameWork::GetRecentWhisperPartner(uint32_t uiIndex) const
{
    static char s_acName[17];
    s_acName[0] = '\0';
    if (uiIndex < m_akRecentWhisper.size())
        m_akRecentWhisper[uiIndex].CopyTo(s_acName);
    return s_acName;
}

void GameFrameWork::SetClickConsumed()
{
    m_bClickConsumed = true;
}

void GameFrameWork::ClearEscapeUnhandled()
{
    m_bEscapeEnabled = false;
}

void GameFrameWork::HandleChatWheel(PgWin* pkPanel, ChatLineListWin* pkList)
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

const char* GameFrameWork::GetOwnCharacterName() const
{
    const char* pcName = PlayerCharData::Get().GetName();
    return pcName != nullptr ? pcName : "";
}

int32_t GameFrameWork::GetChatRestriction() const
{
    // The main character's chat block comes with the character part's messages.
    return 0;
}

bool GameFrameWork::IsOperator() const
{
    return false;
}

bool GameFrameWork::IsInParty() const
{
    return false;
}

bool GameFrameWork::IsInGuild() const
{
    return false;
}

bool GameFrameWork::IsChatAutoHide() const
{
    return false;
}

bool GameFrameWork::IsKeepInputOpen() const
{
    return false;
}

void GameFrameWork::StoreChatTabFilter(uint32_t, uint32_t)
{
    ReportSeam("Chat options stored on the server");
}

void GameFrameWork::SendBlockName(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return;
    uint8_t aucName[kName16] = {};
    std::memcpy(aucName, pcName, strnlen(pcName, kName16));
    // Nothing for a name the block list already holds.
    const GameCommandSeams& rkSeams = GetGameCommandSeams();
    if (rkSeams.kIsBlockListed && rkSeams.kIsBlockListed(this, aucName))
        return;
    SendRequest(BuildDept42Cmd3(aucName));
}

void GameFrameWork::SendReportCharacter(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return;
    // The name in its 16-byte field, zero after its last byte.
    uint8_t aucName[kName16] = {};
    std::memcpy(aucName, pcName, strnlen(pcName, kName16));
    SendDept2Cmd95(aucName);
}

void GameFrameWork::SendChatSpamSettings(const ChatSpamSettings&)
{
    ReportSeam("Spam-filter settings request");
}

void GameFrameWork::UseAction(uint32_t uiButton)
{
    // The chat windows' emote menu lists the action window's actions in button order.
    if (auto* pkActions = dynamic_cast<ActionWin*>(m_kWindows.m_pkActionWin))
        pkActions->UseAction(uiButton);
}
