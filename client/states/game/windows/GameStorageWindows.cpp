// GameItems as the owner of the money dialogs and the storage windows, and the receivers
// that feed them: the storage list of a bank NPC (15/8), single storage items (12/1 to storage
// and academy locations), the academy storage (38/110) and the windows' refreshes.
#include "client/states/game/windows/GameStorageWindows.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/data/text/TextLookup.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/controls/CalculatorWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/GuildAcademyStorageWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/os/ByteReader.h"

namespace
{
// Scan codes of the two shift keys, in the numbering that NiInputKeyboard::IsKeyDown is asked with
// in IsShiftHeld.
constexpr uint32_t kStorageKeyLeftShift = 0x2A;
constexpr uint32_t kStorageKeyRightShift = 0x36;
// A kRefreshStorage event names its storage in uiA: 0 refreshes the academy window, 6 the bank
// window. Another value goes on to the handler installed before.
constexpr uint32_t kStorageAcademyType = 0;
constexpr uint32_t kStorageBankType = 6;
// The service mode written to GameNpc::ServicePairing while the academy storage is in use. It has
// to stay distinct from the 1 and 2 that the NPC windows write and from 0, which the closing
// methods write.
constexpr int32_t kStorageAcademyMode = 5;

// The academy storage window the academy controller made for the in-game state (null without the
// controller or when its window could not be made).
GuildAcademyStorageWin* AcademyStorageWin()
{
    // The cast gives null for a missing window and for one of another class, so a caller needs a
    // single null test.
    return dynamic_cast<GuildAcademyStorageWin*>(GetGuildAcademyStorageWin());
}

// Every shown window of the class refreshes its cells.
template <class T>
void RefreshShownStorage()
{
    // Walks the open list rather than the state's window set, so a storage window that is not open
    // is skipped.
    for (PgWin* pkOpen : UiWindowManager::Get().GetOpenList())
        if (auto* pkWin = dynamic_cast<T*>(pkOpen))
            pkWin->Refresh();
}
}  // namespace

// ---- Owner of the money dialogs and the storage windows -------------------------------------------------

void GameItems::OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                  uint32_t uiFlag)
{
    // A dialog that was not made and one of another class both end up null here; the request is
    // then reported and dropped, and pkAnswerTo gets no answer.
    auto* pkCalc = dynamic_cast<CalculatorWin*>(m_rkGame.GetWindows().m_pkCalculatorWin);
    if (pkCalc == nullptr)
    {
        ReportSeam("Count dialog");
        return;
    }
    // Everything the dialog needs is stored before OpenModal shows it. The target and command say
    // who gets the answer, and the opener word keeps uiFlag until GetCalculatorFlag reads it back.
    pkCalc->m_pkTarget = pkAnswerTo;
    pkCalc->m_uiArgument = uiCommand;
    pkCalc->m_uiOpenerWord = uiFlag;
    pkCalc->m_uiMaximum = uiMaximum;
    // The amount starts at the maximum: with uiMaximum 20 the dialog opens showing 20.
    pkCalc->WriteAmount(uiMaximum);
    if (UiLabel* pkCaption = pkCalc->GetUpperLine())
        pkCaption->SetText(GetTextByHash(uiCaptionKey));
    const UiWindowManager& kUi = UiWindowManager::Get();
    // Centres the dialog on the pointer. With the pointer at 400, 300 and a dialog of 200 by 100,
    // its corner goes to 300, 250.
    pkCalc->SetPosition(kUi.GetPointerX() - pkCalc->GetWidth() / 2, kUi.GetPointerY() - pkCalc->GetHeight() / 2);
    UiWindowManager::Get().OpenModal(pkCalc);
}

// A result of 0 can mean an amount of 0 or no dialog at all; HasCalculatorWin tells the two apart.
uint32_t GameItems::GetCalculatorValue() const
{
    const auto* pkCalc = dynamic_cast<const CalculatorWin*>(m_rkGame.GetWindows().m_pkCalculatorWin);
    return pkCalc != nullptr ? pkCalc->GetValue() : 0;
}

// Asks whether the dialog exists, not whether it is open.
bool GameItems::HasCalculatorWin() const
{
    return dynamic_cast<const CalculatorWin*>(m_rkGame.GetWindows().m_pkCalculatorWin) != nullptr;
}

// Hands back the uiFlag given to OpenCalculatorWin, cast to 32 bits, or 0 without a dialog.
uint32_t GameItems::GetCalculatorFlag() const
{
    const auto* pkCalc = dynamic_cast<const CalculatorWin*>(m_rkGame.GetWindows().m_pkCalculatorWin);
    return pkCalc != nullptr ? static_cast<uint32_t>(pkCalc->m_uiOpenerWord) : 0;
}

bool GameItems::IsShiftHeld() const
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    // Without a keyboard neither shift key counts as held.
    return pkKeyboard != nullptr &&
           (pkKeyboard->IsKeyDown(kStorageKeyLeftShift) || pkKeyboard->IsKeyDown(kStorageKeyRightShift));
}

