/*
 * Reads names and kinds at fixed offsets in the raw skill table rows and builds the skill lists
 * from them. Active and passive skills are merged into one entry per family, which carries the
 * highest level held, while production skills are listed singly. The learned skills come from the
 * shared LearnedSkillList and the texts from the table singletons; a null table makes a lookup
 * fail. Nothing is cached, so each call walks its data again.
 */
#include "client/windows/skills/SkillBook.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "platform/os/ByteReader.h"

#include <algorithm>

namespace
{
// Byte offsets within a row. The index name has at most 32 bytes, from 2 up to the display name at
// 34.
constexpr size_t kSkIndexNameOffset = 2;
constexpr size_t kSkDisplayNameOffset = 34;
constexpr size_t kSkProduceNameOffset = 34;
constexpr size_t kSkProduceKindOffset = 134;

// The zero-terminated text from the offset, bounded by the row's end (a text running to the
// row's end is taken as it stands).
bool SkReadText(ByteReader kRow, size_t uiOffset, std::string& rkOut)
{
    // An empty row or an offset past its end fails here, before rkOut is cleared, so the caller's
    // text survives.
    if (kRow.Size() == 0 || uiOffset >= kRow.Size() || !kRow.Seek(uiOffset))
        return false;
    rkOut.clear();
    while (kRow.Remaining() > 0)
    {
        const uint8_t ucByte = kRow.U8();
        if (ucByte == 0)
            break;
        rkOut.push_back(static_cast<char>(ucByte));
    }
    return true;
}

// Serves both skill tables, which keep the two names at the same offsets. After a false result the
// index name may already be overwritten, so neither text should be used.
template <class TTable>
bool SkReadNames(uint16_t usSkillId, std::string& rkIndexName, std::string& rkDisplayName)
{
    const TTable* pkTable = TTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usSkillId);
    return SkReadText(kRow, kSkIndexNameOffset, rkIndexName) && SkReadText(kRow, kSkDisplayNameOffset, rkDisplayName);
}

// Appends a skill to a merged list: the entry of its family takes it when its level is higher.
void SkMerge(std::vector<SkillListEntry>& rkList, const std::string& kDisplay, bool bWhole, uint16_t usId)
{
    // bWhole keeps the full display name as the key, for names that must not lose their last four
    // characters. The level still comes from the split.
    const SkillFamilyName kSplit = SplitSkillFamilyName(kDisplay);
    const std::string kName = bWhole ? kDisplay : kSplit.kFamily;
    auto it = std::find_if(rkList.begin(), rkList.end(), [&](const SkillListEntry& kE) { return kE.kName == kName; });
    if (it != rkList.end())
    {
        // Strictly higher, so of equal levels the first id stays. Levels 2, 5, 3 leave one entry
        // with level 5 and its id, at the position where the family first appeared.
        if (it->ucLevel < kSplit.ucLevel)
        {
            it->ucLevel = kSplit.ucLevel;
            it->usSkillId = usId;
        }
        return;
    }
    rkList.push_back({kName, kSplit.ucLevel, usId});
}

// The value of up to two leading digit characters ("7x" gives 7, "x7" 0).
uint8_t SkTwoDigits(const char* pcDigits)
{
    // The loop also stops at the terminating zero, and two digits give at most 99, which fits the
    // byte.
    uint32_t uiValue = 0;
    for (int i = 0; i < 2 && pcDigits[i] >= '0' && pcDigits[i] <= '9'; ++i)
        uiValue = uiValue * 10 + static_cast<uint32_t>(pcDigits[i] - '0');
    return static_cast<uint8_t>(uiValue);
}
}  // namespace

SkillFamilyName SplitSkillFamilyName(const std::string& kDisplayName)
{
    SkillFamilyName kOut;
    // Below four characters the subtraction further down would wrap around, so the whole name
    // becomes the family and the level keeps its default.
    if (kDisplayName.size() < 4)
    {
        kOut.kFamily = kDisplayName;
        return kOut;
    }
    // The last four characters are cut off and the level is read from the second of them on:
    // "Heal(05)" gives family "Heal" and level 5.
    kOut.kFamily = kDisplayName.substr(0, kDisplayName.size() - 4);
    kOut.ucLevel = SkTwoDigits(kDisplayName.c_str() + kDisplayName.size() - 3);
    return kOut;
}

bool ReadActiveSkillNames(uint16_t usSkillId, std::string& rkIndexName, std::string& rkDisplayName)
{
    return SkReadNames<ActiveSkillTable>(usSkillId, rkIndexName, rkDisplayName);
}

bool ReadPassiveSkillNames(uint16_t usSkillId, std::string& rkIndexName, std::string& rkDisplayName)
{
    return SkReadNames<PassiveSkillTable>(usSkillId, rkIndexName, rkDisplayName);
}

bool HasSkillBookRow(uint16_t usSkillId)
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    return pkTable != nullptr && pkTable->GetById(usSkillId) != nullptr;
}

