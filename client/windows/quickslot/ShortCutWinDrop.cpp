// Entries taken out of a bar's slots and dropped into them, and the items that need a server
// step before they can sit in a slot.
#include "client/app/sound/SoundManager.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/quickslot/QuickSlotBut.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/quickslot/ShortCutWin.h"

namespace
{
using namespace shortcutdrag;

constexpr int32_t kDropPickUpSound = 4;
// Items of this class are stored by bag slot index rather than by object, so the entry stands for
// whatever the slot holds when it is next looked up.
constexpr uint32_t kDropSlotItemClass = 24;
constexpr uint32_t kDropServerStepItemClass = 27;
constexpr uint32_t kDropServerStepFlagOffset = 98;
// BeginDrag puts this on the icon for a kind 5 entry, and DropOnSlot tests it to choose between
// rebuilding a bag-slot entry and an item entry. Both sides must use the same value.
constexpr uint32_t kDropSlotMarker = 4;
constexpr uint32_t kDropPremiumOrigin = 21;
constexpr uintptr_t kDropMsgRefreshBars = 134;

void DropPlayPickUpSound()
{
    SoundManager::GetInstance().PlayUiSound(kDropPickUpSound);
}

// An item of class 27 whose ItemInfo row holds 1 at byte 98 becomes an action only after the
// server has moved it.
bool DropNeedsServerStep(const ItemObject& kItem)
{
    // The class test comes first, so the table is read only for class 27. A missing table answers
    // false, and the item is then handled like an ordinary one.
    if (kItem.GetItemClass() != kDropServerStepItemClass)
        return false;
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    ByteReader kRow = pkTable->GetReaderById(kItem.GetItemId());
    kRow.Seek(kDropServerStepFlagOffset);
    const uint8_t ucFlag = kRow.U8();
    // Ok() is asked after the seek and the read, so a row that could not supply the byte counts as
    // "no server step" whatever U8() returned.
    return kRow.Ok() && ucFlag == 1;
}

ShortcutEntryPtr DropMakeItemEntry(ItemObject* pkItem)
{
    // The kind number and the cast below belong together: kind 4 is read as ItemShortcut here and
    // in BeginDrag. The same pairing holds for 5 with BagSlotShortcut, 2 with ActionShortcut and 1
    // with SkillShortcut, so changing a number means changing its casts too.
    ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(4);
    auto* pkItemEntry = static_cast<ItemShortcut*>(spEntry.get());
    pkItemEntry->m_spItem = pkItem;
    // A null item still gives an entry, with the id 0xFFFF standing for "no item". BeginDrag
    // checks for that value before it searches by id.
    pkItemEntry->m_usItemId = pkItem != nullptr ? pkItem->GetItemId() : 0xFFFF;
    return spEntry;
}

ShortcutEntryPtr DropMakeBagSlotEntry(uint32_t uiSlot)
{
    ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(5);
    static_cast<BagSlotShortcut*>(spEntry.get())->m_uiBagSlot = uiSlot;
    return spEntry;
}

ShortcutEntryPtr DropMakeActionEntry(uint32_t uiActionId, uint32_t uiOrigin, uint32_t uiCode)
{
    ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(2);
    static_cast<ActionShortcut*>(spEntry.get())->m_auiValues = {uiActionId, uiOrigin, uiCode};
    return spEntry;
}

// The item object a drag carries; only read while its source still holds that very item.
ItemObject* DropIconItem(DragSlotIcon& rkIcon)
{
    // The payload is handled as a plain number until a lookup returns the same address. The item
    // may have left the inventory since the drag began, so it must not be dereferenced before that
    // match.
    const uintptr_t uiObject = Payload(rkIcon);
    if (uiObject == 0)
        return nullptr;
    const uint32_t uiSource = static_cast<uint32_t>(SourceIndex(rkIcon));
    ItemObject* pkAtSource = nullptr;
    switch (rkIcon.m_iKind)
    {
    case kFromBag: pkAtSource = Inventory::Get().GetItem(kInvBag, uiSource); break;
    case kFromEquipment: pkAtSource = Inventory::Get().GetItem(kInvEquipment, uiSource); break;
    case kFromBar:
    {
        // A bar's drag points at the item its entry held; find it again by id in the inventory.
        for (uint32_t uiType : {static_cast<uint32_t>(kInvEquipment), static_cast<uint32_t>(kInvBag)})
        {
            const uint32_t uiSlots = uiType == kInvBag ? kBagSlots : kEquipSlots;
            for (uint32_t s = 0; s < uiSlots && pkAtSource == nullptr; ++s)
            {
                // The match is by address, not by item id: another stack with the same id does not
                // count. Equipment is searched before the bag, and the search stops storing
                // results after the first hit.
                ItemObject* pkItem = Inventory::Get().GetItem(uiType, s);
                if (reinterpret_cast<uintptr_t>(pkItem) == uiObject)
                    pkAtSource = pkItem;
            }
        }
        break;
    }
    default: break;
    }
    // For a source kind without a case above, pkAtSource is still null while uiObject is not, so
    // the result is null.
    return reinterpret_cast<uintptr_t>(pkAtSource) == uiObject ? pkAtSource : nullptr;
}
}  // namespace

