/*
 * Keeps one scene object per particle in the container node of the mesh particle data, where child
 * i belongs to particle i. InitializeParticle fills that child from a pool or by cloning, and
 * Update later writes the particle arrays into the child's transform, material and animation time.
 * The same list position serves as generation, mesh index and pool number, so null entries keep
 * their place through loading, saving and cloning. After links are resolved, meshes that would
 * hold the system are dropped before any pool is filled from the list.
 */
#include "engine/particle/NiPSysMeshUpdateModifier.h"
#include "engine/particle/NiPSysVersions.h"

#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace
{

// Gives null for particle data of another class, which makes each caller leave such systems
// untouched.
NiMeshPSysData* MeshData(NiPSysData* pkData)
{
    return static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_kTypeRecord, pkData));
}
} // namespace

bool ParticleObjectHoldsSystem(const NiAVObject* pkObject, const NiAVObject* pkSystem)
{
    // The walk starts at the system itself, so an object equal to the system counts as holding it.
    // A null system gives false, which lets modifiers without a target pass.
    for (const NiAVObject* pkWalk = pkSystem; pkWalk != nullptr; pkWalk = pkWalk->GetParent())
    {
        if (pkWalk == pkObject)
            return true;
    }
    return false;
}

NiPSysMeshUpdateModifier::NiPSysMeshUpdateModifier() = default;
NiPSysMeshUpdateModifier::NiPSysMeshUpdateModifier(const char* pcName, uint32_t uiOrder)
    : NiPSysModifier(pcName, uiOrder)
{
}
NiPSysMeshUpdateModifier::~NiPSysMeshUpdateModifier() = default;

NiObject* NiPSysMeshUpdateModifier::CreateObject()
{
    return new NiPSysMeshUpdateModifier;
}

NiAVObject* NiPSysMeshUpdateModifier::GetMeshAt(uint32_t uiIndex) const
{
    return uiIndex < m_kMeshes.size() ? m_kMeshes[uiIndex].get() : nullptr;
}

void NiPSysMeshUpdateModifier::SetMeshAt(uint32_t uiIndex, NiAVObject* pkMesh)
{
    // Growing leaves null entries in between: storing at index 3 of an empty list makes four
    // entries, with 0 to 2 null.
    if (uiIndex >= m_kMeshes.size())
        m_kMeshes.resize(uiIndex + 1);
    m_kMeshes[uiIndex] = pkMesh;
}

void NiPSysMeshUpdateModifier::InitializeParticle(NiPSysData* pkData, uint16_t usIndex)
{
    NiMeshPSysData* pkMeshData = MeshData(pkData);
    if (pkMeshData == nullptr || m_kMeshes.empty() || pkMeshData->GetContainerNode() == nullptr ||
        pkMeshData->GetParticleInfo() == nullptr)
        return;
    const uint32_t uiGeneration = pkMeshData->GetParticleInfo()[usIndex].m_usGeneration;
    // The last mesh serves all later generations: with three meshes, generation 1 takes mesh 1 and
    // generation 5 takes min(5, 2) = 2. The empty-list test above keeps the size minus one from
    // wrapping.
    const uint32_t uiMesh = std::min<uint32_t>(uiGeneration, uint32_t(m_kMeshes.size()) - 1);
    NiAVObject* pkSource = m_kMeshes[uiMesh].get();
    if (pkSource == nullptr)
        return;
    // The pool number is the mesh index, so a pooled instance stems from the same source mesh.
    // Cloning is the fallback when the pool gives nothing.
    NiRefPtr<NiAVObject> spInstance = pkMeshData->TakeMeshFromPool(uiMesh);
    if (!spInstance)
        spInstance = static_cast<NiAVObject*>(pkSource->Clone());
    if (!spInstance)
        return;
    // Culled before it is attached, because its transform does not match the particle until Update
    // places it.
    spInstance->SetAppCulled(true);
    NiTimeController::StartAnimations(spInstance.get(), 0.0f);
    // The child index must equal the particle index, since Update finds the instance again with
    // GetAt(i).
    pkMeshData->GetContainerNode()->SetChildAt(usIndex, spInstance.get());
    if (m_pkTarget != nullptr)
    {
        spInstance->ApplyPropertyState(m_pkTarget->GetPropertyState());
        spInstance->ApplyEffectState(m_pkTarget->GetEffectState());
    }
}

