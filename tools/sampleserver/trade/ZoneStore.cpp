/*
 * Answers the department 26 store requests against two stocked sample stores and one store of the
 * sample character. ZoneConnection passes a request to OnRequest along with its storage and
 * inventory; the handler reads the payload, builds a log line, then sets either a mismatch or the
 * messages to send back. The sample stock lives in the ZoneStore object and shrinks with
 * purchases, so later lists show what is left. Of the own store just an open flag and an entry
 * count are kept, and it has to be closed before another can open.
 */
#include "tools/sampleserver/trade/ZoneStore.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/npc/ZoneShop.h"

#include <set>
#include <string>

namespace
{
constexpr int kStoreDept = 26;
constexpr uint16_t kStoreBagType = 9;
constexpr uint32_t kStoreBagCells = 96;
constexpr size_t kStoreTitleBytes = 30;
// Cell (1), slot (1), the price as two 32-bit halves (4 + 4) and count (2), as OpenOwn reads them;
// the size check there relies on this sum.
constexpr size_t kStoreEntryBytes = 12;

// The code goes out low byte first: 2625 (0x0A41) becomes 41 0A. StoreList goes on appending to
// the same vector.
std::vector<uint8_t> Result(uint16_t usResult)
{
    std::vector<uint8_t> kOut;
    PutU16LE(kOut, usResult);
    return kOut;
}

std::string OwnerName(uint16_t usOwner)
{
    if (usOwner == kViewPlayerA)
        return "Brenna";
    if (usOwner == kViewPlayerB)
        return "Corwin";
    // Log lines are built before the owner is checked, so a handle without a store needs a
    // printable form too.
    return "character " + std::to_string(usOwner);
}
}  // namespace

ZoneStore::ZoneStore()
{
    // The other 18 slots keep their defaults (item 0xFFFF, count 0), which Empty() reports as
    // unused.
    for (Slots* pkSlots : {&m_kBrenna, &m_kCorwin})
    {
        (*pkSlots)[0] = {1003, 3, 150};   // Red Tonic x3
        (*pkSlots)[1] = {2005, 1, 2500};  // Party Hat
    }
}

// Gives write access, which Purchase needs to lessen the stock. Null means the handle has no
// store; both callers test for it.
ZoneStore::Slots* ZoneStore::StoreOf(uint16_t usOwner)
{
    if (usOwner == kViewPlayerA)
        return &m_kBrenna;
    if (usOwner == kViewPlayerB)
        return &m_kCorwin;
    return nullptr;
}

const SampleStoreSlot* ZoneStore::Find(uint16_t usOwner, uint32_t uiSlot) const
{
    // StoreOf is not const, so the owner choice is repeated here and has to stay in step with it.
    // A sold-out slot still gives a pointer, to an empty slot; null means a wrong handle or slot
    // number.
    const Slots* pkSlots = usOwner == kViewPlayerA ? &m_kBrenna : usOwner == kViewPlayerB ? &m_kCorwin : nullptr;
    return pkSlots != nullptr && uiSlot < kStoreSampleSlots ? &(*pkSlots)[uiSlot] : nullptr;
}

std::vector<ZoneViewMessage> ZoneStore::Announce() const
{
    std::vector<ZoneViewMessage> kOut;
    // The stock is not looked at, so a sold-out store is announced all the same.
    for (uint16_t usOwner : {kViewPlayerA, kViewPlayerB})
    {
        const std::string kTitle = OwnerName(usOwner) + "'s wares";
        std::vector<uint8_t> kBody;
        PutU16LE(kBody, usOwner);
        PutU8(kBody, 1);
        kBody.resize(kBody.size() + 12, 0);
        // The sign: seven words and a byte of title (29 bytes, zero-padded), then its flag.
        const size_t uiSignAt = kBody.size();
        kBody.resize(uiSignAt + kStoreTitleBytes, 0);
        // The last index written is 28, which keeps byte 29 zero as the flag and would cut a
        // longer title. "Brenna's wares" fills 14 bytes; the whole body is 2 + 1 + 12 + 30 = 45
        // bytes.
        for (size_t i = 0; i < kTitle.size() && i + 1 < kStoreTitleBytes; ++i)
            kBody[uiSignAt + i] = static_cast<uint8_t>(kTitle[i]);
        kOut.push_back({kStoreDept, 3, kBody, OwnerName(usOwner) + " opens a store"});
    }
    return kOut;
}

