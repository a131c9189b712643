/*
 * Gives a new particle its start position and velocity from a random vertex, edge or face of one
 * of the emitter's meshes. ComputeInitialPositionAndVelocity chooses a mesh and hands it to
 * PickSkinned or PickStatic; both gather corner points and normals in mesh space and let
 * PlaceOnElement reduce them to one point and one normal. The result is then moved into the space
 * of the target system. Meshes and skin partitions sit in two parallel arrays that share slot
 * numbers, so a change to one must be matched in the other.
 */
#include "engine/particle/NiPSysMeshEmitter.h"

#include "engine/core/geometry/NiLines.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiTriBasedGeom.h"
#include "engine/core/geometry/NiTriBasedGeomData.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysMeshUpdateModifier.h"
#include "engine/particle/NiPSysRandom.h"
#include "engine/particle/NiParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// trunc(U x n), at most n - 1 (n > 0).
uint32_t PickIndex(uint32_t uiCount)
{
    // The cap covers a product that reaches the count, which would be one past the end: with a
    // count of 4, a random value of 1.0 gives 4 and is brought back to 3.
    uint32_t i = uint32_t(UnitRandom() * float(uiCount));
    return i >= uiCount ? uiCount - 1 : i;
}

// trunc(R x (n - 1) / 32767) (n > 0).
uint32_t PickVertex(uint32_t uiCount)
{
    // Scaling by n - 1 keeps the result in range without a cap, as long as ParticleRand stays
    // within kParticleRandMax. With n = 5, R = 16384 gives 2 and R = 32767 gives 4.
    return uint32_t(float(ParticleRand()) * float(uiCount - 1) / float(kParticleRandMax));
}

// The corner pair of an edge chosen by R modulo 3.
void EdgeCorners(uint32_t uiChoice, uint32_t& ruiA, uint32_t& ruiB)
{
    // The three cases are the three sides of a triangle. R = 5 leaves a remainder of 2 and so
    // picks the side between corners 0 and 2.
    switch (uiChoice % 3)
    {
    case 0:
        ruiA = 0;
        ruiB = 1;
        break;
    case 1:
        ruiA = 1;
        ruiB = 2;
        break;
    default:
        ruiA = 0;
        ruiB = 2;
        break;
    }
}

// An emission type that is neither an edge nor a face type, including an unknown value from a
// stream, is treated as vertex emission by both pick methods.
bool IsEdgeType(uint32_t eType)
{
    return eType == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER || eType == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE;
}

bool IsFaceType(uint32_t eType)
{
    return eType == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER || eType == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE;
}
} // namespace

NiPSysMeshEmitter::NiPSysMeshEmitter() = default;
NiPSysMeshEmitter::NiPSysMeshEmitter(const char* pcName, uint32_t uiOrder) : NiPSysEmitter(pcName, uiOrder) {}
NiPSysMeshEmitter::~NiPSysMeshEmitter() = default;

NiObject* NiPSysMeshEmitter::CreateObject()
{
    return new NiPSysMeshEmitter;
}

// Returns null both for an index past the end and for a slot that has been emptied, so callers
// cannot tell the two apart.
NiGeometry* NiPSysMeshEmitter::GetGeometryAt(uint32_t uiIndex) const
{
    return uiIndex < m_kMeshes.size() ? m_kMeshes[uiIndex].get() : nullptr;
}

// Empties the slot without removing it, so the other meshes keep their indices. AddGeometry fills
// the gap later.
void NiPSysMeshEmitter::ClearGeometryAt(uint32_t uiIndex)
{
    if (uiIndex < m_kMeshes.size())
        m_kMeshes[uiIndex] = nullptr;
    if (uiIndex < m_kSkinPartitions.size())
        m_kSkinPartitions[uiIndex] = nullptr;
}

