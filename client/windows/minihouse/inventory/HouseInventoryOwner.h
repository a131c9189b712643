#pragma once
// What the mini-house inventory, menu, button, mouse-control and room edit windows need of the
// in-game state: its framework messages, the main character's state, the house's edit mode and
// grab, the item requests and sounds, the furniture menu, the repair pick and the house tab strip.
// The program installs one owner (HouseInventoryOwnerSlot); a window made for an owner that has
// the interface itself uses that one. Main thread only.
#include <cstdint>
#include <string>

class ItemObject;
class PgWin;

class HouseInventoryOwner
{
public:
    virtual ~HouseInventoryOwner() = default;

    virtual void PostFrameWorkMessage(uintptr_t uiMessage, uintptr_t uiA, uintptr_t uiB) = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;
    // Debugger output only (never shown in the game).
    virtual void DebugLine(const char* pcText) = 0;
    // The main character's state byte (4 resting, 5 private store); 0 without a character.
    virtual uint8_t GetMainCharState() const = 0;
    // The private-store question of the state is open, and the notice shown then (UI event 24).
    virtual bool IsStoreQuestionOpen() const = 0;
    virtual void ShowStoreQuestionNotice(const char* pcText) = 0;
    // The item of the mini-house inventory slot used (the state's 35/1).
    virtual void UseHouseInventorySlot(uint32_t uiSlot) = 0;
    // The bag cell's item used as the inventory window does (forced).
    virtual void UseBagCell(uint32_t uiSlot) = 0;
    // The house edit mode of the world (0 outside, 1 normal, 2 repair, 3 moving) and whether a
    // furniture grab is in progress.
    virtual int32_t GetHouseEditMode() const = 0;
    virtual bool IsFurnitureGrabbed() const = 0;
    virtual void PlayItemSound(uint16_t usItemId) = 0;
    // 12/11 {source, destination} locations (type << 10 | slot).
    virtual void SendItemSlotPair(uint16_t usSource, uint16_t usDestination) = 0;
    // The world's info mark: its furniture handle and its switch.
    virtual int32_t GetInfoMarkHandle() const = 0;
    virtual void SetInfoMarkActive(bool bOn) = 0;
    // The popup menu of a furniture item of the edit room at the mouse: the item, its location
    // (type << 10 | slot), whether its cell is dimmed and its furniture value.
    virtual void OpenFurnitureItemMenu(const ItemObject& kItem, uint16_t usLocation, bool bDimmed, uint16_t usValue) = 0;
    // The player owns the house the house panel shows.
    virtual bool IsHouseOwner() const = 0;
    // The repair window's furniture: whether one is chosen; offering one moves the world's hover to
    // it, stores it and switches the repair interface on.
    virtual bool IsRepairFurnitureChosen() const = 0;
    virtual void OfferRepairFurniture(uint16_t usFurniture) = 0;
    // The house tab strip (UI event 60 with the tab) and the panel's information tab.
    virtual void SelectHouseTab(uint32_t uiTab) = 0;
    // The name (byte 66) of the MiniHouse row of the item's name, or of row 0 for kNoItemId;
    // false without a row.
    virtual bool FindHousePreviewName(uint16_t usItemId, std::string& rkName) const = 0;
    // The shared tooltip window of the state's windows (null: none).
    virtual PgWin* GetSharedTooltip() const = 0;
    // The state's Escape key was pressed this frame and no window took it yet; taking it clears it.
    virtual bool TakeEscape() = 0;
};

// The program's owner (null until installed).
HouseInventoryOwner*& HouseInventoryOwnerSlot();
