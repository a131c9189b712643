/*
 * Ties the guild academy's controller, selection node and windows to the in-game state.
 * InstallGameAcademy fills their hooks and chains itself into the window events and the game
 * steps. The step that sets up listener managers stores the state and creates the controller and
 * node; the matching release step lets them go and clears the state. Hooks that need the state
 * read it from that shared pointer, so they do nothing outside the world. ShowAcademyStorage
 * separately decides whether arriving storage contents open a window or only answer a compensation
 * window's request.
 */
#include "client/states/game/academy/GameAcademy.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/academy/GuildAcademyInstall.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/guild/GuildWin.h"

#include <set>

namespace
{
// The in-game state between entering and leaving the world.
GameFrameWork* s_pkAcademyState = nullptr;

// Null outside the world, before the page is made or when the window is of another type, so
// callers need one check.
GuildAcademyWin* AcademyPage()
{
    return s_pkAcademyState != nullptr ? dynamic_cast<GuildAcademyWin*>(s_pkAcademyState->GetWindows().m_pkGuildAcademyWin)
                                       : nullptr;
}

// The academy's windows close on Escape: the selection window, the controller's six windows and
// the academy page's notice editor (a window not made yet enters as null, which Escape skips).
void InsertAcademyEscapeWindows(GameWindows& rkWindows)
{
    std::set<PgWin*>& rkSet = rkWindows.m_kCloseOnEscapeWins;
    // The controller's getters are called only while it exists; otherwise null goes in for all
    // six, which the set keeps once.
    const bool bController = GetGuildAcademyController() != nullptr;
    rkSet.insert(GetGuildAcademySelectWin());
    for (PgWin* (*pfnGet)() : {&GetGuildAcademyMenuWin, &GetGuildAcademyRankingWin, &GetGuildAcademyHonorWin,
                               &GetGuildAcademyMoneyCompensationWin, &GetGuildAcademyItemCompensationWin,
                               &GetGuildAcademyStorageWin})
        rkSet.insert(bController ? pfnGet() : nullptr);
    auto* pkPage = dynamic_cast<GuildAcademyWin*>(rkWindows.m_pkGuildAcademyWin);
    rkSet.insert(pkPage != nullptr ? static_cast<PgWin*>(pkPage->GetNoticeEditor()) : nullptr);
}

void AddNpcWindow(PgWin* pkWin)
{
    // Windows handed over outside the world are dropped, and nothing here filters duplicates.
    if (s_pkAcademyState != nullptr && pkWin != nullptr)
        s_pkAcademyState->GetWindows().m_kNpcServiceWins.push_back(pkWin);
}

void PrintThroughState(const char* pcText)
{
    if (s_pkAcademyState != nullptr && pcText != nullptr)
        s_pkAcademyState->PrintSystemMessage(pcText);
}

bool AcademyWinShown(const PgWin* pkWin)
{
    // Visible alone is not enough: the window manager must also have it open.
    return pkWin != nullptr && pkWin->IsVisible() && UiWindowManager::Get().IsOpen(pkWin);
}

// The academy storage window (the academy controller's) is open.
bool AcademyStorageWinOpen()
{
    return AcademyWinShown(GetGuildAcademyStorageWin());
}

void EnterAcademy(GameFrameWork* pkState)
{
    // Set first: AddNpcWindow, the controller's and the node's hook, drops any window that arrives
    // while this is null.
    s_pkAcademyState = pkState;
    CreateGuildAcademyController(pkState);
    GetOrCreateGuildAcademySelectNode(pkState);
}

void LeaveAcademy()
{
    // The academy storage goes with the state's windows (a new controller makes its own).
    PgWin* pkStorage = GetGuildAcademyStorageWin();
    // Done before the controller is released, and only if the manager still knows the window, so
    // one already destroyed is not destroyed again.
    if (pkStorage != nullptr && UiWindowManager::Get().IsAlive(pkStorage))
        UiWindowManager::Get().DestroyWindow(pkStorage);
    ReleaseGuildAcademyController();
    ReleaseGuildAcademySelectNode();
    // Reset so that a pending join does not carry over to the next entry.
    AcademyJoinPending() = false;
    s_pkAcademyState = nullptr;
}
}  // namespace

// The academy storage contents (38/110): the item compensation window marks its stored items;
// contents that it or the money compensation table asked for themselves open no storage window.
void GameItems::ShowAcademyStorage()
{
    if (auto* pkItems = dynamic_cast<GuildAcademyItemCompensation*>(GetGuildAcademyItemCompensationWin()))
    {
        // Marked before the request check, so the marks follow the new contents whoever asked for
        // them.
        pkItems->MarkStoredItems();
        if (pkItems->IsStorageRequested())
        {
            // One reply uses up one request. If both windows asked, this reply clears the item
            // window's flag, the next clears the money window's, and a third opens the storage
            // window.
            pkItems->ClearStorageRequest();
            return;
        }
    }
    if (auto* pkMoney = dynamic_cast<GuildAcademyMoneyCompensation*>(GetGuildAcademyMoneyCompensationWin());
        pkMoney != nullptr && pkMoney->IsStorageRequested())
    {
        pkMoney->ClearStorageRequest();
        return;
    }
    OpenAcademyStorageWin();
}

