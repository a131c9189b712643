#pragma once
// The listener of the 3-D provider: OpenAL's listener. Looks along +z with +y up until
// oriented.
#include "platform/audio/Object3D.h"

namespace miles
{
class Listener3D final : public Object3D
{
public:
    // Puts OpenAL's listener at the defaults.
    Listener3D();
    // Pushes the current vectors again (after the device changed).
    void Reapply() { Apply(); }

protected:
    void Apply() override;
};
}  // namespace miles