// Translates an entry into the icon fields DropOnSlot reads back: content, payload, source index
// and, for items, count. The caller must have reset the icon and set m_iKind, because fields that
// a kind does not use are left untouched here.
void ShortCutWin::BeginDrag(ShortcutEntry& rkEntry, uint32_t uiIndex)
{
    SourceIndex(m_kDragIcon) = uiIndex;
    m_kDragIcon.m_iLocked = 0;
    switch (rkEntry.GetKind())
    {
    case 1:
        ContentOf(m_kDragIcon) = kSkill;
        Payload(m_kDragIcon) = static_cast<SkillShortcut&>(rkEntry).m_usSkillId;
        break;
    case 2:
        ContentOf(m_kDragIcon) = kAction;
        // Only the third value goes into the payload. The first one travels in m_ucId, which
        // PickUpSlot fills before calling here.
        Payload(m_kDragIcon) = static_cast<ActionShortcut&>(rkEntry).m_auiValues[2];
        break;
    case 4:
    {
        auto& rkItem = static_cast<ItemShortcut&>(rkEntry);
        ItemObject* pkItem = rkItem.m_spItem.get();
        // An entry may know its item only by id, with no object attached. The inventory is then
        // searched, and if nothing is found the drag carries a null payload and count 0.
        if (pkItem == nullptr && rkItem.m_usItemId != 0xFFFF)
            pkItem = Inventory::Get().FindItem(rkItem.m_usItemId);
        ContentOf(m_kDragIcon) = kBarItem;
        Payload(m_kDragIcon) = reinterpret_cast<uintptr_t>(pkItem);
        Count(m_kDragIcon) = pkItem != nullptr ? pkItem->GetCount() : 0;
        break;
    }
    case 5:
    {
        const uint32_t uiBag = static_cast<BagSlotShortcut&>(rkEntry).m_uiBagSlot;
        ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiBag);
        ContentOf(m_kDragIcon) = kBarItem;
        Payload(m_kDragIcon) = reinterpret_cast<uintptr_t>(pkItem);
        Count(m_kDragIcon) = pkItem != nullptr ? pkItem->GetCount() : 0;
        m_kDragIcon.m_uiSlotMarker = kDropSlotMarker;
        // The bag slot travels beside the item pointer because DropOnSlot rebuilds a marked entry
        // from this index, not from the payload.
        InventoryIndex(m_kDragIcon) = uiBag;
        break;
    }
    default:
        return;
    }
    DropPlayPickUpSound();
    m_kDrag.Start(&m_kDragIcon, this);
}

