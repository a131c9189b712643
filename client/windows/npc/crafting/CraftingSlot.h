#pragma once
// CraftingSlot (the item upgrade window's ItemUpgradeSlotBut, and the karis making window's slot):
// an icon slot that holds one bag item lent by the inventory. The item's bag cell stays dimmed
// while it lies in the slot; clearing the slot undims it. The slot remembers where the item came
// from (drag kind, bag slot, the inventory window) so that a click can give it back to the cursor.
// A slot posts {command id, slot index} on a click and {second command id, slot index} on a right
// click; drops and tooltips are handed to its host window. Main thread only.
#include "client/characters/items/ItemObject.h"
#include "client/ui/controls/ItemSlotButton.h"

#include <cstdint>

class CraftingSlot;
class DragSlotIcon;

// The window a slot belongs to.
class CraftingSlotHost
{
public:
    virtual ~CraftingSlotHost() = default;
    // A drop of the dragged icon on the slot; true when the slot took it. A refusal keeps the
    // item on the cursor.
    virtual bool DropOnSlot(CraftingSlot& rkSlot, const DragSlotIcon& kIcon, PgWin* pkSource) = 0;
    virtual void ShowSlotTooltip(CraftingSlot& rkSlot) = 0;
};

class CraftingSlot : public IconSlotBut
{
public:
    // Slot kinds: the item to upgrade, the upgrade stone, the three support items, the karis item.
    enum Kind : uint32_t
    {
        kItemKind = 0,
        kStoneKind = 1,
        kSupport1Kind = 2,
        kSupport2Kind = 3,
        kSupport3Kind = 4,
        kKarisKind = 6,
    };

    ~CraftingSlot() override;
    // A 32 x 32 icon slot at (x, y) of the parent with its index, kind and commands; it takes drops.
    bool CreateSlot(int32_t iX, int32_t iY, uint32_t uiIndex, uint32_t uiKind, PgWin* pkParent, CraftingSlotHost* pkHost,
                    uintptr_t uiCommand, uintptr_t uiSecondCommand);
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;

    // Takes the item with where it came from: shows its icon and dims its bag cell.
    void Take(ItemObject* pkItem, int32_t iDragKind, int32_t iSourceSlot, PgWin* pkSourceWin);
    // Unlocks, undims the bag cell, forgets the item and its source, clears the icon.
    void Clear();
    // Shows another item while keeping the source (the bag cell's item after an upgrade).
    void Show(ItemObject* pkItem);
    // The item the slot's bag cell holds now (null when it is empty or out of range).
    ItemObject* GetSourceCellItem() const;

    bool HasItem() const { return m_spItem.get() != nullptr; }
    ItemObject* GetItem() const { return m_spItem.get(); }
    int32_t GetDragKind() const { return m_iDragKind; }
    int32_t GetSourceSlot() const { return m_iSourceSlot; }
    PgWin* GetSourceWin() const { return m_pkSourceWin; }
    uint32_t GetIndex() const { return m_uiIndex; }
    uint32_t GetKind() const { return m_uiKind; }
    bool IsLocked() const { return m_bLocked; }
    void SetLocked(bool bLocked) { m_bLocked = bLocked; }

private:
    void DimSource(bool bDim);

    bool m_bLocked = false;
    int32_t m_iDragKind = -1;
    int32_t m_iSourceSlot = -1;
    uint32_t m_uiIndex = 0;
    uint32_t m_uiKind = 0;
    PgWin* m_pkSourceWin = nullptr;
    ItemObjectPtr m_spItem;
    CraftingSlotHost* m_pkHost = nullptr;
};

// Reads a bag drag (kind 0, source flag 0, an item): its bag slot and item; false otherwise.
bool ReadBagDrag(const DragSlotIcon& kIcon, uint32_t& ruiBagSlot, ItemObject*& rpkItem);
