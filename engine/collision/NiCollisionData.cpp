/*
 * Keeps one object's collision state: two modes, a bounding volume in model and world space, a
 * world-space copy of the vertices and a triangle tree. Modes and volume come from the setters,
 * from a stream or from a legacy record, and the geometry data is marked to keep its arrays when
 * the mode needs them. UpdateWorldData moves the world volume at once but only flags the vertices,
 * which UpdateWorldVertices transforms when next asked. OnModelChanged drops the vertex array and
 * the tree, and both are made again on demand. For a contact, Collide passes one report to the
 * callbacks of both sides and merges their answers.
 */
#include "engine/collision/NiCollisionData.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiTriangleTree.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include <vector>
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiTriBasedGeom.h"
#include "engine/core/geometry/NiTriBasedGeomData.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
// Versions hold one byte per part, most significant first, so plain integer comparison orders
// them.
constexpr uint32_t kModesVersion = 0x0A000106;   // 10.0.1.6: both modes stored
constexpr uint32_t kKeepDataVersion = 0x0A00010F; // 10.0.1.15 and older re-mark geometry data

std::unique_ptr<char[]> ModeLine(const char* pcLabel, const char* pcName)
{
    // The 4 covers " = " and the terminating zero: labels "a" and "b" need 1 + 1 + 4 = 6 bytes for
    // "a = b".
    size_t uiSize = std::strlen(pcLabel) + std::strlen(pcName) + 4;
    auto spText = std::make_unique<char[]>(uiSize);
    std::snprintf(spText.get(), uiSize, "%s = %s", pcLabel, pcName);
    return spText;
}

const char* PropagationName(int32_t eMode)
{
    switch (eMode)
    {
    case NiCollisionData::PROPAGATE_ON_SUCCESS: return "PROPAGATE_ON_SUCCESS";
    case NiCollisionData::PROPAGATE_ON_FAILURE: return "PROPAGATE_ON_FAILURE";
    case NiCollisionData::PROPAGATE_ALWAYS: return "PROPAGATE_ALWAYS";
    case NiCollisionData::PROPAGATE_NEVER: return "PROPAGATE_NEVER";
    default: return "UNKNOWN!!!";
    }
}

const char* CollisionName(int32_t eMode)
{
    switch (eMode)
    {
    case NiCollisionData::USE_OBB: return "USE_OBB";
    case NiCollisionData::USE_TRI: return "USE_TRI";
    case NiCollisionData::USE_ABV: return "USE_ABV";
    case NiCollisionData::NOTEST: return "NOTEST";
    case NiCollisionData::USE_NIBOUND: return "USE_NIBOUND";
    default: return "UNKNOWN!!!";
    }
}

// The object's own callback wins and the root's is the fallback. The object must carry a
// NiCollisionData itself, or the root is not consulted at all.
NiCollisionData::Callback FindCallback(NiAVObject* pkObject, NiAVObject* pkRoot)
{
    if (pkObject == nullptr)
        return nullptr;
    NiCollisionObject* pkCollision = pkObject->GetCollisionObject();
    if (!IsKindOf(&NiCollisionData::ms_kTypeRecord, pkCollision))
        return nullptr;
    if (auto pfn = static_cast<NiCollisionData*>(pkCollision)->GetCollideCallback())
        return pfn;
    if (pkRoot == nullptr)
        return nullptr;
    NiCollisionObject* pkRootCollision = pkRoot->GetCollisionObject();
    if (!IsKindOf(&NiCollisionData::ms_kTypeRecord, pkRootCollision))
        return nullptr;
    return static_cast<NiCollisionData*>(pkRootCollision)->GetCollideCallback();
}
} // namespace

// Normals are exchanged, not negated. A second call restores the report, which Collide relies on.
void NiCollisionReport::SwapSides()
{
    std::swap(pkRoot0, pkRoot1);
    std::swap(pkObject0, pkObject1);
    std::swap(kNormal0, kNormal1);
    std::swap(ppkTriangle0, ppkTriangle1);
}

