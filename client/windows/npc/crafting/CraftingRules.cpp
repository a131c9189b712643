/*
 * Turns crafting choices into request bodies and reads the numbers behind them from two data
 * tables. A karis amount takes three lookups: the item class gives a base column, the item id
 * gives a group through ReadUpgradeColumns, and the upgrade level picks a row through
 * DismantleRow; KarisAmountAt then joins them into one byte offset. Nothing here keeps state
 * between calls, and a failed lookup comes back as 0 or an empty optional, so callers must treat 0
 * as no amount.
 */
#include "client/windows/npc/crafting/CraftingRules.h"

#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "platform/os/ByteReader.h"

namespace crafting
{
namespace
{
constexpr uint8_t kItemDepartment = 12;
constexpr uint8_t kUpgradeCommand = 23;
constexpr uint8_t kKarisCommand = 42;
constexpr uint8_t kSoulDepartment = 20;
constexpr uint32_t kLowestColumn = 227;
constexpr uint32_t kHighestColumn = 232;
constexpr uint32_t kGroupColumn = 123;
constexpr uint32_t kDismantleLevelColumn = 1;

void PutU16(std::vector<uint8_t>& rkBody, uint16_t usValue)
{
    // Low byte first: a count of 300 (0x012C) goes out as 2C 01.
    rkBody.push_back(static_cast<uint8_t>(usValue));
    rkBody.push_back(static_cast<uint8_t>(usValue >> 8));
}

// The first ItemDismantle row of the level, or an empty reader.
ByteReader DismantleRow(uint32_t uiUpgradeLevel)
{
    const ItemDismantleTable* pkTable = ItemDismantleTable::GetInstance();
    if (pkTable == nullptr)
        return ByteReader(nullptr, 0);
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The level is read through a copy, so the row handed back has not been moved and
        // KarisAmountAt can seek in it by row offset.
        ByteReader kProbe = kRow;
        if (!kProbe.Seek(kDismantleLevelColumn))
            continue;
        const uint8_t ucLevel = kProbe.U8();
        // The level column is one byte, so an upgrade level above 255 matches no row.
        if (kProbe.Ok() && ucLevel == uiUpgradeLevel)
            return kRow;
    }
    return ByteReader(nullptr, 0);
}

uint32_t GroupOf(const ItemObject& kItem)
{
    return ReadUpgradeColumns(kItem.GetItemId()).uiGroup;
}
}  // namespace

WindowRequest SoulStoneRequest(bool bHp, uint16_t usCount)
{
    WindowRequest kRequest{kSoulDepartment, static_cast<uint8_t>(bHp ? 1 : 2), {}};
    PutU16(kRequest.kBody, usCount);
    return kRequest;
}

WindowRequest UpgradeRequest(uint8_t ucItem, uint8_t ucStone, uint8_t ucSupport1, uint8_t ucSupport2, uint32_t uiFee,
                             uint8_t ucSupport3)
{
    WindowRequest kRequest{kItemDepartment, kUpgradeCommand, {ucItem, ucStone, ucSupport1, ucSupport2}};
    PutU32(kRequest.kBody, uiFee);
    kRequest.kBody.push_back(ucSupport3);
    return kRequest;
}

WindowRequest KarisRequest(uint8_t ucBagSlot)
{
    return WindowRequest{kItemDepartment, kKarisCommand, {ucBagSlot}};
}

UpgradeColumns ReadUpgradeColumns(uint16_t usItemId)
{
    UpgradeColumns kColumns;
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kNoItemId)
        return kColumns;
    const ByteReader kRow = pkTable->GetReaderById(usItemId);
    // Each column is read from a fresh copy of the row reader, so the order of the reads does not
    // matter and a failed one cannot spoil the next.
    auto ReadAt = [&kRow](uint32_t uiOffset, auto fnRead) -> uint32_t {
        ByteReader kField = kRow;
        if (!kField.Seek(uiOffset))
            return 0;
        const uint32_t uiValue = fnRead(kField);
        return kField.Ok() ? uiValue : 0;
    };
    kColumns.ucLowest = static_cast<uint8_t>(ReadAt(kLowestColumn, [](ByteReader& r) -> uint32_t { return r.U8(); }));
    kColumns.ucHighest = static_cast<uint8_t>(ReadAt(kHighestColumn, [](ByteReader& r) -> uint32_t { return r.U8(); }));
    kColumns.uiGroup = ReadAt(kGroupColumn, [](ByteReader& r) -> uint32_t { return r.U32(); });
    return kColumns;
}

float SpinRate(float fStartRate, float fSpinStart, float fDeceleration, float fNow)
{
    const float fRate = fStartRate - (fNow - fSpinStart) * fDeceleration;
    // The result stays positive, since the caller divides by it, and the crawl rate lies below
    // kCrawlBelow, so the caller can tell crawling from the result. Starting at 20 with a
    // deceleration of 5, two seconds give 10; after 3.7 seconds 1.5 would be left, and 1.6 is
    // returned.
    return fRate < kCrawlBelow ? kCrawlRate : fRate;
}

// A base is the offset that group 0 would have. For class 6, group 1 reads at -2 + 4 = 2 and group
// 5 at 18, ending at byte 21; class 8 goes on with its group 1 at 22.
std::optional<int32_t> KarisShownBase(uint32_t uiClass)
{
    switch (uiClass)
    {
    case 4: return 78;
    case 5: return 58;
    case 6: return -2;
    case 7: return 38;
    case 8: return 18;
    default: return std::nullopt;
    }
}

std::optional<int32_t> KarisMakeBase(uint32_t uiClass)
{
    // Classes 4 and 5 are both tested against the class-5 column.
    return uiClass == 4 ? KarisShownBase(5) : KarisShownBase(uiClass);
}

bool HasDismantleRow(uint32_t uiUpgradeLevel)
{
    return DismantleRow(uiUpgradeLevel).Size() != 0;
}

uint32_t KarisAmountAt(uint32_t uiUpgradeLevel, int32_t iBase, uint32_t uiGroup)
{
    // Computed wide: a large group or the negative base of class 6 must not wrap into the row.
    const int64_t iOffset = static_cast<int64_t>(iBase) + 4 * static_cast<int64_t>(uiGroup);
    ByteReader kRow = DismantleRow(uiUpgradeLevel);
    // Class 6 with group 2 gives offset 6 and needs a row of at least 10 bytes; with group 0 it
    // gives -2 and is turned away. A missing row has size 0, so it fails here as well.
    if (iOffset < 0 || iOffset + 4 > static_cast<int64_t>(kRow.Size()))
        return 0;
    if (!kRow.Seek(static_cast<size_t>(iOffset)))
        return 0;
    const uint32_t uiAmount = kRow.U32();
    return kRow.Ok() ? uiAmount : 0;
}

uint32_t KarisShownAmount(const ItemObject& kItem)
{
    const std::optional<int32_t> kBase = KarisShownBase(kItem.GetItemClass());
    return kBase ? KarisAmountAt(kItem.GetUpgradeLevel(), *kBase, GroupOf(kItem)) : 0;
}

// Differs from KarisShownAmount for class 4, which is read from base 58 here and from base 78
// there.
uint32_t KarisMakeAmount(const ItemObject& kItem)
{
    const std::optional<int32_t> kBase = KarisMakeBase(kItem.GetItemClass());
    return kBase ? KarisAmountAt(kItem.GetUpgradeLevel(), *kBase, GroupOf(kItem)) : 0;
}
}  // namespace crafting
