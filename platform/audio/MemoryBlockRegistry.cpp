/*
 * Hands out zeroed memory blocks and remembers each one's size and generation by start address,
 * freeing whatever is left on destruction.
 */
#include "platform/audio/MemoryBlockRegistry.h"

#include <cstdlib>

namespace miles
{
MemoryBlockRegistry::~MemoryBlockRegistry()
{
    for (auto& kEntry : m_kBlocks)
        std::free(const_cast<void*>(kEntry.first));
}

void* MemoryBlockRegistry::Allocate(size_t uiSize)
{
    if (uiSize == 0)
        return nullptr;
    void* pvBlock = std::calloc(1, uiSize);
    if (pvBlock == nullptr)
        return nullptr;
    // The counter moves on with each block, so an address that is reused gets a new generation.
    m_kBlocks[pvBlock] = Block{uiSize, m_ulNextGeneration++};
    return pvBlock;
}

bool MemoryBlockRegistry::Free(void* pvBlock)
{
    // An unknown, null or already freed pointer is refused instead of reaching std::free.
    auto kIt = m_kBlocks.find(pvBlock);
    if (kIt == m_kBlocks.end())
        return false;
    m_kBlocks.erase(kIt);
    std::free(pvBlock);
    return true;
}

std::optional<size_t> MemoryBlockRegistry::GetSize(const void* pvBlock) const
{
    auto kIt = m_kBlocks.find(pvBlock);
    if (kIt == m_kBlocks.end())
        return std::nullopt;
    return kIt->second.uiSize;
}

// Compares by subtraction so that a huge uiSize cannot overflow. In a 100-byte block, offset 90
// with size 10 fits and size 11 does not.
bool MemoryBlockRegistry::Contains(const void* pvStart, size_t uiSize) const
{
    const auto uiStart = reinterpret_cast<uintptr_t>(pvStart);
    for (const auto& kEntry : m_kBlocks)
    {
        const auto uiBlock = reinterpret_cast<uintptr_t>(kEntry.first);
        if (uiStart >= uiBlock && uiStart - uiBlock <= kEntry.second.uiSize &&
            uiSize <= kEntry.second.uiSize - (uiStart - uiBlock))
            return true;
    }
    return false;
}

uint64_t MemoryBlockRegistry::GetGeneration(const void* pvBlock) const
{
    auto kIt = m_kBlocks.find(pvBlock);
    return kIt == m_kBlocks.end() ? 0 : kIt->second.ulGeneration;
}
}  // namespace miles
