/*
 * Keeps a binary tree of oriented boxes over a triangle mesh and answers overlap, first-contact
 * and ray queries. Boxes are fitted once in model space and placed in the world on demand:
 * SetTransform raises a version number, and a node with a different one recomputes its box when a
 * query reaches it. Queries prune by boxes and send contacts through InvokeCallbacks, whose
 * positive result ends the search. When both trees split down to single triangles and no depth
 * limit is given, a flat array of axis-aligned bounds replaces the recursive descent. Leaves point
 * into a world vertex array that must match the transform.
 */
#include "engine/collision/NiTriangleTree.h"

#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiCollisionPairs.h"
#include "engine/collision/NiCollisionPicking.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiAVObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kLargest = 3.4028235e38f;
constexpr float kThird = 0.33333334f;

NiPoint3 TreeUnit(NiPoint3 kV)
{
    kV.Unitize();
    return kV;
}

// Box of the points around a centre along the axes: extents from the projections (the interval
// always holds 0) and the centre shifted to the interval's middle.
void FinishBox(NiOrientedBox& rkBox, const NiPoint3& kMean, const NiPoint3* const* apkPoints, uint32_t uiCount)
{
    float afLo[3] = {0, 0, 0}, afHi[3] = {0, 0, 0};
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiPoint3 kD = apkPoints[i]->Subtract(kMean);
        for (int k = 0; k < 3; ++k)
        {
            float q = kD.Dot(rkBox.m_akAxis[k]);
            afLo[k] = std::fmin(afLo[k], q);
            afHi[k] = std::fmax(afHi[k], q);
        }
    }
    rkBox.m_kCenter = kMean;
    for (int k = 0; k < 3; ++k)
    {
        // With projections from -1 to 3, the extent is 2 and the centre moves 1 along the axis.
        // This assumes unit axes at right angles to one another.
        rkBox.m_afExtent[k] = (afHi[k] - afLo[k]) * 0.5f;
        rkBox.m_kCenter.AddInPlace(rkBox.m_akAxis[k].Scale((afHi[k] + afLo[k]) * 0.5f));
    }
}

NiCollisionData* DataOf(NiAVObject* pkObject)
{
    // Null stands for a null object as well as for a collision object of another kind. The type
    // record is checked because static_cast checks nothing itself.
    if (pkObject == nullptr)
        return nullptr;
    NiCollisionObject* pkCollision = pkObject->GetCollisionObject();
    return IsKindOf(&NiCollisionData::ms_kTypeRecord, pkCollision) ? static_cast<NiCollisionData*>(pkCollision)
                                                                     : nullptr;
}

// ---- Moving-triangle first contact of two leaves (edge sweep) -----------------------------------

int SweptEdgeAgainstPlane(float dt, const NiPoint3& n, float d, const NiPoint3& w, const NiPoint3& E0,
                          const NiPoint3& E1, float afT[2], NiPoint3 akP[2])
{
    // The moving edge sweeps a parallelogram over the step, and its four sides are tested against
    // the plane: the edge at the start, the path of each end, and the edge at the end. g0, g1 and
    // h0, h1 are the signed offsets of the ends at time 0 and dt. n need not be unit length,
    // because only signs and ratios are used.
    NiPoint3 kMove = w.Scale(dt);
    float g0 = n.Dot(E0) - d, g1 = n.Dot(E1) - d;
    float h0 = n.Dot(E0.Add(kMove)) - d, h1 = n.Dot(E1.Add(kMove)) - d;
    int iCount = 0;
    auto Add = [&](float t, const NiPoint3& p) {
        afT[iCount] = t;
        akP[iCount] = p;
        ++iCount;
    };
    auto Pair = [&](float ta, const NiPoint3& pa, float tb, const NiPoint3& pb) {
        afT[0] = ta;
        akP[0] = pa;
        afT[1] = tb;
        akP[1] = pb;
        return 2;
    };
    if (g0 * g1 <= 0.0f)
    {
        // A side lying wholly in the plane has no single crossing, so its two ends are returned at
        // once, replacing anything collected so far.
        if (g0 == 0.0f && g1 == 0.0f)
            return Pair(0.0f, E0, 0.0f, E1);
        // Offsets of opposite sign, or with just one zero, differ, so the divisor is not zero. g0
        // = 3 and g1 = -1 put the crossing 3/4 of the way from E0 to E1.
        Add(0.0f, E0.Add(E1.Subtract(E0).Scale(g0 / (g0 - g1))));
    }
    if (g0 * h0 <= 0.0f)
    {
        if (g0 == 0.0f && h0 == 0.0f)
            return Pair(0.0f, E0, dt, E0.Add(kMove));
        float t = dt * g0 / (g0 - h0);
        Add(t, E0.Add(w.Scale(t)));
    }
    // The count is checked from here on, since the output arrays hold two entries and the sides
    // above may have filled them.
    if (iCount < 2 && g1 * h1 <= 0.0f)
    {
        if (g1 == 0.0f && h1 == 0.0f)
            return Pair(0.0f, E1, dt, E1.Add(kMove));
        float t = dt * g1 / (g1 - h1);
        Add(t, E1.Add(w.Scale(t)));
    }
    if (iCount < 2 && h0 * h1 <= 0.0f)
    {
        if (h0 == 0.0f && h1 == 0.0f)
            return Pair(dt, E0.Add(kMove), dt, E1.Add(kMove));
        Add(dt, E0.Add(kMove).Add(E1.Subtract(E0).Scale(h0 / (h0 - h1))));
    }
    if (iCount == 0)
        return 0;
    if (iCount == 1)
    {
        // A lone crossing is copied, so the caller can interpolate between two entries without a
        // special case.
        afT[1] = afT[0];
        akP[1] = akP[0];
    }
    else if (afT[1] < afT[0])
    {
        std::swap(afT[0], afT[1]);
        std::swap(akP[0], akP[1]);
    }
    return 2;
}

