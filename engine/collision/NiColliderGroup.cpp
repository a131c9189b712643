/*
 * Tests pairs of scene graph trees for collisions during a time step and passes contacts to
 * NiCollisionData::Collide. WalkCollisionPair takes one pair of objects, runs a cheap bounding
 * pre-test and then the find routine chosen by the pair's class, and afterwards descends into
 * children as the propagation modes permit. A result of 1 travels up through the recursion and
 * ends the walk of that pair of roots. NiColliderGroup owns the root records and starts the walks,
 * each collider against the later colliders and then against the collidees. Callbacks may add or
 * remove records meanwhile, so removals during a test are parked until it ends.
 */
#include "engine/collision/NiColliderGroup.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionPairs.h"
#include "engine/collision/NiMovingTrianglePair.h"
#include "engine/collision/NiTriangleTree.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiTriBasedGeom.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"

namespace
{
// Null stands for an object that takes no part in tests itself: it is null, has no collision
// object, or has one of another kind. WalkCollisionPair then looks at its children instead.
NiCollisionData* WalkData(NiAVObject* pkObject)
{
    if (pkObject == nullptr)
        return nullptr;
    NiCollisionObject* pkCollision = pkObject->GetCollisionObject();
    return IsKindOf(&NiCollisionData::ms_kTypeRecord, pkCollision) ? static_cast<NiCollisionData*>(pkCollision)
                                                                     : nullptr;
}

bool IsNode(NiAVObject* pkObject) { return IsKindOf(&NiNode::ms_kTypeRecord, pkObject); }

bool IsTriangleMode(int32_t eMode) { return eMode == NiCollisionData::USE_OBB || eMode == NiCollisionData::USE_TRI; }

NiCollisionReport NewReport(const NiColliderRecord& kA, const NiColliderRecord& kB)
{
    NiCollisionReport kReport;
    kReport.pkRoot0 = kA.pkRoot;
    kReport.pkRoot1 = kB.pkRoot;
    kReport.pkObject0 = kA.pkCurrent;
    kReport.pkObject1 = kB.pkCurrent;
    return kReport;
}

// A copy of the record with another current object (the walk's temporary record).
NiColliderRecord ChildRecord(const NiColliderRecord& kRecord, NiAVObject* pkChild)
{
    NiColliderRecord kChild = kRecord;
    kChild.pkCurrent = pkChild;
    // The child starts its own descent, so it must not inherit a flag that PropagatePair has set
    // on the parent.
    kChild.bDescend = false;
    return kChild;
}

// Walks the children of a node (every index; of a switch node only the active child when
// bActiveOnly) against the other record. The child is held for its walk, so a callback that
// detaches it does not free it under the walk.
int32_t WalkChildren(float fTime, NiColliderRecord& kRecord, NiColliderRecord& kOther, bool bFirst, bool bActiveOnly)
{
    // The cast relies on the callers, which check IsNode before they come here.
    NiNode* pkNode = static_cast<NiNode*>(kRecord.pkCurrent);
    if (bActiveOnly && IsKindOf(&NiSwitchNode::ms_kTypeRecord, pkNode))
    {
        int32_t iIndex = static_cast<NiSwitchNode*>(pkNode)->GetIndex();
        // A switch node with a negative or too large index has no active child, so nothing is
        // walked.
        if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= pkNode->GetArrayCount())
            return 0;
        NiRefPtr<NiAVObject> spChild = pkNode->GetAt(static_cast<uint32_t>(iIndex));
        if (!spChild)
            return 0;
        NiColliderRecord kChild = ChildRecord(kRecord, spChild.get());
        // The child takes the same side as its parent, so objects 0 and 1 in the reports keep
        // their order whichever tree is being descended.
        return WalkCollisionPair(fTime, bFirst ? kChild : kOther, bFirst ? kOther : kChild) == 1 ? 1 : 0;
    }
    // The count is read again each round because a callback may change the children.
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
    {
        NiRefPtr<NiAVObject> spChild = pkNode->GetAt(i);
        if (!spChild)
            continue;
        NiColliderRecord kChild = ChildRecord(kRecord, spChild.get());
        if (WalkCollisionPair(fTime, bFirst ? kChild : kOther, bFirst ? kOther : kChild) == 1)
            return 1;
    }
    return 0;
}

