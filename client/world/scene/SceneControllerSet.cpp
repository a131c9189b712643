/*
 * Walks a scene subtree depth first, listing the time controllers it finds and widening one
 * begin-to-end range of key times around them; Start acts on the list left by the last Collect, so
 * Collect has to run first.
 */
#include "client/world/scene/SceneControllerSet.h"

#include "engine/core/object/NiTimeController.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/scene/nodes/NiNode.h"

void SceneControllerSet::Collect(NiObjectNET* pkRoot)
{
    m_kControllers.clear();
    // With no controller found, begin time stays above end time.
    beginTime = 3.4028235e38f;
    endTime = 0.0f;
    m_pkRoot = pkRoot;
    CollectFrom(pkRoot);
}

void SceneControllerSet::Start(float fTime)
{
    for (NiTimeController* pkController : m_kControllers)
        pkController->Start(fTime);
}

void SceneControllerSet::CollectOwn(NiObjectNET* pkObject)
{
    for (NiTimeController* pkController = pkObject->GetControllerHead(); pkController;
         pkController = pkController->GetNext())
    {
        if (pkController->GetBeginKeyTime() < beginTime)
            beginTime = pkController->GetBeginKeyTime();
        if (pkController->GetEndKeyTime() > endTime)
            endTime = pkController->GetEndKeyTime();
        m_kControllers.push_back(pkController);
        // Other flag bits survive: 0x000C becomes 0x0005.
        pkController->SetFlags(static_cast<uint16_t>((pkController->GetFlags() & ~0x0008u) | 0x0001u));
    }
}

void SceneControllerSet::CollectFrom(NiObjectNET* pkObject)
{
    if (pkObject == nullptr)
        return;
    CollectOwn(pkObject);
    // Anything but a NiAVObject, such as a property, adds just its own controllers. A property
    // attached to two objects is visited under each, so its controllers are then listed twice.
    if (!IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
        return;
    NiAVObject* pkAV = static_cast<NiAVObject*>(pkObject);
    const NiRefPtrList<NiProperty>& kProperties = pkAV->GetPropertyList();
    for (NiPosition kPos = kProperties.GetHeadPos(); kPos;)
        CollectFrom(kProperties.GetNext(kPos));
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return;
    NiNode* pkNode = static_cast<NiNode*>(pkObject);
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        CollectFrom(pkNode->GetAt(i));
    const NiPtrList<NiDynamicEffect>& kEffects = pkNode->GetEffectList();
    for (NiPosition kPos = kEffects.GetHeadPos(); kPos;)
        CollectFrom(kEffects.GetNext(kPos));
}
