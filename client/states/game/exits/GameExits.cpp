// The in-game state's exits: the character selection, the server list, the login, the hair shop
// and quitting (each with the steps that halt the main character and send the settings), the
// exit window, the leave question, and the layered Escape key whose last layer asks it.
#include "client/states/game/exits/GameExits.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameLinkMap.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/pattern/ExitCountdownTarget.h"
#include "engine/input/NiInputKeyboard.h"

namespace
{
// The answer "stay" of this state's own questions: nothing to do.
constexpr uintptr_t kMsgStay = 0;
// The question Escape asks when nothing else is open and no system menu exists.
constexpr const char* kLeaveQuestion = "Leave the game and return to the character selection?";
// An exit refused while the player has joined the dice game.
constexpr uint32_t kText2DiceGameJoined = 0x2D9F6D95;
constexpr uint32_t kExitServerList = 0;
constexpr uint32_t kExitCharacterSelect = 1;
constexpr uint32_t kExitLogin = 2;
constexpr uint32_t kTextNoZoneSession = 0xCBCED23A;
}  // namespace

// ---- Leaving --------------------------------------------------------------------------------------------

void GameExits::HaltMainCharacter()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain != nullptr && pkMain->HasQueuedSkillGroup())
    {
        m_rkGame.SendRequest(BuildEmptyRequest(9, 50, RequestRoute::Zone));
        pkMain->ApplyPendingSkillShots();
    }
    if (m_rkGame.Action().GetActionMode() == 3 && pkMain != nullptr && !pkMain->IsActionFired())
    {
        m_rkGame.Action().SendDept8Cmd18();
        m_rkGame.Action().SendDept9Cmd68();
        pkMain->CancelAction(1);
    }
    if (pkMain != nullptr)
    {
        pkMain->StopMove(1);
        pkMain->ReturnToIdle();
    }
    m_rkGame.Action().SendDept8Cmd18();
}

void GameExits::RunLeaveCleanup()
{
    RunGameOperation(&m_rkGame, GameOperation::kSendPlayerSettings);
}

void GameExits::ExitWorld(uint32_t uiKind)
{
    if (RunGameOperation(&m_rkGame, GameOperation::kDiceGameJoined))
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2DiceGameJoined));
        return;
    }
    HaltMainCharacter();
    const bool bCountdown = RunGameOperation(&m_rkGame, GameOperation::kOpenExitWindow, uiKind);
    NetworkManager::Instance().Send(4, 113, nullptr, 0);
    if (uiKind == kExitServerList || uiKind == kExitLogin)
    {
        // The friend window's accept-requests option goes into the option block, which the
        // option record below files.
        if (const auto* pkFriends = dynamic_cast<const FriendWin*>(m_rkGame.GetWindows().m_pkFriendWin))
            pkFriends->SaveOption();
        RunLeaveCleanup();
        SaveCharacterOptionRecord();
    }
    // Without the countdown window the exit's own step runs at once, so an exit never leaves the
    // player waiting for a countdown nobody shows.
    if (!bCountdown)
        LeaveNow(uiKind);
}

void GameExits::LeaveNow(uint32_t uiKind)
{
    if (uiKind == kExitCharacterSelect)
    {
        m_rkGame.OnEvent(GameEventType::kReturnToCharSelect, 0, nullptr);
        m_rkGame.SetAuraAttached(false);
        return;
    }
    ClearLearnedSkillLists();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    NetworkManager::Instance().CloseAllSessions();
    if (uiKind == kExitLogin)
        PgFrameWorkManager::Instance().RequestQuit(0);
    else
    {
        m_rkGame.SetAuraAttached(false);
        m_rkGame.SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr);
    }
}

void GameExits::AskToLeave()
{
    if (m_pkLeaveQuestion != nullptr && UiWindowManager::Get().IsAlive(m_pkLeaveQuestion))
        return;
    MessageWin* pkBox = ShowMessageWin(2, "%s", kLeaveQuestion);
    m_pkLeaveQuestion = pkBox;
    if (pkBox == nullptr)
        return;
    FrameWorkMessage kLeave;
    kLeave.auiArgs[0] = GameFrameWork::kMsgExitToCharacterSelect;
    FrameWorkMessage kStay;
    kStay.auiArgs[0] = kMsgStay;
    pkBox->SetButtonCommands(&m_rkGame, &kLeave, &kStay, &kStay);
}

void GameExits::ExitToCharacterSelect()
{
    ExitWorld(kExitCharacterSelect);
}

void GameExits::ExitToServerSelect()
{
    ExitWorld(kExitServerList);
}

void GameExits::ExitToLogin()
{
    ExitWorld(kExitLogin);
}

