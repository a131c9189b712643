// The one point where the inventory hands its cells' gestures to the item actions, and the
// actions of the left click (lift the item onto the cursor, or choose the repair kit's target) and
// of a drop on a bag cell (move, split, unequip into the bag, take from the compensation page, a
// storage or the trade window, buy from a shop's list). Use, sale, deposit, store offer, equip
// and unequip live with the item actions (client/windows/items/actions).
#include "client/windows/items/inventory/InventoryWin.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"

namespace
{
// Values compared with InventoryMode. In modes 0 to 5 a bag click lifts or splits, in 6 it picks a
// repair target, and in other modes it does nothing.
constexpr int32_t kActServiceNone = 0;
constexpr int32_t kActServiceNpc = 1;
constexpr int32_t kActServicePrivateStore = 3;
constexpr int32_t kActServiceLastLift = 5;
constexpr int32_t kActServiceRepair = 6;
constexpr uint32_t kActRepairableClass = 26;
constexpr uint32_t kActActionItemClass = 27;
constexpr int kActEventShowText = 24;
constexpr int kActEventRepairTarget = 70;
constexpr uint32_t kActNotRepairableText2Key = 2990153791u;
constexpr uint32_t kActSplitCaptionKey = 4226892078u;
// Command number the count dialog answers with after a split. HandOverInventoryAction sends 14 to
// OnSplitCount and the numbers above it to OnCountAnswer, so it must stay below the other count
// answers.
constexpr uintptr_t kActSplitAnswer = 14;
constexpr uint32_t kActCalculatorFlagSplit = 1;

// Drag kinds that other windows start and that a bag cell takes.
constexpr int32_t kActDragShopEntry = 5;
constexpr int32_t kActDragNpcStorage = 6;
constexpr int32_t kActDragTradeSlot = 7;
constexpr int32_t kActDragTournamentStorage = 13;
constexpr int32_t kActDragAcademyStorage = 19;

constexpr uint8_t kActItemDepartment = 12;
constexpr uint8_t kActSlotPairCommand = 11;
constexpr uint8_t kActSlotPairCountCommand = 13;
constexpr uint8_t kActTradeDepartment = 19;
constexpr uint8_t kActTradeTakeBackCommand = 17;
// Storage location types.
constexpr uint32_t kActTournamentStorageType = 4;
constexpr uint32_t kActAcademyStorageType = 0;

// Low byte first: 0x0203 goes into the body as 03, then 02.
void ActPutU16(std::vector<uint8_t>& rkBody, uint16_t usValue)
{
    rkBody.push_back(static_cast<uint8_t>(usValue));
    rkBody.push_back(static_cast<uint8_t>(usValue >> 8));
}

// Body of four bytes, source before destination; exchanging the two would ask for the opposite
// move. Nothing changes in the local inventory here.
void ActSendSlotPair(uint16_t usFrom, uint16_t usTo)
{
    WindowRequest kRequest{kActItemDepartment, kActSlotPairCommand, {}};
    ActPutU16(kRequest.kBody, usFrom);
    ActPutU16(kRequest.kBody, usTo);
    SendInventoryRequest(kRequest);
}

// Same pair as ActSendSlotPair, then the count as four bytes, low byte first: 300 goes out as 2C
// 01 00 00, making eight bytes in all.
void ActSendSlotPairCount(uint16_t usFrom, uint16_t usTo, uint32_t uiCount)
{
    WindowRequest kRequest{kActItemDepartment, kActSlotPairCountCommand, {}};
    ActPutU16(kRequest.kBody, usFrom);
    ActPutU16(kRequest.kBody, usTo);
    for (int i = 0; i < 4; ++i)
        kRequest.kBody.push_back(static_cast<uint8_t>(uiCount >> (8 * i)));
    SendInventoryRequest(kRequest);
}

// A storage's item moved into the bag: split by the count dialog's value when the dialog exists
// and holds one, else whole.
void ActSendTakeToBag(const InventoryActionOwner* pkOwner, uint16_t usFrom, uint16_t usTo)
{
    const uint32_t uiCount = pkOwner != nullptr && pkOwner->HasCalculatorWin() ? pkOwner->GetCalculatorValue() : 0;
    if (uiCount > 0)
        ActSendSlotPairCount(usFrom, usTo, uiCount);
    else
        ActSendSlotPair(usFrom, usTo);
}
}  // namespace

