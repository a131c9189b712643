/*
 * Holds a text with its colour and flags, and keeps its line count and size measured with the
 * font. The constructor and later changes go through SetText, which copies the text into an owned
 * buffer and calls Measure. New text or colour sets m_bDirty, which NiScreenFontString::Draw
 * clears.
 */
#include "engine/render/renderer/NiFontString.h"

#include <algorithm>
#include <cstring>

NiFontString::NiFontString(NiFont* pkFont, uint32_t uiFlags, uint32_t uiCapacity, const char* pcText,
                           const NiColorRGBA& kColor)
    : m_spFont(pkFont), m_uiCapacity(uiCapacity), m_kColor(kColor)
{
    // During construction this runs this class's SetText, so a derived class has to build its own
    // layout afterwards.
    SetText(pcText, uiFlags);
}

NiFontString::~NiFontString() = default;

void NiFontString::SetColor(const NiColorRGBA& kColor)
{
    m_kColor = kColor;
    m_bDirty = true;
}

void NiFontString::SetText(const char* pcText, uint32_t uiFlags)
{
    if (uiFlags != kKeepFlags)
        m_uiFlags = uiFlags;
    if (pcText == nullptr)
    {
        if (m_spText)
            m_spText[0] = '\0';
        m_uiLength = 0;
        m_bDirty = true;
        Measure();
        return;
    }
    const size_t uiTextLength = std::strlen(pcText);
    const uint32_t uiNewLength = static_cast<uint32_t>(std::min<size_t>(uiTextLength, 0xFFFFFFF0u) + 1);
    // The length test matters after a null text: the buffer then compares equal to "", yet the
    // length must still go from 0 to 1.
    if (m_spText && m_uiLength != 0 && std::strcmp(m_spText.get(), pcText) == 0)
        return;
    // "abc" has length 4 with its terminator, so a capacity of 4 is replaced by one of 5.
    if (m_spText && uiNewLength >= m_uiCapacity)
    {
        m_spText.reset();
        m_uiCapacity = uiNewLength + 1;
    }
    if (!m_spText)
        m_spText = std::make_unique<char[]>(std::max(m_uiCapacity, uiNewLength));
    std::memcpy(m_spText.get(), pcText, uiNewLength - 1);
    m_spText[uiNewLength - 1] = '\0';
    m_uiLength = uiNewLength;
    m_bDirty = true;
    Measure();
}

void NiFontString::Measure()
{
    const char* pcText = GetText();
    const size_t uiLength = std::strlen(pcText);
    m_uiLineCount = 1 + static_cast<uint32_t>(std::count(pcText, pcText + uiLength, '\n'));
    m_fWidth = 0.0f;
    m_fHeight = 0.0f;
    if (!m_spFont)
        return;
    // One line takes its height from the space glyph; several lines use the font's character
    // height, so three lines at 16 give 48.
    if (m_uiLineCount == 1)
    {
        m_spFont->MeasureText(pcText, uiLength, m_fWidth, m_fHeight);
        return;
    }
    // Each line on its own, however long.
    const char* pcLine = pcText;
    const char* pcEnd = pcText + uiLength;
    // The end is included so that the empty line after a trailing newline is visited too.
    while (pcLine <= pcEnd)
    {
        const char* pcBreak = std::find(pcLine, pcEnd, '\n');
        float fWidth = 0.0f;
        float fHeight = 0.0f;
        m_spFont->MeasureText(pcLine, static_cast<size_t>(pcBreak - pcLine), fWidth, fHeight);
        m_fWidth = std::max(m_fWidth, fWidth);
        pcLine = pcBreak + 1;
    }
    m_fHeight = static_cast<float>(m_uiLineCount) * static_cast<float>(m_spFont->GetCharHeight());
}
