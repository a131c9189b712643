/*
 * Adds the academy's own rules to the shared storage window: who may take items or money out, when
 * things may go in, and where the content comes from. Slots and money are read from
 * AcademyStorageSlots at each call, so no copy is held here. Moving money takes two steps:
 * AskDeposit or AskWithdraw opens the amount dialog, and the amount comes back through OnEvent5,
 * which sends the request.
 */
#include "client/windows/items/storage/GuildAcademyStorageWin.h"

#include "client/data/text/TextLookup.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

namespace
{
constexpr uint32_t kAcadShownKey = 1094882428;
constexpr uint32_t kAcadOtherKey = 3841517875;
// ItemInfo row bytes of the academy refusals: no trade, no storage and the further refusal.
constexpr uint32_t kAcadRefusalOffsets[3] = {269, 272, 273};

// The inventory's service mode (the owner sets the inventory window's mode).
void AcadSetAcademyServiceMode(StorageWinOwner* pkGame, int32_t iMode)
{
    if (pkGame != nullptr)
        pkGame->SetInventoryMode(iMode);
}
}  // namespace

// ---- GuildAcademyStorageWin ------------------------------------------------------------------------------

bool GuildAcademyStorageWin::LoadFromScene(PgEventSink* pkOwner, StorageWinOwner* pkGame)
{
    // The pay and draw commands passed here are the ones OnEvent5 answers by opening the amount
    // dialogs.
    return LoadPages(pkOwner, pkGame, 2, kTitleKey, kPay, kDraw);
}

ItemObject* GuildAcademyStorageWin::GetSlotItem(uint32_t uiSlot) const
{
    return AcademyStorageSlots::Get().GetSlot(uiSlot);
}

int64_t GuildAcademyStorageWin::GetStoredMoney() const
{
    return static_cast<int64_t>(AcademyStorageSlots::Get().GetMoney());
}

uint32_t GuildAcademyStorageWin::PageTooltipKey(uint32_t, bool bShown) const
{
    return bShown ? kAcadShownKey : kAcadOtherKey;
}

const StoragePagesWin::StorageRules& GuildAcademyStorageWin::Rules() const
{
    // Static because the caller gets a reference, which has to stay valid after the return.
    static const StorageRules kRules{kDragFromAcademyStorage, &AcademyLocation, kSplitCount, kAcadRefusalOffsets,
                                     kRefusedKey};
    return kRules;
}

void GuildAcademyStorageWin::PlayCloseSound()
{
    SilenceChildWindows();
    // Opening may have put the inventory into a service mode; closing has to take it back to 0.
    AcadSetAcademyServiceMode(m_pkGame, 0);
}

void GuildAcademyStorageWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kCellClick: OnCellClick(static_cast<uint32_t>(uiB)); break;
    case kCellRightClick: TakeToBag(static_cast<uint32_t>(uiB)); break;
    // Both commands ask the owner to close the window, which does not close itself.
    case 14:
    case kClose:
        if (m_pkGame != nullptr)
            m_pkGame->CloseAcademyStorageWin();
        break;
    case kFirstTab:
    // The command number carries the page: 16 selects page 0 and 17 selects page 1.
    case kFirstTab + 1: SelectPage(static_cast<uint32_t>(uiA - kFirstTab)); break;
    case kPay: AskDeposit(); break;
    case kDraw: AskWithdraw(); break;
    case kDepositAmount:
        // Here uiB is the address of a signed 64-bit amount, not a cell number as in the click
        // cases; a null address sends nothing.
        if (uiB != 0 && m_pkGame != nullptr)
            m_pkGame->SendRequest(StorageMoneyRequest(kDepositCommand, *reinterpret_cast<const int64_t*>(uiB)));
        break;
    case kWithdrawAmount:
        if (uiB != 0 && m_pkGame != nullptr)
            m_pkGame->SendRequest(StorageMoneyRequest(kWithdrawCommand, *reinterpret_cast<const int64_t*>(uiB)));
        break;
    case kSplitCount: LiftSplitCount(uiB); break;
    default: break;
    }
}

void GuildAcademyStorageWin::OnCellClick(uint32_t uiCell)
{
    // Only the guild master and the academy's master take items out.
    if (m_pkGame == nullptr || (!m_pkGame->IsGuildMaster() && !m_pkGame->IsOwnAcademyMaster()))
        return;
    ClickCell(uiCell);
}

// Sends the cell's item to the bag and then makes sure the bag is visible. The item goes first, so
// a refused move opens nothing, and the toggle runs only for a hidden inventory because it would
// close a shown one.
void GuildAcademyStorageWin::TakeToBag(uint32_t uiCell)
{
    // Narrower than OnCellClick: being the academy's master is not enough here.
    if (m_pkGame == nullptr || !m_pkGame->IsGuildMaster())
        return;
    // The bag shows where the item went.
    if (SendCellToBag(uiCell) && !m_pkGame->IsInventoryWinShown())
        m_pkGame->ToggleInventoryWin();
}

void GuildAcademyStorageWin::AskDeposit()
{
    // Outside the tournament the button does nothing and prints no message, unlike a refused
    // withdrawal.
    if (m_pkGame != nullptr && m_pkGame->IsGuildTournamentRunning())
        OpenMoneyDialog(kDepositAmount, kPayCaptionKey, kPayMessageKey);
}

void GuildAcademyStorageWin::AskWithdraw()
{
    if (m_pkGame == nullptr)
        return;
    // Checked before the dialog opens, so a refused player is told at once instead of after typing
    // an amount.
    if (!m_pkGame->IsGuildMaster())
    {
        m_pkGame->PrintSystemMessage(GetTextByHash(kNotMasterKey));
        return;
    }
    OpenMoneyDialog(kWithdrawAmount, kDrawCaptionKey, kDrawMessageKey);
}

bool GuildAcademyStorageWin::DropOnCell(const DragSlotIcon& kIcon, uint32_t uiCell)
{
    // Items go in only while the guild tournament runs.
    if (m_pkGame == nullptr || !m_pkGame->IsGuildTournamentRunning())
        return false;
    return DropItemOnCell(kIcon, uiCell);
}

GuildAcademyStorageWin* CreateGuildAcademyStorageWin(PgEventSink* pkOwner, StorageWinOwner* pkGame)
{
    return CreateGameWindow<GuildAcademyStorageWin>(pkOwner, pkGame);
}
