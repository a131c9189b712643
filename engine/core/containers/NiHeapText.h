#pragma once
// Heap copies of terminated texts, as the named engine objects keep their names and values.
#include <cstring>
#include <memory>

// A heap copy of the text, terminator included; null for a null text.
inline std::unique_ptr<char[]> NiHeapTextCopy(const char* pcText)
{
    if (pcText == nullptr)
        return nullptr;
    const size_t uiLength = std::strlen(pcText);
    std::unique_ptr<char[]> spCopy(new char[uiLength + 1]);
    std::memcpy(spCopy.get(), pcText, uiLength + 1);
    return spCopy;
}

// The same, but null for an empty text too (names that keep no empty texts).
inline std::unique_ptr<char[]> NiHeapTextCopyNonEmpty(const char* pcText)
{
    if (pcText == nullptr || pcText[0] == '\0')
        return nullptr;
    return NiHeapTextCopy(pcText);
}

// Both null, or both non-null and byte-wise equal.
inline bool NiHeapTextEqual(const char* pcA, const char* pcB)
{
    if (pcA == nullptr || pcB == nullptr)
        return pcA == pcB;
    return std::strcmp(pcA, pcB) == 0;
}
