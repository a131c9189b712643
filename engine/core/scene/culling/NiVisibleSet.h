#pragma once
// NiVisibleSet: the geometry of one culling pass, in the order the culler found it. It holds
// plain pointers (no references): the scene keeps the geometry alive while the set is drawn. The
// set is reused frame after frame: its count is reset, its capacity kept. Main thread only.
#include <cstdint>
#include <memory>

class NiGeometry;

class NiVisibleSet
{
public:
    // uiCapacity entries allocated; a full set grows by uiGrowBy (at least 1).
    explicit NiVisibleSet(uint32_t uiCapacity = 0, uint32_t uiGrowBy = 1);
    ~NiVisibleSet();
    NiVisibleSet(const NiVisibleSet&) = delete;
    NiVisibleSet& operator=(const NiVisibleSet&) = delete;

    // Appends, growing the capacity by the grow-by step when full.
    void Add(NiGeometry* pkGeometry);
    // Count 0; the capacity stays.
    void RemoveAll() { m_uiCount = 0; }
    // Reallocates to exactly uiCapacity entries, keeping the first count entries; a smaller
    // capacity truncates the count.
    void SetCapacity(uint32_t uiCapacity);
    void SetGrowBy(uint32_t uiGrowBy) { m_uiGrowBy = uiGrowBy; }

    uint32_t GetCount() const { return m_uiCount; }
    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetGrowBy() const { return m_uiGrowBy; }
    // The entry at an index below the count; null beyond it.
    NiGeometry* GetAt(uint32_t uiIndex) const { return uiIndex < m_uiCount ? m_spArray[uiIndex] : nullptr; }
    // The first count entries.
    NiGeometry* const* GetData() const { return m_spArray.get(); }

private:
    std::unique_ptr<NiGeometry*[]> m_spArray;
    uint32_t m_uiCount = 0;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiGrowBy = 1;
};
