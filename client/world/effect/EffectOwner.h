#pragma once
// EffectOwner: what the world's effects, projectiles and hit display need of the characters, which
// live above the world: an owner character's animation sequence, points and display rule, the main
// character's handle, and a hit target with its critical-hit body effect. The characters implement
// it and the program's start-up installs it (tests install theirs the same way). With none
// installed every question answers "no such character" and the critical calls do nothing. Not
// owned by the world. Main thread only.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>

// What the hit display needs of a character.
struct HitTarget
{
    NiPoint3 kLookAt;    // the camera look-at point (distance test)
    NiPoint3 kNamePlate; // where numbers are shown (raised by 10, the flash by 20)
    bool bMonster = false;
};

class EffectOwner
{
public:
    virtual ~EffectOwner() = default;

    // The character's current animation sequence id; false when no character has the handle.
    virtual bool OwnerSequenceId(uint16_t usHandle, uint32_t& ruiSequenceId);
    // The main character's handle (0xFFFF when there is none).
    virtual uint16_t MainCharHandle();
    // The chest (kind-1 effect) point of a character that exists and is shown; false otherwise.
    virtual bool ShownChestPoint(uint16_t usHandle, NiPoint3& rkPoint);
    // The character's look-at point; false when no character has the handle.
    virtual bool OwnerPoint(uint16_t usHandle, NiPoint3& rkPoint);
    // The display rule of an owner's attached effects: -1 no such character (visibility
    // untouched), 0 hidden, 1 shown.
    virtual int OwnerDisplay(uint16_t usHandle);
    // The character of the handle for the hit display; false when there is none.
    virtual bool FindHitTarget(uint16_t usHandle, HitTarget& rkTarget);
    // A critical hit on a monster: its body effect "Critical_Chest" on its kind-2 node, started
    // now (false when it cannot be had), and the flush of a monster in the abnormal state of kind
    // 307.
    virtual bool AttachCriticalEffect(uint16_t usHandle);
    virtual void CriticalOnStateKind307(uint16_t usHandle);
};

// Installs the owner (null: none, every question answers "no").
void SetEffectOwner(EffectOwner* pkOwner);
// The installed owner, or the neutral one.
EffectOwner& GetEffectOwner();
