#pragma once
// The process-wide pool of list and hash-map nodes.
//
// Every node of an NiPtrList, NiRefPtrList and NiHashMap family container is three pointer-sized
// words taken from here. Nodes come from blocks of kBlockNodeCount; the first node of each block
// links the chain of blocks and the others go on the free list. A node handed out has all three
// words cleared; a returned node goes to the head of the free list. Blocks are kept for reuse and
// freed only by Shutdown, which the engine library shut-down calls.
// Threading: taking and returning nodes runs under the pool's own lock, so containers on
// different threads may use the pool at the same time.
#include <cstdint>

// An iteration position in a list or hash map (a node of the container; null past the end).
using NiPosition = void*;

class ListNodePool
{
public:
    static constexpr uint32_t kBlockNodeCount = 2048;

    // A node of three cleared pointer-sized words; a new block is allocated when the free list
    // is empty.
    static void* TakeNode();
    // Returns a node taken with TakeNode to the head of the free list (null is ignored).
    static void ReturnNode(void* pvNode);

    // Engine shut-down: frees every block and empties the free list. Nodes still held by live
    // containers would be left dangling, so while any node is out the release waits until the
    // last one comes back.
    static void Shutdown();

    // Introspection for tests and diagnostics.
    static uint32_t GetBlockCount();
    static uint32_t GetFreeNodeCount();
    static uint32_t GetNodesInUse();
};