// The two crossing points bound a path in the triangle's plane, followed in barycentric
// coordinates, where a negative value means outside. If the path starts inside, its first time
// counts; otherwise the point where it comes in is interpolated. A touch returns true even when
// rfBest already holds an earlier time, and rfBest and rkBest change only for a better one.
bool EdgeAgainstTriangle(const NiPoint3& E0, const NiPoint3& E1, NiPoint3* const apkQ[3], const NiPoint3& n, float d,
                         const NiPoint3& w, float dt, float& rfBest, NiPoint3& rkBest)
{
    float afT[2];
    NiPoint3 akP[2];
    if (SweptEdgeAgainstPlane(dt, n, d, w, E0, E1, afT, akP) == 0)
        return false;
    float a[3], b[3];
    BarycentricCoordinates(*apkQ[0], *apkQ[1], *apkQ[2], akP[0], a);
    BarycentricCoordinates(*apkQ[0], *apkQ[1], *apkQ[2], akP[1], b);
    int iOut = a[0] < 0.0f ? 0 : (a[1] < 0.0f ? 1 : (a[2] < 0.0f ? 2 : -1));
    if (iOut < 0)
    {
        if (afT[0] < rfBest)
        {
            rfBest = afT[0];
            rkBest = akP[0];
        }
        return true;
    }
    if (b[iOut] < 0.0f)
        return false;
    // s is where the negative coordinate reaches zero. a = -1 and b = 3 give s = -1 / -4 = 0.25,
    // so the time is 0.75 of afT[0] plus 0.25 of afT[1]. A negative value in another coordinate
    // there means the path crosses the edge's line outside the triangle.
    float s = a[iOut] / (a[iOut] - b[iOut]);
    for (int k = 0; k < 3; ++k)
    {
        if (k != iOut && (1.0f - s) * a[k] + s * b[k] < 0.0f)
            return false;
    }
    float ts = (1.0f - s) * afT[0] + s * afT[1];
    if (ts < rfBest)
    {
        rfBest = ts;
        rkBest = akP[0].Scale(1.0f - s).Add(akP[1].Scale(s));
    }
    return true;
}

// w is the velocity of P relative to Q, so Q is treated as fixed and the point found is in Q's
// frame. All three calls run before their results are combined, since a short-circuit would stop
// at the first touching edge and could miss an earlier time.
bool EdgesAgainstTriangle(NiPoint3* const apkP[3], NiPoint3* const apkQ[3], const NiPoint3& w, float dt,
                          float& rfBest, NiPoint3& rkBest)
{
    NiPoint3 n = apkQ[1]->Subtract(*apkQ[0]).Cross(apkQ[2]->Subtract(*apkQ[0]));
    float d = n.Dot(*apkQ[0]);
    bool b0 = EdgeAgainstTriangle(*apkP[0], *apkP[1], apkQ, n, d, w, dt, rfBest, rkBest);
    bool b1 = EdgeAgainstTriangle(*apkP[0], *apkP[2], apkQ, n, d, w, dt, rfBest, rkBest);
    bool b2 = EdgeAgainstTriangle(*apkP[1], *apkP[2], apkQ, n, d, w, dt, rfBest, rkBest);
    return b0 || b1 || b2;
}
} // namespace

void NiTrianglePick::SortHits()
{
    // The comparison reads both hits, so the list must hold no null entries by now. Stable sorting
    // leaves hits with equal fT in their existing order.
    std::stable_sort(kHits.begin(), kHits.end(),
                     [](const std::unique_ptr<PickHit>& a, const std::unique_ptr<PickHit>& b) { return a->fT < b->fT; });
}

// ---- Nodes --------------------------------------------------------------------------------------

void NiTriangleTreeNode::UpdateWorldBox(const NiTransform3D& kTransform, uint32_t uiVersion)
{
    // A matching version means the box already fits this transform. This relies on the version
    // changing with each new transform, as it does in SetTransform.
    if (m_uiVersion == uiVersion)
        return;
    PlaceOrientedBox(m_kModel, kTransform, m_kWorld);
    m_uiVersion = uiVersion;
}

// The pairwise node queries start here: both world boxes are brought up to date before they are
// read, then tested as they move over this tree's time step. False lets the caller drop the pair
// with all that lies below it.
bool NiTriangleTreeNode::PairPrelude(NiTriangleTreeNode* pkOther, NiAVObject*, NiAVObject*, uint32_t uiVersion0,
                                     uint32_t uiVersion1)
{
    if (pkOther == nullptr)
        return false;
    UpdateWorldBox(m_pkTree->GetTransform(), uiVersion0);
    pkOther->UpdateWorldBox(pkOther->m_pkTree->GetTransform(), uiVersion1);
    return MovingBoxesOverlap(m_pkTree->GetTimeStep(), m_kWorld, m_pkTree->GetVelocity(), pkOther->m_kWorld,
                              pkOther->m_pkTree->GetVelocity());
}

// Reports a contact between the boxes themselves, for searches that a depth limit or an unsplit
// node keeps from reaching triangles. Callers run PairPrelude first, so the world boxes are
// current and have passed its overlap test. rbCollided is set once contact is found, whatever the
// callbacks return.
int32_t NiTriangleTreeNode::BoxContact(NiTriangleTreeNode* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                       NiAVObject* pkObject0, NiAVObject* pkObject1, bool& rbCollided)
{
    NiCollisionReport kReport;
    kReport.pkRoot0 = pkRoot0;
    kReport.pkRoot1 = pkRoot1;
    kReport.pkObject0 = pkObject0;
    kReport.pkObject1 = pkObject1;
    const NiPoint3& kV0 = m_pkTree->GetVelocity();
    const NiPoint3& kV1 = pkOther->m_pkTree->GetVelocity();
    const NiPoint3 kMidpoint = m_kWorld.m_kCenter.Add(pkOther->m_kWorld.m_kCenter).Scale(0.5f);
    if (kV0.Equals(NiPoint3::ZERO) && kV1.Equals(NiPoint3::ZERO))
    {
        kReport.fTime = 0.0f;
        kReport.kPoint = kMidpoint;
    }
    else
    {
        bool bPoint = false;
        if (!MovingBoxesFirstContact(m_pkTree->GetTimeStep(), m_kWorld, kV0, pkOther->m_kWorld, kV1, kReport.fTime,
                                     kReport.kPoint, bPoint))
            return 0;
        // Overlapping at the start of the step: the midpoint of the box centres, as at rest.
        if (!bPoint)
            kReport.kPoint = kMidpoint;
    }
    rbCollided = true;
    kReport.kNormal0 = OrientedBoxNormalAt(m_kWorld, kReport.kPoint);
    kReport.kNormal1 = OrientedBoxNormalAt(pkOther->m_kWorld, kReport.kPoint);
    return NiTriangleTree::InvokeCallbacks(kReport);
}

// The vertex pointers go into the world array while the box is fitted to the model positions, so
// the world array must keep its address as long as the leaf lives. Triangle 2 uses list entries 6
// to 8.
NiTriangleTreeLeaf::NiTriangleTreeLeaf(NiTriangleTree* pkTree, const uint16_t* pusList, const NiPoint3* pkModel,
                                       NiPoint3* pkWorld, uint16_t usTriangle)
    : NiTriangleTreeNode(pkTree)
{
    const uint16_t* pusTri = pusList + 3u * usTriangle;
    const NiPoint3* apkModel[3];
    for (int k = 0; k < 3; ++k)
    {
        m_apkVertex[k] = &pkWorld[pusTri[k]];
        apkModel[k] = &pkModel[pusTri[k]];
    }
    NiPoint3 kCenter = apkModel[0]->Add(*apkModel[1]).Add(*apkModel[2]).Scale(kThird);
    NiPoint3 kE0 = apkModel[1]->Subtract(*apkModel[0]);
    NiPoint3 kE1 = apkModel[2]->Subtract(*apkModel[0]);
    // The first axis follows edge 0, and the second is what remains of edge 1 once its part along
    // the first is removed. Edges (2, 0, 0) and (3, 4, 0) give (1, 0, 0) and, from the remainder
    // (0, 4, 0), (0, 1, 0). The third is the face normal.
    m_kModel.m_akAxis[0] = TreeUnit(kE0);
    m_kModel.m_akAxis[1] = TreeUnit(kE1.Subtract(m_kModel.m_akAxis[0].Scale(kE1.Dot(m_kModel.m_akAxis[0]))));
    m_kModel.m_akAxis[2] = m_kModel.m_akAxis[0].Cross(m_kModel.m_akAxis[1]);
    FinishBox(m_kModel, kCenter, apkModel, 3);
    m_kWorld = m_kModel;
}

