/*
 * Drives a container node of meshes from outside the normal child hierarchy. Because the container
 * is not a child, each scene operation that must reach it is forwarded here by hand: update flags,
 * states, transforms, culling and renderer release. The update entry points record the time first,
 * and UpdateWorldTransform later hands that time to the container. When the data holds no
 * container, the forwarding is skipped and the base behaviour remains.
 */
#include "engine/core/geometry/NiParticleMeshes.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/geometry/NiParticleMeshesData.h"

#include <cmath>

NiParticleMeshes::NiParticleMeshes() = default;

NiParticleMeshes::NiParticleMeshes(NiParticleMeshesData* pkData) : NiParticles(pkData) {}

NiParticleMeshes::~NiParticleMeshes() = default;

NiObject* NiParticleMeshes::CreateObject()
{
    return new NiParticleMeshes;
}

NiParticleMeshesData* NiParticleMeshes::GetMeshesData() const
{
    NiGeometryData* pkData = GetModelData();
    // The type is tested before the cast because the model data can be absent or of another class;
    // callers then get null.
    if (!IsKindOf(&NiParticleMeshesData::ms_kTypeRecord, pkData))
        return nullptr;
    return static_cast<NiParticleMeshesData*>(pkData);
}

NiNode* NiParticleMeshes::GetContainerNode() const
{
    NiParticleMeshesData* pkData = GetMeshesData();
    return pkData ? pkData->GetContainerNode() : nullptr;
}

void NiParticleMeshes::ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool /*bTransformsIn*/, bool& rbRigid)
{
    NiParticles::ComputeSelectiveUpdateFlags(rbSelectiveUpdate, true, rbRigid);
    NiNode* pkNode = GetContainerNode();
    if (pkNode)
    {
        pkNode->ComputeSelectiveUpdateFlags(rbSelectiveUpdate, true, rbRigid);
        // The flag is cleared after the node's own computation, so that whatever it set there does
        // not last. The meshes move with their particles even when this object stands still.
        pkNode->SetSelectiveUpdateRigid(false);
    }
    rbRigid = false;
    SetSelectiveUpdateRigid(false);
}

void NiParticleMeshes::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    // The time is stored before the base call, so that a world-transform update run within it
    // passes the current time to the container rather than the previous one.
    m_fLastUpdateTime = fTime;
    NiParticles::UpdateSubtree(fTime, bUpdateControllers);
}

void NiParticleMeshes::UpdateSelected(float fTime)
{
    m_fLastUpdateTime = fTime;
    NiParticles::UpdateSelected(fTime);
}

void NiParticleMeshes::UpdateSelectedSecondary(float fTime)
{
    m_fLastUpdateTime = fTime;
    NiParticles::UpdateSelectedSecondary(fTime);
}

void NiParticleMeshes::ApplyPropertyState(NiInheritedProperties* pkState)
{
    NiParticles::ApplyPropertyState(pkState);
    // The meshes' container is no child: its changes are not counted for this subtree.
    NoteStatesHandedOutside();
    // The state passed on is the one the base call has just stored in this object, not the
    // incoming pkState, so the order of the two calls matters.
    if (NiNode* pkNode = GetContainerNode())
        pkNode->ApplyPropertyState(m_spPropertyState.get());
}

void NiParticleMeshes::ApplyEffectState(NiInheritedEffects* pkState)
{
    NiParticles::ApplyEffectState(pkState);
    NoteStatesHandedOutside();
    if (NiNode* pkNode = GetContainerNode())
        pkNode->ApplyEffectState(m_spEffectState.get());
}

void NiParticleMeshes::UpdateWorldTransform()
{
    NiParticles::UpdateWorldTransform();
    NiParticleMeshesData* pkData = GetMeshesData();
    if (pkData == nullptr)
        return;
    // The meshes get their local transforms first; the container's update below then carries them
    // into world space. In the opposite order the meshes would be drawn one update behind their
    // particles.
    pkData->UpdateMeshes();
    if (NiNode* pkNode = pkData->GetContainerNode())
    {
        NiTransform3D kPlacement = m_kWorld;
        // Only the magnitude of the scale reaches the container: a world scale of -2 becomes 2.
        kPlacement.m_fScale = std::fabs(kPlacement.m_fScale);
        pkNode->SetLocalTransform(kPlacement);
        pkNode->UpdateSubtree(m_fLastUpdateTime, false);
    }
    // Meshes added since the last update have not yet received any states. These two calls push
    // them down, and clearing the flag keeps the work from repeating on every update.
    if (pkData->GetMeshesChanged())
    {
        UpdateProperties();
        UpdateEffects();
        pkData->SetMeshesChanged(false);
    }
}

void NiParticleMeshes::OnVisible(NiSceneCuller* pkCuller)
{
    // The base OnVisible is deliberately not called, since this object draws nothing itself and
    // only its meshes are to be culled and drawn.
    if (NiNode* pkNode = GetContainerNode())
        pkNode->OnVisible(pkCuller);
}

void NiParticleMeshes::ReleaseRendererData(NiRenderer* pkRenderer)
{
    NiParticles::ReleaseRendererData(pkRenderer);
    if (NiNode* pkNode = GetContainerNode())
        pkNode->ReleaseRendererData(pkRenderer);
}

NiObject* NiParticleMeshes::NewCopy(NiCloningContext& kContext)
{
    NiParticleMeshes* pkCopy = new NiParticleMeshes;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiParticleMeshes::GetDebugLines(DebugLineArray& kLines) const
{
    NiParticles::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiParticleMeshes::ms_kTypeRecord.GetName()));
}
