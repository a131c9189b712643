#pragma once
// NiD3DObjectPool: the free list from which render passes, texture stages, stage-state sets,
// render-state groups and their entries are taken, so that building passes for every draw
// allocates nothing once the pool is warm. An empty pool grows by a block of the next block size
// (which then doubles); items live in their blocks until the pool is destroyed. Main thread only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class NiD3DObjectPool
{
public:
    explicit NiD3DObjectPool(uint32_t uiFirstBlock) : m_uiNextBlock(uiFirstBlock) {}
    NiD3DObjectPool(const NiD3DObjectPool&) = delete;
    NiD3DObjectPool& operator=(const NiD3DObjectPool&) = delete;

    // The first free item; the last free item moves into its place.
    T* Take()
    {
        if (m_kFree.empty())
            Grow();
        T* pkItem = m_kFree.front();
        m_kFree.front() = m_kFree.back();
        m_kFree.pop_back();
        return pkItem;
    }
    // Puts the item back; an item already free is not added twice.
    void Return(T* pkItem)
    {
        if (pkItem == nullptr || std::find(m_kFree.begin(), m_kFree.end(), pkItem) != m_kFree.end())
            return;
        if (m_kFree.size() == m_kFree.capacity())
            m_kFree.reserve(m_kFree.empty() ? 1 : m_kFree.size() * 2);
        m_kFree.push_back(pkItem);
    }

    uint32_t GetFreeCount() const { return static_cast<uint32_t>(m_kFree.size()); }
    uint32_t GetNextBlockSize() const { return m_uiNextBlock; }
    uint32_t GetBlockCount() const { return static_cast<uint32_t>(m_kBlocks.size()); }

private:
    void Grow()
    {
        m_kBlocks.push_back(std::make_unique<T[]>(m_uiNextBlock));
        T* pkBlock = m_kBlocks.back().get();
        m_kFree.reserve(std::max<size_t>(m_kFree.capacity(), m_kFree.size() + m_uiNextBlock));
        for (uint32_t i = 0; i < m_uiNextBlock; ++i)
            m_kFree.push_back(&pkBlock[i]);
        m_uiNextBlock *= 2;
    }

    std::vector<T*> m_kFree;
    uint32_t m_uiNextBlock;
    std::vector<std::unique_ptr<T[]>> m_kBlocks;
};
