/*
 * Recycles fixed-size memory through a singly linked list whose links live inside the free nodes
 * themselves, so an idle node needs no separate bookkeeping. Take pops the head and Give pushes
 * onto it, so the node given back last is handed out first. One mutex guards the list, the count
 * and the blocks together.
 */
#include "client/world/zone/TerrainNodePool.h"

#include <algorithm>

namespace
{
constexpr size_t kNodeAlign = alignof(std::max_align_t);
}

// An idle node must hold the list link, hence the minimum size, and rounding up keeps each node in
// a block aligned. With an alignment of 16, 40 bytes become 48.
TerrainNodePool::TerrainNodePool(size_t uiNodeBytes)
    : m_uiNodeBytes((std::max(uiNodeBytes, sizeof(FreeNode)) + kNodeAlign - 1) / kNodeAlign * kNodeAlign)
{
}

TerrainNodePool::~TerrainNodePool() = default;

void* TerrainNodePool::Take()
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    if (m_pkFree == nullptr)
    {
        // A new block, its nodes threaded onto the free list in address order.
        const size_t uiNodes = m_uiNextBlockNodes;
        std::unique_ptr<std::byte[]> spBlock(new std::byte[uiNodes * m_uiNodeBytes]);
        // Going from the last node down leaves node 0 at the head.
        for (size_t i = uiNodes; i-- > 0;)
        {
            auto* pkNode = reinterpret_cast<FreeNode*>(spBlock.get() + i * m_uiNodeBytes);
            pkNode->pkNext = m_pkFree;
            m_pkFree = pkNode;
        }
        m_uiFreeCount += uiNodes;
        m_kBlocks.push_back(std::move(spBlock));
        m_uiNextBlockNodes = uiNodes * 2;
    }
    FreeNode* pkNode = m_pkFree;
    m_pkFree = pkNode->pkNext;
    --m_uiFreeCount;
    return pkNode;
}

void TerrainNodePool::Give(void* pvNode)
{
    if (pvNode == nullptr)
        return;
    std::lock_guard<std::mutex> kLock(m_kMutex);
    auto* pkNode = static_cast<FreeNode*>(pvNode);
    pkNode->pkNext = m_pkFree;
    m_pkFree = pkNode;
    ++m_uiFreeCount;
}

size_t TerrainNodePool::GetBlockCount() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_kBlocks.size();
}

size_t TerrainNodePool::GetNextBlockNodes() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_uiNextBlockNodes;
}

size_t TerrainNodePool::GetFreeCount() const
{
    std::lock_guard<std::mutex> kLock(m_kMutex);
    return m_uiFreeCount;
}