// The time argument is unused: instances advance by the age of their own particle instead.
void NiPSysMeshUpdateModifier::Update(float, NiPSysData* pkData)
{
    NiMeshPSysData* pkMeshData = MeshData(pkData);
    if (pkMeshData == nullptr || pkMeshData->GetContainerNode() == nullptr || pkMeshData->GetParticleInfo() == nullptr)
        return;
    NiNode* pkContainer = pkMeshData->GetContainerNode();
    // Stays the identity when the system has no target or no parent, so the instances then carry
    // only their own spin.
    NiMatrix3x3 kParentRotate;
    kParentRotate.MakeIdentity();
    if (m_pkTarget != nullptr && m_pkTarget->GetParent() != nullptr)
        kParentRotate = m_pkTarget->GetParent()->GetWorldRotate();
    const NiPoint3* pkPositions = pkData->GetVertices();
    const float* pfAngles = pkData->GetRotationAngles();
    const NiPoint3* pkAxes = pkData->GetRotationAxes();
    const float* pfSizes = pkData->GetSizes();
    const float* pfRadii = pkData->GetRadii();
    const NiColorRGBA* pkColors = pkData->GetColors();
    const uint16_t usActive = pkData->GetActiveVertexCount();
    for (uint16_t i = 0; i < usActive; ++i)
    {
        // A slot can be empty, for instance when the source mesh for the particle's generation was
        // null.
        NiAVObject* pkMesh = pkContainer->GetAt(i);
        if (pkMesh == nullptr)
            continue;
        pkMesh->SetTranslate(pkPositions[i]);
        NiMatrix3x3 kSpin;
        kSpin.MakeIdentity();
        // Both angles and axes are needed for a spin; with either array absent the instance takes
        // the parent rotation alone.
        if (pfAngles != nullptr && pkAxes != nullptr)
            kSpin.FromAngleAxis(pfAngles[i], pkAxes[i].x, pkAxes[i].y, pkAxes[i].z);
        // The parent rotation is the left factor and the spin the right one. Rotations do not
        // commute, so swapping them would turn the instance differently.
        pkMesh->SetRotate(kParentRotate.TimesMatrix(kSpin));
        // A missing size or radius array counts as 1, and the sign is dropped: size -2 with radius
        // 0.5 gives scale 1.
        pkMesh->SetScale(std::fabs((pfSizes ? pfSizes[i] : 1.0f) * (pfRadii ? pfRadii[i] : 1.0f)));

        if (pkColors != nullptr)
        {
            // Follows first children down to an object that is not a node, or to a node whose
            // first slot is empty. Only the material found there is coloured, so other branches of
            // the mesh keep their colours.
            NiAVObject* pkDeepest = pkMesh;
            while (NiNode* pkNode = static_cast<NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, pkDeepest)))
            {
                NiAVObject* pkFirst = pkNode->GetAt(0);
                if (pkFirst == nullptr)
                    break;
                pkDeepest = pkFirst;
            }
            if (NiMaterialProperty* pkMaterial = static_cast<NiMaterialProperty*>(
                    CastIfKindOf(&NiMaterialProperty::ms_kTypeRecord, pkDeepest->GetProperty(NiProperty::MATERIAL))))
            {
                pkMaterial->SetEmittance(NiColorRGB(pkColors[i].r, pkColors[i].g, pkColors[i].b));
                pkMaterial->SetAlpha(pkColors[i].a);
            }
        }
        // Comes after the transform and material are set, so the update works from this frame's
        // values. The age matches the start time of 0 given to StartAnimations, so each instance
        // plays from its particle's birth.
        pkMesh->Update(pkData->GetParticleInfo()[i].m_fAge, true);
    }
}

void NiPSysMeshUpdateModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    // Replaces the order just read from the file, so a stored value other than 6500 does not
    // survive loading.
    m_uiOrder = kLoadedOrder;
    kStream.ReadLinkIdList();
}

void NiPSysMeshUpdateModifier::ResolveLinks(NiObjectStream& kStream)
{
    // The base must run first: it takes the target link, which was queued ahead of the mesh list.
    NiPSysModifier::ResolveLinks(kStream);
    const uint32_t uiCount = kStream.GetNextLinkCount();
    m_kMeshes.assign(uiCount, nullptr);
    for (uint32_t i = 0; i < uiCount; ++i)
        m_kMeshes[i] = ParticleResolveLinkAs<NiAVObject>(kStream, "(particle mesh link of another class)");
}

