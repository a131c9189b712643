// GameTrade as the owner of the private store window: the store question and the opening of the
// own store, the browsed store as the window reads it, and the store's slot count and closing.
// (The trade handlers reach the player trade window themselves, GameTradeMsg.cpp.)
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/items/GameStoreState.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/privatestore/PrivateStoreWin.h"

#include <cstring>

namespace
{
constexpr uint32_t kStoreRefusalModeKey = 0x9B756275;
constexpr uint32_t kStoreQuestionKey = 0x42325082;
constexpr uint32_t kStoreQuestionBoxKind = 4;
constexpr uint32_t kStoreRidingKey = 0x91A68FCE;
constexpr uint32_t kStoreMovingKey = 0x9AA092C3;
constexpr uint32_t kStoreStanceKey = 0x979697D2;
// OpenOwnPrivateStore refuses with the stance text when MatchSequenceGroup returns 0 for this
// group.
constexpr int32_t kStoreIdleGroup = 100000;
constexpr int32_t kStoreWindowX = 30;
// Stored in GameNpc::ServicePairing while the store window holds the pairing.
// SetPrivateStoreWindowOpen compares against it before releasing the pairing.
constexpr int32_t kStoreInventoryMode = 3;
// Act modes of a character at rest and of one keeping a store, and how near a store must be to
// be visited.
constexpr uint8_t kStoreRestingMode = 4;
constexpr uint8_t kStoreKeepingMode = 5;
constexpr float kStoreVisitDistance = 150.0f;

// Function-local state handed out by reference, so callers both read it and assign through it.
// AskOpenPrivateStore sets it once the box exists; the kOpenPrivateStore and
// kClearPrivateStoreQuestion operations reset it. While it is true no second question box is made.
bool& StoreQuestionOpen()
{
    static bool s_bOpen = false;
    return s_bOpen;
}

bool& StoreWindowOpen()
{
    static bool s_bOpen = false;
    return s_bOpen;
}

// A window counts as shown only when the manager has it open and it is visible as well; a null
// pointer counts as not shown, so callers pass window members without checking them.
bool IsShown(const PgWin* pkWin)
{
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}
}  // namespace

// ---- Owner of the private store window ----------------------------------------------------------------

PrivateStoreWin* GameTrade::GetPrivateStoreWin() const
{
    // The frame keeps the window as a plain PgWin, so the cast yields null both when there is no
    // window and when it is of another type. Callers must test the result.
    return dynamic_cast<PrivateStoreWin*>(m_rkGame.GetWindows().m_pkPrivateStoreWin);
}

// The shared store state is cleared even when no store window exists; the window is told only if
// there is one.
void GameTrade::ClosePrivateStore()
{
    GameStoreState::Get().bOwnStoreOpen = false;
    if (PrivateStoreWin* pkWin = PrivateStoreWin::GetCurrent())
        pkWin->SetStoreOpen(false);
}

// The caption key goes through as a key here, whereas OpenStoreMoneyDialog looks its two texts up
// before passing them on.
void GameTrade::OpenStoreCountDialog(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey)
{
    m_rkGame.Items().OpenCalculatorWin(pkAnswerTo, uiCommand, uiMaximum, uiCaptionKey, 0);
}

void GameTrade::OpenStoreMoneyDialog(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand,
                                     uint32_t uiMessageKey, uint32_t uiCaptionKey)
{
    m_rkGame.Items().OpenMoneyWin(pkAnswerTo, uiOkCommand, uiCancelCommand, GetTextByHash(uiMessageKey),
                                  GetTextByHash(uiCaptionKey));
}

// Fills the view from the shared store state. On false the view is left untouched, so the caller
// must not read it. The item is passed as a raw pointer taken from the slot's smart pointer: the
// view does not own it and must not be kept beyond the slot's hold on the item.
bool GameTrade::GetBrowsedStoreSlot(uint32_t uiSlot, PrivateStoreSlotView& rkView) const
{
    const StoreSlotState* pkSlot = GameStoreState::Get().GetSlot(uiSlot);
    if (pkSlot == nullptr)
        return false;
    rkView.pkItem = pkSlot->spItem.get();
    rkView.ullPrice = pkSlot->ullPrice;
    rkView.usCount = pkSlot->usCount;
    return true;
}

const char* GameTrade::GetBrowsedStoreTitle() const
{
    return GameStoreState::Get().GetTitle();
}

uint16_t GameTrade::GetBrowsedStoreOwner() const
{
    return GameStoreState::Get().usBrowsedHandle;
}

// Reads the same request timers that SendStoreRefresh and SendStoreBuy hand to their request
// builders.
bool GameTrade::IsStoreBrowseReady() const
{
    return m_rkGame.GetRequestTimers().bStoreReplied;
}

void GameTrade::SendStoreRefresh()
{
    m_rkGame.SendRequest(
        BuildDept26Cmd10(GameStoreState::Get().usBrowsedHandle, m_rkGame.Action().NowMs(), m_rkGame.GetRequestTimers()));
}

