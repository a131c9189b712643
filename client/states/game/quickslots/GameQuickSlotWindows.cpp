// The quick-slot bar windows in the in-game state: the walk over the bars, the key labels, the
// cool-down slot registry released with the windows, and what the bars take from the state (their
// layout records and the uses of entries).
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/quickslot/ShortCutWin.h"

#include <algorithm>

namespace
{
constexpr uint32_t kQsLayoutRecords = 5;

ShortCutWin* QsBar(PgWin* pkWin)
{
    return dynamic_cast<ShortCutWin*>(pkWin);
}
}  // namespace

void ForEachShortCutBar(GameWindows& rkWindows, const std::function<void(ShortCutWin&)>& kDo)
{
    auto Visit = [&kDo](PgWin* pkWin) {
        if (ShortCutWin* pkBar = QsBar(pkWin))
            kDo(*pkBar);
    };
    Visit(rkWindows.m_pkShortCutWin);
    Visit(rkWindows.m_pkShortCutWinV);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        Visit(rkWindows.m_apkShortCutSubWin[i]);
        Visit(rkWindows.m_apkShortCutSubWinV[i]);
    }
}

void CompletePendingQuickSlotItems(uint32_t uiSlot, const ItemObject* pkItem)
{
    for (ShortCutWin* pkBar : ShortCutWin::GetLiveBars())
        if (pkBar->IsPending())
            pkBar->CompletePendingItem(uiSlot, pkItem);
}

void GameQuickSlots::RefreshQuickSlotLabels()
{
    ForEachShortCutBar(m_rkGame.GetWindows(), [](ShortCutWin& rkBar) { rkBar.UpdateKeyLabels(); });
}

void InstallGameQuickSlotWindows()
{
    // What the bars take from the state.
    ShortCutServices& rkServices = GetShortCutServices();
    rkServices.kLayoutRecord = [](uint32_t uiRecord) -> uint8_t* {
        if (uiRecord >= kQsLayoutRecords)
            return nullptr;
        auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
        const size_t uiAt = QuickSlotLayoutByte(uiRecord, QuickSlotBarField::kSlotCount);
        return uiAt + 3 <= rkLayout.size() ? rkLayout.data() + uiAt : nullptr;
    };
    rkServices.kUseItemEntry = [](PgEventSink* pkOwner, uint32_t uiEntry) {
        if (auto* pkState = dynamic_cast<GameFrameWork*>(pkOwner))
            pkState->QuickSlots().UseShortCut(uiEntry, 1);
    };
    rkServices.kUseAction = [](PgEventSink* pkOwner, const ActionShortcut& kEntry) {
        if (auto* pkState = dynamic_cast<GameFrameWork*>(pkOwner))
            pkState->QuickSlots().UseActionShortcut(kEntry);
    };
    rkServices.kRunActionCommand = [](uint32_t uiSourceIndex, PgEventSink* pkReceiver) {
        // Run for the in-game state (the mount window's feed): the bag item of the source slot is
        // used, and the server's answer comes as the item-use result.
        if (auto* pkState = dynamic_cast<GameFrameWork*>(pkReceiver))
            return UseBagItem(pkState, uiSourceIndex);
        ReportSeam("Quick-slot items that need a server step");
        return false;
    };

    // The cool-down slot registry ends with the windows.
    GameSeams& rkSeams = GetGameSeams();
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kClearCoolDownSlots)
        {
            ClearCoolTimeSlots();
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