void ShortCutWin::PickUpSlot(uint32_t uiSlot)
{
    // The slot number is checked before it indexes m_apkSlots. A missing handle counts as not
    // being dragged; while the bar itself is being moved, no entry can be picked up.
    if (uiSlot >= kSlotCount || (m_pkHandle != nullptr && m_pkHandle->IsDragged()))
        return;
    QuickSlotBut* pkSlot = m_apkSlots[uiSlot];
    ShortcutEntryPtr spEntry = pkSlot != nullptr ? pkSlot->GetEntry() : nullptr;
    if (!spEntry)
        return;
    const ItemObject* pkBagItem = nullptr;
    // A bag-slot entry can be picked up only while its bag slot holds an item. Otherwise the
    // method returns before anything changes, and the entry stays in the bar.
    if (spEntry->GetKind() == 5)
    {
        const uint32_t uiBag = static_cast<BagSlotShortcut*>(spEntry.get())->m_uiBagSlot;
        pkBagItem = uiBag < kBagSlots ? Inventory::Get().GetItem(kInvBag, uiBag) : nullptr;
        if (pkBagItem == nullptr)
            return;
    }
    // The full reset matters because BeginDrag fills only some fields. A slot marker left from an
    // earlier bag-slot drag would make DropOnSlot treat an ordinary item as a bag-slot entry.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = kFromBar;
    if (spEntry->GetKind() == 2)
        m_kDragIcon.m_ucId = static_cast<uint8_t>(static_cast<ActionShortcut*>(spEntry.get())->m_auiValues[0]);
    // The table holds all pages one after another: slot 3 on page 0 is index 3, and on page 1 it
    // is kSlotCount + 3.
    const uint32_t uiIndex = static_cast<uint32_t>(m_iPage) * kSlotCount + uiSlot;
    // The drag is filled from the entry before the slot and the table let go of it. Both have to
    // be emptied, as the button shows one copy of the state and ShortcutData keeps the other.
    BeginDrag(*spEntry, uiIndex);
    pkSlot->SetEntry(nullptr);
    pkSlot->ShowEntry();
    ShortcutData& rkData = ShortcutData::Get();
    rkData.SetEntry(nullptr, uiIndex);
    rkData.SetChanged(true);
    RefreshSlots();
}

void ShortCutWin::FinishDrop()
{
    PostToOwner(kDropMsgRefreshBars, 0, 0);
    DropPlayPickUpSound();
}

