// The inventory's item actions that a right click, an equip drop or a count answer start: use,
// equip, unequip, sale to an NPC shop, deposit into a storage, offer in the own private store and
// the purchase dropped from a shop's item list. Requests go out through SendInventoryRequest.
#include "client/windows/items/inventory/InventoryWin.h"

#include "client/app/options/OptionFiles.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ShopItemLists.h"
#include "client/characters/items/StorageSlots.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/actions/ItemActionColumns.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"

#include <cstring>

namespace
{
// Values of InventoryMode that decide what a click on a bag cell does in UseCellItem. A mode that
// is not listed there does nothing unless the use is forced.
constexpr int32_t kUseModeNone = 0;
constexpr int32_t kUseModeNpc = 1;
constexpr int32_t kUseModeStorage = 2;
constexpr int32_t kUseModePrivateStore = 3;
constexpr int32_t kUseModeTournament = 4;
constexpr int32_t kUseModeAcademy = 5;
// The store state in which items may be put up for sale; OfferInPrivateStore ignores clicks in any
// other.
constexpr int32_t kUsePrivateStoreOffering = 2;
constexpr int32_t kUseBlockingGroup = 500000;
// Compared with the main character's act mode; Unequip does nothing while it matches.
constexpr uint8_t kUseLifeStateBusy = 5;

// An item's use kind, which picks the branch in UseBagItem. The equip kind is also required for a
// drop on an equipment cell.
constexpr uint32_t kUseKindEquip = 0;
constexpr uint32_t kUseKindNode = 1;
constexpr uint32_t kUseKindSpecial = 2;
constexpr uint32_t kUseClassNodeItem = 13;
constexpr uint32_t kUseClassMiniHouse = 18;
constexpr uint32_t kUseClassBow = 26;

// Refusal texts.
constexpr uint32_t kUseNoTradeKey = 3437109785u;
// These keys go through GetTextByHash. The ones with Text2 in their name belong to the other
// lookup, and mixing the two would look in the wrong table.
constexpr uint32_t kUseNoNpcSaleKey = 2761654647u;
constexpr uint32_t kUseDatedKey = 2660535169u;
constexpr uint32_t kUseNoStorageKey = 2192603625u;
constexpr uint32_t kUseTournamentKey = 237968494u;
constexpr uint32_t kUseBagFullKey = 2443759054u;
constexpr uint32_t kUseNotEnoughMoneyKey = 1532174080u;
constexpr uint32_t kUseNotAlongsideText2Key = 2801602370u;
constexpr uint32_t kUseNoWeaponText2Key = 1135981509u;
// Printed instead of the use and unequip requests while the main character may not act.
constexpr uint32_t kUseLockedText2Key = 0xC0FDEAD1u;
constexpr uint32_t kUnequipLockedText2Key = 0xBEF92618u;
// Count dialog and confirmation texts.
constexpr uint32_t kUseSaleCountKey = 1284537471u;
constexpr uint32_t kUseSaleQuestionKey = 1245915713u;
constexpr uint32_t kUsePurchaseCountKey = 744001168u;
constexpr uint32_t kUseOfferCountKey = 927548051u;

// Tags handed to the count dialog, which come back as the command of OnCountAnswer and tell which
// request the count belongs to.
constexpr uintptr_t kUseSaleAnswer = 15;
constexpr uintptr_t kUsePurchaseAnswer = 16;
constexpr uintptr_t kUseOfferAnswer = 17;
constexpr int kUseEventShowText = 24;
constexpr int kUseEventBoxAnswer = 26;
constexpr uint32_t kUseYesNoBox = 2;

// The department and command bytes open a request and determine how its body is read, so a command
// and the field widths passed with it have to change together.
constexpr uint8_t kUseItemDepartment = 12;
constexpr uint8_t kUseBuyCommand = 3;
constexpr uint8_t kUseSellCommand = 6;
constexpr uint8_t kUseMoveCommand = 11;
constexpr uint8_t kUseEquipCommand = 15;
constexpr uint8_t kUseRingCommand = 16;
constexpr uint8_t kUseUnequipCommand = 18;
constexpr uint8_t kUseStoreDepartment = 26;
constexpr uint8_t kUseStoreOfferCommand = 13;
// The location type that marks a storage slot as the target of a move.
constexpr uint32_t kUseStorageType = 6;
constexpr uint32_t kUseRingSlotLeft = 15;
constexpr uint32_t kUseRingSlotRight = 16;
constexpr int32_t kUseShopEntryDrag = 5;

// Appends the low bytes of a value, lowest byte first: 0x1234 in two bytes becomes 34 12. Bits
// above the width are dropped without notice, so the caller keeps the value in range. The width
// may be at most 4, as a larger one would shift past the 32-bit value.
void UsePut(WindowRequest& rkRequest, uint32_t uiValue, int iBytes)
{
    for (int i = 0; i < iBytes; ++i)
        rkRequest.kBody.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
}

// Sends a request whose body is the fields in the order given, as pairs of value and byte width,
// with nothing between them. Order and widths are therefore the message layout itself.
void UseSend(uint8_t ucDepartment, uint8_t ucCommand, std::initializer_list<std::pair<uint32_t, int>> kFields)
{
    WindowRequest kRequest{ucDepartment, ucCommand, {}};
    for (const auto& kField : kFields)
        UsePut(kRequest, kField.first, kField.second);
    SendInventoryRequest(kRequest);
}

// Slot 5 with a count of 300 gives the body 05 2C 01 00 00.
void UseSendSale(uint32_t uiSlot, uint32_t uiCount)
{
    UseSend(kUseItemDepartment, kUseSellCommand, {{uiSlot, 1}, {uiCount, 4}});
}

// A dated item: an expiry date whose first byte is neither 0 (no date set) nor 255 (none).
bool UseIsDated(const ItemObject& kItem)
{
    const int32_t iOffset = kItem.GetExpiryOffset();
    // The offset is negative for an item without an expiry date, and one past the record must not
    // be used as an index either.
    if (iOffset < 0 || static_cast<uint32_t>(iOffset) >= kItemRecordSize)
        return false;
    const uint8_t ucFirst = kItem.GetRecord()[static_cast<uint32_t>(iOffset)];
    return ucFirst != 0 && ucFirst != 255;
}

// The expiry date exists and its first byte is 0: the item's clock has not started yet.
bool UseIsUnstartedDated(const ItemObject& kItem)
{
    const int32_t iOffset = kItem.GetExpiryOffset();
    return iOffset >= 0 && static_cast<uint32_t>(iOffset) < kItemRecordSize &&
           kItem.GetRecord()[static_cast<uint32_t>(iOffset)] == 0;
}

// The player's option to go without message boxes. For sales it replaces the question, and with
// Shift also the count dialog, by an immediate request.
bool UseSkipsConfirmations()
{
    return GetSystemOptions().ucOKMsgBoxRej != 0;
}

// Whether the main character may not use items now: dead, or busy in the blocking sequence group.
bool UseMainCharBlocked()
{
    const MainChar* pkMain = g_PKMAINCHAR;
    // Without a main character nothing blocks the use.
    return pkMain != nullptr && (pkMain->IsKilled() || pkMain->MatchSequenceGroup(kUseBlockingGroup) != 0);
}
}  // namespace

