/*
 * Runs a particle simulation as a sorted list of modifiers over one data object, and carries both
 * through scene updates, streaming and cloning. UpdateSystem drives the simulation and decides
 * when ResetSystem runs. While loading, ResolveLinks fills the list through AddModifier, and
 * PostResolveLinks then cuts links by which the system would own itself. Cloning takes two passes:
 * CopyInto duplicates the modifiers and data, and FixupClone fills the copy's name map from the
 * clone map. The map entries and the modifiers' pointers back to the system are raw, so removal
 * and destruction have to clear them.
 */
#include "engine/particle/NiParticleSystem.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiPSysMeshEmitter.h"
#include "engine/particle/NiPSysMeshUpdateModifier.h"
#include "engine/particle/NiPSysModifierCtlr.h"

#include <unordered_set>

NiParticleSystem::NiParticleSystem() = default;

NiParticleSystem::NiParticleSystem(NiPSysData* pkData)
{
    SetModelData(pkData);
}

NiParticleSystem::~NiParticleSystem()
{
    // A modifier is counted and may outlive the system if something else holds it, so its raw
    // pointer back to this object must not survive the destructor.
    for (NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
    {
        spModifier->ClearSceneLinks();
        spModifier->SetSystemPointer(nullptr);
    }
}

NiObject* NiParticleSystem::CreateObject()
{
    return new NiParticleSystem;
}

// The model data slot can hold geometry data of another class, so the class is checked on each
// call and callers have to be ready for null.
NiPSysData* NiParticleSystem::GetPSysData() const
{
    return static_cast<NiPSysData*>(CastIfKindOf(&NiPSysData::ms_kTypeRecord, GetModelData()));
}

void NiParticleSystem::UpdateSystem(float fTime)
{
    NiPSysData* pkData = GetPSysData();
    if (pkData == nullptr)
        return;
    // Comes before the reset test, so particles added since the last update either take part in
    // this one or are wiped together with the rest.
    pkData->ResolveAddedParticles();
    // A last time of 5.0 and a new time of 2.0 resets the system. The unset time is the lowest
    // float, so a first update never looks like time running backwards. Clearing the flag
    // afterwards makes one request cause one reset.
    if (m_bResetSystem || m_fLastTime > fTime)
    {
        ResetSystem();
        m_bResetSystem = false;
    }
    // After construction or a reset the first step gets a length of zero; measured from the unset
    // time it would be about 3.4e38. The exact comparison works because the constant is only ever
    // assigned, not computed.
    if (m_fLastTime == kNeverUpdated)
        m_fLastTime = fTime;
    // Copied first: a modifier may not change the list, but the references keep each alive.
    for (size_t i = 0; i < m_kModifiers.size(); ++i)
    {
        NiPSysModifier* pkModifier = m_kModifiers[i].get();
        if (pkModifier->GetActive())
            pkModifier->Update(fTime, pkData);
    }
    // Marked on each update, even if no modifier was active, because the loop does not learn which
    // arrays a modifier touched.
    pkData->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK | NiGeometryData::COLOR_MASK);
    // Stored after the loop, so that GetLastTime still returns the previous time while modifiers
    // run: with updates at 1.0 and 1.5, a modifier can take 1.5 - 1.0 = 0.5 as its step.
    m_fLastTime = fTime;
}

