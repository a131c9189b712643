#pragma once
// Debug lines: the texts an engine object describes itself with (NiObject::GetDebugLines).
//
// A DebugLineArray is an NiPtrArray of heap texts made by the ViewerString operations below; it
// owns them and frees them when it is destroyed. Each ViewerString operation answers a new heap
// text (new[]) of exactly the size given with it (n is the label's length), filled with
// FormatBounded, so a value that does not fit is cut and the text is always terminated.
#include "engine/core/containers/NiPtrArray.h"

#include <cstdint>

class DebugLineArray : public NiPtrArray<char>
{
public:
    explicit DebugLineArray(uint32_t uiCapacity = 0, uint32_t uiGrowBy = 16) : NiPtrArray<char>(uiCapacity, uiGrowBy) {}
    // Frees every text.
    ~DebugLineArray() override;
    // Frees every text and empties the array (the block stays).
    void FreeLines();
};

// "--- %s ---", n + 9 bytes.
char* ViewerStringHeader(const char* pcClassName);
// "%s = true" / "%s = false", n + 9 bytes.
char* ViewerStringBool(const char* pcLabel, bool bValue);
// "%s = %u", n + 7 bytes.
char* ViewerStringUChar(const char* pcLabel, uint8_t ucValue);
// "%s = %hd", n + 10 bytes.
char* ViewerStringShort(const char* pcLabel, int16_t sValue);
// "%s = %hu", n + 9 bytes.
char* ViewerStringUShort(const char* pcLabel, uint16_t usValue);
// "%s = %d", n + 15 bytes.
char* ViewerStringInt(const char* pcLabel, int32_t iValue);
// "%s = %u", n + 14 bytes.
char* ViewerStringUInt(const char* pcLabel, uint32_t uiValue);
// "%s = %g" with the float widened to double, n + 20 bytes.
char* ViewerStringFloat(const char* pcLabel, float fValue);
// "%s = %p", n + 6 + 2 * sizeof(void*) bytes: room for a full address of this machine.
char* ViewerStringPointer(const char* pcLabel, const void* pvValue);
// "%s = %s", n + text length + 4 bytes; "%s = NULL" for a null text, n + 8 bytes.
char* ViewerStringText(const char* pcLabel, const char* pcText);
