/*
 * Turns item table rows and packed item records into the coloured lines of an item's description.
 * The readers decode details, grade stats, upgrade bonuses and title bonuses into plain values
 * first, and answer false or zeros when a row is missing or short. The Add functions then append
 * to one shared ItemInfoLines, whose cursor marks the next free line; once it is full, further
 * text is dropped without an error. AddItemInfoLines writes the main block. AddPriceLines has to
 * come last, because its total line does not move the cursor and a later Write would replace it.
 */
#include "client/windows/items/ItemInfoLines.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/format/TableRows.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/windows/pattern/GameTextFormat.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

LineColour GradeNameColour(uint32_t uiGrade)
{
    // Grade 0 and grades above 4 have no colour of their own and come out white.
    switch (uiGrade)
    {
    case 1:
        return {0, 255, 0, 255};
    case 2:
        return {0, 191, 255, 255};
    case 3:
        return {255, 165, 0, 255};
    case 4:
        return {160, 32, 240, 255};
    default:
        return kLineWhite;
    }
}

void ItemInfoLines::Clear()
{
    // Wipes the whole array and not just the lines before the cursor, because AddPriceLines leaves
    // its total text on the line at the cursor, which a shorter loop would miss.
    for (ItemInfoLine& kLine : m_akLines)
    {
        kLine.m_kText.clear();
        kLine.m_kColour = kLineWhite;
    }
    m_akCoinRows = {};
    m_uiCursor = 0;
    m_iFurnitureMark = -1;
}

bool ItemInfoLines::Write(std::string_view kText, LineColour kColour)
{
    // The Add functions ignore this result, so a description that is too long loses its last lines
    // and keeps the earlier ones.
    if (IsFull())
        return false;
    m_akLines[m_uiCursor].m_kText.assign(kText);
    m_akLines[m_uiCursor].m_kColour = kColour;
    ++m_uiCursor;
    return true;
}

void ItemInfoLines::Separator()
{
    // A line holding one space is the blank marker. Nothing is added at the top or after another
    // blank, so a section that wrote no lines does not leave a double gap.
    if (m_uiCursor == 0 || IsFull() || m_akLines[m_uiCursor - 1].m_kText == " ")
        return;
    Write(" ");
}

void ItemInfoLines::DropTrailingBlank()
{
    // A cursor equal to the line count is allowed, since the last line of a full buffer may be the
    // blank; a larger one would index past the array. One call removes one blank.
    if (m_uiCursor == 0 || m_uiCursor > kItemInfoLineCount || m_akLines[m_uiCursor - 1].m_kText != " ")
        return;
    --m_uiCursor;
    m_akLines[m_uiCursor].m_kText.clear();
}

void ItemInfoLines::ShowCoinRow(uint32_t uiRow, uint32_t uiLine, int64_t iAmount, bool bAffordable)
{
    // When the lines are full, the caller's cursor equals the line count, so this test also drops
    // the coins of a line that could not be written.
    if (uiRow >= m_akCoinRows.size() || uiLine >= kItemInfoLineCount)
        return;
    m_akCoinRows[uiRow] = {true, uiLine, iAmount, bAffordable};
}

namespace
{
// A record keeps at most eight options.
constexpr uint32_t kMaxStoredItemOptions = 8;
}  // namespace

bool IsValidPackedDate(uint32_t uiPackedDate)
{
    // The low byte is the year, and 0xFF there means no date. Zero is refused here as well, while
    // FormatPackedDate tests the year byte alone and prints zero as "2000.00.00 00:00".
    return uiPackedDate != 0 && (uiPackedDate & 0xFF) != 0xFF;
}

namespace
{
struct ItemDateParts
{
    int iYear, iMonth, iDay, iHour, iMinute;
};

ItemDateParts SplitItemDate(uint32_t uiPackedDate)
{
    // From the low end: 8 bits of year counted from 2000, 5 of month, 6 of day, 6 of hour and 7 of
    // minute. The upper bits of 0x3C500000 give hour 10 and minute 30. No field is checked for its
    // range.
    return {static_cast<int>(uiPackedDate & 0xFF) + 2000, static_cast<int>((uiPackedDate >> 8) & 0x1F),
            static_cast<int>((uiPackedDate >> 13) & 0x3F), static_cast<int>((uiPackedDate >> 19) & 0x3F),
            static_cast<int>((uiPackedDate >> 25) & 0x7F)};
}

std::string ItemLineText(uint32_t uiKey, std::initializer_list<GameTextArg> kArgs)
{
    return FormatGameText(GetTextByHash(uiKey), kArgs);
}
}  // namespace