// Leaves a pending reset request as it is; UpdateSystem clears that flag itself. Without particle
// data the time, the modifiers and the controllers are still reset.
void NiParticleSystem::ResetSystem()
{
    if (NiPSysData* pkData = GetPSysData())
    {
        pkData->SetActiveVertexCount(0);
        // The waiting particles have to go too, or the next ResolveAddedParticles would bring
        // particles from before the reset back to life.
        pkData->ClearAddedParticles();
    }
    m_fLastTime = kNeverUpdated;
    for (NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
        spModifier->Reset();
    for (NiTimeController* pkController = GetControllerHead(); pkController; pkController = pkController->GetNext())
    {
        // The controller chain may mix classes, and ResetHook belongs to this one, so the cast
        // needs the check.
        if (IsKindOf(&NiPSysModifierCtlr::ms_kTypeRecord, pkController))
            static_cast<NiPSysModifierCtlr*>(pkController)->ResetHook();
    }
}

void NiParticleSystem::AddModifier(NiPSysModifier* pkModifier)
{
    if (pkModifier == nullptr)
        return;
    auto itInsert = m_kModifiers.begin();
    // Passing equal orders keeps modifiers of the same order in the sequence they were added. With
    // orders 1, 3, 3, 5 in the list, a new 3 passes the first three and lands just before the 5.
    while (itInsert != m_kModifiers.end() && (*itInsert)->GetOrder() <= pkModifier->GetOrder())
        ++itInsert;
    m_kModifiers.insert(itInsert, NiRefPtr<NiPSysModifier>(pkModifier));
    // A later modifier with the same name takes over the map entry; the earlier one stays in the
    // list and still runs, but can no longer be found by name. A modifier without a name is
    // reachable by index only.
    if (pkModifier->GetName() != nullptr)
        m_kModifierMap[pkModifier->GetName()] = pkModifier;
    // A modifier has room for one system pointer, so it must not sit in two systems; ResolveLinks
    // tests for this before it calls here.
    pkModifier->SetSystemPointer(this);
}

bool NiParticleSystem::RemoveModifier(NiPSysModifier* pkModifier)
{
    for (auto it = m_kModifiers.begin(); it != m_kModifiers.end(); ++it)
    {
        if (it->get() != pkModifier)
            continue;
        // The list may hold the last reference. This local one keeps the modifier alive through
        // the map lookup and the unlinking below, until the function returns.
        NiRefPtr<NiPSysModifier> spKeep = *it;
        m_kModifiers.erase(it);
        if (pkModifier->GetName() != nullptr)
        {
            auto itMap = m_kModifierMap.find(pkModifier->GetName());
            // The entry may belong to another modifier that was added later under the same name,
            // in which case it has to stay.
            if (itMap != m_kModifierMap.end() && itMap->second == pkModifier)
                m_kModifierMap.erase(itMap);
        }
        pkModifier->ClearSceneLinks();
        pkModifier->SetSystemPointer(nullptr);
        return true;
    }
    return false;
}

void NiParticleSystem::InitializeNewParticle(uint16_t usIndex)
{
    NiPSysData* pkData = GetPSysData();
    // Unlike UpdateSystem, this does not ask GetActive, so inactive modifiers also set up the new
    // particle.
    for (size_t i = 0; i < m_kModifiers.size(); ++i)
        m_kModifiers[i]->InitializeParticle(pkData, usIndex);
}

NiPSysModifier* NiParticleSystem::GetModifierAt(uint32_t uiIndex) const
{
    return uiIndex < m_kModifiers.size() ? m_kModifiers[uiIndex].get() : nullptr;
}

NiPSysModifier* NiParticleSystem::GetModifierByName(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    auto it = m_kModifierMap.find(pcName);
    return it != m_kModifierMap.end() ? it->second : nullptr;
}

// ---- Scene graph ---------------------------------------------------------------------------------

void NiParticleSystem::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    UpdateWorldTransform();
    NiParticles::UpdateSubtree(fTime, bUpdateControllers);
}

void NiParticleSystem::UpdateSelected(float fTime)
{
    // ComputeSelectiveUpdateFlags below always switches this flag on, so the transform is skipped
    // only if something else has turned it off.
    if (GetSelectiveUpdateTransforms())
        UpdateWorldTransform();
    NiParticles::UpdateSelected(fTime);
}

void NiParticleSystem::UpdateWorldTransform()
{
    NiParticles::UpdateWorldTransform();
    // Must follow the base call, which would otherwise overwrite the identity. The scale is kept:
    // under a parent at (10, 0, 0) with scale 2 the translation becomes zero, and a particle
    // stored at x = 3 appears at x = 6.
    if (m_bWorldSpace)
    {
        m_kWorld.m_kRotate.MakeIdentity();
        m_kWorld.m_kTranslate = NiPoint3(0, 0, 0);
    }
}

