#pragma once
// GroundShadow: one shadow laid on the ground under a figure outside the world map (the front-end
// scenes). It owns a shadow decal (its node and its collision probe, no terrain); each update
// drops the probe at the caster's position moved by the shadow's offset and lays the decal onto
// the collidee found there. The node is shown or hidden through its app-culled flag. Main thread
// only.
#include "client/world/map/CharacterShadows.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAVObject;
class NiNode;

class GroundShadow : public NiRefObject
{
public:
    // The kind of the front-end scenes' shadows.
    static constexpr int32_t kSceneShadowKind = 5;

    // The decal's look comes from the scene file (an empty node when it cannot be loaded: the
    // shadow then draws nothing). No collidee until SetCollidee.
    GroundShadow(const NiPoint3& kOffset, const void* pvOwner, int32_t iKind, const char* pcDecalScene);
    ~GroundShadow() override;

    // Lays the shadow under the caster: the probe at the position plus the offset, onto the
    // collidee. Nothing for a null caster.
    void Update(NiAVObject* pkCaster, const NiPoint3& kPosition);
    void SetCollidee(NiAVObject* pkCollidee);
    void SetShown(bool bShown);
    bool IsShown() const;

    NiNode* GetNode() const;
    CollisionProbe& GetProbe();
    const NiPoint3& GetOffset() const { return m_kOffset; }
    const void* GetOwner() const { return m_pvOwner; }
    int32_t GetKind() const { return m_iKind; }

private:
    NiPoint3 m_kOffset;
    const void* m_pvOwner = nullptr;
    int32_t m_iKind = 0;
    NiRefPtr<ShadowDecal> m_spDecal;
};