// Box overlap is enough for a yes here; triangles are not tested. A leaf can go no deeper, so only
// the other tree is descended and only iDepth1 counts down. It stops at exactly 0, so a negative
// depth means no limit.
bool NiTriangleTreeLeaf::TestCollision(NiTriangleTreeNode* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1,
                                       int32_t iDepth0, int32_t iDepth1, uint32_t uiVersion0, uint32_t uiVersion1)
{
    if (!PairPrelude(pkOther, pkObject0, pkObject1, uiVersion0, uiVersion1))
        return false;
    if (pkOther->IsLeaf() || iDepth1 == 0)
        return true;
    NiTriangleTreeBranch* pkBranch = static_cast<NiTriangleTreeBranch*>(pkOther);
    if (!pkBranch->HasChildren())
        return true;
    return TestCollision(pkBranch->GetFirst(), pkObject0, pkObject1, iDepth0, iDepth1 - 1, uiVersion0, uiVersion1) ||
           TestCollision(pkBranch->GetSecond(), pkObject0, pkObject1, iDepth0, iDepth1 - 1, uiVersion0, uiVersion1);
}

// A leaf meeting a branch walks the branch's children, or settles for a box contact when the depth
// is used up or the branch is unsplit. Zero means keep searching, and the first positive callback
// result is passed straight up.
int32_t NiTriangleTreeLeaf::FindCollisions(NiTriangleTreeNode* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                           NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0,
                                           int32_t iDepth1, uint32_t uiVersion0, uint32_t uiVersion1, bool& rbCollided)
{
    if (!PairPrelude(pkOther, pkObject0, pkObject1, uiVersion0, uiVersion1))
        return 0;
    if (!pkOther->IsLeaf())
    {
        NiTriangleTreeBranch* pkBranch = static_cast<NiTriangleTreeBranch*>(pkOther);
        if (iDepth1 != 0 && pkBranch->HasChildren())
        {
            for (NiTriangleTreeNode* pkChild : {pkBranch->GetFirst(), pkBranch->GetSecond()})
            {
                int32_t iResult = FindCollisions(pkChild, pkRoot0, pkRoot1, pkObject0, pkObject1, iDepth0,
                                                 iDepth1 - 1, uiVersion0, uiVersion1, rbCollided);
                if (iResult > 0)
                    return iResult;
            }
            return 0;
        }
        return BoxContact(pkOther, pkRoot0, pkRoot1, pkObject0, pkObject1, rbCollided);
    }
    // Depths are tested for 0 before being lowered, so one that began at 0 or more never turns
    // negative on the way down. The sign still tells whether a limit was given.
    if (iDepth0 >= 0 || iDepth1 >= 0)
        return BoxContact(pkOther, pkRoot0, pkRoot1, pkObject0, pkObject1, rbCollided);

    // Triangle-level contact by the edge sweep.
    NiTriangleTreeLeaf* pkLeaf = static_cast<NiTriangleTreeLeaf*>(pkOther);
    float dt = m_pkTree->GetTimeStep();
    const NiPoint3& kV0 = m_pkTree->GetVelocity();
    const NiPoint3& kV1 = pkLeaf->m_pkTree->GetVelocity();
    float t0 = kLargest, t1 = kLargest;
    NiPoint3 p0, p1;
    // Each triangle in turn is held still while the other's edges sweep past with the relative
    // velocity. Both directions are needed, since a vertex of either triangle may be what strikes
    // the other's face.
    bool b0 = EdgesAgainstTriangle(m_apkVertex, pkLeaf->m_apkVertex, kV0.Subtract(kV1), dt, t0, p0);
    bool b1 = EdgesAgainstTriangle(pkLeaf->m_apkVertex, m_apkVertex, kV1.Subtract(kV0), dt, t1, p1);
    NiCollisionReport kReport;
    if (b0 && !(b1 && t1 < t0))
    {
        kReport.fTime = t0;
        // p0 was found with triangle 1 held still, so triangle 1's own travel up to t0 is added to
        // bring the point into world space.
        kReport.kPoint = p0.Add(kV1.Scale(t0));
    }
    else if (b1)
    {
        kReport.fTime = t1;
        kReport.kPoint = p1.Add(kV0.Scale(t1));
    }
    else
    {
        return 0;
    }
    rbCollided = true;
    kReport.pkRoot0 = pkRoot0;
    kReport.pkRoot1 = pkRoot1;
    kReport.pkObject0 = pkObject0;
    kReport.pkObject1 = pkObject1;
    kReport.ppkTriangle0 = m_apkVertex;
    kReport.ppkTriangle1 = pkLeaf->m_apkVertex;
    kReport.kNormal0 = OrientedBoxNormalAt(m_kWorld, kReport.kPoint);
    kReport.kNormal1 = OrientedBoxNormalAt(pkLeaf->m_kWorld, kReport.kPoint);
    return NiTriangleTree::InvokeCallbacks(kReport);
}

// Hits are stored and 0 is returned, so the ray goes on to gather hits from the rest of the tree
// instead of stopping at the first. Ordering them is left to SortHits.
int32_t NiTriangleTreeLeaf::Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTrianglePick& kPick,
                                 bool& rbHit, NiAVObject* pkObject, uint32_t uiVersion)
{
    UpdateWorldBox(m_pkTree->GetTransform(), uiVersion);
    NiPoint3 kPoint;
    float t, u, v;
    if (!IntersectRayTriangle(kOrigin, kDirection, *m_apkVertex[0], *m_apkVertex[1], *m_apkVertex[2],
                              kPick.bFrontOnly, kPoint, t, u, v))
        return 0;
    rbHit = true;
    auto spHit = std::make_unique<PickHit>();
    spHit->spTarget = pkObject;
    spHit->kPoint = kPoint;
    spHit->fT = t;
    if (kPick.bNormals)
        spHit->kNormal = TreeUnit(m_apkVertex[1]->Subtract(*m_apkVertex[0]).Cross(m_apkVertex[2]->Subtract(*m_apkVertex[0])));
    // The raw pointer stays good after the move below, because moving a unique_ptr hands over the
    // same hit; kPick.kHits owns it from then on.
    kPick.pkLastHit = spHit.get();
    auto itEmpty = std::find(kPick.kHits.begin(), kPick.kHits.end(), nullptr);
    if (itEmpty != kPick.kHits.end())
        *itEmpty = std::move(spHit);
    else
        kPick.kHits.push_back(std::move(spHit));
    return 0;
}

