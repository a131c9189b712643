#pragma once
// The sample zone's player trade with the view's other players, Brenna and Corwin (kViewPlayerA,
// kViewPlayerB), played as a zone server plays a trade between two players of which the other one
// agrees to everything:
//   19/1 {16-bit handle}: a trade asked of Brenna or Corwin starts at once (19/9 {the handle});
//        any other handle is refused (19/8);
//   19/13 {bag cell}: a bag item offered; the cell must hold an item and not be offered already:
//        19/15 {cell, trade slot} (the first free slot), and the partner answers the first offer with
//        money and an item of his own (19/24 {amount}, 19/16 {partner slot 0, the item record of a
//        Party Hat}); refused (19/18) when it does not fit;
//   19/17 {trade slot}: the own offer withdrawn: 19/19 {slot};
//   19/21 {64-bit amount}: the offered money, at most what the character carries (logged);
//   19/25: the own side locked (19/27), and the partner locks too (19/28);
//   19/31: while both are locked the partner confirms (19/34) and the trade is done (19/35): every
//        offered bag cell comes back empty (12/1 each), the purse pays the own money and takes the
//        partner's (4/51 {money carried, 8 bytes}), and the partner's item goes into the first
//        free bag cell from 9 on (12/1 with the item; kept by the partner when the bag is full);
//   19/10: the trade cancelled (19/11).
// Each request's bytes are checked (size, cell and slot in range, an open trade); one that does
// not fit is a mismatch and unanswered. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class ByteReader;

constexpr uint32_t kTradeSampleSlots = 12;
constexpr uint32_t kTradeSampleBagCells = 96;
// What the partner offers once the player has put something in: 2 silver.
constexpr uint64_t kTradeCorwinMoney = 2000;
// ... and the item he puts in with it: a Party Hat (an item of one count byte).
constexpr uint16_t kTradePartnerItem = 2005;
constexpr uint32_t kTradeFirstFreeCell = 9;

class ZoneTrade
{
public:
    // Whether a bag cell holds an item (the zone's view of the bag).
    using BagLookup = std::function<bool(uint32_t uiCell)>;
    explicit ZoneTrade(BagLookup kHasItem, uint64_t ullCarried = 0);

    // The trade requests while in the game; bKnown false for other messages.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);

    bool IsOpen() const { return m_bOpen; }
    // The bag cell offered in a trade slot; -1 when the slot is free.
    int32_t GetOfferedCell(uint32_t uiSlot) const { return uiSlot < kTradeSampleSlots ? m_aiOffered[uiSlot] : -1; }
    uint64_t GetOfferedMoney() const { return m_ullMoney; }
    void SetCarriedMoney(uint64_t ullCarried) { m_ullCarried = ullCarried; }

private:
    void End();
    std::string PartnerName() const;

    BagLookup m_kHasItem;
    uint64_t m_ullCarried = 0;
    uint64_t m_ullMoney = 0;
    std::array<int32_t, kTradeSampleSlots> m_aiOffered{};
    uint16_t m_usPartner = 0;
    bool m_bOpen = false;
    bool m_bLocked = false;
    bool m_bCorwinPaid = false;
    bool m_bPartnerItem = false;
};