// The icon's object is never touched unless its source still holds it.
const ItemObject* FindDraggedItemAtSource(const DragSlotIcon& kIcon)
{
    // The values follow LiftItem's layout: 0 is the source slot, 1 must be zero, 2 is the object's
    // address as a number, 3 is the lifted count.
    const uintptr_t uiObject = kIcon.m_auiValues[2];
    if (uiObject == 0 || kIcon.m_auiValues[1] != 0)
        return nullptr;
    const uint32_t uiSource = static_cast<uint32_t>(kIcon.m_auiValues[0]);
    const ItemObject* pkAtSource = nullptr;
    switch (kIcon.m_iKind)
    {
    case kInvDragBag: pkAtSource = Inventory::Get().GetItem(kInvBag, uiSource); break;
    case kInvDragEquipment: pkAtSource = Inventory::Get().GetItem(kInvEquipment, uiSource); break;
    case kInvDragCompensation: pkAtSource = Inventory::Get().GetItem(kInvList2, uiSource); break;
    case kActDragNpcStorage: pkAtSource = StorageSlots::Get().GetSlot(uiSource); break;
    case kActDragAcademyStorage: pkAtSource = AcademyStorageSlots::Get().GetSlot(uiSource); break;
    case kActDragTradeSlot: pkAtSource = TradeState::Get().GetOwnItem(uiSource); break;
    case kActDragTournamentStorage: pkAtSource = GuildTournamentStorage::Get().GetItem(uiSource); break;
    default: break;
    }
    // Only the addresses are compared. If the slot was emptied or refilled with another object
    // during the drag, the result is null and the old address is not dereferenced. Kinds without a
    // case above, such as a shop entry, also end as null.
    return reinterpret_cast<uintptr_t>(pkAtSource) == uiObject ? pkAtSource : nullptr;
}

// ---- Lifting and clicks ---------------------------------------------------------------------------

void InventoryWin::LiftItem(int32_t iKind, uint32_t uiSlot, uint32_t uiCount, bool bActionId, bool bSound)
{
    const bool bEquipment = iKind == kInvDragEquipment;
    InvWin* pkCell = bEquipment ? GetEquipCell(uiSlot) : GetBagCell(uiSlot);
    ItemObject* pkItem = Inventory::Get().GetItem(bEquipment ? kInvEquipment : kInvBag, uiSlot);
    if (pkCell == nullptr || pkCell->IsDimmed() || pkItem == nullptr)
        return;
    // A fresh icon drops what the last lift left behind, above all m_ucId, which is set below just
    // for action items that have a matching row.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = iKind;
    m_kDragIcon.m_auiValues[0] = uiSlot;
    m_kDragIcon.m_auiValues[1] = 0;
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    m_kDragIcon.m_auiValues[3] = uiCount;
    // An action item carries the action named like it.
    if (bActionId && pkItem->GetItemClass() == kActActionItemClass && pkItem->GetInfo() != nullptr)
        if (const uint8_t* pkRow = ActionViewInfoTable::FindByName(pkItem->GetInfo()->acInternalName))
            m_kDragIcon.m_ucId = pkRow[0];
    m_kDrag.Start(&m_kDragIcon, this);
    if (bSound)
        SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
}

void InventoryWin::RaiseText2(uint32_t uiKey)
{
    BubbleUp(kActEventShowText, reinterpret_cast<uintptr_t>(GetText2ByHash(uiKey)), this);
}

// First half of a split: remembers the stack and asks for a count. The answer comes back through
// HandOverInventoryAction to OnSplitCount, which starts the drag. A stack of fewer than two has
// nothing to split.
void InventoryWin::OpenSplitDialog(uint32_t uiSlot, uint32_t uiFlag)
{
    const InvWin* pkCell = GetBagCell(uiSlot);
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    if (pkCell == nullptr || pkCell->IsDimmed() || pkItem == nullptr || pkItem->GetCount() < 2)
        return;
    if (m_pkActionOwner == nullptr || !m_pkActionOwner->HasCalculatorWin())
    {
        // Without the count dialog a stack is not split; the click does nothing.
        ReportSeam("Count dialog");
        return;
    }
    // OnSplitCount ignores an answer unless the flag is set and the location is a bag slot, so
    // both are stored before the dialog opens.
    m_bSplitPending = true;
    m_usPendingLocation = MakeLocation(kInvBag, uiSlot);
    // Count - 1 is the largest split OnSplitCount accepts: a stack of 10 gives 9, so at least one
    // stays behind.
    m_pkActionOwner->OpenCalculatorWin(this, kActSplitAnswer, pkItem->GetCount() - 1, kActSplitCaptionKey, uiFlag);
}

