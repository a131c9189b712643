#pragma once
// Debug lines: the texts an engine object describes itself with (NiObject::GetDebugLines).
//
// A DebugLineArray is an array of heap texts made by the ViewerString operations below; it
// takes each text over when it is added and frees them all when it is destroyed. Each
// ViewerString operation answers a new heap text of exactly the size given with it (n is the
// label's length), filled with FormatBounded, so a value that does not fit is cut and the text is
// always terminated.
#include "engine/core/containers/NiPtrArray.h"

#include <cstdint>
#include <memory>

class DebugLineArray : private NiPtrArray<char>
{
public:
    explicit DebugLineArray(uint32_t uiCapacity = 0, uint32_t uiGrowBy = 16) : NiPtrArray<char>(uiCapacity, uiGrowBy) {}
    // Frees every text.
    ~DebugLineArray() override;
    DebugLineArray(const DebugLineArray&) = delete;
    DebugLineArray& operator=(const DebugLineArray&) = delete;

    // Appends the text (null allowed: an empty slot), which the array owns from then on; answers
    // its index.
    uint32_t Add(std::unique_ptr<char[]> spLine) { return NiPtrArray<char>::Add(spLine.release()); }
    // The text at the index; null for an empty slot or an index beyond the array.
    const char* GetAt(uint32_t uiIndex) const { return NiPtrArray<char>::GetAt(uiIndex); }
    using NiPtrArray<char>::GetSize;
    using NiPtrArray<char>::GetAllocatedSize;
    // Frees every text and empties the array (the block stays).
    void FreeLines();
};

// "--- %s ---", n + 9 bytes.
std::unique_ptr<char[]> ViewerStringHeader(const char* pcClassName);
// "%s = true" / "%s = false", n + 9 bytes.
std::unique_ptr<char[]> ViewerStringBool(const char* pcLabel, bool bValue);
// "%s = %u", n + 7 bytes.
std::unique_ptr<char[]> ViewerStringUChar(const char* pcLabel, uint8_t ucValue);
// "%s = %hd", n + 10 bytes.
std::unique_ptr<char[]> ViewerStringShort(const char* pcLabel, int16_t sValue);
// "%s = %hu", n + 9 bytes.
std::unique_ptr<char[]> ViewerStringUShort(const char* pcLabel, uint16_t usValue);
// "%s = %d", n + 15 bytes.
std::unique_ptr<char[]> ViewerStringInt(const char* pcLabel, int32_t iValue);
// "%s = %u", n + 14 bytes.
std::unique_ptr<char[]> ViewerStringUInt(const char* pcLabel, uint32_t uiValue);
// "%s = %g" with the float widened to double, n + 20 bytes.
std::unique_ptr<char[]> ViewerStringFloat(const char* pcLabel, float fValue);
// "%s = %p", n + 6 + 2 * sizeof(void*) bytes: room for a full address of this machine.
std::unique_ptr<char[]> ViewerStringPointer(const char* pcLabel, const void* pvValue);
// "%s = %s", n + text length + 4 bytes; "%s = NULL" for a null text, n + 8 bytes.
std::unique_ptr<char[]> ViewerStringText(const char* pcLabel, const char* pcText);
