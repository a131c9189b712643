/*
 * Composes the text and colours of skill tooltips into a line buffer, without touching a window.
 * Skill rows are read by byte offset through a bounds-checked reader, compared with the player's
 * class, level and gear, and written top to bottom at a cursor; unmet requirements turn red, and
 * values changed by empowerment or sets turn yellow. For an active skill the effects of complete
 * worn sets are gathered first, because several later lines draw on them, while high skill ids
 * branch off to a shorter production layout. A missing table or row ends in an empty result, not
 * an error.
 */
#include "client/windows/items/tooltips/SkillToolTipLines.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/stats/ClassMasks.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SetItemLookups.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/windows/pattern/GameTextFormat.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Marks "no skill": the composers answer 0 lines for it, and no Produce row is searched.
constexpr uint16_t kSktNoId = 0xFFFF;
// Table texts use a dash for "nothing here"; readers test for it as well as for an empty text.
constexpr const char* kSktNone = "-";

// ActiveSkill row.
constexpr uint32_t kActName = 2;
// Offsets count bytes from the start of the row. The name at 2 is read with 32 bytes and so ends
// exactly where this text begins; a changed offset has to agree with the read sizes used below.
constexpr uint32_t kActDisplayName = 34;
constexpr uint32_t kActWeapon = 110;
constexpr uint32_t kActValueA = 160;
constexpr uint32_t kActRange = 168;
constexpr uint32_t kActTarget = 172;
constexpr uint32_t kActLabel = 176;
constexpr uint32_t kActTime = 191;
constexpr uint32_t kActCoolDown = 195;
constexpr uint32_t kActClassMask = 239;
// Four value tables, one per empowerment index, 20 bytes apart: room for five 32-bit values each,
// so levels 0 to 4 stay within their table.
constexpr uint32_t kActTables[4] = {415, 435, 455, 475};
constexpr uint32_t kActSetNames[3] = {543, 575, 607};
// ActiveSkillView row.
constexpr uint32_t kViewNote = 583;
// The note before it is read with 256 bytes: 583 + 256 = 839.
constexpr uint32_t kViewLevel = 839;
constexpr uint32_t kViewDescription = 843;
// Passive rows.
constexpr uint32_t kPassDisplayName = 34;
constexpr uint32_t kPassViewDescription = 82;
// Follows the 256 bytes of the description: 82 + 256 = 338.
constexpr uint32_t kPassViewLevel = 338;
constexpr uint32_t kPassViewClassMask = 342;
// Guild tournament skill description row.
constexpr uint32_t kGtKey = 2;
constexpr uint32_t kGtName = 40;
constexpr uint32_t kGtDescription = 72;
// SetItemEffect row.
constexpr uint32_t kEffName = 0;
constexpr uint32_t kEffText = 32;
constexpr uint32_t kEffSkill = 160;
// Both level limits are 4-byte texts, not numbers, and go through atoi.
constexpr uint32_t kEffMinLevel = 224;
constexpr uint32_t kEffMaxLevel = 228;
constexpr uint32_t kEffKind = 232;
// In thousandths, with 1000 meaning no change; SktSumEffects turns it into a percentage.
constexpr uint32_t kEffValue = 236;
// Produce row.
constexpr uint32_t kProdName = 2;
constexpr uint32_t kProdCategory = 390;
constexpr uint32_t kProdMastery = 402;

// Texts of the first table.
constexpr uint32_t kTxtActiveKind = 0x244190AA;
constexpr uint32_t kTxtPassiveKind = 0x3597A68C;
constexpr uint32_t kTxtLearned = 0xA3420FF4;
constexpr uint32_t kTxtClasses = 0x9FF5FBEC;
constexpr uint32_t kTxtLevel = 0x98F7ED01;
constexpr uint32_t kTxtValueBonus = 0xF6070721;
constexpr uint32_t kTxtValue = 0xF6070722;
constexpr uint32_t kTxtPowerLabel = 0x49328BA3;
constexpr uint32_t kTxtPowerLabel2 = 0x275B438D;  // second table
constexpr uint32_t kTxtSpeed = 0xEC4E4539;
constexpr uint32_t kTxtSeconds = 0x535F8C99;
constexpr uint32_t kTxtTime = 0x2B3FA092;
constexpr uint32_t kTxtInstant = 0x7674F4E5;
constexpr uint32_t kTxtRange = 0x2382A293;
constexpr uint32_t kTxtCoolDownReduced = 0x909880BC;
constexpr uint32_t kTxtCoolDown = 0x909880BD;
constexpr uint32_t kTxtTarget = 0xF1402B45;
constexpr uint32_t kTxtSetName = 0xCEF3EEEE;  // second table
constexpr uint32_t kTxtRecipe = 0x957C6FFD;
constexpr uint32_t kTxtHours = 0x9CB3EDF8;
constexpr uint32_t kTxtMinutes = 0x9CACA8F9;
constexpr uint32_t kTxtSecondsPart = 0x98B2A8EE;