NiGeometryData* KeepGeometryDataForCollision(NiAVObject* pkObject, int32_t eMode)
{
    if (!IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
        return nullptr;
    NiGeometryData* pkData = static_cast<NiGeometry*>(pkObject)->GetModelData();
    // Flags are only ever added here, so a later change to another mode does not release the
    // arrays.
    if (pkData != nullptr && (eMode == NiCollisionData::USE_OBB || eMode == NiCollisionData::USE_TRI))
        pkData->SetKeepFlags(static_cast<uint8_t>(pkData->GetKeepFlags() | 0x33));
    return pkData;
}

NiCollisionData::NiCollisionData() = default;

// The collision mode is still NOTEST at this point, so the geometry is not marked until
// SetCollisionMode selects a mode that needs its arrays.
NiCollisionData::NiCollisionData(NiAVObject* pkSceneObject) : NiCollisionObject(pkSceneObject) {}

// Defined here, where NiBoundVolume and NiTriangleTree are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
NiCollisionData::~NiCollisionData() = default;

NiObject* NiCollisionData::CreateObject() { return new NiCollisionData; }

void NiCollisionData::SetModelABV(NiBoundVolume* pkVolume)
{
    // Both volumes go before the new one is examined, so the world twin never outlives the model
    // volume it was made from.
    m_pkWorldABV.reset();
    m_pkModelABV.reset(pkVolume);
    if (pkVolume == nullptr)
        return;
    // Without a scene object the twin exists but has no placement yet; UpdateWorldData gives it
    // one after binding.
    m_pkWorldABV.reset(pkVolume->CreateTwin());
    if (GetSceneObject() != nullptr)
        m_pkWorldABV->UpdateWorld(*pkVolume, GetSceneObject()->GetWorldTransform());
}

void NiCollisionData::SetCollisionMode(int32_t eMode)
{
    m_eCollisionMode = eMode;
    KeepGeometryDataForCollision(GetSceneObject(), eMode);
}

bool NiCollisionData::PropagationAllows(int32_t eMode, bool bCollided)
{
    switch (eMode)
    {
    case PROPAGATE_ON_SUCCESS: return bCollided;
    case PROPAGATE_ON_FAILURE: return !bCollided;
    case PROPAGATE_ALWAYS: return true;
    // PROPAGATE_NEVER and any unknown value both stop the descent.
    default: return false;
    }
}

int32_t NiCollisionData::GetPairClass(const NiCollisionData& kA, const NiCollisionData& kB)
{
    int32_t a = kA.m_eCollisionMode, b = kB.m_eCollisionMode;
    // NOTEST is 3, so returning here keeps 3 out of the sums below.
    if (a == NOTEST || b == NOTEST)
        return 10;
    // Ordering the modes makes the class symmetric. The larger mode is at most 4, so M + 5 * m is
    // unique for each pair: USE_ABV (2) with USE_TRI (1) gives m = 1, M = 2, sum 7 and class 5,
    // whichever side comes first.
    int32_t m = a < b ? a : b, M = a < b ? b : a;
    switch (M + 5 * m)
    {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 6: return 4;
    case 7: return 5;
    case 9: return 6;
    case 12: return 7;
    case 14: return 8;
    case 24: return 9;
    default: return 0;
    }
}

int32_t NiCollisionData::Collide(NiCollisionReport& kReport, int32_t ePropagation0, int32_t ePropagation1)
{
    auto bConditional = [](int32_t e) { return e == PROPAGATE_ON_SUCCESS || e == PROPAGATE_ON_FAILURE; };
    // One conditional side is enough to silence both callbacks, and the caller sees the same 0 as
    // for two callbacks that went on.
    if (bConditional(ePropagation0) || bConditional(ePropagation1))
        return 0;
    int32_t iA = 0, iB = 0;
    if (Callback pfn = FindCallback(kReport.pkObject0, kReport.pkRoot0))
        iA = pfn(kReport);
    // Each callback sees its own object as side 0. B's callback runs even when A's has already
    // returned 1.
    kReport.SwapSides();
    if (Callback pfn = FindCallback(kReport.pkObject0, kReport.pkRoot0))
        iB = pfn(kReport);
    // Swapped back so that the caller gets its report in the original order.
    kReport.SwapSides();
    // Ending outranks stopping: answers 2 and 1 give 1, while 0 and 2 give 2. A side without a
    // callback counts as 0.
    if (iA == 1 || iB == 1)
        return 1;
    if (iA == 0 && iB == 0)
        return 0;
    return 2;
}

NiPoint3* NiCollisionData::EnsureWorldVertices()
{
    // An existing array is returned as it is, even if the model data now has another vertex count;
    // only OnModelChanged makes room for a new one.
    if (m_pkWorldVertex || !IsKindOf(&NiTriBasedGeom::ms_kTypeRecord, GetSceneObject()))
        return m_pkWorldVertex.get();
    NiGeometryData* pkData = static_cast<NiGeometry*>(GetSceneObject())->GetModelData();
    if (pkData == nullptr || pkData->GetVertexCount() == 0)
        return nullptr;
    m_usNumWorldVertices = pkData->GetVertexCount();
    m_pkWorldVertex.reset(new NiPoint3[m_usNumWorldVertices]);
    // The new array holds no transformed vertices yet. This flag makes the next
    // UpdateWorldVertices fill it, so call that before reading positions.
    m_bWorldVerticesChanged = true;
    m_usNumTriangles = static_cast<NiTriBasedGeomData*>(pkData)->GetTriangleCount();
    return m_pkWorldVertex.get();
}

NiPoint3* NiCollisionData::UpdateWorldVertices()
{
    // Never allocates: without a prior EnsureWorldVertices the result is null.
    if (!m_pkWorldVertex || !IsKindOf(&NiGeometry::ms_kTypeRecord, GetSceneObject()))
        return m_pkWorldVertex.get();
    if (m_bWorldVerticesChanged)
    {
        NiGeometry* pkGeometry = static_cast<NiGeometry*>(GetSceneObject());
        NiGeometryData* pkData = pkGeometry->GetModelData();
        // Model data replaced by a smaller one since the array was made: transform what exists.
        uint16_t usCount = pkData ? pkData->GetVertexCount() : 0;
        if (usCount > m_usNumWorldVertices)
            usCount = m_usNumWorldVertices;
        if (usCount > 0 && pkData->GetVertices() != nullptr)
            TransformPointArray(usCount, pkData->GetVertices(), m_pkWorldVertex.get(), pkGeometry->GetWorldTransform());
        m_bWorldVerticesChanged = false;
    }
    return m_pkWorldVertex.get();
}

// Reads the array as it stands and does not refresh it, so UpdateWorldVertices must run first
// after a move. The pointers lead into the record's own array and die with it in OnModelChanged.
bool NiCollisionData::GetWorldTriangle(uint16_t usIndex, NiPoint3*& rpkP0, NiPoint3*& rpkP1, NiPoint3*& rpkP2) const
{
    rpkP0 = rpkP1 = rpkP2 = nullptr;
    if (!m_pkWorldVertex || usIndex >= m_usNumTriangles ||
        !IsKindOf(&NiTriBasedGeom::ms_kTypeRecord, GetSceneObject()))
        return false;
    NiGeometryData* pkData = static_cast<NiGeometry*>(GetSceneObject())->GetModelData();
    if (pkData == nullptr)
        return false;
    uint16_t i0 = 0, i1 = 0, i2 = 0;
    static_cast<NiTriBasedGeomData*>(pkData)->GetTriangleIndices(usIndex, i0, i1, i2);
    // Indices such as 4, 4, 7 span no area, and an index at or past the array size would point
    // outside it. Both are refused with the three pointers still null.
    if (i0 == i1 || i1 == i2 || i0 == i2 || i0 >= m_usNumWorldVertices || i1 >= m_usNumWorldVertices ||
        i2 >= m_usNumWorldVertices)
        return false;
    rpkP0 = &m_pkWorldVertex[i0];
    rpkP1 = &m_pkWorldVertex[i1];
    rpkP2 = &m_pkWorldVertex[i2];
    return true;
}

NiTriangleTree* NiCollisionData::CreateTriangleTree(int32_t iLeafThreshold)
{
    // The leaf threshold counts only for the call that builds the tree; later values are ignored.
    // This early return also skips the vertex refresh below.
    if (m_pkTriangleTree)
        return m_pkTriangleTree.get();
    NiAVObject* pkObject = GetSceneObject();
    bool bShape = IsKindOf(&NiTriShape::ms_kTypeRecord, pkObject);
    if (!bShape && !IsKindOf(&NiTriStrips::ms_kTypeRecord, pkObject))
        return nullptr;
    NiGeometryData* pkData = static_cast<NiGeometry*>(pkObject)->GetModelData();
    if (pkData == nullptr || pkData->GetVertices() == nullptr)
        return nullptr;
    // Order matters: the first call allocates and flags the array, the second fills it before the
    // tree is built over it.
    EnsureWorldVertices();
    UpdateWorldVertices();
    if (!m_pkWorldVertex)
        return nullptr;
    // The triangles whose three indices differ and name existing vertices; the same list for both
    // kinds of geometry, so that a bad index in a file never reaches the tree.
    NiTriBasedGeomData* pkTriData = static_cast<NiTriBasedGeomData*>(pkData);
    std::vector<uint16_t> kList;
    uint16_t usCount = pkTriData->GetTriangleCount();
    kList.reserve(3u * usCount);
    for (uint16_t t = 0; t < usCount; ++t)
    {
        uint16_t i0 = 0, i1 = 0, i2 = 0;
        pkTriData->GetTriangleIndices(t, i0, i1, i2);
        if (i0 == i1 || i1 == i2 || i0 == i2 || i0 >= m_usNumWorldVertices || i1 >= m_usNumWorldVertices ||
            i2 >= m_usNumWorldVertices)
            continue;
        // Skipped triangles leave no gap, so positions in this list can differ from the geometry's
        // triangle numbers. With 4 vertices, (0,1,2), (2,2,3) and (1,2,9) leave only 0, 1, 2: size
        // 3, one triangle.
        kList.insert(kList.end(), {i0, i1, i2});
    }
    if (kList.empty())
        return nullptr;
    // The list never holds more triangles than the 16-bit count it was filtered from, so the cast
    // loses nothing.
    m_pkTriangleTree = std::make_unique<NiTriangleTree>(static_cast<uint16_t>(kList.size() / 3), kList.data(),
                                                        pkData->GetVertices(), m_pkWorldVertex.get(), iLeafThreshold);
    return m_pkTriangleTree.get();
}

int32_t NiCollisionData::TestTriangleTrees(float fTime, NiCollisionData& kOther, NiAVObject* pkRoot0,
                                           NiAVObject* pkRoot1, int32_t iDepth0, int32_t iDepth1, bool& rbCollided)
{
    // Trees are not built here; CreateTriangleTree must have succeeded on both records beforehand.
    NiTriangleTree* pkTree0 = m_pkTriangleTree.get();
    NiTriangleTree* pkTree1 = kOther.m_pkTriangleTree.get();
    if (pkTree0 == nullptr || pkTree1 == nullptr || GetSceneObject() == nullptr || kOther.GetSceneObject() == nullptr)
        return 0;
    // Interval, velocity and transform are stored in the trees, so they are set anew before each
    // search to replace those of an earlier test.
    pkTree0->SetTimeStep(fTime);
    pkTree0->SetVelocity(m_kWorldVelocity);
    pkTree0->SetTransform(GetSceneObject()->GetWorldTransform());
    pkTree1->SetTimeStep(fTime);
    pkTree1->SetVelocity(kOther.m_kWorldVelocity);
    pkTree1->SetTransform(kOther.GetSceneObject()->GetWorldTransform());
    return pkTree0->FindCollisions(pkTree1, pkRoot0, pkRoot1, GetSceneObject(), kOther.GetSceneObject(), iDepth0,
                                   iDepth1, rbCollided);
}

void NiCollisionData::SetSceneObject(NiAVObject* pkSceneObject)
{
    NiCollisionObject::SetSceneObject(pkSceneObject);
    // The mode may have been chosen before any object was bound, when there was no geometry to
    // mark; this catches up.
    KeepGeometryDataForCollision(pkSceneObject, m_eCollisionMode);
}

bool NiCollisionData::UpdateWorldData()
{
    if (m_pkModelABV && m_pkWorldABV && GetSceneObject() != nullptr)
        m_pkWorldABV->UpdateWorld(*m_pkModelABV, GetSceneObject()->GetWorldTransform());
    // Vertices are only flagged, so an object that moves often but gets no triangle test pays
    // nothing for them.
    m_bWorldVerticesChanged = true;
    return true;
}

void NiCollisionData::OnModelChanged()
{
    // The tree was built from the old vertices and handed the address of the world array, so the
    // two are dropped together.
    m_pkTriangleTree.reset();
    // The vertex array belongs to the old model data; it is rebuilt on the next triangle test.
    m_pkWorldVertex.reset();
    m_usNumWorldVertices = 0;
    m_usNumTriangles = 0;
    m_bWorldVerticesChanged = false;
}

void NiCollisionData::ConvertLegacyRecord(const LegacyRecord& kRecord)
{
    // Binding comes first so that SetModelABV can place the world twin straight away.
    SetSceneObject(kRecord.pkSceneObject);
    // This is the raw legacy value, not yet a PropagationMode; ConvertLegacyModes translates it.
    m_ePropagationMode = static_cast<int32_t>(kRecord.uiCollisionType);
    if (kRecord.bHasBound && kRecord.pkStream != nullptr)
        SetModelABV(ReadBoundVolume(*kRecord.pkStream));
}

// Must run once only, after the volume is loaded. Old and new numbers overlap: legacy 2 becomes
// PROPAGATE_ON_SUCCESS (0), which a second run would turn into PROPAGATE_NEVER.
void NiCollisionData::ConvertLegacyModes(uint32_t uiFileVersion)
{
    if (uiFileVersion >= kModesVersion)
        return;
    bool bSetMode = true;
    switch (m_ePropagationMode)
    {
    case 0: m_ePropagationMode = PROPAGATE_NEVER; break;
    // Legacy 1 and 4 leave the collision mode alone, so a record still at its default stays
    // NOTEST.
    case 1: m_ePropagationMode = PROPAGATE_NEVER; bSetMode = false; break;
    case 2: m_ePropagationMode = PROPAGATE_ON_SUCCESS; break;
    case 3: m_ePropagationMode = PROPAGATE_ALWAYS; break;
    case 4: m_ePropagationMode = PROPAGATE_ALWAYS; bSetMode = false; break;
    default: return;
    }
    // The old value carried no test method, so a stored volume selects USE_ABV and its absence
    // USE_OBB.
    if (bSetMode)
        SetCollisionMode(m_pkModelABV ? USE_ABV : USE_OBB);
}

NiObject* NiCollisionData::NewCopy(NiCloningContext& kContext)
{
    NiCollisionData* pkCopy = new NiCollisionData;
    RecordClone(pkCopy, kContext);
    // The modes are assigned directly; the geometry is marked when SetSceneObject binds the copy.
    // Velocities, callback and callback data are not carried over here.
    pkCopy->m_ePropagationMode = m_ePropagationMode;
    pkCopy->m_eCollisionMode = m_eCollisionMode;
    if (m_pkModelABV)
        pkCopy->SetModelABV(m_pkModelABV->Clone());
    // The copy's tree is built on its first use, once it is bound to its own scene object.
    return pkCopy;
}

void NiCollisionData::LoadBinary(NiObjectStream& kStream)
{
    NiCollisionObject::LoadBinary(kStream);
    kStream.ReadInt32(m_ePropagationMode);
    if (kStream.GetFileVersion() >= kModesVersion)
        kStream.ReadInt32(m_eCollisionMode);
    bool bHasVolume = false;
    kStream.ReadBool(bHasVolume);
    // A malformed stream makes the flag unreliable, so no volume is read from it.
    if (bHasVolume && !kStream.IsMalformed())
    {
        NiBoundVolume* pkVolume = ReadBoundVolume(kStream);
        m_pkModelABV.reset(pkVolume);
        // The twin is only created here; UpdateWorldData gives it its world placement.
        m_pkWorldABV.reset(pkVolume ? pkVolume->CreateTwin() : nullptr);
    }
}

void NiCollisionData::ResolveLinks(NiObjectStream& kStream)
{
    NiCollisionObject::ResolveLinks(kStream);
    // Runs after the base class has resolved its links, because marking needs the scene object.
    if (kStream.GetFileVersion() <= kKeepDataVersion)
        KeepGeometryDataForCollision(GetSceneObject(), m_eCollisionMode);
}

void NiCollisionData::SaveBinary(NiObjectStream& kStream)
{
    NiCollisionObject::SaveBinary(kStream);
    kStream.WriteInt32(m_ePropagationMode);
    kStream.WriteInt32(m_eCollisionMode);
    kStream.WriteBool(m_pkModelABV != nullptr);
    if (m_pkModelABV)
        m_pkModelABV->SaveBinary(kStream);
}

bool NiCollisionData::IsEqual(const NiObject* pkOther) const
{
    if (!NiCollisionObject::IsEqual(pkOther) || !IsKindOf(&NiCollisionData::ms_kTypeRecord, pkOther))
        return false;
    const NiCollisionData* pkData = static_cast<const NiCollisionData*>(pkOther);
    if (m_eCollisionMode != pkData->m_eCollisionMode || m_ePropagationMode != pkData->m_ePropagationMode)
        return false;
    // Volumes match when both are absent or both are of the same kind; their dimensions are not
    // compared, nor are velocities or callbacks.
    if (!m_pkModelABV || !pkData->m_pkModelABV)
        return !m_pkModelABV && !pkData->m_pkModelABV;
    return m_pkModelABV->GetKind() == pkData->m_pkModelABV->GetKind();
}

void NiCollisionData::GetDebugLines(DebugLineArray& kLines) const
{
    NiCollisionObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiCollisionData::ms_kTypeRecord.GetName()));
    AddDebugLines(kLines);
}

void NiCollisionData::AddDebugLines(DebugLineArray& kLines) const
{
    NiCollisionObject::AddDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiCollisionData::ms_kTypeRecord.GetName()));
    kLines.Add(ModeLine("m_ePropagationMode", PropagationName(m_ePropagationMode)));
    kLines.Add(ModeLine("m_eCollisionMode", CollisionName(m_eCollisionMode)));
    if (m_pkModelABV)
        m_pkModelABV->AddViewerLines("m_pkModelABV->Type", kLines);
    kLines.Add(m_kLocalVelocity.GetViewerString("m_kLocalVelocity"));
    kLines.Add(m_kWorldVelocity.GetViewerString("m_kWorldVelocity"));
}
