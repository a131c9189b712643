#pragma once
// Small services shared by the client: colour conversion, the owner-tracking critical section,
// the interface-sound shortcuts and the block pool's release.
#include "engine/core/math/NiColor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// Each channel byte x 1/255, in red, green, blue, alpha order.
void ColorFromBytes(NiColorRGBA& rkColor, uint8_t uiRed, uint8_t uiGreen, uint8_t uiBlue, uint8_t uiAlpha);

// A recursive lock that records its owning thread and depth. Any thread may take it; its owner
// may take it again and must unlock as often.
class CriticalSectionLock
{
public:
    void Lock();
    // Takes the lock when it is free or already this thread's; false otherwise.
    bool TryLock();
    void Unlock();
    // The owning thread's id, 0 when free.
    uint32_t GetOwner() const { return m_uiOwner.load(std::memory_order_relaxed); }
    uint32_t GetDepth() const { return m_uiDepth; }

private:
    std::recursive_mutex m_kMutex;
    std::atomic<uint32_t> m_uiOwner{0};
    uint32_t m_uiDepth = 0;
};

// Interface sound 4 ("interface\SFX_CLICK.wav"), and interface sound 27 for windows opening and
// closing while the framework manager's first (second) window-sound switch is on.
void PlayClickSound();
void PlayWindowOpenSound();
void PlayWindowCloseSound();

// A chain of memory blocks of varying sizes; each block keeps the address and size of the next
// one in its last two words.
struct BlockPool
{
    uint8_t* pucFirst = nullptr;
    size_t uiFirstSize = 0;
    uint8_t* pucCurrent = nullptr;

    // Appends a block of uiSize bytes (at least the two link words) to the chain; null when the
    // size is too small or memory fails.
    uint8_t* AddBlock(size_t uiSize);
    // Frees every block of the chain; first and current become null.
    void ReleaseAll();
};