bool DescentPermitted(const NiCollisionData& kData, bool bCollided)
{
    // An untested object has no collision result on which a conditional mode could decide, so just
    // PROPAGATE_ALWAYS lets the walk go on.
    if (kData.GetCollisionMode() == NiCollisionData::NOTEST)
        return kData.GetPropagationMode() == NiCollisionData::PROPAGATE_ALWAYS;
    return NiCollisionData::PropagationAllows(kData.GetPropagationMode(), bCollided);
}

// ---- Bounding pre-test --------------------------------------------------------------------------

// Installs the object's world bound sphere, taken into model space, as its model volume. A model
// volume of another kind is replaced, never reinterpreted.
bool InstallBoundSphere(NiAVObject* pkObject, NiCollisionData& kData)
{
    const NiSphereBound& kWorld = pkObject->GetWorldBound();
    NiTransform3D kInverse = pkObject->GetWorldTransform().Invert();
    NiSphereBound kModel;
    kModel.m_kCenter = kInverse.TransformPoint(kWorld.m_kCenter);
    // World size times the inverse scale gives model size: a world radius of 6 on an object scaled
    // by 2 becomes 6 * 0.5 = 3.
    kModel.m_fRadius = kWorld.m_fRadius * kInverse.m_fScale;
    NiBoundVolume* pkVolume = kData.GetModelABV();
    if (pkVolume != nullptr && pkVolume->GetKind() == NiBoundVolume::SPHERE_BV)
    {
        NiSphereVolume* pkSphere = static_cast<NiSphereVolume*>(pkVolume);
        // An existing sphere is changed in place, without going through SetModelABV, so the world
        // data has to be refreshed explicitly afterwards.
        pkSphere->m_kCenter = kModel.m_kCenter;
        pkSphere->m_fRadius = kModel.m_fRadius;
        kData.UpdateWorldData();
        return true;
    }
    NiSphereVolume* pkSphere = NewSphereVolumeFromBound(kModel);
    if (pkSphere == nullptr)
        return false;
    kData.SetModelABV(pkSphere);
    return true;
}

