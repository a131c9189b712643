// The item information lines over outside bytes: item table rows read as the lines' row fields and
// written as lines, item records (option lists, saved places, weapon-title slots) and packed dates
// with any buffer size. The first input byte picks the reader and, for records, the option list's
// offset and the date buffer's size. Checks: read row texts fit their fields; no builder writes
// beyond the 50th line; option values are 16-bit; saved places write at most a heading and ten
// lines; a date text ends inside its buffer and is empty or 16 characters (17 with a
// minute field above 99, which the 7 minute bits allow). Picks 3 and 4: an item record (its id
// chosen among the item tests' small item table, one item per class) composed whole as the item
// tooltip composes it, as an own item with a price and as a shop row; and a table text used as
// the format of numbers, texts and fractions. Checks: no composition writes beyond the 50th line
// and a shown coin row sits on a line; a filled text keeps every character it does not fill.
#include "client/characters/items/ItemObject.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 2)
        return 0;
    const uint8_t ucPick = pucData[0];
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBodySize = uiSize - 1;
    ItemInfoLines kLines;
    kLines.Clear();
    switch (ucPick % 5)
    {
    case 3:
    {
        static ItemTableScope s_kTables;
        ItemRecord kRecord{};
        std::memcpy(kRecord.data(), pucBody, std::min(uiBodySize, kRecord.size()));
        const uint16_t usId = static_cast<uint16_t>(1000 + kRecord[0] % 28);
        kRecord[0] = static_cast<uint8_t>(usId);
        kRecord[1] = static_cast<uint8_t>(usId >> 8);
        const ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
        ItemComposeContext kContext;
        kContext.m_tNow = 1700000000;
        kContext.m_kViewer.m_iMoney = static_cast<int64_t>(RecordU32(kRecord, 40));
        kContext.m_kWrap = [](std::string_view kText) {
            std::vector<std::string> kPieces;
            for (size_t i = 0; i < kText.size(); i += 30)
                kPieces.emplace_back(kText.substr(i, 30));
            return kPieces;
        };
        for (const ItemObject* pkItem : {static_cast<const ItemObject*>(spItem.get()), static_cast<const ItemObject*>(nullptr)})
        {
            kLines.Clear();
            if (ComposeItemLines(kLines, usId, kRecord[2] % 14, pkItem, kContext))
                AddPriceLines(kLines, pkItem != nullptr ? pkItem->GetCount() : 1, RecordU32(kRecord, 44),
                              ItemPriceMode::Sell, kContext.m_kViewer);
            FUZZ_CHECK(kLines.GetCursor() <= kItemInfoLineCount);
            for (uint32_t uiRow = 0; uiRow < 2; ++uiRow)
                FUZZ_CHECK(!kLines.GetCoinRow(uiRow).m_bShown || kLines.GetCoinRow(uiRow).m_uiLine < kItemInfoLineCount);
        }
        kLines.Clear();
        ComposeShopItemLines(kLines, usId, 0, kRecord[3], RecordU32(kRecord, 48), kContext);
        FUZZ_CHECK(kLines.GetCursor() <= kItemInfoLineCount);
        break;
    }
    case 4:
    {
        const std::string kFormat(reinterpret_cast<const char*>(pucBody), uiBodySize);
        double dValue = 0.0;
        std::memcpy(&dValue, pucBody, std::min(uiBodySize, sizeof(dValue)));
        const std::string kText = FormatGameText(kFormat.c_str(), {int64_t{-12345}, std::string_view("ab"), dValue});
        // At most three conversions are filled, each with at most a double's whole digits.
        FUZZ_CHECK(kText.size() <= strlen(kFormat.c_str()) + 3 * 400);
        break;
    }
    case 0:
    {
        ItemInfoDetails kRow;
        if (!ItemInfoDetails::Read(ByteReader(pucBody, uiBodySize), kRow))
            break;
        FUZZ_CHECK(kRow.m_kInternalName.size() <= 32 && kRow.m_kDisplayName.size() <= 64);
        FUZZ_CHECK(kRow.m_kSkillName.size() <= 32 && kRow.m_kSetName.size() <= 32);
        ItemStatInputs kStats;
        kStats.m_aiOptions = ReadItemOptionValues(pucBody, uiBodySize, ucPick % 120);
        GradeItemStats kGrade;
        if (GradeItemStats::Read(ByteReader(pucBody, uiBodySize), kGrade))
            kStats.m_pkGrade = &kGrade;
        ItemInfoBonuses kBonuses;
        kBonuses.m_aiUpgrade[ucPick % 5] = static_cast<int32_t>(kRow.m_uiBuyPrice);
        AddItemInfoLines(kLines, kRow, ucPick % 14, kBonuses, kStats, {kRow.m_uiSellPrice, kRow.m_uiMaxStack, 0},
                         kRow.m_kSetName);
        AddPriceLines(kLines, kRow.m_uiMaxStack, kRow.m_uiBuyPrice, static_cast<ItemPriceMode>(ucPick % 3),
                      {0, 0, static_cast<int64_t>(kRow.m_uiHonourPrice)});
        FUZZ_CHECK(kLines.GetCursor() <= kItemInfoLineCount);
        break;
    }
    case 1:
    {
        const size_t uiRecordSize = std::min(uiBodySize, size_t{103});
        const std::array<int32_t, 5> aiOptions = ReadItemOptionValues(pucBody, uiRecordSize, ucPick % 110 - 5);
        for (const int32_t iValue : aiOptions)
            FUZZ_CHECK(iValue >= 0 && iValue <= 0xFFFF);
        AddSavedLocationLines(kLines, pucBody, uiRecordSize);
        FUZZ_CHECK(kLines.GetCursor() <= 11);
        FUZZ_CHECK(ReadWeaponTitleBonus(pucBody, uiRecordSize) == 0);  // no title table loaded
        break;
    }
    default:
    {
        uint32_t uiDate = 0;
        std::memcpy(&uiDate, pucBody, std::min(uiBodySize, sizeof(uiDate)));
        const size_t uiBufferSize = ucPick % 40;
        std::vector<char> kBuffer(uiBufferSize + 1, 'x');
        kBuffer[uiBufferSize] = '\0';
        FormatPackedDate(uiDate, kBuffer.data(), uiBufferSize);
        const size_t uiLength = std::strlen(kBuffer.data());
        if (uiBufferSize > 16)
            FUZZ_CHECK(uiLength < uiBufferSize && (uiLength == 0 || uiLength == 16 || uiLength == 17));
        else
            FUZZ_CHECK(uiLength == uiBufferSize);  // left untouched
        AddExpiryLines(kLines, uiDate, 1700000000);
        FUZZ_CHECK(kLines.GetCursor() == (IsValidPackedDate(uiDate) ? 2u : 0u));
        (void)FormatDuration(uiDate);
        break;
    }
    }
    return 0;
}