struct SktWeaponText
{
    uint32_t uiKind;
    uint32_t uiKey;
};
// Pairs a skill's weapon kind with its text. A kind not listed, such as 2 or 6, gets no weapon
// line.
constexpr SktWeaponText kWeaponTexts[] = {{0, 0x88A58CD1}, {1, 0x91AA8CDB}, {3, 0xE605F8EC}, {4, 0xE6ECF5F8},
                                       {5, 0x94ACEDEE}, {7, 0xDFFEEDF4}, {8, 0xA2A1A802}, {9, 0xE7F55249},
                                       {10, 0xA7F8EEEC}, {11, 0x94B6ECF9}};
struct SktTargetText
{
    uint32_t uiKind;
    uint32_t uiKey;
};
// Kind 6 has no entry, and a skill with it gets no target line.
constexpr SktTargetText kTargetTexts[] = {{0, 0xE744472E}, {1, 0xDEF3FAE9}, {2, 0xDA4F4E3B}, {3, 0x2F3A3F32},
                                       {4, 0xE9F94E38}, {5, 0xE5E7FA35}, {7, 0x3C968C7F}};
// Replaces the text of target kind 3 for the one skill named "Revival01".
constexpr uint32_t kTargetRevival = 0xD1C0E7DA;

// A row read with bounds: numbers past the row read 0, texts stop at the row's end.
class SktRow
{
public:
    // An empty row stands for a missing one: Exists is false, numbers read 0 and texts are empty,
    // so callers need no null checks.
    SktRow() = default;
    explicit SktRow(ByteReader kReader) : m_kReader(kReader) {}
    bool Exists() const { return m_kReader.Size() != 0; }
    uint32_t U32(uint32_t uiOffset) const
    {
        // Reading through a copy leaves the row's own position alone, so fields can be read in any
        // order from a const row.
        ByteReader k = m_kReader;
        if (!k.Seek(uiOffset))
            return 0;
        const uint32_t v = k.U32();
        return k.Ok() ? v : 0;
    }
    int32_t I32(uint32_t uiOffset) const { return static_cast<int32_t>(U32(uiOffset)); }
    std::string Text(uint32_t uiOffset, size_t uiSize) const
    {
        if (uiOffset >= m_kReader.Size())
            return std::string();
        const uint8_t* pucStart = m_kReader.Data() + uiOffset;
        // Limited by both the field and what is left of the row: a 32-byte field at offset 34 of a
        // 50-byte row yields at most 16 bytes. A field filled to its end needs no zero byte.
        const size_t uiMax = std::min(uiSize, m_kReader.Size() - uiOffset);
        size_t n = 0;
        while (n < uiMax && pucStart[n] != 0)
            ++n;
        return std::string(reinterpret_cast<const char*>(pucStart), n);
    }

private:
    ByteReader m_kReader;
};

// The length comes from DataTable, so the pointer must be a row that DataTable served. Null gives
// the empty row.
SktRow SktByteRow(const uint8_t* pucRow)
{
    return pucRow != nullptr ? SktRow(ByteReader(pucRow, DataTable::GetServedRowLength(pucRow))) : SktRow();
}

template <class Table>
SktRow SktRowById(uint16_t usId)
{
    const Table* pkTable = Table::GetInstance();
    return pkTable != nullptr ? SktRow(pkTable->GetReaderById(usId)) : SktRow();
}

std::string_view SktText1(uint32_t uiKey)
{
    return GetTextByHash(uiKey);
}

std::string_view SktText2(uint32_t uiKey)
{
    return GetText2ByHash(uiKey);
}

std::string SktFill(uint32_t uiKey, std::initializer_list<GameTextArg> kArgs)
{
    return FormatGameText(GetTextByHash(uiKey), kArgs);
}

bool SktPlayerHasClass(uint32_t uiMask)
{
    const uint32_t uiClass = PlayerCharData::Get().GetClass();
    // Classes from 32 up are refused before the shift, which would be undefined for a 32-bit
    // value. Class 3 tests the bit with value 8.
    return uiClass < 32 && (uiMask & (1u << uiClass)) != 0;
}

std::string SktClassList(uint32_t uiMask)
{
    char acClasses[256] = {};
    FormatAllowedClasses(uiMask, acClasses, sizeof(acClasses));
    return acClasses;
}

