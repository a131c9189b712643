/*
 * Sells goods and skill books to one character. Opening a service records it in m_eService and
 * builds its goods list, and later requests are judged against that recorded service. OnRequest
 * ignores everything until a service is open, then runs a purchase through its checks and changes
 * money and bag only after the last one passes. It sends nothing itself: it returns a log line, a
 * mismatch text and messages, which ZoneConnection logs, reports and sends in that order. An end
 * request sets the service back to kNone, so a list must be opened again before the next purchase.
 */
#include "tools/sampleserver/npc/ZoneShop.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneView.h"

#include <span>
#include <string>

namespace
{
constexpr int kShopDeptItem = 12;
constexpr int kShopBuyCommand = 3;
constexpr int kShopDeptAct = 8;
constexpr int kShopEndCommand = 11;
constexpr int kShopDeptMenu = 15;
constexpr int kShopDeptCharacter = 4;
constexpr int kShopMoneyCommand = 51;
constexpr int kShopDeptSkill = 18;
constexpr int kShopLearnCommand = 4;
constexpr size_t kShopBuyBytes = 6;
constexpr uint16_t kShopBagType = 9;
constexpr uint32_t kShopBagCells = kStorageBagSlots;

// The shop and the item list sell from the same table and differ only in how the list is laid out.
// With no service open the span is empty, so a search through it finds nothing.
std::span<const ZoneShopGoods> GoodsOf(ZoneShop::Service eService)
{
    switch (eService)
    {
    case ZoneShop::Service::kShop:
    case ZoneShop::Service::kItemList: return kZoneShopGoods;
    case ZoneShop::Service::kTrainer: return kZoneTrainerGoods;
    default: return {};
    }
}

void PutShopEntry(std::vector<uint8_t>& rkOut, uint8_t ucPosition, uint16_t usItemId)
{
    PutU8(rkOut, ucPosition);
    PutU16LE(rkOut, usItemId);
}
}  // namespace

// Opening replaces a service that is already open, without an end request in between. The payload
// is 4 bytes plus 3 per entry, so the three shop goods give 13 bytes.
ZoneViewMessage ZoneShop::OpenList(Service eService, int iCommand, const char* pcWhat)
{
    m_eService = eService;
    // The entries as the game sorts them: a position 0 starts a list (by the item's class in the
    // shop, by the book's kind at the trainer), the item list is one list of rising positions.
    std::vector<std::pair<uint8_t, uint16_t>> kEntries;
    switch (eService)
    {
    case Service::kShop:
        for (const ZoneShopGoods& k : kZoneShopGoods)
            kEntries.push_back({0, k.usItemId});
        break;
    case Service::kTrainer:
        // The first three books form one list at positions 0, 1 and 2, and the fourth starts a
        // second list at 0. The positions are tied to the order of kZoneTrainerGoods, so
        // reordering or extending that table means changing these lines too.
        kEntries = {{0, kZoneTrainerGoods[0].usItemId},
                    {1, kZoneTrainerGoods[1].usItemId},
                    {2, kZoneTrainerGoods[2].usItemId},
                    {0, kZoneTrainerGoods[3].usItemId}};
        break;
    default:
        for (uint8_t i = 0; i < std::size(kZoneShopGoods); ++i)
            kEntries.push_back({i, kZoneShopGoods[i].usItemId});
        break;
    }
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, static_cast<uint16_t>(kEntries.size()));
    PutU16LE(kPayload, 0);
    for (const auto& [ucPosition, usItem] : kEntries)
        PutShopEntry(kPayload, ucPosition, usItem);
    return {kShopDeptMenu, iCommand, kPayload, pcWhat};
}

ZoneViewMessage ZoneShop::OpenShop()
{
    return OpenList(Service::kShop, 9, "the merchant's goods");
}

ZoneViewMessage ZoneShop::OpenTrainer()
{
    return OpenList(Service::kTrainer, 10, "the trainer's skill books");
}

ZoneViewMessage ZoneShop::OpenItemList()
{
    return OpenList(Service::kItemList, 11, "the merchant's item list");
}

