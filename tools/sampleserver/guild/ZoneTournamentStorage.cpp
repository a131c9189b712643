/*
 * Runs the tournament storage and the tournament skill points. Stored items live in the shared
 * inventory map under location type 4, beside the bag's type 9, while the money, the points and
 * the open flag belong to this class. OnRequest sorts the messages: chat and skills work at any
 * time, whereas closing, money, storing and moving need a 29/145 first. OnStore and OnMove check
 * everything before they change the map, then report the destination and the source cell.
 * ZoneConnection's method logs and sends the outcome.
 */
#include "tools/sampleserver/guild/ZoneTournamentStorage.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneInventory.h"

#include <string>

namespace
{
constexpr uint16_t kZtsStorageType = 4;
constexpr uint16_t kZtsBagType = 9;
constexpr uint32_t kZtsBagCells = 96;
constexpr uint32_t kZtsMaxStack = 50;
constexpr uint16_t kZtsLeaf = 2011;
constexpr uint16_t kZtsStaff = 1001;

// Packs the type above a 10-bit slot: storage slot 1 is 4 << 10 | 1 = 4097 and bag cell 0 is 9216.
// The slot must stay below 1024 or it would alter the type.
uint16_t ZtsAt(uint16_t usType, uint32_t uiSlot)
{
    return static_cast<uint16_t>(usType << 10 | uiSlot);
}

// Checks the slot as well as the type, since the 10 slot bits can hold numbers beyond the
// storage's end.
bool ZtsIsStorage(uint16_t usLocation)
{
    return (usLocation >> 10) == kZtsStorageType && (usLocation & 0x3FF) < kTournamentStorageSlots;
}

bool ZtsIsBag(uint16_t usLocation)
{
    return (usLocation >> 10) == kZtsBagType && (usLocation & 0x3FF) < kZtsBagCells;
}

std::string ZtsText(uint16_t usLocation)
{
    const std::string kSlot = std::to_string(usLocation & 0x3FF);
    if ((usLocation >> 10) == kZtsStorageType)
        return "tournament storage " + kSlot;
    if ((usLocation >> 10) == kZtsBagType)
        return "bag " + kSlot;
    return "type " + std::to_string(usLocation >> 10) + " slot " + kSlot;
}

// A chat line's text (8/1: its length byte, then the text).
std::string ZtsChatText(const ByteReader& rkPayload)
{
    // Reads from a copy, so the caller's reader keeps its position for the chat itself.
    ByteReader kPeek = rkPayload;
    const size_t uiCount = kPeek.U8();
    std::string kText;
    for (size_t i = 0; i < uiCount && kPeek.Ok(); ++i)
        kText.push_back(static_cast<char>(kPeek.U8()));
    // When the length byte promises more than the body holds, the text is dropped rather than
    // returned in part.
    return kPeek.Ok() ? kText : std::string();
}

std::vector<uint8_t> ZtsPoints(uint16_t usPoints)
{
    std::vector<uint8_t> k;
    PutU16LE(k, usPoints);
    return k;
}
}  // namespace

ZoneTournamentStorage::ZoneTournamentStorage(ZoneInventory& rkInventory) : m_rkInventory(rkInventory)
{
    // The fields are item id, class, count: three leaves in slot 0 and one staff in slot 1,
    // replacing whatever those slots held.
    m_rkInventory.Items()[ZtsAt(kZtsStorageType, 0)] = {kZtsLeaf, 0, 3};
    m_rkInventory.Items()[ZtsAt(kZtsStorageType, 1)] = {kZtsStaff, 0, 1};
}

// Builds the 29/146 body: result code, money as low then high 32 bits, the item count, a zero
// word, the count again as one byte, then the entries. The entries are collected first because
// their number precedes them.
std::vector<uint8_t> ZoneTournamentStorage::ContentsMessage() const
{
    std::vector<uint8_t> kBody;
    PutU16LE(kBody, kTournamentStorageTaken);
    PutU32LE(kBody, static_cast<uint32_t>(m_ulMoney));
    PutU32LE(kBody, static_cast<uint32_t>(m_ulMoney >> 32));
    std::vector<std::vector<uint8_t>> kEntries;
    for (uint32_t uiSlot = 0; uiSlot < kTournamentStorageSlots; ++uiSlot)
    {
        const uint16_t usLocation = ZtsAt(kZtsStorageType, uiSlot);
        if (m_rkInventory.Find(usLocation) == nullptr)
            continue;
        // The cell message carries {location, location, id, class data}: the entry is {data
        // length, location, id, class data}.
        const std::vector<uint8_t> kCell = m_rkInventory.CellChange(usLocation).kPayload;
        std::vector<uint8_t> kEntry;
        // The 6 bytes are two locations and the id, so the length covers the class data alone. A
        // 10-byte cell message gives length 4 and, without its first location, an entry of 1 + 8 =
        // 9 bytes.
        PutU8(kEntry, static_cast<uint8_t>(kCell.size() - 6));
        kEntry.insert(kEntry.end(), kCell.begin() + 2, kCell.end());
        kEntries.push_back(std::move(kEntry));
    }
    // The storage count: the slots that hold an item.
    PutU32LE(kBody, static_cast<uint32_t>(kEntries.size()));
    PutU32LE(kBody, 0);
    PutU8(kBody, static_cast<uint8_t>(kEntries.size()));
    for (const std::vector<uint8_t>& kEntry : kEntries)
        kBody.insert(kBody.end(), kEntry.begin(), kEntry.end());
    return kBody;
}