// Without a wrap function the text goes out as one line. With one, writing stops as soon as the
// buffer is full.
void SktWriteWrapped(SkillTooltipLines& rkLines, const std::string& kText, const SkillTextWrap& kWrap)
{
    if (!kWrap)
    {
        rkLines.Write(kText);
        return;
    }
    for (const std::string& kPiece : kWrap(kText))
    {
        if (rkLines.GetCursor() >= kSkillTooltipLineCount)
            return;
        rkLines.Write(kPiece);
    }
}

// The first Produce row whose recipe id (u16 at byte 0) is the id.
SktRow SktFindProduceRow(uint16_t usId)
{
    const ProduceTable* pkTable = ProduceTable::GetInstance();
    if (pkTable == nullptr || usId == kSktNoId)
        return SktRow();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kReader = pkTable->GetRowReader(i);
        const uint16_t usRecipe = kReader.U16();
        if (kReader.Ok() && usRecipe == usId)
            return SktRow(pkTable->GetRowReader(i));
    }
    return SktRow();
}

// Adds up the percentages of the effects of the given kinds. As a gain 1100 counts 10, as a loss
// 900 counts 10. Each effect is divided before the sum, so fractions are lost one by one: two
// effects of 1005 give 0, not 1.
int32_t SktSumEffects(const std::vector<SkillSetEffect>& kEffects, std::initializer_list<uint32_t> kKinds, bool bLoss)
{
    int32_t iSum = 0;
    for (const SkillSetEffect& kEffect : kEffects)
        for (uint32_t uiKind : kKinds)
            if (kEffect.m_uiKind == uiKind)
                iSum += bLoss ? (1000 - kEffect.m_iValue) / 10 : (kEffect.m_iValue - 1000) / 10;
    return iSum;
}

// Asked apart from the sum, because effects can cancel out: 1100 and 900 add up to 0 but still
// count as present and colour their line.
bool SktHasEffect(const std::vector<SkillSetEffect>& kEffects, std::initializer_list<uint32_t> kKinds)
{
    for (const SkillSetEffect& kEffect : kEffects)
        for (uint32_t uiKind : kKinds)
            if (kEffect.m_uiKind == uiKind)
                return true;
    return false;
}

void SktAddSetEffectLines(SkillTooltipLines& rkLines, const std::vector<SkillSetEffect>& kEffects)
{
    if (rkLines.GetCursor() >= kSkillTooltipLineCount)
        return;
    for (const SkillSetEffect& kEffect : kEffects)
    {
        rkLines.Write(FormatGameText(GetText2ByHash(kTxtSetName), {std::string_view(kEffect.m_kSetName)}), kLineYellow);
        // The sign is dropped, so 900 and 1100 both show 10%.
        const int32_t iPercent = std::abs((kEffect.m_iValue - 1000) / 10);
        rkLines.Write(FormatGameText("%s  %d%%", {std::string_view(kEffect.m_kEffectText), int64_t{iPercent}}),
                      kLineYellow);
        rkLines.Separator();
    }
}

// Expects a cleared buffer and two existing rows, which ComposeSkillTooltip ensures, and answers
// the number of lines written.
uint32_t SktComposeProduction(SkillTooltipLines& rkLines, uint16_t usId, const SktRow& kSkill, const SktRow& kView,
                           bool bWarning, const SkillTextWrap& kWrap)
{
    rkLines.Write(kSkill.Text(kActDisplayName, 64));
    uint32_t uiKind = 0x33A39797;
    // The single id is tested before the range, so it keeps its own text even where the range
    // covers it.
    if (usId == 29206)
        uiKind = 0x3B5C363A;
    else if (IsSkillId29000Range(usId))
        uiKind = 0x2F368FAA;
    else if (IsMiniRoomSkill(usId))
        uiKind = 0x8AA98793;
    rkLines.Write(SktText1(uiKind));
    rkLines.Write(" ");
    if (IsGatheringSkill(usId) && bWarning)
        rkLines.Write(SktText1(kTxtLearned), kLineRed);
    rkLines.Separator();
    const uint32_t uiLevel = kView.U32(kViewLevel);
    // Level 0 means no requirement, and the line is left out.
    if (uiLevel != 0)
    {
        rkLines.Write(SktFill(kTxtLevel, {int64_t{uiLevel}}), PlayerCharData::Get().GetLevel() >= uiLevel ? kLineWhite : kLineRed);
        rkLines.Separator();
    }
    const uint32_t uiTime = kSkill.U32(kActTime);
    if (uiTime != 0)
        rkLines.Write(SktFill(kTxtTime, {static_cast<double>(uiTime) * 0.001}));
    const SktRow kProduce = SktFindProduceRow(usId);
    // rfind with position 0 tests for a prefix: only names that start with "Recipe_" get a mastery
    // line.
    if (kProduce.Exists() && kProduce.Text(kProdName, 32).rfind("Recipe_", 0) == 0)
    {
        const uint32_t uiCategory = kProduce.U32(kProdCategory);
        int64_t iMastery = 0;
        // Adds up the player's mastery over learned production skills whose Produce row has the
        // same category as this recipe; those without a row do not count. With 60 and 50 learned,
        // a recipe that needs 100 shows white.
        for (const ProductionSkill& kEntry : LearnedSkillList::Get().GetProduction())
        {
            const SktRow kEntryRow = SktFindProduceRow(kEntry.uiSkillId);
            if (kEntryRow.Exists() && kEntryRow.U32(kProdCategory) == uiCategory)
                iMastery += kEntry.uiValue;
        }
        const uint32_t uiNeeded = kProduce.U32(kProdMastery);
        // The sum is 64 bits wide and signed, so the unsigned requirement is widened for the
        // comparison and not the other way round. The line names the mastery needed, not the
        // mastery reached.
        rkLines.Write(SktFill(kTxtRecipe, {int64_t{uiNeeded}}), iMastery < uiNeeded ? kLineRed : kLineWhite);
    }
    rkLines.Separator();
    const std::string kNote = kView.Text(kViewNote, 256);
    if (kNote != kSktNone && !kNote.empty())
        SktWriteWrapped(rkLines, kNote, kWrap);
    return rkLines.GetCursor();
}
}  // namespace

