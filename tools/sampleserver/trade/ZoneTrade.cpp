/*
 * Plays the partner's side of a player trade as a small state machine over the department 19
 * requests. A trade runs from ask through offers and lock to confirm, and can be cancelled while
 * open; End returns it to the idle state. ZoneTrade itself never alters purse or bag: it reads the
 * bag through a lookup and the money through SetCarriedMoney, and expresses the outcome as
 * messages. ZoneConnection::OnTradeRequest refreshes the money, runs the request, and applies the
 * resulting purse and bag messages to the zone's own state while sending them.
 */
#include "tools/sampleserver/trade/ZoneTrade.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneView.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int kTradeDept = 19;
// The base has its low 10 bits clear, so or-ing in a cell number works as an addition: cell 12
// gives 9216 + 12 = 9228.
constexpr uint16_t kTradeBagLocationBase = 9 << 10;

ZoneViewMessage TradeMessage(int iCommand, std::vector<uint8_t> kPayload, std::string kWhat)
{
    return {kTradeDept, iCommand, std::move(kPayload), std::move(kWhat)};
}
}  // namespace

ZoneTrade::ZoneTrade(BagLookup kHasItem, uint64_t ullCarried) : m_kHasItem(std::move(kHasItem)), m_ullCarried(ullCarried)
{
    // The array starts out as zeros, and 0 is a real bag cell, so free slots have to be marked
    // with -1.
    m_aiOffered.fill(-1);
}

std::string ZoneTrade::PartnerName() const
{
    // Any handle but kViewPlayerA reads as Corwin. That holds because an open trade has one of the
    // two handles, and the name is used only in an open trade.
    return m_usPartner == kViewPlayerA ? "Brenna" : "Corwin";
}

// Clears everything that belongs to one trade. The partner handle stays until the next ask
// overwrites it, and the carried money stays because it is the character's, not the trade's.
void ZoneTrade::End()
{
    m_bOpen = false;
    m_bLocked = false;
    m_bCorwinPaid = false;
    m_bPartnerItem = false;
    m_ullMoney = 0;
    m_aiOffered.fill(-1);
}