// Skills without readable names are skipped in the active and production lists. An unknown mode
// gives an empty list.
std::vector<SkillListEntry> BuildSkillList(int32_t iMode)
{
    std::vector<SkillListEntry> kList;
    const LearnedSkillList& rkSkills = LearnedSkillList::Get();
    std::string kIndex;
    std::string kDisplay;
    switch (iMode)
    {
    case SKILL_BOOK_ACTIVE:
        for (const LearnedSkill& kSkill : rkSkills.GetLearned())
            if (ReadActiveSkillNames(kSkill.uiSkillId, kIndex, kDisplay))
                SkMerge(kList, kDisplay, kIndex == "SummonMate01", kSkill.uiSkillId);
        break;
    case SKILL_BOOK_PASSIVE:
        for (int i = 0; i < rkSkills.GetPassiveSkillCount(); ++i)
        {
            const uint16_t usId = rkSkills.GetPassiveSkillId(i);
            // In this mode a single unreadable skill gives up the whole list.
            if (!ReadPassiveSkillNames(usId, kIndex, kDisplay))
                return {};
            SkMerge(kList, kDisplay, kIndex == "PowerofLove01", usId);
        }
        break;
    // Production entries are not merged: each keeps its full display name and has level 0.
    case SKILL_BOOK_PRODUCTION:
        // The base skills first, then the others, each group in list order.
        for (bool bBase : {true, false})
            for (const ProductionSkill& kSkill : rkSkills.GetProduction())
                if (IsSpecialSkillId(kSkill.uiSkillId) == bBase && ReadActiveSkillNames(kSkill.uiSkillId, kIndex, kDisplay))
                    kList.push_back({kDisplay, 0, kSkill.uiSkillId});
        break;
    default: break;
    }
    return kList;
}

// The first two modes build the whole list just to count it; production takes its count from
// LearnedSkillList. An unknown mode gives -1.
int32_t CountSkillListEntries(int32_t iMode)
{
    if (iMode == SKILL_BOOK_ACTIVE || iMode == SKILL_BOOK_PASSIVE)
        return static_cast<int32_t>(BuildSkillList(iMode).size());
    if (iMode == SKILL_BOOK_PRODUCTION)
        return LearnedSkillList::Get().GetSkillEntryCount();
    return -1;
}

// Wraps at the top: with highest 5, level 4 gives 5 and level 5 gives 1.
uint8_t NextSkillLevel(uint8_t ucCurrent, uint8_t ucHighest)
{
    return ucCurrent == ucHighest ? 1 : static_cast<uint8_t>(ucCurrent + 1);
}

// Wraps at the bottom: with highest 5, level 3 gives 2 and level 1 gives 5.
uint8_t PrevSkillLevel(uint8_t ucCurrent, uint8_t ucHighest)
{
    return ucCurrent == 1 ? ucHighest : static_cast<uint8_t>(ucCurrent - 1);
}

uint16_t FindLearnedFamilyLevel(const std::string& kFamily, uint8_t ucLevel)
{
    std::string kIndex;
    std::string kDisplay;
    for (const LearnedSkill& kSkill : LearnedSkillList::Get().GetLearned())
    {
        if (!ReadActiveSkillNames(kSkill.uiSkillId, kIndex, kDisplay))
            continue;
        const SkillFamilyName kSplit = SplitSkillFamilyName(kDisplay);
        if (kSplit.kFamily == kFamily && kSplit.ucLevel == ucLevel)
            return kSkill.uiSkillId;
    }
    // The no-skill id, which IsDraggableBookSkill and FindProduceViewName both reject.
    return 0xFFFF;
}

bool IsDraggableBookSkill(uint16_t usSkillId)
{
    if (usSkillId == 0xFFFF)
        return false;
    // A high id can be dragged only if it is also a special one.
    return !IsHighSkillId(usSkillId) || IsSpecialSkillId(usSkillId);
}

// Kinds 0 and 2 to 5 pass unchanged; everything else, negative values included, becomes 1, so 7
// gives 1.
int32_t NormalizeProduceKind(int32_t iKind)
{
    switch (iKind)
    {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5: return iKind;
    default: return 1;
    }
}

// Returns the index of the first matching row, not a skill id, or -1. The kind is compared as
// given, without NormalizeProduceKind.
int32_t FindProduceViewByKind(int32_t iKind)
{
    const ProduceViewTable* pkTable = ProduceViewTable::GetInstance();
    if (pkTable == nullptr)
        return -1;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.Seek(kSkProduceKindOffset))
        {
            const int32_t iRowKind = kRow.I32();
            // Ok is tested after the read, so a row too short to hold a kind cannot match.
            if (kRow.Ok() && iRowKind == iKind)
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool FindProduceViewName(uint16_t usSkillId, std::string& rkName)
{
    const ProduceViewTable* pkTable = ProduceViewTable::GetInstance();
    if (pkTable == nullptr || usSkillId == 0xFFFF)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint16_t usId = kRow.U16();
        // The first row with the id decides: if its name cannot be read, the search fails instead
        // of going on.
        if (kRow.Ok() && usId == usSkillId)
            return SkReadText(pkTable->GetRowReader(i), kSkProduceNameOffset, rkName);
    }
    return false;
}
