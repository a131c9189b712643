/*
 * Casts a ray into a scene subtree and gathers what it hits: bounds, triangles or collision
 * volumes, according to the intersect type. Pick starts PickObject at the target; that call prunes
 * by world bound or collision volume, then hands nodes to PickNode, which recurses into the
 * children, and geometry to PickTriangles. Hits gather in m_kResults during the walk and Pick
 * orders them afterwards for the getters. The target and the pick, sort and intersect types are
 * members read during the walk, so they must be set before it.
 */
#include "client/world/scene/ScenePick.h"

#include "client/world/scene/RayCapsule.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiCollisionPicking.h"
#include "engine/core/geometry/NiTriBasedGeom.h"
#include "engine/core/geometry/NiTriBasedGeomData.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <utility>

ScenePick::ScenePick()
{
    Init();
    m_ePickType = FIND_ALL;
    m_eSortType = SORT;
    // Init leaves TRIANGLE_INTERSECT, so a new picker tests bounds while one put back through Init
    // tests triangles.
    m_eIntersectType = BOUND_INTERSECT;
}

ScenePick::~ScenePick() { Release(); }

void ScenePick::Init()
{
    m_fTolerance = 0.0f;
    m_ePickType = FIND_ALL;
    m_eSortType = SORT;
    m_eIntersectType = TRIANGLE_INTERSECT;
    m_eCoordinateType = WORLD_COORDINATES;
    m_bFrontOnly = true;
    m_bSkipHidden = false;
    m_spTarget = nullptr;
    ClearResults();
    m_bReturnTexture = false;
    m_bReturnNormal = false;
    m_bSmoothNormal = false;
    m_bReturnColor = false;
}

void ScenePick::Release()
{
    ClearResults();
    m_kResults.shrink_to_fit();
    m_spTarget = nullptr;
}

void ScenePick::SetTarget(NiAVObject* pkRoot) { m_spTarget = pkRoot; }

void ScenePick::ClearResults()
{
    m_kResults.clear();
}

// The reference is valid only until the next result is added, since the vector may move its
// elements. Fields other than the object keep PickResult's defaults until the caller fills them.
PickResult& ScenePick::AddResult(NiAVObject* pkObject)
{
    PickResult& rkResult = m_kResults.emplace_back();
    rkResult.spObject = pkObject;
    return rkResult;
}

// Stopping early is right only without sorting: with SORT a nearer hit may still lie in a later
// sibling. Results kept from an earlier Pick count here too.
bool ScenePick::FirstFoundEndsTheWalk() const
{
    return m_ePickType == FIND_FIRST && m_eSortType == NO_SORT && !m_kResults.empty();
}

// With bKeep the new hits join the old ones and are ordered together with them. The answer is
// about this walk: it is false when the walk reports no hit, even if older results remain.
bool ScenePick::Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, bool bKeep)
{
    if (!bKeep)
        ClearResults();
    if (PickObject(kOrigin, kDirection, m_spTarget.get()) != 1 || m_kResults.empty())
        return false;
    // Bound hits carry no measured distance, so there is nothing to order them by.
    if (m_eSortType == NO_SORT || m_eIntersectType == BOUND_INTERSECT || m_kResults.size() == 1)
        return true;

    if (m_ePickType == FIND_FIRST)
    {
        size_t uiClosest = 0;
        for (size_t i = 1; i < m_kResults.size(); ++i)
        {
            if (m_kResults[i].fDistance < m_kResults[uiClosest].fDistance)
                uiClosest = i;
        }
        PickResult kKept = std::move(m_kResults[uiClosest]);
        m_kResults.clear();
        m_kResults.push_back(std::move(kKept));
    }
    else
    {
        // Ascending exchange sort, quadratic in the number of hits. It is not stable: distances
        // 5a, 5b, 2 end as 2, 5b, 5a.
        for (size_t i = 0; i + 1 < m_kResults.size(); ++i)
        {
            for (size_t j = i + 1; j < m_kResults.size(); ++j)
            {
                if (m_kResults[j].fDistance < m_kResults[i].fDistance)
                    std::swap(m_kResults[i], m_kResults[j]);
            }
        }
    }
    return true;
}

