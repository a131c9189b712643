#include "client/data/text/TextTableFile.h"

#include "client/data/format/TableRows.h"

#include <algorithm>

static_assert(TextTableFile::kNameSize == TextTableRow::kNameSize &&
              TextTableFile::kSoundOffset == TextTableFile::kVoiceOffset + TextTableRow::kNameSize &&
              TextTableFile::kTextOffset == TextTableFile::kSoundOffset + TextTableRow::kNameSize);

namespace
{
constexpr TableTextField kTextRowTexts[] = {
    {TextTableFile::kVoiceOffset, TextTableFile::kNameSize},
    {TextTableFile::kSoundOffset, TextTableFile::kNameSize},
    {TextTableFile::kTextOffset, 0}};
}

const TableRowRule& TextTableFile::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, kTextRowTexts};
    return s_kRule;
}

TextTableFile::TextTableFile() = default;

TextTableFile::~TextTableFile() = default;

bool TextTableFile::OnLoaded()
{
    ReleaseRowViews();
    const uint32_t uiRowCount = m_kTable.GetRowCount();
    if (uiRowCount == 0)
        return true;
    m_pkIndex.reset(new TextIndexEntry[uiRowCount]());
    uint32_t uiCount = 0;
    for (uint32_t i = 0; i < uiRowCount; ++i)
    {
        // The row rule has checked the names and the text: the views end at their terminators.
        TextTableRow kRow;
        if (!ReadRow(i, kRow))
            continue;
        m_pkIndex[uiCount++] = {kRow.m_uiKey, kRow.m_kText.data(), kRow.m_kVoice.data(), kRow.m_kSound.data()};
    }
    // Stable, so that of rows sharing a key the first in row order is found.
    std::stable_sort(m_pkIndex.get(), m_pkIndex.get() + uiCount,
                     [](const TextIndexEntry& kA, const TextIndexEntry& kB) { return kA.m_uiKey < kB.m_uiKey; });
    m_uiIndexCount = uiCount;
    return true;
}

void TextTableFile::OnUnload()
{
    ReleaseRowViews();
}

void TextTableFile::ReleaseRowViews()
{
    m_pkIndex.reset();
    m_uiIndexCount = 0;
}

const TextIndexEntry* TextTableFile::FindEntry(uint32_t uiKey) const
{
    // Never more entries than the table now holds rows: nothing is found once the file is gone.
    const uint32_t uiCount = std::min(m_uiIndexCount, m_kTable.GetRowCount());
    const TextIndexEntry* pkBegin = m_pkIndex.get();
    const TextIndexEntry* pkEnd = pkBegin + uiCount;
    const TextIndexEntry* pkFound = std::lower_bound(
        pkBegin, pkEnd, uiKey, [](const TextIndexEntry& kEntry, uint32_t uiValue) { return kEntry.m_uiKey < uiValue; });
    return (pkFound != pkEnd && pkFound->m_uiKey == uiKey) ? pkFound : nullptr;
}