// Drops both pending requests without showing anything, so the next contents to arrive open the
// storage window unless they are asked for again.
void GameItems::EndAcademyStorageRequests()
{
    if (auto* pkItems = dynamic_cast<GuildAcademyItemCompensation*>(GetGuildAcademyItemCompensationWin()))
        pkItems->ClearStorageRequest();
    if (auto* pkMoney = dynamic_cast<GuildAcademyMoneyCompensation*>(GetGuildAcademyMoneyCompensationWin()))
        pkMoney->ClearStorageRequest();
}

// Call once: a second call would chain a second step receiver in front of the first, and entering
// would run EnterAcademy twice.
void InstallGameAcademy()
{
    InstallGuildAcademy();
    GuildAcademyController::GetHooks().kAddStateWindow = AddNpcWindow;
    GuildAcademyController::GetHooks().kShowInventory = [] {
        // Toggling would close an inventory that is already shown, so it is called only when
        // hidden.
        if (s_pkAcademyState != nullptr && !s_pkAcademyState->Items().IsInventoryWinShown())
            s_pkAcademyState->Interface().ToggleInventoryWin();
    };
    GuildAcademySelectNode::AddStateWindowHook() = AddNpcWindow;

    AcademyRequestHooks& rkRequests = GetAcademyRequestHooks();
    rkRequests.kPrint = PrintThroughState;
    rkRequests.kRefreshAcademyWin = [] {
        if (GuildAcademyWin* pkPage = AcademyPage())
            pkPage->Refresh();
    };

    AcademyWindowHooks& rkWindows = GetAcademyWindowHooks();
    rkWindows.kPrint = PrintThroughState;
    rkWindows.kCloseSocialTab = [] {
        if (s_pkAcademyState != nullptr)
            s_pkAcademyState->Social().CloseSocialTabWin();
    };
    rkWindows.kCommunityTab = [](int32_t iTab) {
        if (s_pkAcademyState != nullptr)
            s_pkAcademyState->Social().PostCommunityTabEvent(static_cast<uint32_t>(iTab));
    };
    rkWindows.kBringFriendAddToFront = [] {
        if (s_pkAcademyState != nullptr)
            s_pkAcademyState->Social().BringFriendAddWinToFront();
    };
    rkWindows.kWhisper = [](const char* pcName) {
        if (s_pkAcademyState != nullptr)
            s_pkAcademyState->Social().StartWhisper(pcName);
    };
    rkWindows.kPartyInvite = [](const char* pcName) {
        if (s_pkAcademyState != nullptr)
            s_pkAcademyState->SendPartyInvite(pcName);
    };
    rkWindows.kWheelScroll = [](SlideListWin* pkList, SlideBarWin* pkBar) {
        if (s_pkAcademyState != nullptr)
            s_pkAcademyState->ListWheelScroll(pkList, pkBar);
    };
    rkWindows.kOpenGuildNpcMenuAt = [](int32_t iX, int32_t iY) {
        GuildTournamentMode* pkMode = GetGuildTournamentMode();
        PgWin* pkMenu = pkMode != nullptr ? pkMode->GetWindow(GuildModeWindow::kNpcMenu) : nullptr;
        if (pkMenu == nullptr)
            return;
        // Moved even when already open; only a hidden or closed menu is opened.
        pkMenu->SetPosition(iX, iY);
        if (!pkMenu->IsVisible() || !UiWindowManager::Get().IsOpen(pkMenu))
            UiWindowManager::Get().OpenWindow(pkMenu);
    };

    rkWindows.kStorageShown = AcademyStorageWinOpen;


    // Event 69: the academy page rebuilt.
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    // Kept so that operations other than the academy refresh still reach the earlier receiver.
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kAcademyRefresh)
        {
            // Uses the event's own state, not the stored one; without an academy page the
            // operation still ends here.
            if (auto* pkPage = pkState != nullptr ? dynamic_cast<GuildAcademyWin*>(pkState->GetWindows().m_pkGuildAcademyWin) : nullptr)
                pkPage->Refresh();
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };

    GameSeams& kSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // Handled steps are still passed on, so that other parts can act on the same step. With no
        // earlier receiver they are therefore reported too, although the academy's share has run.
        if (eStep == GameStep::kListenerManagers)
            EnterAcademy(pkState);
        else if (eStep == GameStep::kReleaseListenerManagers)
            LeaveAcademy();
        else if (eStep == GameStep::kListenerEscapeWindows && pkState != nullptr)
            InsertAcademyEscapeWindows(pkState->GetWindows());
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