// Returns 1 for a hit in this subtree and 0 otherwise. A picker without a target arrives here as
// null and gets 0. Skipping a hidden object skips everything below it.
int32_t ScenePick::PickObject(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiAVObject* pkObject)
{
    if (pkObject == nullptr || (m_bSkipHidden && pkObject->GetAppCulled()))
        return 0;
    // An object without NiCollisionData is not pruned in this mode: the walk goes on to its
    // children, which may carry volumes of their own.
    if (m_eIntersectType == COLLISION_INTERSECT)
    {
        NiCollisionObject* pkCollision = pkObject->GetCollisionObject();
        NiCollisionData* pkData = IsKindOf(&NiCollisionData::ms_kTypeRecord, pkCollision)
                                      ? static_cast<NiCollisionData*>(pkCollision)
                                      : nullptr;
        if (pkData)
        {
            const int32_t iAnswer = PickCollisionBound(kOrigin, kDirection, *pkData, pkObject);
            if (iAnswer == 1)
                return 1;
            if (iAnswer == 2)
                return 0;
        }
    }
    else if (!RayHitsWorldBound(*pkObject, kOrigin, kDirection))
    {
        // A missed bound drops the whole subtree, which relies on a node's world bound being up to
        // date and enclosing its children.
        return 0;
    }

    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return PickNode(kOrigin, kDirection, static_cast<NiNode*>(pkObject));
    if (IsKindOf(&NiTriBasedGeom::ms_kTypeRecord, pkObject))
        return PickTriangles(kOrigin, kDirection, static_cast<NiTriBasedGeom*>(pkObject));
    return 0;
}

int32_t ScenePick::PickNode(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiNode* pkNode)
{
    // PickObject has just found this node's bound hit, so the node is the answer without a look at
    // its children. With FIND_ALL, nodes are passed through and only geometry is recorded.
    if (m_eIntersectType == BOUND_INTERSECT && m_ePickType == FIND_FIRST)
    {
        AddResult(pkNode);
        return 1;
    }
    if (IsKindOf(&NiSwitchNode::ms_kTypeRecord, pkNode))
    {
        if (FirstFoundEndsTheWalk())
            return 1;
        return PickObject(kOrigin, kDirection, static_cast<NiSwitchNode*>(pkNode)->GetActiveChild()) == 1 ? 1 : 0;
    }
    bool bHit = false;
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
    {
        if (PickObject(kOrigin, kDirection, pkNode->GetAt(i)) == 1)
            bHit = true;
        // Each enclosing PickNode loop makes the same check after its child returns, so one hit
        // unwinds the whole walk.
        if (FirstFoundEndsTheWalk())
            break;
    }
    return bHit ? 1 : 0;
}