ZoneGatherAnswer ZoneTournamentStorage::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    const size_t uiSize = rkPayload.Size();
    // Writes the mismatch text itself, so a caller just returns kOut when it yields false.
    const auto ExpectSize = [&](size_t uiExpected) {
        if (uiSize == uiExpected)
            return true;
        kOut.kMismatch = std::to_string(iDepartment) + "/" + std::to_string(iCommand) + " of " + std::to_string(uiSize) +
                         " bytes (" + std::to_string(uiExpected) + " expected)";
        return false;
    };
    if (iDepartment == 8 && iCommand == 1)
    {
        // The chat goes on; the zone only adds its answer.
        const std::string kText = ZtsChatText(rkPayload);
        if (kText == "tournament skills")
        {
            // The chat line sets the points to the fixed amount and does not add to what is left.
            // bKnown stays false, yet the answer is still sent.
            m_usPoints = kTournamentSkillPoints;
            kOut.kAnswers.push_back({29, 206, ZtsPoints(m_usPoints), "tournament skill points " + std::to_string(m_usPoints)});
        }
        return kOut;
    }
    if (iDepartment == 29 && iCommand == 145)
    {
        kOut.bKnown = true;
        kOut.kLine = "tournament storage asked";
        if (!ExpectSize(0))
            return kOut;
        m_bOpen = true;
        kOut.kAnswers.push_back({29, 146, ContentsMessage(), "tournament storage contents"});
        return kOut;
    }
    if (iDepartment == 29 && iCommand == 207)
    {
        kOut.bKnown = true;
        const uint16_t usSkill = rkPayload.U16();
        kOut.kLine = "tournament skill " + std::to_string(usSkill);
        if (!ExpectSize(2))
            return kOut;
        // This test also keeps the unsigned subtraction below from wrapping. A refusal is answered
        // with its own code and no new points message.
        const bool bUsed = m_usPoints >= kTournamentSkillCost;
        std::vector<uint8_t> kAnswer;
        PutU16LE(kAnswer, bUsed ? kTournamentSkillUsed : kTournamentSkillRefused);
        PutU16LE(kAnswer, usSkill);
        kOut.kAnswers.push_back({29, 208, kAnswer, bUsed ? "tournament skill used" : "tournament skill refused"});
        if (bUsed)
        {
            // The skill's result is queued first, then the points that remain after the cost.
            m_usPoints = static_cast<uint16_t>(m_usPoints - kTournamentSkillCost);
            kOut.kAnswers.push_back({29, 206, ZtsPoints(m_usPoints), "tournament skill points " + std::to_string(m_usPoints)});
        }
        return kOut;
    }
    // While the storage is closed, the messages below are reported as not known, even if they name
    // storage locations.
    if (!m_bOpen)
        return kOut;
    if (iDepartment == 29 && iCommand == 160)
    {
        kOut.bKnown = true;
        kOut.kLine = "tournament storage closed";
        // A close of the wrong size is a mismatch and leaves the storage open.
        if (ExpectSize(0))
            m_bOpen = false;
        return kOut;
    }
    if (iDepartment == 12 && iCommand == 38)
    {
        kOut.bKnown = true;
        const uint32_t uiLow = rkPayload.U32();
        const uint32_t uiHigh = rkPayload.U32();
        // The amount comes as two halves, low first: low 1 and high 1 mean 4294967297.
        const uint64_t ulAmount = (static_cast<uint64_t>(uiHigh) << 32) | uiLow;
        kOut.kLine = "tournament storage money out " + std::to_string(ulAmount);
        if (!ExpectSize(8))
            return kOut;
        // Zero or more than the balance is refused. The answer then carries the unchanged balance,
        // so the client gets a current figure either way.
        const bool bDone = ulAmount > 0 && ulAmount <= m_ulMoney;
        if (bDone)
            m_ulMoney -= ulAmount;
        std::vector<uint8_t> kAnswer;
        PutU32LE(kAnswer, static_cast<uint32_t>(m_ulMoney));
        PutU32LE(kAnswer, static_cast<uint32_t>(m_ulMoney >> 32));
        PutU16LE(kAnswer, bDone ? kTournamentMoneyDrawn : kTournamentMoneyRefused);
        kOut.kAnswers.push_back({12, 39, kAnswer, "tournament storage money now " + std::to_string(m_ulMoney)});
        return kOut;
    }
    if (iDepartment == 12 && iCommand == 3)
        return OnStore(rkPayload);
    if (iDepartment == 12 && (iCommand == 11 || iCommand == 13))
        return OnMove(iCommand, rkPayload);
    return kOut;
}

