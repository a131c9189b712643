/*
 * Converts hexadecimal text to numbers and strips trailing spaces in place; ParseHex relies on
 * HexDigitValue's -1 to find where the digits end.
 */
#include "client/app/helpers/HexText.h"

#include <cstring>

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

uint32_t ParseHex(const char* pcText)
{
    uint32_t uiValue = 0;
    if (pcText == nullptr)
        return 0;
    for (const char* pc = pcText; *pc != '\0'; ++pc)
    {
        const int iDigit = HexDigitValue(*pc);
        if (iDigit < 0)
            break;
        // "1Fg" gives 1, then 31, and stops at 'g'; "123456789" loses its first digit and gives
        // 0x23456789.
        uiValue = (uiValue << 4) | static_cast<uint32_t>(iDigit);
    }
    return uiValue;
}

int32_t TrimTrailingSpaces(char* pcText)
{
    if (pcText == nullptr)
        return -1;
    size_t uiLength = std::strlen(pcText);
    // The length test comes first, so an all-space text ends at 0 without reading before its
    // start.
    while (uiLength > 0 && pcText[uiLength - 1] == ' ')
        pcText[--uiLength] = '\0';
    return static_cast<int32_t>(uiLength);
}
