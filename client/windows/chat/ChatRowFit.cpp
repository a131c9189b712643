#include "client/windows/chat/ChatRowFit.h"

#include "client/ui/text/TaggedText.h"
#include "client/ui/scene/UiSceneSeam.h"

#include <cstring>

namespace
{
constexpr char kTagOpen[] = "{color,";
constexpr size_t kTagOpenLength = sizeof(kTagOpen) - 1;

int32_t CharWidth(uint32_t uiFont, const char* pcChar, size_t uiLength)
{
    char acChar[3] = {pcChar[0], uiLength == 2 ? pcChar[1] : '\0', '\0'};
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    MeasureUiText(uiFont, acChar, uiWidth, uiHeight);
    return static_cast<int32_t>(uiWidth);
}

// The name after an opening at pcTag (which holds kTagOpen): its length up to the next ",", or
// -1 when the text ends first or the name is longer than a tag name may be.
int32_t TagNameLength(const char* pcTag)
{
    const char* pcName = pcTag + kTagOpenLength;
    for (size_t i = 0; i <= kMaxColorTagName; ++i)
    {
        if (pcName[i] == '\0')
            return -1;
        if (pcName[i] == ',')
            return static_cast<int32_t>(i);
    }
    return -1;
}
}  // namespace

uint32_t FitChatRow(uint32_t uiFont, const char* pcText, int32_t iWidth)
{
    if (pcText == nullptr || pcText[0] == '\0')
        return 0;
    int32_t iSum = 0;
    size_t uiPos = 0;
    while (pcText[uiPos] != '\0')
    {
        const size_t uiLength = TextCharLength(pcText + uiPos);
        const int32_t iChar = CharWidth(uiFont, pcText + uiPos, uiLength);
        if (iSum + iChar > iWidth && uiPos > 0)
        {
            const size_t uiNext = uiPos + uiLength;
            if (pcText[uiNext] == ' ')
                return static_cast<uint32_t>(uiNext);
            return static_cast<uint32_t>(uiPos);
        }
        iSum += iChar;
        uiPos += uiLength;
    }
    return static_cast<uint32_t>(uiPos);
}

uint32_t FitTaggedChatRow(uint32_t uiFont, const char* pcText, int32_t iWidth)
{
    uint32_t uiBytes = FitChatRow(uiFont, pcText, iWidth);
    if (HasColorTag(pcText, uiBytes))
        uiBytes = FitChatRow(uiFont, pcText, iWidth + MeasureColorTagPrefix(uiFont, pcText));
    // An opening cut by the row's end would show its first part as text and leave the rest of
    // the line without its colour.
    for (uint32_t i = 0; i < uiBytes; ++i)
    {
        if (std::strncmp(pcText + i, kTagOpen, kTagOpenLength) != 0)
            continue;
        const int32_t iName = TagNameLength(pcText + i);
        if (iName < 0)
            continue;
        const uint32_t uiEnd = i + static_cast<uint32_t>(kTagOpenLength) + static_cast<uint32_t>(iName) + 1;
        if (uiEnd > uiBytes)
            return i > 0 ? i : uiEnd;
        i = uiEnd - 1;
    }
    return uiBytes;
}

int32_t MeasureColorTagPrefix(uint32_t uiFont, const char* pcText)
{
    if (pcText == nullptr)
        return 0;
    const char* pcTag = std::strstr(pcText, kTagOpen);
    if (pcTag == nullptr)
        return 0;
    const int32_t iName = TagNameLength(pcTag);
    if (iName < 0)
        return 0;
    char acPrefix[kColorTagPrefixSize];
    std::memcpy(acPrefix, pcTag, kTagOpenLength + static_cast<size_t>(iName));
    acPrefix[kTagOpenLength + static_cast<size_t>(iName)] = '\0';
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    MeasureUiText(uiFont, acPrefix, uiWidth, uiHeight);
    return static_cast<int32_t>(uiWidth);
}

bool FindOpenColorTag(const char* pcRow, char* pcPrefix)
{
    if (pcRow == nullptr || pcPrefix == nullptr)
        return false;
    bool bOpen = false;
    for (size_t i = 0; pcRow[i] != '\0'; ++i)
    {
        if (pcRow[i] == '}' && bOpen)
            return false;
        if (std::strncmp(pcRow + i, kTagOpen, kTagOpenLength) != 0)
            continue;
        // The name runs to the next comma; a row that ends first holds no open tag.
        const char* pcName = pcRow + i + kTagOpenLength;
        size_t uiName = 0;
        while (pcName[uiName] != '\0' && pcName[uiName] != ',' && uiName <= kMaxColorTagName)
            ++uiName;
        if (pcName[uiName] == '\0')
            return false;
        if (pcName[uiName] != ',')
            continue;  // a name longer than a tag name may be: not a tag
        std::memcpy(pcPrefix, pcRow + i, kTagOpenLength + uiName + 1);
        pcPrefix[kTagOpenLength + uiName + 1] = '\0';
        bOpen = true;
        i += kTagOpenLength + uiName;
    }
    return bOpen;
}

bool HasColorTag(const char* pcText, size_t uiBytes)
{
    if (pcText == nullptr || uiBytes < kTagOpenLength)
        return false;
    for (size_t i = 0; i + kTagOpenLength <= uiBytes; ++i)
    {
        if (pcText[i] == '\0')
            return false;
        if (std::memcmp(pcText + i, kTagOpen, kTagOpenLength) == 0)
            return true;
    }
    return false;
}
