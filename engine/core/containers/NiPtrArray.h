#pragma once
// Growable arrays of plain pointers.
//
// Fields: data block, capacity, used size (one past the highest index ever stored, so slots
// below it may be null), non-null count (the non-null slots below the used size) and grow step
// (slots added when an append finds the array full). Slots from the used size to the capacity
// are always null. The array does not own what its elements point to. Not synchronised: one
// thread at a time, or under the owner's lock.
#include <cstdint>
#include <memory>

// The untyped body shared by every NiPtrArray<T>.
class NiPtrArrayBase
{
public:
    uint32_t GetSize() const { return m_uiUsedSize; }          // used size
    uint32_t GetEffectiveSize() const { return m_uiNonNullCount; }
    uint32_t GetAllocatedSize() const { return m_uiCapacity; }
    uint32_t GetGrowBy() const { return m_uiGrowBy; }
    void SetGrowBy(uint32_t uiGrowBy) { m_uiGrowBy = uiGrowBy; }

    // Reallocates to exactly uiCapacity slots (none for 0): nothing when unchanged; slots at or
    // above a smaller capacity are dropped (count adjusted, used size cut to the capacity).
    void SetSize(uint32_t uiCapacity);
    // Empties every slot below the used size; used size and count become 0; the block stays.
    void RemoveAll();

protected:
    NiPtrArrayBase(uint32_t uiCapacity, uint32_t uiGrowBy);
    virtual ~NiPtrArrayBase();
    NiPtrArrayBase(const NiPtrArrayBase&) = delete;
    NiPtrArrayBase& operator=(const NiPtrArrayBase&) = delete;

    void* GetAtRaw(uint32_t uiIndex) const { return uiIndex < m_uiCapacity ? m_spData[uiIndex] : nullptr; }
    void SetAtRaw(uint32_t uiIndex, void* pvElement);
    uint32_t AddRaw(void* pvElement);
    int AddFirstEmptyRaw(void* pvElement);
    void* RemoveAtRaw(uint32_t uiIndex);

private:
    std::unique_ptr<void*[]> m_spData;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiUsedSize = 0;
    uint32_t m_uiNonNullCount = 0;
    uint32_t m_uiGrowBy = 1;
};

template <class T>
class NiPtrArray : public NiPtrArrayBase
{
public:
    explicit NiPtrArray(uint32_t uiCapacity = 0, uint32_t uiGrowBy = 1) : NiPtrArrayBase(uiCapacity, uiGrowBy) {}

    // The slot's element; null for an empty slot or an index at or beyond the capacity.
    T* GetAt(uint32_t uiIndex) const { return static_cast<T*>(GetAtRaw(uiIndex)); }
    // Ignored when the index is not below the capacity. Below the used size the count follows
    // the slot's change between null and non-null; at or above it the used size becomes
    // index + 1 and the count goes up for a non-null element.
    void SetAt(uint32_t uiIndex, T* pkElement) { SetAtRaw(uiIndex, ToVoid(pkElement)); }
    // Stores at the used size, first growing by the grow step when the array is full; answers
    // the index used.
    uint32_t Add(T* pkElement) { return AddRaw(ToVoid(pkElement)); }
    // Null is refused with -1. Otherwise the first null slot below the used size receives the
    // element and its index is answered; when there is none, the element is appended as by Add.
    int AddFirstEmpty(T* pkElement) { return AddFirstEmptyRaw(ToVoid(pkElement)); }
    // Below the used size: takes the element out, clears the slot, lowers the count when the slot
    // held one and lowers the used size by one when it was the last used slot. At or beyond the
    // used size: null, nothing changes.
    T* RemoveAt(uint32_t uiIndex) { return static_cast<T*>(RemoveAtRaw(uiIndex)); }

private:
    // The untyped body stores void*; element types may be const-qualified.
    static void* ToVoid(T* pkElement) { return const_cast<void*>(static_cast<const void*>(pkElement)); }
};
