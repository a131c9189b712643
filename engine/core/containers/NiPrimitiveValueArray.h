#pragma once
// NiPrimitiveValueArray: a growable array of plain values (data block, capacity, used size,
// non-zero count, grow-by). Slots beyond the used size read as 0; storing beyond the capacity
// grows the block. The block is freed with the array. No virtual table; not synchronised.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

template <class T>
class NiPrimitiveValueArray
{
    static_assert(std::is_arithmetic_v<T>, "NiPrimitiveValueArray holds plain numbers");

public:
    explicit NiPrimitiveValueArray(uint32_t uiCapacity = 0, uint32_t uiGrowBy = 1) : m_uiGrowBy(uiGrowBy)
    {
        SetCapacity(uiCapacity);
    }
    NiPrimitiveValueArray(const NiPrimitiveValueArray&) = delete;
    NiPrimitiveValueArray& operator=(const NiPrimitiveValueArray&) = delete;

    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetSize() const { return m_uiSize; }
    uint32_t GetNonZeroCount() const { return m_uiNonZero; }
    uint32_t GetGrowBy() const { return m_uiGrowBy; }

    // The value of a slot below the used size; 0 beyond it.
    T GetAt(uint32_t uiIndex) const { return uiIndex < m_uiSize ? m_spData[uiIndex] : T(0); }
    // Stores the value, growing the block (to at least index + 1, in grow-by steps) and the used
    // size as needed.
    void SetAt(uint32_t uiIndex, T value)
    {
        if (uiIndex >= m_uiCapacity)
        {
            const uint32_t uiStep = std::max<uint32_t>(m_uiGrowBy, 1);
            uint32_t uiCapacity = m_uiCapacity;
            while (uiCapacity <= uiIndex)
                uiCapacity += uiStep;
            SetCapacity(uiCapacity);
        }
        if (uiIndex >= m_uiSize)
            m_uiSize = uiIndex + 1;
        if (m_spData[uiIndex] != T(0))
            --m_uiNonZero;
        m_spData[uiIndex] = value;
        if (value != T(0))
            ++m_uiNonZero;
    }
    // Stores at the used size; answers the index.
    uint32_t Add(T value)
    {
        const uint32_t uiIndex = m_uiSize;
        SetAt(uiIndex, value);
        return uiIndex;
    }
    // A block of exactly uiCapacity slots keeping the first min(size, capacity) values.
    void SetCapacity(uint32_t uiCapacity)
    {
        std::unique_ptr<T[]> spData(uiCapacity ? new T[uiCapacity]() : nullptr);
        const uint32_t uiKeep = std::min(m_uiSize, uiCapacity);
        m_uiNonZero = 0;
        for (uint32_t i = 0; i < uiKeep; ++i)
        {
            spData[i] = m_spData[i];
            if (spData[i] != T(0))
                ++m_uiNonZero;
        }
        m_spData = std::move(spData);
        m_uiCapacity = uiCapacity;
        m_uiSize = uiKeep;
    }

private:
    std::unique_ptr<T[]> m_spData;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiSize = 0;
    uint32_t m_uiNonZero = 0;
    uint32_t m_uiGrowBy = 1;
};
