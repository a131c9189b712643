// The receivers through which the chat commands and the framework messages reach the state's own
// window toggles, targets, following and exits. Installed with the window set's receivers; the
// operations they do not carry out go on to the receiver installed before them.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/protocol/GameRequests.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/windows/map/MiniMapWin.h"

namespace
{
void InstallCommandReceivers()
{
    GameCommandSeams& rkSeams = GetGameCommandSeams();
    rkSeams.kToggleAutoRun = [](GameFrameWork* pkState) { pkState->Action().ToggleAutoRun(); };
    rkSeams.kUseHpStone = [](GameFrameWork* pkState) { pkState->Action().UseHpStone(); };
    rkSeams.kUseSpStone = [](GameFrameWork* pkState) { pkState->Action().UseSpStone(); };
}

// The window toggles that take no argument, by operation.
using InterfaceToggle = void (GameInterface::*)();
struct InterfaceToggleEntry
{
    GameOperation eOperation;
    InterfaceToggle pfnToggle;
};
constexpr InterfaceToggleEntry kInterfaceToggles[] = {
    {GameOperation::kToggleCharInfoWin, &GameInterface::ToggleCharInfoWin},
    {GameOperation::kToggleInventory, &GameInterface::ToggleInventory},
    {GameOperation::kToggleActionWin, &GameInterface::ToggleActionWin},
    {GameOperation::kToggleItemMallMenuWin, &GameInterface::ToggleItemMallMenuWin},
    {GameOperation::kToggleSystemWin, &GameInterface::ToggleSystemWin},
    {GameOperation::kToggleChargedItemWin, &GameInterface::ToggleChargedItemWin},
};

// The toggles of the main character's actions, by operation.
using ActionToggle = void (GameAction::*)();
struct ActionToggleEntry
{
    GameOperation eOperation;
    ActionToggle pfnToggle;
};
constexpr ActionToggleEntry kActionToggles[] = {
    {GameOperation::kSelectSelf, &GameAction::SelectSelf},
    {GameOperation::kAttackTarget, &GameAction::AttackTarget},
    {GameOperation::kToggleWalkRun, &GameAction::ToggleWalkRun},
    {GameOperation::kCycleNearbyTarget, &GameAction::CycleNearbyTarget},
    {GameOperation::kPressActionKey, &GameAction::PressActionKey},
    {GameOperation::kToggleStance, &GameAction::ToggleStance},
    {GameOperation::kUseHpStone, &GameAction::UseHpStone},
    {GameOperation::kUseSpStone, &GameAction::UseSpStone},
    {GameOperation::kSendCurrentMotion, &GameAction::SendCurrentMotion},
    {GameOperation::kToggleSit, &GameAction::ToggleSit},
    {GameOperation::kToggleRefusal, &GameAction::ToggleRefusal},
};

// Carries out the operation when the state has it; false when it is not one of the state's.
bool RunStateOperation(GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB,
                       bool& rbResult)
{
    rbResult = true;
    for (const InterfaceToggleEntry& rkEntry : kInterfaceToggles)
    {
        if (rkEntry.eOperation == eOperation)
        {
            (pkState->Interface().*rkEntry.pfnToggle)();
            return true;
        }
    }
    for (const ActionToggleEntry& rkEntry : kActionToggles)
    {
        if (rkEntry.eOperation == eOperation)
        {
            (pkState->Action().*rkEntry.pfnToggle)();
            return true;
        }
    }
    switch (eOperation)
    {
    case GameOperation::kToggleMiniHouseInventory:
        pkState->MiniHouse().ToggleMiniHouseInventory();
        return true;
    case GameOperation::kToggleSkillWin:
        pkState->Quests().ToggleSkillWin();
        return true;
    case GameOperation::kToggleQuestWin:
        pkState->Quests().ToggleQuestWin();
        return true;
    case GameOperation::kOpenChatInput:
        pkState->Interface().OpenChatInputWithText(reinterpret_cast<const char*>(uiA));
        return true;
    case GameOperation::kToggleHelpWin:
        pkState->Interface().ToggleHelpWin(static_cast<int32_t>(uiA));
        return true;
    case GameOperation::kToggleSocialWin:
        pkState->Social().ToggleSocialWin();
        return true;
    case GameOperation::kTogglePartyWinSize:
        pkState->Social().TogglePartyWinSize();
        return true;
    case GameOperation::kToggleSocialTab:
        pkState->Social().ToggleSocialTab(static_cast<int32_t>(uiA));
        return true;
    case GameOperation::kSelectPartyMember:
        pkState->Action().SelectPartyMember(static_cast<int32_t>(uiA));
        return true;
    case GameOperation::kAnswerPartyInvitation:
        if (uiA != 0)
            pkState->Social().AcceptPartyInvitation();
        else
            pkState->Social().DeclinePartyInvitation();
        return true;
    case GameOperation::kPressMoveKey:
        pkState->Action().PressMoveKey(static_cast<int32_t>(uiA));
        return true;
    case GameOperation::kAnswerTradeRequest:
        pkState->Trade().AnswerTradeRequest(uiA != 0);
        return true;
    case GameOperation::kCancelTradeRequest:
        pkState->Trade().CancelTradeRequest();
        return true;
    case GameOperation::kAnswerFriendRequest:
        pkState->Social().AnswerFriendRequest(uiA, uiB != 0);
        return true;
    case GameOperation::kRemoveFriend:
        // A name record names the friend; without one the removal question's own name is sent.
        if (uiA != 0)
            pkState->Social().RemoveFriend(uiA);
        else
            pkState->Social().SendRemoveFriend();
        return true;
    case GameOperation::kShowCharacterMenu:
        // Message 125 carries the character's name (the poster keeps it alive); the menu copies
        // at most 16 characters of it.
        if (uiA != 0)
            pkState->Action().ShowCharacterMenu(reinterpret_cast<const char*>(uiA));
        return true;
    case GameOperation::kWingStoneMenu:
        // The pages 0-4 belong to the wing-stone window.
        if (uiA != 5)
            return false;
        pkState->Hud().ShowWingStoneMenu();
        return true;
    case GameOperation::kOpenExitWindow:
        // Without an exit window of its own the operation goes on to the receiver before.
        rbResult = pkState->Exits().OpenExitWindow(static_cast<uint32_t>(uiA));
        return rbResult;
    case GameOperation::kCharacterClicked:
        pkState->Action().OnCharacterClicked(reinterpret_cast<Char*>(uiA));
        return true;
    case GameOperation::kCloseEscapeWindow:
        rbResult = pkState->Interface().CloseLastEscapeWindow();
        return true;
    case GameOperation::kClearTarget:
        rbResult = pkState->Action().ClearTarget();
        return true;
    case GameOperation::kToggleMap:
        // The map keys open or close the full map (1) or the world map (0).
        if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(pkState->GetWindows().m_pkMiniMapWin))
        {
            if (uiA != 0)
                pkMiniMap->ToggleFullMap();
            else
                pkMiniMap->ToggleWorldMap();
        }
        return true;
    case GameOperation::kChatInputMode:
        // The chat display window's mode events 20-24 select the input modes (whisper, party,
        // guild, academy, say).
        if (auto* pkChat = dynamic_cast<ChatDisplayWin2*>(pkState->GetWindows().m_pkChatDisplayWin);
            pkChat != nullptr && uiA >= 20 && uiA <= 24)
            pkChat->OnEvent5(uiA, 1);
        return true;
    case GameOperation::kTargetGaugeFlag:
        // Draw switch 6 (message 167) shows or hides the gauge over a targeted monster.
        if (auto* pkGauge = dynamic_cast<OverheadGaugeWin*>(pkState->GetWindows().m_pkTargetGaugeWin))
            pkGauge->SetTargetShown(uiA != 0);
        return true;
    case GameOperation::kTradeStep:
        pkState->SendRequest(BuildEmptyRequest(19, 7, RequestRoute::Zone));
        return true;
    case GameOperation::kEntryWindows:
        // The receivers installed later (tips, target window, skill window) have done their part.
        pkState->Hud().SetUpEntryWindows();
        return true;
    default:
        return false;
    }
}

void InstallOperationReceiver()
{
    GameSeams& rkSeams = GetGameSeams();
    auto kNext = rkSeams.kOperation;
    rkSeams.kOperation = [kNext](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        bool bResult = false;
        if (pkState != nullptr && RunStateOperation(pkState, eOperation, uiA, uiB, bResult))
            return bResult;
        if (kNext)
            return kNext(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
}
}  // namespace

void InstallGameStateReceivers()
{
    InstallCommandReceivers();
    InstallOperationReceiver();
}
