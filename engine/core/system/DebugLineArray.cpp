/*
 * Builds labelled lines of text for debug output and frees those an array has taken over. Each
 * builder sizes its buffer from the label length plus a fixed allowance for the separator, the
 * value and the terminator, then formats into it. The caller owns the result until it passes it to
 * Add, after which FreeLines or the destructor deletes it.
 */
#include "engine/core/system/DebugLineArray.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstring>

DebugLineArray::~DebugLineArray()
{
    FreeLines();
}

void DebugLineArray::FreeLines()
{
    // The array holds raw pointers released from unique_ptr<char[]>, so each needs delete[]; empty
    // slots are null, which delete[] accepts.
    for (uint32_t i = 0; i < GetSize(); ++i)
        delete[] NiPtrArray<char>::GetAt(i);
    // Dropping the freed pointers keeps a later FreeLines, including the destructor's, from
    // deleting them twice.
    RemoveAll();
}

namespace
{
// Must agree with ViewerLabelText: a null label counts as 0 characters here and prints as an empty
// string there.
size_t ViewerLabelLength(const char* pcLabel)
{
    return pcLabel ? std::strlen(pcLabel) : 0;
}

const char* ViewerLabelText(const char* pcLabel)
{
    return pcLabel ? pcLabel : "";
}
} // namespace

std::unique_ptr<char[]> ViewerStringHeader(const char* pcClassName)
{
    const size_t uiSize = ViewerLabelLength(pcClassName) + 9;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "--- %s ---", ViewerLabelText(pcClassName));
    return spText;
}

std::unique_ptr<char[]> ViewerStringBool(const char* pcLabel, bool bValue)
{
    // Sized for the longer word: " = false" is 8 characters plus the terminator, so " = true"
    // leaves one byte spare.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 9;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, bValue ? "%s = true" : "%s = false", ViewerLabelText(pcLabel));
    return spText;
}

std::unique_ptr<char[]> ViewerStringUChar(const char* pcLabel, uint8_t ucValue)
{
    // Three for " = ", three for the digits of 255, one for the terminator.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 7;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = %u", ViewerLabelText(pcLabel), static_cast<unsigned>(ucValue));
    return spText;
}

std::unique_ptr<char[]> ViewerStringShort(const char* pcLabel, int16_t sValue)
{
    // The longest value is -32768, six characters: 3 + 6 + 1 = 10.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 10;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = %hd", ViewerLabelText(pcLabel), sValue);
    return spText;
}

std::unique_ptr<char[]> ViewerStringUShort(const char* pcLabel, uint16_t usValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 9;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = %hu", ViewerLabelText(pcLabel), usValue);
    return spText;
}

std::unique_ptr<char[]> ViewerStringInt(const char* pcLabel, int32_t iValue)
{
    // The longest value is -2147483648, eleven characters: 3 + 11 + 1 = 15.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 15;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = %d", ViewerLabelText(pcLabel), iValue);
    return spText;
}

std::unique_ptr<char[]> ViewerStringUInt(const char* pcLabel, uint32_t uiValue)
{
    // No sign to allow for, so ten digits for 4294967295 suffice: 3 + 10 + 1 = 14.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 14;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = %u", ViewerLabelText(pcLabel), uiValue);
    return spText;
}

std::unique_ptr<char[]> ViewerStringFloat(const char* pcLabel, float fValue)
{
    // %g keeps six significant digits, so a long value such as -1.17549e-38 takes 12 characters
    // and needs 16 of the 20 bytes.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 20;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = %g", ViewerLabelText(pcLabel), static_cast<double>(fValue));
    return spText;
}

std::unique_ptr<char[]> ViewerStringPointer(const char* pcLabel, const void* pvValue)
{
    // " = " + "0x" + two hex digits per byte + terminator; a 32-bit build's 16 bytes would cut
    // 64-bit addresses.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 6 + 2 * sizeof(void*);
    std::unique_ptr<char[]> spText(new char[uiSize]);
    FormatBounded(spText.get(), uiSize, "%s = %p", ViewerLabelText(pcLabel), pvValue);
    return spText;
}

std::unique_ptr<char[]> ViewerStringText(const char* pcLabel, const char* pcText)
{
    const size_t uiLabelLen = ViewerLabelLength(pcLabel);
    // Handled apart because strlen and %s both require a non-null string; " = NULL" plus the
    // terminator makes the 8 bytes.
    if (pcText == nullptr)
    {
        const size_t uiSize = uiLabelLen + 8;
        std::unique_ptr<char[]> spLine(new char[uiSize]);
        FormatBounded(spLine.get(), uiSize, "%s = NULL", ViewerLabelText(pcLabel));
        return spLine;
    }
    const size_t uiSize = uiLabelLen + std::strlen(pcText) + 4;
    std::unique_ptr<char[]> spLine(new char[uiSize]);
    FormatBounded(spLine.get(), uiSize, "%s = %s", ViewerLabelText(pcLabel), pcText);
    return spLine;
}
