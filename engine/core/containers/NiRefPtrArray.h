#pragma once
// Growable arrays of reference-counting pointers.
//
// The same fields and rules as NiPtrArray (data block, capacity, used size, non-null count,
// grow step), but every non-null slot holds one reference on its element: storing takes a
// reference, replacing or dropping an element releases it, and destruction releases every
// element. The element class decides how it counts: NiRefObject classes atomically, classes
// built on NiPlainRefCounted (render passes) with their plain counter and their own release.
// Not synchronised: one thread at a time, or under the owner's lock.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <utility>

template <class T>
class NiRefPtrArray
{
public:
    explicit NiRefPtrArray(uint32_t uiCapacity = 0, uint32_t uiGrowBy = 1) : m_uiGrowBy(uiGrowBy)
    {
        SetSize(uiCapacity);
    }
    // Releases every element and frees the block.
    virtual ~NiRefPtrArray() { RefPtrArrayDelete(m_pkData, 3); }
    NiRefPtrArray(const NiRefPtrArray&) = delete;
    NiRefPtrArray& operator=(const NiRefPtrArray&) = delete;

    uint32_t GetSize() const { return m_uiUsedSize; } // used size
    uint32_t GetEffectiveSize() const { return m_uiNonNullCount; }
    uint32_t GetAllocatedSize() const { return m_uiCapacity; }
    uint32_t GetGrowBy() const { return m_uiGrowBy; }
    void SetGrowBy(uint32_t uiGrowBy) { m_uiGrowBy = uiGrowBy; }

    // The slot's element without taking a reference; null for an empty slot or an index at or
    // beyond the capacity.
    T* GetAt(uint32_t uiIndex) const { return uiIndex < m_uiCapacity ? m_pkData[uiIndex].get() : nullptr; }

    // Ignored when the index is not below the capacity. Below the used size the count follows
    // the slot's change between null and non-null; at or above it the used size becomes
    // index + 1 and the count goes up for a non-null element. The slot is then assigned: the new
    // element gets its reference and the old one is released.
    void SetAt(uint32_t uiIndex, T* pkElement)
    {
        if (uiIndex >= m_uiCapacity)
            return;
        if (uiIndex < m_uiUsedSize)
        {
            if (!m_pkData[uiIndex] && pkElement != nullptr)
                ++m_uiNonNullCount;
            else if (m_pkData[uiIndex] && pkElement == nullptr)
                --m_uiNonNullCount;
        }
        else
        {
            m_uiUsedSize = uiIndex + 1;
            if (pkElement != nullptr)
                ++m_uiNonNullCount;
        }
        m_pkData[uiIndex] = pkElement;
    }

    // Stores at the used size, first growing by the grow step when full; answers the index.
    uint32_t Add(T* pkElement)
    {
        if (m_uiUsedSize >= m_uiCapacity)
            SetSize(m_uiUsedSize + (m_uiGrowBy ? m_uiGrowBy : 1)); // step 0 would lose the element
        const uint32_t uiIndex = m_uiUsedSize;
        SetAt(uiIndex, pkElement);
        return uiIndex;
    }

    // Null is refused with -1. Otherwise the first null slot below the used size receives the
    // element (reference taken) and its index is answered; without one it is appended as by Add.
    int AddFirstEmpty(T* pkElement)
    {
        if (pkElement == nullptr)
            return -1;
        for (uint32_t i = 0; i < m_uiUsedSize; ++i)
        {
            if (!m_pkData[i])
            {
                m_pkData[i] = pkElement;
                ++m_uiNonNullCount;
                return static_cast<int>(i);
            }
        }
        return static_cast<int>(Add(pkElement));
    }

    // Below the used size: takes the element out of the array (the array's reference passes to
    // the caller), clears the slot, lowers the count when the slot held an element and lowers the
    // used size by one when the index was the last used one. At or beyond the used size: null,
    // nothing changes.
    NiRefPtr<T> RemoveAt(uint32_t uiIndex)
    {
        if (uiIndex >= m_uiUsedSize)
            return NiRefPtr<T>();
        NiRefPtr<T> spElement = std::move(m_pkData[uiIndex]);
        if (spElement)
            --m_uiNonNullCount;
        if (uiIndex == m_uiUsedSize - 1)
            --m_uiUsedSize;
        return spElement;
    }

    // Reallocates to exactly uiCapacity slots (no block for 0); nothing when unchanged. Slots at
    // or above a smaller capacity are released (count adjusted, used size cut to the capacity).
    // Kept elements move to the new block with their one reference each.
    void SetSize(uint32_t uiCapacity)
    {
        if (uiCapacity == m_uiCapacity)
            return;
        if (uiCapacity < m_uiUsedSize)
        {
            for (uint32_t i = uiCapacity; i < m_uiUsedSize; ++i)
            {
                if (m_pkData[i])
                {
                    m_pkData[i] = nullptr;
                    --m_uiNonNullCount;
                }
            }
            m_uiUsedSize = uiCapacity;
        }
        NiRefPtr<T>* pkNew = uiCapacity ? new NiRefPtr<T>[uiCapacity] : nullptr;
        for (uint32_t i = 0; i < m_uiUsedSize; ++i)
            pkNew[i] = std::move(m_pkData[i]);
        RefPtrArrayDelete(m_pkData, 3);
        m_pkData = pkNew;
        m_uiCapacity = uiCapacity;
    }

    // Releases every element below the used size; used size and count become 0; the block and
    // capacity stay.
    void RemoveAll()
    {
        for (uint32_t i = 0; i < m_uiUsedSize; ++i)
            m_pkData[i] = nullptr;
        m_uiUsedSize = 0;
        m_uiNonNullCount = 0;
    }

private:
    NiRefPtr<T>* m_pkData = nullptr;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiUsedSize = 0;
    uint32_t m_uiNonNullCount = 0;
    uint32_t m_uiGrowBy = 1;
};

// Another name of NiRefPtrArray used by some callers.
template <class T>
using RefPtrArray = NiRefPtrArray<T>;

// The render-pass variant: a shader's pass array. Render passes count with a plain counter
// (NiPlainRefCounted) and go back to their pool through NiD3DRenderPass::Release at 0.
class NiD3DRenderPass;
using ShaderRefArray = NiRefPtrArray<NiD3DRenderPass>;