// A null buffer or one of 16 bytes or fewer is left untouched, without even a terminator, so the
// caller must bring at least 17 bytes before reading the result.
void FormatPackedDate(uint32_t uiPackedDate, char* pcBuffer, size_t uiBufferSize)
{
    // "YYYY.MM.DD hh:mm" takes 16 characters and its terminator.
    if (pcBuffer == nullptr || uiBufferSize <= 16)
        return;
    if ((uiPackedDate & 0xFF) == 0xFF)
    {
        pcBuffer[0] = '\0';
        return;
    }
    const ItemDateParts kParts = SplitItemDate(uiPackedDate);
    std::snprintf(pcBuffer, uiBufferSize, "%04d.%02d.%02d %02d:%02d", kParts.iYear, kParts.iMonth, kParts.iDay,
                  kParts.iHour, kParts.iMinute);
}

// Shows just the largest unit that is not zero and cuts off the rest: 3,725,000 ms gives 1 hour,
// 90,000 ms gives 1 minute and 1,500 ms gives 1 second. Zero gives an empty string.
std::string FormatDuration(uint32_t uiMilliseconds)
{
    const uint32_t uiSeconds = uiMilliseconds / 1000;
    const uint32_t uiHours = uiSeconds / 3600;
    // Whole minutes less those already in the hours: 7,500 s are 125 minutes, less 120, so 5.
    const uint32_t uiMinutes = uiSeconds / 60 - uiHours * 60;
    const float fRest = static_cast<float>(uiMilliseconds) * 0.001f - static_cast<float>(uiMinutes * 60) -
                        static_cast<float>(uiHours * 3600);
    if (uiHours != 0)
        return ItemLineText(iteminfokeys::kDurationHours, {static_cast<int64_t>(uiHours)});
    if (uiMinutes != 0)
        return ItemLineText(iteminfokeys::kDurationMinutes, {std::string_view(" "), static_cast<int64_t>(uiMinutes)});
    // Hours and minutes are both zero here, so this is the full time in seconds. The test comes
    // before the cast, so 500 ms gives a text with 0 seconds and not an empty one.
    if (fRest != 0.0f)
        return std::to_string(static_cast<int32_t>(fRest)) + GetTextByHash(iteminfokeys::kDurationSeconds);
    return {};
}

// The texts run gem, gold, silver, copper. A part of zero stays an empty string, so the caller can
// tell it from a part to draw; an amount of zero is the exception and puts "0" in the copper
// place.
std::array<std::string, 4> FormatCoinTexts(int64_t iAmount)
{
    std::array<std::string, 4> akTexts;
    if (iAmount == 0)
    {
        akTexts[3] = "0";
        return akTexts;
    }
    const int64_t aiParts[4] = {MoneyGemPart(iAmount), MoneyGoldPart(iAmount), MoneySilverPart(iAmount),
                                MoneyCopperPart(iAmount)};
    for (size_t i = 0; i < 4; ++i)
    {
        if (aiParts[i] == 0)
            continue;
        // A 64-bit number needs at most 20 characters with its sign, so 32 bytes hold it with the
        // terminator.
        char acText[32];
        std::snprintf(acText, sizeof(acText), "%" PRId64, aiParts[i]);
        akTexts[i] = acText;
    }
    return akTexts;
}

