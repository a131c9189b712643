#pragma once
// The rows of the item and mini-house tables that the house's furniture reads, copied out of the
// loaded tables with their lengths checked: a row too short for a field is passed over as if it
// were missing, and every name is copied terminated within its column.
#include <cstddef>
#include <cstdint>
#include <vector>

struct FurnitureItemRow
{
    uint16_t usId = 0;
    char acName[33] = {};         // internal name (byte 2)
    char acDisplayName[65] = {};  // the name the player reads (byte 34); empty in a shorter row

    // The name a window shows the player: the display name, the internal name when the row has none.
    const char* ShownName() const { return acDisplayName[0] != '\0' ? acDisplayName : acName; }
};

struct MiniHouseFurnitureRow
{
    uint16_t usId = 0;
    char acItemName[97] = {};
    uint32_t uiKind = 0;          // 1: the dice table
    char acModelName[33] = {};
    uint8_t ucWallFlag = 0;
    uint8_t ucFloorFlag = 0;
    uint8_t ucRoofFlag = 0;
    uint8_t ucModelKind = 0;      // 1: an animation control file
    uint16_t usEndureKey = 0;
    uint8_t ucMovable = 0;
    uint8_t ucActionCount = 0;    // action positions "ActPos00".. of the model
    uint8_t ucEmotionGroup = 0;   // the MHEmotion group of its actions
};

// An MHEmotion row: an action a character performs on furniture of its group.
struct MHEmotionRow
{
    uint16_t usGroup = 0;
    uint8_t ucMarker = 0;         // 0xFF: offered in the furniture's action menu
    uint8_t ucAction = 0;
    uint32_t uiSequence = 0;
    uint32_t uiFollowSequence = 0;
    char acTooltip[33] = {};
    uint8_t ucIconCell = 0;
    char acIconTexture[33] = {};
};

struct MiniHouseObjAniRow
{
    uint16_t usId = 0;
    uint16_t usFurnitureKey = 0;
    uint16_t usKind = 0;
    uint32_t uiSequence = 0;
    uint16_t usNextRow = 0;
};

namespace minihouse_rows
{
constexpr uint16_t kKindContinue = 10000;
constexpr uint16_t kKindPlacement = 10001;
constexpr uint16_t kKindRemoval = 10002;

// The ItemInfo row of an id (the table's key); false without the table or the row.
bool FindItem(uint16_t usItemId, FurnitureItemRow& rkRow);
// The MiniHouseFurniture row whose item name equals the text.
bool FindFurnitureByName(const char* pcItemName, MiniHouseFurnitureRow& rkRow);
// The first MiniHouseFurniture row whose model name equals the text.
bool FindFurnitureByModelName(const char* pcModelName, MiniHouseFurnitureRow& rkRow);
// The furniture row of an item through its ItemInfo name.
bool FindFurnitureOfItem(uint16_t usItemId, MiniHouseFurnitureRow& rkRow);
bool FindObjAniById(uint16_t usRowId, MiniHouseObjAniRow& rkRow);
// The n-th row (from 0) of a furniture key and kind.
bool FindObjAni(uint16_t usFurnitureKey, uint16_t usKind, uint32_t uiNth, MiniHouseObjAniRow& rkRow);
// The lifetime in hours of a MiniHouseEndure key; false without its row.
bool FindEndureHours(uint16_t usKey, uint16_t& rusHours);
constexpr uint8_t kListedEmotionMarker = 0xFF;
// The menu's actions of a group: its rows marked 0xFF, in table order, at most uiMax.
std::vector<MHEmotionRow> FindEmotions(uint16_t usGroup, size_t uiMax);
// The first row of the group with the action value; false without it.
bool FindEmotionByAction(uint16_t usGroup, uint8_t ucAction, MHEmotionRow& rkRow);
}  // namespace minihouse_rows
