#pragma once
// The services the character model calls in other subsystems: the world's effect manager
// (effects attached to scene nodes by name, removed and shown), the inventory's overlay-weapon
// query, the frame clock and the world map's objects. The effects, the query and the clock answer
// from their subsystems; a test replaces them (an emptied operation does nothing: effects none
// made, queries false, clock 0). Main thread only.
#include <cstdint>
#include <functional>

class NiAVObject;
class NiNode;

// An effect made by the effect manager; 0 is none.
using CharEffectHandle = uintptr_t;

struct CharModelHooks
{
    // Attaches the named effect at the node, started at the time; 0 when none was made.
    std::function<CharEffectHandle(const char* pcEffectName, NiNode* pkNode, float fTime)> kAttachEffect;
    std::function<void(CharEffectHandle hEffect)> kRemoveEffect;
    std::function<void(CharEffectHandle hEffect, bool bVisible)> kSetEffectVisible;
    // Whether the own inventory has an item of class 26 equipped.
    std::function<bool()> kHasOverlayWeaponEquipped;
    // The current frame time in seconds.
    std::function<float()> kGetFrameTime;
    // A world-map object placed for the model: done at the time, and its removal.
    std::function<bool(NiAVObject* pkObject, float fTime)> kIsWorldObjectDone;
    std::function<void(NiAVObject* pkObject)> kRemoveWorldObject;
};

CharModelHooks& GetCharModelHooks();
// Puts back the program's own services (tests that replaced some).
void ResetCharModelHooks();
