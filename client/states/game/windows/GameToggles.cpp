// Opening, closing and toggling the game windows, and the NPC service windows that open with the
// inventory. Every operation does nothing for a window that does not exist.
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/protocol/GameRequests.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/npc/GameNpcShopWindows.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/windows/GameWindowOps.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/social/GameSocial.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/friends/FriendAddWin.h"
#include "client/windows/help/HelpWin.h"

namespace
{
// Stricter than IsGameWindowShown, which asks for visibility alone. A window in the open list but
// hidden counts as not shown, so a toggle opens it instead of closing it.
bool ToggleIsShown(const PgWin* pkWin)
{
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

// Shown: closed; hidden: opened.
void ToggleWindow(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return;
    // The state is read afresh from the window manager on each call, so a window closed by other
    // means toggles correctly the next time.
    if (ToggleIsShown(pkWin))
        CloseGameWindow(pkWin);
    else
        OpenGameWindow(pkWin);
}

// The inventory opened first when it is hidden (the NPC services pair with it).
void ToggleOpenInventoryFirst(PgWin* pkInventory)
{
    // An inventory already shown is left alone; this helper does not close it.
    if (pkInventory != nullptr && !ToggleIsShown(pkInventory))
        OpenGameWindow(pkInventory);
}
}  // namespace

// Returned by reference so that callers assign through it. The item shop, trainer and soul windows
// write 1, the bank storage 2 and the academy storage 5; closing a service writes 0. The value is
// shared, so the last writer decides.
int32_t& GameNpc::ServicePairing()
{
    // The inventory window's service mode: which service its clicks serve.
    return InventoryMode;
}

bool GameInterface::IsEditFocused()
{
    // Whichever window holds the focus counts; its kind is not checked.
    return UiWindowManager::Get().GetFocus() != nullptr;
}

// Sent to the zone with an empty body when an NPC service ends: ToggleCloseService and
// CloseItemUpgradeWin call it if their bSend is true.
void GameNpc::SendDept8Cmd11()
{
    m_rkGame.SendRequest(BuildEmptyRequest(8, 11, RequestRoute::Zone));
}

// ---- Toggles ----------------------------------------------------------------------------------------

void GameInterface::ToggleChargedItemWin()
{
    ToggleWindow(m_rkGame.GetWindows().m_pkChargedItemWin);
}

void GameQuests::ToggleSkillWin()
{
    ToggleWindow(m_rkGame.GetWindows().m_pkSkillWin);
}

void GameInterface::ToggleActionWin()
{
    ToggleWindow(m_rkGame.GetWindows().m_pkActionWin);
}

void GameInterface::ToggleItemMallMenuWin()
{
    ToggleWindow(m_rkGame.GetWindows().m_pkItemMallMenuWin);
}

void GameInterface::ToggleSystemWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkSystemWin;
    if (pkWin == nullptr)
        return;
    if (ToggleIsShown(pkWin))
    {
        CloseGameWindow(pkWin);
        return;
    }
    const UiWindowManager& kUi = UiWindowManager::Get();
    // Placed at the middle of the screen on each opening, so a position from an earlier opening or
    // another screen size does not carry over.
    pkWin->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.5f);
    OpenGameWindow(pkWin);
}

void GameQuests::ToggleQuestWin()
{
    ToggleWindow(m_rkGame.GetWindows().m_pkQuestWin);
}

// The argument is ignored: what happens depends on whether the window is shown.
void GameInterface::ToggleHelpWin(int32_t)
{
    // Shown, the help window closes in its own way: its browser goes with it.
    PgWin* pkWin = m_rkGame.GetWindows().m_pkHelpWin;
    // The special close needs a HelpWin that is shown. A hidden one, or a window of another class,
    // falls through to the plain toggle below.
    if (auto* pkHelp = dynamic_cast<HelpWin*>(pkWin); pkHelp != nullptr && ToggleIsShown(pkHelp))
    {
        pkHelp->CloseBrowser();
        return;
    }
    ToggleWindow(pkWin);
}

void GameInterface::ToggleShopWin()
{
    ToggleWindow(m_rkGame.GetWindows().m_pkShopWin);
}

void GameInterface::ToggleCharInfoWin()
{
    ToggleWindow(m_rkGame.GetWindows().m_pkCharInfoWin);
    // Asked after the toggle, so the tip is raised when the window has just been opened and not
    // when it was closed.
    if (ToggleIsShown(m_rkGame.GetWindows().m_pkCharInfoWin))
        m_rkGame.Hud().RaiseBeginnerTip(3);
}

void GameInterface::ToggleInventory()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkInventoryWin;
    if (pkWin == nullptr)
        return;
    // Opening goes through ToggleInventoryWin rather than OpenGameWindow, because the quest script
    // event and the beginner tip are raised there.
    if (ToggleIsShown(pkWin))
        CloseGameWindow(pkWin);
    else
        ToggleInventoryWin();
}

