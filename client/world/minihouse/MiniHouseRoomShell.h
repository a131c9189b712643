#pragma once
// The room shell of a mini-house map: floor, walls and roof each come in two variants ("T" and
// "R"). Applying the shell keeps one variant per part, hides the other, and moves the collision
// nodes of the kept part nodes out of the drawing tree into the map's collision root, renamed
// part + variant + "CollNode" + index, so that picking and placement test the room that is shown.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiNode;

class MiniHouseRoomShell
{
public:
    // Stores the root and the states and rebuilds the shell; true.
    bool Apply(NiNode* pkSceneRoot, int32_t iFloor, int32_t iWall, int32_t iRoof, NiNode* pkCollisionRoot);
    // Every "Root" + part + variant + index node (000 up to the last present) culled.
    static void HideVariant(NiNode* pkSceneRoot, const char* pcPart, const char* pcVariant);
    // Nothing happens per frame.
    void Update(float) {}
    void Reset();
    NiNode* GetSceneRoot() const { return m_spSceneRoot.get(); }

private:
    int32_t m_iFloor = 0;
    int32_t m_iWall = 0;
    int32_t m_iRoof = 0;
    NiRefPtr<NiNode> m_spSceneRoot;
};
