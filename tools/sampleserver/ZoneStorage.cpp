/*
 * Serves the storage keeper's talk, the money transfers and the item moves between storage and
 * bag. OnRequest is a small state machine: a talk sets m_bKeeperTalk, the right menu choice then
 * sets m_bOpen, and money and item requests are claimed only while that is set. Item moves work on
 * copies from Find, are written back with Store and then reported by CellMessage, so a refused
 * move leaves both cells as they were. Storage cells live here, while bag cells are read from and
 * written to the shared ZoneInventory.
 */
#include "tools/sampleserver/ZoneStorage.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ServerNumbers.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneView.h"

#include <string>

namespace
{
// The inventory type in the upper bits of a storage location: slot 37 is 6 * 1024 + 37 = 6181.
constexpr uint16_t kStorageType = 6;
constexpr uint16_t kSampleTonic = 1003;
constexpr uint16_t kSampleStaff = 1001;
constexpr uint16_t kSampleLeaf = 2011;

std::string LocationText(uint16_t usLocation)
{
    const uint16_t usType = usLocation >> 10;
    const std::string kSlot = std::to_string(usLocation & 0x3FF);
    if (usType == kStorageType)
        return "storage " + kSlot;
    if (usType == kBagType)
        return "bag " + kSlot;
    return "type " + std::to_string(usType) + " slot " + kSlot;
}

bool IsStorageLocation(uint16_t usLocation)
{
    return (usLocation >> 10) == kStorageType;
}
}  // namespace

// Keeps a reference to the bag, which must outlive this object.
ZoneStorage::ZoneStorage(ZoneInventory& rkBag) : m_rkBag(rkBag)
{
    m_akStorage[0] = {kSampleTonic, 5};
    m_akStorage[1] = {kSampleStaff, 1};
    m_akStorage[37] = {kSampleLeaf, 3};
}

// Tells two cases apart: nullopt is a location outside both ranges, an empty Cell is a valid place
// with nothing in it. The result is a copy, so changing it has no effect until Store.
std::optional<ZoneStorage::Cell> ZoneStorage::Find(uint16_t usLocation) const
{
    const uint32_t uiSlot = usLocation & 0x3FF;
    switch (usLocation >> 10)
    {
    case kStorageType:
        if (uiSlot < m_akStorage.size())
            return m_akStorage[uiSlot];
        return std::nullopt;
    case kBagType:
    {
        if (uiSlot >= kStorageBagSlots)
            return std::nullopt;
        const SampleHeldItem* pkItem = m_rkBag.Find(usLocation);
        if (pkItem == nullptr)
            return Cell{};
        // An item with class data of its own (worn, a weapon) is one piece.
        return Cell{pkItem->usItemId, pkItem->ucClass == 0 && pkItem->kData.empty() ? pkItem->ucCount : 1u};
    }
    default: return std::nullopt;
    }
}

// Takes only locations that Find accepted: the slot bits can reach 1023 and the array index is not
// checked here. An empty storage cell is reset to the default, so no item id stays behind with a
// count of 0.
void ZoneStorage::Store(uint16_t usLocation, const Cell& kCell)
{
    if ((usLocation >> 10) == kStorageType)
        m_akStorage[usLocation & 0x3FF] = kCell.Empty() ? Cell{} : kCell;
    else
        m_rkBag.Put(usLocation, kCell.usItemId, kCell.Empty() ? 0 : kCell.uiCount);
}

// Reads the cell as it is now, so both Store calls of a move must come first.
ZoneViewMessage ZoneStorage::CellMessage(uint16_t usFrom, uint16_t usTo) const
{
    // 12/1: the source, the destination and the item the destination now holds (its id and its
    // count byte), or the empty id.
    const std::optional<Cell> kCell = Find(usTo);
    const Cell* pkCell = kCell ? &*kCell : nullptr;
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, usFrom);
    PutU16LE(kPayload, usTo);
    if (pkCell == nullptr || pkCell->Empty())
        PutU16LE(kPayload, 0xFFFF);
    else
    {
        PutU16LE(kPayload, pkCell->usItemId);
        PutU8(kPayload, static_cast<uint8_t>(pkCell->uiCount));
    }
    std::string kWhat = LocationText(usTo) + " holds ";
    kWhat += pkCell == nullptr || pkCell->Empty() ? "nothing"
                                                  : std::to_string(pkCell->uiCount) + " of " + std::to_string(pkCell->usItemId);
    return {12, 1, kPayload, kWhat};
}

