/*
 * Hands out three-word nodes from a free list that is refilled one block at a time. TakeNode and
 * ReturnNode move nodes between that list and the callers, keeping the free and in-use counts in
 * step under one lock. Shutdown frees the blocks at once when no node is out; otherwise it sets a
 * pending flag, and the ReturnNode call that brings the in-use count to 0 does the freeing.
 */
#include "engine/core/containers/ListNodePool.h"

#include <mutex>
#include <thread>

namespace
{
struct PoolNode
{
    // Links the free list, or the block chain in a block's first node. Once a node is handed out,
    // this word is the caller's too.
    PoolNode* m_pkNext;
    void* m_apvWords[2];
};
static_assert(sizeof(PoolNode) == 3 * sizeof(void*));

// The pool's critical section; it also records the owning thread and the recursion depth,
// cleared when the depth returns to 0.
class PoolLock
{
public:
    void Lock()
    {
        m_kMutex.lock();
        m_kOwnerThread = std::this_thread::get_id();
        ++m_iLockDepth;
    }
    void Unlock()
    {
        // The owner is cleared while the mutex is still held, and only by the outermost Unlock:
        // two nested locks step the depth 2, 1, 0.
        if (--m_iLockDepth == 0)
            m_kOwnerThread = std::thread::id();
        m_kMutex.unlock();
    }

private:
    std::recursive_mutex m_kMutex;
    std::thread::id m_kOwnerThread;
    int m_iLockDepth = 0;
};

struct PoolState
{
    PoolLock m_kLock;
    PoolNode* m_pkFreeList = nullptr;
    PoolNode* m_pkBlockChain = nullptr;
    uint32_t m_uiBlockCount = 0;
    uint32_t m_uiFreeCount = 0;
    uint32_t m_uiInUse = 0;
    bool m_bShutdownPending = false;
};

// Never destroyed: containers with static lifetime may return nodes during program exit.
PoolState& GetPoolState()
{
    static PoolState* s_pkState = new PoolState;
    return *s_pkState;
}

// Unlocks on every way out of the scope, including an exception from the block allocation in
// TakeNode.
class PoolLockScope
{
public:
    explicit PoolLockScope(PoolLock& kLock) : m_kLock(kLock) { m_kLock.Lock(); }
    ~PoolLockScope() { m_kLock.Unlock(); }
    PoolLockScope(const PoolLockScope&) = delete;
    PoolLockScope& operator=(const PoolLockScope&) = delete;

private:
    PoolLock& m_kLock;
};

// The caller must hold the lock and no node may be out, since nodes live inside the blocks freed
// here.
void FreeAllBlocks(PoolState& kState)
{
    PoolNode* pkBlock = kState.m_pkBlockChain;
    while (pkBlock)
    {
        // The link sits inside the block itself, so it is read before the delete.
        PoolNode* pkNext = pkBlock->m_pkNext;
        delete[] pkBlock;
        pkBlock = pkNext;
    }
    kState.m_pkBlockChain = nullptr;
    kState.m_pkFreeList = nullptr;
    kState.m_uiBlockCount = 0;
    kState.m_uiFreeCount = 0;
    kState.m_bShutdownPending = false;
}
} // namespace

void* ListNodePool::TakeNode()
{
    PoolState& kState = GetPoolState();
    PoolLockScope kScope(kState.m_kLock);
    if (kState.m_pkFreeList == nullptr)
    {
        PoolNode* pkBlock = new PoolNode[kBlockNodeCount];
        pkBlock[0].m_pkNext = kState.m_pkBlockChain;
        kState.m_pkBlockChain = pkBlock;
        ++kState.m_uiBlockCount;
        // Node 0 carries the block chain and is never handed out, so a block of 2048 adds 2047
        // free nodes: 1 links to 2 and so on, and 2047 ends the list.
        for (uint32_t i = 1; i < kBlockNodeCount; ++i)
            pkBlock[i].m_pkNext = (i + 1 < kBlockNodeCount) ? &pkBlock[i + 1] : nullptr;
        kState.m_pkFreeList = &pkBlock[1];
        kState.m_uiFreeCount += kBlockNodeCount - 1;
    }
    PoolNode* pkNode = kState.m_pkFreeList;
    kState.m_pkFreeList = pkNode->m_pkNext;
    --kState.m_uiFreeCount;
    ++kState.m_uiInUse;
    pkNode->m_pkNext = nullptr;
    pkNode->m_apvWords[0] = nullptr;
    pkNode->m_apvWords[1] = nullptr;
    return pkNode;
}

void ListNodePool::ReturnNode(void* pvNode)
{
    if (pvNode == nullptr)
        return;
    PoolState& kState = GetPoolState();
    PoolLockScope kScope(kState.m_kLock);
    PoolNode* pkNode = static_cast<PoolNode*>(pvNode);
    pkNode->m_pkNext = kState.m_pkFreeList;
    kState.m_pkFreeList = pkNode;
    ++kState.m_uiFreeCount;
    --kState.m_uiInUse;
    // TakeNode does not clear the pending flag, so nodes taken after Shutdown also hold off the
    // release.
    if (kState.m_uiInUse == 0 && kState.m_bShutdownPending)
        FreeAllBlocks(kState);
}

void ListNodePool::Shutdown()
{
    PoolState& kState = GetPoolState();
    PoolLockScope kScope(kState.m_kLock);
    if (kState.m_uiInUse == 0)
        FreeAllBlocks(kState);
    else
        kState.m_bShutdownPending = true;
}

uint32_t ListNodePool::GetBlockCount()
{
    PoolState& kState = GetPoolState();
    PoolLockScope kScope(kState.m_kLock);
    return kState.m_uiBlockCount;
}

uint32_t ListNodePool::GetFreeNodeCount()
{
    PoolState& kState = GetPoolState();
    PoolLockScope kScope(kState.m_kLock);
    return kState.m_uiFreeCount;
}

uint32_t ListNodePool::GetNodesInUse()
{
    PoolState& kState = GetPoolState();
    PoolLockScope kScope(kState.m_kLock);
    return kState.m_uiInUse;
}
