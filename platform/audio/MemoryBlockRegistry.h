#pragma once
// The memory blocks the sound library hands out (file reads, decoded images, explicit
// allocations), with their sizes, so that file images passed back by pointer are read only
// within their blocks. Not synchronised: used under the library's lock.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace miles
{
class MemoryBlockRegistry
{
public:
    MemoryBlockRegistry() = default;
    // Frees every block still registered.
    ~MemoryBlockRegistry();
    MemoryBlockRegistry(const MemoryBlockRegistry&) = delete;
    MemoryBlockRegistry& operator=(const MemoryBlockRegistry&) = delete;

    // A new block of uiSize bytes (zeroed), registered; null for 0 or when memory is exhausted.
    void* Allocate(size_t uiSize);
    // Frees and forgets a registered block; false (nothing freed) for any other pointer.
    bool Free(void* pvBlock);
    // The size of a registered block (by its start address); empty for any other pointer.
    std::optional<size_t> GetSize(const void* pvBlock) const;
    // Whether the uiSize bytes at pvStart lie inside one registered block.
    bool Contains(const void* pvStart, size_t uiSize) const;
    // A block's generation: a number that changes whenever a block is allocated at an address
    // that held another block before (so caches keyed by address can tell the two apart).
    uint64_t GetGeneration(const void* pvBlock) const;

private:
    struct Block
    {
        size_t uiSize;
        uint64_t ulGeneration;
    };
    std::unordered_map<const void*, Block> m_kBlocks;
    uint64_t m_ulNextGeneration = 1;
};
}  // namespace miles
