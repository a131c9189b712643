#pragma once
// ScreenGeometryElementPool: the engine-wide pool of screen-geometry element records.
//
// Made by the engine core's start-up (Create) and freed by its shut-down (Free). It keeps an array
// of free records; when that is empty it adds a block of records (8 at first, the block size
// doubling after each growth). Blocks are kept until the pool is freed. A record taken from the
// pool has its old arrays freed; a record given back has its arrays freed and returns to the
// free array (once, however often it is given back).
//
// Records still taken when the pool is freed stay valid: the freed pool is kept until the last
// of them comes back, so screen geometry data that outlives the shut-down never reaches freed
// memory. Taking and giving back are locked (scene files may load on a background thread).
#include <cstdint>
#include <memory>
#include <vector>

struct ScreenGeometryElement;

class ScreenGeometryElementPool
{
public:
    // Records added by the first growth.
    static constexpr uint32_t kFirstGrowStep = 8;

    // Makes the current pool; nothing when one exists.
    static void Create();
    // Frees the current pool (at once, or when its last taken record comes back).
    static void Free();
    static bool Exists();

    // A record with no arrays from the current pool; null when there is no pool.
    static ScreenGeometryElement* Take();
    // Frees the record's arrays and returns it to the pool it came from; nothing for null.
    static void GiveBack(ScreenGeometryElement* pkElement);

    // The current pool's free records, blocks, next growth step and taken records (0 without a
    // pool).
    static uint32_t GetFreeCount();
    static uint32_t GetBlockCount();
    static uint32_t GetGrowStep();
    static uint32_t GetTakenCount();

    ~ScreenGeometryElementPool();
    ScreenGeometryElementPool(const ScreenGeometryElementPool&) = delete;
    ScreenGeometryElementPool& operator=(const ScreenGeometryElementPool&) = delete;

private:
    ScreenGeometryElementPool();
    ScreenGeometryElement* TakeRecord();
    // True when this freed pool has no taken records left and can be deleted.
    bool ReturnRecord(ScreenGeometryElement* pkElement);

    // Free records; a record given back is appended only when absent (AddUniquePointer's rule).
    std::vector<ScreenGeometryElement*> m_kFree;
    std::vector<std::unique_ptr<ScreenGeometryElement[]>> m_kBlocks;
    uint32_t m_uiGrowStep = kFirstGrowStep;
    uint32_t m_uiTaken = 0;
    bool m_bFreed = false;
};
