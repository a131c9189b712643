// The popup-menu commands of the character menu (event 14): trade, party, follow, whisper and the
// other entries for the character the menu was opened for.
#include "client/states/game/action/GameAction.h"
#include "client/ui/controls/PopupMenu.h"

#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/states/game/windows/GameWindowOps.h"
#include "client/windows/friends/HolyPromisWin.h"

#include <cstring>

namespace
{
// Period given to the action timer when following starts.
constexpr float kFollowIntervalSeconds = 1.0f;

bool HasName(const char* pcText)
{
    // An empty name counts as none, so commands that test this skip their action for both null and
    // "".
    return pcText != nullptr && pcText[0] != '\0';
}
}  // namespace

// ---- Popup-menu commands of the character menu ------------------------------------------------------------------------------

void GameAction::OnPopupCommand(uint32_t uiCommand, const char* pcName)
{
    // Closing the menu is up to each command: some close it before acting, the leader command
    // after, and others, such as follow and whisper, leave it to other code.
    PgWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    const bool bName = HasName(pcName);
    switch (uiCommand)
    {
    case PopupCommand::kTrade:
        CloseGameWindow(pkPanel);
        // The character is looked up now: it may have left the view since the menu opened.
        if (Char* pkChar = bName ? CharMgr::Get().FindByName(pcName) : nullptr; pkChar != nullptr)
            m_rkGame.Trade().SendTradeRequest(pkChar->GetHandle());
        return;
    case PopupCommand::kPartyInvite:
        CloseGameWindow(pkPanel);
        if (bName)
            m_rkGame.SendPartyInvite(pcName);
        return;
    case PopupCommand::kPartyKick:
        CloseGameWindow(pkPanel);
        if (bName)
            m_rkGame.Social().SendDept14Cmd20(pcName);
        return;
    case PopupCommand::kPartyLeader:
        if (bName)
            m_rkGame.Social().SendDept14Cmd40(pcName);
        CloseGameWindow(pkPanel);
        return;
    case PopupCommand::kPartyLeave:
        CloseGameWindow(pkPanel);
        // Leaving concerns the player's own membership, so no name is needed.
        m_rkGame.Social().SendDept14Cmd10();
        return;
    case PopupCommand::kFollow:
        if (Char* pkChar = bName ? CharMgr::Get().FindByName(pcName) : nullptr; pkChar != nullptr)
        {
            // The timer starts from the current frame time before following begins, so the first
            // one-second period counts from this command.
            GetActionTimer().Restart(m_rkGame.GetFrameTimeNow());
            GetActionTimer().m_fPeriod = kFollowIntervalSeconds;
            FollowCharacter(pkChar, true);
        }
        return;
    case PopupCommand::kWhisper:
        if (bName)
            m_rkGame.Social().StartWhisper(pcName);
        return;
    case PopupCommand::kMetamorphosisEnd:
        m_rkGame.SendRequest(BuildEmptyRequest(4, 176, RequestRoute::Current));
        return;
    case PopupCommand::kClose:
        CloseGameWindow(pkPanel);
        return;
    case PopupCommand::kTournamentName:
        if (pcName != nullptr)
        {
            // The zeroed buffer supplies the terminator that strncpy leaves out for long names: a
            // 20-character name is cut to 16 plus the zero. The buffer lives on the stack, so the
            // address handed over is valid only during the call.
            char acName[17] = {};
            std::strncpy(acName, pcName, sizeof(acName) - 1);
            RunGameEventWindowOp(&m_rkGame, GameEventWindowOp::kGuildNameDialog, reinterpret_cast<uintptr_t>(acName));
        }
        return;
    case PopupCommand::kPartyLootOff:
        // The argument is the new setting: 0 for off here, 1 for on in the next case.
        m_rkGame.SendRequest(BuildDept14Cmd75(0));
        return;
    case PopupCommand::kPartyLootOn:
        m_rkGame.SendRequest(BuildDept14Cmd75(1));
        return;
    case PopupCommand::kPromise:
        // The cast gives null both for a missing window and for one of another type; the command
        // then does nothing.
        if (auto* pkAdd = dynamic_cast<HolyPromiseAddWin*>(m_rkGame.GetWindows().m_pkHolyPromiseAddWin); pkAdd != nullptr)
        {
            char acName[17] = {};
            // Without a name the dialog still opens, with an empty input.
            if (pcName != nullptr)
                std::strncpy(acName, pcName, sizeof(acName) - 1);
            pkAdd->SetInputText(acName);
            OpenGameWindow(pkAdd);
        }
        return;
    case PopupCommand::kPartyMark:
        // The name travels as a plain number holding its address; the text is not copied here, so
        // pcName must stay valid throughout the call.
        if (bName)
            RunGameEventWindowOp(&m_rkGame, GameEventWindowOp::kPartyMarkMember, reinterpret_cast<uintptr_t>(pcName));
        return;
    default:
        return;
    }
}