bool ItemInfoDetails::Read(ByteReader kReader, ItemInfoDetails& kRow)
{
    // A short row is refused before kRow is touched. The reader comes in by value, so the caller's
    // position does not move.
    if (kReader.Size() < kLength)
        return false;
    kRow.m_usItemId = kReader.U16();
    kRow.m_kInternalName = kReader.FieldText(32);
    kRow.m_kDisplayName = kReader.FieldText(64);
    kRow.m_uiUseKind = kReader.U32();
    kRow.m_uiItemClass = kReader.U32();
    kRow.m_uiMaxStack = kReader.U32();
    // Seek takes an offset from the start of the row and steps over bytes that are not used.
    // Between two seeks the position comes from the reads alone, so adding, dropping or reordering
    // one shifts the fields after it up to the next Seek.
    kReader.Seek(114);
    kRow.m_ucWeaponFlag = kReader.U8();
    kRow.m_uiAttackIntervalMs = kReader.U32();
    kRow.m_uiRequiredLevel = kReader.U32();
    kRow.m_uiSecondRequirement = kReader.U32();
    kRow.m_aiValue1[0] = kReader.I32();
    kRow.m_aiValue1[1] = kReader.I32();
    kRow.m_iValue2 = kReader.I32();
    kRow.m_aiValue3[0] = kReader.I32();
    kRow.m_aiValue3[1] = kReader.I32();
    kRow.m_iValue4 = kReader.I32();
    // The four rates lie at bytes 151, 155, 159 and 163 and are stored in that order;
    // AddItemInfoLines shows them in a different one.
    for (uint32_t& uiRate : kRow.m_auiRates)
        uiRate = kReader.U32();
    kRow.m_iTitleValueTenths = kReader.I32();
    kReader.Seek(199);
    kRow.m_uiClassMask = kReader.U32();
    kRow.m_uiBuyPrice = kReader.U32();
    kRow.m_uiSellPrice = kReader.U32();
    kRow.m_uiHonourPrice = kReader.U32();
    kRow.m_uiTokenPrice = kReader.U32();
    kReader.Seek(233);
    kRow.m_usUpgradeRow = kReader.U16();
    kReader.Seek(237);
    kRow.m_aiPlainValues[0] = kReader.I32();
    kRow.m_aiPlainValues[1] = kReader.I32();
    kRow.m_iUpgradeValueTenths = kReader.I32();
    kReader.Seek(275);
    kRow.m_kWeaponKindWord = kReader.FieldText(32);
    kRow.m_uiGrade = kReader.U32();
    kRow.m_kSkillName = kReader.FieldText(32);
    kRow.m_kSetName = kReader.FieldText(32);
    return kReader.Ok();
}

bool ItemInfoDetails::Find(uint16_t usItemId, ItemInfoDetails& kRow)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    // 0xFFFF stands for no item. An id that yields an empty reader fails the length test in Read,
    // so the caller gets false for it too.
    if (pkTable == nullptr || usItemId == 0xFFFF)
        return false;
    return Read(pkTable->GetReaderById(usItemId), kRow);
}

bool GradeItemStats::Read(ByteReader kReader, GradeItemStats& kRow)
{
    if (kReader.Size() < kLength)
        return false;
    kRow.m_kName = kReader.FieldText(32);
    for (int16_t& sStat : kRow.m_asStats)
        sStat = kReader.I16();
    kRow.m_asTenths[0] = kReader.I16();
    kRow.m_asTenths[1] = kReader.I16();
    kRow.m_asTenths[2] = kReader.I16();
    // The read has to stay although its value is dropped, because it moves the reader on to byte
    // 50, where the fourth tenths value starts.
    kReader.I16();  // byte 48 is not shown
    kRow.m_asTenths[3] = kReader.I16();
    // Rates and values alternate in the row, so both arrays share an index: entry 0 belongs to the
    // first plain value of an item and entry 1 to the second, as AddPlainValueLines uses them.
    kRow.m_asRates[0] = kReader.I16();
    kRow.m_asValues[0] = kReader.I16();
    kRow.m_asRates[1] = kReader.I16();
    kRow.m_asValues[1] = kReader.I16();
    kRow.m_sMaxHp = kReader.I16();
    kRow.m_sMaxSp = kReader.I16();
    return kReader.Ok();
}

bool GradeItemStats::FindByName(std::string_view kName, GradeItemStats& kRow)
{
    const GradeItemOptionTable* pkTable = GradeItemOptionTable::GetInstance();
    // An empty name would otherwise match the first row whose name field is empty.
    if (kName.empty() || pkTable == nullptr)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kReader = pkTable->GetRowReader(i);
        // Reading the name has moved kReader, so Read gets a fresh reader at the start of the row.
        // The first match decides: if that row is too short, the answer is false and the search
        // does not go on.
        if (kReader.Size() >= 32 && kReader.FieldText(32) == kName)
            return Read(pkTable->GetRowReader(i), kRow);
    }
    return false;
}

std::array<int32_t, 5> ReadItemOptionValues(const uint8_t* pucRecord, size_t uiRecordSize, int32_t iOffset)
{
    std::array<int32_t, 5> aiValues = {};
    if (pucRecord == nullptr || iOffset < 0 || static_cast<size_t>(iOffset) >= uiRecordSize)
        return aiValues;
    const uint8_t ucCount = pucRecord[iOffset];
    // The count byte is odd when options are present, and half of it is their number: 3 means one
    // entry, 5 means two, while 1 and even numbers mean none.
    if ((ucCount & 1) == 0 || ucCount < 3)
        return aiValues;
    // The offset is below the record size here, so the subtraction cannot wrap. At worst the
    // reader is empty and the loop stops at its first entry.
    ByteReader kReader(pucRecord + iOffset + 1, uiRecordSize - static_cast<size_t>(iOffset) - 1);
    const uint32_t uiEntries = std::min<uint32_t>(ucCount / 2u, kMaxStoredItemOptions);
    for (uint32_t i = 0; i < uiEntries; ++i)
    {
        const uint8_t ucStat = kReader.U8();
        const uint16_t usValue = kReader.U16();
        // An entry cut off by the end of the record is dropped, and those before it are kept.
        if (!kReader.Ok())
            break;
        // Stats from 5 up have no place in the result and are skipped. When a stat occurs twice,
        // the later entry replaces the earlier one.
        if (ucStat < aiValues.size())
            aiValues[ucStat] = usValue;
    }
    return aiValues;
}

