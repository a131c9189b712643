/*
 * Copies, formats and appends text and memory within a size the caller passes, cutting what does
 * not fit. The functions share no state, and FormatBounded is a thin wrapper that leaves all
 * formatting to FormatBoundedV.
 */
#include "engine/core/system/NiBoundedText.h"

#include <cstdio>
#include <cstring>

int MemCopyBounded(void* pDest, size_t uiDestSize, const void* pSrc, size_t n)
{
    if (uiDestSize < n)
        return -1;
    if (n != 0)
        std::memmove(pDest, pSrc, n);
    return 0;
}

int FormatBoundedV(char* pcBuffer, size_t uiSize, const char* pcFormat, va_list args)
{
    // Must come first: with size 0 the terminator write below would land at index -1 wrapped
    // round.
    if (uiSize == 0)
        return 1;
    int iResult = std::vsnprintf(pcBuffer, uiSize, pcFormat ? pcFormat : "", args);
    // vsnprintf answers the length the whole text needs; a text that was cut answers -1.
    if (iResult < 0 || static_cast<size_t>(iResult) >= uiSize)
        iResult = -1;
    pcBuffer[uiSize - 1] = '\0';
    return iResult;
}

int FormatBounded(char* pcBuffer, size_t uiSize, const char* pcFormat, ...)
{
    va_list args;
    va_start(args, pcFormat);
    const int iResult = FormatBoundedV(pcBuffer, uiSize, pcFormat, args);
    va_end(args);
    return iResult;
}

void StrCatBounded(char* pcDest, size_t uiSize, const char* pcSrc)
{
    if (uiSize == 0 || pcDest == nullptr)
        return;
    const size_t uiLen = strnlen(pcDest, uiSize);
    if (uiLen >= uiSize - 1 || pcSrc == nullptr)
    {
        pcDest[uiSize - 1] = '\0';
        return;
    }
    // One byte stays reserved for the terminator: size 8 holding "abcde" leaves room for 2, so
    // appending "xyz" gives "abcdexy".
    const size_t uiRoom = uiSize - 1 - uiLen;
    const size_t uiCopy = strnlen(pcSrc, uiRoom);
    std::memcpy(pcDest + uiLen, pcSrc, uiCopy);
    pcDest[uiLen + uiCopy] = '\0';
    pcDest[uiSize - 1] = '\0';
}

char* CopyStringBounded(char* pcDest, size_t uiSize, const char* pcSrc)
{
    if (uiSize == 0 || pcDest == nullptr)
        return pcDest;
    const size_t uiCopy = pcSrc ? strnlen(pcSrc, uiSize - 1) : 0;
    if (uiCopy != 0)
        std::memmove(pcDest, pcSrc, uiCopy);
    pcDest[uiCopy] = '\0';
    return pcDest;
}

void CopyCharsBounded(char* pcDest, size_t uiSize, const char* pcSrc, size_t n)
{
    if (uiSize == 0 || pcDest == nullptr)
        return;
    // The copy may fill the whole buffer, and the last write then replaces its final character:
    // size 4, n 9 and "abcdef" copy "abcd" and end as "abc".
    size_t uiCopy = n < uiSize ? n : uiSize;
    uiCopy = pcSrc ? strnlen(pcSrc, uiCopy) : 0;
    if (uiCopy != 0)
        std::memmove(pcDest, pcSrc, uiCopy);
    if (uiCopy < uiSize)
        pcDest[uiCopy] = '\0';
    pcDest[uiSize - 1] = '\0';
}
