#pragma once
// The room-edit tab of the house panel (mhEditRoomWin, the owner's only): the four furniture
// inventories (types 3, 13, 14, 16; 98 slots each) as four tabs of two pages of 49 cells. The owner
// drags furniture between slots of the shown type (12/11), opens a furniture item's menu to place
// it in the room, and in repair mode points at the furniture to repair. Closing minimises the panel
// (framework message 212). Main thread only.
//
// Drags the cells make carry, in the drag icon: the kind (14, 15, 16, 17 for types 3, 13, 14, 16),
// the slot within the type (value 1), the flag 0 (value 2), the item object (value 3), 0 (value 4)
// and the item's count (value 5).
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/pattern/DragSlotRecord.h"

#include <array>
#include <cstdint>

class HouseInventoryOwner;
class PgWinBut;
class PgWinImage;
class mhEditRoomWin;

constexpr int32_t kHouseDragFirstEditKind = 14;
constexpr int32_t kHouseDragLastEditKind = 17;
// The furniture inventory type of a drag kind 14-17 (0 for other kinds), and the reverse.
uint32_t HouseTypeOfDragKind(int32_t iKind);
int32_t HouseDragKindOfType(uint32_t uiType);
// The tab (0-3) of a furniture inventory type; -1 for other types.
int32_t HouseTabOfType(uint32_t uiType);

// One cell of the room edit window: slot iSlot of its furniture inventory type.
class MiniHouseInvCell : public InvWin
{
public:
    // The 32 x 32 item button with its count text, registered for cool-time starts.
    bool CreateCell(int32_t iX, int32_t iY, int32_t iSlot, uint32_t uiType, mhEditRoomWin* pkWin);
    // Takes the item of its slot when it changed, dimmed while bit 16 of its record's first word
    // is set.
    void Refresh();
    // Refresh, then shown (while it holds an item) only on the shown tab and page.
    void Update(float fTime) override;
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    // In repair mode a pressed cell offers its furniture to the repair window; then the item's
    // tooltip.
    void ShowTooltip() override;
    // Dimmed cells and repair mode take no click.
    void OnClick() override;
    void OnRightClick() override;
    // Whether the cell's item carries the dim bit.
    static bool IsItemDimmed(const ItemObject* pkItem);

private:
    mhEditRoomWin* m_pkWin = nullptr;
};

class mhEditRoomWin : public PgWinFrame
{
public:
    static constexpr uint32_t kTypes = 4;
    static constexpr uint32_t kPages = 2;
    static constexpr uint32_t kCellsPerPage = 49;
    static constexpr uint32_t kSlotsPerType = kCellsPerPage * kPages;  // 98
    static constexpr uint32_t kCells = kSlotsPerType * kTypes;         // 392
    static constexpr uint32_t kHouseTabs = 6;
    static constexpr uint32_t kTitleText2Key = 3874243620;
    static constexpr uint32_t kGrabbedText2Key = 19356529;
    static constexpr const char* kRepairModeText = "\xbc\xf6\xb8\xae \xc1\xdf \xbb\xe7\xbf\xeb\xba\xd2\xb0\xa1LL\n";
    static constexpr const char* kRepairClickLine = "\xbe\xc8\xb4\xeb \xbc\xf6\xb8\xae\xc1\xdf \n";
    static constexpr const char* kRepairTakenLine = "\xbe\xc8\xb5\xc8\xb4\xd9 \xbe\xc8\xb5\xc5 \xc0\xcc\xb9\xcc \xc0\xd6\xbe\xee\n";
    static constexpr const char* kWrongTypeLine = "wrong inventype_infomation. minihouseiteminventory icons\n";
    static constexpr int32_t kEditModeRepair = 2;

    enum Command : uintptr_t
    {
        kFirstHouseTab = 1,  // 1-6
        kInfoTab = 10,
        kCellClick = 11,
        kCellUse = 12,
        kFirstTypeTab = 13,  // 13-16
        kFirstPage = 17,
        kSecondPage = 18,
        kClose = 19,
    };

    // From "Game\MiniHomeEdit.nif" (window name "mhEditRoomWin"); false without the scene, its
    // frame or its title. Not movable, placed at (0, 0.5) of the screen, type 3 page 0 shown.
    bool LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame);
    // The owner sees every cell, tab and page; no open sound.
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    // Escape while the window is shown minimises the panel.
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Type 3, 13, 14 or 16 (others ignored) and page 0 or 1.
    void SelectTab(uint32_t uiType, uint32_t uiPage);
    void StartDrag(uint32_t uiSlot);
    void UseCell(uint32_t uiSlot);
    // A cell's drop of a drag record onto its slot of the shown type.
    bool DropOnCell(const DragSlotIcon& kIcon, uint32_t uiSlot);

    MiniHouseInvCell* GetCell(uint32_t uiCell) const { return uiCell < kCells ? m_apkCells[uiCell] : nullptr; }
    // The cell of a slot (0-97) of the shown type.
    MiniHouseInvCell* GetShownCell(uint32_t uiSlot) const;
    PgWinBut* GetTypeTab(uint32_t uiTab) const { return uiTab < kTypes ? m_apkTypeTabs[uiTab] : nullptr; }
    PgWinImage* GetPageImage(uint32_t uiPage, bool bActive) const;
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    int32_t GetChosenCell() const { return m_iChosenCell; }
    uint16_t GetChosenLocation() const { return m_usChosenLocation; }
    HouseInventoryOwner* GetGame() const { return m_pkGame; }
    bool IsTabChecked(uint32_t uiTab) const { return uiTab < kTypes && m_abTabChecked[uiTab]; }
    // Shared by every room edit window: the type shown (0 until a tab is chosen) and the page.
    static uint32_t& CurrentType();
    static uint32_t& CurrentPage();
    // False (a message printed) when a grab is in progress in an edit mode; in repair mode the
    // repair message is printed and the answer is true.
    bool PassEditModeChecks();

private:
    HouseInventoryOwner* m_pkGame = nullptr;
    std::array<MiniHouseInvCell*, kCells> m_apkCells{};
    std::array<PgWinImage*, kCellsPerPage> m_apkSlotImages{};
    std::array<PgWinBut*, kTypes> m_apkTypeTabs{};
    std::array<PgWinImage*, kTypes> m_apkTypeTabOn{};
    std::array<bool, kTypes> m_abTabChecked{};
    std::array<PgWinImage*, kPages> m_apkPageActive{};
    std::array<PgWinBut*, kPages> m_apkPageSelect{};
    PgWinImage* m_pkPanel03 = nullptr;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    int32_t m_iChosenCell = -1;
    uint16_t m_usChosenLocation = 0;
};