// Entry point for a use click on a bag cell. The inventory mode turns the same click into a use, a
// sale, a deposit or an offer, after the refusals that belong to that mode. A forced use skips the
// mode altogether.
void InventoryWin::UseCellItem(uint32_t uiSlot, bool bForced)
{
    const InvWin* pkCell = GetBagCell(uiSlot);
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    // A dimmed cell and a running drag also stop the click, before any mode is looked at.
    if (pkCell == nullptr || pkItem == nullptr || pkCell->IsDimmed() || UseMainCharBlocked() ||
        UiWindowManager::Get().GetDrag() != nullptr)
        return;
    const int32_t iMode = InventoryMode;
    if (iMode == kUseModeNone || bForced)
    {
        UseBagItem(uiSlot);
        return;
    }
    ItemActionColumns kColumns;
    // An item without a columns row has no ban flags to test; just the date test can then refuse
    // it.
    const bool bColumns = ItemActionColumns::Find(pkItem->GetItemId(), kColumns);
    // Without an action owner the text is not printed, but the action is refused all the same.
    auto Refuse = [this](uint32_t uiKey) {
        if (m_pkActionOwner != nullptr)
            m_pkActionOwner->PrintSystemMessage(GetTextByHash(uiKey));
    };
    // The storages' bans; a Shift press in this very frame goes past them (the server decides).
    auto StorageRefused = [&]() {
        if (m_pkActionOwner != nullptr && m_pkActionOwner->IsShiftPressedThisFrame())
            return false;
        if (bColumns && kColumns.ucNoTrade != 0)
            Refuse(kUseNoTradeKey);
        else if (bColumns && kColumns.ucNoStorage != 0)
            Refuse(kUseNoStorageKey);
        else if (UseIsDated(*pkItem))
            Refuse(kUseDatedKey);
        else
            return false;
        return true;
    };
    switch (iMode)
    {
    case kUseModeNpc:
        // Sales have no Shift exception: SellBagItem gives Shift another meaning, the choice of
        // how many to sell.
        if (bColumns && kColumns.ucNoTrade != 0)
            Refuse(kUseNoTradeKey);
        else if (bColumns && kColumns.ucNoNpcSale != 0)
            Refuse(kUseNoNpcSaleKey);
        else if (UseIsDated(*pkItem))
            Refuse(kUseDatedKey);
        else
            SellBagItem(uiSlot);
        return;
    case kUseModeStorage:
        if (!StorageRefused())
            DepositToStorage(uiSlot);
        return;
    case kUseModePrivateStore:
        // No ban is tested at this point; the call itself checks that the store is in its offering
        // state.
        OfferInPrivateStore(uiSlot);
        return;
    case kUseModeTournament:
        Refuse(kUseTournamentKey);
        return;
    case kUseModeAcademy:
        if (!StorageRefused())
            DepositToAcademyStorage(uiSlot);
        return;
    default:
        return;
    }
}

