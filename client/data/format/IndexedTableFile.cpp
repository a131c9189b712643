/*
 * Keeps a direct lookup from 16-bit key to row pointer beside the loaded table. OnLoaded builds it
 * from the rows, GetById and GetReaderById read it, and ReleaseRowViews drops it before the rows
 * it points to go away.
 */
#include "client/data/format/IndexedTableFile.h"

IndexedTableFile::IndexedTableFile() = default;

IndexedTableFile::~IndexedTableFile() = default;

bool IndexedTableFile::OnLoaded()
{
    return BuildIndex();
}

bool IndexedTableFile::IsValidKey(uint16_t usKey) const
{
    return usKey != 0xFFFF;
}

bool IndexedTableFile::BuildIndex()
{
    const uint32_t uiRowCount = m_kTable.GetRowCount();
    if (uiRowCount == 0)
        return false;
    uint16_t usMaxKey = 0;
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        const uint16_t usKey = GetRowKey(m_kTable.GetRow(i));
        usMaxKey = usKey > usMaxKey ? usKey : usMaxKey;
    }
    // Keys 5, 2 and 9 give 10 entries, the unused ones null. The sum is taken in size_t because
    // key 65535 needs 65536 entries. GetRowKey must answer the same key in both passes, or the
    // second would write outside the array.
    m_ppucIndex.reset(new const uint8_t*[static_cast<size_t>(usMaxKey) + 1]());
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        const uint8_t* pucRow = m_kTable.GetRow(i);
        m_ppucIndex[GetRowKey(pucRow)] = pucRow;
    }
    m_usMaxKey = usMaxKey;
    return true;
}

const uint8_t* IndexedTableFile::GetById(uint16_t usId) const
{
    // Without an index the max key is 0, so id 0 passes the bounds test; the pointer test is what
    // stops it.
    if (!IsValidKey(usId) || usId > m_usMaxKey || !m_ppucIndex)
        return nullptr;
    return m_ppucIndex[usId];
}

ByteReader IndexedTableFile::GetReaderById(uint16_t usId) const
{
    const uint8_t* pucRow = GetById(usId);
    return pucRow != nullptr ? ByteReader(pucRow, DataTable::GetServedRowLength(pucRow)) : ByteReader();
}

void IndexedTableFile::ReleaseRowViews()
{
    m_ppucIndex.reset();
    m_usMaxKey = 0;
}