// Browse and refresh share this layout and differ in the command alone. An unknown owner gets the
// closed result, his handle and a count of 0, 5 bytes in all; a freshly stocked store takes 5 + 2
// x 13 = 31 bytes.
ZoneViewMessage ZoneStore::StoreList(int iCommand, uint16_t usOwner)
{
    const Slots* pkSlots = StoreOf(usOwner);
    std::vector<uint8_t> kList = Result(pkSlots != nullptr ? kStoreSampleOk : kStoreSampleClosed);
    PutU16LE(kList, usOwner);
    const size_t uiCountAt = kList.size();
    // Placeholder at offset 4, raised in the loop for each filled slot; with 20 slots at most it
    // fits one byte.
    PutU8(kList, 0);
    if (pkSlots == nullptr)
        return {kStoreDept, iCommand, kList, OwnerName(usOwner) + " keeps no store"};
    for (uint32_t i = 0; i < kStoreSampleSlots; ++i)
    {
        const SampleStoreSlot& rkSlot = (*pkSlots)[i];
        if (rkSlot.Empty())
            continue;
        // Entry: its length, the slot, the unit price, then the item record (id and count byte).
        PutU8(kList, 1 + 8 + 2 + 1);
        // Empty slots are skipped, so the position in the list is not the slot number: once slot 0
        // is sold out, the first entry carries slot 1.
        PutU8(kList, static_cast<uint8_t>(i));
        PutU64LE(kList, rkSlot.ullPrice);
        PutU16LE(kList, rkSlot.usItemId);
        PutU8(kList, static_cast<uint8_t>(rkSlot.usCount));
        ++kList[uiCountAt];
    }
    return {kStoreDept, iCommand, kList,
            OwnerName(usOwner) + "'s store, " + std::to_string(kList[uiCountAt]) + " items"};
}

// Works in two stages: every check comes first and returns without touching any state, then money,
// bag and stock change together. A request that makes no sense becomes a mismatch without an
// answer, while a lack of money or room is answered with a 26/14 refusal.
ZoneGatherAnswer ZoneStore::Purchase(ByteReader& rkPayload, ZoneStorage& rkStorage, ZoneInventory& rkInventory)
{
    ZoneGatherAnswer kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint16_t usOwner = rkPayload.U16();
    const uint8_t ucSlot = rkPayload.U8();
    const uint16_t usCount = rkPayload.U16();
    kOut.kLine = "buy " + std::to_string(usCount) + " from " + OwnerName(usOwner) + "'s store slot " + std::to_string(ucSlot);
    Slots* pkSlots = StoreOf(usOwner);
    if (uiSize != 5 || pkSlots == nullptr || ucSlot >= kStoreSampleSlots)
    {
        kOut.kMismatch = "26/13 is not 5 bytes naming a sample player's store slot";
        return kOut;
    }
    SampleStoreSlot& rkSlot = (*pkSlots)[ucSlot];
    // A count of 0 is turned away here, as it would otherwise pass as a free purchase and use up a
    // bag cell.
    if (rkSlot.Empty() || usCount == 0 || usCount > rkSlot.usCount)
    {
        kOut.kMismatch = "26/13 asks for " + std::to_string(usCount) + " of store slot " + std::to_string(ucSlot) +
                         ", which holds " + std::to_string(rkSlot.Empty() ? 0 : rkSlot.usCount);
        return kOut;
    }
    // The price is per unit and 64 bits wide, so the product is too: three tonics cost 3 x 150 =
    // 450.
    const uint64_t ullCost = rkSlot.ullPrice * usCount;
    if (ullCost > rkStorage.GetCarriedMoney())
    {
        kOut.kLine += ": refused, " + std::to_string(ullCost) + " copper asked, " +
                      std::to_string(rkStorage.GetCarriedMoney()) + " carried";
        kOut.kAnswers.push_back({kStoreDept, 14, Result(kStoreSampleTooPoor), "purchase refused: too little money"});
        return kOut;
    }
    int32_t iCell = -1;
    // The search stops at the first hit because iCell then is no longer negative; -1 after the
    // loop means no free cell.
    for (uint32_t uiCell = kZoneShopFirstCell; uiCell < kStoreBagCells && iCell < 0; ++uiCell)
    {
        // The bag type sits above the low 10 bits and the cell within them: cell 20 gives 9 x 1024
        // + 20 = 9236.
        const uint16_t usLocation = static_cast<uint16_t>(kStoreBagType << 10 | uiCell);
        const std::optional<ZoneStorage::Cell> kCell = rkStorage.Find(usLocation);
        // Storage and inventory are both asked, since a cell counts as free only when neither has
        // an item there.
        if ((!kCell || kCell->Empty()) && rkInventory.Find(usLocation) == nullptr)
            iCell = static_cast<int32_t>(uiCell);
    }
    if (iCell < 0)
    {
        kOut.kLine += ": refused, the bag is full";
        kOut.kAnswers.push_back({kStoreDept, 14, Result(kStoreSampleBagFull), "purchase refused: the bag is full"});
        return kOut;
    }
    // Cannot wrap below zero, as a cost above the carried money has returned already.
    const uint64_t ullLeft = rkStorage.GetCarriedMoney() - ullCost;
    rkStorage.SetCarriedMoney(ullLeft);
    std::vector<uint8_t> kMoney;
    PutU64LE(kMoney, ullLeft);
    kOut.kAnswers.push_back({4, 51, kMoney, std::to_string(ullLeft) + " copper left"});
    const uint16_t usLocation = static_cast<uint16_t>(kStoreBagType << 10 | static_cast<uint32_t>(iCell));
    // The item is entered before CellChange is asked for the message on this location. The count
    // fits a byte because it is at most the slot's stock, which starts at 3 or 1 and only falls.
    rkInventory.Items()[usLocation] = {rkSlot.usItemId, 0, static_cast<uint8_t>(usCount)};
    ZoneViewMessage kCell = rkInventory.CellChange(usLocation);
    kCell.kWhat = "bought item in bag cell " + std::to_string(iCell);
    kOut.kAnswers.push_back(kCell);
    rkSlot.usCount = static_cast<uint16_t>(rkSlot.usCount - usCount);
    // rkSlot refers to the store's own slot, so it is cleared only after its item id has been
    // copied to the bag.
    if (rkSlot.usCount == 0)
        rkSlot = {};
    kOut.kAnswers.push_back({kStoreDept, 14, Result(kStoreSampleOk), "purchase done"});
    kOut.kLine += ": " + std::to_string(ullCost) + " copper, bag cell " + std::to_string(iCell);
    return kOut;
}