// ---- Branches -----------------------------------------------------------------------------------

struct NiTriangleTreeBranch::BuildData
{
    // Shared by the whole recursive build and gone once the root branch is constructed. kArea and
    // kCentroid are indexed by triangle number, not by list position, so partitioning never has to
    // move them.
    const uint16_t* pusList;
    const NiPoint3* pkModel;
    NiPoint3* pkWorld;
    int32_t iLeafThreshold;
    std::vector<float> kArea;
    std::vector<NiPoint3> kCentroid;
    const NiPoint3& Vertex(uint32_t uiTriangle, int k) const { return pkModel[pusList[3u * uiTriangle + k]]; }
};

// Prepares the tables for the root branch; Build then makes the nodes below it with the other
// constructor. Build's range includes both ends, so a count of 0 would wrap round in usTriangles -
// 1u. The tree turns counts below 2 into a leaf instead.
NiTriangleTreeBranch::NiTriangleTreeBranch(NiTriangleTree* pkTree, uint16_t usTriangles, const uint16_t* pusList,
                                           const NiPoint3* pkModel, NiPoint3* pkWorld, int32_t iLeafThreshold)
    : NiTriangleTreeNode(pkTree)
{
    BuildData kData{pusList, pkModel, pkWorld, iLeafThreshold, {}, {}};
    kData.kArea.resize(usTriangles);
    kData.kCentroid.resize(usTriangles);
    for (uint32_t i = 0; i < usTriangles; ++i)
    {
        const NiPoint3& p0 = kData.Vertex(i, 0);
        const NiPoint3& p1 = kData.Vertex(i, 1);
        const NiPoint3& p2 = kData.Vertex(i, 2);
        kData.kArea[i] = 0.5f * p1.Subtract(p0).Cross(p2.Subtract(p0)).Length();
        kData.kCentroid[i] = p0.Add(p1).Add(p2).Scale(kThird);
    }
    std::vector<uint32_t> kInput(usTriangles), kOutput(usTriangles);
    for (uint32_t i = 0; i < usTriangles; ++i)
        kInput[i] = i;
    Build(kData, 0, usTriangles - 1u, kInput.data(), kOutput.data());
}

NiTriangleTreeBranch::~NiTriangleTreeBranch()
{
    // A branch owns its children.
    delete m_pkFirst;
    delete m_pkSecond;
}

// Fits the box to list entries uiStart to uiEnd, both included. The axes are eigenvectors of the
// area-weighted spread of the surface, so many small triangles do not outweigh a few large ones.
// FinishBox then sizes the box to the vertices.
void NiTriangleTreeBranch::Fit(const BuildData& kData, uint32_t uiStart, uint32_t uiEnd, const uint32_t* puiInput)
{
    double fW = 0.0;
    NiPoint3 kWeighted;
    for (uint32_t i = uiStart; i <= uiEnd; ++i)
    {
        uint32_t t = puiInput[i];
        fW += kData.kArea[t];
        kWeighted.AddInPlace(kData.kCentroid[t].Scale(kData.kArea[t]));
    }
    // All triangles of zero area: the plain mean of the centroids.
    NiPoint3 kMean;
    if (fW > 0.0)
    {
        kMean = kWeighted.Scale(static_cast<float>(1.0 / fW));
    }
    else
    {
        for (uint32_t i = uiStart; i <= uiEnd; ++i)
            kMean.AddInPlace(kData.kCentroid[puiInput[i]]);
        kMean.ScaleInPlace(1.0f / static_cast<float>(uiEnd - uiStart + 1));
    }
    NiMatrix3x3 kC;
    if (fW > 0.0)
    {
        double c[3][3] = {};
        for (uint32_t i = uiStart; i <= uiEnd; ++i)
        {
            uint32_t t = puiInput[i];
            // Each triangle adds its three vertices and its centroid, weighted by its area. Those
            // four points average to the centroid, so the samples have kMean as their mean, and
            // dividing by 4 * fW and subtracting m[j] * m[k] gives their covariance.
            const NiPoint3* apkP[4] = {&kData.Vertex(t, 0), &kData.Vertex(t, 1), &kData.Vertex(t, 2),
                                       &kData.kCentroid[t]};
            for (const NiPoint3* pkP : apkP)
            {
                const float v[3] = {pkP->x, pkP->y, pkP->z};
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 3; ++k)
                        c[j][k] += kData.kArea[t] * v[j] * v[k];
            }
        }
        const float m[3] = {kMean.x, kMean.y, kMean.z};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                kC.m_afEntry[j][k] = static_cast<float>(c[j][k] / (4.0 * fW)) - m[j] * m[k];
    }
    float afValues[3];
    NiMatrix3x3 kVectors;
    kC.EigenSolve(afValues, kVectors);
    for (int k = 0; k < 3; ++k)
        m_kModel.m_akAxis[k] = NiPoint3(kVectors.m_afEntry[k][0], kVectors.m_afEntry[k][1], kVectors.m_afEntry[k][2]);
    std::vector<const NiPoint3*> kPoints;
    kPoints.reserve(3u * (uiEnd - uiStart + 1));
    for (uint32_t i = uiStart; i <= uiEnd; ++i)
        for (int k = 0; k < 3; ++k)
            kPoints.push_back(&kData.Vertex(puiInput[i], k));
    FinishBox(m_kModel, kMean, kPoints.data(), static_cast<uint32_t>(kPoints.size()));
    m_kWorld = m_kModel;
}

// Splits by the side of the box centre on which each centroid falls, trying the box axes in turn
// until one leaves triangles on both sides. Front triangles fill the output from the start, the
// others from the end backwards, and the index of the last front one is returned. In range 4 to 7
// with entries 4 and 6 in front, slots 4 and 5 hold them, the others land in 7 and 6, and 5 is
// returned.
uint32_t NiTriangleTreeBranch::Partition(const BuildData& kData, uint32_t uiStart, uint32_t uiEnd,
                                         const uint32_t* puiInput, uint32_t* puiOutput) const
{
    uint32_t uiMid = (uiStart + uiEnd) / 2;
    for (int k = 0; k < 3; ++k)
    {
        uint32_t uiFront = uiStart, uiBack = uiEnd;
        bool bAnyFront = false, bAnyBack = false;
        for (uint32_t i = uiStart; i <= uiEnd; ++i)
        {
            float s = kData.kCentroid[puiInput[i]].Subtract(m_kModel.m_kCenter).Dot(m_kModel.m_akAxis[k]);
            // A centroid exactly on the plane goes by list position, so triangles sharing one
            // centroid can still be divided.
            bool bFront = s > 0.0f || (s == 0.0f && i <= uiMid);
            if (bFront)
            {
                puiOutput[uiFront++] = puiInput[i];
                bAnyFront = true;
            }
            else
            {
                puiOutput[uiBack--] = puiInput[i];
                bAnyBack = true;
            }
        }
        if (bAnyFront && bAnyBack)
            return uiFront - 1;
    }
    // No axis divided the triangles, so the list is cut in half as it stands. With two or more
    // triangles uiMid is below uiEnd, so neither part is empty.
    for (uint32_t i = uiStart; i <= uiEnd; ++i)
        puiOutput[i] = puiInput[i];
    return uiMid;
}