// Tests whether a hand item may go with what is worn, and raises the refusal text itself, so a
// caller just stops on false. Items without info and items not worn in the hands pass at once.
bool InventoryWin::PassesEquipChecks(const ItemObject& kItem)
{
    const ItemInfoColumns* pkInfo = kItem.GetInfo();
    if (pkInfo == nullptr || !IsHandEquipClass(*pkInfo))
        return true;
    ItemActionColumns kColumns;
    // Some items are marked as exempt from the pairing test. An item without a columns row is not
    // exempt and is tested.
    const bool bNoPairing = ItemActionColumns::Find(kItem.GetItemId(), kColumns) &&
                            kColumns.uiPairingKind == ItemActionColumns::kNoPairingTest;
    if (!bNoPairing && !Inventory::Get().IsCompatibleWithEquipped(*pkInfo))
    {
        RaiseText2(kUseNotAlongsideText2Key);
        return false;
    }
    // A bow with no weapon equipped is refused while the main character's sequence is in one of
    // the three groups below.
    if (pkInfo->uiItemClass == kUseClassBow && Inventory::Get().GetEquippedWeapon() == nullptr && g_PKMAINCHAR != nullptr)
    {
        // Starts at -1, which matches none of the groups, in case the call does not fill it in.
        int32_t iGroup = -1;
        g_PKMAINCHAR->GetSequenceId(false, &iGroup, nullptr);
        if (iGroup == 300000 || iGroup == 600000 || iGroup == 700000)
        {
            RaiseText2(kUseNoWeaponText2Key);
            return false;
        }
    }
    return true;
}

// Shared gate of the use and unequip requests. Returns true when the request must be dropped, even
// if there is no owner to print the text; without a main character it lets the request through.
bool InventoryWin::RefusedWhileUnableToAct(uint32_t uiText2Key)
{
    // A stunned or otherwise held main character neither uses nor moves its equipment.
    const MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->CanAct())
        return false;
    if (m_pkActionOwner != nullptr)
        m_pkActionOwner->PrintSystemMessage(GetText2ByHash(uiText2Key));
    return true;
}

// Asks the server to equip the item in a bag slot. Nothing is changed locally here. The request
// names no equipment slot.
void InventoryWin::SendUseItem(uint32_t uiSlot)
{
    if (RefusedWhileUnableToAct(kUseLockedText2Key))
        return;
    UseSend(kUseItemDepartment, kUseEquipCommand, {{uiSlot, 1}});
}

// Both slots travel as single bytes, the equipment slot first. The caller has already picked an
// empty bag slot.
void InventoryWin::SendUnequipToBag(uint32_t uiEquipSlot, uint32_t uiBagSlot)
{
    if (RefusedWhileUnableToAct(kUnequipLockedText2Key))
        return;
    UseSend(kUseItemDepartment, kUseUnequipCommand, {{uiEquipSlot, 1}, {uiBagSlot, 1}});
}

