#pragma once
// Bounded text and memory helpers: none of them writes past the size it is given.
#include <cstdarg>
#include <cstddef>

// Copies n bytes (overlap allowed) when the destination holds them: 0; else -1 and nothing copied.
int MemCopyBounded(void* pDest, size_t uiDestSize, const void* pSrc, size_t n);

// printf-style formatting into a buffer of uiSize bytes. uiSize 0: writes nothing, answers 1.
// Otherwise the buffer's last byte is always a terminator; a text that does not fit is cut
// and the answer is -1; else the number of characters written.
int FormatBounded(char* pcBuffer, size_t uiSize, const char* pcFormat, ...)
    __attribute__((format(printf, 3, 4)));
int FormatBoundedV(char* pcBuffer, size_t uiSize, const char* pcFormat, va_list args);

// Appends at most uiSize - 1 - strlen(pcDest) characters of the source; the buffer's last byte
// becomes a terminator. A destination without a terminator inside uiSize is terminated at uiSize - 1.
void StrCatBounded(char* pcDest, size_t uiSize, const char* pcSrc);

// Copies at most uiSize - 1 characters of the source, always terminated (uiSize 0 writes
// nothing; a null source gives an empty text); answers the destination.
char* CopyStringBounded(char* pcDest, size_t uiSize, const char* pcSrc);

// Copies min(uiSize, n) characters (stopping early at the source's terminator), then writes a
// terminator at uiSize - 1 (and after the copied characters when they are fewer).
void CopyCharsBounded(char* pcDest, size_t uiSize, const char* pcSrc, size_t n);
