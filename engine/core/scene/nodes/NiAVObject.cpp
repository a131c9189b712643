#include "engine/core/scene/nodes/NiAVObject.h"

#include "engine/core/scene/nodes/NiCollisionObject.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/renderer/RendererReleaseHooks.h"
#include "engine/core/object/NiTimeController.h"

#include <cstring>

namespace
{
NiAVObject::CullTestHook g_pfnAVObjectCullTest = nullptr;

// StartAnimations for the scene parts the controller library cannot see: the properties of a
// scene object and the children of a node.
void StartSceneObjectAnimations(NiObjectNET* pkObject, float fTime)
{
    if (!IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
        return;
    NiAVObject* pkAVObject = static_cast<NiAVObject*>(pkObject);
    const NiRefPtrList<NiProperty>& kProperties = pkAVObject->GetPropertyList();
    for (NiPosition kPos = kProperties.GetHeadPos(); kPos != nullptr;)
    {
        NiProperty* pkProperty = kProperties.GetNext(kPos);
        if (pkProperty != nullptr && pkProperty->GetControllerHead() != nullptr)
            NiTimeController::StartAnimations(pkProperty, fTime);
    }
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkAVObject))
        return;
    NiNode* pkNode = static_cast<NiNode*>(pkAVObject);
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
    {
        if (NiAVObject* pkChild = pkNode->GetAt(i))
            NiTimeController::StartAnimations(pkChild, fTime);
    }
}
} // namespace

NiAVObject::NiAVObject() : m_usFlags(SELECTIVE_RIGID_MASK)
{
    // A new object counts as changed: a walk made before it was built knows nothing of it, even
    // when it takes the place (and the address) of an ancestor that walk read.
    MarkStateChanged();
    // The controller library reaches properties and children through this hook.
    NiTimeController::SetStartAnimationsSceneHook(&StartSceneObjectAnimations);
}

NiAVObject::~NiAVObject()
{
    m_kPropertyList.RemoveAll();
    // A collision object held elsewhere too must not keep a link to this object.
    if (m_spCollisionObject && m_spCollisionObject->m_pkSceneObject == this)
        m_spCollisionObject->m_pkSceneObject = nullptr;
    m_spCollisionObject = nullptr;
}

// ---- Properties ---------------------------------------------------------------------------------

void NiAVObject::AttachProperty(NiProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    m_kPropertyList.AddHead(pkProperty);
    MarkStateChanged();
}

NiProperty* NiAVObject::GetProperty(uint32_t uiType) const
{
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
    {
        NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
        if (pkProperty != nullptr && pkProperty->Type() == uiType)
            return pkProperty;
    }
    return nullptr;
}

NiRefPtr<NiProperty> NiAVObject::RemoveProperty(uint32_t uiType)
{
    NiProperty* pkProperty = GetProperty(uiType);
    if (pkProperty == nullptr)
        return NiRefPtr<NiProperty>();
    MarkStateChanged();
    return m_kPropertyList.RemoveElement(pkProperty);
}

void NiAVObject::RemovePropertyObject(NiProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    if (m_kPropertyList.RemoveElement(pkProperty))
        MarkStateChanged();
}

bool NiAVObject::HasPropertyController() const
{
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
    {
        NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
        if (pkProperty != nullptr && pkProperty->GetControllerHead() != nullptr)
            return true;
    }
    return false;
}

bool NiAVObject::HasTransformController() const
{
    for (NiTimeController* pkController = GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        if (pkController->TargetsTransform())
            return true;
    }
    return false;
}

// ---- Collision object ---------------------------------------------------------------------------

void NiAVObject::SetCollisionObject(NiCollisionObject* pkCollision)
{
    if (m_spCollisionObject.get() != pkCollision)
    {
        // The old object may live on elsewhere; its link to this object would go stale.
        NiRefPtr<NiCollisionObject> spOld = m_spCollisionObject;
        m_spCollisionObject = pkCollision;
        if (spOld && spOld->m_pkSceneObject == this)
            spOld->m_pkSceneObject = nullptr;
    }
    if (pkCollision != nullptr && pkCollision->GetSceneObject() != this)
        pkCollision->SetSceneObject(this);
}

// ---- Parent -------------------------------------------------------------------------------------

void NiAVObject::SetParentNode(NiNode* pkNode)
{
    if (m_pkParent != nullptr)
    {
        // The old parent's reference is released here; callers hold their own reference first.
        m_pkParent->DetachChild(this);
    }
    m_pkParent = pkNode;
}

// ---- Culling and renderer data ------------------------------------------------------------------

void NiAVObject::SetCullTestHook(CullTestHook pfnHook)
{
    g_pfnAVObjectCullTest = pfnHook;
}

void NiAVObject::Cull(NiSceneCuller* pkCuller)
{
    if (GetAppCulled())
        return;
    if (g_pfnAVObjectCullTest != nullptr)
        g_pfnAVObjectCullTest(pkCuller, this);
    else
        OnVisible(pkCuller);
}

void NiAVObject::OnVisible(NiSceneCuller*) {}

void NiAVObject::ReleaseRendererData(NiRenderer*)
{
    if (NiProperty* pkMaterial = GetProperty(NiProperty::MATERIAL))
        RendererReleaseMaterial(static_cast<NiMaterialProperty*>(pkMaterial));
}

// ---- Search -------------------------------------------------------------------------------------

NiAVObject* NiAVObject::FindObjectByName(const char* pcName)
{
    const char* pcOwnName = GetName();
    if (pcName == nullptr || pcOwnName == nullptr)
        return nullptr;
    return std::strcmp(pcOwnName, pcName) == 0 ? this : nullptr;
}

void NiAVObject::ApplyTransform(const NiMatrix3x3&, const NiPoint3&, bool) {}