// Takes the first empty slot and grows the array only when there is none. With meshes in slots 0
// and 2 of three, the next one goes into slot 1. The slot holds a counted reference to the mesh;
// null is ignored.
void NiPSysMeshEmitter::AddGeometry(NiGeometry* pkMesh)
{
    if (pkMesh == nullptr)
        return;
    size_t uiSlot = 0;
    while (uiSlot < m_kMeshes.size() && m_kMeshes[uiSlot])
        ++uiSlot;
    if (uiSlot == m_kMeshes.size())
        m_kMeshes.emplace_back();
    m_kMeshes[uiSlot] = pkMesh;
    if (m_kSkinPartitions.size() < m_kMeshes.size())
        m_kSkinPartitions.resize(m_kMeshes.size());
    NiSkinInstance* pkSkin = pkMesh->GetSkinInstance();
    // Always overwritten, so that a reused slot cannot keep the partition of its former mesh. A
    // skinned mesh without a partition leaves null here, and one may be built at the first
    // emission.
    m_kSkinPartitions[uiSlot] = pkSkin != nullptr ? pkSkin->GetSkinPartition() : nullptr;
    // The bits are added to those already set, so flags requested elsewhere survive. Emission
    // later reads vertices and normals from this same data.
    if (NiGeometryData* pkData = pkMesh->GetModelData())
        pkData->SetKeepFlags(uint8_t(pkData->GetKeepFlags() | 0x33));
}

// Turns one, two or three corners into a single point and normal. Both arrays must hold as many
// entries as the corner count, and the count alone decides between vertex, edge and face handling.
void NiPSysMeshEmitter::PlaceOnElement(uint32_t uiCorners, const NiPoint3* pkCorners, const NiPoint3* pkNormals,
                                       NiPoint3& rkPoint, NiPoint3& rkNormal) const
{
    if (uiCorners == 1)
    {
        rkPoint = pkCorners[0];
        rkNormal = pkNormals[0];
        return;
    }
    NiPoint3 kSum = pkNormals[0];
    for (uint32_t i = 1; i < uiCorners; ++i)
        kSum.AddInPlace(pkNormals[i]);
    // The corner normals are summed and brought back to unit length, so no division by the count
    // is needed.
    kSum.FastUnitize();
    rkNormal = kSum;
    if (uiCorners == 2)
    {
        // Asks for the emission type as set, not for the routine PickStatic settled on. A face
        // type used on lines therefore ends at the midpoint of the edge, even when it is the face
        // surface type.
        if (m_eEmissionType == NI_EMIT_FROM_EDGE_SURFACE)
            rkPoint = pkCorners[0].Add(pkCorners[1].Subtract(pkCorners[0]).Scale(UnitRandom()));
        else
            rkPoint = pkCorners[0].Add(pkCorners[1]).Scale(0.5f);
        return;
    }
    if (m_eEmissionType == NI_EMIT_FROM_FACE_SURFACE)
    {
        const float u = UnitRandom();
        // Limiting the second weight to what the first leaves over keeps the point inside the
        // triangle. With u = 0.5 and a second draw of 0.5, w is 0.25, and the corners weigh 0.25,
        // 0.5 and 0.25.
        const float w = UnitRandom() * (1.0f - u);
        rkPoint = pkCorners[0]
                      .Add(pkCorners[1].Subtract(pkCorners[0]).Scale(u))
                      .Add(pkCorners[2].Subtract(pkCorners[0]).Scale(w));
    }
    else
    {
        rkPoint = pkCorners[0].Add(pkCorners[1]).Add(pkCorners[2]).Scale(0.33333334f);
    }
}

