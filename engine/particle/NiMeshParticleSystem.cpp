/*
 * Carries the world transform, inherited state, culling and renderer release of a particle system
 * over to the container node of its meshes. That node hangs on the particle data and is no child
 * of the system, so the overrides here fetch it through GetContainerNode and hand the work on;
 * without one they stop at the system's own part. An update runs in a fixed order: properties,
 * ordinary controllers, world transform, update controller, bound. After loading, the class of the
 * data and the ownership of the container are checked.
 */
#include "engine/particle/NiMeshParticleSystem.h"

#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiPSysControllers.h"
#include "engine/particle/NiPSysMeshEmitter.h"
#include "engine/particle/NiPSysMeshUpdateModifier.h"

#include <cmath>

NiMeshParticleSystem::NiMeshParticleSystem() = default;
NiMeshParticleSystem::NiMeshParticleSystem(NiMeshPSysData* pkData) : NiParticleSystem(pkData) {}
NiMeshParticleSystem::~NiMeshParticleSystem() = default;

NiObject* NiMeshParticleSystem::CreateObject()
{
    return new NiMeshParticleSystem;
}

// Null both for a system without data and for data of another class, so callers need a single
// test.
NiMeshPSysData* NiMeshParticleSystem::GetMeshData() const
{
    return static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_kTypeRecord, GetModelData()));
}

NiNode* NiMeshParticleSystem::GetContainerNode() const
{
    NiMeshPSysData* pkData = GetMeshData();
    return pkData != nullptr ? pkData->GetContainerNode() : nullptr;
}

void NiMeshParticleSystem::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    if (bUpdateControllers)
    {
        for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
        {
            NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
            if (pkProperty != nullptr && pkProperty->GetControllerHead() != nullptr)
                pkProperty->Update(fTime);
        }
        // The update controller is held back during the walk and run after UpdateWorldTransform,
        // because the other controllers may still move the system. Run in list order, it could
        // place the meshes with the previous frame's transform.
        NiTimeController* pkUpdate = nullptr;
        for (NiTimeController* pkController = GetControllerHead(); pkController != nullptr;
             pkController = pkController->GetNext())
        {
            if (IsKindOf(&NiPSysUpdateCtlr::ms_kTypeRecord, pkController))
                pkUpdate = pkController;
            else
                pkController->Update(fTime);
        }
        UpdateWorldTransform();
        if (pkUpdate != nullptr)
            pkUpdate->Update(fTime);
    }
    else
    {
        UpdateWorldTransform();
    }
    UpdateWorldBound();
}

void NiMeshParticleSystem::UpdateWorldTransform()
{
    // The base call comes first, since the container is given the m_kWorld that it brings up to
    // date.
    NiParticleSystem::UpdateWorldTransform();
    if (NiNode* pkContainer = GetContainerNode())
    {
        pkContainer->SetRotate(m_kWorld.m_kRotate);
        pkContainer->SetTranslate(m_kWorld.m_kTranslate);
        // The container gets the size of the scale without its sign: a world scale of -2 arrives
        // as 2.
        pkContainer->SetScale(std::fabs(m_kWorld.m_fScale));
        pkContainer->UpdateWorldTransform();
    }
}

void NiMeshParticleSystem::UpdateWorldBound()
{
    NiParticleSystem::UpdateWorldBound();
    // The container's bound replaces the one set by the base call; it is read as it stands, not
    // recomputed here.
    if (NiNode* pkContainer = GetContainerNode())
        SetWorldBound(pkContainer->GetWorldBound());
}

void NiMeshParticleSystem::ApplyPropertyState(NiInheritedProperties* pkState)
{
    NiGeometry::ApplyPropertyState(pkState);
    // The meshes' container is no child: its changes are not counted for this subtree.
    NoteStatesHandedOutside();
    // The container receives the system's own state as the base call left it, not pkState, so that
    // properties of the system itself also reach the meshes.
    if (NiNode* pkContainer = GetContainerNode())
        pkContainer->ApplyPropertyState(GetPropertyState());
}

