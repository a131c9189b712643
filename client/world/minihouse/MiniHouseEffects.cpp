/*
 * Looks up furniture effect rows and decides whether a double click may open the confirmation box.
 * EffectOffer::Confirm goes from item id to item name to effect row, then tests role, level and
 * money in that order. The tests print through ShowEffectMessage, which reads the row again by its
 * id and sends the text to the context's kPrint. The cool-down time is the only state kept between
 * calls.
 */
#include "client/world/minihouse/MiniHouseEffects.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace minihouse_effects
{
namespace
{
constexpr size_t kEffectRowBytes = 146;
constexpr uint32_t kText2Closing = 3709346862u;
constexpr uint32_t kTextGem = 0x475F9699u;
constexpr uint32_t kTextGold = 1201903011u;
constexpr uint32_t kTextSilver = 2562037231u;
constexpr uint32_t kTextCopper = 2293209589u;
constexpr uint32_t kText2RequiredItem = 442383191u;
constexpr uint32_t kText2LevelLow = 2444280534u;
constexpr uint32_t kText2LevelHigh = 2228604895u;

// The reader is taken by value, so the seek moves a copy and the caller's position stays put;
// callers must seek again before their next plain read. Passing the array by reference gives N,
// which is one more than the field width for the two texts of an effect row (89 for 88, 33 for
// 32).
template <size_t N>
void ReadText(ByteReader kRow, size_t uiAt, size_t uiWidth, char (&acOut)[N])
{
    kRow.Seek(uiAt);
    kRow.FieldText(acOut, N, uiWidth);
}

bool ReadEffect(ByteReader kRow, FurnitureEffectRow& rkRow)
{
    // Checked before rkRow is touched. 146 is the end of the last field: the cost at 142 plus its
    // 4 bytes.
    if (kRow.Size() < kEffectRowBytes)
        return false;
    rkRow = FurnitureEffectRow{};
    rkRow.usId = kRow.U16();
    ReadText(kRow, 2, 88, rkRow.acItemName);
    kRow.Seek(90);
    rkRow.uiVisitorFlag = kRow.U32();
    // Jumps over bytes 94-101, which are not read; the two levels then follow each other at 102
    // and 106.
    kRow.Seek(102);
    rkRow.iMinLevel = static_cast<int32_t>(kRow.U32());
    rkRow.iMaxLevel = static_cast<int32_t>(kRow.U32());
    ReadText(kRow, 110, 32, rkRow.acRequiredItem);
    kRow.Seek(142);
    rkRow.uiCost = kRow.U32();
    return kRow.Ok();
}

// Scans in table order and the first match wins. Rows that are too short are passed over, and
// rkRow is written only on a match.
template <class TMatch>
bool FindEffect(TMatch&& kMatch, FurnitureEffectRow& rkRow)
{
    const MiniHouseFurnitureObjEffectTable* pkTable = MiniHouseFurnitureObjEffectTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        FurnitureEffectRow kRow;
        if (ReadEffect(pkTable->GetRowReader(i), kRow) && kMatch(kRow))
        {
            rkRow = kRow;
            return true;
        }
    }
    return false;
}

// The item row of an internal name: false without one; its display name (byte 34) goes to pkDisplay.
bool FindItemByName(const char* pcName, std::string* pkDisplay = nullptr)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    // An empty name is refused here, otherwise it would match an item row whose own name is empty.
    if (pkTable == nullptr || pcName == nullptr || pcName[0] == '\0')
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        char acName[33] = {};
        ReadText(kRow, 2, 32, acName);
        if (std::strcmp(acName, pcName) != 0)
            continue;
        if (pkDisplay != nullptr)
        {
            pkDisplay->clear();
            // The sizes are unsigned, so without this test Size() - 34 would wrap to a huge width
            // on a short row. A 50-byte row gives a display name of at most 16 bytes.
            if (kRow.Size() > 34)
            {
                char acDisplay[65] = {};
                ReadText(kRow, 34, std::min<size_t>(64, kRow.Size() - 34), acDisplay);
                *pkDisplay = acDisplay;
            }
        }
        return true;
    }
    return false;
}

void Print(const EffectContext& kContext, const std::string& kText)
{
    // With no printer set the text is dropped, yet ShowEffectMessage still answers true.
    if (kContext.kPrint)
        kContext.kPrint(kText.c_str());
}

std::string WithArg(uint32_t uiKey, const char* pcArg)
{
    // The table text is copied as data, cut to 255 characters, and only its first "%s" is
    // replaced; other percent signs stay as plain characters.
    char acText[256];
    std::snprintf(acText, sizeof(acText), "%s", GetText2ByHash(uiKey));
    std::string kFormat(acText);
    const size_t uiAt = kFormat.find("%s");
    if (uiAt != std::string::npos)
        kFormat.replace(uiAt, 2, pcArg);
    return kFormat;
}

