#pragma once
// The "ItemInfo.qzt" columns the inventory's item actions read beyond those every item object
// keeps: the equipment kind, the buy price, the pairing kind, the trade, sale and storage bans and
// the grade. Read from the loaded table by item id, through the bounded row reader; a short row
// gives no columns. Main thread only.
#include "platform/os/ByteReader.h"

#include <cstdint>

struct ItemActionColumns
{
    static constexpr uint32_t kRingKind = 15;         // fits equipment slot 15 or 16
    static constexpr uint32_t kNoPairingTest = 16;
    static constexpr uint32_t kDatedGrade = 4;        // with an expiry date: first use through the item-use node

    uint32_t uiEquipKind = 0;   // byte 110
    uint32_t uiBuyPrice = 0;    // byte 203, copper
    uint32_t uiPairingKind = 0; // byte 219
    uint8_t ucNoTrade = 0;      // byte 269
    uint8_t ucNoNpcSale = 0;    // byte 271
    uint8_t ucNoStorage = 0;    // byte 272
    uint8_t ucGrade = 0;        // byte 307

    // The columns of one ItemInfo row; false (the output untouched) when it is too short.
    static bool Read(ByteReader kRow, ItemActionColumns& rkOut);
    // False without the table, the row, or when the row is too short for these columns.
    static bool Find(uint16_t usItemId, ItemActionColumns& rkOut);
};