ItemInfoBonuses ReadUpgradeBonuses(uint16_t usUpgradeRow, uint32_t uiUpgradeLevel)
{
    ItemInfoBonuses kBonuses;
    const UpgradeInfoTable* pkTable = UpgradeInfoTable::GetInstance();
    if (pkTable == nullptr || usUpgradeRow == 0xFFFF)
        return kBonuses;
    ByteReader kReader = pkTable->GetReaderById(usUpgradeRow);
    if (kReader.Size() == 0)
        return kBonuses;
    // Set before the level is checked, because AddItemInfoLines needs to know that a row exists
    // when the level is above 12.
    kBonuses.m_bHasUpgradeRow = true;
    if (uiUpgradeLevel == 0 || uiUpgradeLevel > 12)
        return kBonuses;
    kReader.Seek(34);
    const uint32_t uiKind = kReader.U32();
    // The bonuses are 16-bit values, one for each level from byte 38: level 1 is at 38 and level
    // 12 at 60.
    kReader.Seek(36 + 2 * uiUpgradeLevel);
    const uint16_t usBonus = kReader.U16();
    // A row raises a single value, and its kind picks which. In AddItemInfoLines kind 0 goes to
    // m_iValue2, 1 to m_aiValue1, 2 to m_iUpgradeValueTenths, 3 to m_aiValue3 and 4 to m_iValue4.
    if (kReader.Ok() && uiKind < 5)
        kBonuses.m_aiUpgrade[uiKind] = usBonus;
    return kBonuses;
}

uint32_t ReadWeaponTitleBonus(const uint8_t* pucRecord, size_t uiRecordSize)
{
    // Bonus entries of a title level: {16-bit kind, 32-bit value} at bytes 44, 51 and 58.
    constexpr size_t kEntryOffsets[] = {44, 51, 58};
    constexpr uint16_t kTitleBonusKind = 1;
    uint32_t uiBonus = 0;
    if (pucRecord == nullptr)
        return 0;
    // Three slots of 6 bytes follow each other in the record, each with a 16-bit id and a 32-bit
    // count. An id of 0xFFFF marks an empty slot, which does not end the search.
    for (const size_t uiSlot : {size_t{5}, size_t{11}, size_t{17}})
    {
        ByteReader kSlot(pucRecord, uiRecordSize);
        kSlot.Seek(uiSlot);
        const uint16_t usMobId = kSlot.U16();
        // The top four bits are not part of the count: 0x10000005 counts as 5.
        const uint32_t uiCount = kSlot.U32() & 0x0FFFFFFF;
        if (!kSlot.Ok() || usMobId == 0xFFFF)
            continue;
        const uint8_t* pucLevel = WeaponTitleData.FindByCount(usMobId, uiCount, nullptr);
        if (pucLevel == nullptr)
            continue;
        for (const size_t uiEntry : kEntryOffsets)
        {
            // The reader is bounded by the length of the served row, so an entry beyond a short
            // row fails Ok and is passed over.
            ByteReader kLevel(pucLevel, DataTable::GetServedRowLength(pucLevel));
            kLevel.Seek(uiEntry);
            const uint16_t usKind = kLevel.U16();
            const uint32_t uiValue = kLevel.U32();
            // The highest bonus wins and they do not add up: 30 and 50 give 50.
            if (kLevel.Ok() && usKind == kTitleBonusKind)
                uiBonus = std::max(uiBonus, uiValue);
        }
    }
    return uiBonus;
}

