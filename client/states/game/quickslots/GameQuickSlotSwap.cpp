// A quick-slot bar shown in its other orientation (framework messages 130-133): the window shown
// takes the page of the one hidden, and the bar's vertical flag goes into the layout record that
// the settings save sends.
#include "client/characters/skills/ShortcutData.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/quickslot/ShortCutWin.h"

namespace
{
void QuickSlotSwapSetVertical(uint32_t uiBar, bool bVertical)
{
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    rkLayout[QuickSlotLayoutByte(uiBar, QuickSlotBarField::kOrientation)] = bVertical ? 1 : 0;
    // The layout record goes to the server with the next settings save.
    ShortcutData::Get().SetModified(true);
}

// The swap itself, the same for the main bar and the extra bars. The window shown opens on the
// page of the one hidden (page 1 when none was open), laid out for its record: its length, message
// 134, its page number and its key labels.
void QuickSlotSwapWindows(PgWin* pkShow, PgWin* pkHide)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    auto* pkShowBar = dynamic_cast<ShortCutWin*>(pkShow);
    if (pkShowBar != nullptr)
        pkShowBar->RefreshSlots();
    int32_t iPage = 1;
    if (rkUi.IsOpen(pkHide))
    {
        const auto* pkHideBar = dynamic_cast<const ShortCutWin*>(pkHide);
        iPage = pkHideBar != nullptr ? pkHideBar->GetPage() : 0;
        rkUi.CloseWindow(pkHide);
    }
    if (rkUi.IsOpen(pkShow))
    {
        rkUi.CloseWindow(pkShow);
    }
    else
    {
        rkUi.OpenWindow(pkShow);
        if (pkShowBar != nullptr)
        {
            pkShowBar->SetPage(iPage);
            pkShowBar->RestoreLength();
            pkShowBar->PostMessage134();
            pkShowBar->UpdatePageLabel();
            pkShowBar->UpdateKeyLabels();
        }
    }
    if (pkShowBar != nullptr)
        pkShowBar->RefreshSlots();
}
} // namespace

void GameQuickSlots::SwapShortCutBar(PgWin* pkShow, PgWin* pkHide)
{
    if (pkShow == nullptr || pkHide == nullptr)
        return;
    QuickSlotSwapSetVertical(0, pkHide == m_rkGame.GetWindows().m_pkShortCutWin);
    QuickSlotSwapWindows(pkShow, pkHide);
}

void GameQuickSlots::SwapShortCutSubBar(PgWin* pkShow, PgWin* pkHide)
{
    if (pkShow == nullptr || pkHide == nullptr)
        return;
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        PgWin* pkHorizontal = m_rkGame.GetWindows().m_apkShortCutSubWin[i];
        PgWin* pkVertical = m_rkGame.GetWindows().m_apkShortCutSubWinV[i];
        if (pkShow != pkHorizontal && pkShow != pkVertical)
            continue;
        QuickSlotSwapSetVertical(i + 1, pkHide == pkHorizontal);
        m_rkGame.GetWindows().m_abShortCutSubWinShown[i] = pkShow == pkVertical ? 1 : 0;
        QuickSlotSwapWindows(pkShow, pkHide);
        return;
    }
}
