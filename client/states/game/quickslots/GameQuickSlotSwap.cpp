// A quick-slot bar shown in its other orientation (framework messages 130-133): the window shown
// takes the page of the one hidden, and the bar's vertical flag goes into the layout record that
// the settings save sends.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/window/UiWindowManager.h"

namespace
{
template <typename... Args>
void QuickSlotSwapCall(const std::function<void(PgWin*, Args...)>& kHook, const char* pcSeam, PgWin* pkBar,
                       Args... args)
{
    if (kHook)
        kHook(pkBar, args...);
    else
        ReportSeam(pcSeam);
}

void QuickSlotSwapSetVertical(uint32_t uiBar, bool bVertical)
{
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    rkLayout[QuickSlotLayoutByte(uiBar, QuickSlotBarField::kOrientation)] = bVertical ? 1 : 0;
    // The layout record goes to the server with the next settings save.
    ShortcutData::Get().SetModified(true);
}

// The swap itself, the same for the main bar and the extra bars.
void QuickSlotSwapWindows(PgWin* pkShow, PgWin* pkHide)
{
    const QuickSlotBarHooks& kHooks = GetQuickSlotBarHooks();
    UiWindowManager& rkUi = UiWindowManager::Get();
    QuickSlotSwapCall(kHooks.kPrepareSwap, "Quick-slot bar swap preparation", pkShow);
    int32_t iPage = 1;
    if (rkUi.IsOpen(pkHide))
    {
        if (kHooks.kGetPage)
            iPage = kHooks.kGetPage(pkHide);
        else
            ReportSeam("Quick-slot bar pages of a swap");
        rkUi.CloseWindow(pkHide);
    }
    if (rkUi.IsOpen(pkShow))
    {
        rkUi.CloseWindow(pkShow);
    }
    else
    {
        rkUi.OpenWindow(pkShow);
        QuickSlotSwapCall(kHooks.kSetPage, "Quick-slot bar pages of a swap", pkShow, iPage);
        QuickSlotSwapCall(kHooks.kLayOut, "Quick-slot bar layout after a swap", pkShow);
    }
    QuickSlotSwapCall(kHooks.kRefreshSlots, "Quick-slot bar slots", pkShow);
}
} // namespace

void GameFrameWork::SwapShortCutBar(PgWin* pkShow, PgWin* pkHide)
{
    if (pkShow == nullptr || pkHide == nullptr)
        return;
    QuickSlotSwapSetVertical(0, pkHide == m_kWindows.m_pkShortCutWin);
    QuickSlotSwapWindows(pkShow, pkHide);
}

void GameFrameWork::SwapShortCutSubBar(PgWin* pkShow, PgWin* pkHide)
{
    if (pkShow == nullptr || pkHide == nullptr)
        return;
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        PgWin* pkHorizontal = m_kWindows.m_apkShortCutSubWin[i];
        PgWin* pkVertical = m_kWindows.m_apkShortCutSubWinV[i];
        if (pkShow != pkHorizontal && pkShow != pkVertical)
            continue;
        QuickSlotSwapSetVertical(i + 1, pkHide == pkHorizontal);
        m_kWindows.m_abShortCutSubWinShown[i] = pkShow == pkVertical ? 1 : 0;
        QuickSlotSwapWindows(pkShow, pkHide);
        return;
    }
}
