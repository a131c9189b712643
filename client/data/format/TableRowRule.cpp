/*
 * Walks the rows of a loaded table and stops at the first that breaks the rule; a table without
 * rows passes.
 */
#include "client/data/format/TableRowRule.h"

#include "client/data/format/DataTable.h"

#include <cstring>

bool CheckTableRows(const DataTable& kTable, const TableRowRule& kRule)
{
    const uint32_t uiRowCount = kTable.GetRowCount();
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        const uint8_t* pucRow = kTable.GetRow(i);
        const uint32_t uiLength = kTable.GetRowLength(i);
        if (pucRow == nullptr || uiLength < kRule.m_uiMinRowLength)
            return false;
        for (const TableTextField& kText : kRule.m_kTexts)
        {
            // Tested first, so that the subtraction below cannot wrap.
            if (kText.m_uiOffset >= uiLength)
                return false;
            // With length 20, offset 4 and a limit of 32, the search covers 16 bytes, never the
            // next row.
            uint32_t uiSpan = uiLength - kText.m_uiOffset;
            if (kText.m_uiMaxBytes != 0 && kText.m_uiMaxBytes < uiSpan)
                uiSpan = kText.m_uiMaxBytes;
            if (std::memchr(pucRow + kText.m_uiOffset, 0, uiSpan) == nullptr)
                return false;
        }
    }
    return true;
}