void AddSavedLocationLines(ItemInfoLines& kLines, const uint8_t* pucRecord, size_t uiRecordSize)
{
    using namespace iteminfokeys;
    // A record keeps ten places of 10 bytes from byte 3.
    constexpr uint32_t kMaxPlaces = 10;
    if (pucRecord == nullptr || uiRecordSize < 3 || pucRecord[2] == 0)
        return;
    const uint32_t uiCount = pucRecord[2];
    // The heading shows the stored count as it is, even above ten, while the loop below lists ten
    // places at most.
    kLines.Write(ItemLineText(kSavedPlaces, {int64_t{uiCount}}));
    const MapInfoTable* pkMaps = MapInfoTable::GetInstance();
    for (uint32_t i = 0; i < std::min(uiCount, kMaxPlaces) && !kLines.IsFull(); ++i)
    {
        ByteReader kEntry(pucRecord, uiRecordSize);
        // Place 1 starts at byte 3 and place 3 at byte 23. The reader is made anew for each place,
        // so this offset counts from the start of the record.
        kEntry.Seek(3 + 10 * i);
        const uint16_t usMapId = kEntry.U16();
        if (!kEntry.Ok())
            break;
        std::string_view kName;
        if (usMapId == 0xFFFF)
            kName = GetTextByHash(kEmptyPlace);
        else if (pkMaps != nullptr)
        {
            ByteReader kMap = pkMaps->GetReaderById(usMapId);
            // A map without a row or a readable name gives an empty name. The line is still
            // written, so the places keep their numbers.
            if (kMap.Size() == 0 || !kMap.Seek(14) || !ReadRowText(kMap, kName))
                kName = {};
        }
        kLines.Write(ItemLineText(kSavedPlace, {int64_t{i + 1}, kName}));
    }
}

namespace
{
// The base stat lines and the grade row's values.
void AddItemStatLines(ItemInfoLines& kLines, uint32_t uiItemClass, const ItemStatInputs& kStats)
{
    using namespace iteminfokeys;
    const GradeItemStats* pkGrade = kStats.m_pkGrade;
    const auto& aiOpt = kStats.m_aiOptions;
    const auto& aiEnh = kStats.m_aiEnhancements;
    char acLine[256];
    for (size_t k = 0; k < 5; ++k)
    {
        const std::string_view kLabel = GetTextByHash(kStatLabels[k]);
        const LineColour kColour = aiEnh[k] > 0 ? kLineYellow : kLineWhite;
        // The bonus in brackets is the enhancement and the option together: a grade value of 10,
        // an option of 3 and an enhancement of 2 read "+10 (+5)".
        const int64_t iExtra = int64_t{aiEnh[k]} + aiOpt[k];
        if (uiItemClass == 4 && pkGrade != nullptr)
        {
            // With a grade value of 0 the bracket stands alone, and a negative one writes no line.
            const int32_t iGrade = pkGrade->m_asStats[k];
            if (iGrade > 0 && aiOpt[k] <= 0 && aiEnh[k] == 0)
                kLines.Write(FormatGameText("%s +%d", {kLabel, int64_t{iGrade}}), kColour);
            else if (iGrade > 0)
                kLines.Write(FormatGameText("%s +%d (+%d)", {kLabel, int64_t{iGrade}, iExtra}), kColour);
            else if (iGrade == 0 && (aiOpt[k] > 0 || aiEnh[k] > 0))
                kLines.Write(FormatGameText("%s (+%d)", {kLabel, iExtra}), kColour);
        }
        else if (uiItemClass == 4)
        {
            if (aiOpt[k] > 0)
                kLines.Write(FormatGameText("%s (+%d)", {kLabel, int64_t{aiOpt[k]}}), kColour);
        }
        else
        {
            // Outside class 4 the larger of option and grade value counts, not their sum: 3 and 7
            // give "+7". A negative grade value loses to an option of 0 and leaves no line.
            const int32_t iValue = std::max<int32_t>(aiOpt[k], pkGrade != nullptr ? pkGrade->m_asStats[k] : 0);
            if (iValue == 0)
                continue;
            // A string_view need not end in a zero byte, so its length goes along as the
            // precision.
            std::snprintf(acLine, sizeof(acLine), "%.*s %+d", static_cast<int>(kLabel.size()), kLabel.data(), iValue);
            kLines.Write(acLine);
        }
    }
    // Items of class 4 end here, so the tenths and the MaxHP and MaxSP of their grade row are not
    // listed.
    if (uiItemClass == 4 || pkGrade == nullptr)
        return;
    for (size_t i = 0; i < 4; ++i)
        if (pkGrade->m_asTenths[i] != 0)
            kLines.Write(ItemLineText(kGradeTenths[i], {int64_t{pkGrade->m_asTenths[i] / 10}}));
    if (pkGrade->m_sMaxHp != 0)
    {
        std::snprintf(acLine, sizeof(acLine), "MaxHP : +%i", int{pkGrade->m_sMaxHp});
        kLines.Write(acLine);
    }
    if (pkGrade->m_sMaxSp != 0)
    {
        std::snprintf(acLine, sizeof(acLine), "MaxSP : +%i", int{pkGrade->m_sMaxSp});
        kLines.Write(acLine);
    }
}

// A plain row value, then with a grade row its rate (when above 1000 by a tenth) and its value.
void AddPlainValueLines(ItemInfoLines& kLines, int32_t iValue, uint32_t uiKey, const GradeItemStats* pkGrade,
                        size_t uiGradeIndex, uint32_t uiRateKey, uint32_t uiValueKey)
{
    if (iValue != 0)
        kLines.Write(ItemLineText(uiKey, {int64_t{iValue}}));
    if (pkGrade == nullptr)
        return;
    // 1000 is the neutral rate: 1150 shows as 15. The subtraction is signed, so a rate below 1000
    // turns negative and writes nothing, and so does 1009, which divides down to 0.
    const int32_t iRate = (int32_t{pkGrade->m_asRates[uiGradeIndex]} - 1000) / 10;
    if (iRate > 0)
        kLines.Write(ItemLineText(uiRateKey, {int64_t{iRate}}));
    if (pkGrade->m_asValues[uiGradeIndex] != 0)
        kLines.Write(FormatGameText(GetText2ByHash(uiValueKey), {int64_t{pkGrade->m_asValues[uiGradeIndex]}}));
}
}  // namespace