void GameInterface::ToggleBlockListWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkBlockListWin;
    if (pkWin == nullptr)
        return;
    // The parents are checked too, so a block list inside a hidden parent counts as hidden and is
    // opened again.
    if (pkWin->IsShownWithParents() && UiWindowManager::Get().IsOpen(pkWin))
    {
        CloseGameWindow(pkWin);
        return;
    }
    const UiWindowManager& kUi = UiWindowManager::Get();
    pkWin->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.5f);
    // A window left disabled is enabled before it opens, so the player can use it at once.
    if (!pkWin->IsEnabled())
        pkWin->SetEnabled(true);
    OpenGameWindow(pkWin);
}

// ---- Opens and closes -----------------------------------------------------------------------------------

void GameInterface::ToggleInventoryWin()
{
    // The event and the tip are raised whether or not the inventory window exists or was already
    // open; only the opening itself depends on the window.
    GetQuestScriptRunner().GetState().FireInventory();
    OpenGameWindow(m_rkGame.GetWindows().m_pkInventoryWin);
    m_rkGame.Hud().RaiseBeginnerTip(4);
}

void GameInterface::CloseInventoryWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkInventoryWin);
}

void GameInterface::OpenMakeKarisWin(bool bOpen)
{
    if (bOpen)
    {
        // The inventory is opened along with this window, but closing with bOpen false leaves the
        // inventory open.
        OpenGameWindow(m_rkGame.GetWindows().m_pkInventoryWin);
        OpenGameWindow(m_rkGame.GetWindows().m_pkMakeKarisWin);
    }
    else
        CloseGameWindow(m_rkGame.GetWindows().m_pkMakeKarisWin);
}

void GameInterface::OpenKingdomQuestWin()
{
    // Checked before anything else, so no list request goes out when there is no window to show
    // the answer.
    PgWin* pkWin = m_rkGame.GetWindows().m_pkKingdomQuestWin;
    if (pkWin == nullptr)
        return;
    OpenGameWindow(pkWin);
    // The list request carries one reserved byte (the empty 22/27 is the game-entered notice).
    const uint8_t ucReserved = 0;
    m_rkGame.SendRequest(BuildRawRequest(22, 27, RequestRoute::World, &ucReserved, sizeof(ucReserved)));
}

void GameEvents::CloseKingdomQuestWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkKingdomQuestWin);
}

// The page number is ignored; the quest window opens on whatever page it holds.
void GameQuests::OpenQuestWinPage(int32_t)
{
    OpenGameWindow(m_rkGame.GetWindows().m_pkQuestWin);
}

void GameQuests::CloseQuestWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkQuestWin);
}

void GameInterface::OpenHelpWin()
{
    OpenGameWindow(m_rkGame.GetWindows().m_pkHelpWin);
}

void GameInterface::CloseHelpWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkHelpWin);
}

void GameInterface::CloseWingStoneWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkWingStoneWin);
}

void GameInterface::OpenWingStoneMapWin()
{
    OpenGameWindow(m_rkGame.GetWindows().m_pkWingStoneMapWin);
}

void GameInterface::CloseWingStoneMapWin()
{
    // Unlike the plain closes around it, this one leaves a window alone that is open but hidden.
    if (ToggleIsShown(m_rkGame.GetWindows().m_pkWingStoneMapWin))
        CloseGameWindow(m_rkGame.GetWindows().m_pkWingStoneMapWin);
}

void GameInterface::CloseShopWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkShopWin);
}

void GameInterface::OpenActionWin()
{
    OpenGameWindow(m_rkGame.GetWindows().m_pkActionWin);
}

void GameInterface::CloseActionWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkActionWin);
}

void GameInterface::TogglePair(PgWin* pkFirst, PgWin* pkSecond)
{
    if (pkFirst == nullptr || pkSecond == nullptr)
        return;
    UiWindowManager& rkUi = UiWindowManager::Get();
    // Swaps the two windows: the shown one closes and the other takes its place. With both hidden
    // nothing happens. With both shown the first is closed and the second gets another OpenWindow
    // call, so the pair ends with the second.
    if (ToggleIsShown(pkFirst))
    {
        rkUi.CloseWindow(pkFirst);
        rkUi.OpenWindow(pkSecond);
    }
    else if (ToggleIsShown(pkSecond))
    {
        rkUi.CloseWindow(pkSecond);
        rkUi.OpenWindow(pkFirst);
    }
}

void GameSocial::BringFriendAddWinToFront()
{
    // Changes the order of the windows only; it does not open a window that is closed.
    if (m_rkGame.GetWindows().m_pkFriendAddWin != nullptr)
        UiWindowManager::Get().BringToFront(m_rkGame.GetWindows().m_pkFriendAddWin);
}