void NiParticleSystem::UpdateWorldBound()
{
    NiParticles::UpdateWorldBound();
    // With rotation and translation at identity, only the scale is left to apply: centre (1, 2, 3)
    // and radius 4 at scale 2 become (2, 4, 6) and 8. The world transform must be current before
    // this runs.
    if (m_bWorldSpace && GetModelData() != nullptr)
    {
        NiSphereBound kBound = GetModelData()->GetBound();
        kBound.m_kCenter = kBound.m_kCenter.Scale(m_kWorld.m_fScale);
        kBound.m_fRadius *= m_kWorld.m_fScale;
        SetWorldBound(kBound);
    }
}

void NiParticleSystem::ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool, bool& rbRigid)
{
    // The incoming values are overwritten. The system always asks for selective updates with
    // transforms and never counts as rigid, since its particles move within it.
    rbSelectiveUpdate = true;
    rbRigid = false;
    SetSelectiveUpdate(true);
    SetSelectiveUpdateTransforms(true);
    SetSelectiveUpdatePropertyControllers(true);
    SetSelectiveUpdateRigid(false);
}

// ---- Streaming -----------------------------------------------------------------------------------

void NiParticleSystem::LoadBinary(NiObjectStream& kStream)
{
    NiParticles::LoadBinary(kStream);
    kStream.ReadBool(m_bWorldSpace);
    // Takes in the count and the ids that SaveBinary writes; ResolveLinks later consumes them in
    // the same order.
    kStream.ReadLinkIdList();
}

void NiParticleSystem::ResolveLinks(NiObjectStream& kStream)
{
    NiParticles::ResolveLinks(kStream);
    const uint32_t uiCount = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiPSysModifier* pkModifier =
            ParticleResolveLinkAs<NiPSysModifier>(kStream, "(particle system modifier link of another class)");
        // AddModifier sets the system pointer, so this also catches a modifier listed twice in the
        // same system: the second link finds the pointer already set.
        if (pkModifier != nullptr && pkModifier->GetSystemPointer() != nullptr)
        {
            kStream.SetMalformed("(particle modifier shared by two systems)");
            // The loop goes on rather than stopping, so the remaining links are still taken in
            // step with the file.
            continue;
        }
        AddModifier(pkModifier);
    }
}

namespace
{
// The objects an object owns through the links a particle file can point anywhere: node
// children, a system's modifiers and data, mesh containers, mesh-update and emitter meshes.
void OwnedLinks(const NiObject* pkObject, std::vector<const NiObject*>& rkOut)
{
    // The class tests are independent and each appends to the output without clearing it, which
    // lets OwnsThrough pass its own work stack.
    if (const NiNode* pkNode = static_cast<const NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, pkObject)))
    {
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (pkNode->GetAt(i) != nullptr)
                rkOut.push_back(pkNode->GetAt(i));
    }
    if (const NiParticleSystem* pkSystem =
            static_cast<const NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, pkObject)))
    {
        // AddModifier turns null away, so the list entries need no null test, unlike the array
        // slots in the other branches.
        for (uint32_t i = 0; i < pkSystem->GetModifierCount(); ++i)
            rkOut.push_back(pkSystem->GetModifierAt(i));
        if (pkSystem->GetModelData() != nullptr)
            rkOut.push_back(pkSystem->GetModelData());
    }
    if (const NiMeshPSysData* pkData = static_cast<const NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_kTypeRecord, pkObject)))
    {
        if (pkData->GetContainerNode() != nullptr)
            rkOut.push_back(pkData->GetContainerNode());
    }
    if (const NiPSysMeshUpdateModifier* pkUpdate = static_cast<const NiPSysMeshUpdateModifier*>(
            CastIfKindOf(&NiPSysMeshUpdateModifier::ms_kTypeRecord, pkObject)))
    {
        for (uint32_t i = 0; i < pkUpdate->GetMeshCount(); ++i)
            if (pkUpdate->GetMeshAt(i) != nullptr)
                rkOut.push_back(pkUpdate->GetMeshAt(i));
    }
    if (const NiPSysMeshEmitter* pkEmitter =
            static_cast<const NiPSysMeshEmitter*>(CastIfKindOf(&NiPSysMeshEmitter::ms_kTypeRecord, pkObject)))
    {
        for (uint32_t i = 0; i < pkEmitter->GetGeometryCount(); ++i)
            if (pkEmitter->GetGeometryAt(i) != nullptr)
                rkOut.push_back(pkEmitter->GetGeometryAt(i));
    }
}

