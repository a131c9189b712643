/*
 * Looks up rows of the loaded item, furniture, animation, endure and emotion tables and decodes
 * them from raw bytes into plain structs. A finder hands EachRow a visitor that compares the row
 * with the wanted key; on a match the visitor fills the output, and its return value of true ends
 * the scan and becomes the finder's result. Tables are searched from the first row on at every
 * call, with nothing cached here. Items and furniture are joined by text: FindFurnitureOfItem
 * takes the internal name of an item row and searches the furniture rows for it.
 */
#include "client/world/minihouse/MiniHouseRows.h"

#include "client/data/catalogue/CatalogueTables.h"

#include <algorithm>
#include <cstring>

namespace minihouse_rows
{
namespace
{
// The minimum lengths cover the bytes the readers touch without a further check. Furniture reads
// up to byte 145, hence 146; an animation row ends with a two-byte value at 11, hence 13. A reader
// that takes a later fixed byte needs its minimum raised too.
constexpr uint32_t kFurnitureRowBytes = 146;
constexpr uint32_t kObjAniRowBytes = 13;
constexpr uint32_t kEndureRowBytes = 4;
constexpr uint32_t kItemRowBytes = 3;
constexpr uint32_t kEmotionRowBytes = 12;

// Low byte first, so the bytes 0x34 0x12 give 0x1234. Building the value bytewise also allows odd
// offsets, such as the kind at byte 5 of an animation row.
uint16_t U16At(const uint8_t* pucRow, size_t uiAt)
{
    return static_cast<uint16_t>(pucRow[uiAt] | (pucRow[uiAt + 1] << 8));
}

uint32_t U32At(const uint8_t* pucRow, size_t uiAt)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(pucRow[uiAt]) | (static_cast<uint32_t>(pucRow[uiAt + 1]) << 8) |
           (static_cast<uint32_t>(pucRow[uiAt + 2]) << 16) | (static_cast<uint32_t>(pucRow[uiAt + 3]) << 24);
}

// Copies the column [from, to) into a field one byte longer, terminated at the first zero.
template <size_t N>
void CopyColumn(char (&acField)[N], const uint8_t* pucRow, size_t uiFrom, size_t uiTo)
{
    static_assert(N >= 1);
    // The difference is unsigned, so uiTo must not lie below uiFrom. Callers cap uiTo with the row
    // length: an item row of 20 bytes gives a name column of 18.
    const size_t uiMax = std::min(uiTo - uiFrom, N - 1);
    size_t i = 0;
    for (; i < uiMax && pucRow[uiFrom + i] != 0; ++i)
        acField[i] = static_cast<char>(pucRow[uiFrom + i]);
    acField[i] = '\0';
}

// Visits the rows in table order until the visitor returns true. False means that the table is not
// loaded or that no row was accepted.
template <class TTable, class TVisit>
bool EachRow(uint32_t uiMinBytes, TVisit&& kVisit, uint32_t* puiLength = nullptr)
{
    const TTable* pkTable = TTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    const DataTable& kTable = pkTable->GetTable();
    for (uint32_t i = 0; i < kTable.GetRowCount(); ++i)
    {
        // An unusable row is skipped and the scan goes on, so one short row does not hide those
        // behind it.
        const uint8_t* pucRow = kTable.GetRow(i);
        if (pucRow == nullptr || kTable.GetRowLength(i) < uiMinBytes)
            continue;
        // Written before the visitor runs, because the visitors read the current row's length
        // through the variable they captured.
        if (puiLength != nullptr)
            *puiLength = kTable.GetRowLength(i);
        if (kVisit(pucRow))
            return true;
    }
    return false;
}

void ReadFurniture(const uint8_t* pucRow, MiniHouseFurnitureRow& rkRow, uint32_t uiLength)
{
    // Reset first, so that a row without the trailing bytes reports zero actions and group 0.
    rkRow = MiniHouseFurnitureRow{};
    rkRow.usId = U16At(pucRow, 0);
    CopyColumn(rkRow.acItemName, pucRow, 2, 98);
    rkRow.uiKind = U32At(pucRow, 98);
    CopyColumn(rkRow.acModelName, pucRow, 103, 135);
    rkRow.ucWallFlag = pucRow[135];
    rkRow.ucFloorFlag = pucRow[136];
    rkRow.ucRoofFlag = pucRow[137];
    rkRow.ucModelKind = pucRow[138];
    rkRow.usEndureKey = U16At(pucRow, 143);
    rkRow.ucMovable = pucRow[145];
    // The action positions and their action group follow in the longer rows.
    if (uiLength > 147)
    {
        // Both bytes are needed: a row of exactly 147 bytes has byte 146 but still leaves both
        // fields at 0.
        rkRow.ucActionCount = pucRow[146];
        rkRow.ucEmotionGroup = pucRow[147];
    }
}

void ReadEmotion(const uint8_t* pucRow, uint32_t uiLength, MHEmotionRow& rkRow)
{
    rkRow = MHEmotionRow{};
    rkRow.usGroup = U16At(pucRow, 0);
    rkRow.ucMarker = pucRow[2];
    rkRow.ucAction = pucRow[3];
    rkRow.uiSequence = U32At(pucRow, 4);
    rkRow.uiFollowSequence = U32At(pucRow, 8);
    // A row of the minimum 12 bytes makes this column empty; one of 20 bytes yields at most 8
    // characters.
    CopyColumn(rkRow.acTooltip, pucRow, 12, std::min<size_t>(44, uiLength));
    if (uiLength > 44)
        rkRow.ucIconCell = pucRow[44];
    if (uiLength > 45)
        CopyColumn(rkRow.acIconTexture, pucRow, 45, std::min<size_t>(77, uiLength));
}

// Assigns every field of the struct, so no reset is needed beforehand. Byte 4 is not read.
void ReadObjAni(const uint8_t* pucRow, MiniHouseObjAniRow& rkRow)
{
    rkRow.usId = U16At(pucRow, 0);
    rkRow.usFurnitureKey = U16At(pucRow, 2);
    rkRow.usKind = U16At(pucRow, 5);
    rkRow.uiSequence = U32At(pucRow, 7);
    rkRow.usNextRow = U16At(pucRow, 11);
}
}  // namespace