void InventoryWin::OnBagClick(uint32_t uiSlot)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    if (uiSlot >= kBagCells || pkItem == nullptr)
        return;
    const int32_t iMode = InventoryMode;
    if (iMode >= kActServiceNone && iMode <= kActServiceLastLift)
    {
        // A new click drops a split left over from before. Otherwise the next whole-stack drop
        // would be sent by DropOnBagCell with the dialog's count. OpenSplitDialog sets the flag
        // again when Shift is held.
        m_bSplitPending = false;
        const bool bShift = m_pkActionOwner != nullptr && m_pkActionOwner->IsShiftHeld();
        if (bShift)
            OpenSplitDialog(uiSlot, iMode == kActServicePrivateStore ? 0 : 1);
        else
            LiftItem(kInvDragBag, uiSlot, pkItem->GetCount(), iMode <= kActServiceNpc, iMode != kActServicePrivateStore);
        return;
    }
    if (iMode != kActServiceRepair)
        return;
    if (pkItem->GetItemClass() == kActRepairableClass)
        ChooseRepairTarget(MakeLocation(kInvBag, uiSlot));
    else
        RaiseText2(kActNotRepairableText2Key);
}

// Second half of a split. It lifts the chosen count and leaves m_bSplitPending set, because
// DropOnBagCell needs the flag to send a counted move instead of a whole one.
void InventoryWin::OnSplitCount(uint32_t uiCount)
{
    if (uiCount == 0 || !m_bSplitPending || LocationType(m_usPendingLocation) != kInvBag)
        return;
    const uint32_t uiSlot = LocationSlot(m_usPendingLocation);
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    // The stack may have changed while the dialog was open: never lift more than it holds.
    if (pkItem == nullptr || uiCount >= pkItem->GetCount())
        return;
    const int32_t iMode = InventoryMode;
    LiftItem(kInvDragBag, uiSlot, uiCount, iMode <= kActServiceNpc, iMode != kActServicePrivateStore);
}

// Lifts in all modes but repair, with the full count, since equipment has no split path here.
void InventoryWin::OnEquipClick(uint32_t uiSlot)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvEquipment, uiSlot);
    if (uiSlot >= kEquipCells || pkItem == nullptr)
        return;
    if (InventoryMode != kActServiceRepair)
    {
        LiftItem(kInvDragEquipment, uiSlot, pkItem->GetCount(), true, InventoryMode != kActServicePrivateStore);
        return;
    }
    if (pkItem->GetItemClass() == kActRepairableClass)
        ChooseRepairTarget(MakeLocation(kInvEquipment, uiSlot));
    else
        RaiseText2(kActNotRepairableText2Key);
}

// While the repair window is open and visible, its current target is kept and the click is
// ignored.
void InventoryWin::ChooseRepairTarget(uint16_t usLocation)
{
    ItemRepairWin* pkRepair = m_pkActionOwner != nullptr ? m_pkActionOwner->GetItemRepairWin() : nullptr;
    if (pkRepair == nullptr)
        return;
    if (UiWindowManager::Get().IsOpen(pkRepair) && pkRepair->IsVisible())
        return;
    pkRepair->SetTarget(usLocation);
    // The state sets the target and opens the repair window as the modal window.
    uint16_t usPlace = usLocation;
    // The event carries the address of a local, valid until this function returns, so a handler
    // has to read the location during the call and not keep the pointer.
    BubbleUp(kActEventRepairTarget, reinterpret_cast<uintptr_t>(&usPlace), this);
}

// ---- Drops on a bag cell --------------------------------------------------------------------------------