// Whether the target is reached from the start through owned links.
bool OwnsThrough(const NiObject* pkStart, const NiObject* pkTarget)
{
    // An explicit stack keeps a deep scene from using up the call stack. The start itself is
    // compared too, so a link straight to the target counts as reached. For a node N whose child
    // is system S, N is popped first, then S, and the answer is true.
    std::vector<const NiObject*> kStack{pkStart};
    std::unordered_set<const NiObject*> kSeen;
    while (!kStack.empty())
    {
        const NiObject* pkObject = kStack.back();
        kStack.pop_back();
        if (pkObject == pkTarget)
            return true;
        // Links from a file may already form loops. Skipping objects seen before makes the search
        // end and visits shared objects once.
        if (!kSeen.insert(pkObject).second)
            continue;
        OwnedLinks(pkObject, kStack);
    }
    return false;
}
} // namespace

void NiParticleSystem::PostResolveLinks(NiObjectStream& kStream)
{
    NiParticles::PostResolveLinks(kStream);
    if (GetModelData() != nullptr && GetPSysData() == nullptr)
        kStream.SetMalformed("(particle system data of another class)");
    bool bCut = false;
    // The search follows the links of other objects as well, so those must be resolved before this
    // pass.
    for (NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
    {
        if (auto* pkUpdate = static_cast<NiPSysMeshUpdateModifier*>(
                CastIfKindOf(&NiPSysMeshUpdateModifier::ms_kTypeRecord, spModifier.get())))
        {
            for (uint32_t i = 0; i < pkUpdate->GetMeshCount(); ++i)
                if (pkUpdate->GetMeshAt(i) != nullptr && OwnsThrough(pkUpdate->GetMeshAt(i), this))
                {
                    // If mesh M holds this system, the chain system, modifier, M, system keeps
                    // every count above zero. Emptying this one link breaks it.
                    pkUpdate->SetMeshAt(i, nullptr);
                    bCut = true;
                }
        }
        else if (auto* pkEmitter = static_cast<NiPSysMeshEmitter*>(
                     CastIfKindOf(&NiPSysMeshEmitter::ms_kTypeRecord, spModifier.get())))
        {
            for (uint32_t i = 0; i < pkEmitter->GetGeometryCount(); ++i)
                if (pkEmitter->GetGeometryAt(i) != nullptr && OwnsThrough(pkEmitter->GetGeometryAt(i), this))
                {
                    pkEmitter->ClearGeometryAt(i);
                    bCut = true;
                }
        }
    }
    if (auto* pkMeshData = static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_kTypeRecord, GetModelData())))
    {
        // The container node hangs from the data and not from a modifier, so the loop above does
        // not cover it.
        if (pkMeshData->GetContainerNode() != nullptr && OwnsThrough(pkMeshData->GetContainerNode(), this))
        {
            pkMeshData->SetContainerNode(nullptr);
            bCut = true;
        }
    }
    // Reported once, after all the cuts, so that the objects of the refused file can still be
    // released.
    if (bCut)
        kStream.SetMalformed("(a particle mesh link leads back to its own system)");
}

bool NiParticleSystem::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiParticles::RegisterForSave(kStream))
        return false;
    // The system's own modifiers are registered here because SaveBinary writes links to them.
    for (NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
        spModifier->RegisterForSave(kStream);
    return true;
}

