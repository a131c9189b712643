#pragma once
// NearestSoundBank: a named bank whose positioned plays give way to nearer sounds: when all its
// voices are taken, a sound nearer to the listener than the farthest instance stops that
// instance and takes its voice. Plain plays on a full bank are still refused.
#include "client/app/sound/NamedSoundBank.h"

class NearestSoundBank : public NamedSoundBank
{
public:
    // Not full: the base test. Full: false unless the position is within the audible range and
    // nearer than the farthest instance (the first met among equals, which must be farther than
    // 0); that instance is stopped, recycled unless its data is unique, and dropped; true.
    bool CanPlayAt(const NiPoint3& kPosition) override;
};