void NiTriangleTreeBranch::Build(BuildData& kData, uint32_t uiStart, uint32_t uiEnd, uint32_t* puiInput,
                                 uint32_t* puiOutput)
{
    // Partition reads the centre and axes set by Fit, so the fit comes first.
    Fit(kData, uiStart, uiEnd, puiInput);
    // The difference is one less than the triangle count: with a threshold of 4, a node of 4
    // triangles stays whole (3 < 4) and one of 5 is split. A threshold of 1 or less splits down to
    // single triangles, and the signed cast lets it be negative.
    if (static_cast<int64_t>(uiEnd - uiStart) < kData.iLeafThreshold)
        return;
    uint32_t f = Partition(kData, uiStart, uiEnd, puiInput, puiOutput);
    if (f > uiStart)
    {
        NiTriangleTreeBranch* pkChild = new NiTriangleTreeBranch(m_pkTree);
        m_pkFirst = pkChild;
        // The arrays change roles: this level's output is the child's input, and the child
        // overwrites puiInput. It touches only its own range uiStart to f, so the entries from f +
        // 1 on are intact for the second child.
        pkChild->Build(kData, uiStart, f, puiOutput, puiInput);
    }
    else
    {
        m_pkFirst = new NiTriangleTreeLeaf(m_pkTree, kData.pusList, kData.pkModel, kData.pkWorld,
                                           static_cast<uint16_t>(puiOutput[uiStart]));
    }
    if (uiEnd == f + 1)
    {
        m_pkSecond = new NiTriangleTreeLeaf(m_pkTree, kData.pusList, kData.pkModel, kData.pkWorld,
                                            static_cast<uint16_t>(puiOutput[uiEnd]));
    }
    else
    {
        NiTriangleTreeBranch* pkChild = new NiTriangleTreeBranch(m_pkTree);
        m_pkSecond = pkChild;
        pkChild->Build(kData, f + 1, uiEnd, puiOutput, puiInput);
    }
}

// Descends both trees together while both are branches, and only this one once the other is a
// leaf. The answer is yes as soon as overlapping boxes can't be refined further, because of a
// depth of 0 or an unsplit branch on either side.
bool NiTriangleTreeBranch::TestCollision(NiTriangleTreeNode* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1,
                                         int32_t iDepth0, int32_t iDepth1, uint32_t uiVersion0, uint32_t uiVersion1)
{
    if (!PairPrelude(pkOther, pkObject0, pkObject1, uiVersion0, uiVersion1))
        return false;
    if (iDepth0 == 0 || iDepth1 == 0 || !HasChildren())
        return true;
    if (pkOther->IsLeaf())
    {
        return m_pkFirst->TestCollision(pkOther, pkObject0, pkObject1, iDepth0 - 1, iDepth1, uiVersion0, uiVersion1) ||
               m_pkSecond->TestCollision(pkOther, pkObject0, pkObject1, iDepth0 - 1, iDepth1, uiVersion0, uiVersion1);
    }
    NiTriangleTreeBranch* pkBranch = static_cast<NiTriangleTreeBranch*>(pkOther);
    if (!pkBranch->HasChildren())
        return true;
    for (NiTriangleTreeNode* pkMine : {m_pkFirst, m_pkSecond})
        for (NiTriangleTreeNode* pkTheirs : {pkBranch->m_pkFirst, pkBranch->m_pkSecond})
            if (pkMine->TestCollision(pkTheirs, pkObject0, pkObject1, iDepth0 - 1, iDepth1 - 1, uiVersion0, uiVersion1))
                return true;
    return false;
}

// Unlike TestCollision, this goes down its own tree alone and hands pkOther on whole; a leaf at
// the bottom then descends the other tree. Leaf pairs are thus visited in order of this tree's
// leaves first and the other's second.
int32_t NiTriangleTreeBranch::FindCollisions(NiTriangleTreeNode* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                             NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0,
                                             int32_t iDepth1, uint32_t uiVersion0, uint32_t uiVersion1,
                                             bool& rbCollided)
{
    if (!PairPrelude(pkOther, pkObject0, pkObject1, uiVersion0, uiVersion1))
        return 0;
    if (iDepth0 == 0 || iDepth1 == 0 || !HasChildren())
        return BoxContact(pkOther, pkRoot0, pkRoot1, pkObject0, pkObject1, rbCollided);
    for (NiTriangleTreeNode* pkChild : {m_pkFirst, m_pkSecond})
    {
        int32_t iResult = pkChild->FindCollisions(pkOther, pkRoot0, pkRoot1, pkObject0, pkObject1, iDepth0 - 1,
                                                  iDepth1, uiVersion0, uiVersion1, rbCollided);
        if (iResult > 0)
            return iResult;
    }
    return 0;
}

int32_t NiTriangleTreeBranch::Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTrianglePick& kPick,
                                   bool& rbHit, NiAVObject* pkObject, uint32_t uiVersion)
{
    UpdateWorldBox(m_pkTree->GetTransform(), uiVersion);
    if (!RayHitsOrientedBox(m_kWorld, kOrigin, kDirection))
        return 0;
    for (NiTriangleTreeNode* pkChild : {m_pkFirst, m_pkSecond})
    {
        // The check covers a branch that the threshold left whole.
        if (pkChild == nullptr)
            continue;
        int32_t iResult = pkChild->Pick(kOrigin, kDirection, kPick, rbHit, pkObject, uiVersion);
        if (iResult > 0)
            return iResult;
    }
    return 0;
}

// ---- Tree ---------------------------------------------------------------------------------------

