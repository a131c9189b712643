#pragma once
// CharEffectOwner: the characters' side of the world's effects, projectiles and hit display: each
// question about an owner handle is answered by the character manager's character of that handle.
// The character subsystem's installation hands the one instance to the world (SetEffectOwner).
// Main thread only.
#include "client/world/effect/EffectOwner.h"

class CharEffectOwner : public EffectOwner
{
public:
    bool OwnerSequenceId(uint16_t usHandle, uint32_t& ruiSequenceId) override;
    uint16_t MainCharHandle() override;
    bool ShownChestPoint(uint16_t usHandle, NiPoint3& rkPoint) override;
    bool OwnerPoint(uint16_t usHandle, NiPoint3& rkPoint) override;
    // A metamorphosed character hides its own effects; others show theirs while they are seen.
    int OwnerDisplay(uint16_t usHandle) override;
    bool FindHitTarget(uint16_t usHandle, HitTarget& rkTarget) override;
    bool AttachCriticalEffect(uint16_t usHandle) override;
    void CriticalOnStateKind307(uint16_t usHandle) override;
};

// The instance the program installs.
CharEffectOwner& GetCharEffectOwner();
