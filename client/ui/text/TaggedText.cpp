/*
 * Recognises a colour tag at a "{" by splitting the text at commas into keyword and name, then
 * looking the name up. The tag's text and its closing "}" are left to the caller. No state
 * survives a call, so the caller passes in whether a colour was already seen.
 */
#include "client/ui/text/TaggedText.h"

#include <cctype>
#include <cstring>

namespace
{
// Reads a word up to the next "," or the terminator, blanks dropped, at most 64 characters kept;
// answers the position of the "," (or the terminator).
const char* ReadWord(const char* p, char (&acOut)[65])
{
    size_t uiKept = 0;
    while (*p != '\0' && *p != ',')
    {
        // Stepping by whole characters keeps a trail byte equal to "," from ending the word.
        const size_t uiLength = TextCharLength(p);
        if (*p != ' ' && uiKept + uiLength <= 64)
        {
            std::memcpy(acOut + uiKept, p, uiLength);
            uiKept += uiLength;
        }
        p += uiLength;
    }
    acOut[uiKept] = '\0';
    return p;
}

bool EqualsNoCase(const char* pcA, const char* pcB)
{
    for (; *pcA != '\0' && *pcB != '\0'; ++pcA, ++pcB)
        if (std::tolower(static_cast<unsigned char>(*pcA)) != std::tolower(static_cast<unsigned char>(*pcB)))
            return false;
    // At least one string has ended here, so "red" against "redd" compares the terminator with "d"
    // and fails.
    return *pcA == *pcB;
}
} // namespace

bool ColorOfName(const char* pcName, NiColorRGBA& rkColor)
{
    if (pcName == nullptr)
        return false;
    if (EqualsNoCase(pcName, "red"))
        rkColor = NiColorRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    else if (EqualsNoCase(pcName, "blue"))
        rkColor = NiColorRGBA(0.0f, 0.0f, 1.0f, 1.0f);
    else if (EqualsNoCase(pcName, "yellow"))
        rkColor = NiColorRGBA(1.0f, 1.0f, 0.0f, 1.0f);
    else
        return false;
    return true;
}

ColorTagRead ReadColorTag(const char* pcBrace, bool bColorSeen)
{
    ColorTagRead kRead;
    kRead.m_pcNext = pcBrace + 1;
    if (pcBrace[1] == '{')
        return kRead;
    char acKeyword[65];
    const char* p = ReadWord(pcBrace + 1, acKeyword);
    if (*p != ',' || !EqualsNoCase(acKeyword, "color"))
        return kRead;
    p = ReadWord(p + 1, kRead.m_acName);
    // For "{color,red,Hi}" this points at "H"; at the terminator it stays put, so reading cannot
    // run past the end.
    const char* pcAfterName = *p == ',' ? p + 1 : p;
    if (ColorOfName(kRead.m_acName, kRead.m_kColor))
    {
        kRead.m_eKind = ColorTagRead::COLOR;
        kRead.m_pcNext = pcAfterName;
    }
    else if (bColorSeen)
    {
        kRead.m_eKind = ColorTagRead::ORDINARY_SKIP;
        kRead.m_pcNext = pcAfterName;
    }
    return kRead;
}