// Picks a point on an unskinned mesh, in the mesh's own space. False means that no usable element
// was found, and the caller then leaves the particle's values alone.
bool NiPSysMeshEmitter::PickStatic(NiGeometry* pkMesh, NiPoint3& rkPoint, NiPoint3& rkNormal, bool& rbHasNormal)
{
    NiGeometryData* pkData = pkMesh->GetModelData();
    if (pkData == nullptr || pkData->GetVertices() == nullptr || pkData->GetVertexCount() == 0)
        return false;
    const NiPoint3* pkVertices = pkData->GetVertices();
    const NiPoint3* pkNormals = pkData->GetNormals();
    const uint32_t uiVertices = pkData->GetVertexCount();
    rbHasNormal = pkNormals != nullptr;
    auto NormalAt = [&](uint32_t k) { return pkNormals ? pkNormals[k] : NiPoint3(1, 0, 0); };

    const bool bTriangles = IsKindOf(&NiTriBasedGeom::ms_kTypeRecord, pkMesh);
    const bool bLines = IsKindOf(&NiLines::ms_kTypeRecord, pkMesh);
    uint32_t eRoutine = m_eEmissionType;
    // Lines have no faces, so a face type falls back to the middle of an edge.
    if (IsFaceType(eRoutine) && bLines)
        eRoutine = NI_EMIT_FROM_EDGE_CENTER;

    if (!IsEdgeType(eRoutine) && !IsFaceType(eRoutine))
    {
        const uint32_t k = PickVertex(uiVertices);
        const NiPoint3 kNormal = NormalAt(k);
        PlaceOnElement(1, &pkVertices[k], &kNormal, rkPoint, rkNormal);
        return true;
    }

    if (bTriangles)
    {
        const NiTriBasedGeomData* pkTriData = static_cast<NiTriBasedGeom*>(pkMesh)->GetTriangleData();
        const uint32_t uiTriangles = pkTriData != nullptr ? pkTriData->GetTriangleCount() : 0;
        if (uiTriangles == 0)
            return false;
        uint32_t t = PickIndex(uiTriangles);
        uint16_t ausIndex[3] = {0, 0, 0};
        // Steps past triangles with a repeated index, which have no area, trying at most six in a
        // row and wrapping at the end. With 3 triangles and a start at 2 the order is 2, 0, 1 and
        // round again. If all six are degenerate, the last one read is used.
        for (int iTry = 0; iTry < 6; ++iTry)
        {
            pkTriData->GetTriangleIndices(uint16_t(t), ausIndex[0], ausIndex[1], ausIndex[2]);
            if (ausIndex[0] != ausIndex[1] && ausIndex[1] != ausIndex[2] && ausIndex[0] != ausIndex[2])
                break;
            if (iTry < 5)
                t = (t + 1) % uiTriangles;
        }
        // The indices come from the triangle data and the count from the vertex data, so they are
        // compared before any vertex is read.
        if (ausIndex[0] >= uiVertices || ausIndex[1] >= uiVertices || ausIndex[2] >= uiVertices)
            return false;
        if (IsEdgeType(eRoutine))
        {
            uint32_t a = 0;
            uint32_t b = 0;
            EdgeCorners(uint32_t(ParticleRand()), a, b);
            const NiPoint3 akCorners[2] = {pkVertices[ausIndex[a]], pkVertices[ausIndex[b]]};
            const NiPoint3 akNormals[2] = {NormalAt(ausIndex[a]), NormalAt(ausIndex[b])};
            PlaceOnElement(2, akCorners, akNormals, rkPoint, rkNormal);
            return true;
        }
        const NiPoint3 akCorners[3] = {pkVertices[ausIndex[0]], pkVertices[ausIndex[1]], pkVertices[ausIndex[2]]};
        const NiPoint3 akNormals[3] = {NormalAt(ausIndex[0]), NormalAt(ausIndex[1]), NormalAt(ausIndex[2])};
        PlaceOnElement(3, akCorners, akNormals, rkPoint, rkNormal);
        return true;
    }
    if (bLines && IsEdgeType(eRoutine))
    {
        if (uiVertices < 2)
            return false;
        // The edge joins vertex c to the next one, so c may be at most the last but one. With 5
        // vertices a pick of 4 becomes 3, giving the edge from 3 to 4.
        const uint32_t c = std::min(PickVertex(uiVertices), uiVertices - 2);
        const NiPoint3 akCorners[2] = {pkVertices[c], pkVertices[c + 1]};
        const NiPoint3 akNormals[2] = {NormalAt(c), NormalAt(c + 1)};
        PlaceOnElement(2, akCorners, akNormals, rkPoint, rkNormal);
        return true;
    }
    // Reached by edge and face types on geometry that is neither triangles nor lines, which offers
    // no such element.
    return false;
}

