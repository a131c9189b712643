#pragma once
// WeaponTitleWin and WeaponTitleDeleteWin: at an NPC the player drops a weapon on the target slot
// and registers a title item on one of its three title rows, or removes a title with a
// "LicenseClear" item from the bag. Both windows share the scene, layout, commands and drops;
// they differ in the row buttons, the title and the request. The in-game state makes both once,
// opens them from the NPC script and the server, refreshes the weapon after a granted answer and
// clears the row slot of a refused title item. Main thread only.
#include "client/characters/items/ItemObject.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <string>

class IconSlotBut;
class PgWinBut;
class PgWinText;
struct WindowRequest;

// What the weapon title windows need of their owner (the in-game state).
class WeaponTitleOwner
{
public:
    virtual ~WeaponTitleOwner() = default;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual void PlayUiSound(int32_t iIndex) = 0;
};

// The titles of a weapon record: id (0xFFFF none) and the progress (low 28 bits) of each row,
// the first value, and the maker's name (at most 75 characters, read up to its terminator).
struct WeaponTitles
{
    static constexpr uint16_t kNoTitle = 0xFFFF;
    static constexpr size_t kMakerNameAt = 25;
    static constexpr size_t kMakerNameMax = 75;
    std::array<uint16_t, 3> ausTitle{};
    std::array<uint32_t, 3> auiProgress{};
    uint32_t uiFirst = 0;
    std::string kMaker;

    static WeaponTitles Read(const ItemRecord& kRecord);
};

// The item id of the ItemInfo row named "WTL_" + the monster's index name (MobInfo row from byte
// 2); kNoItemId without such rows.
uint16_t FindWeaponTitleItem(uint16_t usMobId);

class WeaponTitleWin : public PgWinFrame
{
public:
    static constexpr uint32_t kRows = 3;
    static constexpr uintptr_t kCmdClose = 5;
    static constexpr uint32_t kWeaponClass = 5;
    static constexpr uint32_t kTitleItemClass = 16;
    static constexpr int32_t kDragFromBag = 0;
    static constexpr int32_t kDragFromEquipment = 1;

    WeaponTitleWin();
    ~WeaponTitleWin() override;

    // "Game\WTitleWin.nif", frame "Panel01"; placed at (0.0, 0.5) of the screen.
    bool LoadFromScene(PgEventSink* pkOwner);

    // Register: event 22 {23, 1}: title item location, weapon location, two zero bytes, 1.
    // Delete: {23, 1}: "LicenseClear" location, weapon location, the row's title id, 0.
    virtual void ApplyRow(uint32_t uiRow);
    virtual void SetWeapon(const ItemRecord& kRecord);
    // After a granted answer: the weapon shown again from the item's record, UI sound 3.
    void RefreshWeapon(const ItemObject* pkItem);
    // Empties every row slot that holds the bag item at the location.
    void ClearRowSlotOfItem(uint16_t usLocation);
    // The target slot and every row emptied; row buttons enabled.
    void Clear();
    // A drop from the bag (kind 0) or the equipment (kind 1): the weapon on the target slot, a title
    // item on a row whose button is enabled. False (refused, with a system message) for the wrong
    // item; a title item on a row without an enabled button is not taken, silently.
    bool DropItem(ItemObject* pkItem, int32_t iKind, uint32_t uiSlot, int32_t iX, int32_t iY);

    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    // A drop anywhere on the window is the window's (its slots do not take drops themselves): it
    // goes to CanDrop, which places it by the point.
    bool OnDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayOpenSound() override;
    void PlayCloseSound() override;

    bool IsDeleteWindow() const { return m_bDelete; }
    bool HasWeapon() const { return m_bHasWeapon; }
    PgWinText* GetTitleText(uint32_t uiRow) const { return uiRow < kRows ? m_aRows[uiRow].pkTitle : nullptr; }
    PgWinBut* GetRowButton(uint32_t uiRow) const { return uiRow < kRows ? m_aRows[uiRow].pkButton : nullptr; }
    IconSlotBut* GetRowSlot(uint32_t uiRow) const { return uiRow < kRows ? m_aRows[uiRow].pkSlot : nullptr; }
    IconSlotBut* GetTargetSlot() const { return m_pkTarget; }
    bool IsRowSlotFilled(uint32_t uiRow) const { return uiRow < kRows && m_aRows[uiRow].bFilled; }
    PgWinText* GetMakerText() const { return m_pkMaker; }

protected:
    bool m_bDelete = false;

private:
    struct Row
    {
        IconSlotBut* pkSlot = nullptr;
        PgWinText* pkTitle = nullptr;
        PgWinBut* pkButton = nullptr;
        bool bFilled = false;      // a title item from the bag (register) or the weapon's title
        uint32_t uiBagSlot = 0;    // the bag slot of a dropped title item
    };
    void EmptyRow(Row& rkRow);
    void PrintToOwner(uint32_t uiKey);
    uint16_t WeaponLocation() const;
    void SetSlotTooltips();

    std::array<Row, kRows> m_aRows{};
    IconSlotBut* m_pkTarget = nullptr;
    PgWinText* m_pkMaker = nullptr;
    PgEventSink* m_pkSink = nullptr;
    WeaponTitleOwner* m_pkOwner = nullptr;
    bool m_bHasWeapon = false;
    bool m_bWeaponEquipped = false;
    uint32_t m_uiWeaponSlot = 0;
};

class WeaponTitleDeleteWin : public WeaponTitleWin
{
public:
    WeaponTitleDeleteWin() { m_bDelete = true; }
};

WeaponTitleWin* CreateWeaponTitleWin(PgEventSink* pkOwner);
WeaponTitleDeleteWin* CreateWeaponTitleDeleteWin(PgEventSink* pkOwner);
void RegisterWeaponTitleWindows();