ZoneGatherAnswer ZoneShop::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneStorage& rkStorage,
                                     ZoneInventory& kInventory)
{
    ZoneGatherAnswer kOut;
    if (m_eService == Service::kNone)
        return kOut;
    if (iDepartment == kShopDeptAct && iCommand == kShopEndCommand)
    {
        kOut.bKnown = true;
        kOut.kLine = "NPC service ended (the merchant closes)";
        // Stray bytes are reported, but the service closes all the same.
        if (!rkPayload.AtEnd())
            kOut.kMismatch = "8/11 carries " + std::to_string(rkPayload.Remaining()) + " bytes, none expected";
        m_eService = Service::kNone;
        return kOut;
    }
    if (iDepartment != kShopDeptItem || iCommand != kShopBuyCommand)
        return kOut;
    kOut.bKnown = true;
    // The size is taken before the reads because they use up the payload, and the mismatch text
    // below needs the full length.
    const size_t uiSize = rkPayload.Remaining();
    const uint16_t usItemId = rkPayload.U16();
    const uint32_t uiCount = rkPayload.U32();
    kOut.kLine = "buy " + std::to_string(uiCount) + " of " + std::to_string(usItemId);
    if (!rkPayload.Ok() || uiSize != kShopBuyBytes)
    {
        kOut.kMismatch = "12/3 is " + std::to_string(uiSize) + " bytes, not 6 (item id, count)";
        return kOut;
    }
    // Only the open service's table is searched, so a trainer's book cannot be bought while the
    // merchant is open.
    const ZoneShopGoods* pkGoods = nullptr;
    for (const ZoneShopGoods& k : GoodsOf(m_eService))
        if (k.usItemId == usItemId)
            pkGoods = &k;
    if (pkGoods == nullptr)
    {
        kOut.kMismatch = "12/3 names item " + std::to_string(usItemId) + ", which the open service does not sell";
        return kOut;
    }
    // Fifty of item 1003 pass and 51 do not; item 2001 has a stack of 1, so only a count of 1
    // passes.
    if (uiCount == 0 || uiCount > pkGoods->uiStack)
    {
        kOut.kMismatch = "12/3 asks for " + std::to_string(uiCount) + " of " + std::to_string(usItemId) +
                         ", not 1 to " + std::to_string(pkGoods->uiStack);
        return kOut;
    }
    // One factor is widened before the multiplication so that the product is computed in 64 bits
    // and cannot wrap to a small cost. Fifty of item 1003 at 2 copper cost 100.
    const uint64_t ulCost = static_cast<uint64_t>(pkGoods->uiPrice) * uiCount;
    // Too little money is a valid request that is refused, so it goes into the log line and not
    // into kMismatch.
    if (ulCost > rkStorage.GetCarriedMoney())
    {
        kOut.kLine += ": refused, " + std::to_string(ulCost) + " copper asked, " +
                      std::to_string(rkStorage.GetCarriedMoney()) + " carried (unanswered)";
        return kOut;
    }
    // 0xFFFF is the default of usSkillId and marks goods that teach nothing. A book needs no bag
    // cell, so both the search and the full-bag refusal are skipped for it.
    const bool bBook = pkGoods->usSkillId != 0xFFFF;
    int32_t iCell = -1;
    for (uint32_t uiCell = kZoneShopFirstCell; uiCell < kShopBagCells && !bBook && iCell < 0; ++uiCell)
    {
        // The bag type sits above the low ten bits and the cell number within them: cell 9 gives 9
        // * 1024 + 9 = 9225.
        const uint16_t usLocation = static_cast<uint16_t>(kShopBagType << 10 | uiCell);
        const std::optional<ZoneStorage::Cell> kCell = rkStorage.Find(usLocation);
        // Storage and inventory must both report the cell as free; a cell that the storage does
        // not know is passed over.
        if (kCell && kCell->Empty() && kInventory.Find(usLocation) == nullptr)
            iCell = static_cast<int32_t>(uiCell);
    }
    if (!bBook && iCell < 0)
    {
        kOut.kLine += ": refused, the bag is full (unanswered)";
        return kOut;
    }
    // The money is taken only here, after the last refusal, so a refused purchase costs nothing.
    // The cost is at most the carried money, so the subtraction cannot wrap.
    const uint64_t ulLeft = rkStorage.GetCarriedMoney() - ulCost;
    rkStorage.SetCarriedMoney(ulLeft);
    std::vector<uint8_t> kMoney;
    // The low half goes first, which makes the two writes one 8-byte little-endian value.
    PutU32LE(kMoney, static_cast<uint32_t>(ulLeft));
    PutU32LE(kMoney, static_cast<uint32_t>(ulLeft >> 32));
    kOut.kAnswers.push_back({kShopDeptCharacter, kShopMoneyCommand, kMoney, std::to_string(ulLeft) + " copper left"});
    if (bBook)
    {
        // The trainer teaches the book's skill at once.
        std::vector<uint8_t> kLearn;
        PutU16LE(kLearn, pkGoods->usSkillId);
        PutU8(kLearn, 0);
        kOut.kAnswers.push_back({kShopDeptSkill, kShopLearnCommand, kLearn, "skill " + std::to_string(pkGoods->usSkillId) + " learned"});
        kOut.kLine += ": " + std::to_string(ulCost) + " copper, skill " + std::to_string(pkGoods->usSkillId);
        return kOut;
    }
    const uint16_t usLocation = static_cast<uint16_t>(kShopBagType << 10 | static_cast<uint32_t>(iCell));
    // 12/1: the cell twice, the item and its class data.
    std::vector<uint8_t> kCell;
    PutU16LE(kCell, usLocation);
    PutU16LE(kCell, usLocation);
    PutU16LE(kCell, usItemId);
    // The class sets the length after the 6 common bytes: 51 in all for class 5, 14 for class 6
    // and 7 otherwise. The count fits its byte because the largest stack on sale is 50.
    if (pkGoods->ucClass == 5 || pkGoods->ucClass == 6)
        kCell.resize(kCell.size() + (pkGoods->ucClass == 5 ? 45 : 8), 0);
    else
        PutU8(kCell, static_cast<uint8_t>(uiCount));
    // The inventory is given the same bytes that are sent, so its record follows the message.
    kInventory.NoteSent(kShopDeptItem, 1, kCell);
    kOut.kAnswers.push_back({kShopDeptItem, 1, kCell, "bought item in bag cell " + std::to_string(iCell)});
    kOut.kLine += ": " + std::to_string(ulCost) + " copper, bag cell " + std::to_string(iCell);
    return kOut;
}

// False means the message was not a shop request for the open service, and nothing has been logged
// or sent for it.
bool ZoneConnection::OnShopRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneGatherAnswer kAnswer = m_kShop.OnRequest(iDepartment, iCommand, rkPayload, m_kStorage, m_kInventory);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}

// kNone returns early: no list is sent and a service that is already open stays open.
void ZoneConnection::OpenShopService(ZoneShop::Service eService)
{
    ZoneViewMessage kList;
    switch (eService)
    {
    case ZoneShop::Service::kShop: kList = m_kShop.OpenShop(); break;
    case ZoneShop::Service::kTrainer: kList = m_kShop.OpenTrainer(); break;
    case ZoneShop::Service::kItemList: kList = m_kShop.OpenItemList(); break;
    default: return;
    }
    Answer(kList.iDepartment, kList.iCommand, kList.kPayload, kList.kWhat);
}
