#pragma once
// WorldMarkerNode: the skill-area mark, a circle laid on the ground by a collision probe under a
// plane node that carries the marker scene's "Plane01" look. The in-game logic moves, sizes and
// shows it; it starts hidden. Without its scene (or "Plane01") it has no plane node: nothing is
// attached, updated or drawn for it. Main thread only.
#include "client/world/scene/CollisionProbe.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

class NiAVObject;
class NiNode;
class PgTerrain;

class WorldMarkerNode : public NiRefObject
{
public:
    // The probe is set up; hidden, at the origin.
    WorldMarkerNode();
    ~WorldMarkerNode() override;

    // Loads the scene (all top-level objects under one node), takes Plane01's properties onto a
    // new plane node and binds the probe to the terrain and the collidee; false (no plane node)
    // when the scene or Plane01 is missing.
    bool Init(const char* pcScenePath, PgTerrain* pkTerrain, NiAVObject* pkCollidee);
    void SetPosition(const NiPoint3& kPoint) { m_kPosition = kPoint; }
    const NiPoint3& GetPosition() const { return m_kPosition; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    bool IsVisible() const { return m_bVisible; }
    // The box (and the drawn circle) size x size.
    void SetSize(float fSize);
    float GetSize() const;
    bool SetTerrain(PgTerrain* pkTerrain);
    // Shown: the plane node shown, the decal projected at the position and the node updated;
    // hidden: the plane node hidden.
    void Update(float fTime);

    NiNode* GetPlaneNode() const { return m_spPlaneNode.get(); }
    CollisionProbe& GetDecal() { return m_kDecal; }

private:
    NiPoint3 m_kPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    bool m_bVisible = false;
    NiRefPtr<NiNode> m_spPlaneNode;
    CollisionProbe m_kDecal;
};

// The clones of an object's properties attached to the node (the mark scenes' "Plane01" look).
void CloneMarkProperties(NiAVObject* pkSource, NiNode* pkTarget);
