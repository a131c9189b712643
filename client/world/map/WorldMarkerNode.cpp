/*
 * Lays a flat mark on the ground by projecting a decal under a plane node that borrows its look
 * from a loaded scene. Init must succeed before Update does anything. Position and visibility are
 * only stored by their setters, and Update applies them on its next call.
 */
#include "client/world/map/WorldMarkerNode.h"

#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/nodes/NiNode.h"

void CloneMarkProperties(NiAVObject* pkSource, NiNode* pkTarget)
{
    if (pkSource == nullptr || pkTarget == nullptr)
        return;
    const NiRefPtrList<NiProperty>& kProperties = pkSource->GetPropertyList();
    for (NiPosition kPos = kProperties.GetHeadPos(); kPos;)
        if (NiProperty* pkProperty = kProperties.GetNext(kPos))
        {
            // Dropping the target's property of the same type first lets the clone replace it
            // rather than sit beside it.
            pkTarget->RemoveProperty(pkProperty->Type());
            pkTarget->AttachProperty(static_cast<NiProperty*>(pkProperty->Clone()));
        }
}

WorldMarkerNode::WorldMarkerNode()
{
    m_kDecal.SetUp();
}

WorldMarkerNode::~WorldMarkerNode() = default;

bool WorldMarkerNode::Init(const char* pcScenePath, PgTerrain* pkTerrain, NiAVObject* pkCollidee)
{
    // Cleared first, so a failed repeat Init leaves no old plane node for Update to use.
    m_spPlaneNode = nullptr;
    NiRefPtr<NiNode> spScene = LoadNifObjectsAsNode(pcScenePath);
    if (!spScene)
        return false;
    NiAVObject* pkPlane = spScene->FindObjectByName("Plane01");
    if (pkPlane == nullptr)
        return false;
    m_spPlaneNode = new NiNode();
    // Clones keep the look after spScene lets go of the loaded scene on return.
    CloneMarkProperties(pkPlane, m_spPlaneNode.get());
    m_spPlaneNode->UpdateProperties();
    m_spPlaneNode->SetAppCulled(!m_bVisible);
    m_kDecal.terrain = pkTerrain;
    m_kDecal.SetCollidee(pkCollidee);
    return true;
}

void WorldMarkerNode::SetSize(float fSize)
{
    m_kDecal.SetBoxSize(fSize, fSize);
}

float WorldMarkerNode::GetSize() const
{
    // SetSize gives both sides the same value, so the height alone is the size.
    return m_kDecal.GetHeight();
}

bool WorldMarkerNode::SetTerrain(PgTerrain* pkTerrain)
{
    m_kDecal.terrain = pkTerrain;
    return true;
}

void WorldMarkerNode::Update(float fTime)
{
    if (!m_spPlaneNode)
        return;
    if (!m_bVisible)
    {
        m_spPlaneNode->SetAppCulled(true);
        return;
    }
    m_spPlaneNode->SetAppCulled(false);
    // Projection comes before the node's update, so that update sees the decal at its current
    // position.
    m_kDecal.Place(0.0f, m_spPlaneNode.get(), m_kPosition);
    m_spPlaneNode->Update(fTime, true);
}