// Turns the dragged icon into a new entry at uiIndex. Content selects the kind of entry and
// m_iKind tells where the drag began. True means the drop was accepted and FinishDrop has run; the
// false returns skip both the refresh message and the sound.
bool ShortCutWin::DropOnSlot(DragSlotIcon& rkIcon, uint32_t uiIndex)
{
    if (uiIndex >= ShortcutData::kEntryCount)
        return false;
    const int32_t iSource = rkIcon.m_iKind;
    if (iSource != kFromBag && iSource != kFromEquipment && iSource != kFromSkillWindow && iSource != kFromBar &&
        iSource != kFromActionWindow && iSource != kFromPremiumAction)
        return false;
    ShortcutData& rkData = ShortcutData::Get();
    // Clamping comes before narrowing so that a large 64-bit index cannot wrap into a valid one:
    // 0x100000002 would otherwise become 2, whereas here it becomes UINT32_MAX.
    const uint32_t uiSourceIndex = static_cast<uint32_t>(std::min<uintptr_t>(SourceIndex(rkIcon), UINT32_MAX));
    // A drop from a bar onto a held slot stores the target's entry at the source first.
    auto Swap = [&]() {
        // Swap has to run before the new entry is written at uiIndex, or it would copy that new
        // entry back. Dragging from index 3 onto a held index 5 puts the old entry of 5 at 3. An
        // empty target leaves 3 empty, as PickUpSlot has already cleared it.
        if (iSource == kFromBar)
            if (ShortcutEntry* pkTarget = rkData.GetEntry(uiIndex))
                rkData.SetEntry(pkTarget, uiSourceIndex);
    };
    switch (ContentOf(rkIcon))
    {
    case kItem:
    {
        if (rkIcon.m_iLocked == 1 || iSource == kFromSkillWindow)
            return false;
        if (iSource == kFromPremiumAction)
        {
            rkData.SetEntry(DropMakeActionEntry(rkIcon.m_ucId, uiSourceIndex, rkIcon.m_uiIconValue).get(), uiIndex);
            break;
        }
        if (iSource == kFromActionWindow)
            break;
        ItemObject* pkItem = DropIconItem(rkIcon);
        if (iSource == kFromBag)
        {
            if (pkItem == nullptr)
                return false;
            if (DropNeedsServerStep(*pkItem))
            {
                // The target index is kept for CompletePendingItem, which writes the action entry
                // there later. It is set before the command runs, and false is returned because
                // nothing has been stored in the slot yet.
                m_iPendingIndex = static_cast<int32_t>(uiIndex);
                if (const auto& kRun = GetShortCutServices().kRunActionCommand)
                    kRun(uiSourceIndex, this);
                return false;
            }
            if (pkItem->GetItemClass() == kDropSlotItemClass)
                rkData.SetEntry(DropMakeBagSlotEntry(uiSourceIndex).get(), uiIndex);
            else
                rkData.SetEntry(DropMakeItemEntry(pkItem).get(), uiIndex);
            break;
        }
        if (iSource == kFromEquipment)
        {
            if (pkItem == nullptr)
                return false;
            rkData.SetEntry(DropMakeItemEntry(pkItem).get(), uiIndex);
            break;
        }
        // From a bar.
        Swap();
        if (pkItem != nullptr && pkItem->GetItemClass() == kDropSlotItemClass && rkIcon.m_uiSlotMarker == kDropSlotMarker)
            rkData.SetEntry(DropMakeBagSlotEntry(static_cast<uint32_t>(InventoryIndex(rkIcon))).get(), uiIndex);
        else
            rkData.SetEntry(DropMakeItemEntry(pkItem).get(), uiIndex);
        break;
    }
    case kSkill:
    {
        Swap();
        ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(1);
        // The payload was widened from the 16-bit skill id in BeginDrag, so narrowing it here
        // gives the same id back.
        static_cast<SkillShortcut*>(spEntry.get())->m_usSkillId = static_cast<uint16_t>(Payload(rkIcon));
        rkData.SetEntry(spEntry.get(), uiIndex);
        // The dialog script watching for a filled quick slot reports it.
        GetQuestScriptRunner().GetState().FireQuickSlot();
        break;
    }
    case kAction:
        Swap();
        rkData.SetEntry(DropMakeActionEntry(rkIcon.m_ucId, uiSourceIndex, static_cast<uint32_t>(Payload(rkIcon))).get(),
                        uiIndex);
        break;
    case kBarItem:
    {
        if (rkIcon.m_iLocked == 1 || iSource != kFromBar)
            return false;
        Swap();
        ItemObject* pkItem = reinterpret_cast<ItemObject*>(Payload(rkIcon));
        if (rkIcon.m_uiSlotMarker == kDropSlotMarker)
        {
            // An inventory-slot entry: only onto a slot that still holds a slot item.
            const uintptr_t uiBag = InventoryIndex(rkIcon);
            const ItemObject* pkAt = uiBag < kBagSlots ? Inventory::Get().GetItem(kInvBag, static_cast<uint32_t>(uiBag)) : nullptr;
            if (pkAt == nullptr || pkAt->GetItemClass() != kDropSlotItemClass)
                return false;
            rkData.SetEntry(DropMakeBagSlotEntry(static_cast<uint32_t>(uiBag)).get(), uiIndex);
        }
        else
        {
            // The object is used only when the inventory still holds it.
            ItemObject* pkHeld = nullptr;
            // The payload address is only compared with what the inventory holds. If no slot has
            // it, or it was null, pkHeld stays null and the entry is written with id 0xFFFF.
            if (pkItem != nullptr)
                for (uint32_t uiType : {static_cast<uint32_t>(kInvEquipment), static_cast<uint32_t>(kInvBag)})
                    for (uint32_t s = 0; s < (uiType == kInvBag ? kBagSlots : kEquipSlots) && pkHeld == nullptr; ++s)
                        if (Inventory::Get().GetItem(uiType, s) == pkItem)
                            pkHeld = pkItem;
            rkData.SetEntry(DropMakeItemEntry(pkHeld).get(), uiIndex);
        }
        break;
    }
    default:
        break;
    }
    FinishDrop();
    return true;
}

void ShortCutWin::CompletePendingItem(uint32_t uiSlotNumber, const ItemObject* pkItem)
{
    if (!m_bPending)
        return;
    // The index is copied and the pending state cleared before the other checks, so a missing item
    // or action row also ends the wait and a second call does nothing.
    const int32_t iIndex = m_iPendingIndex;
    m_bPending = false;
    m_iPendingIndex = -1;
    if (pkItem == nullptr || pkItem->GetInfo() == nullptr || iIndex < 0)
        return;
    // An item whose index name has no action row makes no entry (there is no action to name).
    const uint8_t* pucRow = ActionViewInfoTable::FindByName(pkItem->GetInfo()->acInternalName);
    if (pucRow == nullptr)
        return;
    // The row's first byte becomes the action id. Only the low ten bits of the slot number are
    // kept: 0x2405 & 0x3FF gives 5.
    ShortcutData::Get().SetEntry(DropMakeActionEntry(pucRow[0], kDropPremiumOrigin, uiSlotNumber & 0x3FF).get(),
                                 static_cast<uint32_t>(iIndex));
    FinishDrop();
}
