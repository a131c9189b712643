#pragma once
// Growable arrays that own their elements.
//
// The same fields and rules as NiPtrArray (data block, capacity, used size, non-null count,
// grow step), but every non-null slot is the only owner of its element: storing takes the
// element over, replacing or emptying a slot deletes the element it held, and destruction
// deletes every element. The capacity only grows, so no element is ever dropped unseen. Not
// synchronised: one thread at a time, or under the owner's lock.
#include "engine/core/containers/NiPtrArray.h"
#include "engine/core/system/NiAssert.h"

#include <cstdint>
#include <memory>

template <class T>
class NiOwnedPtrArray : private NiPtrArray<T>
{
public:
    explicit NiOwnedPtrArray(uint32_t uiCapacity = 0, uint32_t uiGrowBy = 1) : NiPtrArray<T>(uiCapacity, uiGrowBy) {}
    // Deletes every element and frees the block.
    ~NiOwnedPtrArray() override { RemoveAll(); }
    NiOwnedPtrArray(const NiOwnedPtrArray&) = delete;
    NiOwnedPtrArray& operator=(const NiOwnedPtrArray&) = delete;

    using NiPtrArray<T>::GetSize;
    using NiPtrArray<T>::GetEffectiveSize;
    using NiPtrArray<T>::GetAllocatedSize;
    using NiPtrArray<T>::GetGrowBy;
    // The slot's element (still owned by the array); null for an empty slot or an index at or
    // beyond the capacity.
    using NiPtrArray<T>::GetAt;

    // Makes the capacity at least uiCapacity; the used size is not changed.
    void Reserve(uint32_t uiCapacity)
    {
        if (GetAllocatedSize() < uiCapacity)
            NiPtrArray<T>::SetSize(uiCapacity);
    }
    // Stores the element (null empties the slot) with NiPtrArray::SetAt's rules for the used
    // size and count, and deletes the element the slot held. An index not below the capacity is
    // a programming error (Reserve first): an assertion in the test build; otherwise nothing
    // changes and the element is deleted.
    void SetAt(uint32_t uiIndex, std::unique_ptr<T> spElement)
    {
        NI_ASSERT_MSG(uiIndex < GetAllocatedSize(), "NiOwnedPtrArray::SetAt beyond the capacity");
        if (uiIndex >= GetAllocatedSize())
            return;
        std::unique_ptr<T> spOld(GetAt(uiIndex));
        NiPtrArray<T>::SetAt(uiIndex, spElement.release());
    }
    // Deletes every element below the used size; used size and count become 0; the block stays.
    void RemoveAll()
    {
        for (uint32_t i = 0; i < GetSize(); ++i)
            delete GetAt(i);
        NiPtrArray<T>::RemoveAll();
    }
};
