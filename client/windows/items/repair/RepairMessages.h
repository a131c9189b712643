#pragma once
// The item repair's wire records and table look-ups: the repair request (12/53: kit slot, target
// location), the server's repair result (12/54: new durability, location, result code) and
// durability update (12/55: the equipped item's durability), the ChargedEffect row of a kit, the
// display name of an item and the whole durability percentage. Readers take the bytes of one
// message through the bounded reader: a message shorter than its fields is refused, bytes after
// them are ignored. Pure functions.
#include "client/windows/pattern/WindowRequest.h"

#include <cstdint>
#include <span>
#include <string>

class ItemObject;

constexpr uint8_t kRepairDepartment = 12;
constexpr uint8_t kRepairRequestCommand = 53;
constexpr uint8_t kRepairResultCommand = 54;
constexpr uint8_t kDurabilityUpdateCommand = 55;
constexpr uint16_t kRepairResultSuccess = 6784;
// The ChargedEffect kinds of a repair kit (its amount) and of a durable item (its maximum).
constexpr uint32_t kChargedKindRepair = 27;
constexpr uint32_t kChargedKindDurability = 28;

struct RepairResult
{
    uint32_t uiDurability = 0;
    uint16_t usLocation = 0;
    uint16_t usResult = 0;
};

// 12/53: the kit's bag slot (8 bits) and the target's location (16 bits).
WindowRequest RepairRequest(uint8_t ucKitSlot, uint16_t usLocation);
// 12/54: 8 bytes; false for a shorter message.
bool ReadRepairResult(std::span<const uint8_t> kMessage, RepairResult& rkOut);
// 12/55: 4 bytes; false for a shorter message.
bool ReadDurabilityUpdate(std::span<const uint8_t> kMessage, uint32_t& ruiDurability);

struct ChargedEffectRowValues
{
    uint16_t usId = 0;
    uint32_t uiKind = 0;    // byte 36
    uint32_t uiAmount = 0;  // byte 40
};
// The ChargedEffect row whose name (after its 2-byte id) equals the text; false for an empty name,
// a missing table or no such row.
bool FindChargedEffectRow(const char* pcName, ChargedEffectRowValues& rkOut);

// The display name of the item's ItemInfo row (byte 34); empty without item or row.
std::string ItemDisplayName(const ItemObject* pkItem);
// The broken-item line (second text table 0x0F3D5672) filled with the item's durability (0 for
// an item that carries none) and its display name, as the durability warnings fill it; the text
// is never used as a format.
std::string BrokenItemLine(const ItemObject* pkItem);
// The whole part of current / maximum x 100; 0 for a maximum of 0 (nothing to divide by).
uint32_t DurabilityPercent(uint32_t uiCurrent, uint32_t uiMaximum);
// Whether a location names a repairable cell: equipment (type 8) below slot 29, bag (type 9)
// below slot 96.
bool IsRepairLocation(uint16_t usLocation);
// The class-26 item at a repairable location; null for any other item, an empty cell or place.
ItemObject* DurableItemAt(uint16_t usLocation);
