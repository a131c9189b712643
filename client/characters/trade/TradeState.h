#pragma once
// The open trade with another player: up to 12 offers per side (indexes 0-11), the bag slot each
// own offer came from, three state flags the server sets and whether a trade is open. Every
// offer slot holds one reference (own offers share the bag's objects). Indexes of 12 or more
// are ignored by every operation. One program-wide instance (Get); Reset serves tests. Main
// thread only.
#include "client/characters/items/ItemObject.h"

#include <array>
#include <cstdint>

class TradeState
{
public:
    static constexpr uint32_t kOfferCount = 12;

    static TradeState& Get();
    static void Reset();

    // The bag slot of own offer index; -1 for an index of 12 or more.
    int32_t GetOwnBagSlot(uint32_t uiIndex) const;
    void SetFlagA(uint8_t ucValue) { m_ucFlagA = ucValue; }
    uint8_t GetFlagA() const { return m_ucFlagA; }
    void SetFlagB(uint8_t ucValue) { m_ucFlagB = ucValue; }
    uint8_t GetFlagB() const { return m_ucFlagB; }
    void SetFlagC(uint8_t ucValue) { m_ucFlagC = ucValue; }
    uint8_t GetFlagC() const { return m_ucFlagC; }
    void SetOpen(bool bOpen) { m_bOpen = bOpen; }
    bool IsOpen() const { return m_bOpen; }

    // Releases all 24 offers, sets the 12 bag slots to 0 and clears the three flags and the
    // fourth byte; the open flag is left to the caller.
    void Clear();
    ItemObject* GetPartnerItem(uint32_t uiIndex) const;
    ItemObject* GetOwnItem(uint32_t uiIndex) const;
    void SetPartnerItem(ItemObject* pkItem, uint32_t uiIndex);
    void SetOwnItem(ItemObject* pkItem, uint32_t uiIndex, int32_t iBagSlot);
    void RemovePartnerItem(uint32_t uiIndex);
    // Releases own offer index and answers the bag slot it came from; -1 above 11.
    int32_t RemoveOwnItem(uint32_t uiIndex);

private:
    TradeState() = default;

    std::array<int32_t, kOfferCount> m_aiOwnBagSlots{};
    uint8_t m_ucFlagA = 0;
    uint8_t m_ucFlagB = 0;
    uint8_t m_ucFlagC = 0;
    uint8_t m_ucFlagD = 0;
    bool m_bOpen = false;
    std::array<ItemObjectPtr, kOfferCount> m_aspPartner;
    std::array<ItemObjectPtr, kOfferCount> m_aspOwn;
};
