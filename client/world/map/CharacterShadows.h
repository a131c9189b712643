#pragma once
// Character shadows: round decals laid by collision probes under the characters nearest to the
// player (at most the world map's shadow count, within 1000 units), then under mini-house
// furniture with the decals left. What the shadows need of the characters and the mini-house
// comes from ShadowHooks, installed by the in-game state at start-up; without them no shadow is
// placed. Main thread only.
#include "client/world/scene/CollisionProbe.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <functional>
#include <vector>

class NiAVObject;
class NiNode;
class PgTerrain;

// One character as the shadows see it.
struct ShadowCaster
{
    uintptr_t uiId = 0;
    NiPoint3 kLookAt = NiPoint3(0.0f, 0.0f, 0.0f);
    NiAVObject* pkNode = nullptr;
    NiPoint3 kNodePosition = NiPoint3(0.0f, 0.0f, 0.0f);
    bool bAttackable = true;
    // A mob or NPC, with its MobViewInfo box value (0: none; the decal keeps its size).
    bool bMobOrNpc = false;
    uint32_t uiBoxSize = 0;
    bool bSpectralGlowOn = false;
    bool bWantsSpectralGlow = true;
};

struct ShadowHooks
{
    // The player's look-at point; false without a player character.
    std::function<bool(NiPoint3& rkPoint)> kPlayerPoint;
    // Every character of the character manager's list.
    std::function<void(std::vector<ShadowCaster>& rkCasters)> kCharacters;
    // Hides or shows a character's mark node while its shadow is projected.
    std::function<void(uintptr_t uiId, bool bHidden)> kHideMarkNode;
    // The mini-house furniture nodes, in the furniture map's order.
    std::function<void(std::vector<NiAVObject*>& rkNodes)> kFurnitureNodes;
};

ShadowHooks& GetShadowHooks();

class ShadowDecal : public NiRefObject
{
public:
    static constexpr float kDefaultSize = 50.0f;

    // The probe set up on the terrain and collidee; the decal scene from the file (its
    // "Editable Mesh" look on the root, box 50 x 50 when it has one).
    ShadowDecal(PgTerrain* pkTerrain, NiAVObject* pkCollidee, const char* pcScenePath);
    ~ShadowDecal() override;

    // Projects the decal at the position (nothing for a null node).
    void Place(NiAVObject* pkNode, const NiPoint3& kPosition);
    NiNode* GetRoot() const { return m_spRoot.get(); }
    CollisionProbe& GetProbe() { return m_kProbe; }

private:
    CollisionProbe m_kProbe;
    NiRefPtr<NiNode> m_spRoot;
};

// Orders by the distance of each character's look-at point to a reference point (strictly
// nearer first); a null first is never less, a null second always greater.
struct CharDistanceLess
{
    NiPoint3 kReference;
    bool operator()(const ShadowCaster* pkA, const ShadowCaster* pkB) const;
};
// The same for scene objects by their world translation.
struct NodeDistanceLess
{
    NiPoint3 kReference;
    bool operator()(const NiAVObject* pkA, const NiAVObject* pkB) const;
};