// Computes the posed position and normal of one partition vertex as the weighted sum over its
// bones. uiLocal counts within the partition. The caller must pass a mesh with a skin instance;
// the outputs are written only on success.
bool NiPSysMeshEmitter::SkinVertex(NiGeometry* pkMesh, const SkinPartitionRecord& kPiece, uint32_t uiLocal,
                                   NiPoint3& rkPoint, NiPoint3& rkNormal) const
{
    const NiSkinInstance* pkSkin = pkMesh->GetSkinInstance();
    const NiSkinData* pkSkinData = pkSkin->GetSkinData();
    const NiGeometryData* pkData = pkMesh->GetModelData();
    if (pkSkinData == nullptr || pkData == nullptr || pkData->GetVertices() == nullptr ||
        kPiece.m_pusVertexMap == nullptr || kPiece.m_pfWeights == nullptr || kPiece.m_pusBones == nullptr ||
        uiLocal >= kPiece.m_usVertices)
        return false;
    // The partition numbers its vertices itself, and this map leads back to the vertex in the mesh
    // data.
    const uint32_t uiVertex = kPiece.m_pusVertexMap[uiLocal];
    if (uiVertex >= pkData->GetVertexCount())
        return false;
    const NiPoint3 v = pkData->GetVertices()[uiVertex];
    const NiPoint3 n = pkData->GetNormals() ? pkData->GetNormals()[uiVertex] : NiPoint3(1, 0, 0);
    const NiTransform3D kRoot = pkSkin->GetRootParent() ? pkSkin->GetRootParent()->GetWorldTransform() : NiTransform3D();
    // Shared by all bones: the last part of the chain, from world space through the inverse of the
    // root parent into the skin's space. Without a root parent the default transform stands in for
    // it.
    const NiTransform3D S = pkSkinData->GetSkinTransform().Compose(kRoot.Invert());
    NiPoint3 kPosition(0, 0, 0);
    NiPoint3 kNormal(0, 0, 0);
    const uint32_t uiPerVertex = kPiece.m_usBonesPerVertex;
    for (uint32_t j = 0; j < uiPerVertex; ++j)
    {
        // Weights and palette entries are stored vertex by vertex. Local vertex 2 with 4 bones
        // each has its second bone (j = 1) at entry 2 x 4 + 1 = 9.
        const uint32_t uiEntry = uiLocal * uiPerVertex + j;
        // The palette maps the entry to a slot in the partition's bone list; without a palette the
        // position j is itself the slot. The slot then leads to the bone number in the whole skin.
        const uint32_t uiSlot = kPiece.m_pucBonePalette ? kPiece.m_pucBonePalette[uiEntry] : j;
        if (uiSlot >= kPiece.m_usBones)
            return false;
        const uint32_t uiBone = kPiece.m_pusBones[uiSlot];
        // A missing bone gives up the whole vertex, since a sum lacking one weighted share would
        // put the point in the wrong place.
        if (uiBone >= pkSkin->GetBoneCount() || uiBone >= pkSkinData->GetBoneCount() || pkSkin->GetBones() == nullptr ||
            pkSkin->GetBones()[uiBone] == nullptr || pkSkinData->GetBoneData() == nullptr)
            return false;
        // Read from right to left: the vertex goes from skin space to the bone, then to the world
        // by the bone's current pose, then back through S.
        const NiTransform3D B = S.Compose(pkSkin->GetBones()[uiBone]->GetWorldTransform())
                                    .Compose(pkSkinData->GetBoneData()[uiBone].m_kSkinToBone);
        const float w = kPiece.m_pfWeights[uiEntry];
        kPosition.AddInPlace(B.TransformPoint(v).Scale(w));
        kNormal.AddInPlace(B.m_kRotate.TimesPoint(n).Scale(w));
    }
    // Opposing bone rotations can nearly cancel the normal. What remains then has no meaningful
    // direction, so zero is returned instead of being stretched to unit length.
    if (kNormal.Length() > 1e-6f)
        kNormal.Unitize();
    else
        kNormal = NiPoint3(0, 0, 0);
    rkPoint = kPosition;
    rkNormal = kNormal;
    return true;
}

