#pragma once
// The zone's walkability grid (one bit per 6.25 x 6.25-unit cell, set = blocked) and the path
// search on it: from a start cell to a target cell, a short list of waypoints joined by straight
// legs that cross no blocked cell. The search is a greedy best-first walk inside a 256 x 256-cell
// window around start and target, with at most 768 open cells and 512 path cells; it allocates
// nothing. Cells outside the grid count as blocked everywhere.
//
// The block-grid file is outside input: it is read whole through the bounded reader; a grid that
// is not square (rows = 8 x bytes per row), empty, or wider than kMaxBytesPerRow bytes, or a file
// shorter than its bits, is refused and leaves no grid. Owned by the world map; main thread only;
// one search at a time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct GridCell
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GridCell&) const = default;
};

class PathGrid
{
public:
    static constexpr uint32_t kMaxBytesPerRow = 4096; // 32768 cells a side
    static constexpr uint32_t kWindowSize = 256;
    static constexpr uint32_t kMaxOpen = 768;
    static constexpr uint32_t kMaxPath = 512;
    static constexpr uint16_t kUnreached = 65535;

    PathGrid();
    ~PathGrid() = default;
    PathGrid(const PathGrid&) = delete;
    PathGrid& operator=(const PathGrid&) = delete;

    // Empties the path and the raw path (the grid stays).
    void Reset();
    // Reads the block-grid file; false when it cannot be opened or is refused (see above); the
    // old grid is released once the header has been read.
    bool Load(const char* pcPath);
    bool LoadFromBytes(const uint8_t* pucBytes, size_t uiSize);
    // Frees the grid.
    void Release();

    bool HasGrid() const { return !m_kBits.empty(); }
    uint32_t GetCellsPerRow() const { return m_uiCellsPerRow; }
    uint32_t GetRows() const { return m_uiRows; }
    uint32_t GetBytesPerRow() const { return m_uiBytesPerRow; }
    // The cell bits, row 0 first (empty without a grid); door blocks write into them.
    std::vector<uint8_t>& GetBits() { return m_kBits; }

    // Blocked, or outside the grid (negative coordinates are outside).
    bool IsCellBlocked(int64_t iX, int64_t iY) const;
    // The cell under a world position (trunc(v x 0.16)), then as IsCellBlocked.
    bool IsBlockedAt(float fWorldX, float fWorldY) const;
    // Sets or clears one cell's bit; cells outside the grid are ignored.
    void SetCellBlocked(int64_t iX, int64_t iY, bool bBlocked);
    // Walks the integer line from one cell to the other (the start not tested, the end tested);
    // true at the first blocked or outside cell.
    bool IsLineBlocked(GridCell kFrom, GridCell kTo) const;

    void SetStart(GridCell kStart) { m_kStart = kStart; }
    void SetTarget(GridCell kTarget) { m_kTarget = kTarget; }
    // Searches from the start to the target: fills found, target changed, the (maybe replaced)
    // target, the raw path and the waypoints (which run from the first leg's end to the target).
    void FindPath();

    GridCell GetStart() const { return m_kStart; }
    GridCell GetTarget() const { return m_kTarget; }
    bool WasFound() const { return m_bFound; }
    bool WasTargetChanged() const { return m_bTargetChanged; }
    uint32_t GetWaypointCount() const { return m_uiWaypointCount; }
    GridCell GetWaypoint(uint32_t uiIndex) const { return uiIndex < m_uiWaypointCount ? m_akWaypoints[uiIndex] : GridCell{}; }
    uint32_t GetRawPathCount() const { return m_uiRawCount; }

private:
    bool IsInsideWindow(int64_t iX, int64_t iY) const;
    uint16_t& Distance(int64_t iX, int64_t iY);
    // The free in-grid cell nearest the start on the smallest ring around the target that has
    // one; false when none (or the rings reach the start first).
    bool FindNearestFreeCell(GridCell& rkCell) const;
    void SetSingleWaypoint(GridCell kCell);

    std::vector<uint8_t> m_kBits;
    uint32_t m_uiBytesPerRow = 0;
    uint32_t m_uiRows = 0;
    uint32_t m_uiCellsPerRow = 0;

    std::array<GridCell, kMaxOpen> m_akOpen{};
    std::array<uint16_t, kMaxOpen> m_ausOpenCost{};
    uint32_t m_uiOpenCount = 0;
    std::array<GridCell, kMaxPath> m_akRaw{};
    uint32_t m_uiRawCount = 0;
    int64_t m_iWindowX = 0;
    int64_t m_iWindowY = 0;
    std::unique_ptr<uint16_t[]> m_pusDistance; // kWindowSize x kWindowSize
    GridCell m_kStart;
    GridCell m_kTarget;
    bool m_bFound = false;
    bool m_bTargetChanged = false;
    std::array<GridCell, kMaxPath> m_akWaypoints{};
    uint32_t m_uiWaypointCount = 0;
};

// The index of three dice (each 1 to 6) in base six: (a - 1) x 36 + (b - 1) x 6 + (c - 1).
// False for null pointers or a die outside 1 to 6.
bool DiceTripleIndex(const uint8_t* pucDice, int32_t* piIndex);
