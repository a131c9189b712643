// NiAVObject: updates of transforms, bounds and selective-update flags; property and effect
// state hand-down.
#include "engine/core/scene/nodes/NiAVObject.h"

#include "engine/core/scene/nodes/NiCollisionObject.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/object/NiTimeController.h"

void NiAVObject::Update(float fTime, bool bUpdateControllers)
{
    UpdateSubtree(fTime, bUpdateControllers);
    if (m_pkParent != nullptr)
        m_pkParent->PropagateBoundUp();
}

void NiAVObject::SelectiveUpdate(float fTime)
{
    UpdateSelected(fTime);
    if (m_pkParent != nullptr)
        m_pkParent->PropagateBoundUp();
}

void NiAVObject::UpdateObjectControllers(float fTime, bool bWithProperties)
{
    if (bWithProperties)
    {
        for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
        {
            NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
            if (pkProperty != nullptr && pkProperty->GetControllerHead() != nullptr)
                pkProperty->Update(fTime);
        }
    }
    for (NiTimeController* pkController = GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        pkController->Update(fTime);
    }
}

void NiAVObject::UpdateControllersRecursive(float fTime)
{
    UpdateObjectControllers(fTime, true);
}

void NiAVObject::CacheModelBound() {}

void NiAVObject::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    if (bUpdateControllers)
        UpdateObjectControllers(fTime, true);
    UpdateWorldTransform();
    UpdateWorldBound();
}

void NiAVObject::UpdateSelected(float fTime)
{
    UpdateObjectControllers(fTime, GetSelectiveUpdatePropertyControllers());
    if (GetSelectiveUpdateTransforms())
    {
        UpdateWorldTransform();
        UpdateWorldBound();
    }
}

void NiAVObject::UpdateSelectedSecondary(float fTime)
{
    NiAVObject::UpdateSelected(fTime);
}

void NiAVObject::UpdateWorldTransform()
{
    if (m_pkParent != nullptr)
        m_kWorld = m_pkParent->GetWorldTransform().Compose(m_kLocal);
    else
        m_kWorld = m_kLocal;
    if (m_spCollisionObject)
        m_spCollisionObject->UpdateWorldData();
}

void NiAVObject::UpdateWorldBound() {}

void NiAVObject::ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid)
{
    const bool bHasTransformController = HasTransformController();
    rbRigid = !bHasTransformController;
    const bool bTransforms = bTransformsIn || bHasTransformController;
    const bool bPropertyControllers = HasPropertyController();
    const bool bSelective = bTransforms || bPropertyControllers || GetControllerHead() != nullptr;

    SetSelectiveUpdate(bSelective);
    SetSelectiveUpdateTransforms(bTransforms);
    SetSelectiveUpdatePropertyControllers(bPropertyControllers);
    SetSelectiveUpdateRigid(true);
    rbSelectiveUpdate = bSelective;
}

// ---- Property and effect state ------------------------------------------------------------------

void NiAVObject::UpdateProperties()
{
    NiRefPtr<NiInheritedProperties> spState;
    if (m_pkParent != nullptr)
        spState = m_pkParent->GatherPropertyState();
    else
        spState = new NiInheritedProperties;
    ApplyPropertyState(spState.get());
}

void NiAVObject::UpdateEffects()
{
    NiRefPtr<NiInheritedEffects> spState;
    if (m_pkParent != nullptr)
        spState = m_pkParent->GatherEffectState();
    ApplyEffectState(spState.get());
}

NiRefPtr<NiInheritedProperties> NiAVObject::MergeOwnProperties(NiInheritedProperties* pkState, bool bCopy)
{
    if (m_kPropertyList.IsEmpty())
        return NiRefPtr<NiInheritedProperties>(pkState);

    NiRefPtr<NiInheritedProperties> spResult =
        (bCopy || pkState == nullptr) ? NiRefPtr<NiInheritedProperties>(pkState ? new NiInheritedProperties(*pkState)
                                                                               : new NiInheritedProperties)
                                      : NiRefPtr<NiInheritedProperties>(pkState);
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
        spResult->Store(m_kPropertyList.GetNext(kPos));
    return spResult;
}

void NiAVObject::ApplyPropertyState(NiInheritedProperties*) {}

void NiAVObject::ApplyEffectState(NiInheritedEffects*) {}
