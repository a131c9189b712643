#pragma once
// NiHeapTextArray: an owned array of texts, each element a heap copy of a text or null, as the
// extra-data objects that carry lists of texts keep them. Copying the array copies every text;
// the array is empty (no storage) exactly when its count is 0. Not thread-safe.
#include <cstdint>
#include <memory>

class DebugLineArray;
class NiObjectStream;

class NiHeapTextArray
{
public:
    NiHeapTextArray() = default;
    // Heap copies of the other array's texts.
    NiHeapTextArray(const NiHeapTextArray& kOther);
    NiHeapTextArray& operator=(const NiHeapTextArray& kOther);
    NiHeapTextArray(NiHeapTextArray&& kOther) noexcept;
    NiHeapTextArray& operator=(NiHeapTextArray&& kOther) noexcept;
    // Frees every text and the array.
    ~NiHeapTextArray();

    uint32_t GetSize() const { return m_uiSize; }
    // The text at the index; null for a null element or an index not below the count.
    const char* GetAt(uint32_t uiIndex) const;
    // Replaces the array by heap copies of uiSize texts (null elements stay null; empty for 0 or a
    // null array).
    void SetArray(uint32_t uiSize, const char* const* ppcValues);
    // Frees every text; the count becomes 0.
    void RemoveAll();

    // Replaces the array by a uint32 count and that many counted texts (a length below 1 reads as
    // null). A count that cannot be in the rest of the file leaves the array empty and marks the
    // stream malformed; a text that fails to read ends the reading, the elements after it stay null.
    void LoadBinary(NiObjectStream& kStream);
    // Writes the count and every text (length 0 for null).
    void SaveBinary(NiObjectStream& kStream) const;
    // Equal counts and, element by element, both null or byte-wise equal texts.
    bool IsEqual(const NiHeapTextArray& kOther) const;
    // Adds "m_uiSize", then "m_ppcValue[i]" per element (null elements as the viewer shows null).
    void AddDebugLines(DebugLineArray& kLines) const;

private:
    uint32_t m_uiSize = 0;
    std::unique_ptr<std::unique_ptr<char[]>[]> m_ppcValue;
};
