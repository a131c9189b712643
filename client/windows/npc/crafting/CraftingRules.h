#pragma once
// The rules the soul stone, item upgrade and karis making windows share with their tests: the
// requests they send, the ItemInfo columns of upgrade stones and support items, the slot
// machine's ring arithmetic and spin rate, and the karis amount of an item from the ItemDismantle
// table. Table reads go through the bounded row reader: a column outside its row reads 0.
#include "client/windows/pattern/WindowRequest.h"

#include <cstdint>
#include <optional>

class ItemObject;

namespace crafting
{
// 20/1 (HP) or 20/2 (SP) with the 16-bit count.
WindowRequest SoulStoneRequest(bool bHp, uint16_t usCount);
// 12/23, 9 bytes: item slot, stone slot, two support slots (255 empty), the 32-bit fee, the third
// support slot.
WindowRequest UpgradeRequest(uint8_t ucItem, uint8_t ucStone, uint8_t ucSupport1, uint8_t ucSupport2, uint32_t uiFee,
                             uint8_t ucSupport3);
// 12/42 with the item's bag slot.
WindowRequest KarisRequest(uint8_t ucBagSlot);

// The ItemInfo columns of the upgrade: the level range (bytes 227 and 232) and the upgrade group
// (32-bit at 123). Zero without table or row.
struct UpgradeColumns
{
    uint8_t ucLowest = 0;
    uint8_t ucHighest = 0;
    uint32_t uiGroup = 0;
};
UpgradeColumns ReadUpgradeColumns(uint16_t usItemId);

// The ring: eight stone slots; success stops opposite the stone.
constexpr uint32_t kRingSlots = 8;
constexpr uint32_t TargetOppositeStone(uint32_t uiStone) { return (uiStone + kRingSlots - 4) % kRingSlots; }
// A failure's stop moves 1 to 7 places on from the target, never onto it.
constexpr uint32_t FailureStop(uint32_t uiTarget, uint32_t uiRandom) { return (uiTarget + 1 + uiRandom % 7) % kRingSlots; }

// The spin's steps a second: the start rate less the deceleration for every second since the
// spin began; below 1.7 it crawls at 1.6.
constexpr float kCrawlBelow = 1.7f;
constexpr float kCrawlRate = 1.6f;
float SpinRate(float fStartRate, float fSpinStart, float fDeceleration, float fNow);

// The ItemDismantle column base of an item class: the one the window shows and the one the make
// check tests (classes 4 and 5 share the class-5 column there). None for classes without karis.
std::optional<int32_t> KarisShownBase(uint32_t uiClass);
std::optional<int32_t> KarisMakeBase(uint32_t uiClass);
// Whether the ItemDismantle table has a row for the upgrade level (its byte 1).
bool HasDismantleRow(uint32_t uiUpgradeLevel);
// The 32-bit amount at base + 4 x group of the first row of the level; 0 without row or when the
// column does not lie wholly inside the row.
uint32_t KarisAmountAt(uint32_t uiUpgradeLevel, int32_t iBase, uint32_t uiGroup);
// The amount the window shows for the item (0 for classes without a column).
uint32_t KarisShownAmount(const ItemObject& kItem);
// The amount the make check tests (0 for classes that never yield).
uint32_t KarisMakeAmount(const ItemObject& kItem);
}  // namespace crafting
