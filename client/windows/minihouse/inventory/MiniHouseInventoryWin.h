#pragma once
// The mini-house inventory window (MiniHouseInventoryWin: the house equipment slots 0-10 and the
// first page of 24 furniture slots, 11-34, of the charged-item inventory 12, with a preview of the
// house) and the mini-house menu (MiniHouseMenuWin: rest, private store, entrance, change, quit).
// Both post framework messages to the in-game state through HouseInventoryOwner. Slots 35-106 of
// the inventory are never shown: the window has one page, as the game's own does. Main thread
// only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>
#include <string>

class HouseInventoryOwner;
class ItemObject;
class MiniHouseInventoryWin;
class PgWinImage;
class PgWinText;

// Drag kinds the mini-house inventory takes and makes.
constexpr int32_t kHouseDragFromBag = 0;
constexpr int32_t kHouseDragFromHouseInventory = 10;

// One slot of the mini-house inventory window: a furniture cell (kind 9, inventory-12 slot
// index + 11) or an equipment slot (kind 8, slot index).
class MiniHouseSlotButton : public IconSlotBut
{
public:
    static constexpr int32_t kKindEquipment = 8;
    static constexpr int32_t kKindFurniture = 9;

    bool CreateSlot(int32_t iX, int32_t iY, int32_t iIndex, int32_t iKind, MiniHouseInventoryWin* pkWin);
    // Shows the item of its slot when it changed; an inactive slot is hidden, an active one is
    // shown only while it holds an item.
    void Update(float fTime) override;
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void ShowTooltip() override;
    // The inventory-12 slot this button shows.
    uint32_t GetInventorySlot() const;
    ItemObject* GetItem() const;
    // The item shown now (what the last update saw).
    const ItemObject* GetShownItem() const { return m_pkShown; }
    void Refresh();

    int32_t m_iIndex = -1;
    int32_t m_iKind = 0;
    bool m_bActive = false;
    bool m_bLocked = false;

private:
    MiniHouseInventoryWin* m_pkWin = nullptr;
    const ItemObject* m_pkShown = nullptr;
    bool m_bShownOnce = false;
};

// A page button on which a dragged item let go turns the page (the drop acts as a click).
class MiniHousePageButton : public PgWinBut
{
public:
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
};

class MiniHouseInventoryWin : public PgWinFrame
{
public:
    static constexpr uint32_t kCells = 24;
    static constexpr uint32_t kEquipSlots = 11;
    static constexpr uint32_t kFirstFurnitureSlot = 11;
    static constexpr uint32_t kPages = 1;
    static constexpr uint32_t kTitleKey = 2532898032;
    static constexpr uint32_t kStoreQuestionKey = 304935962;
    static constexpr uint32_t kFurnitureItemClass = 18;

    enum Command : uintptr_t
    {
        kStartDrag = 3,
        kUseCell = 4,
        kPrevPage = 8,
        kNextPage = 9,
    };

    // From "Game\MinihouseInv.nif": frame, skin, close, panels, title, page buttons, preview,
    // equipment slots and cells; false without the scene, its frame, its title or a cell node.
    bool LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame);
    // The preview follows the item of equipment slot 0.
    void Update(float fTime) override;
    // 3 drag a cell, 4 use a cell, 8 and 9 the page buttons.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // A type-12 slot changed: below 11 an equipment slot, else the furniture cell slot - 11;
    // answers false.
    bool SetSlotItem(ItemObject* pkItem, uint32_t uiSlot);
    // Only page 0 exists; a later page is ignored.
    void ShowPage(uint32_t uiPage);
    void StartDrag(uint32_t uiCell);
    void UseCell(uint32_t uiCell);
    // What a drop on a slot does (the slot's own gates passed).
    bool DropOnFurnitureCell(const DragSlotIcon& kIcon);
    bool DropOnEquipmentSlot(const DragSlotIcon& kIcon, uint32_t uiSlot);

    uint32_t GetPage() const { return m_uiPage; }
    MiniHouseSlotButton* GetCell(uint32_t uiCell) const { return uiCell < kCells ? m_apkCells[uiCell] : nullptr; }
    MiniHouseSlotButton* GetEquipSlot(uint32_t uiSlot) const { return uiSlot < kEquipSlots ? m_apkEquip[uiSlot] : nullptr; }
    PgWinImage* GetPreview() const { return m_pkPreview; }
    const std::string& GetPreviewName() const { return m_kPreviewName; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    HouseInventoryOwner* GetGame() const { return m_pkGame; }

private:
    void ShowPreview(const std::string& kName);
    bool MayUse() const;

    HouseInventoryOwner* m_pkGame = nullptr;
    std::array<MiniHouseSlotButton*, kCells> m_apkCells{};
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    uint32_t m_uiPage = 0;
    PgWinImage* m_pkPreview = nullptr;
    std::array<MiniHouseSlotButton*, kEquipSlots> m_apkEquip{};
    uint16_t m_usPreviewItem = 0xFFFF;
    std::string m_kPreviewName;
};

class MiniHouseMenuWin : public PgWinFrame
{
public:
    static constexpr uint32_t kTitleKey = 3845735487;
    static constexpr uint32_t kRestKey = 2461138159;
    static constexpr uint32_t kRestingKey = 3774241587;
    static constexpr uint32_t kStoreKey = 2632580331;
    static constexpr uint32_t kEntranceKey = 4210441017;
    static constexpr uint32_t kChangeKey = 2039321736;
    static constexpr uint32_t kQuitKey = 1010146193;
    static constexpr uint32_t kStoreInsideKey = 2280375260;

    enum Command : uintptr_t
    {
        kRest = 1,
        kPrivateStore = 2,
        kEntrance = 3,
        kHouseInfo = 4,
        kChange = 6,
        kQuit = 7,
    };
    // The buttons the key map names: 0 rest (its command 161), 1 private store (160).
    static constexpr uint32_t kRestButton = 0;
    static constexpr uint32_t kStoreButton = 1;

    // From "Game\MiniHouseMenu.nif" (window name "SystemWin"); false without the scene, its
    // frame or its title.
    bool LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame);
    // The rest and private-store buttons follow the main character's state.
    void Update(float fTime) override;
    // Posts the command's framework message and closes (other commands: nothing).
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void SetEntranceText(const char* pcText);

    PgWinBut* GetButton(uint32_t uiButton) const;
    PgWinText* GetRestLabel() const { return m_pkRestLabel; }
    PgWinText* GetStoreLabel() const { return m_pkStoreLabel; }
    PgWinText* GetEntranceLabel() const { return m_pkEntranceLabel; }

private:
    HouseInventoryOwner* m_pkGame = nullptr;
    PgWinBut* m_pkStoreButton = nullptr;
    PgWinBut* m_pkRestButton = nullptr;
    PgWinText* m_pkRestLabel = nullptr;
    PgWinText* m_pkStoreLabel = nullptr;
    PgWinText* m_pkEntranceLabel = nullptr;
};

// Registers every window class of this folder with the window registry.
void RegisterHouseInventoryWindows();