// Tells whether this side has a model volume for the pre-test. A triangle-mode geometry with more
// than 25 vertices gets a box built from its points on first use; the box stays in the collision
// data, so later calls return at the first check.
bool CountsAsBoundingSide(NiAVObject* pkObject, NiCollisionData& kData)
{
    int32_t eMode = kData.GetCollisionMode();
    if (IsTriangleMode(eMode))
    {
        if (kData.GetModelABV() != nullptr)
            return true;
        if (!IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
            return false;
        NiGeometryData* pkModel = static_cast<NiGeometry*>(pkObject)->GetModelData();
        if (pkModel == nullptr || pkModel->GetVertexCount() <= 25)
            return false;
        NiBoxVolume* pkBox = NewBoxVolumeFromPoints(pkModel->GetVertexCount(), pkModel->GetVertices());
        if (pkBox == nullptr)
            return false;
        kData.SetModelABV(pkBox);
        return true;
    }
    if (eMode == NiCollisionData::USE_ABV)
        return kData.GetModelABV() != nullptr;
    return false;
}

// True means that the pair still needs its full test, not that it collides. Both objects must have
// collision data, which WalkCollisionPair checks before the pair gets here.
bool PretestPair(float fTime, NiAVObject* pkObject0, NiAVObject* pkObject1, int32_t iClass)
{
    NiCollisionData& kData0 = *WalkData(pkObject0);
    NiCollisionData& kData1 = *WalkData(pkObject1);
    if (iClass == 7)
        return true;
    if (iClass == 10)
        return false;
    int iCounted = 0;
    if (iClass == 6)
    {
        // In this class one side uses its bound sphere. Installing the sphere also gives
        // FindTrianglesVolume the model volume it requires on that side.
        bool bFirst = kData0.GetCollisionMode() == NiCollisionData::USE_NIBOUND;
        if (InstallBoundSphere(bFirst ? pkObject0 : pkObject1, bFirst ? kData0 : kData1))
            ++iCounted;
        iCounted += CountsAsBoundingSide(bFirst ? pkObject1 : pkObject0, bFirst ? kData1 : kData0) ? 1 : 0;
    }
    else
    {
        iCounted += CountsAsBoundingSide(pkObject0, kData0) ? 1 : 0;
        iCounted += CountsAsBoundingSide(pkObject1, kData1) ? 1 : 0;
    }
    // With fewer than two volumes there is nothing to rule the pair out with, so the full test
    // goes ahead.
    if (iCounted < 2)
        return true;
    return TestObjectVolumes(fTime, pkObject0, pkObject1);
}

// ---- Find routines ------------------------------------------------------------------------------

int32_t FindVolumePair(float fTime, const NiColliderRecord& kA, const NiColliderRecord& kB, NiCollisionReport& kReport,
                       bool& rbCollided)
{
    if (!FindObjectVolumes(fTime, kA.pkCurrent, kB.pkCurrent, kReport.fTime, kReport.kPoint, true, kReport.kNormal0,
                           kReport.kNormal1))
        return 0;
    // Set before the callback runs, so the contact counts for propagation whatever Collide
    // answers.
    rbCollided = true;
    return NiCollisionData::Collide(kReport, WalkData(kA.pkCurrent)->GetPropagationMode(),
                                    WalkData(kB.pkCurrent)->GetPropagationMode());
}

// Expects both sides to have world vertices already: FindTriangleTreePair creates them first, and
// FindTriangleTreeVolumePair comes here after checking that they exist. The roots are handed over
// because no report is passed to the tree test.
int32_t TreesOfPair(float fTime, const NiColliderRecord& kA, const NiColliderRecord& kB, bool& rbCollided)
{
    NiCollisionData& kData0 = *WalkData(kA.pkCurrent);
    NiCollisionData& kData1 = *WalkData(kB.pkCurrent);
    if (kData0.CreateTriangleTree(kA.iTreeParameter) == nullptr || kData1.CreateTriangleTree(kB.iTreeParameter) == nullptr)
        return 0; // a side without triangles has no tree: the pair is skipped
    kData0.UpdateWorldVertices();
    kData1.UpdateWorldVertices();
    return kData0.TestTriangleTrees(fTime, kData1, kA.pkRoot, kB.pkRoot, kA.iTestDepth, kB.iTestDepth, rbCollided);
}

int32_t FindTriangleTreePair(float fTime, const NiColliderRecord& kA, const NiColliderRecord& kB, bool& rbCollided)
{
    WalkData(kA.pkCurrent)->EnsureWorldVertices();
    WalkData(kB.pkCurrent)->EnsureWorldVertices();
    return TreesOfPair(fTime, kA, kB, rbCollided);
}

// Tests each triangle of one side against the volume of the other, accepting the two in either
// order. A volume side without model volume, world volume or scene object ends the test with no
// collision.
int32_t FindTrianglesVolume(float fTime, const NiColliderRecord& kA, const NiColliderRecord& kB,
                            NiCollisionReport& kReport, bool& rbCollided)
{
    NiCollisionData& kData0 = *WalkData(kA.pkCurrent);
    NiCollisionData& kData1 = *WalkData(kB.pkCurrent);
    bool bTriangleFirst = IsTriangleMode(kData0.GetCollisionMode());
    NiCollisionData& kTri = bTriangleFirst ? kData0 : kData1;
    NiCollisionData& kVol = bTriangleFirst ? kData1 : kData0;
    if (kVol.GetModelABV() == nullptr || kVol.GetWorldABV() == nullptr || kVol.GetSceneObject() == nullptr)
        return 0;
    // The triangles are compared in world space, so the volume is brought to the object's current
    // transform before the loop.
    kVol.GetWorldABV()->UpdateWorld(*kVol.GetModelABV(), kVol.GetSceneObject()->GetWorldTransform());
    kTri.EnsureWorldVertices();
    kTri.UpdateWorldVertices();
    for (uint16_t t = 0; t < kTri.GetTriangleCount(); ++t)
    {
        NiPoint3* apkTri[3];
        if (!kTri.GetWorldTriangle(t, apkTri[0], apkTri[1], apkTri[2]))
            continue;
        if (!FindVolumeTriangle(fTime, *kVol.GetWorldABV(), kVol.GetWorldVelocity(), *apkTri[0], *apkTri[1],
                                *apkTri[2], kTri.GetWorldVelocity(), kReport.fTime, kReport.kPoint, true,
                                kReport.kNormal0, kReport.kNormal1))
            continue;
        (bTriangleFirst ? kReport.ppkTriangle0 : kReport.ppkTriangle1) = apkTri;
        // The report points into apkTri, which lives for one round of the loop, so the pointer is
        // set just for the callback and cleared right after it.
        rbCollided = true;
        int32_t iResult = NiCollisionData::Collide(kReport, kTri.GetPropagationMode(), kVol.GetPropagationMode());
        (bTriangleFirst ? kReport.ppkTriangle0 : kReport.ppkTriangle1) = nullptr;
        // 1 ends the whole walk. 2 ends just this pair's triangles and is returned as 0, so the
        // walk continues; other results go on to the next triangle.
        if (iResult == 1)
            return 1;
        if (iResult == 2)
            return 0;
    }
    return 0;
}

int32_t FindTriangleTreeVolumePair(float fTime, const NiColliderRecord& kA, const NiColliderRecord& kB,
                                   NiCollisionReport& kReport, bool& rbCollided)
{
    // Trees are used only when both sides already hold world vertices; otherwise one side is
    // treated as a volume.
    if (WalkData(kA.pkCurrent)->GetWorldVertices() != nullptr && WalkData(kB.pkCurrent)->GetWorldVertices() != nullptr)
        return TreesOfPair(fTime, kA, kB, rbCollided);
    return FindTrianglesVolume(fTime, kA, kB, kReport, rbCollided);
}

// Tests every triangle of one object against every triangle of the other without a tree, so the
// cost is the product of the counts: 100 and 200 triangles make 20000 pairs.
int32_t FindTrianglePairs(float fTime, const NiColliderRecord& kA, const NiColliderRecord& kB,
                          NiCollisionReport& kReport, bool& rbCollided)
{
    NiCollisionData& kData0 = *WalkData(kA.pkCurrent);
    NiCollisionData& kData1 = *WalkData(kB.pkCurrent);
    kData0.EnsureWorldVertices();
    kData0.UpdateWorldVertices();
    kData1.EnsureWorldVertices();
    kData1.UpdateWorldVertices();
    // Local copies, because the pair object below receives the velocities by address.
    const NiPoint3 kV0 = kData0.GetWorldVelocity(), kV1 = kData1.GetWorldVelocity();
    for (uint16_t j = 0; j < kData0.GetTriangleCount(); ++j)
    {
        NiPoint3* apkU[3];
        if (!kData0.GetWorldTriangle(j, apkU[0], apkU[1], apkU[2]))
            continue;
        for (uint16_t i = 0; i < kData1.GetTriangleCount(); ++i)
        {
            NiPoint3* apkV[3];
            if (!kData1.GetWorldTriangle(i, apkV[0], apkV[1], apkV[2]))
                continue;
            NiMovingTrianglePair kPair(apkU[0], apkU[1], apkU[2], &kV0, apkV[0], apkV[1], apkV[2], &kV1);
            if (!kPair.FindIntersection(fTime, kReport.fTime, kReport.kPoint, true, kReport.kNormal0, kReport.kNormal1))
                continue;
            kReport.ppkTriangle0 = apkU;
            kReport.ppkTriangle1 = apkV;
            rbCollided = true;
            int32_t iResult = NiCollisionData::Collide(kReport, kData0.GetPropagationMode(), kData1.GetPropagationMode());
            kReport.ppkTriangle0 = kReport.ppkTriangle1 = nullptr;
            if (iResult == 1)
                return 1;
            // Leaves both loops, not just the inner one, while the walk itself goes on.
            if (iResult == 2)
                return 0;
        }
    }
    return 0;
}

// Starts a fresh report and picks the find routine by pair class. When the pre-test rules the pair
// out, rbCollided stays false, and PropagatePair treats that like a full test without contact.
int32_t TestCurrentPair(float fTime, const NiColliderRecord& kA, const NiColliderRecord& kB, NiCollisionReport& kReport,
                        bool& rbCollided)
{
    rbCollided = false;
    kReport = NewReport(kA, kB);
    int32_t iClass = NiCollisionData::GetPairClass(*WalkData(kA.pkCurrent), *WalkData(kB.pkCurrent));
    if (!PretestPair(fTime, kA.pkCurrent, kB.pkCurrent, iClass))
        return 0;
    switch (iClass)
    {
    case 0:
    case 1: return FindTriangleTreePair(fTime, kA, kB, rbCollided);
    case 2: return FindTriangleTreeVolumePair(fTime, kA, kB, kReport, rbCollided);
    case 4: return FindTrianglePairs(fTime, kA, kB, kReport, rbCollided);
    case 5:
    case 6: return FindTrianglesVolume(fTime, kA, kB, kReport, rbCollided);
    case 3:
    case 7:
    case 8:
    case 9: return FindVolumePair(fTime, kA, kB, kReport, rbCollided);
    default: return 0;
    }
}

// Decides which children to walk after a pair has been handled. With data and PROPAGATE_ALWAYS on
// all objects, A with child a and B with child b are visited as A-B, A-b, a-B, a-b. The bDescend
// flag on A makes the deeper calls of the first pass go down B's side alone, so that no
// combination comes up twice.
int32_t PropagatePair(float fTime, NiColliderRecord& kA, NiColliderRecord& kB, bool bCollided)
{
    NiCollisionData* pkDataA = WalkData(kA.pkCurrent);
    NiCollisionData* pkDataB = WalkData(kB.pkCurrent);
    if (kA.bDescend)
    {
        // A is held fixed in this pass, and B's own propagation mode decides whether its children
        // are reached.
        if (!IsNode(kB.pkCurrent) || pkDataB == nullptr || !DescentPermitted(*pkDataB, bCollided))
            return 0;
        return WalkChildren(fTime, kB, kA, false, false);
    }
    int32_t eA = pkDataA ? pkDataA->GetPropagationMode() : NiCollisionData::PROPAGATE_ALWAYS;
    // These two modes walk A's children against B directly, without the separate pass over B's
    // children.
    if (eA == NiCollisionData::PROPAGATE_ON_SUCCESS || eA == NiCollisionData::PROPAGATE_ON_FAILURE)
    {
        if (!IsNode(kA.pkCurrent))
            return 0;
        return WalkChildren(fTime, kA, kB, true, false);
    }
    // The recursive call walks B's children with A still flagged. The flag is cleared before the
    // result is looked at, because the record may belong to the group and be used again for the
    // next pair.
    kA.bDescend = true;
    int32_t iInner = PropagatePair(fTime, kA, kB, bCollided);
    kA.bDescend = false;
    if (iInner == 1)
        return 1;
    if (!IsNode(kA.pkCurrent) || pkDataA == nullptr || !DescentPermitted(*pkDataA, bCollided))
        return 0;
    return WalkChildren(fTime, kA, kB, true, false);
}

// Handles pairs in which at least one side has no collision data. Such a node is looked through to
// its children, A's side first, and for a switch node just the active child is followed. An
// untested object that is not a node ends its branch.
int32_t DescendUntestedPair(float fTime, NiColliderRecord& kA, NiColliderRecord& kB)
{
    if (WalkData(kA.pkCurrent) == nullptr && IsNode(kA.pkCurrent))
        return WalkChildren(fTime, kA, kB, true, true);
    if (WalkData(kB.pkCurrent) != nullptr || !IsNode(kB.pkCurrent))
        return 0;
    return WalkChildren(fTime, kB, kA, false, true);
}

// Gives triangle geometry in the subtree its own collision data and leaves existing collision
// objects alone. The new data never propagates. All children of a switch node are covered, not
// just the active one.
void AddCollisionDataToTriangles(NiAVObject* pkObject, int32_t eMode)
{
    if (IsKindOf(&NiTriBasedGeom::ms_kTypeRecord, pkObject) && pkObject->GetCollisionObject() == nullptr)
    {
        NiCollisionData* pkData = new NiCollisionData(pkObject);
        pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        pkData->SetCollisionMode(eMode);
    }
    if (IsNode(pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        {
            if (NiAVObject* pkChild = pkNode->GetAt(i))
                AddCollisionDataToTriangles(pkChild, eMode);
        }
    }
}

// Either object's volume: its world volume, or (none) its world bound sphere.
const NiBoundVolume* SideVolume(NiAVObject* pkObject, NiCollisionData& kData, std::unique_ptr<NiSphereVolume>& rspTemp)
{
    if (kData.GetModelABV() != nullptr && kData.GetWorldABV() != nullptr)
        return kData.GetWorldABV();
    // The temporary sphere belongs to the caller's pointer, which must stay alive as long as the
    // returned volume is used.
    const NiSphereBound& kBound = pkObject->GetWorldBound();
    rspTemp = std::make_unique<NiSphereVolume>(kBound.m_kCenter, kBound.m_fRadius);
    return rspTemp.get();
}
} // namespace

void CreateCollisionDataTree(NiAVObject* pkObject, int32_t eMode) { AddCollisionDataToTriangles(pkObject, eMode); }

// Returns 1 when a callback has asked to stop and 0 otherwise. If either side is NOTEST, the
// pair's own test is left out but its children may still be reached, with bCollided false.
int32_t WalkCollisionPair(float fTime, NiColliderRecord& kA, NiColliderRecord& kB)
{
    NiCollisionData* pkDataA = WalkData(kA.pkCurrent);
    NiCollisionData* pkDataB = WalkData(kB.pkCurrent);
    if (pkDataA == nullptr || pkDataB == nullptr)
        return DescendUntestedPair(fTime, kA, kB);
    bool bCollided = false;
    if (pkDataA->GetCollisionMode() != NiCollisionData::NOTEST && pkDataB->GetCollisionMode() != NiCollisionData::NOTEST)
    {
        NiCollisionReport kReport;
        if (TestCurrentPair(fTime, kA, kB, kReport, bCollided) == 1)
            return 1;
    }
    return PropagatePair(fTime, kA, kB, bCollided);
}

// Compares the two bounding volumes over the time step. If neither object has a model volume, the
// world bound spheres are tested directly; if one has, SideVolume wraps the other's bound in a
// sphere. An object without collision data gives false.
bool TestObjectVolumes(float fTime, NiAVObject* pkObject0, NiAVObject* pkObject1)
{
    NiCollisionData* pkData0 = WalkData(pkObject0);
    NiCollisionData* pkData1 = WalkData(pkObject1);
    if (pkData0 == nullptr || pkData1 == nullptr)
        return false;
    if (pkData0->GetModelABV() == nullptr && pkData1->GetModelABV() == nullptr)
        return NiSphereBound::MovingSpheresTouch(fTime, pkObject0->GetWorldBound(), pkData0->GetWorldVelocity(),
                                                 pkObject1->GetWorldBound(), pkData1->GetWorldVelocity());
    std::unique_ptr<NiSphereVolume> spTemp0, spTemp1;
    const NiBoundVolume* pkVolume0 = SideVolume(pkObject0, *pkData0, spTemp0);
    const NiBoundVolume* pkVolume1 = SideVolume(pkObject1, *pkData1, spTemp1);
    return TestVolumes(fTime, *pkVolume0, pkData0->GetWorldVelocity(), *pkVolume1, pkData1->GetWorldVelocity());
}

// Chooses the volumes in the same way as TestObjectVolumes, but also gives the time, point and
// normals of the contact.
bool FindObjectVolumes(float fTime, NiAVObject* pkObject0, NiAVObject* pkObject1, float& rfTime, NiPoint3& rkPoint,
                       bool bNormals, NiPoint3& rkNormal0, NiPoint3& rkNormal1)
{
    NiCollisionData* pkData0 = WalkData(pkObject0);
    NiCollisionData* pkData1 = WalkData(pkObject1);
    if (pkData0 == nullptr || pkData1 == nullptr)
        return false;
    if (pkData0->GetModelABV() == nullptr && pkData1->GetModelABV() == nullptr)
        return NiSphereBound::MovingSpheresContact(fTime, pkObject0->GetWorldBound(), pkData0->GetWorldVelocity(),
                                                   pkObject1->GetWorldBound(), pkData1->GetWorldVelocity(), rfTime,
                                                   rkPoint, bNormals, rkNormal0, rkNormal1);
    std::unique_ptr<NiSphereVolume> spTemp0, spTemp1;
    const NiBoundVolume* pkVolume0 = SideVolume(pkObject0, *pkData0, spTemp0);
    const NiBoundVolume* pkVolume1 = SideVolume(pkObject1, *pkData1, spTemp1);
    return FindVolumes(fTime, *pkVolume0, pkData0->GetWorldVelocity(), *pkVolume1, pkData1->GetWorldVelocity(), rfTime,
                       rkPoint, bNormals, rkNormal0, rkNormal1);
}

// ---- NiColliderGroup ----------------------------------------------------------------------------

NiColliderGroup::~NiColliderGroup() = default;

// Adds without looking for duplicates: an object added twice has two records, and each removal
// takes one of them. A record added during a test is appended, and the running loops pick it up.
void NiColliderGroup::AddRecord(RecordArray& kArray, NiAVObject* pkObject, bool bCreate, int32_t iDepth,
                                int32_t iParameter)
{
    if (bCreate)
        CreateCollisionDataTree(pkObject, NiCollisionData::USE_OBB);
    auto spRecord = std::make_unique<NiColliderRecord>();
    spRecord->pkRoot = pkObject;
    spRecord->pkCurrent = pkObject;
    spRecord->iTestDepth = iDepth;
    spRecord->iTreeParameter = iParameter;
    kArray.push_back(std::move(spRecord));
}

void NiColliderGroup::AddCollider(NiAVObject* pkObject, bool bCreate, int32_t iTestDepth, int32_t iTreeParameter)
{
    AddRecord(m_kColliders, pkObject, bCreate, iTestDepth, iTreeParameter);
}

void NiColliderGroup::AddCollidee(NiAVObject* pkObject, bool bCreate, int32_t iTestDepth, int32_t iTreeParameter)
{
    AddRecord(m_kCollidees, pkObject, bCreate, iTestDepth, iTreeParameter);
}

// Removes the first record whose root matches and tells whether there was one.
bool NiColliderGroup::RemoveFrom(RecordArray& kArray, NiAVObject* pkObject)
{
    for (size_t i = 0; i < kArray.size(); ++i)
    {
        if (!kArray[i] || kArray[i]->pkRoot != pkObject)
            continue;
        if (m_bTesting)
        {
            // The running walk may hold the record: the slot empties now, the record is freed
            // and the slot closed when the test ends.
            m_kRemoved.push_back(std::move(kArray[i]));
            return true;
        }
        // The last record fills the gap, so the order and the indices change. If the match is
        // itself the last slot, the move onto itself keeps the record and pop_back frees it.
        kArray[i] = std::move(kArray.back());
        kArray.pop_back();
        return true;
    }
    return false;
}

void NiColliderGroup::RemoveCollider(NiAVObject* pkObject) { RemoveFrom(m_kColliders, pkObject); }

void NiColliderGroup::RemoveCollidee(NiAVObject* pkObject) { RemoveFrom(m_kCollidees, pkObject); }

void NiColliderGroup::Remove(NiAVObject* pkObject)
{
    // Takes out one record at most; the collidees are searched just when no collider matched.
    if (!RemoveFrom(m_kColliders, pkObject))
        RemoveFrom(m_kCollidees, pkObject);
}

void NiColliderGroup::RemoveAll()
{
    if (m_bTesting)
    {
        // The slots are emptied but the arrays keep their length, so the indices of the running
        // loops stay valid.
        for (RecordArray* pkArray : {&m_kColliders, &m_kCollidees})
            for (auto& spRecord : *pkArray)
                if (spRecord)
                    m_kRemoved.push_back(std::move(spRecord));
        return;
    }
    m_kColliders.clear();
    m_kCollidees.clear();
}

NiAVObject* NiColliderGroup::GetCollider(uint32_t uiIndex) const
{
    // An index past the end and a slot emptied during a test both give null.
    return uiIndex < m_kColliders.size() && m_kColliders[uiIndex] ? m_kColliders[uiIndex]->pkRoot : nullptr;
}

NiAVObject* NiColliderGroup::GetCollidee(uint32_t uiIndex) const
{
    return uiIndex < m_kCollidees.size() && m_kCollidees[uiIndex] ? m_kCollidees[uiIndex]->pkRoot : nullptr;
}

// A root set to NOTEST without PROPAGATE_ALWAYS is neither tested nor descended. A root without
// collision data is not skipped, since its children may have some.
bool NiColliderGroup::Skipped(const NiColliderRecord* pkRecord)
{
    if (pkRecord == nullptr)
        return true;
    NiCollisionData* pkData = WalkData(pkRecord->pkCurrent);
    return pkData != nullptr && pkData->GetCollisionMode() == NiCollisionData::NOTEST &&
           pkData->GetPropagationMode() != NiCollisionData::PROPAGATE_ALWAYS;
}

void NiColliderGroup::Compact()
{
    // Deferred removals: each emptied slot takes the last record, as an immediate removal would.
    for (RecordArray* pkArray : {&m_kColliders, &m_kCollidees})
    {
        // The index does not advance after a fill, because the record moved in may itself be an
        // empty slot. From a, empty, c, empty, the second slot first takes the empty last one,
        // then c, leaving a, c.
        for (size_t i = 0; i < pkArray->size();)
        {
            if ((*pkArray)[i])
            {
                ++i;
                continue;
            }
            (*pkArray)[i] = std::move(pkArray->back());
            pkArray->pop_back();
        }
    }
}

void NiColliderGroup::TestCollisions(float fTime)
{
    if (m_bTesting)
        return; // a callback asking for a nested test of the same group
    m_bTesting = true;
    // Sizes are read afresh each round: records added by a callback join the test; removed ones
    // are empty slots that take part in nothing.
    for (size_t i = 0; i < m_kColliders.size(); ++i)
    {
        if (Skipped(m_kColliders[i].get()))
            continue;
        // Starting at i + 1 tests each pair of colliders once. Three colliders and two collidees
        // give 3 + 6 = 9 walks, and collidees are not tested among themselves. The loop also stops
        // when a callback has removed collider i.
        for (size_t j = i + 1; j < m_kColliders.size() && m_kColliders[i]; ++j)
        {
            if (Skipped(m_kColliders[j].get()))
                continue;
            // The references are to the records and not to the array slots, so they survive when a
            // callback makes the array grow or parks the record. The result is ignored: a stop
            // ends this walk, and the next pair is still tested.
            WalkCollisionPair(fTime, *m_kColliders[i], *m_kColliders[j]);
        }
        for (size_t k = 0; k < m_kCollidees.size() && m_kColliders[i]; ++k)
        {
            if (Skipped(m_kCollidees[k].get()))
                continue;
            WalkCollisionPair(fTime, *m_kColliders[i], *m_kCollidees[k]);
        }
    }
    m_bTesting = false;
    Compact();
    // The parked records are freed here, when no walk can refer to them any longer.
    m_kRemoved.clear();
}
