/*
 * Each setter stores its vectors before calling the subclass's Apply, which pushes the stored
 * values to OpenAL.
 */
#include "platform/audio/Object3D.h"

namespace miles
{
void Object3D::SetPosition(const Vector3& kPosition)
{
    m_kPosition = kPosition;
    Apply();
}

void Object3D::SetVelocity(const Vector3& kVelocity)
{
    m_kVelocity = kVelocity;
    Apply();
}

void Object3D::SetOrientation(const Vector3& kFront, const Vector3& kUp)
{
    m_kFront = kFront;
    m_kUp = kUp;
    Apply();
}
}  // namespace miles
