// Character shadows: decals under the characters nearest to the player, then under furniture.
#include "client/world/map/CharacterShadows.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMapNodes.h"
#include "client/world/map/WorldMarkerNode.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <map>
#include <string>

// The marks' state (WorldMap_marks.cpp) also holds the shadow decals.
struct GroundMarkSet;

namespace charactershadows
{
// Characters and furniture farther than this from the player get no shadow.
constexpr float kShadowRange = 1000.0f;
}  // namespace charactershadows

ShadowHooks& GetShadowHooks()
{
    static ShadowHooks s_kHooks;
    return s_kHooks;
}

ShadowDecal::ShadowDecal(PgTerrain* pkTerrain, NiAVObject* pkCollidee, const char* pcScenePath)
{
    m_kProbe.SetUp();
    m_kProbe.terrain = pkTerrain;
    m_kProbe.SetCollidee(pkCollidee);
    m_spRoot = LoadNifObjectsAsNode(pcScenePath);
    if (!m_spRoot)
    {
        // Without its scene the decal has an empty root: it draws nothing.
        m_spRoot = new NiNode();
        return;
    }
    if (NiAVObject* pkMesh = m_spRoot->FindObjectByName("Editable Mesh"))
    {
        CloneMarkProperties(pkMesh, m_spRoot.get());
        m_kProbe.SetBoxSize(kDefaultSize, kDefaultSize);
    }
    // The decal shows only the projected shapes, not the scene's own mesh.
    for (uint32_t i = 0; i < m_spRoot->GetArrayCount(); ++i)
        if (NiAVObject* pkChild = m_spRoot->GetAt(i))
            pkChild->SetAppCulled(true);
    m_spRoot->UpdateProperties();
}

ShadowDecal::~ShadowDecal() = default;

void ShadowDecal::Place(NiAVObject* pkNode, const NiPoint3& kPosition)
{
    if (pkNode != nullptr)
        m_kProbe.Place(0.0f, m_spRoot.get(), kPosition);
}

bool CharDistanceLess::operator()(const ShadowCaster* pkA, const ShadowCaster* pkB) const
{
    if (pkA == nullptr)
        return false;
    if (pkB == nullptr)
        return true;
    return pkA->kLookAt.Subtract(kReference).Length() < pkB->kLookAt.Subtract(kReference).Length();
}

bool NodeDistanceLess::operator()(const NiAVObject* pkA, const NiAVObject* pkB) const
{
    if (pkA == nullptr)
        return false;
    if (pkB == nullptr)
        return true;
    return pkA->GetWorldTranslate().Subtract(kReference).Length() <
           pkB->GetWorldTranslate().Subtract(kReference).Length();
}
