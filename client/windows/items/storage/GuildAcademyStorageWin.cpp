#include "client/windows/items/storage/GuildAcademyStorageWin.h"

#include "client/characters/items/Inventory.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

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
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NPCBank.nif", "StorageWin", pkOwner))
        return false;
    return BuildPages(kBuild, pkOwner, pkGame, 2, kTitleKey, kPay, kDraw);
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

void GuildAcademyStorageWin::PlayCloseSound()
{
    AcadSetAcademyServiceMode(m_pkGame, 0);
}

void GuildAcademyStorageWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kCellClick: OnCellClick(static_cast<uint32_t>(uiB)); break;
    case kCellRightClick: TakeToBag(static_cast<uint32_t>(uiB)); break;
    case 14:
    case kClose:
        if (m_pkGame != nullptr)
            m_pkGame->CloseAcademyStorageWin();
        break;
    case kFirstTab:
    case kFirstTab + 1: SelectPage(static_cast<uint32_t>(uiA - kFirstTab)); break;
    case kPay: AskDeposit(); break;
    case kDraw: AskWithdraw(); break;
    case kDepositAmount:
        if (uiB != 0 && m_pkGame != nullptr)
            m_pkGame->SendRequest(StorageMoneyRequest(kDepositCommand, *reinterpret_cast<const int64_t*>(uiB)));
        break;
    case kWithdrawAmount:
        if (uiB != 0 && m_pkGame != nullptr)
            m_pkGame->SendRequest(StorageMoneyRequest(kWithdrawCommand, *reinterpret_cast<const int64_t*>(uiB)));
        break;
    case kSplitCount:
    {
        const uint32_t uiSlot = m_usPending & 0x3FF;
        if (uiB == 0 || GetSlotItem(uiSlot) == nullptr)
            break;
        LiftItem(kDragFromAcademyStorage, uiSlot, static_cast<uint32_t>(uiB));
        m_bSplitDrag = true;
        break;
    }
    default: break;
    }
}

void GuildAcademyStorageWin::OnCellClick(uint32_t uiCell)
{
    if (uiCell >= kCellsPerPage || m_pkGame == nullptr)
        return;
    if (!m_pkGame->IsGuildMaster() && !m_pkGame->IsOwnAcademyMember())
        return;
    const uint32_t uiSlot = m_uiPage * kCellsPerPage + uiCell;
    const ItemObject* pkItem = GetSlotItem(uiSlot);
    if (pkItem == nullptr)
        return;
    if (m_pkGame->IsShiftHeld())
    {
        if (pkItem->GetCount() >= 2)
        {
            m_usPending = AcademyLocation(uiSlot);
            m_pkGame->OpenCalculatorWin(this, kSplitCount, pkItem->GetCount() - 1, kSplitCaptionKey, 2);
        }
        return;
    }
    LiftItem(kDragFromAcademyStorage, uiSlot, pkItem->GetCount());
    m_bSplitDrag = false;
}

void GuildAcademyStorageWin::TakeToBag(uint32_t uiCell)
{
    if (uiCell >= kCellsPerPage || m_pkGame == nullptr || !m_pkGame->IsGuildMaster())
        return;
    const uint32_t uiSlot = m_uiPage * kCellsPerPage + uiCell;
    const ItemObject* pkItem = GetSlotItem(uiSlot);
    if (pkItem == nullptr || UiWindowManager::Get().GetDrag() != nullptr || !HasInfoRow(pkItem->GetItemId()))
        return;
    const int32_t iBagSlot = Inventory::Get().FindBagSlotForItem(*pkItem);
    if (iBagSlot < 0)
    {
        m_pkGame->PrintSystemMessage(GetTextByHash(kBagFullKey));
        return;
    }
    m_pkGame->SendRequest(ItemSlotPairRequest(AcademyLocation(uiSlot), BagLocation(static_cast<uint32_t>(iBagSlot))));
    m_pkGame->PlayItemSound(pkItem->GetItemId());
    if (!m_pkGame->IsInventoryWinShown())
        m_pkGame->ToggleInventoryWin();
}

void GuildAcademyStorageWin::AskDeposit()
{
    if (m_pkGame != nullptr && m_pkGame->IsGuildTournamentRunning())
        OpenMoneyDialog(kDepositAmount, kPayCaptionKey, kPayMessageKey);
}

void GuildAcademyStorageWin::AskWithdraw()
{
    if (m_pkGame == nullptr)
        return;
    if (!m_pkGame->IsGuildMaster())
    {
        m_pkGame->PrintSystemMessage(GetTextByHash(kNotMasterKey));
        return;
    }
    OpenMoneyDialog(kWithdrawAmount, kDrawCaptionKey, kDrawMessageKey);
}

bool GuildAcademyStorageWin::DropOnCell(const DragSlotIcon& kIcon, uint32_t uiCell)
{
    if (m_pkGame == nullptr || uiCell >= kCellsPerPage || !m_pkGame->IsGuildTournamentRunning())
        return false;
    if (kIcon.m_iKind != kDragFromBag && kIcon.m_iKind != kDragFromAcademyStorage)
        return false;
    const uint16_t usDestination = AcademyLocation(m_uiPage * kCellsPerPage + uiCell);
    const uint32_t uiSource = static_cast<uint32_t>(kIcon.m_auiValues[0]);
    const bool bFromBag = kIcon.m_iKind == kDragFromBag;
    const ItemObject* pkItem = bFromBag ? Inventory::Get().GetItem(kInvBag, uiSource) : GetSlotItem(uiSource);
    if (pkItem == nullptr)
        return false;
    const uint16_t usSource = bFromBag ? BagLocation(uiSource) : AcademyLocation(uiSource);
    uint32_t uiSplit = 0;
    if (bFromBag)
        uiSplit = m_pkGame->GetCalculatorValue();
    else if (m_bSplitDrag)
        uiSplit = static_cast<uint32_t>(kIcon.m_auiValues[3]);
    m_bSplitDrag = false;
    if (uiSplit > 0 && pkItem->GetCount() > 1)
    {
        m_pkGame->SendRequest(ItemSlotPairCountRequest(usSource, usDestination, uiSplit));
        m_pkGame->PlayItemSound(pkItem->GetItemId());
        return true;
    }
    if (bFromBag)
    {
        for (uint32_t uiOffset : kAcadRefusalOffsets)
            if (InfoByte(pkItem->GetItemId(), uiOffset) != 0)
            {
                m_pkGame->PrintSystemMessage(GetTextByHash(kRefusedKey));
                return false;
            }
        if (IsDated(*pkItem))
        {
            m_pkGame->PrintSystemMessage(GetTextByHash(kDatedRefusedKey));
            return false;
        }
    }
    m_pkGame->PlayItemSound(pkItem->GetItemId());
    if (usSource == usDestination)
        return false;
    m_pkGame->SendRequest(ItemSlotPairRequest(usSource, usDestination));
    return true;
}

GuildAcademyStorageWin* CreateGuildAcademyStorageWin(PgEventSink* pkOwner, StorageWinOwner* pkGame)
{
    return CreateGameWindow<GuildAcademyStorageWin>(pkOwner, pkGame);
}