void GameTrade::SendStoreBuy(uint8_t ucSlot, uint16_t usCount)
{
    m_rkGame.SendRequest(
        BuildDept26Cmd13(GameStoreState::Get().usBrowsedHandle, ucSlot, usCount, m_rkGame.GetRequestTimers()));
}

// Runs in a fixed order: stop automatic movement, check that the character may keep a store, build
// the request, remember the sign, then send the opening followed by the position. Each refusal
// returns before anything is sent.
void GameTrade::OpenOwnPrivateStore(uint8_t ucKind, const uint8_t (&aucName)[30],
                                    const std::vector<PrivateStoreOffer>& kOffers)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    // Auto-run and following are ended ahead of the checks, so they stay ended even when a check
    // below then refuses the store.
    if (m_rkGame.Action().IsAutoRun())
    {
        m_rkGame.Action().SetAutoRun(false);
        pkMain->StopMove(1);
    }
    if (m_rkGame.Action().GetFollowTarget() != nullptr)
    {
        pkMain->StopMove(1);
        m_rkGame.Action().FollowCharacter(nullptr, false);
    }
    if (pkMain->IsRiding())
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kStoreRidingKey));
        return;
    }
    // Modes 4 and 5 are exempt from the moving refusal. A moving character in mode 4 therefore
    // gets the stance text from the next check instead, and one in mode 5 goes on to the sequence
    // group test.
    if (pkMain->IsMoving() && pkMain->GetActMode() != 4 && pkMain->GetActMode() != 5)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kStoreMovingKey));
        return;
    }
    if (pkMain->GetActMode() == 4 || pkMain->MatchSequenceGroup(kStoreIdleGroup) == 0)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kStoreStanceKey));
        return;
    }
    std::vector<StoreEntry> kEntries;
    for (const PrivateStoreOffer& kOffer : kOffers)
    {
        StoreEntry kEntry;
        kEntry.ucStoreSlot = kOffer.ucSlot;
        kEntry.ucInventorySlot = kOffer.ucInventoryCell;
        kEntry.ulPrice = kOffer.ullPrice;
        kEntry.usCount = kOffer.usCount;
        kEntries.push_back(kEntry);
    }
    OptRequest kOpen = BuildStoreOpen(aucName, ucKind, kEntries);
    // An offer from beyond the bag abandons the opening and the position both.
    if (!kOpen)
        return;
    // The sign the own character shows once the server confirms the store.
    GameStoreState::Get().SetOwnSign(aucName, sizeof(aucName));
    // The request is moved out, so kOpen must not be used after this line.
    m_rkGame.SendRequest(std::move(kOpen));
    const NiPoint3 kPosition = pkMain->GetPosition();
    // Only x and y are sent; the height is left out.
    m_rkGame.SendRequest(BuildDept8Cmd18(kPosition.x, kPosition.y));
}

void GameTrade::SetPrivateStoreMode(uint8_t ucMode)
{
    GameStoreState::Get().ucMode = ucMode;
}

// Closing resets the service pairing only while it still holds the store's value of 3. If another
// service has taken the pairing in the meantime, its value is kept.
void GameTrade::SetPrivateStoreWindowOpen(bool bOpen)
{
    StoreWindowOpen() = bOpen;
    if (!bOpen && GameNpc::ServicePairing() == kStoreInventoryMode)
        GameNpc::ServicePairing() = 0;
}

bool GameTrade::IsStoreQuestionOpen() const
{
    return StoreQuestionOpen();
}

// Sends a request for the targeted character's store. The player must not be in mode 4 or 5, and
// the target must be another character that is in mode 5 and near enough; otherwise nothing
// happens and no text is shown.
void GameTrade::VisitTargetStore()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->GetActMode() == kStoreRestingMode || pkMain->GetActMode() == kStoreKeepingMode)
        return;
    const Char* pkTarget = CharMgr::Get().FindByHandle(pkMain->GetTargetHandle());
    if (pkTarget == nullptr || pkTarget == pkMain || pkTarget->GetActMode() != kStoreKeepingMode)
        return;
    const NiPoint3 kFrom = pkMain->GetPosition();
    const NiPoint3 kTo = pkTarget->GetPosition();
    const float fDX = kTo.x - kFrom.x;
    const float fDY = kTo.y - kFrom.y;
    // Squares are compared, which saves the root, and height does not count. The limit itself is
    // too far: offsets of 90 and 120 give 8100 + 14400 = 22500, equal to 150 squared, and are
    // refused, while 90 and 119 give 22261 and pass.
    if (fDX * fDX + fDY * fDY >= kStoreVisitDistance * kStoreVisitDistance)
        return;
    // A store window already open (another store or the own) is closed before the next one.
    if (IsShown(m_rkGame.GetWindows().m_pkPrivateStoreWin))
        UiWindowManager::Get().CloseWindow(m_rkGame.GetWindows().m_pkPrivateStoreWin);
    m_rkGame.SendRequest(BuildDept26Cmd7(pkTarget->GetHandle()));
}