// Checks the whole request before the store opens; the entries themselves are logged but not kept,
// and neither bag nor storage is changed.
ZoneGatherAnswer ZoneStore::OpenOwn(ByteReader& rkPayload, ZoneInventory& rkInventory)
{
    ZoneGatherAnswer kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    uint8_t aucTitle[kStoreTitleBytes] = {};
    rkPayload.Bytes(aucTitle, sizeof(aucTitle));
    const uint8_t ucHead = rkPayload.U8();
    // The head byte packs the count above the kind bit: 5 (binary 101) means 2 entries and a sell
    // store.
    const uint32_t uiCount = ucHead >> 1;
    const bool bSell = (ucHead & 1) != 0;
    // The title is shown in the log only up to its first zero byte, at most its 30 bytes.
    std::string kTitle;
    for (uint8_t ucByte : aucTitle)
    {
        if (ucByte == 0)
            break;
        // Bytes outside printable ASCII show as '?', which keeps control characters out of the log
        // line.
        kTitle.push_back(ucByte >= 0x20 && ucByte < 0x7F ? static_cast<char>(ucByte) : '?');
    }
    kOut.kLine = std::string("open own ") + (bSell ? "sell" : "buy") + " store \"" + kTitle + "\" with " +
                 std::to_string(uiCount) + " entries";
    // The size has to match the announced count before any entry is read: 2 entries need 30 + 1 +
    // 24 = 55 bytes.
    if (!rkPayload.Ok() || uiSize != kStoreTitleBytes + 1 + uiCount * kStoreEntryBytes)
    {
        kOut.kMismatch = "26/1 is " + std::to_string(uiSize) + " bytes, not " +
                         std::to_string(kStoreTitleBytes + 1 + uiCount * kStoreEntryBytes);
        return kOut;
    }
    if (m_bOwnOpen || uiCount == 0 || uiCount > kStoreSampleSlots)
    {
        kOut.kMismatch = "26/1 opens a store with " + std::to_string(uiCount) + " entries" +
                         (m_bOwnOpen ? " while one is open" : "");
        return kOut;
    }
    // Cells and slots seen so far; a failed insert below reveals a cell or slot named twice.
    std::set<uint8_t> kCells;
    std::set<uint8_t> kSlots;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const uint8_t ucCell = rkPayload.U8();
        const uint8_t ucSlot = rkPayload.U8();
        const uint32_t uiLow = rkPayload.U32();
        const uint32_t uiHigh = rkPayload.U32();
        const uint16_t usCount = rkPayload.U16();
        const uint64_t ullPrice = static_cast<uint64_t>(uiHigh) << 32 | uiLow;
        kOut.kLine += "; cell " + std::to_string(ucCell) + " in slot " + std::to_string(ucSlot) + " at " +
                      std::to_string(ullPrice) + (bSell ? "" : " x" + std::to_string(usCount));
        const bool bHeld = ucCell < kStoreBagCells &&
                           rkInventory.Find(static_cast<uint16_t>(kStoreBagType << 10 | ucCell)) != nullptr;
        // A sell entry must carry count 0 and a buy entry a count above 0. The cell must hold an
        // item for either kind.
        if (!bHeld || ucSlot >= kStoreSampleSlots || !kCells.insert(ucCell).second || !kSlots.insert(ucSlot).second ||
            (bSell ? usCount != 0 : usCount == 0))
        {
            kOut.kMismatch = "26/1 entry " + std::to_string(i) + " (cell " + std::to_string(ucCell) + ", slot " +
                             std::to_string(ucSlot) + ", count " + std::to_string(usCount) + ") does not fit";
            return kOut;
        }
    }
    // Reached only when all entries fit, so a mismatch halfway through leaves the store closed.
    m_bOwnOpen = true;
    m_uiOwnEntries = uiCount;
    kOut.kAnswers.push_back({kStoreDept, 2, Result(kStoreSampleOk), "own store opened"});
    return kOut;
}