// ---- Lines -------------------------------------------------------------------------------------

void SkillTooltipLines::Clear()
{
    // Goes over the whole buffer rather than up to the cursor, because Set can write lines below
    // it.
    for (ItemInfoLine& kLine : m_akLines)
    {
        kLine.m_kText.clear();
        kLine.m_kColour = kLineWhite;
    }
    m_uiCursor = 0;
}

// Answers false and changes nothing once the buffer is full, so composers can keep writing without
// checking. The cursor is also the count of lines written.
bool SkillTooltipLines::Write(std::string_view kText, LineColour kColour)
{
    if (m_uiCursor >= kSkillTooltipLineCount)
        return false;
    m_akLines[m_uiCursor].m_kText.assign(kText);
    m_akLines[m_uiCursor].m_kColour = kColour;
    ++m_uiCursor;
    return true;
}

// Replaces a line without moving the cursor; a later Write that reaches the line overwrites it.
void SkillTooltipLines::Set(uint32_t uiLine, std::string_view kText, LineColour kColour)
{
    if (uiLine >= kSkillTooltipLineCount)
        return;
    m_akLines[uiLine].m_kText.assign(kText);
    m_akLines[uiLine].m_kColour = kColour;
}

// Adds a blank only after a line with text: not at the top and not below another blank. Composers
// can therefore call it after optional blocks without leaving double gaps. It recognises a blank
// by the exact text of one space.
void SkillTooltipLines::Separator()
{
    if (m_uiCursor == 0 || m_uiCursor >= kSkillTooltipLineCount || m_akLines[m_uiCursor - 1].m_kText == " ")
        return;
    Write(" ");
}

// ---- Durations ----------------------------------------------------------------------------------

std::string FormatSkillDuration(uint32_t uiMilliseconds)
{
    // Splits off whole hours, then whole minutes, and shows the remainder as seconds. 3661500 ms
    // give 1 hour, 1 minute and 1500 ms, shown as 1.5 seconds. Parts that are 0 are left out, so a
    // duration of 0 is an empty text.
    const uint32_t uiHours = uiMilliseconds / 3600000u;
    const uint32_t uiMinutes = uiMilliseconds / 60000u - uiHours * 60u;
    // The seconds from the milliseconds left over, not from a product in single precision whose
    // rounding (60000 x 0.001f is not 60) left a stray "0 seconds" behind whole minutes and hours.
    const uint32_t uiRestMs = uiMilliseconds - uiHours * 3600000u - uiMinutes * 60000u;
    std::string kText;
    if (uiHours != 0)
        kText += SktFill(kTxtHours, {int64_t{uiHours}});
    if (uiMinutes != 0)
        kText += SktFill(kTxtMinutes, {std::string_view(" "), int64_t{uiMinutes}});
    if (uiRestMs != 0)
        kText += SktFill(kTxtSecondsPart, {std::string_view(" "), static_cast<double>(uiRestMs) * 0.001});
    return kText;
}

// ---- Set effects --------------------------------------------------------------------------------

