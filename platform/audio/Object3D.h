#pragma once
// What the listener and the 3-D samples share: position (world units), velocity (meters per
// millisecond), front and up vectors, all in the library's left-handed frame. Apply pushes them
// to OpenAL with z negated (OpenAL's frame is right-handed).
#include <cstdint>

namespace miles
{
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class Object3D
{
public:
    virtual ~Object3D() = default;

    void SetPosition(const Vector3& kPosition);
    void SetVelocity(const Vector3& kVelocity);
    void SetOrientation(const Vector3& kFront, const Vector3& kUp);
    const Vector3& GetPosition() const { return m_kPosition; }
    const Vector3& GetVelocity() const { return m_kVelocity; }
    const Vector3& GetFront() const { return m_kFront; }
    const Vector3& GetUp() const { return m_kUp; }

protected:
    Object3D() = default;
    // Pushes the vectors to OpenAL.
    virtual void Apply() = 0;

    Vector3 m_kPosition;
    Vector3 m_kVelocity;
    Vector3 m_kFront{0.0f, 0.0f, 1.0f};
    Vector3 m_kUp{0.0f, 1.0f, 0.0f};
};
}  // namespace miles