// Works as a toggle: with the store window shown it closes that window, otherwise it asks the
// question. The answer comes back to the frame as message 153, 154 or 155.
void GameTrade::AskOpenPrivateStore()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->IsMetamorphosed())
        return;
    // Comes before the refusal checks, so the call is made even when the store is then refused.
    m_rkGame.Action().SelectSelf();
    if (GameAction::RefusalFlag() != 0)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kStoreRefusalModeKey));
        return;
    }
    if (m_rkGame.Action().CannotActNow())
        return;
    PgWin* pkStoreWin = m_rkGame.GetWindows().m_pkPrivateStoreWin;
    if (IsShown(pkStoreWin))
    {
        UiWindowManager::Get().CloseWindow(pkStoreWin);
        return;
    }
    if (StoreQuestionOpen())
        return;
    MessageWin* pkBox = ShowMessageWinModeless(kStoreQuestionBoxKind, "%s", GetTextByHash(kStoreQuestionKey));
    if (pkBox == nullptr)
        return;
    FrameWorkMessage kBuy;
    kBuy.auiArgs[0] = 153;
    FrameWorkMessage kSell;
    kSell.auiArgs[0] = 154;
    FrameWorkMessage kNone;
    kNone.auiArgs[0] = 155;
    pkBox->SetButtonCommands(&m_rkGame, &kBuy, &kSell, &kNone);
    // Set only after the box was really made. Setting it before the null check would leave it true
    // without a box to answer, and later questions would be blocked.
    StoreQuestionOpen() = true;
}

void GameTrade::OpenPrivateStoreWin(uint8_t ucMode)
{
    // Reset ahead of the early returns, so that an opening that is given up still lets the
    // question be asked again.
    StoreQuestionOpen() = false;
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsMetamorphosed())
        return;
    PrivateStoreWin* pkWin = GetPrivateStoreWin();
    if (pkWin == nullptr)
        return;
    // The NPC services give way to the store: each shown one closes as its own close does, ending
    // the NPC dialog with the server.
    const GameWindows& w = m_rkGame.GetWindows();
    GameNpc& rkNpc = m_rkGame.Npc();
    if (IsShown(w.m_pkNPCSoulWin))
        rkNpc.CloseNpcSoulWin();
    if (IsShown(w.m_pkNPCSkillWin))
        rkNpc.CloseNpcSkillWin();
    if (IsShown(w.m_pkItemShopWin))
        rkNpc.CloseItemShopWin(true);
    if (IsShown(w.m_pkNPCItemWin))
        rkNpc.CloseNpcItemWin();
    // The call is a toggle, so it is made only while the inventory is not shown; otherwise it
    // would close an open one.
    if (!m_rkGame.Items().IsInventoryWinShown() && m_rkGame.GetWindows().m_pkInventoryWin != nullptr)
        m_rkGame.Interface().ToggleInventoryWin();
    // Only the horizontal position is fixed; the window keeps its current height on the screen.
    pkWin->SetPosition(kStoreWindowX, pkWin->GetY());
    UiWindowManager::Get().OpenWindow(pkWin);
    StoreWindowOpen() = true;
    GameNpc::ServicePairing() = kStoreInventoryMode;
    pkWin->ClearSlots();
    pkWin->SetMode(ucMode);
}

// ---- Installation -------------------------------------------------------------------------------------

void InstallGameTradeWindows()
{
    GameSeams& rkGame = GetGameSeams();
    // The handler installed so far is copied and captured by value, since the slot is overwritten
    // on the next line. Operations not handled here, and calls without a state, go on to it with
    // their arguments unchanged.
    auto kNextOperation = rkGame.kOperation;
    rkGame.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (pkState != nullptr)
        {
            switch (eOperation)
            {
            case GameOperation::kAskOpenPrivateStore:
                pkState->Trade().AskOpenPrivateStore();
                return true;
            case GameOperation::kOpenPrivateStore:
                pkState->Trade().OpenPrivateStoreWin(static_cast<uint8_t>(uiA));
                return true;
            case GameOperation::kClearPrivateStoreQuestion:
                StoreQuestionOpen() = false;
                return true;
            default:
                break;
            }
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        // Reached only when no earlier handler was installed; the operation is reported by name
        // and false tells the caller that nobody handled it.
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };

    GameMessageWindowSeams& rkMessages = GetGameMessageWindowSeams();
    auto kNextEvent = rkMessages.kEvent;
    rkMessages.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        // This event ends here even when there is no store window, and is not passed to the
        // earlier handler; other events are passed on, or reported when there is none.
        if (eEvent == GameWindowEvent::kPrivateStoreSlots)
        {
            if (PrivateStoreWin* pkWin = PrivateStoreWin::GetCurrent())
                pkWin->SetSlotCount(uiA);
            return;
        }
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}