std::vector<SkillSetEffect> CollectSkillSetEffects(uint16_t usSkillId)
{
    // Walks the effect table for rows that name this skill, then for each such row the sets that
    // carry the effect, and keeps those the player wears completely. The result has one entry per
    // complete set, so an effect shared by two worn sets appears twice and is summed twice by the
    // callers.
    std::vector<SkillSetEffect> kEffects;
    const SktRow kSkill = SktRowById<ActiveSkillTable>(usSkillId);
    const SetItemEffectTable* pkEffects = SetItemEffectTable::GetInstance();
    if (!kSkill.Exists() || pkEffects == nullptr)
        return kEffects;
    const std::string kName = kSkill.Text(kActName, 32);
    // The last two characters are the skill's level.
    const std::string kBase = kName.size() >= 2 ? kName.substr(0, kName.size() - 2) : std::string();
    // "Revival01" gives the base name "Revival" and level 1. A name shorter than two characters
    // leaves an empty base and level 0.
    const int32_t iLevel = kName.size() >= 2 ? std::atoi(kName.substr(kName.size() - 2).c_str()) : 0;
    std::string akSetNames[3];
    for (uint32_t i = 0; i < 3; ++i)
        akSetNames[i] = kSkill.Text(kActSetNames[i], 32);
    // Only a skill whose first set name is the dash is held to an effect's level range; the others
    // match by name alone.
    const bool bLevelled = akSetNames[0] == kSktNone;

    // How many worn items belong to a set.
    auto WornOfSet = [](const std::string& kSet) {
        // Counts equipment slots, so two equal items in two slots count as two.
        uint32_t uiWorn = 0;
        for (uint32_t uiSlot = 0; uiSlot < kEquipSlots; ++uiSlot)
        {
            const ItemObject* pkItem = Inventory::Get().GetItem(kInvEquipment, uiSlot);
            ItemInfoDetails kRow;
            if (pkItem != nullptr && ItemInfoDetails::Find(pkItem->GetItemId(), kRow) && kRow.m_kSetName == kSet)
                ++uiWorn;
        }
        return uiWorn;
    };

    for (uint32_t r = 0; r < pkEffects->GetRowCount(); ++r)
    {
        const SktRow kEffect(pkEffects->GetRowReader(r));
        const std::string kSkillName = kEffect.Text(kEffSkill, 32);
        // Empty names and dashes are kept out of the match; otherwise an effect row without a
        // skill name would apply to skills that have none either.
        bool bNamed = !kBase.empty() && kSkillName == kBase;
        for (const std::string& kSetName : akSetNames)
            bNamed = bNamed || (kSetName != kSktNone && !kSetName.empty() && kSkillName == kSetName);
        if (!bNamed)
            continue;
        if (bLevelled)
        {
            const int32_t iMin = std::atoi(kEffect.Text(kEffMinLevel, 4).c_str());
            const int32_t iMax = std::atoi(kEffect.Text(kEffMaxLevel, 4).c_str());
            if (iLevel < iMin || iLevel > iMax)
                continue;
        }
        const std::string kEffectName = kEffect.Text(kEffName, 32);
        std::vector<const uint8_t*> kSetRows;
        // From here on the effect fits the skill; what remains is which sets grant it and whether
        // they are worn.
        CollectSetItems(kEffectName.c_str(), kSetRows);
        for (const uint8_t* pucSetRow : kSetRows)
        {
            const SktRow kSet = SktByteRow(pucSetRow);
            const std::string kSetName = kSet.Text(0, 32);
            ByteReader kCount(pucSetRow, DataTable::GetServedRowLength(pucSetRow));
            // The piece count is the single byte after the 32-byte set name.
            kCount.Seek(32);
            const uint8_t ucMembers = kCount.U8();
            // The readability of the count is checked first, so a row too short for it is skipped
            // rather than taken as a set of 0 pieces, which would count as complete.
            if (!kCount.Ok() || WornOfSet(kSetName) < ucMembers)
                continue;
            SkillSetEffect kOut;
            // The shown name comes from the set's view row; without one it stays empty.
            kOut.m_kSetName = SktByteRow(FindSetItemView(kSetName.c_str())).Text(32, 32);
            kOut.m_kEffectText = kEffect.Text(kEffText, 128);
            kOut.m_uiKind = kEffect.U32(kEffKind);
            kOut.m_iValue = kEffect.I32(kEffValue);
            kEffects.push_back(std::move(kOut));
        }
    }
    return kEffects;
}

// ---- Active and production skills ---------------------------------------------------------------