// The skinned counterpart of PickStatic. Only the corners that are needed are skinned, not the
// whole mesh, and any corner that fails makes the pick fail.
bool NiPSysMeshEmitter::PickSkinned(NiGeometry* pkMesh, NiSkinPartition* pkPartition, NiPoint3& rkPoint,
                                    NiPoint3& rkNormal)
{
    if (pkPartition == nullptr || pkPartition->GetPartitionCount() == 0 || pkPartition->GetPartitions() == nullptr)
        return false;
    // Each partition is drawn with about the same chance, whatever its number of triangles or
    // vertices.
    const SkinPartitionRecord& kPiece = pkPartition->GetPartitions()[PickIndex(pkPartition->GetPartitionCount())];
    const bool bElement = IsEdgeType(m_eEmissionType) || IsFaceType(m_eEmissionType);
    // Without a triangle list, edge and face types fall back to a single vertex of the partition.
    if (!bElement || kPiece.m_usTriangles == 0 || kPiece.m_pusTriList == nullptr)
    {
        if (kPiece.m_usVertices == 0)
            return false;
        NiPoint3 kNormal;
        NiPoint3 kPoint;
        if (!SkinVertex(pkMesh, kPiece, PickVertex(kPiece.m_usVertices), kPoint, kNormal))
            return false;
        PlaceOnElement(1, &kPoint, &kNormal, rkPoint, rkNormal);
        return true;
    }
    const uint32_t t = PickIndex(kPiece.m_usTriangles);
    // Neighbouring triangles of a strip share two indices, so triangle t starts at index t; in a
    // plain list it starts at 3t. For t = 4 the corners are read from 4 to 6 or from 12 to 14.
    const uint32_t uiFirst = kPiece.m_usStrips > 0 ? t : 3 * t;
    if (uiFirst + 2 >= kPiece.GetIndexCount())
        return false;
    NiPoint3 akCorners[3];
    NiPoint3 akNormals[3];
    for (uint32_t c = 0; c < 3; ++c)
    {
        if (!SkinVertex(pkMesh, kPiece, kPiece.m_pusTriList[uiFirst + c], akCorners[c], akNormals[c]))
            return false;
    }
    if (IsEdgeType(m_eEmissionType))
    {
        uint32_t a = 0;
        uint32_t b = 0;
        EdgeCorners(uint32_t(ParticleRand()), a, b);
        const NiPoint3 akEdge[2] = {akCorners[a], akCorners[b]};
        const NiPoint3 akEdgeNormals[2] = {akNormals[a], akNormals[b]};
        PlaceOnElement(2, akEdge, akEdgeNormals, rkPoint, rkNormal);
        return true;
    }
    PlaceOnElement(3, akCorners, akNormals, rkPoint, rkNormal);
    return true;
}