NiTriangleTree::NiTriangleTree(uint16_t usTriangles, const uint16_t* pusList, const NiPoint3* pkModel,
                               NiPoint3* pkWorld, int32_t iLeafThreshold)
{
    // A count of 0 also takes the leaf path, and the leaf reads triangle 0, so the list must hold
    // at least one triangle.
    if (usTriangles < 2)
        m_pkRoot = new NiTriangleTreeLeaf(this, pusList, pkModel, pkWorld, 0);
    else
        m_pkRoot = new NiTriangleTreeBranch(this, usTriangles, pusList, pkModel, pkWorld, iLeafThreshold);
    uint32_t uiNodes = 0;
    m_bFullySplit = CountSplitNodes(m_pkRoot, uiNodes);
    // The flat walk ends in pairs of leaves, so it needs a tree whose branches all have children;
    // other trees are searched by recursion. Reserving the counted size keeps the arrays from
    // moving while they fill.
    if (m_bFullySplit)
    {
        m_kWalkNodes.reserve(uiNodes);
        m_kWalkObjects.reserve(uiNodes);
        m_kModelBounds.reserve(uiNodes);
        AddWalkNodes(m_pkRoot, pkModel, pkWorld);
    }
}

namespace
{
// The axis-aligned bounds of an oriented box: its centre, and per world axis the sum of the
// box's half-extents along that axis.
void BoundBox(const NiOrientedBox& kBox, float afCenter[3], float afHalf[3])
{
    const NiPoint3* akAxis = kBox.m_akAxis;
    const float e0 = std::fabs(kBox.m_afExtent[0]), e1 = std::fabs(kBox.m_afExtent[1]),
                e2 = std::fabs(kBox.m_afExtent[2]);
    afCenter[0] = kBox.m_kCenter.x;
    afCenter[1] = kBox.m_kCenter.y;
    afCenter[2] = kBox.m_kCenter.z;
    afHalf[0] = std::fabs(akAxis[0].x) * e0 + std::fabs(akAxis[1].x) * e1 + std::fabs(akAxis[2].x) * e2;
    afHalf[1] = std::fabs(akAxis[0].y) * e0 + std::fabs(akAxis[1].y) * e1 + std::fabs(akAxis[2].y) * e2;
    afHalf[2] = std::fabs(akAxis[0].z) * e0 + std::fabs(akAxis[1].z) * e1 + std::fabs(akAxis[2].z) * e2;
}
} // namespace

// Writes the nodes in preorder: a first child comes right after its parent, and uiSecond holds the
// index of the other. 0 marks a leaf, since index 0 is the root and nobody's child. A root with a
// leaf and a branch of two leaves gives root 0, leaf 1, branch 2, leaves 3 and 4; the root's
// uiSecond is 2 and the branch's is 4.
void NiTriangleTree::AddWalkNodes(NiTriangleTreeNode* pkNode, const NiPoint3* pkModel, const NiPoint3* pkWorld)
{
    const uint32_t uiIndex = static_cast<uint32_t>(m_kWalkNodes.size());
    m_kWalkNodes.push_back(WalkNode{});
    m_kWalkObjects.push_back(pkNode);
    m_kModelBounds.push_back(ModelBounds{});
    if (pkNode->IsLeaf())
    {
        auto* pkLeaf = static_cast<NiTriangleTreeLeaf*>(pkNode);
        ModelBounds& rkBounds = m_kModelBounds[uiIndex];
        for (int k = 0; k < 3; ++k)
        {
            rkBounds.afLow[k] = kLargest;
            rkBounds.afHigh[k] = -kLargest;
        }
        for (NiPoint3* pkVertex : pkLeaf->m_apkVertex)
        {
            // A leaf keeps only world addresses, so the distance from the start of the world array
            // gives back the vertex index. pkWorld must be the array the leaves were built with.
            const NiPoint3& kPoint = pkModel[pkVertex - pkWorld];
            const float afPoint[3] = {kPoint.x, kPoint.y, kPoint.z};
            for (int k = 0; k < 3; ++k)
            {
                rkBounds.afLow[k] = std::min(rkBounds.afLow[k], afPoint[k]);
                rkBounds.afHigh[k] = std::max(rkBounds.afHigh[k], afPoint[k]);
            }
        }
    }
    else
    {
        auto* pkBranch = static_cast<NiTriangleTreeBranch*>(pkNode);
        AddWalkNodes(pkBranch->GetFirst(), pkModel, pkWorld);
        const uint32_t uiSecond = static_cast<uint32_t>(m_kWalkNodes.size());
        m_kWalkNodes[uiIndex].uiSecond = uiSecond;
        AddWalkNodes(pkBranch->GetSecond(), pkModel, pkWorld);
        // References are taken only now, because the recursive calls append to the same vectors
        // and an append may move the elements.
        const ModelBounds& kFirst = m_kModelBounds[uiIndex + 1];
        const ModelBounds& kSecondBounds = m_kModelBounds[uiSecond];
        ModelBounds& rkBounds = m_kModelBounds[uiIndex];
        for (int k = 0; k < 3; ++k)
        {
            rkBounds.afLow[k] = std::min(kFirst.afLow[k], kSecondBounds.afLow[k]);
            rkBounds.afHigh[k] = std::max(kFirst.afHigh[k], kSecondBounds.afHigh[k]);
        }
    }
    PlaceBounds(uiIndex, pkNode->m_kWorld, m_kWalkNodes[uiIndex]);
    m_kWalkNodes[uiIndex].uiVersion = pkNode->m_uiVersion;
}

// Combines two enclosures of the same triangles, the bounds of the oriented box and the
// transformed model bounds, and stores what they share. From 0 to 4 and 1 to 5 it keeps 1 to 4:
// centre 2.5, half size 1.5.
void NiTriangleTree::PlaceBounds(uint32_t uiIndex, const NiOrientedBox& kWorldBox, WalkNode& rkWalk) const
{
    float afCenter[3], afHalf[3];
    BoundBox(kWorldBox, afCenter, afHalf);
    // The model bounds placed: the centre moved, and per world axis the half sizes of the turned
    // and scaled bounds.
    const ModelBounds& kModel = m_kModelBounds[uiIndex];
    const NiPoint3 kModelCenter((kModel.afLow[0] + kModel.afHigh[0]) * 0.5f, (kModel.afLow[1] + kModel.afHigh[1]) * 0.5f,
                                (kModel.afLow[2] + kModel.afHigh[2]) * 0.5f);
    const float afModelHalf[3] = {(kModel.afHigh[0] - kModel.afLow[0]) * 0.5f,
                                  (kModel.afHigh[1] - kModel.afLow[1]) * 0.5f,
                                  (kModel.afHigh[2] - kModel.afLow[2]) * 0.5f};
    const NiPoint3 kPlaced = m_kTransform.TransformPoint(kModelCenter);
    const float afPlaced[3] = {kPlaced.x, kPlaced.y, kPlaced.z};
    const float fScale = std::fabs(m_kTransform.m_fScale);
    const float(&m)[3][3] = m_kTransform.m_kRotate.m_afEntry;
    for (int k = 0; k < 3; ++k)
    {
        // Absolute values of the rotation row add up the farthest reach of the turned bounds on
        // this world axis; a negative scale counts by its size.
        const float fHalf = fScale * (std::fabs(m[k][0]) * afModelHalf[0] + std::fabs(m[k][1]) * afModelHalf[1] +
                                      std::fabs(m[k][2]) * afModelHalf[2]);
        // Both bounds hold the node's triangles: the walk keeps the part they share.
        const float fLow = std::max(afCenter[k] - afHalf[k], afPlaced[k] - fHalf);
        // If rounding leaves the two ranges without overlap, the result shrinks to a point at fLow
        // instead of getting a negative half size.
        const float fHigh = std::max(fLow, std::min(afCenter[k] + afHalf[k], afPlaced[k] + fHalf));
        rkWalk.afCenter[k] = (fLow + fHigh) * 0.5f;
        rkWalk.afHalf[k] = (fHigh - fLow) * 0.5f;
    }
}