void NiParticleSystem::SaveBinary(NiObjectStream& kStream)
{
    NiParticles::SaveBinary(kStream);
    kStream.WriteBool(m_bWorldSpace);
    // The list is saved in its sorted order. AddModifier puts equal orders last, so loading
    // rebuilds the same sequence.
    kStream.WriteUInt32(uint32_t(m_kModifiers.size()));
    for (NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
        kStream.SaveLinkId(spModifier.get());
}

bool NiParticleSystem::IsEqual(const NiObject* pkOther) const
{
    if (!NiParticles::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having turned away objects of another class.
    const NiParticleSystem* pkSystem = static_cast<const NiParticleSystem*>(pkOther);
    if (m_bWorldSpace != pkSystem->m_bWorldSpace || m_kModifierMap.size() != pkSystem->m_kModifierMap.size())
        return false;
    for (const NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
    {
        // Modifiers are paired by name, so a different position in the list does not by itself
        // make two systems unequal.
        const NiPSysModifier* pkMatch = pkSystem->GetModifierByName(spModifier->GetName());
        if (pkMatch == nullptr || !spModifier->IsEqual(pkMatch))
            return false;
    }
    for (const auto& kEntry : m_kModifierMap)
    {
        const NiPSysModifier* pkMatch = pkSystem->GetModifierByName(kEntry.first.c_str());
        if (pkMatch == nullptr || !kEntry.second->IsEqual(pkMatch))
            return false;
    }
    return true;
}

void NiParticleSystem::GetDebugLines(DebugLineArray& kLines) const
{
    NiParticles::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiParticleSystem::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("World Space", m_bWorldSpace));
    for (const NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
        spModifier->GetDebugLines(kLines);
}

NiObject* NiParticleSystem::NewCopy(NiCloningContext& kContext)
{
    NiParticleSystem* pkCopy = new NiParticleSystem;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiParticleSystem::CopyInto(NiParticleSystem* pkCopy, NiCloningContext& kContext)
{
    NiGeometry::CopyInto(pkCopy, kContext);
    pkCopy->m_bWorldSpace = m_bWorldSpace;
    for (NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
    {
        NiPSysModifier* pkModifierCopy = static_cast<NiPSysModifier*>(spModifier->NewCopy(kContext));
        // The source list is already sorted, so copies are appended directly. Their names are
        // entered later by FixupClone, and until then GetModifierByName finds nothing in the copy.
        pkCopy->m_kModifiers.emplace_back(pkModifierCopy);
    }
    pkCopy->m_fLastTime = m_fLastTime;
    if (NiPSysData* pkData = GetPSysData())
    {
        // The local reference holds the new data until the copy has taken its own.
        NiRefPtr<NiObject> spDataCopy = pkData->NewCopy(kContext);
        pkCopy->SetModelData(static_cast<NiGeometryData*>(spDataCopy.get()));
    }
}

void NiParticleSystem::FixupClone(NiCloningContext& kContext)
{
    NiParticles::FixupClone(kContext);
    NiObject* pkObject = nullptr;
    NiParticleSystem* pkCopy = nullptr;
    // FixupClone runs on the original, which finds its copy through the clone map.
    if (kContext.m_kCloneMap.GetAt(this, pkObject))
        pkCopy = static_cast<NiParticleSystem*>(pkObject);
    if (pkCopy != nullptr)
    {
        // Walking the map and not the list keeps the same owner for a name that several modifiers
        // share. Entries whose modifier has no copy are left out.
        for (const auto& kEntry : m_kModifierMap)
        {
            NiObject* pkModifierCopy = nullptr;
            if (kContext.m_kCloneMap.GetAt(kEntry.second, pkModifierCopy) && pkModifierCopy != nullptr)
                pkCopy->m_kModifierMap[kEntry.first] = static_cast<NiPSysModifier*>(pkModifierCopy);
        }
    }
    for (NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
        spModifier->FixupClone(kContext);
    if (GetModelData() != nullptr)
        GetModelData()->FixupClone(kContext);
}
