#pragma once
// TerrainNodePool: process-wide pools of container nodes, one per node size, shared by every
// container that uses TerrainNodeAllocator (the terrain blocks' layer sets and piece maps and the
// pieces' vertex-index map). A pool hands out nodes from its free list; when the list is empty it
// allocates a block of 32 nodes at first and doubles the block size on each further growth.
// Nodes go back to the free list; blocks are kept until the program ends. Each pool locks its own
// mutex around every take and give-back, so containers on any thread may share it. Running out
// of memory raises the standard library's allocation failure.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class TerrainNodePool
{
public:
    static constexpr size_t kFirstBlockNodes = 32;

    // A pool of nodes of uiNodeBytes (rounded up to the platform's largest alignment).
    explicit TerrainNodePool(size_t uiNodeBytes);
    ~TerrainNodePool();
    TerrainNodePool(const TerrainNodePool&) = delete;
    TerrainNodePool& operator=(const TerrainNodePool&) = delete;

    // The program's pool for nodes of that size: made on first use and never destroyed, so that
    // containers destroyed at exit may still give their nodes back.
    template <size_t NodeBytes>
    static TerrainNodePool& ForSize()
    {
        static TerrainNodePool* s_pkPool = new TerrainNodePool(NodeBytes);
        return *s_pkPool;
    }

    // One node from the free list (a new block first when it is empty).
    void* Take();
    // The node back to the free list.
    void Give(void* pvNode);

    // State for tests: blocks allocated, nodes the next block will hold, nodes on the free list.
    size_t GetBlockCount() const;
    size_t GetNextBlockNodes() const;
    size_t GetFreeCount() const;

private:
    struct FreeNode
    {
        FreeNode* pkNext;
    };

    mutable std::mutex m_kMutex;
    size_t m_uiNodeBytes;
    size_t m_uiNextBlockNodes = kFirstBlockNodes;
    FreeNode* m_pkFree = nullptr;
    size_t m_uiFreeCount = 0;
    std::vector<std::unique_ptr<std::byte[]>> m_kBlocks;
};

// A standard allocator over the program's pool of the node's size: single nodes come from the
// pool; arrays (which node-based containers do not ask for) from the standard allocator.
template <class T>
class TerrainNodeAllocator
{
public:
    using value_type = T;

    TerrainNodeAllocator() noexcept = default;
    template <class U>
    TerrainNodeAllocator(const TerrainNodeAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t uiCount)
    {
        if (uiCount == 1)
            return static_cast<T*>(TerrainNodePool::ForSize<sizeof(T)>().Take());
        return std::allocator<T>().allocate(uiCount);
    }
    void deallocate(T* pkNode, size_t uiCount) noexcept
    {
        if (uiCount == 1)
            TerrainNodePool::ForSize<sizeof(T)>().Give(pkNode);
        else
            std::allocator<T>().deallocate(pkNode, uiCount);
    }

    template <class U>
    bool operator==(const TerrainNodeAllocator<U>&) const noexcept
    {
        return true;
    }
};
