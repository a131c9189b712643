#pragma once
// ScenePick: what a ray hits in a scene subtree — the objects whose world bound it crosses, the
// triangles it hits, or the collision bounding volumes it meets — with the point, distance,
// triangle, texture coordinates, normal and colour of each hit. The client's ray wrappers set it
// up and read its results. Main thread only.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <vector>

class NiAVObject;
class NiCollisionData;
class NiNode;
class NiTriBasedGeom;

struct PickResult
{
    NiRefPtr<NiAVObject> spObject;
    NiRefPtr<NiAVObject> spSpare; // stays empty
    NiPoint3 kPoint = NiPoint3(0.0f, 0.0f, 0.0f);
    float fDistance = 0.0f;
    uint16_t usTriangle = 0;
    uint16_t ausVertex[3] = {0, 0, 0};
    float afTexture[2] = {0.0f, 0.0f};
    NiPoint3 kNormal = NiPoint3(0.0f, 0.0f, 0.0f);
    NiColorRGBA kColor = NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    int32_t iBoundKind = -1; // the collision volume's kind (0 sphere, 1 box, 2 capsule) or -1
};

class ScenePick
{
public:
    enum PickType : int32_t { FIND_ALL = 0, FIND_FIRST = 1 };
    enum SortType : int32_t { SORT = 0, NO_SORT = 1 };
    enum IntersectType : int32_t { BOUND_INTERSECT = 0, TRIANGLE_INTERSECT = 1, COLLISION_INTERSECT = 2 };
    enum CoordinateType : int32_t { MODEL_COORDINATES = 0, WORLD_COORDINATES = 1 };

    // Cleared results, find all, sorted, world-bound mode; hidden objects are not skipped.
    ScenePick();
    ~ScenePick();
    ScenePick(const ScenePick&) = delete;
    ScenePick& operator=(const ScenePick&) = delete;

    // Tolerance 0, find all, sort, triangles, world space, front only, no skipping, no target,
    // no results, the four return switches off.
    void Init();
    // Empties the results and releases the target.
    void Release();

    void SetTarget(NiAVObject* pkRoot);
    NiAVObject* GetTarget() const { return m_spTarget.get(); }

    // Picks along the ray over the target (results kept when bKeep); true when a result exists.
    bool Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, bool bKeep);
    void ClearResults();

    // Find all, sorted, by triangles (Mode1) or by collision bounding volumes; earlier results are
    // cleared. True on a hit.
    bool PickRayMode1(const NiPoint3& kOrigin, const NiPoint3& kDirection);
    bool PickRay(const NiPoint3& kOrigin, const NiPoint3& kDirection);

    uint32_t GetResultCount() const { return static_cast<uint32_t>(m_kResults.size()); }
    // The newest result, or null.
    const PickResult* GetLastResult() const { return m_kResults.empty() ? nullptr : &m_kResults.back(); }
    const PickResult* GetResult(uint32_t uiIndex) const;
    NiAVObject* GetResultObject(uint32_t uiIndex) const;
    // -1.0 when there is no result of that index.
    float GetResultDistance(uint32_t uiIndex) const;
    bool GetResultPoint(uint32_t uiIndex, NiPoint3& rkPoint) const;
    bool GetResultNormal(uint32_t uiIndex, NiPoint3& rkNormal) const;

    // Settings, read and written directly by the wrappers and the world's picks.
    float m_fTolerance = 0.0f;
    int32_t m_ePickType = FIND_ALL;
    int32_t m_eSortType = SORT;
    int32_t m_eIntersectType = TRIANGLE_INTERSECT;
    int32_t m_eCoordinateType = WORLD_COORDINATES;
    bool m_bFrontOnly = true;
    bool m_bSkipHidden = false;
    bool m_bReturnTexture = false;
    bool m_bReturnNormal = false;
    bool m_bSmoothNormal = false;
    bool m_bReturnColor = false;

private:
    // 0 nothing, 1 a hit; for collision bounds also 2 (a miss that stops the descent).
    int32_t PickObject(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiAVObject* pkObject);
    int32_t PickNode(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiNode* pkNode);
    int32_t PickTriangles(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTriBasedGeom* pkGeom);
    int32_t PickCollisionBound(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiCollisionData& kData,
                               NiAVObject* pkObject);
    PickResult& AddResult(NiAVObject* pkObject);
    bool FirstFoundEndsTheWalk() const;

    NiRefPtr<NiAVObject> m_spTarget;
    std::vector<PickResult> m_kResults;
};

// Ray against an oriented box (centre, three unit axes, half extents): the entering (or, from
// inside, the leaving) distance and the face normal turned against the ray.
struct PickBox
{
    NiPoint3 kCenter;
    NiPoint3 akAxis[3];
    float afExtent[3];
};
bool RayBoxSlabTest(const PickBox& kBox, const NiPoint3& kOrigin, const NiPoint3& kDirection, float& rfDistance,
                    NiPoint3& rkNormal);
// Ray against a sphere: distance 0 from inside, else |q| - r when the ray meets it.
bool RaySphereTest(const NiPoint3& kCenter, float fRadius, const NiPoint3& kOrigin, const NiPoint3& kDirection,
                   float& rfDistance);
