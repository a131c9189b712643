/*
 * Stores untyped pointers in a block whose capacity, used size and non-null count are tracked
 * separately. Appending grows the block through SetSize and then stores through SetAtRaw, while a
 * direct store never grows it. Each path that changes a slot also adjusts the count, and slots
 * past the used size are kept null so that the used size can jump ahead without clearing the gap.
 */
#include "engine/core/containers/NiPtrArray.h"

NiPtrArrayBase::NiPtrArrayBase(uint32_t uiCapacity, uint32_t uiGrowBy) : m_uiGrowBy(uiGrowBy)
{
    SetSize(uiCapacity);
}

NiPtrArrayBase::~NiPtrArrayBase() = default;

void NiPtrArrayBase::SetAtRaw(uint32_t uiIndex, void* pvElement)
{
    if (uiIndex >= m_uiCapacity)
        return;
    if (uiIndex < m_uiUsedSize)
    {
        if (m_spData[uiIndex] == nullptr && pvElement != nullptr)
            ++m_uiNonNullCount;
        else if (m_spData[uiIndex] != nullptr && pvElement == nullptr)
            --m_uiNonNullCount;
    }
    else
    {
        // With used size 2 and capacity 8, a store at index 5 makes the used size 6; slots 2 to 4
        // are already null and are not counted.
        m_uiUsedSize = uiIndex + 1;
        if (pvElement != nullptr)
            ++m_uiNonNullCount;
    }
    m_spData[uiIndex] = pvElement;
}

uint32_t NiPtrArrayBase::AddRaw(void* pvElement)
{
    if (m_uiUsedSize >= m_uiCapacity)
    {
        // A grow step of 0 would leave a full array full and lose the element.
        SetSize(m_uiUsedSize + (m_uiGrowBy ? m_uiGrowBy : 1));
    }
    const uint32_t uiIndex = m_uiUsedSize;
    SetAtRaw(uiIndex, pvElement);
    return uiIndex;
}

int NiPtrArrayBase::AddFirstEmptyRaw(void* pvElement)
{
    if (pvElement == nullptr)
        return -1;
    for (uint32_t i = 0; i < m_uiUsedSize; ++i)
    {
        if (m_spData[i] == nullptr)
        {
            m_spData[i] = pvElement;
            ++m_uiNonNullCount;
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(AddRaw(pvElement));
}

void* NiPtrArrayBase::RemoveAtRaw(uint32_t uiIndex)
{
    if (uiIndex >= m_uiUsedSize)
        return nullptr;
    void* pvElement = m_spData[uiIndex];
    m_spData[uiIndex] = nullptr;
    if (pvElement != nullptr)
        --m_uiNonNullCount;
    // Only one slot is given up: removing index 2 from {A, null, B} leaves used size 2 with a null
    // last slot, and the next append goes to index 2.
    if (uiIndex == m_uiUsedSize - 1)
        --m_uiUsedSize;
    return pvElement;
}

void NiPtrArrayBase::SetSize(uint32_t uiCapacity)
{
    if (uiCapacity == m_uiCapacity)
        return;
    if (uiCapacity < m_uiUsedSize)
    {
        // Shrinking {A, null, B, C} to 2 slots lowers the count from 3 to 1, since only A remains.
        for (uint32_t i = uiCapacity; i < m_uiUsedSize; ++i)
        {
            if (m_spData[i] != nullptr)
            {
                m_spData[i] = nullptr;
                --m_uiNonNullCount;
            }
        }
        m_uiUsedSize = uiCapacity;
    }
    std::unique_ptr<void*[]> spNew(uiCapacity ? new void*[uiCapacity] : nullptr);
    // The new block starts uninitialised, so this loop must also null the slots beyond the used
    // size.
    for (uint32_t i = 0; i < uiCapacity; ++i)
        spNew[i] = (i < m_uiUsedSize) ? m_spData[i] : nullptr;
    m_spData = std::move(spNew);
    m_uiCapacity = uiCapacity;
}

void NiPtrArrayBase::RemoveAll()
{
    for (uint32_t i = 0; i < m_uiUsedSize; ++i)
        m_spData[i] = nullptr;
    m_uiUsedSize = 0;
    m_uiNonNullCount = 0;
}