void GameItems::CloseAcademyStorageWin()
{
    if (PgWin* pkWin = GetGuildAcademyStorageWin())
        UiWindowManager::Get().CloseWindow(pkWin);
    // The mode is reset even when there is no academy window, so the inventory does not stay in
    // academy mode. The inventory window itself is left as it is.
    GameNpc::ServicePairing() = 0;
}

bool GameItems::IsInventoryWinShown() const
{
    const PgWin* pkWin = m_rkGame.GetWindows().m_pkInventoryWin;
    // Being in the open list is not enough, since an open window can be hidden through SetVisible.
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

void GameItems::SetInventoryMode(int32_t iMode)
{
    // GameItems keeps no mode of its own: this writes the same variable that the NPC windows set
    // and reset.
    GameNpc::ServicePairing() = iMode;
}

// The guild's standing as the guild controllers keep it; without a controller (outside the
// in-game state) the player stands outside the guild.
bool GameItems::IsGuildMaster() const
{
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    return pkInfo != nullptr && pkInfo->IsGuildMaster();
}

bool GameItems::IsOwnAcademyMaster() const
{
    const academy::GuildAcademyData* pkAcademy = GetGuildAcademyData();
    // Without academy data the answer is false, so a caller needs no null test of its own.
    return pkAcademy != nullptr && pkAcademy->IsOwnCharMaster();
}

bool GameItems::IsGuildTournamentRunning() const
{
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    return pkInfo != nullptr && pkInfo->IsRunning();
}

void GameItems::OpenMoneyWin(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand,
                             const char* pcMessage, const char* pcCaption)
{
    auto* pkMoney = dynamic_cast<MoneyWin*>(m_rkGame.GetWindows().m_pkMoneyWin);
    if (pkMoney == nullptr)
        return;
    pkMoney->Open(pkAnswerTo, uiOkCommand, uiCancelCommand, pcMessage);
    // SetCaption is skipped for a null caption, which leaves the dialog with the caption it has
    // after Open.
    if (pcCaption != nullptr)
        pkMoney->SetCaption(pcCaption);
}

void GameItems::OpenAcademyStorageWin()
{
    PgWin* pkWin = GetGuildAcademyStorageWin();
    if (pkWin == nullptr)
        return;
    // Set after the null test, so a missing academy window does not leave the inventory in a mode
    // without its partner. It is also in place before either window opens.
    GameNpc::ServicePairing() = kStorageAcademyMode;
    // An inventory that is already shown is not opened a second time.
    if (m_rkGame.GetWindows().m_pkInventoryWin != nullptr && !IsInventoryWinShown())
        UiWindowManager::Get().OpenWindow(m_rkGame.GetWindows().m_pkInventoryWin);
    // The page is reset before the window opens, so the storage does not appear on the page last
    // viewed. A window of another class is still opened, without the reset.
    if (GuildAcademyStorageWin* pkStorage = AcademyStorageWin())
        pkStorage->ResetPage();
    UiWindowManager::Get().OpenWindow(pkWin);
}

// ---- What the item windows share with the state's other owners -------------------------------------------

void GameItems::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameItems::PrintSystemMessage(const char* pcText)
{
    m_rkGame.PrintSystemMessage(pcText);
}

void GameItems::ClearEscapeUnhandled()
{
    m_rkGame.ClearEscapeUnhandled();
}

void GameItems::PlayItemSound(uint16_t usItemId)
{
    m_rkGame.PlayItemSound(usItemId);
}

void GameItems::ToggleInventoryWin()
{
    // In spite of the name this path opens the inventory and does not close it;
    // GameInterface::ToggleInventory is the one that does both.
    m_rkGame.Interface().ToggleInventoryWin();
}

void SetBankStorageItem(uint32_t uiSlot, ItemObject* pkItem)
{
    // SetSlot takes the item first and the slot second, the reverse of this function's parameters.
    StorageSlots::Get().SetSlot(pkItem, uiSlot);
}

void SetAcademyStorageItem(uint32_t uiSlot, ItemObject* pkItem)
{
    AcademyStorageSlots::Get().SetSlot(pkItem, uiSlot);
}

bool ReadBankStorageList(std::span<const uint8_t> kBody)
{
    // A window already open shows the new contents at once.
    const bool bRead = StorageSlots::Get().ReadStorageMessage(ByteReader(kBody.data(), kBody.size()));
    // The refresh also runs when the read failed, so shown windows match whatever the table holds
    // by then. The result is kept in bRead for the caller.
    RefreshShownStorage<StorageWin>();
    return bRead;
}

// ---- Installation -------------------------------------------------------------------------------------

void InstallGameStorageWindows()
{
    GameMessageWindowSeams& rkSeams = GetGameMessageWindowSeams();
    // The earlier handler is copied before kEvent is overwritten, and the lambda holds that copy.
    // Events other than the two storage refreshes thus still reach it; without an earlier handler
    // they are reported by name.
    auto kNextEvent = rkSeams.kEvent;
    rkSeams.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kRefreshStorage && uiA == kStorageBankType)
            RefreshShownStorage<StorageWin>();
        else if (eEvent == GameWindowEvent::kRefreshStorage && uiA == kStorageAcademyType)
            RefreshShownStorage<GuildAcademyStorageWin>();
        else if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}