bool InventoryWin::DropOnBagCell(const DragSlotIcon& kIcon, uint32_t uiTarget)
{
    if (uiTarget >= kBagCells)
        return false;
    if (kIcon.m_iKind == kActDragAcademyStorage && (m_pkActionOwner == nullptr || !m_pkActionOwner->IsGuildMaster()))
        return false;
    if (kIcon.m_iKind == kActDragShopEntry)
        return BuyFromShopEntry(kIcon);
    // Guards the sound alone: the requests below are built from slot numbers and do not read the
    // dragged object.
    if (const ItemObject* pkItem = FindDraggedItemAtSource(kIcon))
        SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
    const uint32_t uiSource = static_cast<uint32_t>(kIcon.m_auiValues[0]);
    const uint16_t usTarget = MakeLocation(kInvBag, uiTarget);
    switch (kIcon.m_iKind)
    {
    case kInvDragBag:
    {
        if (uiSource >= kBagCells || uiSource == uiTarget)
            return false;
        const uint16_t usSource = MakeLocation(kInvBag, uiSource);
        // The flag is spent on this drop, so the next plain drag does not pick up the dialog's
        // count. If the source no longer holds more than one, the drop falls through to a whole
        // move.
        if (m_bSplitPending)
        {
            m_bSplitPending = false;
            if (m_pkActionOwner == nullptr || !m_pkActionOwner->HasCalculatorWin())
                return false;
            const ItemObject* pkSource = Inventory::Get().GetItem(kInvBag, uiSource);
            if (pkSource != nullptr && pkSource->GetCount() > 1)
            {
                m_usPendingLocation = usSource;
                m_usPendingTarget = usTarget;
                ActSendSlotPairCount(usSource, usTarget, m_pkActionOwner->GetCalculatorValue());
                return true;
            }
        }
        ActSendSlotPair(usSource, usTarget);
        return true;
    }
    case kInvDragEquipment:
    {
        if (uiSource >= kEquipCells)
            return false;
        SendUnequipToBag(uiSource, uiTarget);
        return true;
    }
    case kInvDragCompensation:
        ActSendSlotPair(MakeLocation(kInvList2, uiSource), usTarget);
        return true;
    case kActDragNpcStorage:
        ActSendTakeToBag(m_pkActionOwner, MakeLocation(kInvStorage, uiSource), usTarget);
        return true;
    case kActDragTradeSlot:
        // One byte names the trade slot; the bag cell under the cursor is not part of the request.
        SendInventoryRequest(WindowRequest{kActTradeDepartment, kActTradeTakeBackCommand, {static_cast<uint8_t>(uiSource)}});
        return true;
    case kActDragTournamentStorage:
        // When the dialog exists, a pending split goes ahead if its flag is 1 and is refused on
        // another flag. The pending mark is cleared in both cases.
        if (m_bSplitPending)
        {
            m_bSplitPending = false;
            if (m_pkActionOwner != nullptr && m_pkActionOwner->HasCalculatorWin() &&
                m_pkActionOwner->GetCalculatorFlag() != kActCalculatorFlagSplit)
                return false;
        }
        ActSendTakeToBag(m_pkActionOwner, MakeLocation(kActTournamentStorageType, uiSource), usTarget);
        return true;
    case kActDragAcademyStorage:
        ActSendTakeToBag(m_pkActionOwner, MakeLocation(kActAcademyStorageType, uiSource), usTarget);
        return true;
    default:
        return false;
    }
}

// ---- The hand-over ---------------------------------------------------------------------------------------

bool HandOverInventoryAction(InventoryWin& rkWin, const InventoryAction& kAction)
{
    const uint32_t uiArg = static_cast<uint32_t>(kAction.uiArg);
    switch (kAction.eKind)
    {
    case InventoryAction::Kind::kCommand:
        switch (kAction.uiCommand)
        {
        case InventoryWin::kCmdBagClick: rkWin.OnBagClick(uiArg); break;
        case InventoryWin::kCmdBagUse: rkWin.UseCellItem(uiArg, false); break;
        case InventoryWin::kCmdEquipClick: rkWin.OnEquipClick(uiArg); break;
        case InventoryWin::kCmdUnequip: rkWin.Unequip(uiArg); break;
        case kActSplitAnswer: rkWin.OnSplitCount(uiArg); break;
        default:
            // Numbers from 15 up to kCmdLastCountAnswer are the other count answers, passed on
            // with their number so that OnCountAnswer can tell them apart.
            if (kAction.uiCommand > kActSplitAnswer && kAction.uiCommand <= InventoryWin::kCmdLastCountAnswer)
                rkWin.OnCountAnswer(kAction.uiCommand, uiArg);
            break;
        }
        return false;
    case InventoryAction::Kind::kDropOnBag:
        return kAction.pkIcon != nullptr && rkWin.DropOnBagCell(*kAction.pkIcon, uiArg);
    case InventoryAction::Kind::kDropOnEquipment:
        return kAction.pkIcon != nullptr && rkWin.DropOnEquipCell(*kAction.pkIcon, uiArg);
    }
    return false;
}
