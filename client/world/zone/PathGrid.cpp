/*
 * Holds a square grid of blocked bits, answers whether a cell, a world position or a straight line
 * is blocked, and finds waypoints between two cells. Loading replaces the bits and sizes together,
 * and without a grid each cell reads as blocked. A search needs its start and target set first. It
 * moves a blocked target, tries the straight line, then spreads through a window of distances,
 * walks back along them into the raw path and thins that into waypoints. The window origin,
 * distance table and open list are members reused by the next search, so results last until then.
 */
#include "client/world/zone/PathGrid.h"

#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The eight neighbours in the order the search and the backtrack visit them: sides, then corners.
constexpr int32_t kNeighbour[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// The 8 is the header of two 32-bit integers. With 4096 bytes per row there are 32768 rows, so the
// bits take at most 134217728 bytes.
constexpr uint64_t kMaxGridFileBytes = 8 + uint64_t(PathGrid::kMaxBytesPerRow) * PathGrid::kMaxBytesPerRow * 8;

uint16_t ManhattanCost(int64_t iAx, int64_t iAy, int64_t iBx, int64_t iBy)
{
    // The difference is taken in 64 bits, and the cap below keeps the cast from wrapping, which
    // would make a very distant cell look close.
    const int64_t iCost = std::llabs(iAy - iBy) + std::llabs(iAx - iBx);
    return static_cast<uint16_t>(std::min<int64_t>(iCost, 65535));
}

// World coordinate to cell: trunc(v x 0.16) in single precision, held inside the int range.
int64_t WorldToCell(float fValue)
{
    const float fCell = fValue * 0.16f;
    // Written as a negation so that NaN also lands here. It yields cell -1, which is outside the
    // grid and therefore blocked.
    if (!(fCell > -2.0e9f))
        return -1;
    if (fCell > 2.0e9f)
        return int64_t(2000000000);
    // The fraction is dropped: 13.0 x 0.16 = 2.08 gives cell 2.
    return static_cast<int64_t>(fCell);
}
}

PathGrid::PathGrid()
{
    m_pusDistance = std::make_unique<uint16_t[]>(size_t(kWindowSize) * kWindowSize);
    Reset();
}

void PathGrid::Reset()
{
    // Setting the counts to zero is enough, because GetWaypoint checks its index against the
    // count. Old entries stay in the arrays.
    m_uiWaypointCount = 0;
    m_uiRawCount = 0;
}

void PathGrid::Release()
{
    m_kBits.clear();
    m_kBits.shrink_to_fit();
    // The sizes must go to zero with the bits: IsCellBlocked tests against them, and with zero
    // sizes it returns before indexing the empty vector.
    m_uiBytesPerRow = 0;
    m_uiRows = 0;
    m_uiCellsPerRow = 0;
}

bool PathGrid::Load(const char* pcPath)
{
    // The probe separates two failures: a file that cannot be opened leaves the current grid in
    // place, while one that opens but cannot be read whole releases it.
    os::File kProbe = os::File::Open(pcPath, os::FileMode::Read);
    if (!kProbe)
        return false;
    kProbe.Close();
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, kMaxGridFileBytes);
    if (!kBytes)
    {
        Release();
        return false;
    }
    return LoadFromBytes(kBytes->data(), kBytes->size());
}

bool PathGrid::LoadFromBytes(const uint8_t* pucBytes, size_t uiSize)
{
    ByteReader kReader(pucBytes, uiSize);
    const int32_t iBytesPerRow = kReader.I32();
    const int32_t iRows = kReader.I32();
    if (!kReader.Ok())
        return false;
    // From here the old grid is gone, so a refusal below leaves no grid. A header that is too
    // short has already returned and kept the old one.
    Release();
    // Zone grids are square: rows = 8 x bytes per row. Anything else would let the search index
    // past the bits, so it is refused.
    if (iBytesPerRow <= 0 || uint32_t(iBytesPerRow) > kMaxBytesPerRow || int64_t(iRows) != int64_t(iBytesPerRow) * 8)
        return false;
    const size_t uiByteCount = size_t(iBytesPerRow) * size_t(iRows);
    std::span<const uint8_t> kBits = kReader.Span(uiByteCount);
    if (!kReader.Ok())
        return false;
    // The bits are copied because the span refers to the caller's bytes, which Load drops on
    // return. Bytes after the last row are not looked at.
    m_kBits.assign(kBits.begin(), kBits.end());
    m_uiBytesPerRow = uint32_t(iBytesPerRow);
    m_uiRows = uint32_t(iRows);
    m_uiCellsPerRow = 8 * m_uiBytesPerRow;
    return true;
}

