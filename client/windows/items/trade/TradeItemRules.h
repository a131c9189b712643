#pragma once
// The checks an item passes before it may leave the bag for a trade or a private store: not
// marked untradable in its ItemInfo row (byte 269), not barred by row byte 273, and no expiry date
// (an expiry whose year byte is 0 or 255 counts as none).
#include <cstdint>

class ItemObject;

constexpr uint32_t kTradeItemInfoNoTrade = 269;
constexpr uint32_t kTradeItemInfoBarred = 273;

// The text key of the refusal, or 0 when the item may be offered.
uint32_t TradeItemRefusalKey(const ItemObject& kItem);
// The ItemInfo row byte of the item id at the offset; 0 without a row or past its end.
uint8_t TradeItemInfoByte(uint16_t usItemId, uint32_t uiOffset);
// The ItemInfo row's 32-bit value at the offset; 0 without a row or past its end.
uint32_t TradeItemInfoU32(uint16_t usItemId, uint32_t uiOffset);
// Whether the item carries an expiry date (its year byte neither 0 nor 255).
bool IsTradeItemDated(const ItemObject& kItem);
