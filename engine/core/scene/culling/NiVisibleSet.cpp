/*
 * Keeps the pointers in one exactly sized array that Add extends by a fixed step, so a larger step
 * means fewer reallocations and copies.
 */
#include "engine/core/scene/culling/NiVisibleSet.h"

#include <algorithm>

NiVisibleSet::NiVisibleSet(uint32_t uiCapacity, uint32_t uiGrowBy) : m_uiGrowBy(uiGrowBy)
{
    SetCapacity(uiCapacity);
}

NiVisibleSet::~NiVisibleSet() = default;

void NiVisibleSet::Add(NiGeometry* pkGeometry)
{
    if (m_uiCount >= m_uiCapacity)
        SetCapacity(m_uiCapacity + std::max<uint32_t>(m_uiGrowBy, 1));
    m_spArray[m_uiCount++] = pkGeometry;
}

void NiVisibleSet::SetCapacity(uint32_t uiCapacity)
{
    if (uiCapacity == m_uiCapacity)
        return;
    std::unique_ptr<NiGeometry*[]> spNew(uiCapacity ? new NiGeometry*[uiCapacity]() : nullptr);
    // The count is cut before the copy so that a smaller array is not overrun; capacity 0 copies
    // nothing.
    m_uiCount = std::min(m_uiCount, uiCapacity);
    std::copy(m_spArray.get(), m_spArray.get() + m_uiCount, spNew.get());
    m_spArray = std::move(spNew);
    m_uiCapacity = uiCapacity;
}