void NiTriangleTree::RefreshBounds(uint32_t uiIndex)
{
    WalkNode& kWalk = m_kWalkNodes[uiIndex];
    NiTriangleTreeNode* pkNode = m_kWalkObjects[uiIndex];
    // The oriented box is placed first because PlaceBounds takes it as input. Storing the version
    // marks the entry as current until the transform changes again.
    pkNode->UpdateWorldBox(m_kTransform, m_uiVersion);
    PlaceBounds(uiIndex, pkNode->m_kWorld, kWalk);
    kWalk.uiVersion = m_uiVersion;
}

NiTriangleTree::~NiTriangleTree() { delete m_pkRoot; }

bool NiTriangleTree::CountSplitNodes(const NiTriangleTreeNode* pkNode, uint32_t& ruiCount)
{
    ++ruiCount;
    if (pkNode->IsLeaf())
        return true;
    auto* pkBranch = static_cast<const NiTriangleTreeBranch*>(pkNode);
    if (!pkBranch->HasChildren())
        return false;
    // Both sides are visited before the results are combined, as a short-circuit would leave the
    // node count too low.
    const bool bFirst = CountSplitNodes(pkBranch->GetFirst(), ruiCount);
    const bool bSecond = CountSplitNodes(pkBranch->GetSecond(), ruiCount);
    return bFirst && bSecond;
}

void NiTriangleTree::SetTransform(const NiTransform3D& kTransform)
{
    // An unchanged transform keeps the version, so boxes already placed are reused. A new one only
    // raises the number; no box is recomputed here.
    if (!m_kTransform.Differs(kTransform))
        return;
    m_kTransform = kTransform;
    m_bChanged = true;
    ++m_uiVersion;
}

bool NiTriangleTree::TestCollision(NiTriangleTree* pkOther, NiAVObject* pkObject0, NiAVObject* pkObject1,
                                   int32_t iDepth0, int32_t iDepth1)
{
    if (pkOther == nullptr || pkOther == this)
        return false;
    return m_pkRoot->TestCollision(pkOther->m_pkRoot, pkObject0, pkObject1, iDepth0, iDepth1, m_uiVersion,
                                   pkOther->m_uiVersion);
}

int32_t NiTriangleTree::FindCollisions(NiTriangleTree* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                       NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iDepth0, int32_t iDepth1,
                                       bool& rbCollided)
{
    if (pkOther == nullptr || pkOther == this)
        return 0;
    // A depth limit asks for box contacts, and an unsplit branch has no leaves to pair, so both
    // cases take the recursive search.
    if (iDepth0 < 0 && iDepth1 < 0 && m_bFullySplit && pkOther->m_bFullySplit)
        return FindLeafPairCollisions(pkOther, pkRoot0, pkRoot1, pkObject0, pkObject1, rbCollided);
    return m_pkRoot->FindCollisions(pkOther->m_pkRoot, pkRoot0, pkRoot1, pkObject0, pkObject1, iDepth0, iDepth1,
                                    m_uiVersion, pkOther->m_uiVersion, rbCollided);
}

