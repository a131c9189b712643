// NiAVObject: updates of transforms, bounds and selective-update flags; property and effect
// state hand-down.
#include "engine/core/scene/nodes/NiAVObject.h"

#include "engine/core/scene/nodes/NiCollisionObject.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/object/NiTimeController.h"

#include <atomic>

namespace
{
// The last change count handed out. Atomic because scene files may be read and built on a
// loading thread; everything else about the count belongs to the thread that owns the scene.
std::atomic<uint64_t> g_uiStateChangeCount{1};
// The count of the last change that reaches every subtree.
std::atomic<uint64_t> g_uiAllStatesChange{0};
// Set by an object that hands the states on outside its children during the walk under way.
thread_local bool t_bStatesHandedOutside = false;

uint64_t NextStateChangeCount()
{
    return g_uiStateChangeCount.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

void NiAVObject::Update(float fTime, bool bUpdateControllers)
{
    UpdateSubtree(fTime, bUpdateControllers);
    if (m_pkParent == nullptr)
        return;
    if (NiBoundUpdateBatch* pkBatch = NiBoundUpdateBatch::GetOpen())
        pkBatch->Note(m_pkParent);
    else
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

// ---- Change count of the handed-down states ----------------------------------------------------

uint64_t NiAVObject::GetStateChangeCount()
{
    return g_uiStateChangeCount.load(std::memory_order_relaxed);
}

void NiAVObject::MarkStateChanged()
{
    const uint64_t uiCount = NextStateChangeCount();
    if (IsKindOf(&NiNode::ms_kTypeRecord, this))
        static_cast<NiNode*>(this)->m_uiOwnStateChange = uiCount;
    for (NiAVObject* pkObject = this; pkObject != nullptr; pkObject = pkObject->m_pkParent)
        pkObject->m_uiSubtreeStateChange = static_cast<uint32_t>(uiCount);
}

void NiAVObject::MarkSubtreeChanged()
{
    const uint64_t uiCount = NextStateChangeCount();
    for (NiAVObject* pkObject = this; pkObject != nullptr; pkObject = pkObject->m_pkParent)
        pkObject->m_uiSubtreeStateChange = static_cast<uint32_t>(uiCount);
}

void NiAVObject::MarkAllStatesChanged()
{
    g_uiAllStatesChange.store(NextStateChangeCount(), std::memory_order_relaxed);
}

void NiAVObject::NoteStatesHandedOutside()
{
    t_bStatesHandedOutside = true;
}

bool NiAVObject::StatesChangedSince(const StateWalkRecord& kWalk) const
{
    const uint64_t uiCount = kWalk.uiCount;
    // Objects keep the low 32 bits of their subtree's count. While the count's high bits are
    // those of the walk's, a change after the walk has low bits above the walk's (it lies
    // between the walk and now); a change before it may only look newer, which walks again.
    if (uiCount == 0 || (GetStateChangeCount() >> 32) != (uiCount >> 32) ||
        m_uiSubtreeStateChange > static_cast<uint32_t>(uiCount) ||
        g_uiAllStatesChange.load(std::memory_order_relaxed) > uiCount)
        return true;
    // Above the object the walk read the ancestors' own lists: changes elsewhere in their
    // subtrees do not reach this one. An ancestor built since the walk counts as changed, so an
    // address taken over by a new node is not mistaken for the old one.
    size_t uiDepth = 0;
    for (const NiNode* pkAncestor = m_pkParent; pkAncestor != nullptr; pkAncestor = pkAncestor->GetParent(), ++uiDepth)
    {
        if (uiDepth >= kWalk.kAncestors.size() || kWalk.kAncestors[uiDepth] != pkAncestor ||
            pkAncestor->m_uiOwnStateChange > uiCount)
            return true;
    }
    return uiDepth != kWalk.kAncestors.size();
}

bool NiAVObject::UpdateStatesIfChanged(StateWalkRecord& rkWalk)
{
    if (!StatesChangedSince(rkWalk))
        return false;
    // Changes made during the walk take later counts, so the next call walks again for them.
    const uint64_t uiCount = GetStateChangeCount();
    const bool bOuter = t_bStatesHandedOutside;
    t_bStatesHandedOutside = false;
    UpdateProperties();
    UpdateEffects();
    const bool bHandedOutside = t_bStatesHandedOutside;
    t_bStatesHandedOutside = bOuter || bHandedOutside;

    rkWalk.uiCount = bHandedOutside ? 0 : uiCount;
    rkWalk.kAncestors.clear();
    for (const NiNode* pkAncestor = m_pkParent; pkAncestor != nullptr; pkAncestor = pkAncestor->GetParent())
        rkWalk.kAncestors.push_back(pkAncestor);
    return true;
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
