// Ground picking, block queries, path search, areas and door blocks of the loaded map.
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMapNodes.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/app/application/GameSubsystemHooks.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Answers geometric questions about the loaded map: where the ground is, what a ray or segment
// meets, which cells are blocked and how to walk between two points. Ray queries share the one
// pick object m_spScenePick, which is pointed at one tree at a time through PickIn or
// PickHouseSurface, and each result is copied into a Hit before the next tree is picked. The
// public methods then choose between terrain, collision and other hits by height or distance. Cell
// queries and path search read m_kPathGrid, whose cells are 6.25 world units wide, so they work
// once a map load has filled it.
constexpr float kLargestFloat = 3.4028235e38f;
const NiPoint3 kDown(0.0f, 0.0f, -1.0f);

struct Hit
{
    bool bHit = false;
    NiPoint3 kPoint;
    NiPoint3 kNormal;
    // Starts at the largest float, so a pick that met nothing loses the distance comparisons in
    // SegmentHit without a separate test of bHit.
    float fDistance = kLargestFloat;
};

// Picks in the tree with the mode; the first (nearest) result.
Hit PickIn(ScenePick& rkPick, NiAVObject* pkTree, const NiPoint3& kOrigin, const NiPoint3& kDirection, int32_t iMode)
{
    Hit kHit;
    if (pkTree == nullptr)
        return kHit;
    rkPick.SetTarget(pkTree);
    const bool bFound = iMode == ScenePick::TRIANGLE_INTERSECT ? rkPick.PickRayMode1(kOrigin, kDirection)
                                                                : rkPick.PickRay(kOrigin, kDirection);
    if (bFound)
    {
        // The values are copied out because the same pick object is aimed at the next tree right
        // after this call.
        const PickResult* pkResult = rkPick.GetResult(0);
        kHit.bHit = true;
        kHit.kPoint = pkResult->kPoint;
        kHit.kNormal = pkResult->kNormal;
        kHit.fDistance = pkResult->fDistance;
    }
    // The target is cleared on hit and miss alike, so the shared pick object does not stay aimed
    // at this tree between queries.
    rkPick.SetTarget(nullptr);
    return kHit;
}

// In a house: every hit of the collision root's collision volumes (nearest first), the room
// shell's node of each hit named; the mini-house state chooses one and keeps its name as the
// surface name.
Hit PickHouseSurface(ScenePick& rkPick, NiNode* pkTree, MiniHouseWorld* pkHouse, const NiPoint3& kOrigin,
                     const NiPoint3& kDirection)
{
    Hit kHit;
    // The name is cleared first, so an empty tree or a ray the house rejects leaves no surface
    // name from an earlier pick.
    pkHouse->SetSurfaceName(nullptr);
    if (pkTree == nullptr)
        return kHit;
    rkPick.SetTarget(pkTree);
    std::vector<const char*> kNames;
    std::vector<Hit> kHits;
    if (rkPick.PickRay(kOrigin, kDirection))
        for (uint32_t i = 0; i < rkPick.GetResultCount(); ++i)
        {
            const PickResult* pkResult = rkPick.GetResult(i);
            const NiAVObject* pkNode = pkResult->spObject.get();
            // Climbs from the object hit to the direct child of pkTree. For a chain pkTree > A > B
            // > hit object, the loop stops at A, and A's name is the one offered to the house.
            while (pkNode != nullptr && pkNode->GetParent() != nullptr && pkNode->GetParent() != pkTree)
                pkNode = pkNode->GetParent();
            // A node without a name still adds an empty string, so that kNames and kHits keep the
            // same indices; iChosen is used for both.
            kNames.push_back(pkNode != nullptr && pkNode->GetName() != nullptr ? pkNode->GetName() : "");
            Hit kEach;
            kEach.bHit = true;
            kEach.kPoint = pkResult->kPoint;
            kEach.kNormal = pkResult->kNormal;
            kEach.fDistance = pkResult->fDistance;
            kHits.push_back(kEach);
        }
    // Also called when nothing was hit, with a count of 0. A negative answer means that no surface
    // was chosen, and kHit stays a miss.
    const int32_t iChosen = pkHouse->ChooseSurfaceHit(kNames.data(), static_cast<int32_t>(kNames.size()));
    if (iChosen >= 0)
    {
        kHit = kHits[static_cast<size_t>(iChosen)];
        pkHouse->SetSurfaceName(kNames[static_cast<size_t>(iChosen)]);
    }
    rkPick.SetTarget(nullptr);
    return kHit;
}