uint32_t ComposeSkillTooltip(SkillTooltipLines& rkLines, uint16_t usSkillId, bool bEmpowered,
                             const uint8_t* pucLevels, bool bLearnedWarning, const SkillTextWrap& kWrap)
{
    // Cleared before the checks, so a failed lookup leaves an empty buffer and not the previous
    // skill.
    rkLines.Clear();
    if (usSkillId == kSktNoId)
        return 0;
    const SktRow kSkill = SktRowById<ActiveSkillTable>(usSkillId);
    const SktRow kView = SktRowById<ActiveSkillViewTable>(usSkillId);
    if (!kSkill.Exists() || !kView.Exists())
        return 0;
    const std::vector<SkillSetEffect> kEffects = CollectSkillSetEffects(usSkillId);
    if (IsHighSkillId(usSkillId))
        return SktComposeProduction(rkLines, usSkillId, kSkill, kView, bLearnedWarning, kWrap);

    // Stays at zero for a skill shown without empowerment, which switches off every bonus below.
    // Index 0 feeds the power text, 1 the value line, 2 the speed text and 3 the cool-down.
    std::array<uint8_t, 4> aucLevels{};
    if (bEmpowered)
    {
        // A caller that passes levels must supply at least four bytes; null means the player's
        // current upgrades.
        if (pucLevels != nullptr)
            std::memcpy(aucLevels.data(), pucLevels, 4);
        else
            aucLevels = GetSkillUpgradeLevels(usSkillId);
    }
    auto TableValue = [&kSkill](uint32_t uiTable, uint8_t ucLevel) {
        // Level 3 of table 1 lies at 435 + 12 = 447. Callers ask only for levels other than 0,
        // which stands for no upgrade.
        return kSkill.I32(kActTables[uiTable] + 4u * ucLevel);
    };
    const uint32_t uiRequiredLevel = kView.U32(kViewLevel);
    const bool bLevelOk = PlayerCharData::Get().GetLevel() >= uiRequiredLevel;
    const uint32_t uiMask = kSkill.U32(kActClassMask);
    const bool bClassOk = SktPlayerHasClass(uiMask);
    const uint32_t uiWeapon = kSkill.U32(kActWeapon);
    const bool bWeaponOk = Inventory::Get().QueryWeaponKind(uiWeapon);

    rkLines.Write(kSkill.Text(kActDisplayName, 64));
    rkLines.Write(SktText1(kTxtActiveKind));
    // This blank makes the next Separator do nothing, unless the "learned" warning is written in
    // between.
    rkLines.Write(" ");
    if (LearnedSkillList::Get().HasActiveSkill(usSkillId) && bLearnedWarning)
        rkLines.Write(SktText1(kTxtLearned), kLineRed);
    rkLines.Separator();

    rkLines.Write(SktFill(kTxtClasses, {std::string_view(SktClassList(uiMask))}), bClassOk ? kLineWhite : kLineRed);
    rkLines.Write(SktFill(kTxtLevel, {int64_t{uiRequiredLevel}}), bLevelOk ? kLineWhite : kLineRed);
    for (const SktWeaponText& kWeapon : kWeaponTexts)
        if (kWeapon.uiKind == uiWeapon)
            rkLines.Write(SktText1(kWeapon.uiKey), bWeaponOk ? kLineWhite : kLineRed);

    // The value line: the empowerment bonus of table 2 and the sets' kind-5 reductions.
    const int32_t iValueA = kSkill.I32(kActValueA);
    // The bonus is handed to the text beside the base value and is not added to it: a value of 120
    // with a bonus of 15 passes both numbers.
    const int32_t iBonus = aucLevels[1] != 0 ? TableValue(1, aucLevels[1]) : 0;
    const bool bKind5 = SktHasEffect(kEffects, {5});
    std::string kValue = iBonus != 0 ? SktFill(kTxtValueBonus, {int64_t{iValueA}, int64_t{iBonus}})
                                     : SktFill(kTxtValue, {int64_t{iValueA}});
    // Summed as a loss, since the format brings its own minus: an effect of 900 shows "-10%".
    if (bKind5)
        kValue += FormatGameText("  -%d%%", {int64_t{SktSumEffects(kEffects, {5}, true)}});
    rkLines.Write(kValue, iBonus != 0 || bKind5 ? kLineYellow : kLineWhite);
    rkLines.Separator();

    const std::string kDescription = kView.Text(kViewDescription, 512);
    if (kDescription != kSktNone && !kDescription.empty())
    {
        SktWriteWrapped(rkLines, kDescription, kWrap);
        // Collects power and speed changes in one bracketed line below the description. A skill
        // without a description gets no such line, even with bonuses.
        std::string kPower = "       (";
        const std::string_view kLabel = kSkill.U32(kActLabel) == 3 ? SktText2(kTxtPowerLabel2) : SktText1(kTxtPowerLabel);
        bool bAppended = false;
        if (SktHasEffect(kEffects, {1, 2}))
        {
            const int32_t p = SktSumEffects(kEffects, {1, 2}, false);
            // A negative number brings its own minus, but a plus has to be written: 1150 shows
            // "+15%" and 900 shows "-10%".
            const std::string kPercent = FormatGameText(p > 0 ? "+%d%%" : "%d%%", {int64_t{p}});
            if (aucLevels[0] != 0)
                kPower += FormatGameText("%s +%d %s", {kLabel, int64_t{TableValue(0, aucLevels[0])}, std::string_view(kPercent)});
            else
                kPower += FormatGameText("%s %s", {kLabel, std::string_view(kPercent)});
            bAppended = true;
        }
        else if (aucLevels[0] != 0)
        {
            kPower += FormatGameText("%s +%d", {kLabel, int64_t{TableValue(0, aucLevels[0])}});
            bAppended = true;
        }
        const std::string_view kSpeed = SktText1(kTxtSpeed);
        const std::string_view kSeconds = SktText1(kTxtSeconds);
        if (SktHasEffect(kEffects, {4}))
        {
            // A set that slows the skill (a value below 1000) shows its negative percentage.
            const double q = static_cast<double>(SktSumEffects(kEffects, {4}, false));
            const std::string kPercent = FormatGameText(q > 0 ? " +%.1f%%" : " %.1f%%", {q});
            if (bAppended)
                kPower += " ,";
            // Table 2 holds milliseconds: 1500 is shown as 1.5.
            if (aucLevels[2] != 0)
                kPower += FormatGameText("%s +%.1f%s %s", {kSpeed, TableValue(2, aucLevels[2]) * 0.001, kSeconds,
                                                             std::string_view(kPercent)});
            else
                kPower += FormatGameText("%s %s", {kSpeed, std::string_view(kPercent)});
            bAppended = true;
        }
        else if (aucLevels[2] != 0)
        {
            if (bAppended)
                kPower += " ,";
            kPower += FormatGameText("%s +%.1f%s", {kSpeed, TableValue(2, aucLevels[2]) * 0.001, kSeconds});
            bAppended = true;
        }
        // Set once either part was added. It decides the comma between the parts and keeps an
        // empty bracket from being written.
        if (bAppended)
        {
            kPower += ")";
            rkLines.Write(kPower, kLineYellow);
        }
    }
    rkLines.Separator();

    const uint32_t uiTime = kSkill.U32(kActTime);
    // Stored in milliseconds, so 2500 shows 2.5; 0 shows the text for an instant skill.
    rkLines.Write(uiTime != 0 ? SktFill(kTxtTime, {static_cast<double>(uiTime) * 0.001}) : std::string(SktText1(kTxtInstant)));
    const uint32_t uiRange = kSkill.U32(kActRange);
    // One range unit is 0.03 m, so 100 units show 3.0m. A range of 0 is shown as 1.5m, the same as
    // 50 units.
    rkLines.Write(FormatGameText("%s%.1fm", {SktText1(kTxtRange), uiRange != 0 ? uiRange * 0.03 : 1.5}));

    // The cool-down, shortened by the empowerment of table 4 and by kind-7 set effects. The two
    // durations are formatted into texts of their own.
    const uint32_t uiCoolDown = kSkill.U32(kActCoolDown);
    const int32_t iReduction = aucLevels[3] != 0 ? TableValue(3, aucLevels[3]) : 0;
    const bool bKind7 = SktHasEffect(kEffects, {7});
    const std::string kCoolDown = FormatSkillDuration(uiCoolDown);
    // The reduction is not subtracted; the text receives the base time and the reduction as two
    // durations. It is cast to unsigned and therefore has to be positive. The temporary duration
    // lives until the whole expression ends, so the view of it stays valid during the fill.
    std::string kCoolLine =
        iReduction != 0
            ? SktFill(kTxtCoolDownReduced, {std::string_view(kCoolDown),
                                         std::string_view(FormatSkillDuration(static_cast<uint32_t>(iReduction)))})
            : SktFill(kTxtCoolDown, {std::string_view(kCoolDown)});
    if (bKind7)
    {
        // Summed as a gain, unlike kind 5, so a shorter cool-down carries its own minus: 900 shows
        // " -10%".
        const int32_t s = SktSumEffects(kEffects, {7}, false);
        kCoolLine += FormatGameText(s > 0 ? " +%d%%" : " %d%%", {int64_t{s}});
    }
    rkLines.Write(kCoolLine, iReduction != 0 || bKind7 ? kLineYellow : kLineWhite);

    const uint32_t uiTarget = kSkill.U32(kActTarget);
    for (const SktTargetText& kTarget : kTargetTexts)
        if (kTarget.uiKind == uiTarget)
        {
            const uint32_t uiKey = uiTarget == 3 && kSkill.Text(kActName, 32) == "Revival01" ? kTargetRevival : kTarget.uiKey;
            rkLines.Write(FormatGameText("%s: %s", {SktText1(kTxtTarget), SktText1(uiKey)}));
        }
    rkLines.Separator();
    const std::string kNote = kView.Text(kViewNote, 256);
    if (kNote != kSktNone && !kNote.empty())
        SktWriteWrapped(rkLines, kNote, kWrap);
    rkLines.Separator();
    // The set effects go last, so a full buffer loses them before any of the skill's own lines.
    SktAddSetEffectLines(rkLines, kEffects);
    return rkLines.GetCursor();
}