// Uses an item by its use kind. The cell gets the object again and the sound plays before any
// check, so the sound is heard even when the equip checks then refuse the item.
void InventoryWin::UseBagItem(uint32_t uiSlot)
{
    ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    if (uiSlot >= kBagCells || pkItem == nullptr || pkItem->GetInfo() == nullptr)
        return;
    const ItemInfoColumns& kInfo = *pkItem->GetInfo();
    if (InvWin* pkCell = GetBagCell(uiSlot))
        pkCell->SetObject(pkItem);
    SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
    switch (kInfo.uiUseKind)
    {
    case kUseKindSpecial:
        // Of the special kind, items of class 13 and the one with this internal name are passed
        // on; the others end here without a request.
        if ((kInfo.uiItemClass == kUseClassNodeItem || std::strcmp(kInfo.acInternalName, "ProposeRing") == 0) &&
            m_pkActionOwner != nullptr)
            m_pkActionOwner->UseThroughItemNode(uiSlot);
        return;
    case kUseKindNode:
        if (m_pkActionOwner == nullptr)
            return;
        m_pkActionOwner->UseThroughItemNode(uiSlot);
        // A mini house opens its own inventory as well, after the use has been handed to the item
        // node.
        if (kInfo.uiItemClass == kUseClassMiniHouse)
            m_pkActionOwner->OpenMiniHouseInventory();
        return;
    case kUseKindEquip:
    {
        // Comes before the branch for dated items, so an item that cannot be worn now is refused
        // on either path.
        if (!PassesEquipChecks(*pkItem))
            return;
        ItemActionColumns kColumns;
        // A dated-grade item whose clock has not started goes through the item node instead of
        // being equipped directly. Once its first date byte is set, it is equipped like any other.
        if (ItemActionColumns::Find(pkItem->GetItemId(), kColumns) && kColumns.ucGrade == ItemActionColumns::kDatedGrade &&
            UseIsUnstartedDated(*pkItem))
        {
            if (m_pkActionOwner != nullptr)
                m_pkActionOwner->UseThroughItemNode(uiSlot);
            return;
        }
        SendUseItem(uiSlot);
        return;
    }
    default:
        return;
    }
}

// The box brings back just a yes or no, so the slot is remembered in m_usPendingLocation for
// OnEvent. The count dialogs for sales and offers use the same member, and whichever was opened
// last owns it.
void InventoryWin::AskSaleConfirmation(uint32_t uiSlot)
{
    m_usPendingLocation = MakeLocation(kInvBag, uiSlot);
    if (MessageWin* pkBox = ShowMessageWin(kUseYesNoBox, "%s", GetTextByHash(kUseSaleQuestionKey)))
        pkBox->SetOwner(this);  // the answer comes back as event 26
}

// Picks the amount and whether to ask. Shift opens the count dialog for a stackable item and the
// question for a single one, or sells the whole stack when confirmations are off. Ctrl sells the
// whole stack without asking. A plain click sells one, with a question for an item that cannot
// stack. For a stack of 40, Ctrl sends 40 and a plain click 1.
void InventoryWin::SellBagItem(uint32_t uiSlot)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    if (pkItem == nullptr || pkItem->GetInfo() == nullptr)
        return;
    const uint32_t uiStack = pkItem->GetCount();
    // Tests the largest stack the item allows, not its present count: one potion left of a
    // stackable kind is still not a single item.
    const bool bSingle = pkItem->GetMaxStack() == 1;
    const bool bShift = m_pkActionOwner != nullptr && m_pkActionOwner->IsShiftHeld();
    const bool bCtrl = m_pkActionOwner != nullptr && m_pkActionOwner->IsCtrlHeld();
    // Shift is tested before Ctrl, so holding both counts as Shift.
    if (bShift)
    {
        if (UseSkipsConfirmations())
        {
            UseSendSale(uiSlot, uiStack);
            return;
        }
        // Has to be stored before the dialog opens, as the answer carries a command and a count
        // but no slot.
        m_usPendingLocation = MakeLocation(kInvBag, uiSlot);
        if (!bSingle)
        {
            if (m_pkActionOwner != nullptr)
                m_pkActionOwner->OpenCalculatorWin(this, kUseSaleAnswer, uiStack, kUseSaleCountKey, 1);
        }
        else
            AskSaleConfirmation(uiSlot);
        return;
    }
    if (bCtrl)
    {
        UseSendSale(uiSlot, uiStack);
        return;
    }
    // A stackable item is sold one at a time without a question; an item with a stack limit of 1
    // asks unless confirmations are off.
    if (UseSkipsConfirmations() || !bSingle)
        UseSendSale(uiSlot, 1);
    else
        AskSaleConfirmation(uiSlot);
}