// Ray against triangle (A, B, C), one-sided, with edges from A.
bool RayTriangle(const NiPoint3& kOrigin, const NiPoint3& kDirection, const NiPoint3& kA, const NiPoint3& kB,
                 const NiPoint3& kC, float& rfT)
{
    const NiPoint3 kE1 = kB.Subtract(kA);
    const NiPoint3 kE2 = kC.Subtract(kA);
    const NiPoint3 kP = kDirection.Cross(kE2);
    // The determinant is positive when the ray runs against the front side, for which the corners
    // turn counter-clockwise as seen from the origin. A ray straight down on a flat triangle
    // (0,0), (1,0), (0,1) gives 1; the same ray upwards gives -1 and is refused, as is a parallel
    // ray with about 0.
    const float fDet = kE1.Dot(kP);
    if (fDet < 1e-7f)
        return false;
    const NiPoint3 kT = kOrigin.Subtract(kA);
    const float fU = kT.Dot(kP);
    // fU and fV are still multiplied by fDet, so they are compared with fDet instead of 1. This
    // leaves a single division, made once the hit is certain.
    if (fU < 0.0f || fU > fDet)
        return false;
    const NiPoint3 kQ = kT.Cross(kE1);
    const float fV = kDirection.Dot(kQ);
    if (fV < 0.0f || fU + fV > fDet)
        return false;
    const float fTRaw = kE2.Dot(kQ);
    if (fTRaw < 0.0f)
        return false;
    rfT = fTRaw / fDet;
    return true;
}

// World coordinate to path cell: trunc(v x 100) / 625, with the value held inside the int range.
int32_t PathCell(float fValue)
{
    // For example 13.0 becomes 1300, and 1300 / 625 is cell 2. FindPath turns that cell back into
    // 12.5, the cell's lower edge.
    const float fScaled = fValue * 100.0f;
    // Written as a negated comparison so that NaN also lands here and gives cell -1, since
    // converting it to an integer would be undefined.
    if (!(fScaled > -2.0e9f))
        return -1;
    if (fScaled > 2.0e9f)
        return 2000000000 / 625;
    return static_cast<int32_t>(fScaled) / 625;
}
}

// Takes the higher of the terrain height and the first collision surface below ceilingHeight at
// this spot. Without a terrain it fails but still writes x and y, leaving z as it was; when
// neither source has ground, rkPoint is not touched.
bool WorldMap::GetGroundPoint(float fX, float fY, NiPoint3& rkPoint)
{
    if (!m_spTerrain)
    {
        rkPoint.x = fX;
        rkPoint.y = fY;
        return false;
    }
    NiPoint3 kTerrain;
    const bool bTerrain = m_spTerrain->GetGroundPoint(fX, fY, kTerrain);
    Hit kCollision;
    if (m_spScenePick)
        kCollision = PickIn(*m_spScenePick, GetCollisionTree(), NiPoint3(fX, fY, ceilingHeight), kDown,
                            ScenePick::TRIANGLE_INTERSECT);
    if (!bTerrain && !kCollision.bHit)
        return false;
    // With terrain at 10 and a collision floor at 12 the floor wins; at equal heights the
    // collision point is taken too.
    if (bTerrain && (!kCollision.bHit || kTerrain.z > kCollision.kPoint.z))
        rkPoint = kTerrain;
    else
        rkPoint = kCollision.kPoint;
    return true;
}

// Drops a ray from ceilingHeight, which ReadDescription sets to the top of the scene's bounding
// sphere, so the distance returned is measured from there and not from a character.
bool WorldMap::PickDown(float fX, float fY, NiPoint3& rkPoint, float* pfDistance)
{
    return PickTerrainOrCollision(NiPoint3(fX, fY, ceilingHeight), kDown, rkPoint, pfDistance);
}

