// The own character's title list as the title messages change it (a title gained, the new marks
// cleared, the worn title marked).
#include "client/characters/character/MainChar.h"

bool MainChar::GainTitle(uint8_t ucKind, uint8_t ucGrade)
{
    // The server's count may run past the list: a title beyond it is not stored.
    if (m_uiTitleCount >= kMaxTitles)
        return false;
    uint8_t(&rkEntry)[2] = m_aucTitles[m_uiTitleCount];
    rkEntry[0] = ucKind;
    rkEntry[1] = uint8_t((rkEntry[1] & 0xC0) | (ucGrade & 0x3F));
    ++m_uiTitleCount;
    return true;
}

void MainChar::ClearNewTitleMarks()
{
    for (uint32_t i = 0; i < m_uiTitleCount; ++i)
        if (m_aucTitles[i][1] >= 192)
            m_aucTitles[i][1] = uint8_t((m_aucTitles[i][1] & 0x3F) | 0x80);
}

bool MainChar::MarkTitleWorn(uint8_t ucKind, uint8_t ucGrade, bool bAnyGrade)
{
    for (uint32_t i = 0; i < m_uiTitleCount; ++i)
    {
        if (m_aucTitles[i][0] != ucKind || (!bAnyGrade && (m_aucTitles[i][1] & 0x3F) != (ucGrade & 0x3F)))
            continue;
        m_aucTitles[i][1] |= 0xC0;
        return true;
    }
    return false;
}