void GameSocial::CloseFriendAddWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkFriendAddWin);
}

namespace
{
// A name window (the friend or the promise request) opened with the targeted player's name in
// its input.
void OpenNameWinForTarget(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return;
    // The target is looked up by its handle each time, since the character may have gone since it
    // was targeted. Without a main character there is no target either.
    const Char* pkTarget = g_PKMAINCHAR != nullptr ? CharMgr::Get().FindByHandle(g_PKMAINCHAR->GetTargetHandle()) : nullptr;
    // The name is filled in only for another player. With an NPC, a monster, the player's own
    // character or no target, the input is not touched, and the window opens all the same.
    if (pkTarget != nullptr && pkTarget->IsPlayer() && pkTarget != g_PKMAINCHAR)
        if (auto* pkAdd = dynamic_cast<FriendAddWin*>(pkWin))
            pkAdd->SetInputText(pkTarget->GetName());
    OpenGameWindow(pkWin);
}
}  // namespace

void GameSocial::OpenFriendAddWinForTarget()
{
    OpenNameWinForTarget(m_rkGame.GetWindows().m_pkFriendAddWin);
}

void GameSocial::OpenPromiseAddWinForTarget()
{
    // The promise window gets its name through the same FriendAddWin cast as the friend window; if
    // it were of another class it would open without a name.
    OpenNameWinForTarget(m_rkGame.GetWindows().m_pkHolyPromiseAddWin);
}

void GameSocial::BringPromiseAddWinToFront()
{
    if (m_rkGame.GetWindows().m_pkHolyPromiseAddWin != nullptr)
        UiWindowManager::Get().BringToFront(m_rkGame.GetWindows().m_pkHolyPromiseAddWin);
}

void GameSocial::ClosePromiseAddWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkHolyPromiseAddWin);
}

void GameSocial::CloseBlockListWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkBlockListWin);
}

void GameInterface::OpenMysteryVaultWin()
{
    OpenGameWindow(m_rkGame.GetWindows().m_pkMysteryVaultWin);
}

void GameInterface::CloseMysteryVaultWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkMysteryVaultWin);
}

void GameInterface::OpenKeyRemappingWin()
{
    // The option page is hidden, not closed, so it stays in the open list while ToggleIsShown
    // reports it as not shown.
    if (m_rkGame.GetWindows().m_pkOptionSystemWin != nullptr)
        m_rkGame.GetWindows().m_pkOptionSystemWin->SetVisible(false);
    OpenGameWindow(m_rkGame.GetWindows().m_pkKeyRemappingWin);
}

void GameInterface::CloseWeaponTitleWin()
{
    CloseGameWindow(m_rkGame.GetWindows().m_pkWeaponTitleWin);
}

void GameInterface::OpenItemUpgradeWin()
{
    // Tested first, so without an upgrade window the item shop stays open and its service mode is
    // kept.
    if (m_rkGame.GetWindows().m_pkItemUpgradeWin == nullptr)
        return;
    // The shop and the upgrade window replace each other; OpenItemShopWin closes the upgrade
    // window in turn. The shop is closed directly here and not through CloseItemShopWin, so no
    // 8/11 is sent in between.
    CloseGameWindow(m_rkGame.GetWindows().m_pkItemShopWin);
    GameNpc::ServicePairing() = 0;
    // Each opening starts from an empty window: nothing left in the slots, no highlight or marks.
    RunGameEventWindowOp(&m_rkGame, GameEventWindowOp::kItemUpgradeReset);
    OpenGameWindow(m_rkGame.GetWindows().m_pkItemUpgradeWin);
    // Fired after the reset and the opening, so a quest script reacting to it finds the window
    // open and empty.
    GetQuestScriptRunner().GetState().FireItemUpgrade();
}

void GameInterface::CloseItemUpgradeWin(bool bSend)
{
    if (m_rkGame.GetWindows().m_pkItemUpgradeWin == nullptr)
        return;
    CloseGameWindow(m_rkGame.GetWindows().m_pkItemUpgradeWin);
    GameNpc::ServicePairing() = 0;
    // Callers pass false to close the window without sending 8/11. Without an upgrade window the
    // method has already returned and nothing is sent.
    if (bSend)
        m_rkGame.Npc().SendDept8Cmd11();
}

