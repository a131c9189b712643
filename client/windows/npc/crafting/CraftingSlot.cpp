/*
 * Lends a bag item to a crafting window and keeps its bag cell dimmed for as long as the slot
 * holds it. Take records the item and its source and dims the cell, Show swaps the item but keeps
 * the source, and Clear undoes everything. The slot decides nothing about drops itself: CanDrop
 * passes the drag's icon to the host, which checks it with ReadBagDrag and calls Take.
 */
#include "client/windows/npc/crafting/CraftingSlot.h"

#include "client/characters/items/Inventory.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/pattern/DragSlotRecord.h"

namespace
{
void ShowCraftingItem(IconSlotBut& rkSlot, const ItemObject* pkItem)
{
    if (pkItem == nullptr)
    {
        rkSlot.ClearView();
        return;
    }
    const int64_t iCount = pkItem->GetCount();
    rkSlot.ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), iCount, iCount);
}
}  // namespace

// Both outputs are written only on success. The icon carries the bag slot in value 0 and the
// item's address as an integer in value 2, so a zero there means no item.
bool ReadBagDrag(const DragSlotIcon& kIcon, uint32_t& ruiBagSlot, ItemObject*& rpkItem)
{
    if (kIcon.m_iKind != kInvDragBag || kIcon.m_auiValues[1] != 0 || kIcon.m_auiValues[2] == 0)
        return false;
    // Only a bag slot that exists is remembered; anything else is not a bag item.
    if (kIcon.m_auiValues[0] >= kBagSlots)
        return false;
    ruiBagSlot = static_cast<uint32_t>(kIcon.m_auiValues[0]);
    rpkItem = reinterpret_cast<ItemObject*>(kIcon.m_auiValues[2]);
    return true;
}

CraftingSlot::~CraftingSlot() = default;

bool CraftingSlot::CreateSlot(int32_t iX, int32_t iY, uint32_t uiIndex, uint32_t uiKind, PgWin* pkParent,
                              CraftingSlotHost* pkHost, uintptr_t uiCommand, uintptr_t uiSecondCommand)
{
    if (!IconSlotBut::Create(iX, iY, pkParent))
        return false;
    m_uiIndex = uiIndex;
    m_uiKind = uiKind;
    m_pkHost = pkHost;
    SetCommandId(uiCommand);
    // Both commands carry the slot index, so one window handler can serve all its slots.
    SetCommandArg(uiIndex);
    SetSecondId(uiSecondCommand);
    SetSecondArg(uiIndex);
    SetAcceptsDrops(true);
    return true;
}

bool CraftingSlot::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (m_pkHost == nullptr || pkIcon == nullptr)
        return false;
    return m_pkHost->DropOnSlot(*this, *pkIcon, pkDrag->m_pkSource);
}

void CraftingSlot::ShowTooltip()
{
    if (m_pkHost != nullptr)
        m_pkHost->ShowSlotTooltip(*this);
}

void CraftingSlot::DimSource(bool bDim)
{
    auto* pkInventory = dynamic_cast<InventoryWin*>(m_pkSourceWin);
    if (pkInventory == nullptr || m_iSourceSlot < 0 || !UiWindowManager::Get().IsAlive(pkInventory))
        return;
    if (InvWin* pkCell = pkInventory->GetBagCell(static_cast<uint32_t>(m_iSourceSlot)))
        pkCell->SetDimmed(bDim);
}

// An occupied slot has to be cleared first, because the old source is overwritten here and its
// cell would stay dimmed.
void CraftingSlot::Take(ItemObject* pkItem, int32_t iDragKind, int32_t iSourceSlot, PgWin* pkSourceWin)
{
    m_spItem = pkItem;
    m_iDragKind = iDragKind;
    m_iSourceSlot = iSourceSlot;
    m_pkSourceWin = pkSourceWin;
    ShowCraftingItem(*this, pkItem);
    // Comes last because DimSource finds the cell through the source fields set above.
    DimSource(true);
}

void CraftingSlot::Show(ItemObject* pkItem)
{
    m_spItem = pkItem;
    ShowCraftingItem(*this, pkItem);
}

void CraftingSlot::Clear()
{
    m_bLocked = false;
    // The cell must be undimmed before the source slot and window are forgotten below.
    DimSource(false);
    m_spItem = nullptr;
    m_iDragKind = -1;
    m_iSourceSlot = -1;
    m_pkSourceWin = nullptr;
    ClearView();
}

// Asks the inventory anew, so the result can differ from GetItem once the bag has changed, for
// instance after an upgrade.
ItemObject* CraftingSlot::GetSourceCellItem() const
{
    if (m_iSourceSlot < 0 || static_cast<uint32_t>(m_iSourceSlot) >= kBagSlots)
        return nullptr;
    return Inventory::Get().GetItem(kInvBag, static_cast<uint32_t>(m_iSourceSlot));
}