std::string WithNumber(uint32_t uiKey, int32_t iValue)
{
    std::string kFormat(GetText2ByHash(uiKey));
    const size_t uiAt = kFormat.find("%d");
    if (uiAt != std::string::npos)
        kFormat.replace(uiAt, 2, std::to_string(iValue));
    return kFormat;
}
}  // namespace

bool FindEffectRow(uint16_t usId, FurnitureEffectRow& rkRow)
{
    return FindEffect([&](const FurnitureEffectRow& k) { return k.usId == usId; }, rkRow);
}

bool FindEffectRowByName(const char* pcItemName, FurnitureEffectRow& rkRow)
{
    if (pcItemName == nullptr)
        return false;
    return FindEffect([&](const FurnitureEffectRow& k) { return std::strcmp(k.acItemName, pcItemName) == 0; }, rkRow);
}

bool ShowEffectMessage(const EffectContext& kContext, uint16_t usEffectId, uint16_t usCode)
{
    FurnitureEffectRow kRow;
    if (!FindEffectRow(usEffectId, kRow))
        return false;
    // Both "-" and an empty field mean that no item is required.
    const bool bRequires = std::strcmp(kRow.acRequiredItem, "-") != 0 && kRow.acRequiredItem[0] != '\0';
    std::string kRequiredName;
    // Resolved before the code is looked at, so an item name without a row silences the cost and
    // level messages too.
    if (bRequires && !FindItemByName(kRow.acRequiredItem, &kRequiredName))
        return false;
    switch (usCode)
    {
    case kCodeCost:
        Print(kContext, BuildEffectCostText(kRow.uiCost, GetTextByHash(kTextGem), GetTextByHash(kTextGold), GetTextByHash(kTextSilver),
                                            GetTextByHash(kTextCopper), GetText2ByHash(kText2Closing)));
        return true;
    case kCodeRequiredItem:
        // Server text is never a format: the item's display name is put in place of the text's one "%s".
        Print(kContext, WithArg(kText2RequiredItem, kRequiredName.c_str()));
        return true;
    case kCodeLevel:
        // Both bounds are inclusive. With levels 10 to 20, a level 9 player is told 10, a level 21
        // player is told 20, and levels 10 and 20 themselves print nothing.
        if (kContext.iLevel < kRow.iMinLevel)
        {
            Print(kContext, WithNumber(kText2LevelLow, kRow.iMinLevel));
            return true;
        }
        if (kContext.iLevel > kRow.iMaxLevel)
        {
            Print(kContext, WithNumber(kText2LevelHigh, kRow.iMaxLevel));
            return true;
        }
        return false;
    default: return false;
    }
}

bool CheckEffectMoney(const EffectContext& kContext, const FurnitureEffectRow& kRow)
{
    // The cost is widened to 64 bits so that its full unsigned range compares correctly with the
    // signed money. For a cost of 500, 500 passes and 499 prints the cost message.
    if (kRow.uiCost == 0 || kContext.llMoney >= static_cast<int64_t>(kRow.uiCost))
        return true;
    ShowEffectMessage(kContext, kRow.usId, kCodeCost);
    return false;
}

bool EffectOffer::Confirm(const EffectContext& kContext, uint16_t usItemId, uint32_t uiNowMs)
{
    // 0 means no call has been accepted yet. The unsigned subtraction survives the clock's wrap:
    // from 0xFFFFFF00 to 0x00000100 is 512 ms, still refused. Exactly 2000 ms passes.
    if (m_uiLastMs != 0 && uiNowMs - m_uiLastMs < kCoolDownMs)
        return false;
    // Stored before the checks, so a call that fails them starts the cool-down as well, while a
    // call refused above doesn't extend it.
    m_uiLastMs = uiNowMs;
    FurnitureItemRow kItem;
    FurnitureEffectRow kRow;
    if (!minihouse_rows::FindItem(usItemId, kItem) || !FindEffectRowByName(kItem.acName, kRow))
        return false;
    if (!kContext.bOwner)
    {
        // The flag decides only whether the message appears; a visitor gets false either way.
        if (kRow.uiVisitorFlag != 1)
            Print(kContext, GetErrorCodeText(kCodeVisitor));
        return false;
    }
    // True from ShowEffectMessage means a level bound was missed and its text printed. The short
    // circuit then skips the money test, so one click prints one message at most.
    if (ShowEffectMessage(kContext, kRow.usId, kCodeLevel) || !CheckEffectMoney(kContext, kRow))
        return false;
    return true;
}
}  // namespace minihouse_effects