ZoneGatherAnswer ZoneTrade::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != kTradeDept)
        return kOut;
    const size_t uiSize = rkPayload.Size();
    switch (iCommand)
    {
    case 1:
    {
        kOut.bKnown = true;
        const uint16_t usHandle = rkPayload.U16();
        kOut.kLine = "trade asked of " + std::to_string(usHandle);
        if (uiSize != 2)
        {
            kOut.kMismatch = "19/1 is " + std::to_string(uiSize) + " bytes, not 2";
            return kOut;
        }
        // Answered as a refusal rather than a mismatch. A trade that is already open is left as it
        // is.
        if (usHandle != kViewPlayerA && usHandle != kViewPlayerB)
        {
            kOut.kAnswers.push_back(TradeMessage(8, {}, "trade refused"));
            return kOut;
        }
        // A new ask drops whatever trade was still open, offers and money included. End must come
        // before m_bOpen is set, since it clears that flag.
        End();
        m_bOpen = true;
        m_usPartner = usHandle;
        std::vector<uint8_t> kStart;
        PutU16LE(kStart, usHandle);
        kOut.kAnswers.push_back(TradeMessage(9, kStart, "trade with " + PartnerName() + " starts"));
        return kOut;
    }
    case 13:
    {
        kOut.bKnown = true;
        const uint8_t ucCell = rkPayload.U8();
        kOut.kLine = "trade offer of bag cell " + std::to_string(ucCell);
        if (uiSize != 1 || !m_bOpen || m_bLocked || ucCell >= kTradeSampleBagCells)
        {
            kOut.kMismatch = "19/13 is not one bag cell byte of an open, unlocked trade";
            return kOut;
        }
        bool bTaken = false;
        for (int32_t iCell : m_aiOffered)
            bTaken = bTaken || iCell == ucCell;
        // kTradeSampleSlots doubles as "no free slot". The lowest free one wins: with slots 0 and
        // 1 filled and 0 withdrawn, the next offer goes into slot 0.
        uint32_t uiSlot = kTradeSampleSlots;
        for (uint32_t i = 0; i < kTradeSampleSlots && uiSlot == kTradeSampleSlots; ++i)
            if (m_aiOffered[i] < 0)
                uiSlot = i;
        // These cases get a 19/18, unlike the mismatches above. An empty lookup function is tested
        // before the call, so without one each offer is refused.
        if (bTaken || uiSlot == kTradeSampleSlots || !m_kHasItem || !m_kHasItem(ucCell))
        {
            kOut.kAnswers.push_back(TradeMessage(18, {}, "offer refused"));
            return kOut;
        }
        m_aiOffered[uiSlot] = ucCell;
        kOut.kAnswers.push_back(
            TradeMessage(15, {ucCell, static_cast<uint8_t>(uiSlot)}, "bag cell " + std::to_string(ucCell) + " in slot " + std::to_string(uiSlot)));
        // Happens once per trade, with either partner despite the flag's name. Withdrawing the own
        // offer does not take the partner's money and item back.
        if (!m_bCorwinPaid)
        {
            m_bCorwinPaid = true;
            std::vector<uint8_t> kMoney;
            // Low half first, then high, which gives the same bytes as one 64-bit little-endian
            // value.
            PutU32LE(kMoney, static_cast<uint32_t>(kTradeCorwinMoney));
            PutU32LE(kMoney, static_cast<uint32_t>(kTradeCorwinMoney >> 32));
            kOut.kAnswers.push_back(TradeMessage(24, kMoney, PartnerName() + " offers " + std::to_string(kTradeCorwinMoney)));
            // The partner's item in his first slot: the slot, then the item record (id, count).
            std::vector<uint8_t> kItem = {0};
            PutU16LE(kItem, kTradePartnerItem);
            PutU8(kItem, 1);
            kOut.kAnswers.push_back(TradeMessage(16, kItem, PartnerName() + " offers item " + std::to_string(kTradePartnerItem) + " in slot 0"));
            m_bPartnerItem = true;
        }
        return kOut;
    }
    case 17:
    {
        kOut.bKnown = true;
        const uint8_t ucSlot = rkPayload.U8();
        kOut.kLine = "trade offer withdrawn from slot " + std::to_string(ucSlot);
        // The range test must stand before the array access, as the slot number comes straight
        // from the payload.
        if (uiSize != 1 || !m_bOpen || m_bLocked || ucSlot >= kTradeSampleSlots || m_aiOffered[ucSlot] < 0)
        {
            kOut.kMismatch = "19/17 does not name an offered slot of an open, unlocked trade";
            return kOut;
        }
        // The other offers keep their slots; nothing moves up.
        m_aiOffered[ucSlot] = -1;
        kOut.kAnswers.push_back(TradeMessage(19, {ucSlot}, "slot " + std::to_string(ucSlot) + " emptied"));
        return kOut;
    }
    case 21:
    {
        kOut.bKnown = true;
        const uint32_t uiLow = rkPayload.U32();
        const uint32_t uiHigh = rkPayload.U32();
        const uint64_t ullAmount = static_cast<uint64_t>(uiHigh) << 32 | uiLow;
        kOut.kLine = "trade money " + std::to_string(ullAmount);
        if (uiSize != 8 || !m_bOpen || m_bLocked || ullAmount > m_ullCarried)
        {
            kOut.kMismatch = "19/21 is not 8 bytes of carried money in an open, unlocked trade";
            return kOut;
        }
        // Replaces the earlier amount instead of adding to it, so 0 takes the money back. No
        // message answers this request.
        m_ullMoney = ullAmount;
        return kOut;
    }
    case 25:
        kOut.bKnown = true;
        kOut.kLine = "trade lock";
        if (uiSize != 0 || !m_bOpen)
        {
            kOut.kMismatch = "19/25 is not an empty lock of an open trade";
            return kOut;
        }
        // From here on offers, withdrawals and money are mismatches. Nothing but End lifts the
        // lock, by way of confirm, cancel or a new ask.
        m_bLocked = true;
        kOut.kAnswers.push_back(TradeMessage(27, {}, "own side locked"));
        kOut.kAnswers.push_back(TradeMessage(28, {}, PartnerName() + " locked"));
        return kOut;
    case 31:
    {
        kOut.bKnown = true;
        kOut.kLine = "trade confirm";
        if (uiSize != 0 || !m_bOpen || !m_bLocked)
        {
            kOut.kMismatch = "19/31 is not an empty confirmation of a locked trade";
            return kOut;
        }
        // The order of the messages matters to OnTradeRequest, which applies them one by one:
        // offered cells are emptied first, then the purse is set, then the partner's item arrives.
        kOut.kAnswers.push_back(TradeMessage(34, {}, PartnerName() + " confirmed"));
        kOut.kAnswers.push_back(TradeMessage(35, {}, "trade done"));
        for (int32_t iCell : m_aiOffered)
        {
            if (iCell < 0)
                continue;
            // 12/1: the cell now holds nothing.
            std::vector<uint8_t> kCell;
            const uint16_t usLocation = static_cast<uint16_t>(kTradeBagLocationBase | iCell);
            PutU16LE(kCell, usLocation);
            PutU16LE(kCell, usLocation);
            PutU16LE(kCell, 0xFFFF);
            kOut.kAnswers.push_back({12, 1, kCell, "bag cell " + std::to_string(iCell) + " given to " + PartnerName()});
        }
        // The purse after the trade: the own offer paid, the partner's money received.
        const uint64_t ullReceived = m_bCorwinPaid ? kTradeCorwinMoney : 0;
        // The min keeps the subtraction from wrapping, since the carried money is refreshed with
        // each request and may have dropped below the offer. Carrying 5000, offering 1500 and
        // receiving 2000 leaves 5500.
        const uint64_t ullLeft = m_ullCarried - std::min(m_ullMoney, m_ullCarried) + ullReceived;
        std::vector<uint8_t> kPurse;
        PutU32LE(kPurse, static_cast<uint32_t>(ullLeft));
        PutU32LE(kPurse, static_cast<uint32_t>(ullLeft >> 32));
        kOut.kAnswers.push_back({4, 51, kPurse, std::to_string(ullLeft) + " copper carried after the trade"});
        // The partner's item into the first cell that is free once the offers have left.
        for (uint32_t uiCell = kTradeFirstFreeCell; m_bPartnerItem && uiCell < kTradeSampleBagCells; ++uiCell)
        {
            bool bOffered = false;
            for (int32_t iCell : m_aiOffered)
                bOffered = bOffered || iCell == static_cast<int32_t>(uiCell);
            // An offered cell counts as free even though the lookup can still report its item,
            // because the bag is updated only after this method returns. If cell 9 was offered,
            // the partner's item goes there.
            if (!bOffered && m_kHasItem && m_kHasItem(uiCell))
                continue;
            std::vector<uint8_t> kCell;
            const uint16_t usLocation = static_cast<uint16_t>(kTradeBagLocationBase | uiCell);
            PutU16LE(kCell, usLocation);
            PutU16LE(kCell, usLocation);
            PutU16LE(kCell, kTradePartnerItem);
            PutU8(kCell, 1);
            kOut.kAnswers.push_back({12, 1, kCell, "bag cell " + std::to_string(uiCell) + " takes " + PartnerName() + "'s item"});
            // One cell is enough. When the loop runs out instead, no item message is sent.
            break;
        }
        // Has to come last, as the offers, the money and the partner's item are read up to this
        // point.
        End();
        return kOut;
    }
    case 10:
        kOut.bKnown = true;
        kOut.kLine = "trade cancel";
        if (uiSize != 0 || !m_bOpen)
        {
            kOut.kMismatch = "19/10 is not an empty cancel of an open trade";
            return kOut;
        }
        // Works on a locked trade as well. Purse and bag need no undoing, since they change only
        // through the messages of a confirm.
        End();
        kOut.kAnswers.push_back(TradeMessage(11, {}, "trade cancelled"));
        return kOut;
    default:
        return kOut;
    }
}

