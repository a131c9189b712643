#pragma once
// The effects a furniture piece offers on a double click (MiniHouseFurnitureObjEffect rows): the
// checks of level, required item and money with the messages they print, and the confirmation's
// cool-down. The caller gives the player's level, money and role and where messages go. Main
// thread only.
#include <cstdint>
#include <functional>
#include <string>

struct FurnitureEffectRow
{
    uint16_t usId = 0;
    char acItemName[89] = {};
    uint32_t uiVisitorFlag = 0;
    int32_t iMinLevel = 0;
    int32_t iMaxLevel = 0;
    char acRequiredItem[33] = {};  // "-": none
    uint32_t uiCost = 0;           // copper
};

namespace minihouse_effects
{
constexpr uint16_t kCodeCost = 5831;
constexpr uint16_t kCodeRequiredItem = 5832;
constexpr uint16_t kCodeLevel = 5839;
constexpr uint16_t kCodeVisitor = 5835;
constexpr uint32_t kCoolDownMs = 2000;

bool FindEffectRow(uint16_t usId, FurnitureEffectRow& rkRow);
bool FindEffectRowByName(const char* pcItemName, FurnitureEffectRow& rkRow);

struct EffectContext
{
    std::function<void(const char* pcText)> kPrint;
    int32_t iLevel = 0;
    int64_t llMoney = 0;
    bool bOwner = false;
};

// The message of a code for the row of the effect id (none: false). 5831 the cost text and 5832
// the required item's name (true); 5839 the level bound that is not met (true) or nothing (false
// when the level is within both); other codes nothing (false). A required item that no item row
// names makes it false.
bool ShowEffectMessage(const EffectContext& kContext, uint16_t usEffectId, uint16_t usCode);
// A cost of 0 passes; else the money must cover it (the cost message otherwise).
bool CheckEffectMoney(const EffectContext& kContext, const FurnitureEffectRow& kRow);

// The confirmation's cool-down and checks: false within 2000 ms of the last accepted call, without
// rows, for a visitor (5835 printed unless the row lets visitors), or when a check fails; true
// when the confirmation box is to open. An accepted call stores its time.
class EffectOffer
{
public:
    bool Confirm(const EffectContext& kContext, uint16_t usItemId, uint32_t uiNowMs);
    void Reset() { m_uiLastMs = 0; }

private:
    uint32_t m_uiLastMs = 0;
};
}  // namespace minihouse_effects
