/*
 * Holds the contents of the store window between messages and decodes the list entries that fill
 * it. A list reader turns bytes into an entry, and the slot setters then place its item, price and
 * count in a fixed array that the window reads back through GetSlot. Slot and notice indexes are
 * checked before the arrays are touched. The entry readers work on a sub-reader cut to one entry,
 * so a bad entry cannot read into the next one.
 */
#include "client/states/game/items/GameStoreState.h"

#include <algorithm>
#include <cstring>

namespace
{
// The bytes of a selling entry before its item record: slot, price low, price high.
constexpr size_t kSellEntryFixedBytes = 9;

uint64_t ReadPrice(ByteReader& rkReader)
{
    // Two statements fix the order of the reads, low half first; inside one expression the
    // compiler could choose either order. Low 5 and high 1 give 0x100000005.
    const uint64_t ullLow = rkReader.U32();
    const uint64_t ullHigh = rkReader.U32();
    return ullLow | (ullHigh << 32);
}
}  // namespace

GameStoreState& GameStoreState::Get()
{
    static GameStoreState s_kState;
    return s_kState;
}

void GameStoreState::Reset()
{
    ClearSlots();
    std::memset(m_acTitle, 0, sizeof(m_acTitle));
    std::memset(m_aucOwnSign, 0, sizeof(m_aucOwnSign));
    bOwnSignFlag = false;
    m_afNoticeTime = {};
    m_abNoticeTaken = {};
    usBrowsedHandle = 0xFFFF;
    ucMode = kModeSelling;
    ucNpcWindowKind = 0;
    bOwnStoreOpen = false;
}

bool GameStoreState::SetSlot(size_t uiSlot, ItemObjectPtr spItem, uint64_t ullPrice)
{
    if (uiSlot >= kSlotCount)
        return false;
    // The count stays as it was: a slot that is refilled without ClearSlot keeps its old usCount
    // until SetSlotCount is called.
    m_akSlots[uiSlot].spItem = std::move(spItem);
    m_akSlots[uiSlot].ullPrice = ullPrice;
    return true;
}

bool GameStoreState::SetSlotCount(size_t uiSlot, uint16_t usCount)
{
    if (uiSlot >= kSlotCount)
        return false;
    m_akSlots[uiSlot].usCount = usCount;
    return true;
}

bool GameStoreState::ClearSlot(size_t uiSlot)
{
    if (uiSlot >= kSlotCount)
        return false;
    m_akSlots[uiSlot] = StoreSlotState();
    return true;
}

void GameStoreState::ClearSlots()
{
    m_akSlots.fill(StoreSlotState());
}

const StoreSlotState* GameStoreState::GetSlot(size_t uiSlot) const
{
    return uiSlot < kSlotCount ? &m_akSlots[uiSlot] : nullptr;
}

size_t GameStoreState::CountFilledSlots() const
{
    return static_cast<size_t>(
        std::count_if(m_akSlots.begin(), m_akSlots.end(), [](const StoreSlotState& k) { return k.spItem != nullptr; }));
}

void GameStoreState::SetTitle(const uint8_t* pucSign, size_t uiBytes)
{
    // The buffer is one byte longer than the most that is copied, so a full 30-byte sign still
    // ends in a zero. The own sign below has no such spare byte and must be read by its length.
    std::memset(m_acTitle, 0, sizeof(m_acTitle));
    if (pucSign != nullptr)
        std::memcpy(m_acTitle, pucSign, std::min(uiBytes, kSignBytes));
}

void GameStoreState::SetOwnSign(const uint8_t* pucSign, size_t uiBytes)
{
    std::memset(m_aucOwnSign, 0, sizeof(m_aucOwnSign));
    if (pucSign != nullptr)
        std::memcpy(m_aucOwnSign, pucSign, std::min(uiBytes, kSignBytes));
}

bool GameStoreState::TakeNoticeThrottle(size_t uiIndex, float fTime, float fInterval)
{
    if (uiIndex >= m_afNoticeTime.size())
        return false;
    // The flag lets the first notice through whatever the clock says. A refused call leaves the
    // stored time alone: with an interval of 5 and a notice at 10, a call at 14 is refused and one
    // at 15 passes.
    if (m_abNoticeTaken[uiIndex] && fTime - m_afNoticeTime[uiIndex] < fInterval)
        return false;
    m_abNoticeTaken[uiIndex] = true;
    m_afNoticeTime[uiIndex] = fTime;
    return true;
}

bool ReadStoreSellEntry(ByteReader& rkReader, StoreSellEntry& rkEntry)
{
    const uint8_t ucLength = rkReader.U8();
    if (!rkReader.Ok() || ucLength < kSellEntryFixedBytes)
    {
        rkReader.Fail();
        return false;
    }
    ByteReader kEntry = rkReader.Sub(ucLength);
    if (!kEntry.Ok())
        return false;
    rkEntry.ucSlot = kEntry.U8();
    rkEntry.ullPrice = ReadPrice(kEntry);
    // A length of 9 is valid and leaves an empty item record.
    rkEntry.kItemRecord = kEntry.Sub(ucLength - kSellEntryFixedBytes);
    return kEntry.Ok();
}

bool ReadStoreBuyEntry(ByteReader& rkReader, StoreBuyEntry& rkEntry)
{
    // 1 + 2 + 8 + 2 bytes make up the 13.
    ByteReader kEntry = rkReader.Sub(GameStoreState::kBuyEntryBytes);
    rkEntry.ucSlot = kEntry.U8();
    rkEntry.usItemId = kEntry.U16();
    rkEntry.ullPrice = ReadPrice(kEntry);
    rkEntry.usCount = kEntry.U16();
    return kEntry.Ok();
}