void NiPSysMeshUpdateModifier::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysModifier::PostResolveLinks(kStream);
    for (NiRefPtr<NiAVObject>& spMesh : m_kMeshes)
    {
        // Clearing the entry breaks the ownership ring of system, modifier and mesh, even though
        // the file is refused as well.
        if (spMesh && ParticleObjectHoldsSystem(spMesh.get(), m_pkTarget))
        {
            spMesh = nullptr;
            kStream.SetMalformed("(particle mesh holds its own system)");
        }
    }
    if (m_pkTarget == nullptr)
        return;
    NiMeshPSysData* pkMeshData = MeshData(m_pkTarget->GetPSysData());
    if (pkMeshData == nullptr)
        return;
    // These files only get the pool count set; returning here skips the filling, whatever the fill
    // flag says.
    if (kStream.GetFileVersion() <= kPSysVersion10100)
    {
        pkMeshData->SetPoolCount(uint32_t(m_kMeshes.size()));
        return;
    }
    if (!pkMeshData->GetFillPoolsOnLoad())
        return;
    // Pools and meshes may differ in number: four pools with two meshes fill only pools 0 and 1.
    const uint32_t uiPools = std::min<uint32_t>(pkMeshData->GetPoolCount(), uint32_t(m_kMeshes.size()));
    for (uint32_t i = 0; i < uiPools; ++i)
    {
        NiAVObject* pkSource = m_kMeshes[i].get();
        if (pkSource == nullptr)
            continue;
        // Each call of the function makes a fresh clone; the captured plain pointer is backed by
        // the reference in m_kMeshes.
        pkMeshData->FillPool(i, [pkSource] { return NiRefPtr<NiAVObject>(static_cast<NiAVObject*>(pkSource->Clone())); });
    }
}

bool NiPSysMeshUpdateModifier::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiPSysModifier::RegisterForSave(kStream))
        return false;
    for (NiRefPtr<NiAVObject>& spMesh : m_kMeshes)
    {
        if (spMesh)
            spMesh->RegisterForSave(kStream);
    }
    return true;
}

void NiPSysMeshUpdateModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    // Null entries are counted and written too, so the count matches the links and later meshes
    // keep their index.
    kStream.WriteUInt32(uint32_t(m_kMeshes.size()));
    for (NiRefPtr<NiAVObject>& spMesh : m_kMeshes)
        kStream.SaveLinkId(spMesh.get());
}

bool NiPSysMeshUpdateModifier::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysModifier::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having already required the same class.
    const NiPSysMeshUpdateModifier* m = static_cast<const NiPSysMeshUpdateModifier*>(pkOther);
    if (m_kMeshes.size() != m->m_kMeshes.size())
        return false;
    for (size_t i = 0; i < m_kMeshes.size(); ++i)
    {
        if (!ParticleObjectsEqual(m_kMeshes[i].get(), m->m_kMeshes[i].get()))
            return false;
    }
    return true;
}

void NiPSysMeshUpdateModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysMeshUpdateModifier::ms_kTypeRecord.GetName()));
}

NiObject* NiPSysMeshUpdateModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysMeshUpdateModifier* pkCopy = new NiPSysMeshUpdateModifier;
    CopyInto(pkCopy, kContext);
    // Null entries are copied as null, so each generation still selects the same mesh in the copy.
    // CopyInto has recorded the copy before any mesh is cloned.
    for (NiRefPtr<NiAVObject>& spMesh : m_kMeshes)
        pkCopy->m_kMeshes.emplace_back(spMesh ? static_cast<NiAVObject*>(spMesh->CloneOnce(kContext)) : nullptr);
    return pkCopy;
}

void NiPSysMeshUpdateModifier::FixupClone(NiCloningContext& kContext)
{
    NiPSysModifier::FixupClone(kContext);
    // Runs over the original's meshes, as the context maps originals to their copies.
    for (NiRefPtr<NiAVObject>& spMesh : m_kMeshes)
    {
        if (spMesh)
            spMesh->FixupClone(kContext);
    }
}