bool PathGrid::IsCellBlocked(int64_t iX, int64_t iY) const
{
    if (iX < 0 || iY < 0 || iX >= int64_t(m_uiCellsPerRow) || iY >= int64_t(m_uiRows))
        return true;
    // The lowest bit of a byte is its leftmost cell. With 4 bytes per row, cell (10, 2) is byte 2
    // x 4 + 1 = 9, bit 2.
    return (m_kBits[size_t(iY) * m_uiBytesPerRow + size_t(iX / 8)] >> (iX % 8)) & 1;
}

bool PathGrid::IsBlockedAt(float fWorldX, float fWorldY) const
{
    return IsCellBlocked(WorldToCell(fWorldX), WorldToCell(fWorldY));
}

void PathGrid::SetCellBlocked(int64_t iX, int64_t iY, bool bBlocked)
{
    if (iX < 0 || iY < 0 || iX >= int64_t(m_uiCellsPerRow) || iY >= int64_t(m_uiRows))
        return;
    uint8_t& rucByte = m_kBits[size_t(iY) * m_uiBytesPerRow + size_t(iX / 8)];
    const uint8_t ucBit = static_cast<uint8_t>(1u << (iX % 8));
    rucByte = bBlocked ? static_cast<uint8_t>(rucByte | ucBit) : static_cast<uint8_t>(rucByte & ~ucBit);
}

// Steps along the longer axis and lets an error term decide when the shorter one moves too. Equal
// cells enter neither loop and give false, even if that cell is blocked.
bool PathGrid::IsLineBlocked(GridCell kFrom, GridCell kTo) const
{
    const int64_t iDx = std::llabs(int64_t(kTo.x) - kFrom.x);
    const int64_t iDy = std::llabs(int64_t(kTo.y) - kFrom.y);
    const int64_t iStepX = kTo.x < kFrom.x ? -1 : 1;
    const int64_t iStepY = kTo.y < kFrom.y ? -1 : 1;
    int64_t iX = kFrom.x;
    int64_t iY = kFrom.y;
    // The walk reaches the end after max(dx, dy) steps; the bound only guards the loop.
    const int64_t iMaxSteps = std::max(iDx, iDy) + 2;
    if (iDy < iDx)
    {
        // The error starts at the short side and stays within 1 to dx when both sides move. From
        // (0, 0) to (4, 2) it visits (1, 0), (2, 1), (3, 1) and (4, 2).
        int64_t iError = iDy;
        for (int64_t iStep = 0; !(iX == kTo.x && iY == kTo.y); ++iStep)
        {
            if (iStep > iMaxSteps)
                return true;
            iX += iStepX;
            iError += iDy;
            if (iError > iDx)
            {
                iY += iStepY;
                iError -= iDx;
            }
            if (IsCellBlocked(iX, iY))
                return true;
        }
    }
    else
    {
        // Equal sides come here as well: the error then passes the limit at each step, so both
        // coordinates move together along the diagonal.
        int64_t iError = iDx;
        for (int64_t iStep = 0; !(iX == kTo.x && iY == kTo.y); ++iStep)
        {
            if (iStep > iMaxSteps)
                return true;
            if (iDy > 0)
                iY += iStepY;
            iError += iDx;
            if (iError > iDy)
            {
                iError -= iDy;
                iX += iStepX;
            }
            if (IsCellBlocked(iX, iY))
                return true;
        }
    }
    return false;
}

bool PathGrid::IsInsideWindow(int64_t iX, int64_t iY) const
{
    return iX >= m_iWindowX && iX < m_iWindowX + kWindowSize && iY >= m_iWindowY && iY < m_iWindowY + kWindowSize;
}