// ---- Passive and guild tournament skills --------------------------------------------------------

uint32_t ComposePassiveSkillTooltip(SkillTooltipLines& rkLines, uint16_t usSkillId, bool bLearnedWarning,
                                    const SkillTextWrap& kWrap)
{
    rkLines.Clear();
    if (usSkillId == kSktNoId)
        return 0;
    const SktRow kSkill = SktRowById<PassiveSkillTable>(usSkillId);
    const SktRow kView = SktRowById<PassiveSkillViewTable>(usSkillId);
    if (!kSkill.Exists() || !kView.Exists())
        return 0;
    rkLines.Write(kSkill.Text(kPassDisplayName, 48));
    rkLines.Write(SktText1(kTxtPassiveKind));
    rkLines.Write(" ");
    if (LearnedSkillList::Get().HasPassiveSkill(usSkillId) && bLearnedWarning)
        rkLines.Write(SktText1(kTxtLearned), kLineRed);
    rkLines.Separator();
    // Class mask and level both come from the view row here, while an active skill keeps its mask
    // in the skill row itself.
    const uint32_t uiMask = kView.U32(kPassViewClassMask);
    rkLines.Write(SktFill(kTxtClasses, {std::string_view(SktClassList(uiMask))}), SktPlayerHasClass(uiMask) ? kLineWhite : kLineRed);
    const uint32_t uiLevel = kView.U32(kPassViewLevel);
    rkLines.Write(SktFill(kTxtLevel, {int64_t{uiLevel}}), PlayerCharData::Get().GetLevel() >= uiLevel ? kLineWhite : kLineRed);
    rkLines.Separator();
    const std::string kDescription = kView.Text(kPassViewDescription, 256);
    if (kDescription != kSktNone && !kDescription.empty())
        SktWriteWrapped(rkLines, kDescription, kWrap);
    return rkLines.GetCursor();
}

