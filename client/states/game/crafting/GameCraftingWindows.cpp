// The in-game state's side of the soul stone, item upgrade and karis making windows: the owner
// operations the windows call, and the receivers that feed them: the soul-stone offers of the
// NPC's list (15/5), the upgrade result (12/24), the karis result (12/43) and the upgrade window's
// reset of the NPC script's "opendlg weapontitle".
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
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
    for (PgWin* pkOpen : UiWindowManager::Get().GetOpenList())
        if (auto* pkWin = dynamic_cast<T*>(pkOpen))
            return pkWin;
    return nullptr;
}

bool TakeCraftingEvent(GameWindowEvent eEvent, uint32_t uiA)
{
    switch (eEvent)
    {
    case GameWindowEvent::kUpgradeResult:
        if (ItemUpgradeWin* pkWin = OpenCraftingWin<ItemUpgradeWin>())
            pkWin->SetResult(static_cast<int32_t>(uiA));
        return true;
    case GameWindowEvent::kProductionDone:
        if (MakeKarisWin* pkWin = OpenCraftingWin<MakeKarisWin>())
        {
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

void GameFrameWork::PlayNamedSound(const char* pcName)
{
    SoundManager::GetInstance().PlaySoundByName(pcName);
}

void GameFrameWork::OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                      uint32_t uiFlag)
{
    Items().OpenCalculatorWin(pkAnswerTo, uiCommand, uiMaximum, uiCaptionKey, uiFlag);
}

bool GameFrameWork::IsShiftHeld() const
{
    return Items().IsShiftHeld();
}

bool GameFrameWork::IsCtrlHeld() const
{
    return Items().IsCtrlHeld();
}

PgWin* GameFrameWork::GetInfoTooltipWin()
{
    return GameTooltips::Get().pkInfo;
}

void GameFrameWork::CloseSoulStoneService()
{
    Npc().CloseNpcSoulWin();
}

void GameFrameWork::CloseUpgradeService(bool bSend)
{
    Interface().CloseItemUpgradeWin(bSend);
}

void GameFrameWork::ShowKarisService(bool bOpen)
{
    Interface().OpenMakeKarisWin(bOpen);
}

void GameFrameWork::SendServiceEnd()
{
    Npc().SendDept8Cmd11();
}

void InstallGameCraftingWindows()
{
    GameMessageWindowSeams& rkSeams = GetGameMessageWindowSeams();
    auto kNextEvent = rkSeams.kEvent;
    rkSeams.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (TakeCraftingEvent(eEvent, uiA))
            return;
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kItemUpgradeReset)
        {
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