// On entry rkVelocity must already hold a velocity, since its length serves as the speed when
// normals are used. Each early return leaves both references as they came in.
void NiPSysMeshEmitter::ComputeInitialPositionAndVelocity(NiPoint3& rkPosition, NiPoint3& rkVelocity)
{
    uint32_t uiNonEmpty = 0;
    for (const NiRefPtr<NiGeometry>& spMesh : m_kMeshes)
        uiNonEmpty += spMesh ? 1 : 0;
    if (uiNonEmpty == 0)
        return;
    const uint32_t uiSlot = PickIndex(uiNonEmpty);
    NiGeometry* pkMesh = uiSlot < m_kMeshes.size() ? m_kMeshes[uiSlot].get() : nullptr;
    if (pkMesh == nullptr)
        return;
    if (m_kSkinPartitions.size() < m_kMeshes.size())
        m_kSkinPartitions.resize(m_kMeshes.size());

    NiSkinInstance* pkSkin = pkMesh->GetSkinInstance();
    NiPoint3 kPoint;
    NiPoint3 kNormal;
    bool bHasNormal = true;
    if (pkSkin != nullptr)
    {
        NiRefPtr<NiSkinPartition>& spPartition = m_kSkinPartitions[uiSlot];
        // Builds a missing partition once and keeps it in the slot for later particles. If
        // building fails the slot stays null, PickSkinned finds nothing, and the next emission
        // from this mesh tries again.
        if (!spPartition && IsKindOf(&NiTriBasedGeom::ms_kTypeRecord, pkMesh))
        {
            spPartition = pkSkin->GetSkinPartition();
            const NiSkinData* pkSkinData = pkSkin->GetSkinData();
            const NiTriBasedGeomData* pkTriData = static_cast<NiTriBasedGeom*>(pkMesh)->GetTriangleData();
            if (!spPartition && pkSkinData != nullptr && pkTriData != nullptr)
            {
                NiRefPtr<NiSkinPartition> spMade = new NiSkinPartition;
                // The clamp keeps the bone count within what the 8-bit type can hold: 2 bones
                // become 4, and 300 become 255.
                const uint8_t ucPerPartition = uint8_t(std::clamp<uint32_t>(pkSkinData->GetBoneCount(), 4, 255));
                if (spMade->MakePartitions(pkTriData, pkSkinData, ucPerPartition, 4, false))
                    spPartition = spMade;
            }
        }
        if (!PickSkinned(pkMesh, spPartition.get(), kPoint, kNormal))
            return;
    }
    else if (!PickStatic(pkMesh, kPoint, kNormal, bHasNormal))
    {
        return;
    }

    // Keeps the speed and replaces the direction. The normal is still in mesh space, so this has
    // to come before the rotation in the switch below. Without normals the incoming velocity stays
    // and is rotated there instead.
    if (m_eInitVelocityType == NI_VELOCITY_USE_NORMALS && bHasNormal)
        rkVelocity = kNormal.Scale(rkVelocity.Length());

    // Leads from mesh space to the world and on into the target system's space. Without a target
    // the result stays in world space.
    const NiTransform3D M = m_pkTarget != nullptr
                                ? m_pkTarget->GetWorldTransform().Invert().Compose(pkMesh->GetWorldTransform())
                                : pkMesh->GetWorldTransform();
    rkPosition = M.TransformPoint(kPoint);
    // An unknown velocity type falls to the default and keeps the incoming velocity without
    // rotation.
    switch (m_eInitVelocityType)
    {
    case NI_VELOCITY_USE_NORMALS:
        rkVelocity = M.m_kRotate.TimesPoint(rkVelocity);
        break;
    case NI_VELOCITY_USE_RANDOM:
    {
        NiPoint3 kDir;
        kDir.x = SymmetricRandom();
        kDir.y = SymmetricRandom();
        kDir.z = SymmetricRandom();
        kDir.Unitize();
        // The spread is centred on the speed: speed 10, variation 4 and a draw of 0.75 give 11.
        // The direction is random, so it needs no rotation into the target's space.
        rkVelocity = kDir.Scale(m_fSpeed + m_fSpeedVar * (UnitRandom() - 0.5f));
        break;
    }
    case NI_VELOCITY_USE_DIRECTION:
    {
        // The emission axis is given in mesh space and turns with the mesh. It is made a unit
        // vector after the rotation, so its length has no effect on the speed.
        NiPoint3 kDir = M.m_kRotate.TimesPoint(m_kEmissionAxis);
        kDir.Unitize();
        rkVelocity = kDir.Scale(m_fSpeed + m_fSpeedVar * (UnitRandom() - 0.5f));
        break;
    }
    default:
        break;
    }
}