// Handles the answer to the sale question. The event data is the address of the answer value,
// which is why zero data is turned away before it is read.
void InventoryWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind != kUseEventBoxAnswer || uiData == 0)
        return;
    // An answer of 0 is the one that sells. The pending location must also still name a bag slot.
    if (*reinterpret_cast<const uint32_t*>(uiData) != 0 || LocationType(m_usPendingLocation) != kInvBag)
        return;
    const uint32_t uiSlot = LocationSlot(m_usPendingLocation);
    // The count is fixed at 1 because the question is asked just for items that do not stack.
    if (uiSlot < kBagCells)
        UseSendSale(uiSlot, 1);
}

// Moves a bag item to the slot the storage picks for it. With no slot, a text is printed and
// neither sound nor request follows.
void InventoryWin::DepositToStorage(uint32_t uiSlot)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    if (pkItem == nullptr)
        return;
    const int32_t iTarget = StorageSlots::Get().FindSlotForItem(*pkItem);
    if (iTarget < 0)
    {
        if (m_pkActionOwner != nullptr)
            m_pkActionOwner->PrintSystemMessage(GetTextByHash(kUseBagFullKey));
        return;
    }
    SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
    // Source and target are both two-byte locations that combine an inventory type with a slot.
    UseSend(kUseItemDepartment, kUseMoveCommand,
            {{MakeLocation(kInvBag, uiSlot), 2}, {MakeLocation(kUseStorageType, static_cast<uint32_t>(iTarget)), 2}});
}

// Works like DepositToStorage, with the slot chosen by the academy storage.
void InventoryWin::DepositToAcademyStorage(uint32_t uiSlot)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    if (pkItem == nullptr)
        return;
    const int32_t iTarget = AcademyStorageSlots::Get().FindSlotForItem(*pkItem);
    if (iTarget < 0)
    {
        if (m_pkActionOwner != nullptr)
            m_pkActionOwner->PrintSystemMessage(GetTextByHash(kUseBagFullKey));
        return;
    }
    SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
    UseSend(kUseItemDepartment, kUseMoveCommand,
            {{MakeLocation(kInvBag, uiSlot), 2}, {static_cast<uint32_t>(iTarget) & 0x3FF, 2}});
}

// Puts a bag item up in the player's own store. A stack asks for the count first and is sent from
// OnCountAnswer; a single item goes out at once.
void InventoryWin::OfferInPrivateStore(uint32_t uiSlot)
{
    if (m_pkActionOwner == nullptr || m_pkActionOwner->GetPrivateStoreMode() != kUsePrivateStoreOffering)
        return;
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSlot);
    if (pkItem == nullptr)
        return;
    m_usPendingLocation = MakeLocation(kInvBag, uiSlot);
    // With a linked object the count dialog is skipped, and one piece is offered even from a
    // stack.
    const bool bRiding = g_PKMAINCHAR != nullptr && g_PKMAINCHAR->HasLinkedObject();
    if (pkItem->GetCount() > 1 && !bRiding)
    {
        m_pkActionOwner->OpenCalculatorWin(this, kUseOfferAnswer, pkItem->GetCount(), kUseOfferCountKey, 1);
        return;
    }
    // The body is five bytes: store id in two, bag slot in one, count in two. OnCountAnswer sends
    // the same layout.
    UseSend(kUseStoreDepartment, kUseStoreOfferCommand, {{m_pkActionOwner->GetPrivateStoreId(), 2}, {uiSlot, 1}, {1, 2}});
}

// Finishes what a count dialog started. The command tells which action asked, and the slot or item
// comes from the pending members set before the dialog opened. A count of 0 ends it without a
// request.
void InventoryWin::OnCountAnswer(uintptr_t uiCommand, uint32_t uiCount)
{
    if (uiCount == 0)
        return;
    const uint32_t uiSlot = LocationSlot(m_usPendingLocation);
    // Guards the sale and the offer. A purchase does not depend on it, since it is described by an
    // item id and not by a bag slot.
    const bool bBagPending = LocationType(m_usPendingLocation) == kInvBag && uiSlot < kBagCells;
    switch (uiCommand)
    {
    case kUseSaleAnswer:
        if (bBagPending)
            UseSendSale(uiSlot, uiCount);
        return;
    case kUsePurchaseAnswer:
        UseSend(kUseItemDepartment, kUseBuyCommand, {{m_usPendingPurchase, 2}, {uiCount, 4}});
        return;
    // Without the limit, 70000 would lose its upper bits and go out as 4464.
    case kUseOfferAnswer:
        // The count field is 16 bits wide: a larger answer is held to its largest value.
        if (bBagPending && m_pkActionOwner != nullptr)
            UseSend(kUseStoreDepartment, kUseStoreOfferCommand,
                    {{m_pkActionOwner->GetPrivateStoreId(), 2}, {uiSlot, 1}, {uiCount > 0xFFFF ? 0xFFFFu : uiCount, 2}});
        return;
    default:
        return;
    }
}