void GameExits::QuitGame()
{
    RunLeaveCleanup();
    ClearLearnedSkillLists();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    // The settings leave before the sessions close.
    if (m_rkGame.GetZoneSession() != nullptr)
        m_rkGame.GetZoneSession()->Flush();
    if (m_rkGame.GetWorldSession() != nullptr)
        m_rkGame.GetWorldSession()->Flush();
    NetworkManager::Instance().CloseAllSessions();
    PgFrameWorkManager::Instance().RequestQuit(0);
}

void GameExits::SendReturnToServerList()
{
    NetworkManager::Instance().Send(6, 28, nullptr, 0);
    if (PgNetSession* pkZone = NetworkManager::Instance().GetCurrentSession())
        pkZone->Flush();
    m_rkGame.SetLeaving(true);
    if (m_rkGame.GetWorldSession() != nullptr)
        m_rkGame.SendRequest(BuildReservedByteRequest(3, 31, RequestRoute::World));
}

void GameExits::LeaveOverWorldSession(FrameWorkId uiTarget)
{
    ClearLearnedSkillLists();
    RunLeaveCleanup();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    SaveCharacterOptionRecord();
    m_rkGame.SetKeepWorldSession(true);
    m_rkGame.SwitchTo(uiTarget, nullptr);
}

void GameExits::ReturnToCharacterSelect()
{
    // The selection goes on over the world manager's connection: it is kept when this state
    // is left.
    LeaveOverWorldSession(GetFrameWorkId(kCharSelectFrameWork));
}

void GameExits::GoToHairShop()
{
    HaltMainCharacter();
    if (m_rkGame.GetZoneSession() == nullptr)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextNoZoneSession));
        return;
    }
    m_rkGame.SendRequest(BuildEmptyRequest(3, 50, RequestRoute::Zone));
    m_rkGame.GetZoneSession()->Flush();
    m_rkGame.SetLeaving(true);
    // The hair shop asks the world manager for the coupons and leaves to the character selection
    // over the same connection: it is kept when this state is left, as for the selection itself.
    LeaveOverWorldSession(GetFrameWorkId(kHairShopFrameWork));
}

// ---- Escape ---------------------------------------------------------------------------------------------

bool GameExits::IsEscapeKeyHeld()
{
    constexpr uint32_t kKeyEscape = 1;
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    return pkKeyboard != nullptr && pkKeyboard->IsKeyDown(kKeyEscape);
}

void GameExits::DestroyLeaveQuestion()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    if (m_pkLeaveQuestion != nullptr && kUi.IsAlive(m_pkLeaveQuestion))
        kUi.DestroyWindow(m_pkLeaveQuestion);
    m_pkLeaveQuestion = nullptr;
}

void GameExits::OnEscape()
{
    if (RunGameOperation(&m_rkGame, GameOperation::kEscapeRepairTargeting))
        return;
    MainChar* pkMain = g_PKMAINCHAR;
    if (m_rkGame.Action().GetActionMode() == 3)
    {
        if (pkMain != nullptr && pkMain->IsActionFired())
            return;
        m_rkGame.Action().SendDept8Cmd18();
        m_rkGame.Action().SendDept9Cmd68();
        if (pkMain != nullptr)
            pkMain->CancelAction(1);
        return;
    }
    if (m_rkGame.Action().GetActionMode() == 1)
    {
        m_rkGame.Action().SetActionMode(0);
        return;
    }
    if (RunGameOperation(&m_rkGame, GameOperation::kEscapeFurniture))
        return;
    if (RunGameOperation(&m_rkGame, GameOperation::kEscapeHouseEdit))
        return;
    // An open window of the Escape set ends the key here, closed only while Escape is enabled (a
    // window that took this frame's Escape leaves it open, and the target stays too).
    if (RunGameOperation(&m_rkGame, GameOperation::kCloseEscapeWindow))
        return;
    const bool bHadTarget = RunGameOperation(&m_rkGame, GameOperation::kClearTarget);
    if (bHadTarget || !m_rkGame.IsEscapeEnabled())
        return;
    // Until the system menu exists, the last Escape layer asks whether to leave for the
    // character selection.
    if (m_rkGame.GetWindows().m_pkSystemWin == nullptr)
        AskToLeave();
    else
        RunGameOperation(&m_rkGame, GameOperation::kToggleSystemWin);
}

// ---- The exit window ----------------------------------------------------------------------------------------

bool GameExits::OpenExitWindow(uint32_t uiKind)
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkWeaponTitleMsgHost;
    auto* pkExit = dynamic_cast<ExitCountdownTarget*>(pkWin);
    if (pkExit == nullptr)
        return false;
    pkExit->SetExitCommand(uiKind);
    pkExit->SetKeyBindingOwner(&m_rkGame.QuickSlots());
    UiWindowManager::Get().OpenWindow(pkWin);
    return true;
}