bool WorldMap::PickTerrainOrCollision(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiPoint3& rkPoint,
                                      float* pfDistance)
{
    if (!m_spScenePick)
        return false;
    const Hit kTerrain = PickIn(*m_spScenePick, GetTerrainPickNode(), kOrigin, kDirection, ScenePick::TRIANGLE_INTERSECT);
    const Hit kCollision = PickIn(*m_spScenePick, GetCollisionTree(), kOrigin, kDirection, ScenePick::TRIANGLE_INTERSECT);
    if (!kTerrain.bHit && !kCollision.bHit)
        return false;
    // The choice goes by height, not by distance: along a slanted ray the higher point wins even
    // if the other one is nearer to the origin. The distance handed back belongs to the chosen
    // point.
    const Hit& kChosen = (kTerrain.bHit && (!kCollision.bHit || kTerrain.kPoint.z > kCollision.kPoint.z)) ? kTerrain : kCollision;
    rkPoint = kChosen.kPoint;
    if (pfDistance)
        *pfDistance = kChosen.fDistance;
    return true;
}

// Works like PickTerrainOrCollision but picks the terrain's own root and, in a house, lets the
// mini-house choose the surface first. That house pick also sets or clears the surface name as a
// side effect.
bool WorldMap::PickGround(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiPoint3& rkPoint, float* pfDistance)
{
    if (!m_spScenePick)
        return false;
    Hit kTerrain;
    if (m_spTerrain && m_spTerrain->GetRoot())
        kTerrain = PickIn(*m_spScenePick, m_spTerrain->GetRoot(), kOrigin, kDirection, ScenePick::TRIANGLE_INTERSECT);
    const Hit kCollision = PickIn(*m_spScenePick, GetCollisionTree(), kOrigin, kDirection, ScenePick::TRIANGLE_INTERSECT);
    if (miniHouseMode >= 1)
    {
        // In a house the surface the house chose is the answer, whatever ground lies elsewhere;
        // without one the usual choice follows.
        const Hit kHouse = PickHouseSurface(*m_spScenePick, GetCollisionTree(), m_spMiniHouse.get(), kOrigin, kDirection);
        if (kHouse.bHit)
        {
            rkPoint = kHouse.kPoint;
            if (pfDistance)
                *pfDistance = kHouse.fDistance;
            return true;
        }
    }
    if (!kTerrain.bHit && !kCollision.bHit)
        return false;
    const Hit& kChosen = (kTerrain.bHit && (!kCollision.bHit || kTerrain.kPoint.z > kCollision.kPoint.z)) ? kTerrain : kCollision;
    rkPoint = kChosen.kPoint;
    if (pfDistance)
        *pfDistance = kChosen.fDistance;
    return true;
}

// Finds the nearest obstacle from kFrom towards kTo. kTo gives just the direction: the ray is not
// cut off there, so a caller who needs the segment itself compares the distance with the segment's
// length.
bool WorldMap::SegmentHit(const NiPoint3& kFrom, const NiPoint3& kTo, NiPoint3& rkPoint, NiPoint3& rkNormal,
                          float* pfDistance)
{
    if (!m_spScenePick)
        return false;
    NiPoint3 kDirection = kTo.Subtract(kFrom);
    kDirection.Unitize();
    ScenePick& rkPick = *m_spScenePick;
    // The flag sits on the shared pick object, so it is set for the picks of this method and reset
    // before the first return after them. A new early return in between must reset it as well.
    rkPick.m_bReturnNormal = true;
    Hit kA = PickIn(rkPick, GetGroundObjectNode(), kFrom, kDirection, ScenePick::COLLISION_INTERSECT);
    if (GetHooks().kBlockingCharacters)
    {
        std::vector<NiAVObject*> kCharacters;
        GetHooks().kBlockingCharacters(kCharacters);
        for (NiAVObject* pkNode : kCharacters)
        {
            const Hit kCharacter = PickIn(rkPick, pkNode, kFrom, kDirection, ScenePick::COLLISION_INTERSECT);
            if (kCharacter.bHit)
                kA = kCharacter;
        }
    }
    Hit kB = PickIn(rkPick, GetCollisionTree(), kFrom, kDirection, ScenePick::TRIANGLE_INTERSECT);
    if (m_spTerrain && m_spTerrain->HasHeights())
    {
        Hit kTerrain;
        kTerrain.bHit = TerrainRayHit(kFrom, kTo, kTerrain.kPoint, kTerrain.kNormal, kTerrain.fDistance);
        // The nearer of the collision part and the terrain stops the segment.
        if (kTerrain.bHit && (!kB.bHit || kTerrain.fDistance < kB.fDistance))
            kB = kTerrain;
    }
    const Hit kC = PickIn(rkPick, GetCameraBlockerTree(), kFrom, kDirection, ScenePick::TRIANGLE_INTERSECT);
    rkPick.m_bReturnNormal = false;
    if (!kA.bHit && !kB.bHit && !kC.bHit)
        return false;
    const Hit* pkChosen;
    // Takes the smallest of three distances, where a miss counts as the largest float. On a tie kA
    // goes before kB and kB before kC; with 40, 25 and 30 the result is kB.
    if (kA.fDistance > kB.fDistance)
        pkChosen = kB.fDistance <= kC.fDistance ? &kB : &kC;
    else
        pkChosen = kA.fDistance <= kC.fDistance ? &kA : &kC;
    rkPoint = pkChosen->kPoint;
    rkNormal = pkChosen->kNormal;
    if (pfDistance)
        *pfDistance = pkChosen->fDistance;
    return true;
}