void AddItemInfoLines(ItemInfoLines& kLines, const ItemInfoDetails& kRow, uint32_t uiUpgradeLevel,
                      const ItemInfoBonuses& kBonuses, const ItemStatInputs& kStats,
                      const ItemInfoViewer& kViewer, std::string_view kAllowedClassText)
{
    using namespace iteminfokeys;
    if (kLines.IsFull())
        return;
    // A level above 12 has no bonus in an upgrade row, so such an item gets no lines at all, not
    // even its name. Without a row the level does not matter and the text is written.
    if (uiUpgradeLevel > 12 && kBonuses.m_bHasUpgradeRow)
        return;

    std::string kName = kRow.m_kDisplayName;
    if (uiUpgradeLevel != 0)
        kName += "[+" + std::to_string(uiUpgradeLevel) + "]";
    // The colour of a set item takes precedence over its grade. At upgrade level 7 the name ends
    // in "[+7]".
    kLines.Write(kName, kRow.IsSetItem() ? kLineSetName : GradeNameColour(kRow.m_uiGrade));
    kLines.Write(" ");

    if (kRow.m_uiUseKind == 0)
    {
        // Class n needs bit n of the mask, so class 2 tests the value 4. The test against 32 comes
        // first because a shift by 32 or more is undefined; such a class counts as not allowed and
        // turns the line red.
        const bool bAllowed = kViewer.m_uiClass < 32 && ((kRow.m_uiClassMask >> kViewer.m_uiClass) & 1) != 0;
        kLines.Write(ItemLineText(kAllowedClasses, {kAllowedClassText}), bAllowed ? kLineWhite : kLineRed);
    }
    if (kRow.m_uiRequiredLevel != 0)
        kLines.Write(ItemLineText(kRequiredLevel, {static_cast<int64_t>(kRow.m_uiRequiredLevel)}),
                     kViewer.m_uiLevel < kRow.m_uiRequiredLevel ? kLineRed : kLineWhite);
    if (kRow.m_uiSecondRequirement != 0)
        kLines.Write(ItemLineText(kSecondRequirement, {static_cast<int64_t>(kRow.m_uiSecondRequirement)}));
    if (kRow.m_uiItemClass == 5)
        kLines.Write(GetTextByHash(kRow.m_ucWeaponFlag != 0 ? kWeaponFlagSet : kWeaponFlagClear));
    // If no requirement was written, the blank under the name is still the last line and no second
    // one is added.
    kLines.Separator();

    AddItemStatLines(kLines, kRow.m_uiItemClass, kStats);

    // A pair or value with a bonus picks the bonus text and turns yellow.
    auto WritePair = [&](const int32_t* aiPair, int32_t iBonus, uint32_t uiBonusKey, uint32_t uiKey)
    {
        // The second number decides whether a pair is shown, so a pair of 5 and 0 writes nothing,
        // whatever its bonus.
        if (aiPair[1] == 0)
            return;
        if (iBonus != 0)
            kLines.Write(ItemLineText(uiBonusKey, {int64_t{aiPair[0]}, int64_t{aiPair[1]}, int64_t{iBonus}}), kLineYellow);
        else
            kLines.Write(ItemLineText(uiKey, {int64_t{aiPair[0]}, int64_t{aiPair[1]}}));
    };
    auto WriteValue = [&](int32_t iValue, int32_t iBonus, uint32_t uiBonusKey, uint32_t uiKey)
    {
        if (iValue == 0)
            return;
        if (iBonus != 0)
            kLines.Write(ItemLineText(uiBonusKey, {int64_t{iValue}, int64_t{iBonus}}), kLineYellow);
        else
            kLines.Write(ItemLineText(uiKey, {int64_t{iValue}}));
    };
    const int32_t* aiUpgrade = kBonuses.m_aiUpgrade;
    WritePair(kRow.m_aiValue1, aiUpgrade[1], kValue1Bonus, kValue1);
    WriteValue(kRow.m_iValue2, aiUpgrade[0], kValue2Bonus, kValue2);
    WritePair(kRow.m_aiValue3, aiUpgrade[3], kValue3Bonus, kValue3);
    WriteValue(kRow.m_iValue4, aiUpgrade[4], kValue4Bonus, kValue4);
    // WriteValue drops a bonus whose base value is 0. This value is the one that still shows it,
    // with a text for the bonus alone.
    if (kRow.m_iValue4 == 0 && aiUpgrade[4] != 0)
        kLines.Write(FormatGameText(GetText2ByHash(kValue4OnlyBonus), {int64_t{aiUpgrade[4]}}), kLineYellow);

    // Rates are tenths of a percent above 1000; shown in the order of bytes 151, 159, 155, 163.
    for (const size_t uiIndex : {size_t{0}, size_t{2}, size_t{1}, size_t{3}})
    {
        const uint32_t uiRate = kRow.m_auiRates[uiIndex];
        // The rate is unsigned, so the test also keeps the subtraction from wrapping. 1155 shows
        // as 15.
        if (uiRate > 1000)
            kLines.Write(ItemLineText(kRateKeys[uiIndex], {static_cast<int64_t>((uiRate - 1000) / 10)}));
    }

    AddPlainValueLines(kLines, kRow.m_aiPlainValues[0], kPlainValue1, kStats.m_pkGrade, 0, kGradeRate1, kGradeValue1);
    AddPlainValueLines(kLines, kRow.m_aiPlainValues[1], kPlainValue2, kStats.m_pkGrade, 1, kGradeRate2, kGradeValue2);

    // Base and bonus are kept in tenths and cut to whole numbers separately: 125 and 38 show as 12
    // and 3.
    if (kRow.m_iUpgradeValueTenths != 0)
    {
        if (aiUpgrade[2] != 0)
            kLines.Write(ItemLineText(kUpgradeValueBonus, {int64_t{kRow.m_iUpgradeValueTenths / 10}, int64_t{aiUpgrade[2] / 10}}),
                         kLineYellow);
        else
            kLines.Write(ItemLineText(kUpgradeValue, {int64_t{kRow.m_iUpgradeValueTenths / 10}}));
    }
    // ReadUpgradeBonuses does not set the title bonus, so the caller has to fill it in before this
    // call for the bonus text to appear.
    if (kRow.m_iTitleValueTenths != 0)
    {
        if (kBonuses.m_uiWeaponTitle != 0)
            kLines.Write(ItemLineText(kTitleValueBonus, {int64_t{kRow.m_iTitleValueTenths / 10},
                                                      static_cast<int64_t>(kBonuses.m_uiWeaponTitle / 10)}),
                         kLineYellow);
        else
            kLines.Write(ItemLineText(kTitleValue, {int64_t{kRow.m_iTitleValueTenths / 10}}));
    }
    // Milliseconds become seconds with their fraction: 1500 gives 1.5.
    if (kRow.m_uiItemClass == 5)
        kLines.Write(ItemLineText(kAttackInterval, {static_cast<double>(kRow.m_uiAttackIntervalMs) * 0.001}));
    if (kRow.m_uiItemClass == 26 && kStats.m_bHasCharge)
        kLines.Write(FormatGameText(GetText2ByHash(kCharge), {static_cast<int64_t>(kStats.m_uiChargeValue),
                                                              static_cast<int64_t>(kStats.m_uiChargeCapacity)}),
                     kLineYellow);
    // Leaves a gap for whatever block follows. DropTrailingBlank removes it when nothing does.
    kLines.Separator();
}