void NiMeshParticleSystem::ApplyEffectState(NiInheritedEffects* pkState)
{
    NiParticles::ApplyEffectState(pkState);
    NoteStatesHandedOutside();
    if (NiNode* pkContainer = GetContainerNode())
        pkContainer->ApplyEffectState(GetEffectState());
}

void NiMeshParticleSystem::OnVisible(NiSceneCuller* pkCuller)
{
    if (NiNode* pkContainer = GetContainerNode())
        pkContainer->OnVisible(pkCuller);
}

void NiMeshParticleSystem::ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid)
{
    NiParticleSystem::ComputeSelectiveUpdateFlags(rbSelectiveUpdate, bTransformsIn, rbRigid);
    if (NiNode* pkContainer = GetContainerNode())
    {
        // The container's own answer on rigidity is dropped and both objects end up as not rigid,
        // because the meshes move with the particles.
        bool bContainerRigid = false;
        pkContainer->ComputeSelectiveUpdateFlags(rbSelectiveUpdate, bTransformsIn, bContainerRigid);
        pkContainer->SetSelectiveUpdateRigid(false);
    }
    rbRigid = false;
}

void NiMeshParticleSystem::ReleaseRendererData(NiRenderer* pkRenderer)
{
    NiGeometry::ReleaseRendererData(pkRenderer);
    if (NiNode* pkContainer = GetContainerNode())
        pkContainer->ReleaseRendererData(pkRenderer);
    // Meshes referred to by mesh update modifiers and mesh emitters need not hang under the
    // container, so they are released one by one; empty slots are skipped.
    for (const NiRefPtr<NiPSysModifier>& spModifier : m_kModifiers)
    {
        if (auto* pkUpdate = static_cast<NiPSysMeshUpdateModifier*>(
                CastIfKindOf(&NiPSysMeshUpdateModifier::ms_kTypeRecord, spModifier.get())))
        {
            for (uint32_t i = 0; i < pkUpdate->GetMeshCount(); ++i)
                if (NiAVObject* pkMesh = pkUpdate->GetMeshAt(i))
                    pkMesh->ReleaseRendererData(pkRenderer);
        }
        else if (auto* pkEmitter = static_cast<NiPSysMeshEmitter*>(
                     CastIfKindOf(&NiPSysMeshEmitter::ms_kTypeRecord, spModifier.get())))
        {
            for (uint32_t i = 0; i < pkEmitter->GetGeometryCount(); ++i)
                if (NiGeometry* pkMesh = pkEmitter->GetGeometryAt(i))
                    pkMesh->ReleaseRendererData(pkRenderer);
        }
    }
}

void NiMeshParticleSystem::PostResolveLinks(NiObjectStream& kStream)
{
    NiParticleSystem::PostResolveLinks(kStream);
    NiMeshPSysData* pkData = GetMeshData();
    // The raw model data tells data of a wrong class from a system with no data at all, which is
    // accepted here.
    if (GetModelData() != nullptr && pkData == nullptr)
    {
        kStream.SetMalformed("(mesh particle system data of another class)");
        return;
    }
    if (pkData != nullptr && pkData->GetContainerNode() != nullptr &&
        ParticleObjectHoldsSystem(pkData->GetContainerNode(), this))
    {
        // Cutting this link breaks the ownership loop from system to data to container and back,
        // in which no reference count could reach zero.
        pkData->SetContainerNode(nullptr);
        kStream.SetMalformed("(mesh container holds its own system)");
    }
}

void NiMeshParticleSystem::GetDebugLines(DebugLineArray& kLines) const
{
    NiParticleSystem::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiMeshParticleSystem::ms_kTypeRecord.GetName()));
}

NiObject* NiMeshParticleSystem::NewCopy(NiCloningContext& kContext)
{
    NiMeshParticleSystem* pkCopy = new NiMeshParticleSystem;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}