// Tests the ray against the height grid itself, two triangles a cell, in a window of 16 by 16
// cells around the start. Ground outside that window is not found, even if the ray would reach it.
bool WorldMap::TerrainRayHit(const NiPoint3& kFrom, const NiPoint3& kTo, NiPoint3& rkPoint, NiPoint3& rkNormal,
                             float& rfDistance) const
{
    const PgTerrain* pkTerrain = m_spTerrain.get();
    if (pkTerrain == nullptr || !pkTerrain->HasHeights())
        return false;
    NiPoint3 kDirection = kTo.Subtract(kFrom);
    kDirection.Unitize();
    const float fCellW = pkTerrain->GetCellWidth();
    const float fCellH = pkTerrain->GetCellHeight();
    const float fColumn = kFrom.x / fCellW;
    const float fRow = kFrom.y / fCellH;
    // Keeps the conversion to integers below within range; the negated form also turns away NaN
    // and the results of a zero cell size.
    if (!(std::fabs(fColumn) < 1.0e9f) || !(std::fabs(fRow) < 1.0e9f))
        return false;
    const int64_t iStartX = static_cast<int64_t>(fColumn);
    const int64_t iStartY = static_cast<int64_t>(fRow);
    // A row of n vertices bounds n - 1 cells, so the loops can ask for vertex x + 1 and y + 1
    // without leaving the height array.
    const int64_t iCellsX = int64_t(pkTerrain->GetWidth()) - 1;
    const int64_t iCellsY = int64_t(pkTerrain->GetHeightVertices()) - 1;
    const uint32_t uiWidth = pkTerrain->GetWidth();
    const std::vector<float>& kHeights = pkTerrain->GetHeights();
    const float fScale = pkTerrain->GetHeightScale();
    const float fOffset = pkTerrain->GetHeightOffset();
    auto Vertex = [&](int64_t i, int64_t j) {
        // Heights lie row by row. With a width of 257, vertex (3, 2) is entry 3 + 2 * 257 = 517.
        return NiPoint3(float(i) * fCellW, float(j) * fCellH, kHeights[size_t(i + j * uiWidth)] * fScale - fOffset);
    };
    struct Recorded
    {
        float fT;
        NiPoint3 kA, kB, kC;
    };
    Recorded akHits[10];
    int iHits = 0;
    for (int64_t x = std::max<int64_t>(0, iStartX - 8); x < std::min<int64_t>(iStartX + 8, iCellsX); ++x)
        for (int64_t y = std::max<int64_t>(0, iStartY - 8); y < std::min<int64_t>(iStartY + 8, iCellsY); ++y)
        {
            NiPoint3 akTri[2][3];
            // The diagonal changes direction from cell to cell like a chessboard. Corners are
            // listed so that each triangle faces up, which the one-sided RayTriangle relies on;
            // swapping two of them would make that triangle miss rays from above.
            if ((x + y) % 2 == 0)
            {
                akTri[0][0] = Vertex(x, y), akTri[0][1] = Vertex(x + 1, y), akTri[0][2] = Vertex(x, y + 1);
                akTri[1][0] = Vertex(x + 1, y), akTri[1][1] = Vertex(x + 1, y + 1), akTri[1][2] = Vertex(x, y + 1);
            }
            else
            {
                akTri[0][0] = Vertex(x + 1, y), akTri[0][1] = Vertex(x + 1, y + 1), akTri[0][2] = Vertex(x, y);
                akTri[1][0] = Vertex(x + 1, y + 1), akTri[1][1] = Vertex(x, y + 1), akTri[1][2] = Vertex(x, y);
            }
            for (const auto& kTri : akTri)
            {
                float fT = 0.0f;
                // The count is tested first because akHits has ten slots; once they are full,
                // further triangles are not tested.
                if (iHits < 10 && RayTriangle(kFrom, kDirection, kTri[0], kTri[1], kTri[2], fT))
                    akHits[iHits++] = Recorded{fT, kTri[0], kTri[1], kTri[2]};
            }
        }
    int iBest = -1;
    float fBest = 1e8f;
    for (int i = 0; i < iHits; ++i)
        if (akHits[i].fT <= fBest && akHits[i].fT < 1e8f)
        {
            fBest = akHits[i].fT;
            iBest = i;
        }
    if (iBest < 0)
        return false;
    const Recorded& kHit = akHits[iBest];
    rkPoint = kFrom.Add(kDirection.Scale(kHit.fT));
    // The cross product is not brought to unit length: it points up from the triangle, and its
    // length is twice the triangle's area.
    rkNormal = kHit.kB.Subtract(kHit.kA).Cross(kHit.kC.Subtract(kHit.kA));
    rfDistance = kHit.fT;
    return true;
}

