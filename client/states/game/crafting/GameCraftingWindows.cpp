// The in-game state's side of the soul stone, item upgrade and karis making windows: the owner
// operations the windows call (GameCrafting), and the receivers that feed them: the soul-stone offers of the
// NPC's list (15/5), the upgrade result (12/24), the karis result (12/43) and the upgrade window's
// reset of the NPC script's "opendlg weapontitle".
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
#include "client/states/game/crafting/GameCrafting.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/crafting/ItemUpgradeWin.h"
#include "client/windows/npc/crafting/MakeKarisWin.h"
#include "engine/input/NiInputKeyboard.h"

namespace
{

// The open window of the class (the results only matter to an open one).
template <class T>
T* OpenCraftingWin()
{
    // The front-to-back walk returns the first window that casts to T, so a second open window of
    // that class goes unnoticed. dynamic_cast also accepts classes derived from T.
    for (PgWin* pkOpen : UiWindowManager::Get().GetOpenList())
        if (auto* pkWin = dynamic_cast<T*>(pkOpen))
            return pkWin;
    return nullptr;
}

// The return value says whether the event is used up here. Both crafting results count as used
// even when their window is closed, so a late result is dropped quietly instead of travelling on
// to the earlier handler.
bool TakeCraftingEvent(GameWindowEvent eEvent, uint32_t uiA)
{
    switch (eEvent)
    {
    case GameWindowEvent::kUpgradeResult:
        // The cast restores the sign: 0xFFFFFFFF arrives in SetResult as -1.
        if (ItemUpgradeWin* pkWin = OpenCraftingWin<ItemUpgradeWin>())
            pkWin->SetResult(static_cast<int32_t>(uiA));
        return true;
    case GameWindowEvent::kProductionDone:
        if (MakeKarisWin* pkWin = OpenCraftingWin<MakeKarisWin>())
        {
            // A value other than 0 empties the slot, while 0 leaves the item where it is. The busy
            // state ends in both cases, otherwise the window would stay locked after a result of
            // 0.
            if (uiA != 0)
                pkWin->ClearSlot();
            pkWin->SetBusy(false);
        }
        return true;
    default:
        return false;
    }
}
}  // namespace

void GameCrafting::PlayNamedSound(const char* pcName)
{
    SoundManager::GetInstance().PlaySoundByName(pcName);
}

PgWin* GameCrafting::GetInfoTooltipWin()
{
    // The tooltip window is looked up at each call, so the crafting windows get whichever one is
    // current.
    return GameTooltips::Get().pkInfo;
}

void GameCrafting::CloseSoulStoneService()
{
    m_rkGame.Npc().CloseNpcSoulWin();
}

void GameCrafting::CloseUpgradeService(bool bSend)
{
    m_rkGame.Interface().CloseItemUpgradeWin(bSend);
}

void GameCrafting::ShowKarisService(bool bOpen)
{
    // Opening and closing share this one call; bOpen false goes through the same path.
    m_rkGame.Interface().OpenMakeKarisWin(bOpen);
}

void GameCrafting::SendServiceEnd()
{
    m_rkGame.Npc().SendDept8Cmd11();
}

// ---- What the windows share with the state's other owners ---------------------------------------------

void GameCrafting::SendRequest(const WindowRequest& kRequest) { m_rkGame.SendRequest(kRequest); }
void GameCrafting::PrintSystemMessage(const char* pcText) { m_rkGame.PrintSystemMessage(pcText); }
void GameCrafting::PlayUiSound(int32_t iIndex) { m_rkGame.PlayUiSound(iIndex); }
// Both modifier queries go to the items owner rather than to the keyboard, so these windows and
// the item windows agree on what is held.
bool GameCrafting::IsShiftHeld() const { return m_rkGame.Items().IsShiftHeld(); }
bool GameCrafting::IsCtrlHeld() const { return m_rkGame.Items().IsCtrlHeld(); }
void GameCrafting::OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                     uint32_t uiFlag)
{
    m_rkGame.Items().OpenCalculatorWin(pkAnswerTo, uiCommand, uiMaximum, uiCaptionKey, uiFlag);
}

// Puts this file's handlers in front of those already installed. The handler installed last sees
// an event first, and each further call of this function would add one more layer to both chains.
void InstallGameCraftingWindows()
{
    GameMessageWindowSeams& rkSeams = GetGameMessageWindowSeams();
    // The earlier handler is copied before the seam is overwritten. Reading rkSeams.kEvent inside
    // the lambda instead would find the lambda itself and recurse without end.
    auto kNextEvent = rkSeams.kEvent;
    rkSeams.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (TakeCraftingEvent(eEvent, uiA))
            return;
        // With no earlier handler the chain ends here, and the event is reported by name instead
        // of vanishing.
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        // The reset is used up here even when there is no state or no upgrade window, so it does
        // not reach the earlier handler or the report.
        if (eOp == GameEventWindowOp::kItemUpgradeReset)
        {
            // dynamic_cast of a null pointer gives null, so a missing window and one of another
            // class both skip the reset; a null state is tested before it is dereferenced.
            if (auto* pkWin = pkState != nullptr ? dynamic_cast<ItemUpgradeWin*>(pkState->GetWindows().m_pkItemUpgradeWin)
                                                 : nullptr)
                pkWin->Reset();
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };
}