int32_t ScenePick::PickTriangles(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTriBasedGeom* pkGeom)
{
    if (m_eIntersectType == COLLISION_INTERSECT)
        return 0;
    if (m_eIntersectType == BOUND_INTERSECT)
    {
        AddResult(pkGeom);
        return 1;
    }

    const NiMatrix3x3& kRotate = pkGeom->GetWorldRotate();
    const NiPoint3& kTranslate = pkGeom->GetWorldTranslate();
    const float fScale = pkGeom->GetWorldScale();
    if (fScale == 0.0f)
        return 0;
    const float fInvScale = 1.0f / fScale;
    // World to model space: undo the translation, then the rotation (its transpose is its
    // inverse), then the scale.
    const NiPoint3 kModelOrigin = kRotate.TransposeTimesPoint(kOrigin.Subtract(kTranslate)).Scale(fInvScale);
    // The direction is scaled too and not made unit length, so a ray parameter means the same in
    // both spaces. With scale 2, a world direction of length 1 becomes 0.5; a triangle 10 world
    // units away is 5 model units away, and t is 10 in both.
    const NiPoint3 kModelDirection = kRotate.TransposeTimesPoint(kDirection).Scale(fInvScale);

    NiTriBasedGeomData* pkData = static_cast<NiTriBasedGeomData*>(pkGeom->GetModelData());
    const NiPoint3* pkVertex = pkData ? pkData->GetVertices() : nullptr;
    if (pkVertex == nullptr)
    {
        os::OutputDebugStringA("ScenePick: a geometry without vertex positions was skipped\n");
        return 0;
    }
    const uint16_t usVertices = pkData->GetVertexCount();
    const NiPoint3* pkNormal = pkData->GetNormals();
    const NiFloatPair* pkTexture = pkData->GetTextures();
    const NiColorRGBA* pkColor = pkData->GetColors();
    const bool bWorld = m_eCoordinateType == WORLD_COORDINATES;

    bool bHit = false;
    for (uint16_t usTri = 0; usTri < pkData->GetTriangleCount(); ++usTri)
    {
        uint16_t ausIndex[3];
        pkData->GetTriangleIndices(usTri, ausIndex[0], ausIndex[1], ausIndex[2]);
        // The indices address the vertex, normal, texture and colour arrays below, so a triangle
        // with one out of range is skipped before any read.
        if (ausIndex[0] >= usVertices || ausIndex[1] >= usVertices || ausIndex[2] >= usVertices)
            continue;
        const NiPoint3& kP0 = pkVertex[ausIndex[0]];
        const NiPoint3& kP1 = pkVertex[ausIndex[1]];
        const NiPoint3& kP2 = pkVertex[ausIndex[2]];
        NiPoint3 kPoint;
        float fT = 0.0f;
        float fU = 0.0f;
        float fV = 0.0f;
        if (!IntersectRayTriangle(kModelOrigin, kModelDirection, kP0, kP1, kP2, m_bFrontOnly, kPoint, fT, fU, fV))
            continue;
        // Weight of the first vertex; fU and fV weigh the second and third. With fU = fV = 0.25 it
        // is 0.5, and texture x values 0, 1, 1 blend to 0.5.
        const float fW = 1.0f - fU - fV;

        PickResult& rkResult = AddResult(pkGeom);
        rkResult.kPoint = bWorld ? kRotate.TimesPoint(kPoint).Scale(fScale).Add(kTranslate) : kPoint;
        rkResult.fDistance = fT;
        rkResult.usTriangle = usTri;
        for (int i = 0; i < 3; ++i)
            rkResult.ausVertex[i] = ausIndex[i];
        if (m_bReturnTexture && pkTexture)
        {
            const NiFloatPair& kT0 = pkTexture[ausIndex[0]];
            const NiFloatPair& kT1 = pkTexture[ausIndex[1]];
            const NiFloatPair& kT2 = pkTexture[ausIndex[2]];
            rkResult.afTexture[0] = fW * kT0.x + fU * kT1.x + fV * kT2.x;
            rkResult.afTexture[1] = fW * kT0.y + fU * kT1.y + fV * kT2.y;
        }
        if (m_bReturnNormal)
        {
            // Without vertex normals a smooth request falls back to the face normal, whose side
            // follows the triangle's winding.
            NiPoint3 kN;
            if (m_bSmoothNormal && pkNormal)
                kN = pkNormal[ausIndex[0]].Scale(fW).Add(pkNormal[ausIndex[1]].Scale(fU)).Add(pkNormal[ausIndex[2]].Scale(fV));
            else
                kN = kP1.Subtract(kP0).Cross(kP2.Subtract(kP0));
            kN.Unitize();
            rkResult.kNormal = bWorld ? kRotate.TimesPoint(kN) : kN;
        }
        if (m_bReturnColor)
        {
            if (pkColor)
            {
                const NiColorRGBA& kC0 = pkColor[ausIndex[0]];
                const NiColorRGBA& kC1 = pkColor[ausIndex[1]];
                const NiColorRGBA& kC2 = pkColor[ausIndex[2]];
                rkResult.kColor = NiColorRGBA(fW * kC0.r + fU * kC1.r + fV * kC2.r, fW * kC0.g + fU * kC1.g + fV * kC2.g,
                                              fW * kC0.b + fU * kC1.b + fV * kC2.b, fW * kC0.a + fU * kC1.a + fV * kC2.a);
            }
            else
            {
                rkResult.kColor = NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
        bHit = true;
        // Takes the first hit in triangle order, not the nearest one.
        if (m_ePickType == FIND_FIRST && m_eSortType == NO_SORT)
            return 1;
    }
    return bHit ? 1 : 0;
}

// Tests the object's own volume, then lets the propagation mode decide: 0 continues below the
// object, 1 records the volume as the hit and stops there, 2 drops the subtree. An object in
// another collision mode, or without a volume, counts as missed.
int32_t ScenePick::PickCollisionBound(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiCollisionData& kData,
                                      NiAVObject* pkObject)
{
    bool bHit = false;
    PickResult kHit;
    const NiBoundVolume* pkVolume = kData.GetWorldABV();
    if (kData.GetCollisionMode() == NiCollisionData::USE_ABV && pkVolume)
    {
        switch (pkVolume->GetKind())
        {
        case NiBoundVolume::BOX_BV: {
            const NiOrientedBox& kSource = static_cast<const NiBoxVolume*>(pkVolume)->m_kBox;
            PickBox kBox;
            kBox.kCenter = kSource.m_kCenter;
            for (int i = 0; i < 3; ++i)
            {
                kBox.akAxis[i] = kSource.m_akAxis[i];
                // The tolerance widens boxes alone; capsules and spheres are tested at their own
                // size.
                kBox.afExtent[i] = kSource.m_afExtent[i] + m_fTolerance;
            }
            float fDistance = 0.0f;
            NiPoint3 kNormal;
            if (RayBoxSlabTest(kBox, kOrigin, kDirection, fDistance, kNormal))
            {
                bHit = true;
                kHit.kPoint = kOrigin.Add(kDirection.Scale(fDistance));
                kHit.fDistance = fDistance;
                kHit.kNormal = kNormal;
                kHit.iBoundKind = NiBoundVolume::BOX_BV;
            }
            break;
        }
        case NiBoundVolume::CAPSULE_BV: {
            const NiCapsuleShape& kShape = static_cast<const NiCapsuleVolume*>(pkVolume)->m_kCapsule;
            DSegment kRay;
            kRay.kOrigin.Set(kOrigin.x, kOrigin.y, kOrigin.z);
            kRay.kDirection.Set(kDirection.x, kDirection.y, kDirection.z);
            DSegment kCapsule;
            const NiLineSegment& kSeg = kShape.m_kSegment;
            kCapsule.kOrigin.Set(kSeg.m_kOrigin.x, kSeg.m_kOrigin.y, kSeg.m_kOrigin.z);
            kCapsule.kDirection.Set(kSeg.m_kDirection.x, kSeg.m_kDirection.y, kSeg.m_kDirection.z);
            kCapsule.dRadius = kShape.m_fRadius;
            int32_t iCount = 0;
            DVec3 akPoints[2];
            double adT[2] = {0.0, 0.0};
            if (RayCapsuleHitPoints(kRay, kCapsule, iCount, akPoints, adT))
            {
                // RayCapsuleIntersect may report the far hit first, so the smaller parameter is
                // picked here.
                const int32_t iBest = (iCount == 2 && adT[1] < adT[0]) ? 1 : 0;
                bHit = true;
                kHit.kPoint = NiPoint3(float(akPoints[iBest].x), float(akPoints[iBest].y), float(akPoints[iBest].z));
                kHit.fDistance = float(adT[iBest]);
                kHit.iBoundKind = NiBoundVolume::CAPSULE_BV;
            }
            break;
        }
        case NiBoundVolume::SPHERE_BV: {
            const NiSphereVolume* pkSphere = static_cast<const NiSphereVolume*>(pkVolume);
            float fDistance = 0.0f;
            if (RaySphereTest(pkSphere->m_kCenter, pkSphere->m_fRadius, kOrigin, kDirection, fDistance))
            {
                bHit = true;
                kHit.kPoint = kOrigin.Add(kDirection.Scale(fDistance));
                kHit.fDistance = fDistance;
                kHit.iBoundKind = NiBoundVolume::SPHERE_BV;
            }
            break;
        }
        default:
            break;
        }
    }

    switch (kData.GetPropagationMode())
    {
    // A hit volume is just a gate to the children here and leaves no result; in collision picking
    // only PROPAGATE_NEVER records one.
    case NiCollisionData::PROPAGATE_ON_SUCCESS:
        return bHit ? 0 : 2;
    case NiCollisionData::PROPAGATE_NEVER:
        if (!bHit)
            return 2;
        kHit.spObject = pkObject;
        m_kResults.push_back(std::move(kHit));
        return 1;
    case NiCollisionData::PROPAGATE_ON_FAILURE:
    case NiCollisionData::PROPAGATE_ALWAYS:
        return 0;
    default:
        return 2;
    }
}

// The modes set here stay in force for later Pick calls. Sorting puts the smallest distance at
// index 0.
bool ScenePick::PickRayMode1(const NiPoint3& kOrigin, const NiPoint3& kDirection)
{
    m_ePickType = FIND_ALL;
    m_eSortType = SORT;
    m_eIntersectType = TRIANGLE_INTERSECT;
    return Pick(kOrigin, kDirection, false);
}

bool ScenePick::PickRay(const NiPoint3& kOrigin, const NiPoint3& kDirection)
{
    m_ePickType = FIND_ALL;
    m_eSortType = SORT;
    m_eIntersectType = COLLISION_INTERSECT;
    return Pick(kOrigin, kDirection, false);
}

const PickResult* ScenePick::GetResult(uint32_t uiIndex) const
{
    return uiIndex < m_kResults.size() ? &m_kResults[uiIndex] : nullptr;
}

NiAVObject* ScenePick::GetResultObject(uint32_t uiIndex) const
{
    const PickResult* pkResult = GetResult(uiIndex);
    return pkResult ? pkResult->spObject.get() : nullptr;
}

float ScenePick::GetResultDistance(uint32_t uiIndex) const
{
    const PickResult* pkResult = GetResult(uiIndex);
    return pkResult ? pkResult->fDistance : -1.0f;
}

bool ScenePick::GetResultPoint(uint32_t uiIndex, NiPoint3& rkPoint) const
{
    const PickResult* pkResult = GetResult(uiIndex);
    if (!pkResult)
        return false;
    rkPoint = pkResult->kPoint;
    return true;
}

// True says only that the result exists. The normal is filled by box hits and by triangle hits
// with m_bReturnNormal on; otherwise it holds PickResult's default.
bool ScenePick::GetResultNormal(uint32_t uiIndex, NiPoint3& rkNormal) const
{
    const PickResult* pkResult = GetResult(uiIndex);
    if (!pkResult)
        return false;
    rkNormal = pkResult->kNormal;
    return true;
}

// Each axis narrows the interval of t inside the box, and an empty interval is a miss. For a box
// of half size 1 at 0 and a ray from x = -5 along +x, fW is 5, so the faces lie at 4 and 6; the
// result is 4 with normal (-1, 0, 0).
bool RayBoxSlabTest(const PickBox& kBox, const NiPoint3& kOrigin, const NiPoint3& kDirection, float& rfDistance,
                    NiPoint3& rkNormal)
{
    float fEnter = -3.4028235e38f;
    float fLeave = 3.4028235e38f;
    int iEnterAxis = 0;
    int iLeaveAxis = 0;
    const NiPoint3 kToCenter = kBox.kCenter.Subtract(kOrigin);
    for (int i = 0; i < 3; ++i)
    {
        const NiPoint3& kAxis = kBox.akAxis[i];
        const float fE = kDirection.Dot(kAxis);
        const float fW = kAxis.Dot(kToCenter);
        const float fH = kBox.afExtent[i];
        if (std::fabs(fE) > 1e-7f)
        {
            float fT1 = (fW + fH) / fE;
            float fT2 = (fW - fH) / fE;
            if (fT1 > fT2)
                std::swap(fT1, fT2);
            if (fT1 > fEnter)
            {
                fEnter = fT1;
                iEnterAxis = i;
            }
            if (fT2 < fLeave)
            {
                fLeave = fT2;
                iLeaveAxis = i;
            }
            if (fEnter > fLeave || fLeave < 0.0f)
                return false;
        }
        else if (std::fabs(fW) > fH)
        {
            // The ray runs parallel to these two faces, so it misses unless the origin lies
            // between them.
            return false;
        }
    }
    // From inside the box fEnter is not positive, and the exit face is reported instead.
    const bool bEntering = fEnter > 0.0f;
    rfDistance = bEntering ? fEnter : fLeave;
    rkNormal = kBox.akAxis[bEntering ? iEnterAxis : iLeaveAxis];
    // The normal is turned against the ray, so for an origin inside it points into the box.
    if (kDirection.Dot(rkNormal) > 0.0f)
        rkNormal = rkNormal.Scale(-1.0f);
    return true;
}

bool RaySphereTest(const NiPoint3& kCenter, float fRadius, const NiPoint3& kOrigin, const NiPoint3& kDirection,
                   float& rfDistance)
{
    const NiPoint3 kQ = kOrigin.Subtract(kCenter);
    const float fQSq = kQ.Dot(kQ);
    const float fOutside = fQSq - fRadius * fRadius;
    if (fOutside <= 0.0f)
    {
        rfDistance = 0.0f;
        return true;
    }
    const float fQD = kQ.Dot(kDirection);
    // From outside, a direction that does not head nearer to the centre cannot reach the sphere;
    // this also refuses a zero direction.
    if (fQD >= 0.0f)
        return false;
    // The quadratic |D|^2 t^2 + 2(Q.D)t + fOutside = 0 has a real root exactly when this holds,
    // for a direction of any length.
    if (kDirection.Dot(kDirection) * fOutside <= fQD * fQD)
    {
        rfDistance = std::sqrt(fQSq) - fRadius;
        return true;
    }
    return false;
}
