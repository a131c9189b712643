// Character scene nodes, tinted groups and target candidates.
#include "client/world/map/CharacterGroups.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMapNodes.h"
#include "client/world/map/WorldMarkerNode.h"
#include "engine/core/scene/culling/NiCullingPlanes.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <map>

// Keeps the set of registered character nodes and sorts them anew into scene nodes on each update.
// Registration holds a node in kNodes; UpdateCharacterGroups then empties the character layer and
// the groups, drops characters that are hidden or out of view, and attaches the others to a tint
// group or the plain layer. The same pass collects the target candidates that the getters hand
// out. The state is created on first use, so the methods here accept that it does not exist yet.
struct CharacterGroupState
{
    // Ordered by node address, holding each node.
    std::map<NiAVObject*, NiRefPtr<NiAVObject>> kNodes;
    CharacterGroupSet kGroups;
    std::vector<GroupCharacter> kCandidates;
};

namespace worldgroups
{
// Lower limit of the culling radius: a character with a bound of 5 is tested as if it were 30, so
// it is not dropped while still near the edge of the view.
constexpr float kMinimumRadius = 30.0f;
}  // namespace worldgroups

bool WorldMap::RegisterCharSceneNode(NiAVObject* pkNode)
{
    if (pkNode == nullptr)
        return false;
    if (!m_spGroups)
        m_spGroups = std::make_shared<CharacterGroupState>();
    // A second registration of the same node changes nothing, as emplace keeps the existing entry.
    // The held reference keeps the node alive while it is attached to no parent.
    m_spGroups->kNodes.emplace(pkNode, NiRefPtr<NiAVObject>(pkNode));
    return true;
}

// Succeeds for a node that was not registered; just a null pointer gives false.
bool WorldMap::UnregisterCharSceneNode(NiAVObject* pkNode)
{
    if (pkNode == nullptr)
        return false;
    if (m_spGroups)
        m_spGroups->kNodes.erase(pkNode);
    return true;
}

bool WorldMap::AttachCharacter(NiAVObject* pkNode)
{
    if (!RegisterCharSceneNode(pkNode))
        return false;
    return AttachToLayer(GetCharacterLayer(), pkNode);
}

bool WorldMap::DetachCharacter(NiAVObject* pkNode)
{
    if (!UnregisterCharSceneNode(pkNode))
        return false;
    // Placed this frame under a group's inner node, or still under the plain layer.
    if (m_spGroups)
    {
        const CharacterGroupSet& rkGroups = m_spGroups->kGroups;
        for (uint32_t i = 0; i < CharacterGroupSet::kGroupCount; ++i)
            if (NiNode* pkInner = rkGroups.GetInnerNode(i); pkInner != nullptr && pkNode->GetParent() == pkInner)
                pkInner->DetachChild(pkNode);
    }
    return DetachFromLayer(GetCharacterLayer(), pkNode);
}

void WorldMap::ClearCharSceneNodes()
{
    if (NiNode* pkLayer = GetCharacterLayer())
        pkLayer->RemoveAllChildren();
    if (m_spGroups)
        m_spGroups->kNodes.clear();
}

size_t WorldMap::GetCharSceneNodeCount() const
{
    return m_spGroups ? m_spGroups->kNodes.size() : 0;
}

const std::vector<GroupCharacter>& WorldMap::GetTargetCandidates() const
{
    // One lasting empty list, so that the returned reference stays valid when no state exists yet.
    static const std::vector<GroupCharacter> s_kNone;
    return m_spGroups ? m_spGroups->kCandidates : s_kNone;
}

size_t WorldMap::GetNearbyCount() const
{
    return GetTargetCandidates().size();
}

// Null when the index is past the end. The pointer leads into the candidate list, which the next
// UpdateCharacterGroups clears, so it must not be kept across updates.
const GroupCharacter* WorldMap::GetNearby(size_t uiIndex) const
{
    const std::vector<GroupCharacter>& kList = GetTargetCandidates();
    return uiIndex < kList.size() ? &kList[uiIndex] : nullptr;
}

