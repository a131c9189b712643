/*
 * Finds rows of the set-item tables by comparing a fixed-width name field with a given text. Two
 * lookups share one template that stops at the first match, while the two collectors go through
 * the whole SetItem table and append to the caller's list without clearing it. Results are
 * pointers into the loaded rows, not copies, so they must not outlive the table's row data.
 */
#include "client/data/catalogue/SetItemLookups.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
template <class TTable>
const uint8_t* FindNamedRow(const char* pcName, size_t uiOffset, size_t uiFieldSize)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    const TTable* pkTable = TTable::GetInstance();
    if (pkTable == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // A row too short to reach the name field is passed over, and the scan goes on with the
        // next one.
        if (!kRow.Seek(uiOffset))
            continue;
        // The width is cut to what is left of the row, so a short last field is still compared.
        const std::string kName = kRow.FieldText(std::min(uiFieldSize, kRow.Remaining()));
        if (kRow.Ok() && kName == pcName)
            return pkTable->GetRow(i);
    }
    return nullptr;
}
}  // namespace

const uint8_t* FindSetItemView(const char* pcName)
{
    return FindNamedRow<SetItemViewTable>(pcName, 0, 32);
}

const uint8_t* FindSetItemEffect(const char* pcName)
{
    return FindNamedRow<SetItemEffectTable>(pcName, 0, 32);
}

void CollectSetItems(const char* pcName, std::vector<const uint8_t*>& rkList)
{
    const SetItemTable* pkTable = SetItemTable::GetInstance();
    if (pcName == nullptr || pkTable == nullptr)
        return;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (!kRow.Seek(33))
            continue;
        const std::string kName = kRow.FieldText(std::min<size_t>(32, kRow.Remaining()));
        if (kRow.Ok() && kName == pcName)
            rkList.push_back(pkTable->GetRow(i));
    }
}

void CollectSetBonuses(const char* pcSetName, std::vector<SetItemBonusRow>& rkList)
{
    const SetItemTable* pkTable = SetItemTable::GetInstance();
    if (pcSetName == nullptr || pcSetName[0] == '\0' || pkTable == nullptr)
        return;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The size test comes first, so the 32-byte name and the count byte behind it are both
        // present. Reading the name also moves the reader on to byte 32 for the next read.
        if (kRow.Size() < 33 || kRow.FieldText(32) != pcSetName)
            continue;
        SetItemBonusRow kBonus;
        kBonus.m_ucMembersNeeded = kRow.U8();
        const uint8_t* pucRow = pkTable->GetRow(i);
        const size_t uiSize = kRow.Size();
        // The effect name must end within the row.
        const void* pvEnd = std::memchr(pucRow + 33, 0, uiSize - 33);
        // A row of exactly 33 bytes leaves nothing to search, so its bonus is kept with an empty
        // effect name.
        kBonus.m_pcEffectName = pvEnd != nullptr ? reinterpret_cast<const char*>(pucRow + 33) : "";
        if (kRow.Ok())
            rkList.push_back(kBonus);
    }
}