// Consumes the mesh link ids as a list with its own count, the form SaveBinary writes. The meshes
// themselves arrive in ResolveLinks.
void NiPSysMeshEmitter::LoadBinary(NiObjectStream& kStream)
{
    NiPSysEmitter::LoadBinary(kStream);
    kStream.ReadLinkIdList();
    kStream.ReadUInt32(m_eInitVelocityType);
    kStream.ReadUInt32(m_eEmissionType);
    m_kEmissionAxis.LoadBinary(kStream);
}

void NiPSysMeshEmitter::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysEmitter::ResolveLinks(kStream);
    const uint32_t uiCount = kStream.GetNextLinkCount();
    // Both arrays are emptied together and refilled through AddGeometry, which also fetches the
    // partitions and sets the keep flags. Null links are skipped there, so the loaded meshes close
    // up without gaps.
    m_kMeshes.clear();
    m_kSkinPartitions.clear();
    m_kMeshes.reserve(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
        AddGeometry(ParticleResolveLinkAs<NiGeometry>(kStream, "(emitter mesh link of another class)"));
}

// Has to wait until the base has settled m_pkTarget. A mesh that holds this emitter's own system
// would close a ring of counted references, so its slot is emptied and the stream is marked
// malformed.
void NiPSysMeshEmitter::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysEmitter::PostResolveLinks(kStream);
    for (size_t i = 0; i < m_kMeshes.size(); ++i)
    {
        if (m_kMeshes[i] && ParticleObjectHoldsSystem(m_kMeshes[i].get(), m_pkTarget))
        {
            m_kMeshes[i] = nullptr;
            m_kSkinPartitions[i] = nullptr;
            kStream.SetMalformed("(emitter mesh is its own system)");
        }
    }
}

bool NiPSysMeshEmitter::RegisterForSave(NiObjectStream& kStream)
{
    return NiPSysEmitter::RegisterForSave(kStream);
}

void NiPSysMeshEmitter::SaveBinary(NiObjectStream& kStream)
{
    NiPSysEmitter::SaveBinary(kStream);
    // The count includes empty slots, and each of them writes a null link, so that the count and
    // the ids agree.
    kStream.WriteUInt32(uint32_t(m_kMeshes.size()));
    for (const NiRefPtr<NiGeometry>& spMesh : m_kMeshes)
        kStream.SaveLinkId(spMesh.get());
    kStream.WriteUInt32(m_eInitVelocityType);
    kStream.WriteUInt32(m_eEmissionType);
    m_kEmissionAxis.SaveBinary(kStream);
}

bool NiPSysMeshEmitter::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysEmitter::IsEqual(pkOther))
        return false;
    const NiPSysMeshEmitter* m = static_cast<const NiPSysMeshEmitter*>(pkOther);
    // Meshes are compared slot by slot, so the same meshes in another order make the emitters
    // unequal.
    if (m_kMeshes.size() != m->m_kMeshes.size())
        return false;
    for (size_t i = 0; i < m_kMeshes.size(); ++i)
    {
        const NiGeometry* pkA = m_kMeshes[i].get();
        const NiGeometry* pkB = m->m_kMeshes[i].get();
        // Another particle system as a mesh is compared by name: its own equality could come
        // back to this emitter.
        const bool bSystems = IsKindOf(&NiParticleSystem::ms_kTypeRecord, pkA) ||
                              IsKindOf(&NiParticleSystem::ms_kTypeRecord, pkB);
        if (bSystems ? !ParticleSceneObjectsEqual(pkA, pkB) : !ParticleObjectsEqual(pkA, pkB))
            return false;
    }
    return m_eInitVelocityType == m->m_eInitVelocityType && m_eEmissionType == m->m_eEmissionType &&
           m_kEmissionAxis.Equals(m->m_kEmissionAxis);
}

