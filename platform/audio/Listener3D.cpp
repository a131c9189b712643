/*
 * Sends position, velocity and orientation to OpenAL's listener with z negated, because OpenAL
 * looks along -z: front (0,0,1) becomes (0,0,-1).
 */
#include "platform/audio/Listener3D.h"

#include <AL/al.h>

namespace miles
{
Listener3D::Listener3D()
{
    Apply();
}

void Listener3D::Apply()
{
    alListener3f(AL_POSITION, m_kPosition.x, m_kPosition.y, -m_kPosition.z);
    alListener3f(AL_VELOCITY, m_kVelocity.x, m_kVelocity.y, -m_kVelocity.z);
    const ALfloat afOrientation[6] = {m_kFront.x, m_kFront.y, -m_kFront.z, m_kUp.x, m_kUp.y, -m_kUp.z};
    alListenerfv(AL_ORIENTATION, afOrientation);
}
}  // namespace miles