bool FindItem(uint16_t usItemId, FurnitureItemRow& rkRow)
{
    // Item rows may end with their terminated name: the name is read within the row.
    uint32_t uiLength = 0;
    return EachRow<ItemInfoTable>(
        kItemRowBytes,
        [&](const uint8_t* pucRow) {
            if (U16At(pucRow, 0) != usItemId)
                return false;
            rkRow.usId = usItemId;
            CopyColumn(rkRow.acName, pucRow, 2, std::min<size_t>(34, uiLength));
            // Emptied before the length test, so that a struct used for an earlier lookup does not
            // keep that item's display name and ShownName falls back correctly.
            rkRow.acDisplayName[0] = '\0';
            if (uiLength > 34)
                CopyColumn(rkRow.acDisplayName, pucRow, 34, std::min<size_t>(98, uiLength));
            return true;
        },
        &uiLength);
}

bool FindFurnitureByName(const char* pcItemName, MiniHouseFurnitureRow& rkRow)
{
    if (pcItemName == nullptr)
        return false;
    uint32_t uiLength = 0;
    return EachRow<MiniHouseFurnitureTable>(
        kFurnitureRowBytes,
        [&](const uint8_t* pucRow) {
            // Decoded into a local first: the caller's row stays as it was until a name matches.
            MiniHouseFurnitureRow kRow;
            ReadFurniture(pucRow, kRow, uiLength);
            if (std::strcmp(kRow.acItemName, pcItemName) != 0)
                return false;
            rkRow = kRow;
            return true;
        },
        &uiLength);
}

bool FindFurnitureByModelName(const char* pcModelName, MiniHouseFurnitureRow& rkRow)
{
    if (pcModelName == nullptr)
        return false;
    uint32_t uiLength = 0;
    return EachRow<MiniHouseFurnitureTable>(
        kFurnitureRowBytes,
        [&](const uint8_t* pucRow) {
            MiniHouseFurnitureRow kRow;
            ReadFurniture(pucRow, kRow, uiLength);
            if (std::strcmp(kRow.acModelName, pcModelName) != 0)
                return false;
            rkRow = kRow;
            return true;
        },
        &uiLength);
}

bool FindFurnitureOfItem(uint16_t usItemId, MiniHouseFurnitureRow& rkRow)
{
    FurnitureItemRow kItem;
    // The order matters: the name is filled only when the item was found. It is the internal name,
    // not the display name, that links the tables.
    return FindItem(usItemId, kItem) && FindFurnitureByName(kItem.acName, rkRow);
}

bool FindObjAniById(uint16_t usRowId, MiniHouseObjAniRow& rkRow)
{
    return EachRow<MiniHouseObjAniTable>(kObjAniRowBytes, [&](const uint8_t* pucRow) {
        if (U16At(pucRow, 0) != usRowId)
            return false;
        ReadObjAni(pucRow, rkRow);
        return true;
    });
}

bool FindObjAni(uint16_t usFurnitureKey, uint16_t usKind, uint32_t uiNth, MiniHouseObjAniRow& rkRow)
{
    uint32_t uiSeen = 0;
    return EachRow<MiniHouseObjAniTable>(kObjAniRowBytes, [&](const uint8_t* pucRow) {
        if (U16At(pucRow, 2) != usFurnitureKey || U16At(pucRow, 5) != usKind)
            return false;
        // Counts matching rows only. With uiNth 1, the first match compares 0 with 1 and is passed
        // over, the second compares 1 with 1 and is taken.
        if (uiSeen++ != uiNth)
            return false;
        ReadObjAni(pucRow, rkRow);
        return true;
    });
}

bool FindEndureHours(uint16_t usKey, uint16_t& rusHours)
{
    return EachRow<MiniHouseEndureTable>(kEndureRowBytes, [&](const uint8_t* pucRow) {
        if (U16At(pucRow, 0) != usKey)
            return false;
        rusHours = U16At(pucRow, 2);
        return true;
    });
}

std::vector<MHEmotionRow> FindEmotions(uint16_t usGroup, size_t uiMax)
{
    std::vector<MHEmotionRow> kRows;
    uint32_t uiLength = 0;
    // The result is ignored: reaching the end of the table with fewer rows than uiMax is a normal
    // outcome.
    EachRow<MHEmotionTable>(
        kEmotionRowBytes,
        [&](const uint8_t* pucRow) {
            if (U16At(pucRow, 0) != usGroup || pucRow[2] != kListedEmotionMarker)
                return false;
            MHEmotionRow kRow;
            ReadEmotion(pucRow, uiLength, kRow);
            kRows.push_back(kRow);
            return kRows.size() >= uiMax;
        },
        &uiLength);
    return kRows;
}

bool FindEmotionByAction(uint16_t usGroup, uint8_t ucAction, MHEmotionRow& rkRow)
{
    uint32_t uiLength = 0;
    return EachRow<MHEmotionTable>(
        kEmotionRowBytes,
        [&](const uint8_t* pucRow) {
            // The marker is not tested here, so actions that the menu does not list are found as
            // well.
            if (U16At(pucRow, 0) != usGroup || pucRow[3] != ucAction)
                return false;
            ReadEmotion(pucRow, uiLength, rkRow);
            return true;
        },
        &uiLength);
}
}  // namespace minihouse_rows