void AddPeriodLine(ItemInfoLines& kLines, uint32_t uiHours)
{
    using namespace iteminfokeys;
    std::string kText = GetTextByHash(kPeriod);
    // 50 hours give 2 days and 2 hours, 48 give the days alone, and 0 leaves just the heading.
    if (uiHours / 24 != 0)
        kText += ItemLineText(kDays, {int64_t{uiHours / 24}});
    if (uiHours % 24 > 0)
        kText += ItemLineText(kHours, {int64_t{uiHours % 24}});
    kLines.Write(kText);
}

void AddExpiryLines(ItemInfoLines& kLines, uint32_t uiPackedDate, std::time_t tNow)
{
    using namespace iteminfokeys;
    if (!IsValidPackedDate(uiPackedDate) || kLines.IsFull())
        return;
    const ItemDateParts kParts = SplitItemDate(uiPackedDate);
    std::tm kExpiry{};
    // std::tm counts years from 1900 and months from 0.
    kExpiry.tm_year = kParts.iYear - 1900;
    kExpiry.tm_mon = kParts.iMonth - 1;
    kExpiry.tm_mday = kParts.iDay;
    kExpiry.tm_hour = kParts.iHour;
    kExpiry.tm_min = kParts.iMinute;
    // A value of -1 lets mktime work out whether daylight saving applies. The date is taken as
    // local time.
    kExpiry.tm_isdst = -1;
    // 93,784 seconds split into 1 day, 2 hours and 3 minutes. For a date in the past the parts are
    // zero or negative, so the heading stands without a time and the date still follows.
    const double dSeconds = std::difftime(std::mktime(&kExpiry), tNow);
    const int64_t iDays = static_cast<int64_t>(dSeconds / 86400.0);
    const int64_t iHours = static_cast<int64_t>(dSeconds / 3600.0) % 24;
    const int64_t iMinutes = static_cast<int64_t>((dSeconds - static_cast<double>(iDays) * 86400.0 -
                                                   static_cast<double>(iHours) * 3600.0) / 60.0);
    std::string kRemaining = GetTextByHash(kRemainingTime);
    if (iDays > 0)
        kRemaining += ItemLineText(kDays, {iDays});
    if (iHours > 0)
        kRemaining += ItemLineText(kHours, {iHours});
    if (iMinutes > 0)
        kRemaining += ItemLineText(kMinutes, {iMinutes});
    kLines.Write(kRemaining);

    // FormatPackedDate writes nothing into 16 bytes or fewer, so a smaller array would be read
    // uninitialised below.
    char acDate[18];
    FormatPackedDate(uiPackedDate, acDate, sizeof(acDate));
    kLines.Write(ItemLineText(kExpiryDate, {std::string_view(acDate)}));
}