void GameInterface::OpenChatInputWithText(const char* pcText)
{
    // While the number input, the money or the move mode window has the focus, the chat input is
    // not opened, so it does not take the keyboard away from them.
    const PgWin* pkFocus = UiWindowManager::Get().GetFocus();
    if (pkFocus != nullptr &&
        (pkFocus == m_rkGame.GetWindows().m_pkNumberInputWin || pkFocus == m_rkGame.GetWindows().m_pkMoneyWin ||
         pkFocus == m_rkGame.GetWindows().m_pkMoveModeWin2))
        return;
    auto* pkChat = dynamic_cast<ChatDisplayWin2*>(m_rkGame.GetWindows().m_pkChatDisplayWin);
    // An input that is already active is left alone, which keeps the text the player is typing. A
    // null pcText opens an empty input.
    if (pkChat != nullptr && !pkChat->IsInputActive())
        pkChat->OpenInputWithText(pcText != nullptr ? pcText : "");
}

// ---- NPC service windows ------------------------------------------------------------------------------

void GameNpc::OpenItemShopWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkItemShopWin;
    if (pkWin == nullptr)
        return;
    // The existence of the shop was checked first, so the inventory is not opened for a service
    // that cannot be shown.
    ToggleOpenInventoryFirst(m_rkGame.GetWindows().m_pkInventoryWin);
    CloseGameWindow(m_rkGame.GetWindows().m_pkItemUpgradeWin);
    if (!ToggleIsShown(pkWin))
        OpenGameWindow(pkWin);
    // Written after the window calls, so the mode left behind is the shop's, whatever service was
    // active before.
    ServicePairing() = 1;
    // Runs also when the shop was already shown, so talking to another merchant starts from a
    // reset window too.
    ResetItemShopOnOpen(pkWin);
}

void GameNpc::OpenNpcSkillWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkNPCSkillWin;
    if (pkWin == nullptr)
        return;
    ToggleOpenInventoryFirst(m_rkGame.GetWindows().m_pkInventoryWin);
    if (!ToggleIsShown(pkWin))
        OpenGameWindow(pkWin);
    // The trainer uses the same mode as the item shop, so the mode alone does not tell which of
    // the two is open.
    ServicePairing() = 1;
    // The tab is chosen on every call, even if the window was already shown.
    SelectTrainerTabOnOpen(pkWin);
}

void GameNpc::OpenNpcSoulWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkNPCSoulWin;
    if (pkWin == nullptr)
        return;
    ToggleOpenInventoryFirst(m_rkGame.GetWindows().m_pkInventoryWin);
    if (!ToggleIsShown(pkWin))
        OpenGameWindow(pkWin);
    // Mode 1 again, as for the shop and the trainer; this window needs no further set-up after
    // opening.
    ServicePairing() = 1;
}

void GameNpc::OpenStorageWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkStorageWin;
    if (pkWin == nullptr)
        return;
    ToggleOpenInventoryFirst(m_rkGame.GetWindows().m_pkInventoryWin);
    // Each opening at an NPC starts on page 0, also while the storage is still open on another.
    if (auto* pkStorage = dynamic_cast<StorageWin*>(pkWin))
        pkStorage->ResetPage();
    if (!ToggleIsShown(pkWin))
        OpenGameWindow(pkWin);
    // The bank storage has a mode of its own, apart from the 1 of the shop windows and the 5 of
    // the academy storage.
    ServicePairing() = 2;
}

namespace
{
// The end of the NPC dialog (when asked), the window closed, the pairing reset.
void ToggleCloseService(GameFrameWork& rkGame, PgWin* pkWin, bool bSend)
{
    // Without the window neither the request is sent nor the mode reset, so a service that is
    // running in another window keeps its mode.
    if (pkWin == nullptr)
        return;
    // The request goes out before the window closes; CloseItemUpgradeWin does it the other way
    // round.
    if (bSend)
        rkGame.Npc().SendDept8Cmd11();
    CloseGameWindow(pkWin);
    GameNpc::ServicePairing() = 0;
}
}  // namespace

// Here the caller decides whether 8/11 is sent; the other closing methods below always ask for it.
void GameNpc::CloseItemShopWin(bool bSend)
{
    ToggleCloseService(m_rkGame, m_rkGame.GetWindows().m_pkItemShopWin, bSend);
}

void GameNpc::CloseNpcSkillWin()
{
    ToggleCloseService(m_rkGame, m_rkGame.GetWindows().m_pkNPCSkillWin, true);
}

void GameNpc::CloseNpcSoulWin()
{
    ToggleCloseService(m_rkGame, m_rkGame.GetWindows().m_pkNPCSoulWin, true);
}

// The bank storage ends with 8/11 like an NPC window. Its academy counterpart,
// CloseAcademyStorageWin, closes and resets the mode without sending it.
void GameItems::CloseStorageWin()
{
    ToggleCloseService(m_rkGame, m_rkGame.GetWindows().m_pkStorageWin, true);
}

void GameNpc::CloseNpcItemWin()
{
    ToggleCloseService(m_rkGame, m_rkGame.GetWindows().m_pkNPCItemWin, true);
}
