#include "engine/particle/NiMeshParticleSystem.h"

#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/NiNode.h"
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

NiMeshPSysData* NiMeshParticleSystem::GetMeshPSysData() const
{
    return static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_kTypeRecord, GetModelData()));
}

NiNode* NiMeshParticleSystem::GetContainerNode() const
{
    NiMeshPSysData* pkData = GetMeshPSysData();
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
        // The particle update (and with it the mesh placement) needs the current world
        // transform and the values the other controllers set, so it runs last.
        NiTimeController* pkUpdateCtlr = nullptr;
        for (NiTimeController* pkController = GetControllerHead(); pkController != nullptr;
             pkController = pkController->GetNext())
        {
            if (IsKindOf(&NiPSysUpdateCtlr::ms_kTypeRecord, pkController))
                pkUpdateCtlr = pkController;
            else
                pkController->Update(fTime);
        }
        UpdateWorldTransform();
        if (pkUpdateCtlr != nullptr)
            pkUpdateCtlr->Update(fTime);
    }
    else
    {
        UpdateWorldTransform();
    }
    UpdateWorldBound();
}

void NiMeshParticleSystem::UpdateSelected(float fTime)
{
    NiParticleSystem::UpdateSelected(fTime);
}

void NiMeshParticleSystem::ApplyPropertyState(NiInheritedProperties* pkState)
{
    NiGeometry::ApplyPropertyState(pkState);
    if (NiNode* pkContainer = GetContainerNode())
        pkContainer->ApplyPropertyState(m_spPropertyState.get());
}

void NiMeshParticleSystem::ApplyEffectState(NiInheritedEffects* pkState)
{
    NiParticles::ApplyEffectState(pkState);
    if (NiNode* pkContainer = GetContainerNode())
        pkContainer->ApplyEffectState(m_spEffectState.get());
}

void NiMeshParticleSystem::UpdateWorldTransform()
{
    NiParticleSystem::UpdateWorldTransform();
    NiNode* pkContainer = GetContainerNode();
    if (pkContainer == nullptr)
        return;
    pkContainer->SetRotate(m_kWorld.m_kRotate);
    pkContainer->SetTranslate(m_kWorld.m_kTranslate);
    pkContainer->SetScale(std::fabs(m_kWorld.m_fScale));
    pkContainer->UpdateWorldTransform();
}

void NiMeshParticleSystem::UpdateWorldBound()
{
    NiParticleSystem::UpdateWorldBound();
    if (NiNode* pkContainer = GetContainerNode())
        SetWorldBound(pkContainer->GetWorldBound());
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
        pkContainer->ComputeSelectiveUpdateFlags(rbSelectiveUpdate, bTransformsIn, rbRigid);
        pkContainer->SetSelectiveUpdateRigid(false);
    }
    rbRigid = false;
}

void NiMeshParticleSystem::ReleaseRendererData(NiRenderer* pkRenderer)
{
    NiGeometry::ReleaseRendererData(pkRenderer);
    if (NiNode* pkContainer = GetContainerNode())
        pkContainer->ReleaseRendererData(pkRenderer);
    for (uint32_t i = 0; i < GetModifierCount(); ++i)
    {
        NiPSysModifier* pkModifier = GetModifierAt(i);
        if (auto* pkUpdate = static_cast<NiPSysMeshUpdateModifier*>(
                CastIfKindOf(&NiPSysMeshUpdateModifier::ms_kTypeRecord, pkModifier)))
        {
            for (uint32_t j = 0; j < pkUpdate->GetMeshCount(); ++j)
            {
                if (NiAVObject* pkMesh = pkUpdate->GetMeshAt(j))
                    pkMesh->ReleaseRendererData(pkRenderer);
            }
        }
        else if (auto* pkEmitter = static_cast<NiPSysMeshEmitter*>(
                     CastIfKindOf(&NiPSysMeshEmitter::ms_kTypeRecord, pkModifier)))
        {
            for (uint32_t j = 0; j < pkEmitter->GetGeometryCount(); ++j)
            {
                if (NiGeometry* pkMesh = pkEmitter->GetGeometryAt(j))
                    pkMesh->ReleaseRendererData(pkRenderer);
            }
        }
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
