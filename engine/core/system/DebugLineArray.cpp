#include "engine/core/system/DebugLineArray.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstring>

DebugLineArray::~DebugLineArray()
{
    FreeLines();
}

void DebugLineArray::FreeLines()
{
    for (uint32_t i = 0; i < GetSize(); ++i)
        delete[] GetAt(i);
    RemoveAll();
}

namespace
{
size_t ViewerLabelLength(const char* pcLabel)
{
    return pcLabel ? std::strlen(pcLabel) : 0;
}

const char* ViewerLabelText(const char* pcLabel)
{
    return pcLabel ? pcLabel : "";
}
} // namespace

char* ViewerStringHeader(const char* pcClassName)
{
    const size_t uiSize = ViewerLabelLength(pcClassName) + 9;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "--- %s ---", ViewerLabelText(pcClassName));
    return pcText;
}

char* ViewerStringBool(const char* pcLabel, bool bValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 9;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, bValue ? "%s = true" : "%s = false", ViewerLabelText(pcLabel));
    return pcText;
}

char* ViewerStringUChar(const char* pcLabel, uint8_t ucValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 7;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = %u", ViewerLabelText(pcLabel), static_cast<unsigned>(ucValue));
    return pcText;
}

char* ViewerStringShort(const char* pcLabel, int16_t sValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 10;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = %hd", ViewerLabelText(pcLabel), sValue);
    return pcText;
}

char* ViewerStringUShort(const char* pcLabel, uint16_t usValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 9;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = %hu", ViewerLabelText(pcLabel), usValue);
    return pcText;
}

char* ViewerStringInt(const char* pcLabel, int32_t iValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 15;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = %d", ViewerLabelText(pcLabel), iValue);
    return pcText;
}

char* ViewerStringUInt(const char* pcLabel, uint32_t uiValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 14;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = %u", ViewerLabelText(pcLabel), uiValue);
    return pcText;
}

char* ViewerStringFloat(const char* pcLabel, float fValue)
{
    const size_t uiSize = ViewerLabelLength(pcLabel) + 20;
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = %g", ViewerLabelText(pcLabel), static_cast<double>(fValue));
    return pcText;
}

char* ViewerStringPointer(const char* pcLabel, const void* pvValue)
{
    // " = " + "0x" + two hex digits per byte + terminator; a 32-bit build's 16 bytes would cut
    // 64-bit addresses.
    const size_t uiSize = ViewerLabelLength(pcLabel) + 6 + 2 * sizeof(void*);
    char* pcText = new char[uiSize];
    FormatBounded(pcText, uiSize, "%s = %p", ViewerLabelText(pcLabel), pvValue);
    return pcText;
}

char* ViewerStringText(const char* pcLabel, const char* pcText)
{
    const size_t uiLabelLen = ViewerLabelLength(pcLabel);
    if (pcText == nullptr)
    {
        const size_t uiSize = uiLabelLen + 8;
        char* pcLine = new char[uiSize];
        FormatBounded(pcLine, uiSize, "%s = NULL", ViewerLabelText(pcLabel));
        return pcLine;
    }
    const size_t uiSize = uiLabelLen + std::strlen(pcText) + 4;
    char* pcLine = new char[uiSize];
    FormatBounded(pcLine, uiSize, "%s = %s", ViewerLabelText(pcLabel), pcText);
    return pcLine;
}