// Moves part or all of a bag stack into a slot that the server picks, as the request names the
// source and count but no destination.
ZoneGatherAnswer ZoneTournamentStorage::OnStore(ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    ByteReader kPeek = rkPayload;
    const uint16_t usFrom = kPeek.U16();
    // Only a bag cell's item goes into the storage this way; other 12/3 are the merchants'.
    if (!kPeek.Ok() || !ZtsIsBag(usFrom))
        return kOut;
    const uint32_t uiCount = kPeek.U32();
    kOut.bKnown = true;
    kOut.kLine = "store " + ZtsText(usFrom) + " count " + std::to_string(uiCount);
    if (rkPayload.Size() != 6)
    {
        kOut.kMismatch = "12/3 of " + std::to_string(rkPayload.Size()) + " bytes (6 expected)";
        return kOut;
    }
    auto& rkItems = m_rkInventory.Items();
    const auto itFrom = rkItems.find(usFrom);
    // Limiting the count to the stack's one-byte count also makes the later casts to uint8_t
    // lossless.
    if (itFrom == rkItems.end() || uiCount == 0 || uiCount > itFrom->second.ucCount)
    {
        kOut.kMismatch = kOut.kLine + ": the bag cell holds no such count";
        return kOut;
    }
    // The first slot with the same item and room, else the first empty one.
    const SampleHeldItem kItem = itFrom->second;
    uint16_t usTo = 0;
    bool bFound = false;
    // The first pass looks for a stack to join, the second for an empty slot. With 3 leaves in
    // slot 0, storing 3 more makes 6 there; with 48 the sum of 51 exceeds 50 and the leaves go to
    // an empty slot.
    for (uint32_t uiPass = 0; uiPass < 2 && !bFound; ++uiPass)
        for (uint32_t uiSlot = 0; uiSlot < kTournamentStorageSlots && !bFound; ++uiSlot)
        {
            const uint16_t usLocation = ZtsAt(kZtsStorageType, uiSlot);
            const auto it = rkItems.find(usLocation);
            // Only class 0 items stack, so others need a slot of their own even beside the same
            // item id.
            const bool bJoin = uiPass == 0 && it != rkItems.end() && it->second.usItemId == kItem.usItemId &&
                               kItem.ucClass == 0 && it->second.ucCount + uiCount <= kZtsMaxStack;
            const bool bEmpty = uiPass == 1 && it == rkItems.end();
            if (bJoin || bEmpty)
            {
                usTo = usLocation;
                bFound = true;
            }
        }
    if (!bFound)
    {
        kOut.kMismatch = kOut.kLine + ": the tournament storage is full";
        return kOut;
    }
    // Indexing creates the entry when the slot was empty; the test below then leads to a full
    // assignment instead of an addition.
    SampleHeldItem& rkTo = rkItems[usTo];
    if (rkTo.usItemId == kItem.usItemId && rkTo.ucCount != 0)
        rkTo.ucCount = static_cast<uint8_t>(rkTo.ucCount + uiCount);
    else
        rkTo = SampleHeldItem{kItem.usItemId, kItem.ucClass, static_cast<uint8_t>(uiCount), kItem.ucLevel};
    // An empty cell is one without a map entry, so a used-up stack is erased rather than left with
    // count 0.
    if (uiCount == kItem.ucCount)
        rkItems.erase(usFrom);
    else
        rkItems[usFrom].ucCount = static_cast<uint8_t>(kItem.ucCount - uiCount);
    kOut.kAnswers.push_back(m_rkInventory.CellChange(usTo));
    kOut.kAnswers.push_back(m_rkInventory.CellChange(usFrom));
    return kOut;
}

