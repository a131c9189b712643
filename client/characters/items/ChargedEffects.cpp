/*
 * Keeps the received charged effects in one list and answers questions about them by joining each
 * entry to its table row. An entry stores the effect id but not its kind or value, so
 * FindEffectRow looks both up again at each query. The end times are kept but not tested here: an
 * entry counts until it is removed or the list is cleared.
 */
#include "client/characters/items/ChargedEffects.h"

#include "client/data/catalogue/CatalogueTables.h"

namespace
{
std::list<ChargedEffectRecord>& List()
{
    static std::list<ChargedEffectRecord> s_kList;
    return s_kList;
}

// Kind and value of the first row with the id; false without table or row.
bool FindEffectRow(uint16_t usId, uint32_t& ruiKind, uint16_t& rusValue)
{
    const ChargedEffectTable* pkTable = ChargedEffectTable::GetInstance();
    if (!pkTable)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.U16() != usId)
            continue;
        kRow.Seek(36);
        ruiKind = kRow.U32();
        rusValue = kRow.U16();
        // The first row with the id decides: if it is too short for both fields the answer is
        // false, and no later row is tried.
        return kRow.Ok();
    }
    return false;
}
}  // namespace

bool ChargedEffectRecord::Read(ByteReader& rkReader, ChargedEffectRecord& rkRecord)
{
    rkRecord.uiKey = rkReader.U32();
    rkRecord.usEffectId = rkReader.U16();
    rkRecord.uiStart = rkReader.U32();
    rkRecord.uiEnd = rkReader.U32();
    return rkReader.Ok();
}

void ClearChargedEffects() { List().clear(); }

void AddChargedEffect(const ChargedEffectRecord& kRecord) { List().push_back(kRecord); }

void RemoveChargedEffect(uint32_t uiKey)
{
    List().remove_if([uiKey](const ChargedEffectRecord& kEntry) { return kEntry.uiKey == uiKey; });
}

bool HasChargedEffectKind(uint32_t uiKind)
{
    for (const ChargedEffectRecord& kEntry : List())
    {
        uint32_t uiRowKind = 0;
        uint16_t usValue = 0;
        if (FindEffectRow(kEntry.usEffectId, uiRowKind, usValue) && uiRowKind == uiKind)
            return true;
    }
    return false;
}

// Entries sharing an id each add their value, so two with value 1 give 2. The answer tells a sum
// of 0 apart from no match.
bool SumChargedEffectValue(uint32_t uiKind, uint32_t& ruiSum)
{
    ruiSum = 0;
    bool bAny = false;
    for (const ChargedEffectRecord& kEntry : List())
    {
        uint32_t uiRowKind = 0;
        uint16_t usValue = 0;
        if (FindEffectRow(kEntry.usEffectId, uiRowKind, usValue) && uiRowKind == uiKind)
        {
            ruiSum += usValue;
            bAny = true;
        }
    }
    return bAny;
}

const std::list<ChargedEffectRecord>& GetChargedEffectList() { return List(); }

uint32_t ReadChargedEffectList(ByteReader kReader)
{
    ClearChargedEffects();
    const uint16_t usCount = kReader.U16();
    // With 3 records claimed but 30 bytes left, the count becomes 2, since a record takes 14
    // bytes.
    const size_t uiCount = kReader.ClampCount(usCount, kChargedEffectRecordSize, SIZE_MAX);
    uint32_t uiAdded = 0;
    for (size_t i = 0; i < uiCount; ++i)
    {
        ChargedEffectRecord kRecord;
        if (!ChargedEffectRecord::Read(kReader, kRecord))
            break;
        AddChargedEffect(kRecord);
        ++uiAdded;
    }
    return uiAdded;
}