int32_t NiTriangleTree::FindLeafPairCollisions(NiTriangleTree* pkOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                                               NiAVObject* pkObject0, NiAVObject* pkObject1, bool& rbCollided)
{
    // State of one walk over both trees. afMotion is computed from kMotion and fTime, so it must
    // stay declared after them: members are initialised in declaration order.
    struct Walk
    {
        NiTriangleTree* pkTree0;
        NiTriangleTree* pkTree1;
        float fTime;
        NiPoint3 kMotion; // of the second tree relative to the first
        std::vector<LeafPair> kPairs;
        // The second tree's motion over the step, per world axis.
        float afMotion[3] = {kMotion.x * fTime, kMotion.y * fTime, kMotion.z * fTime};

        static float Size(const WalkNode& kNode)
        {
            return kNode.afHalf[0] * kNode.afHalf[0] + kNode.afHalf[1] * kNode.afHalf[1] +
                   kNode.afHalf[2] * kNode.afHalf[2];
        }

        // The axis-aligned bounds of both world boxes over the step: the span of the centres'
        // offset on each world axis against the sum of the half sizes. The bounds hold the boxes,
        // so a pair they keep apart never meets; the half sizes carry a little slack so rounding
        // never drops a touching pair. The separating-axis test of the moving boxes is left to
        // the leaf pairs, whose own query runs it before the sweep.
        bool MayMeet(const WalkNode& kNode0, const WalkNode& kNode1) const
        {
            for (int k = 0; k < 3; ++k)
            {
                // Centres 10 apart and closing by 8 give a span of 2 to 10; half sizes 1 and 2
                // reach about 3, so the pair may meet. Axes are tested separately, so a pair that
                // overlaps on them at different times also passes.
                const float fStart = kNode1.afCenter[k] - kNode0.afCenter[k];
                const float fEnd = fStart + afMotion[k];
                const float fScale = std::fabs(kNode0.afCenter[k]) + std::fabs(kNode1.afCenter[k]);
                const float fReach = (kNode0.afHalf[k] + kNode1.afHalf[k]) * 1.0001f + 1e-5f * fScale + 1e-6f;
                const float fLow = fStart < fEnd ? fStart : fEnd;
                const float fHigh = fStart < fEnd ? fEnd : fStart;
                if (fLow > fReach || fHigh < -fReach)
                    return false;
            }
            return true;
        }

        static float Axis(const NiPoint3& kPoint, int k) { return k == 0 ? kPoint.x : (k == 1 ? kPoint.y : kPoint.z); }

        // The same test on the bounds of the two triangles themselves, which the leaf boxes
        // enclose loosely: the triangle sweep finds nothing for a pair it keeps apart.
        bool TrianglesMayMeet(NiPoint3* const apkP[3], NiPoint3* const apkQ[3]) const
        {
            for (int k = 0; k < 3; ++k)
            {
                const float p0 = Axis(*apkP[0], k), p1 = Axis(*apkP[1], k), p2 = Axis(*apkP[2], k);
                const float q0 = Axis(*apkQ[0], k), q1 = Axis(*apkQ[1], k), q2 = Axis(*apkQ[2], k);
                const float fPLow = std::min(p0, std::min(p1, p2)), fPHigh = std::max(p0, std::max(p1, p2));
                float fQLow = std::min(q0, std::min(q1, q2)), fQHigh = std::max(q0, std::max(q1, q2));
                const float fSlack = 1e-4f * ((fPHigh - fPLow) + (fQHigh - fQLow)) +
                                     1e-5f * (std::fabs(fPLow) + std::fabs(fQLow)) + 1e-6f;
                // The second triangle's range is stretched along its motion: 5 to 6 moving by -3
                // becomes 2 to 6.
                fQLow += afMotion[k] < 0.0f ? afMotion[k] : 0.0f;
                fQHigh += afMotion[k] > 0.0f ? afMotion[k] : 0.0f;
                if (fQLow > fPHigh + fSlack || fQHigh < fPLow - fSlack)
                    return false;
            }
            return true;
        }

        // Descends the side with the larger bounds (a leaf never), down to leaf pairs. The pair
        // given has passed MayMeet; each child is tested before the walk goes into it.
        void Collect(uint32_t uiIndex0, uint32_t uiIndex1)
        {
            const WalkNode& kNode0 = pkTree0->BoundsOf(uiIndex0);
            const WalkNode& kNode1 = pkTree1->BoundsOf(uiIndex1);
            const bool bLeaf0 = kNode0.uiSecond == 0;
            const bool bLeaf1 = kNode1.uiSecond == 0;
            if (bLeaf0 && bLeaf1)
            {
                auto* pkLeaf0 = static_cast<NiTriangleTreeLeaf*>(pkTree0->m_kWalkObjects[uiIndex0]);
                auto* pkLeaf1 = static_cast<NiTriangleTreeLeaf*>(pkTree1->m_kWalkObjects[uiIndex1]);
                if (TrianglesMayMeet(pkLeaf0->m_apkVertex, pkLeaf1->m_apkVertex))
                    kPairs.push_back({uiIndex0, uiIndex1, pkLeaf0, pkLeaf1});
                return;
            }
            // The second child lies further on in the array: its bounds are fetched ahead while
            // the first child is tested.
            if (bLeaf1 || (!bLeaf0 && Size(kNode0) >= Size(kNode1)))
            {
                const uint32_t uiSecond = kNode0.uiSecond;
                __builtin_prefetch(&pkTree0->m_kWalkNodes[uiSecond]);
                if (MayMeet(pkTree0->BoundsOf(uiIndex0 + 1), kNode1))
                    Collect(uiIndex0 + 1, uiIndex1);
                if (MayMeet(pkTree0->BoundsOf(uiSecond), kNode1))
                    Collect(uiSecond, uiIndex1);
            }
            else
            {
                const uint32_t uiSecond = kNode1.uiSecond;
                __builtin_prefetch(&pkTree1->m_kWalkNodes[uiSecond]);
                if (MayMeet(kNode0, pkTree1->BoundsOf(uiIndex1 + 1)))
                    Collect(uiIndex0, uiIndex1 + 1);
                if (MayMeet(kNode0, pkTree1->BoundsOf(uiSecond)))
                    Collect(uiIndex0, uiSecond);
            }
        }
    };

    // The pair list is kept between finds; a callback that starts another find meanwhile gets a
    // list of its own.
    Walk kWalk{this, pkOther, m_fTimeStep, pkOther->m_kVelocity.Subtract(m_kVelocity), std::move(m_kPairScratch)};
    // The scratch list may arrive with the pairs of the last find, so it is emptied while its
    // memory is reused.
    kWalk.kPairs.clear();
    // Collect expects a pair that has passed MayMeet, so the roots are tested here.
    if (kWalk.MayMeet(BoundsOf(0), pkOther->BoundsOf(0)))
        kWalk.Collect(0, 0);
    // The walk meets pairs in an order that depends on the box sizes. Sorting by the first index,
    // then the second, restores the order of the recursive search and so decides which callback
    // may stop it: (1, 4) comes before (2, 3).
    std::sort(kWalk.kPairs.begin(), kWalk.kPairs.end(), [](const LeafPair& a, const LeafPair& b) {
        return a.uiOrder0 != b.uiOrder0 ? a.uiOrder0 < b.uiOrder0 : a.uiOrder1 < b.uiOrder1;
    });
    // Each pair through the leaf query itself: the same box test, then the triangle sweep.
    int32_t iResult = 0;
    for (const LeafPair& kPair : kWalk.kPairs)
    {
        iResult = kPair.pkLeaf0->FindCollisions(kPair.pkLeaf1, pkRoot0, pkRoot1, pkObject0, pkObject1, -1, -1,
                                                m_uiVersion, pkOther->m_uiVersion, rbCollided);
        if (iResult > 0)
            break;
    }
    // An early stop reaches this line too, so the memory goes back for the next find.
    m_kPairScratch = std::move(kWalk.kPairs);
    return iResult > 0 ? iResult : 0;
}

int32_t NiTriangleTree::Pick(const NiPoint3& kOrigin, const NiPoint3& kDirection, NiTrianglePick& kPick, bool& rbHit,
                             NiAVObject* pkObject)
{
    return m_pkRoot->Pick(kOrigin, kDirection, kPick, rbHit, pkObject, m_uiVersion);
}

// Asks each side's callback and merges the answers: a 2 from either gives 2, another non-zero
// answer gives 1, and two zeros let the search go on. Answers 0 and 3 give 1, while 1 and 2 give
// 2. The searches here stop on 1 just as on 2.
int32_t NiTriangleTree::InvokeCallbacks(NiCollisionReport& kReport)
{
    // The root's collision data, else the tested object's. Only the first side asks for a root:
    // without one it has no callback, while the second side then takes its tested object's.
    auto Lookup = [](NiAVObject* pkRoot, NiAVObject* pkObject) -> NiCollisionData::Callback {
        NiCollisionData* pkData = pkRoot ? DataOf(pkRoot) : nullptr;
        if (pkData == nullptr)
            pkData = DataOf(pkObject);
        return pkData ? pkData->GetCollideCallback() : nullptr;
    };
    int32_t iFirst = 0, iSecond = 0;
    if (kReport.pkRoot0 != nullptr)
    {
        if (NiCollisionData::Callback pfn = Lookup(kReport.pkRoot0, kReport.pkObject0))
            iFirst = pfn(kReport);
    }
    if (NiCollisionData::Callback pfn = Lookup(kReport.pkRoot1, kReport.pkObject1))
    {
        // The second callback finds its own root and normal in first place. The report stays
        // swapped afterwards, so callers can't rely on its order once this returns.
        std::swap(kReport.pkRoot0, kReport.pkRoot1);
        std::swap(kReport.kNormal0, kReport.kNormal1);
        iSecond = pfn(kReport);
    }
    if (iFirst == 2 || iSecond == 2)
        return 2;
    return (iFirst != 0 || iSecond != 0) ? 1 : 0;
}