bool WorldMap::IsCellBlocked(float fX, float fY) const
{
    return m_kPathGrid.IsBlockedAt(fX, fY);
}

// True when the cell of the position and its eight neighbours are all blocked; one free cell is
// enough for false. The factor 0.16 is 1 / 6.25, so x = 12.5 falls in cell 2. Coordinates that are
// NaN or too large count as enclosed.
bool WorldMap::IsPositionEnclosed(float fX, float fY) const
{
    const float fCellX = fX * 0.16f;
    const float fCellY = fY * 0.16f;
    if (!(std::fabs(fCellX) < 1.0e9f) || !(std::fabs(fCellY) < 1.0e9f))
        return true;
    const int64_t iX = static_cast<int64_t>(fCellX);
    const int64_t iY = static_cast<int64_t>(fCellY);
    static constexpr int kOrder[9][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {-1, -1}, {-1, 0}, {0, -1}, {1, -1}, {-1, 1}};
    for (const auto& kStep : kOrder)
        if (!m_kPathGrid.IsCellBlocked(iX + kStep[0], iY + kStep[1]))
            return false;
    return true;
}

// Searches on the path grid and writes at most uiCapacity waypoints, while ruiCount receives the
// full number, which may be larger. pkPoints may be null when the count is enough. When the path
// is nothing but the start cell the result is false and rbReached is not written.
bool WorldMap::FindPath(float fStartX, float fStartY, float fTargetX, float fTargetY, uint32_t uiCapacity,
                        NiPoint3* pkPoints, uint32_t& ruiCount, bool& rbReached)
{
    const GridCell kStart{PathCell(fStartX), PathCell(fStartY)};
    m_kPathGrid.SetStart(kStart);
    m_kPathGrid.SetTarget(GridCell{PathCell(fTargetX), PathCell(fTargetY)});
    m_kPathGrid.FindPath();
    ruiCount = m_kPathGrid.GetWaypointCount();
    const uint32_t uiWrite = pkPoints ? std::min(ruiCount, uiCapacity) : 0;
    for (uint32_t i = 0; i < uiWrite; ++i)
    {
        const GridCell kCell = m_kPathGrid.GetWaypoint(i);
        // Waypoints are the lower corners of their cells with z at 0; the grid holds no height, so
        // the caller has to find the ground there.
        pkPoints[i] = NiPoint3(float(kCell.x) * 6.25f, float(kCell.y) * 6.25f, 0.0f);
    }
    if (ruiCount == 1 && m_kPathGrid.GetWaypoint(0) == kStart)
        return false;
    // A blocked target is replaced by a free cell near it: the path ends there, not at the target.
    rbReached = m_kPathGrid.WasFound() && !m_kPathGrid.WasTargetChanged();
    return true;
}

bool WorldMap::IsInArea(const char* pcName, float fX, float fY) const
{
    return m_kAreas.IsInArea(pcName, fX, fY);
}

// LoadFull connects the door blocks to m_kPathGrid, the same grid that IsCellBlocked and FindPath
// read.
int32_t WorldMap::SetDoorBlock(const char* pcName, bool bClosed)
{
    return m_kDoorBlocks.Apply(pcName, bClosed);
}