// Handles 12/11 (whole stack) and 12/13 (part of a stack) between any two cells of the bag and the
// storage, as long as one of them is of the storage type.
ZoneGatherAnswer ZoneTournamentStorage::OnMove(int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    // Peeking at a copy leaves the payload unread when the move turns out not to concern the
    // storage.
    ByteReader kPeek = rkPayload;
    const uint16_t usFrom = kPeek.U16();
    const uint16_t usTo = kPeek.U16();
    // Only moves with a tournament storage location are the storage's.
    if (!kPeek.Ok() || ((usFrom >> 10) != kZtsStorageType && (usTo >> 10) != kZtsStorageType))
        return kOut;
    kOut.bKnown = true;
    const bool bSplit = iCommand == 13;
    const uint32_t uiCount = bSplit ? kPeek.U32() : 0;
    kOut.kLine = std::string(bSplit ? "split " : "move ") + ZtsText(usFrom) + " to " + ZtsText(usTo) +
                 (bSplit ? " count " + std::to_string(uiCount) : "");
    if (rkPayload.Size() != (bSplit ? 8u : 4u))
    {
        kOut.kMismatch = "12/" + std::to_string(iCommand) + " of " + std::to_string(rkPayload.Size()) + " bytes (" +
                         std::to_string(bSplit ? 8 : 4) + " expected)";
        return kOut;
    }
    // The claim above looked at the type alone, so slot numbers past the end are caught here.
    // Equal cells must be refused, since a join of a stack with itself would double its count and
    // then erase it.
    if (!(ZtsIsStorage(usFrom) || ZtsIsBag(usFrom)) || !(ZtsIsStorage(usTo) || ZtsIsBag(usTo)) || usFrom == usTo)
    {
        kOut.kMismatch = kOut.kLine + ": a location outside the bag and the tournament storage, or the same cell";
        return kOut;
    }
    auto& rkItems = m_rkInventory.Items();
    const auto itFrom = rkItems.find(usFrom);
    if (itFrom == rkItems.end())
    {
        kOut.kMismatch = kOut.kLine + ": the source holds nothing";
        return kOut;
    }
    const SampleHeldItem kFrom = itFrom->second;
    const auto itTo = rkItems.find(usTo);
    const bool bJoin = itTo != rkItems.end() && itTo->second.usItemId == kFrom.usItemId && kFrom.ucClass == 0;
    // A split adds to a matching stack or fills a free cell. A whole move joins when the sum fits
    // (30 + 15 = 45), fills a free cell, or otherwise swaps the two: 40 + 15 = 55 is over 50, so
    // those stacks trade places.
    if (bSplit)
    {
        // The count must leave something behind: 2 of 5 leaves 3, while 5 of 5 is refused.
        // Bounding it first also keeps the sum with the target's count from overflowing.
        if (uiCount == 0 || uiCount >= kFrom.ucCount || (itTo != rkItems.end() && !bJoin) ||
            (bJoin && itTo->second.ucCount + uiCount > kZtsMaxStack))
        {
            kOut.kMismatch = kOut.kLine + ": not a split of the stack onto a free cell or a stack with room";
            return kOut;
        }
        rkItems[usFrom].ucCount = static_cast<uint8_t>(kFrom.ucCount - uiCount);
        if (bJoin)
            rkItems[usTo].ucCount = static_cast<uint8_t>(rkItems[usTo].ucCount + uiCount);
        else
            rkItems[usTo] = SampleHeldItem{kFrom.usItemId, kFrom.ucClass, static_cast<uint8_t>(uiCount), kFrom.ucLevel};
    }
    else if (bJoin && itTo->second.ucCount + kFrom.ucCount <= kZtsMaxStack)
    {
        rkItems[usTo].ucCount = static_cast<uint8_t>(rkItems[usTo].ucCount + kFrom.ucCount);
        rkItems.erase(usFrom);
    }
    else if (itTo == rkItems.end())
    {
        rkItems[usTo] = kFrom;
        rkItems.erase(usFrom);
    }
    else
        std::swap(rkItems[usFrom], rkItems[usTo]);
    // Built after the changes, so both messages show the final cells, the source as empty if its
    // stack moved away.
    kOut.kAnswers.push_back(m_rkInventory.CellChange(usTo));
    kOut.kAnswers.push_back(m_rkInventory.CellChange(usFrom));
    return kOut;
}

// Sends the answers even when bKnown is false, because the chat command adds a message without
// claiming the chat line. The result tells the caller whether the request was handled here.
bool ZoneConnection::OnTournamentStorageRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                                const std::string& kName)
{
    ZoneGatherAnswer kAnswer = m_kTournamentStorage.OnRequest(iDepartment, iCommand, rkPayload);
    if (kAnswer.bKnown)
    {
        Log(kName + " " + kAnswer.kLine);
        if (!kAnswer.kMismatch.empty())
            Mismatch(kAnswer.kMismatch);
    }
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return kAnswer.bKnown;
}