void AddPriceLines(ItemInfoLines& kLines, uint32_t uiCount, int64_t iUnitPrice, ItemPriceMode eMode,
                   const ItemInfoViewer& kViewer)
{
    using namespace iteminfokeys;
    if (kLines.IsFull())
        return;
    bool bAffordable = true;
    // Only a shop purchase looks at the viewer's money, and it compares it with the price of one
    // piece. In the other modes the price counts as affordable.
    if (eMode == ItemPriceMode::ShopBuy)
        bAffordable = kViewer.m_iMoney >= iUnitPrice;
    else
        kLines.GetLineForChange(kLines.GetCursor()).m_kColour = kLineWhite;
    const LineColour kColour = bAffordable ? kLineWhite : kLineRed;

    if (uiCount > 0)
    {
        const uint32_t uiKey = eMode == ItemPriceMode::Store ? kUnitPriceStore : kUnitPrice;
        // Taken before Write moves the cursor, so that the coins stand on the same line as their
        // text. Row 0 holds the unit price and row 1 the total.
        const uint32_t uiLine = kLines.GetCursor();
        kLines.Write(ItemLineText(uiKey, {static_cast<int64_t>(uiCount)}), kColour);
        kLines.ShowCoinRow(0, uiLine, iUnitPrice, bAffordable);
    }
    kLines.Write(" ");
    // The blank may have used the last line, and the cursor would then point past the array. With
    // a count of 0 the blank is all that is written.
    if (uiCount > 0 && !kLines.IsFull())
    {
        // The total line stays at the cursor: nothing follows the price lines.
        const uint32_t uiLine = kLines.GetCursor();
        ItemInfoLine& kTotal = kLines.GetLineForChange(uiLine);
        kTotal.m_kText = FormatGameText("%s", {std::string_view(GetTextByHash(kTotalPrice))});
        kTotal.m_kColour = kColour;
        // Multiplying as unsigned gives a product that is too large a defined wrap instead of
        // signed overflow. 3 pieces at 250 give 750.
        kLines.ShowCoinRow(1, uiLine, static_cast<int64_t>(static_cast<uint64_t>(uiCount) * static_cast<uint64_t>(iUnitPrice)),
                           bAffordable);
    }
}