CharacterGroupSet* WorldMap::GetCharacterGroups() const
{
    return m_spGroups ? &m_spGroups->kGroups : nullptr;
}

void WorldMap::UpdateCharacterGroups(float fTime)
{
    using namespace worldgroups;
    const CharacterGroupHooks& kHooks = GetCharacterGroupHooks();
    if (!IsInitialized() || !kHooks.kDescribe)
        return;
    if (!m_spGroups)
        m_spGroups = std::make_shared<CharacterGroupState>();
    CharacterGroupState& rkState = *m_spGroups;
    Nodes& n = *m_spNodes;
    // Each update starts from empty parents. Characters skipped below therefore stay out of the
    // scene without being detached one by one.
    n.spCharacterLayer->RemoveAllChildren();
    rkState.kGroups.EmptyGroups();
    rkState.kCandidates.clear();

    NiCullingPlanes kPlanes;
    kPlanes.Set(n.kMainFrustum, n.spCamera->GetWorldTransform());
    const NiPoint3 kCamera = n.spCamera->GetWorldTranslate();
    const NiPoint3 kView = n.spCamera->GetWorldRotate().GetColumn(0);
    // Without the hook the rule is -1, which matches neither highlight case. Rule 0 marks hostile
    // characters and rule 2 party members.
    const int32_t iRule = kHooks.kHighlightRule ? kHooks.kHighlightRule() : -1;
    WorldMarkerNode* pkMarker = GetMarkerNode();
    const bool bHighlight = pkMarker != nullptr && pkMarker->IsVisible() && (iRule == 0 || iRule == 2);

    for (const auto& [pkNode, spHeld] : rkState.kNodes)
    {
        GroupCharacter kChar;
        if (!kHooks.kDescribe(pkNode, kChar) || !kChar.bShown)
            continue;
        const float fRadius = std::max(kMinimumRadius, pkNode->GetWorldBound().m_fRadius);
        const NiPoint3& kAt = pkNode->GetWorldTranslate();
        bool bCulled = false;
        for (uint32_t p = 0; p < 6 && !bCulled; ++p)
        {
            const NiPlaneEquation& kPlane = kPlanes.GetPlane(p);
            // A sphere wholly behind one plane is culled. With radius 30, a centre 29 behind the
            // plane stays and one 30 behind it goes; the negated comparison also culls NaN
            // positions.
            bCulled = !(kPlane.m_kNormal.Dot(kAt) - kPlane.m_fConstant > -fRadius);
        }
        if (kHooks.kSetCulled)
            kHooks.kSetCulled(kChar.uiId, bCulled);
        if (bCulled)
            continue;
        uint32_t uiKey = kChar.uiTintKey;
        // The marker's size is taken as a diameter: at size 100 the name tag must lie less than 50
        // from its centre. A highlight replaces the character's own tint key.
        if (bHighlight && ((iRule == 0 && kChar.bHostile) || (iRule == 2 && kChar.bInParty)) &&
            kChar.kNameTag.Subtract(pkMarker->GetPosition()).Length() < pkMarker->GetSize() * 0.5f)
            uiKey = CharacterGroupSet::kHighlightKey;
        NiNode* pkParent = nullptr;
        if (uiKey != 0)
            pkParent = rkState.kGroups.GroupFor(uiKey, n.spCharacterGroupRoot.get());
        // Reached with key 0, and also when GroupFor gives no group, so a visible character always
        // gets a parent.
        if (pkParent == nullptr)
            pkParent = n.spCharacterLayer.get();
        pkParent->AttachChild(pkNode);
        if (kHooks.kUpdateSceneUnder)
            kHooks.kUpdateSceneUnder(kChar.uiId, pkParent);
        // Culled characters have already been skipped, so the candidates are those in view that
        // also pass the cone test.
        if (kChar.bHostile && !kChar.bNpc && !kChar.bTargetExcluded && !kChar.bMobType8To10 &&
            IsInTargetCone(kCamera, kView, kChar.kLookAt))
            rkState.kCandidates.push_back(kChar);
    }
    SortNearestCandidates(rkState.kCandidates, kCamera);
    n.spCharacterGroupRoot->Update(fTime, true);
}
