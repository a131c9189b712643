/*
 * Decides whether an item may be offered, from marks in its ItemInfo row and the expiry year in
 * its own record. TradeItemRefusalKey runs the checks in turn and stops at the first refusal. The
 * row readers turn missing data into 0, which the checks take as not marked.
 */
#include "client/windows/items/trade/TradeItemRules.h"

#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"

namespace
{
constexpr uint32_t kTradeRefusalNoTradeKey = 0xCCDE2219;
constexpr uint32_t kTradeRefusalBarredKey = 0x83A26BE7;
constexpr uint32_t kTradeRefusalDatedKey = 0x9E948B81;
}  // namespace

uint8_t TradeItemInfoByte(uint16_t usItemId, uint32_t uiOffset)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kNoItemId)
        return 0;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (!kRow.Seek(uiOffset))
        return 0;
    const uint8_t ucValue = kRow.U8();
    return kRow.Ok() ? ucValue : 0;
}

uint32_t TradeItemInfoU32(uint16_t usItemId, uint32_t uiOffset)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kNoItemId)
        return 0;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (!kRow.Seek(uiOffset))
        return 0;
    // Seek can succeed with fewer than four bytes left, so the reader's state is tested again
    // after the read.
    const uint32_t uiValue = kRow.U32();
    return kRow.Ok() ? uiValue : 0;
}

bool IsTradeItemDated(const ItemObject& kItem)
{
    const int32_t iOffset = kItem.GetExpiryOffset();
    // The range test has to come before the record is indexed with the offset.
    if (iOffset < 0 || static_cast<uint32_t>(iOffset) >= kItemRecordSize)
        return false;
    const uint8_t ucYear = kItem.GetRecord()[static_cast<uint32_t>(iOffset)];
    return ucYear != 0 && ucYear != 255;
}

uint32_t TradeItemRefusalKey(const ItemObject& kItem)
{
    // The order decides the message: an item that is both untradable and dated gets the no-trade
    // text.
    if (TradeItemInfoByte(kItem.GetItemId(), kTradeItemInfoNoTrade) != 0)
        return kTradeRefusalNoTradeKey;
    if (TradeItemInfoByte(kItem.GetItemId(), kTradeItemInfoBarred) != 0)
        return kTradeRefusalBarredKey;
    if (IsTradeItemDated(kItem))
        return kTradeRefusalDatedKey;
    return 0;
}
