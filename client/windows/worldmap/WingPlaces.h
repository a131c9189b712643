#pragma once
// The places a goddess wing remembers, read from its item record: a count byte at 2 and five
// 10-byte entries from 3 (16-bit map id, -1 for an empty entry; 32-bit x and y in world units).
// The count is held to the five entries the record has room for. Also the lookups the wing
// windows share: the player's wing item, a map's display name by id, and the map row names.
// Main thread only.
#include <cstdint>
#include <span>
#include <string>

class ItemObject;

struct WingPlace
{
    int16_t sMapId = -1;
    uint32_t uiX = 0;
    uint32_t uiY = 0;
};

struct WingPlaces
{
    static constexpr uint32_t kMaxPlaces = 5;
    static constexpr size_t kCountOffset = 2;
    static constexpr size_t kFirstPlace = 3;
    static constexpr size_t kPlaceBytes = 10;

    uint32_t uiCount = 0;
    WingPlace akPlaces[kMaxPlaces];
};

// Reads the places of a record's bytes; false when the record is too short for its count byte.
// Places the record does not hold are not counted.
bool ReadWingPlaces(std::span<const uint8_t> kRecord, WingPlaces& rkOut);

// The player's goddess wing ("GoddessWing") in equipment or bag; null without one.
const ItemObject* FindOwnGoddessWing();
// The places of the player's wing; false without a wing.
bool ReadOwnWingPlaces(WingPlaces& rkOut);
// The item id of an item name in the item table; 0xFFFF when there is none.
uint16_t ItemIdOfName(const char* pcName);
// The display name of a map (32 bytes at 14 of its MapInfo row); "" without a row.
std::string MapDisplayNameById(int32_t iMapId);
// The display name of a map by its 12-byte name; "" without a row.
std::string MapDisplayNameByName(const char* pcName12);
// The id of a map by its 12-byte name; -1 without a row.
int32_t MapIdByName(const char* pcName12);