// Answers false without touching the buffer when the table, the key or a description is missing,
// so the lines may still hold an earlier skill. The first row with the key decides, even if its
// description is the dash.
bool ComposeGuildTournamentSkillTooltip(SkillTooltipLines& rkLines, uint16_t usKey, const SkillTextWrap& kWrap)
{
    const GuildTournamentSkillDescTable* pkTable = GuildTournamentSkillDescTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    for (uint32_t r = 0; r < pkTable->GetRowCount(); ++r)
    {
        const SktRow kRow(pkTable->GetRowReader(r));
        ByteReader kKey = pkTable->GetRowReader(r);
        kKey.Seek(kGtKey);
        const uint16_t usRowKey = kKey.U16();
        // The key is read with a check of its own: a row too short for it would otherwise read as
        // 0 and match key 0.
        if (!kKey.Ok() || usRowKey != usKey)
            continue;
        const std::string kDescription = kRow.Text(kGtDescription, 512);
        if (kDescription == kSktNone)
            return false;
        // Every line is written afresh, so nothing of an earlier fill stays below the text.
        rkLines.Clear();
        rkLines.Write(kRow.Text(kGtName, 32));
        rkLines.Write(" ");
        SktWriteWrapped(rkLines, kDescription, kWrap);
        return true;
    }
    return false;
}

std::string GuildTournamentSkillName(uint16_t usSkillId)
{
    const GuildTournamentSkillTable* pkSkills = GuildTournamentSkillTable::GetInstance();
    const GuildTournamentSkillDescTable* pkLooks = GuildTournamentSkillDescTable::GetInstance();
    if (pkSkills == nullptr || pkLooks == nullptr)
        return {};
    // The first pass only confirms that the id is a known tournament skill; the name itself comes
    // from the description table under the same number. Both tables keep that number at byte 2.
    bool bSkill = false;
    for (uint32_t r = 0; r < pkSkills->GetRowCount() && !bSkill; ++r)
    {
        ByteReader kRow = pkSkills->GetRowReader(r);
        kRow.Seek(kGtKey);
        const uint16_t usRowId = kRow.U16();
        bSkill = kRow.Ok() && usRowId == usSkillId;
    }
    if (!bSkill)
        return {};
    for (uint32_t r = 0; r < pkLooks->GetRowCount(); ++r)
    {
        ByteReader kKey = pkLooks->GetRowReader(r);
        kKey.Seek(kGtKey);
        const uint16_t usRowKey = kKey.U16();
        if (kKey.Ok() && usRowKey == usSkillId)
            return SktRow(pkLooks->GetRowReader(r)).Text(kGtName, 32);
    }
    // A known skill without a description row has no name to show, and the answer is an empty
    // text.
    return {};
}
