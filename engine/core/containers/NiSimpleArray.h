#pragma once
// A plain growable array of 32-bit values or pointers: data block, capacity, count. Appends
// double the capacity (1 from 0). Used for the scene stream's link-id lists and small pools.
// No virtual table; not synchronised.
#include <cstdint>
#include <memory>
#include <type_traits>

template <class T>
class NiSimpleArray
{
    static_assert(std::is_trivially_copyable_v<T>, "NiSimpleArray holds plain values");

public:
    NiSimpleArray() = default;
    ~NiSimpleArray() = default;
    NiSimpleArray(const NiSimpleArray&) = delete;
    NiSimpleArray& operator=(const NiSimpleArray&) = delete;

    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetSize() const { return m_uiCount; }
    const T* GetData() const { return m_spData.get(); }

    // The element at an index below the count; a value-initialised T beyond it.
    T GetAt(uint32_t uiIndex) const { return uiIndex < m_uiCount ? m_spData[uiIndex] : T(); }
    // Overwrites an element below the count; ignored beyond it.
    void SetAt(uint32_t uiIndex, T value)
    {
        if (uiIndex < m_uiCount)
            m_spData[uiIndex] = value;
    }

    // Nothing when n equals the capacity; otherwise a new block of n elements (none for 0)
    // receives the first count elements and the old block is freed. A capacity below the count
    // keeps only the first n elements.
    void SetCapacity(uint32_t n)
    {
        if (n == m_uiCapacity)
            return;
        if (m_uiCount > n)
            m_uiCount = n;
        std::unique_ptr<T[]> spNew(n ? new T[n]() : nullptr);
        for (uint32_t i = 0; i < m_uiCount; ++i)
            spNew[i] = m_spData[i];
        m_spData = std::move(spNew);
        m_uiCapacity = n;
    }

    // Stores at the count, first doubling the capacity (1 from 0) when full; answers the index.
    uint32_t Append(T value)
    {
        if (m_uiCount == m_uiCapacity)
            SetCapacity(m_uiCapacity ? m_uiCapacity * 2 : 1);
        m_spData[m_uiCount] = value;
        return m_uiCount++;
    }

    // Count 0; the block and capacity stay.
    void RemoveAll() { m_uiCount = 0; }

private:
    std::unique_ptr<T[]> m_spData;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiCount = 0;
};

// Searches the first count elements for the pointer; when it is absent it is appended (the array
// doubling, 1 from 0, when full); when present nothing changes.
template <class T>
void AddUniquePointer(NiSimpleArray<T*>& kArray, T* pkPointer)
{
    for (uint32_t i = 0; i < kArray.GetSize(); ++i)
    {
        if (kArray.GetAt(i) == pkPointer)
            return;
    }
    kArray.Append(pkPointer);
}
