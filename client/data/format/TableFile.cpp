#include "client/data/format/TableFile.h"

#include "engine/core/system/NiBoundedText.h"
#include "platform/os/OsServices.h"

#include <cstring>

TableFile::TableFile() = default;

TableFile::~TableFile()
{
    m_kTable.FreeFile();
    m_kTable.FreeAll();
}

void TableFile::OnUnload()
{
}

bool TableFile::OnLoaded()
{
    return true;
}

void TableFile::ReleaseRowViews()
{
}

bool TableFile::LoadTable(const char* pcPath, uint32_t uiLayoutId, const TableRowRule& kRule)
{
    // A path cut to fit the name field could name another file: refuse it whole.
    if (pcPath == nullptr || std::strlen(pcPath) >= kNameSize)
        return false;

    ReleaseRowViews();
    m_kTable.FreeFile();
    if (!m_kTable.Load(pcPath))
        return false;

    const uint32_t uiFoundId = m_kTable.GetLayoutId();
    if (m_kTable.GetHeader() == nullptr || uiFoundId != uiLayoutId)
    {
        char acLine[128];
        FormatBounded(acLine, sizeof(acLine), "%d, %d", static_cast<int>(uiLayoutId), static_cast<int>(uiFoundId));
        os::OutputDebugStringA(acLine);
        // The file stays loaded, so its rows must still be safe to read.
        if (m_kTable.GetHeader() != nullptr && !CheckTableRows(m_kTable, kRule))
            m_kTable.FreeFile();
        return false;
    }
    if (!CheckTableRows(m_kTable, kRule))
    {
        m_kTable.FreeFile();
        return false;
    }
    CopyStringBounded(m_acName, kNameSize, pcPath);
    return OnLoaded();
}