void NiPSysMeshEmitter::GetDebugLines(DebugLineArray& kLines) const
{
    // Both tables are indexed directly by the stored value and must follow the order of the enums.
    // The comparisons below keep an unknown value from reading past the end.
    static const char* const s_apcEmission[] = {"NI_EMIT_FROM_VERTICES", "NI_EMIT_FROM_FACE_CENTER",
                                                "NI_EMIT_FROM_EDGE_CENTER", "NI_EMIT_FROM_FACE_SURFACE",
                                                "NI_EMIT_FROM_EDGE_SURFACE"};
    static const char* const s_apcVelocity[] = {"NI_VELOCITY_USE_NORMALS", "NI_VELOCITY_USE_RANDOM",
                                                "NI_VELOCITY_USE_DIRECTION"};
    NiPSysEmitter::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysMeshEmitter::ms_kTypeRecord.GetName()));
    for (const NiRefPtr<NiGeometry>& spMesh : m_kMeshes)
    {
        if (spMesh)
            kLines.Add(ViewerStringText("Emitter Object", spMesh->GetName()));
    }
    kLines.Add(ViewerStringText("m_eEmissionType",
                                m_eEmissionType <= NI_EMIT_FROM_EDGE_SURFACE ? s_apcEmission[m_eEmissionType] : "UNKNOWN!!!"));
    kLines.Add(ViewerStringText("m_eInitVelocityType", m_eInitVelocityType <= NI_VELOCITY_USE_DIRECTION
                                                           ? s_apcVelocity[m_eInitVelocityType]
                                                           : "UNKNOWN!!!"));
    kLines.Add(ViewerStringFloat("m_kEmissionAxis.x", m_kEmissionAxis.x));
    kLines.Add(ViewerStringFloat("m_kEmissionAxis.y", m_kEmissionAxis.y));
    kLines.Add(ViewerStringFloat("m_kEmissionAxis.z", m_kEmissionAxis.z));
}

// Only reserves room for the meshes. FixupClone adds them later, when the clone map can be
// searched for their copies.
NiObject* NiPSysMeshEmitter::NewCopy(NiCloningContext& kContext)
{
    NiPSysMeshEmitter* pkCopy = new NiPSysMeshEmitter;
    CopyInto(pkCopy, kContext);
    pkCopy->m_kMeshes.reserve(m_kMeshes.size());
    pkCopy->m_eInitVelocityType = m_eInitVelocityType;
    pkCopy->m_eEmissionType = m_eEmissionType;
    pkCopy->m_kEmissionAxis = m_kEmissionAxis;
    return pkCopy;
}

// Runs on the original and fills the copy through AddGeometry, so partitions and keep flags are
// set up as for any added mesh. Empty slots are skipped, so a mesh may have a lower index in the
// copy.
void NiPSysMeshEmitter::FixupClone(NiCloningContext& kContext)
{
    NiPSysEmitter::FixupClone(kContext);
    NiObject* pkObject = nullptr;
    if (!kContext.m_kCloneMap.GetAt(this, pkObject) || pkObject == nullptr)
        return;
    NiPSysMeshEmitter* pkCopy = static_cast<NiPSysMeshEmitter*>(pkObject);
    for (const NiRefPtr<NiGeometry>& spMesh : m_kMeshes)
    {
        if (spMesh)
            pkCopy->AddGeometry(ParticleCloneOrSelf(kContext, spMesh.get()));
    }
}