uint16_t& PathGrid::Distance(int64_t iX, int64_t iY)
{
    // There is no bounds check, so the cell must pass IsInsideWindow first. The table is row by
    // row, relative to the window origin.
    return m_pusDistance[size_t(iY - m_iWindowY) * kWindowSize + size_t(iX - m_iWindowX)];
}

bool PathGrid::FindNearestFreeCell(GridCell& rkCell) const
{
    const int64_t iTx = m_kTarget.x;
    const int64_t iTy = m_kTarget.y;
    const int64_t iWidth = m_uiCellsPerRow;
    const int64_t iHeight = m_uiRows;
    if (iWidth == 0 || iHeight == 0)
        return false;
    auto BoxHolds = [](int64_t iX0, int64_t iY0, int64_t iX1, int64_t iY1, int64_t iX, int64_t iY) {
        return iX >= iX0 && iX <= iX1 && iY >= iY0 && iY <= iY1;
    };
    // Rings that lie wholly outside the grid hold no candidate: start at the first ring that can
    // touch it (a target far outside would otherwise cost one empty ring per cell of distance).
    int64_t iDistance = 0;
    // The largest overhang on one side is the first ring radius that can touch the grid: target
    // (-5, 10) starts at ring 5, which reaches column 0.
    iDistance = std::max(iDistance, -iTx);
    iDistance = std::max(iDistance, iTx - (iWidth - 1));
    iDistance = std::max(iDistance, -iTy);
    iDistance = std::max(iDistance, iTy - (iHeight - 1));
    int64_t iRing = std::max<int64_t>(1, iDistance);
    // If the start lies within the skipped rings, the answer is false, just as the loop below
    // stops once its box holds the start.
    if (iRing > 1 && BoxHolds(iTx - (iRing - 1), iTy - (iRing - 1), iTx + (iRing - 1), iTy + (iRing - 1), m_kStart.x,
                              m_kStart.y))
        return false;

    int64_t iX0 = std::max<int64_t>(iTx - iRing, 0);
    int64_t iY0 = std::max<int64_t>(iTy - iRing, 0);
    // The upper limits may be one past the last column or row. IsCellBlocked rejects those cells,
    // so they add no candidate.
    int64_t iX1 = std::min<int64_t>(iTx + iRing, iWidth);
    int64_t iY1 = std::min<int64_t>(iTy + iRing, iHeight);
    for (;;)
    {
        bool bHave = false;
        int64_t iBest = 0;
        GridCell kBest;
        auto Consider = [&](int64_t iX, int64_t iY) {
            if (IsCellBlocked(iX, iY))
                return;
            // Cells on one ring are ranked by their distance to the start, not the target. On a
            // tie the first one visited stays.
            const int64_t iCost = std::llabs(iX - m_kStart.x) + std::llabs(iY - m_kStart.y);
            if (!bHave || iCost < iBest)
            {
                bHave = true;
                iBest = iCost;
                kBest = GridCell{int32_t(iX), int32_t(iY)};
            }
        };
        for (int64_t iX = iX0; iX <= iX1; ++iX)
        {
            Consider(iX, iY0);
            if (iY1 != iY0)
                Consider(iX, iY1);
        }
        // The rows between the edges only, since the corners were considered with the top and
        // bottom rows.
        for (int64_t iY = iY0 + 1; iY < iY1; ++iY)
        {
            Consider(iX0, iY);
            if (iX1 != iX0)
                Consider(iX1, iY);
        }
        if (bHave)
        {
            rkCell = kBest;
            return true;
        }
        // Tested after the ring was scanned, so a free start cell on the ring can still be chosen,
        // and FindPath then ends with the start as target.
        if (BoxHolds(iX0, iY0, iX1, iY1, m_kStart.x, m_kStart.y))
            return false;
        const int64_t iNx0 = std::max<int64_t>(iX0 - 1, 0);
        const int64_t iNy0 = std::max<int64_t>(iY0 - 1, 0);
        const int64_t iNx1 = std::min<int64_t>(iX1 + 1, iWidth);
        const int64_t iNy1 = std::min<int64_t>(iY1 + 1, iHeight);
        // Clipped on every side and still nothing: the grid has no free cell to offer.
        if (iNx0 == iX0 && iNy0 == iY0 && iNx1 == iX1 && iNy1 == iY1)
            return false;
        iX0 = iNx0, iY0 = iNy0, iX1 = iNx1, iY1 = iNy1;
    }
}

