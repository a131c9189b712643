#include "client/ui/scene/UiNodeHelpers.h"

#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/text/TaggedText.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t FitTextToWidth(char* pcDest, size_t uiDestSize, const char* pcText, GlyphAtlasFont* pkFont, int32_t iWidth)
{
    if (pcDest == nullptr || uiDestSize == 0)
        return 0;
    pcDest[0] = '\0';
    if (pcText == nullptr || *pcText == '\0')
        return 0;
    const size_t uiLength = std::strlen(pcText);
    const size_t uiRoom = uiDestSize - 1;
    auto kMeasure = [&](const char* pc, size_t n) {
        return pkFont != nullptr ? pkFont->HostMeasure(pc, static_cast<int32_t>(n)).cx : static_cast<int32_t>(n);
    };
    if (uiLength <= uiRoom && kMeasure(pcText, uiLength) <= iWidth)
    {
        std::memcpy(pcDest, pcText, uiLength + 1);
        return static_cast<int32_t>(uiLength);
    }
    // Character by character while the running width stays below the width.
    std::vector<size_t> kStarts;  // start of every copied character
    size_t uiCopied = 0;
    int32_t iRun = 0;
    while (pcText[uiCopied] != '\0')
    {
        const size_t uiChar = TextCharLength(pcText + uiCopied);
        const int32_t iChar = kMeasure(pcText + uiCopied, uiChar);
        if (iRun + iChar >= iWidth || uiCopied + uiChar > uiRoom)
            break;
        std::memcpy(pcDest + uiCopied, pcText + uiCopied, uiChar);
        kStarts.push_back(uiCopied);
        uiCopied += uiChar;
        iRun += iChar;
    }
    pcDest[uiCopied] = '\0';
    if (pcText[uiCopied] == '\0')
        return static_cast<int32_t>(uiCopied);
    if (pcText[uiCopied] == ' ')
    {
        if (uiCopied < uiRoom)
        {
            pcDest[uiCopied] = ' ';
            pcDest[uiCopied + 1] = '\0';
        }
        if (uiCopied > 0)
            return static_cast<int32_t>(uiCopied);
    }
    // Back to the nearest blank among the last 19 copied bytes; it stays the line's last byte.
    for (size_t uiBack = 1; uiBack <= 19 && uiBack <= uiCopied; ++uiBack)
    {
        const size_t uiAt = uiCopied - uiBack;
        if (pcDest[uiAt] == ' ' && uiAt > 0)
        {
            std::fill(pcDest + uiAt + 1, pcDest + uiCopied, '\0');
            return static_cast<int32_t>(uiAt);
        }
    }
    // No blank: 20 bytes go back to the next line, on a character boundary; a word shorter
    // than that is cut where it stopped fitting, and a first character wider than the width
    // still makes a line of its own.
    if (uiCopied > 20)
    {
        size_t uiCut = 0;
        for (size_t uiStart : kStarts)
            if (uiStart <= uiCopied - 20)
                uiCut = uiStart;
        if (uiCut > 0)
        {
            std::fill(pcDest + uiCut, pcDest + uiCopied, '\0');
            return static_cast<int32_t>(uiCut);
        }
    }
    if (uiCopied > 0)
        return static_cast<int32_t>(uiCopied);
    const size_t uiFirst = std::min(TextCharLength(pcText), uiRoom);
    if (uiFirst == 0)
        return 0;
    std::memcpy(pcDest, pcText, uiFirst);
    pcDest[uiFirst] = '\0';
    return static_cast<int32_t>(uiFirst);
}

void SkipBlanks(const char*& rpcText)
{
    if (rpcText == nullptr)
        return;
    while (*rpcText == ' ' || *rpcText == '\t')
        ++rpcText;
}