bool ZoneConnection::OnTradeRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // Must precede OnRequest, which checks money offers and computes the final purse from this
    // value.
    m_kTrade.SetCarriedMoney(m_kStorage.GetCarriedMoney());
    ZoneGatherAnswer kAnswer = m_kTrade.OnRequest(iDepartment, iCommand, rkPayload);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    // Keeps the order in which they were queued: a cell given away and then filled with the
    // partner's item must end up holding that item.
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
    {
        // The new purse is read back from the message itself, so the zone stores the same amount
        // the client is told.
        if (kMessage.iDepartment == 4 && kMessage.iCommand == 51 && kMessage.kPayload.size() == 8)
        {
            uint64_t ullPurse = 0;
            for (size_t i = 0; i < 8; ++i)
                ullPurse |= static_cast<uint64_t>(kMessage.kPayload[i]) << (8 * i);
            m_kStorage.SetCarriedMoney(ullPurse);
        }
        // A cell given away leaves the zone's bag; the partner's item comes into it.
        if (kMessage.iDepartment == 12 && kMessage.iCommand == 1 && kMessage.kPayload.size() >= 6)
        {
            // Bytes 0-1 hold the location and bytes 4-5 the item id, both low byte first; this is
            // why at least 6 bytes are required.
            const uint16_t usLocation = static_cast<uint16_t>(kMessage.kPayload[0] | kMessage.kPayload[1] << 8);
            const uint16_t usItem = static_cast<uint16_t>(kMessage.kPayload[4] | kMessage.kPayload[5] << 8);
            m_kInventory.Take(usLocation);
            // A cell given away carries 0xFFFF here and stays empty after the Take; only the
            // partner's item is entered, with a count of 1.
            if (usItem == kTradePartnerItem)
                m_kInventory.Items()[usLocation] = {usItem, 0, 1};
        }
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    }
    return true;
}