// Starts a purchase from an entry dragged out of the shop list. Returns true once a request is
// sent or the count dialog is open, and false when nothing was started.
bool InventoryWin::BuyFromShopEntry(const DragSlotIcon& kIcon)
{
    // The shop list's entry rides in the item field.
    const auto* pkEntry = reinterpret_cast<const ShopEntry*>(kIcon.m_auiValues[2]);
    if (pkEntry == nullptr)
        return false;
    const uint16_t usItemId = pkEntry->usItemId;
    ItemInfoColumns kInfo;
    ItemActionColumns kColumns;
    if (!ItemInfoColumns::Find(usItemId, kInfo) || !ItemActionColumns::Find(usItemId, kColumns))
        return false;
    // The price is widened to the signed 64-bit type of the money before the two are compared.
    if (PlayerCharData::Get().GetMoney() < static_cast<int64_t>(kColumns.uiBuyPrice))
    {
        if (m_pkActionOwner != nullptr)
            m_pkActionOwner->PrintSystemMessage(GetTextByHash(kUseNotEnoughMoneyKey));
        return false;
    }
    if (m_pkActionOwner != nullptr && m_pkActionOwner->IsShiftHeld())
    {
        // The purchase has its own pending member, so it does not disturb a pending bag location.
        m_usPendingPurchase = usItemId;
        m_pkActionOwner->OpenCalculatorWin(this, kUsePurchaseAnswer, kInfo.uiMaxStack, kUsePurchaseCountKey, 1);
        return true;
    }
    // Without Shift the request asks for the item's largest stack; with Shift that number is
    // handed to the count dialog.
    UseSend(kUseItemDepartment, kUseBuyCommand, {{usItemId, 2}, {kInfo.uiMaxStack, 4}});
    return true;
}

// Equips a bag item dropped on an equipment cell. False means that the drop was not taken: the
// icon is not from the bag, the item is not of the equip kind, or it failed the equip checks.
bool InventoryWin::DropOnEquipCell(const DragSlotIcon& kIcon, uint32_t uiTarget)
{
    if (kIcon.m_iKind != kInvDragBag || uiTarget >= kEquipCells)
        return false;
    const uint32_t uiSource = static_cast<uint32_t>(kIcon.m_auiValues[0]);
    const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiSource);
    if (uiSource >= kBagCells || pkItem == nullptr || pkItem->GetInfo() == nullptr ||
        pkItem->GetInfo()->uiUseKind != kUseKindEquip)
        return false;
    SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
    ItemActionColumns kColumns;
    // A ring dropped on one of the two ring cells needs its own command, because the target
    // decides which of them it goes to. Other items are sent with their bag slot alone, whatever
    // cell they were dropped on.
    if (ItemActionColumns::Find(pkItem->GetItemId(), kColumns) && kColumns.uiEquipKind == ItemActionColumns::kRingKind &&
        (uiTarget == kUseRingSlotLeft || uiTarget == kUseRingSlotRight))
    {
        UseSend(kUseItemDepartment, kUseRingCommand, {{uiSource, 1}, {uiTarget, 1}});
        return true;
    }
    if (!PassesEquipChecks(*pkItem))
        return false;
    SendUseItem(uiSource);
    return true;
}

// Takes an item off into the first empty bag slot. With an empty cell, a full bag or a busy main
// character it returns without a message.
void InventoryWin::Unequip(uint32_t uiSlot)
{
    const MainChar* pkMain = g_PKMAINCHAR;
    if ((pkMain != nullptr && pkMain->GetActMode() == kUseLifeStateBusy) || uiSlot >= kEquipCells ||
        Inventory::Get().GetItem(kInvEquipment, uiSlot) == nullptr)
        return;
    const int32_t iBagSlot = Inventory::Get().FindFirstEmptyBagSlot();
    if (iBagSlot < 0)
        return;
    SendUnequipToBag(uiSlot, static_cast<uint32_t>(iBagSlot));
}

// In inventory mode 6 a click on a worn item must not take it off, so the call is dropped there.
void InventoryWin::UnequipUnlessRepairing(uint32_t uiSlot)
{
    if (InventoryMode != 6)
        Unequip(uiSlot);
}

