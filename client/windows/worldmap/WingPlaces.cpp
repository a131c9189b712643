/*
 * Turns item records and map table rows into what the wing windows show: remembered places,
 * display names and ids. The wing lookup goes from item name to id, from id to inventory item and
 * from its record to ReadWingPlaces, and stops at the first step that finds nothing. Failure comes
 * back as a value (false, null, an empty string, 0xFFFF or -1) that callers have to test.
 */
#include "client/windows/worldmap/WingPlaces.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/DataTable.h"
#include "platform/os/ByteReader.h"

#include <algorithm>

namespace
{
constexpr size_t kWingPlaceTitleOffset = 14;
constexpr size_t kWingPlaceTitleBytes = 32;

// The reader is taken by value, so the seek leaves the caller's position alone. A row has to reach
// byte 46 (14 + 32) to give a title.
std::string WingPlaceTitleOfRow(ByteReader kRow)
{
    if (!kRow.Seek(kWingPlaceTitleOffset))
        return std::string();
    std::string kTitle = kRow.FieldText(kWingPlaceTitleBytes);
    return kRow.Ok() ? kTitle : std::string();
}
}  // namespace

bool ReadWingPlaces(std::span<const uint8_t> kRecord, WingPlaces& rkOut)
{
    rkOut = WingPlaces();
    ByteReader kReader(kRecord);
    if (!kReader.Seek(WingPlaces::kCountOffset))
        return false;
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok())
        return false;
    // The reader already stands at byte 3, right behind the count. A stored count of 7 becomes at
    // most 5, which keeps the index inside akPlaces.
    const size_t uiCount = kReader.ClampCount(ucCount, WingPlaces::kPlaceBytes, WingPlaces::kMaxPlaces);
    for (size_t i = 0; i < uiCount; ++i)
    {
        WingPlace& rkPlace = rkOut.akPlaces[i];
        rkPlace.sMapId = kReader.I16();
        rkPlace.uiX = kReader.U32();
        rkPlace.uiY = kReader.U32();
        if (!kReader.Ok())
            break;
        // Raised only after a whole entry was read, so a place cut off by the record's end is not
        // counted.
        rkOut.uiCount = static_cast<uint32_t>(i + 1);
    }
    return true;
}

uint16_t ItemIdOfName(const char* pcName)
{
    const uint8_t* pucRow = FindItemRowByName(pcName);
    if (pucRow == nullptr || DataTable::GetServedRowLength(pucRow) < 2)
        return 0xFFFF;
    // Low byte first: 0x34 0x12 gives 0x1234.
    return static_cast<uint16_t>(pucRow[0] | (pucRow[1] << 8));
}

const ItemObject* FindOwnGoddessWing()
{
    const uint16_t usWing = ItemIdOfName("GoddessWing");
    return usWing != 0xFFFF ? Inventory::Get().FindItem(usWing) : nullptr;
}

bool ReadOwnWingPlaces(WingPlaces& rkOut)
{
    rkOut = WingPlaces();
    const ItemObject* pkWing = FindOwnGoddessWing();
    if (pkWing == nullptr)
        return false;
    const ItemRecord& rkRecord = pkWing->GetRecord();
    return ReadWingPlaces(std::span<const uint8_t>(rkRecord.data(), rkRecord.size()), rkOut);
}

std::string MapDisplayNameById(int32_t iMapId)
{
    const MapInfoTable* pkMaps = MapInfoTable::GetInstance();
    // Tested before the narrowing cast, since 65536 would otherwise become map 0; an empty place's
    // -1 ends here too.
    if (pkMaps == nullptr || iMapId < 0 || iMapId > 0xFFFF)
        return std::string();
    return WingPlaceTitleOfRow(pkMaps->GetReaderById(static_cast<uint16_t>(iMapId)));
}

std::string MapDisplayNameByName(const char* pcName12)
{
    const uint8_t* pucRow = pcName12 != nullptr ? MapInfoTable::FindByName(pcName12) : nullptr;
    if (pucRow == nullptr)
        return std::string();
    return WingPlaceTitleOfRow(ByteReader(pucRow, DataTable::GetServedRowLength(pucRow)));
}

int32_t MapIdByName(const char* pcName12)
{
    const uint8_t* pucRow = pcName12 != nullptr ? MapInfoTable::FindByName(pcName12) : nullptr;
    if (pucRow == nullptr || DataTable::GetServedRowLength(pucRow) < 2)
        return -1;
    return static_cast<int32_t>(pucRow[0] | (pucRow[1] << 8));
}