void PathGrid::SetSingleWaypoint(GridCell kCell)
{
    m_akWaypoints[0] = kCell;
    m_uiWaypointCount = 1;
}

void PathGrid::FindPath()
{
    m_uiRawCount = 0;
    m_uiWaypointCount = 0;
    m_bTargetChanged = false;
    m_bFound = false;

    if (IsCellBlocked(m_kTarget.x, m_kTarget.y))
    {
        GridCell kFree;
        if (!FindNearestFreeCell(kFree))
        {
            m_kTarget = m_kStart;
            m_bTargetChanged = true;
            SetSingleWaypoint(m_kStart);
            return;
        }
        m_kTarget = kFree;
        m_bTargetChanged = true;
        if (m_kTarget == m_kStart)
        {
            SetSingleWaypoint(m_kStart);
            return;
        }
    }

    // A clear line needs no search: the target is the one waypoint and the raw path stays empty.
    if (!IsLineBlocked(m_kStart, m_kTarget))
    {
        m_bFound = true;
        SetSingleWaypoint(m_kTarget);
        return;
    }

    const int64_t iSx = m_kStart.x;
    const int64_t iSy = m_kStart.y;
    int64_t iTx = m_kTarget.x;
    int64_t iTy = m_kTarget.y;
    std::fill_n(m_pusDistance.get(), size_t(kWindowSize) * kWindowSize, kUnreached);
    // The window is centred between the two cells: start x 100 and target x 180 give 40 + 100 -
    // 128 = 12, so columns 12 to 267.
    m_iWindowX = (iTx - iSx) / 2 + iSx - 128;
    m_iWindowY = (iTy - iSy) / 2 + iSy - 128;
    if (!IsInsideWindow(iSx, iSy) || !IsInsideWindow(iTx, iTy))
    {
        // If the cells are too far apart for one window, it is centred on the start, which must be
        // inside because its distance is written next.
        m_iWindowX = iSx - 128;
        m_iWindowY = iSy - 128;
    }

    m_akOpen[0] = m_kStart;
    // The cost is just the distance left to the target, without the steps already taken. The path
    // found is therefore not necessarily the shortest.
    m_ausOpenCost[0] = ManhattanCost(iSx, iSy, iTx, iTy);
    m_uiOpenCount = 1;
    Distance(iSx, iSy) = 1;
    GridCell kBestCell = m_kStart;
    uint16_t usBestCost = 65535;

    while (m_uiOpenCount < kMaxOpen && !m_bFound && m_uiOpenCount > 0)
    {
        uint32_t uiPick = 0;
        for (uint32_t i = 1; i < m_uiOpenCount; ++i)
            if (m_ausOpenCost[i] < m_ausOpenCost[uiPick])
                uiPick = i;
        const GridCell kCell = m_akOpen[uiPick];
        // Remembers the expanded cell closest to the target, which becomes the new target if the
        // real one is not reached.
        if (m_ausOpenCost[uiPick] < usBestCost)
        {
            usBestCost = m_ausOpenCost[uiPick];
            kBestCell = kCell;
        }
        --m_uiOpenCount;
        // The last entry fills the gap, so removal is cheap but the list keeps no order. That is
        // why the pick above scans it whole.
        m_akOpen[uiPick] = m_akOpen[m_uiOpenCount];
        m_ausOpenCost[uiPick] = m_ausOpenCost[m_uiOpenCount];

        if (!IsInsideWindow(kCell.x, kCell.y))
            continue;
        const uint16_t usLevel = Distance(kCell.x, kCell.y);
        for (const auto& kStep : kNeighbour)
        {
            const int64_t iNx = int64_t(kCell.x) + kStep[0];
            const int64_t iNy = int64_t(kCell.y) + kStep[1];
            bool bOverflow = false;
            if (IsInsideWindow(iNx, iNy) && Distance(iNx, iNy) == kUnreached && !IsCellBlocked(iNx, iNy))
            {
                // Capped one below kUnreached so that a visited cell can't be mistaken for an
                // unvisited one and be opened again.
                Distance(iNx, iNy) = static_cast<uint16_t>(std::min<uint32_t>(uint32_t(usLevel) + 1, kUnreached - 1));
                m_akOpen[m_uiOpenCount] = GridCell{int32_t(iNx), int32_t(iNy)};
                m_ausOpenCost[m_uiOpenCount] = ManhattanCost(iNx, iNy, iTx, iTy);
                ++m_uiOpenCount;
                // The list is now full and another push would write past its end. The target test
                // comes first, so a target in the last slot still counts as found.
                bOverflow = m_uiOpenCount > kMaxOpen - 1;
            }
            if (iNx == iTx && iNy == iTy)
            {
                m_bFound = true;
                break;
            }
            if (bOverflow)
                break;
        }
    }

    if (!m_bFound)
    {
        m_kTarget = kBestCell;
        m_bTargetChanged = true;
        iTx = m_kTarget.x;
        iTy = m_kTarget.y;
    }

    // Backtrack from the target along falling distances to the start.
    m_akRaw[0] = m_kTarget;
    m_uiRawCount = 1;
    GridCell kCurrent = m_kTarget;
    uint16_t usLimit = kUnreached;
    while (!(kCurrent == m_kStart))
    {
        bool bStepped = false;
        GridCell kNext;
        uint16_t usNextDistance = usLimit;
        for (const auto& kStep : kNeighbour)
        {
            const int64_t iNx = int64_t(kCurrent.x) + kStep[0];
            const int64_t iNy = int64_t(kCurrent.y) + kStep[1];
            if (!IsInsideWindow(iNx, iNy) || iNx < 0 || iNy < 0 || iNx >= int64_t(m_uiCellsPerRow) ||
                iNy >= int64_t(m_uiRows))
                continue;
            const uint16_t usDistance = Distance(iNx, iNy);
            // The distance must fall strictly, so the walk cannot circle. Unvisited cells hold the
            // starting limit itself and are not chosen, and ties go to sides before corners.
            if (usDistance < usNextDistance)
            {
                usNextDistance = usDistance;
                kNext = GridCell{int32_t(iNx), int32_t(iNy)};
                bStepped = true;
            }
        }
        if (!bStepped)
            break; // no lower cell: the path ends here
        usLimit = usNextDistance;
        kCurrent = kNext;
        m_akRaw[m_uiRawCount++] = kCurrent;
        // The raw path holds kMaxPath cells: a longer way back is cut there.
        if (m_uiRawCount > kMaxPath - 1)
        {
            m_bFound = false;
            break;
        }
    }

    // Smoothing: from the start, the entry nearest the target that a clear straight leg reaches.
    GridCell kFrom = m_kStart;
    // The raw path runs from target to start, so index 0 is the target. If entry 2 is the first
    // one visible from the start, it becomes a waypoint and only entries 0 and 1 are tried from
    // there, until index 0 is taken.
    uint32_t uiEnd = m_uiRawCount;
    uint32_t i = 0;
    while (i < uiEnd)
    {
        if (IsLineBlocked(kFrom, m_akRaw[i]))
        {
            ++i;
            continue;
        }
        if (m_uiWaypointCount < kMaxPath)
            m_akWaypoints[m_uiWaypointCount++] = m_akRaw[i];
        kFrom = m_akRaw[i];
        uiEnd = i;
        i = 0;
    }
}

bool DiceTripleIndex(const uint8_t* pucDice, int32_t* piIndex)
{
    if (pucDice == nullptr || piIndex == nullptr)
        return false;
    // Dice 2, 3, 4 give 36 + 12 + 3 = 51, and the results run from 0 to 215. On failure the output
    // is left untouched.
    for (int i = 0; i < 3; ++i)
        if (pucDice[i] == 0 || pucDice[i] > 6)
            return false;
    *piIndex = (pucDice[0] - 1) * 36 + (pucDice[1] - 1) * 6 + (pucDice[2] - 1);
    return true;
}