// Leaves bKnown false for other departments and commands, which tells the caller that the request
// is not a store matter.
ZoneGatherAnswer ZoneStore::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneStorage& rkStorage,
                                      ZoneInventory& rkInventory)
{
    ZoneGatherAnswer kOut;
    const size_t uiSize = rkPayload.Size();
    if (iDepartment != kStoreDept)
        return kOut;
    switch (iCommand)
    {
    case 7:
    case 10:
    {
        kOut.bKnown = true;
        const uint16_t usOwner = rkPayload.U16();
        kOut.kLine = std::string(iCommand == 7 ? "browse" : "refresh") + " the store of " + OwnerName(usOwner);
        if (uiSize != 2)
        {
            kOut.kMismatch = "26/" + std::to_string(iCommand) + " is " + std::to_string(uiSize) + " bytes, not 2";
            return kOut;
        }
        // Each answer is the request's command plus one. An unknown owner is not a mismatch:
        // StoreList answers it as closed.
        kOut.kAnswers.push_back(StoreList(iCommand == 7 ? 8 : 11, usOwner));
        return kOut;
    }
    case 13:
        return Purchase(rkPayload, rkStorage, rkInventory);
    case 1:
        return OpenOwn(rkPayload, rkInventory);
    // Both commands end in the same state and the same 26/5; they differ in the log line.
    case 4:
    case 16:
        kOut.bKnown = true;
        kOut.kLine = iCommand == 4 ? "close own store (leaving the vending state)" : "close own store";
        if (uiSize != 0 || !m_bOwnOpen)
        {
            kOut.kMismatch = "26/" + std::to_string(iCommand) + " is not an empty close of an open store";
            return kOut;
        }
        m_bOwnOpen = false;
        m_uiOwnEntries = 0;
        kOut.kAnswers.push_back({kStoreDept, 5, Result(kStoreSampleOk), "own store closed"});
        return kOut;
    default:
        return kOut;
    }
}

bool ZoneConnection::OnStoreRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // Storage and inventory go in by reference, so a purchase has already changed them when the
    // answers are sent on.
    ZoneGatherAnswer kAnswer = m_kStore.OnRequest(iDepartment, iCommand, rkPayload, m_kStorage, m_kInventory);
    return AnswerZoneRequest(kAnswer, kName);
}