// The count goes ahead of the entries, hence a first pass over the cells; 72 cells fit its one
// byte. Each entry takes 6 bytes, so the first contents give 8 + 1 + 3 * 6 = 27 bytes.
std::vector<uint8_t> ZoneStorage::StorageList() const
{
    // 15/8: money low and high halves, the entry count, then each entry: its data length, its
    // location, the item id and the class-0 data (the count byte).
    std::vector<uint8_t> kList;
    PutU64LE(kList, m_ulStored);
    uint8_t ucCount = 0;
    for (const Cell& kCell : m_akStorage)
        ucCount = static_cast<uint8_t>(ucCount + (kCell.Empty() ? 0 : 1));
    PutU8(kList, ucCount);
    for (uint32_t i = 0; i < m_akStorage.size(); ++i)
    {
        if (m_akStorage[i].Empty())
            continue;
        PutU8(kList, 1);
        PutU16LE(kList, static_cast<uint16_t>(kStorageType << 10 | i));
        PutU16LE(kList, m_akStorage[i].usItemId);
        PutU8(kList, static_cast<uint8_t>(m_akStorage[i].uiCount));
    }
    return kList;
}

// Where bKnown comes back false, rkPayload has not been read, because the look-ahead is done on
// copies. A request that is claimed but does not fit has bKnown set, a mismatch text and no
// answers.
ZoneGatherAnswer ZoneStorage::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    // Call it after the fields are read: it tests the reader's failure state as well as the whole
    // size.
    const auto ExpectSize = [&](size_t uiSize) {
        if (rkPayload.Failed() || rkPayload.Size() != uiSize)
        {
            kOut.kMismatch = std::to_string(iDepartment) + "/" + std::to_string(iCommand) + " of " +
                             std::to_string(rkPayload.Size()) + " bytes (" + std::to_string(uiSize) + " expected)";
            return false;
        }
        return true;
    };
    if (iDepartment == 8 && iCommand == 10)
    {
        // Only the storage keeper's talk; other NPCs are left to the action checks (a talk to
        // another NPC ends the keeper's).
        ByteReader kPeek = rkPayload;
        if (kPeek.U16() != kViewNpc || !kPeek.Ok())
        {
            m_bKeeperTalk = false;
            return kOut;
        }
        kOut.bKnown = true;
        kOut.kLine = "talk to the storage keeper " + std::to_string(kViewNpc);
        if (!ExpectSize(2))
            return kOut;
        // His menu (or the quest's page with his menu) answers the talk; the storage opens from it.
        m_bKeeperTalk = true;
        return kOut;
    }
    // Another choice leaves the talk going, so the player can still choose the storage afterwards.
    if (iDepartment == 8 && iCommand == 29 && m_bKeeperTalk && !m_bOpen)
    {
        ByteReader kBody = rkPayload;
        const uint8_t ucChoice = kBody.U8();
        kOut.bKnown = true;
        kOut.kLine = "the storage keeper's menu choice " + std::to_string(ucChoice);
        if (!ExpectSize(1))
            return kOut;
        if (ucChoice != kStorageKeeperChoice)
        {
            kOut.kLine += " (no service)";
            return kOut;
        }
        m_bOpen = true;
        kOut.kAnswers.push_back({15, 8, StorageList(), "storage opened"});
        return kOut;
    }
    // The result of ExpectSize is not used here: a body of the wrong size is recorded as a
    // mismatch, yet the talk still ends.
    if (iDepartment == 8 && iCommand == 11 && m_bKeeperTalk && !m_bOpen)
    {
        kOut.bKnown = true;
        kOut.kLine = "end of the NPC service: the storage keeper";
        ExpectSize(0);
        m_bKeeperTalk = false;
        return kOut;
    }
    // With the storage closed, the requests below stay unclaimed, even a move that names a storage
    // cell.
    if (!m_bOpen)
        return kOut;
    if (iDepartment == 8 && iCommand == 11)
    {
        kOut.bKnown = true;
        kOut.kLine = "end of the NPC service: storage closed";
        ExpectSize(0);
        m_bOpen = false;
        m_bKeeperTalk = false;
        return kOut;
    }
    if (iDepartment != 12 || (iCommand != 11 && iCommand != 13 && iCommand != 28 && iCommand != 30))
        return kOut;
    if (iCommand == 28 || iCommand == 30)
    {
        kOut.bKnown = true;
        // The amount comes as two 32-bit halves, the low one first.
        const uint32_t uiLow = rkPayload.U32();
        const uint32_t uiHigh = rkPayload.U32();
        const uint64_t ulAmount = (uint64_t(uiHigh) << 32) | uiLow;
        const bool bIn = iCommand == 28;
        kOut.kLine = std::string(bIn ? "storage money in " : "storage money out ") + std::to_string(ulAmount);
        if (!ExpectSize(8))
            return kOut;
        // The two references let one piece of code serve both directions, and the sum of stored
        // and carried money stays the same. Drawing 234567 from the first 1234567 leaves 1000000
        // stored.
        uint64_t& rulFrom = bIn ? m_ulCarried : m_ulStored;
        uint64_t& rulTo = bIn ? m_ulStored : m_ulCarried;
        // The upper bound also keeps the unsigned subtraction from wrapping; an amount of 0 is
        // refused.
        const bool bDone = ulAmount > 0 && ulAmount <= rulFrom;
        if (bDone)
        {
            rulFrom -= ulAmount;
            rulTo += ulAmount;
        }
        std::vector<uint8_t> kAnswer;
        PutU64LE(kAnswer, m_ulStored);
        PutU16LE(kAnswer, bDone ? kStorageResultDone : kStorageResultRefused);
        // The answer's command is one above the request's: 28 gives 29 and 30 gives 31.
        kOut.kAnswers.push_back({12, iCommand + 1, kAnswer,
                                 std::string(bDone ? "storage money now " : "storage money refused, still ") +
                                     std::to_string(m_ulStored)});
        return kOut;
    }
    // Item moves: only those with a storage location are the storage's.
    ByteReader kPeek = rkPayload;
    const uint16_t usFrom = kPeek.U16();
    const uint16_t usTo = kPeek.U16();
    // A move within the bag is left unclaimed. One too short to hold both locations is claimed,
    // and the size check below reports it.
    if (kPeek.Ok() && !IsStorageLocation(usFrom) && !IsStorageLocation(usTo))
        return kOut;
    kOut.bKnown = true;
    const bool bSplit = iCommand == 13;
    // Skips the two locations already peeked, so that a split's count is next.
    rkPayload.U16();
    rkPayload.U16();
    const uint32_t uiCount = bSplit ? rkPayload.U32() : 0;
    kOut.kLine = std::string(bSplit ? "split " : "move ") + LocationText(usFrom) + " to " + LocationText(usTo) +
                 (bSplit ? " count " + std::to_string(uiCount) : "");
    if (!ExpectSize(bSplit ? 8 : 4))
        return kOut;
    std::optional<Cell> kFrom = Find(usFrom);
    std::optional<Cell> kTo = Find(usTo);
    // The same cell must be refused because its two copies would be written back separately: a
    // stack of 5 joined to itself would be stored as empty and then as 10.
    if (!kFrom || !kTo || usFrom == usTo)
    {
        kOut.kMismatch = kOut.kLine + ": a location outside the bag's 48 and the storage's 72 cells, or the same cell";
        return kOut;
    }
    if (kFrom->Empty())
    {
        kOut.kMismatch = kOut.kLine + ": the source holds nothing";
        return kOut;
    }
    Cell* pkFrom = &*kFrom;
    Cell* pkTo = &*kTo;
    const bool bJoin = !pkTo->Empty() && pkTo->usItemId == pkFrom->usItemId;
    if (bSplit)
    {
        // A split must leave at least one item behind. That bound is tested before the sum, which
        // therefore cannot wrap on a huge count. Splitting 3 onto a stack of 48 of the same item
        // is refused, since 51 is over 50.
        if (uiCount == 0 || uiCount >= pkFrom->uiCount || (!pkTo->Empty() && !bJoin) ||
            (bJoin && pkTo->uiCount + uiCount > kStorageMaxStack))
        {
            kOut.kMismatch = kOut.kLine + ": not a split of the stack onto a free cell or a stack with room";
            return kOut;
        }
        pkFrom->uiCount -= uiCount;
        *pkTo = Cell{pkFrom->usItemId, (bJoin ? pkTo->uiCount : 0) + uiCount};
    }
    else if (bJoin && pkTo->uiCount + pkFrom->uiCount <= kStorageMaxStack)
    {
        // Stacks of 5 and 3 become one of 8. Stacks of 30 and 40 would pass 50, so they change
        // places in the branch below, which also serves different items and an empty destination.
        pkTo->uiCount += pkFrom->uiCount;
        *pkFrom = Cell{};
    }
    else
        std::swap(*pkFrom, *pkTo);
    // Both cells are stored before either message is built, as CellMessage looks them up again.
    Store(usFrom, *pkFrom);
    Store(usTo, *pkTo);
    kOut.kAnswers.push_back(CellMessage(usFrom, usTo));
    kOut.kAnswers.push_back(CellMessage(usTo, usFrom));
    return kOut;
}

// Logs the request before any mismatch, then sends the answers in the order OnRequest built them,
// so a move's destination cell goes first.
bool ZoneConnection::OnStorageRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneGatherAnswer kAnswer = m_kStorage.OnRequest(iDepartment, iCommand, rkPayload);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
