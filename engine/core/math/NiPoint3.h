#pragma once
// Single-precision 3-vector: a plain value copied by assignment. Every operation works in 32-bit
// floats and stores a float after each step. No operation allocates except GetViewerString.
// Degenerate inputs never fail: normalising a vector not longer than 1e-6 gives the zero vector.
#include <cmath>
#include <cstdint>
#include <memory>

class NiObjectStream;

class NiPoint3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // The shared zero point (0, 0, 0) that constructors of other types copy.
    static const NiPoint3 ZERO;

    constexpr NiPoint3() = default;
    constexpr NiPoint3(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

    // Component-wise sum and difference (this - other) as new values.
    [[nodiscard]] NiPoint3 Add(const NiPoint3& kOther) const;
    [[nodiscard]] NiPoint3 Subtract(const NiPoint3& kOther) const;
    // this += other.
    void AddInPlace(const NiPoint3& kOther);
    // Each component times fScale, as a new value; ScaleInPlace changes this vector.
    [[nodiscard]] NiPoint3 Scale(float fScale) const;
    void ScaleInPlace(float fScale);
    // r = 1 / fDivisor, then (x r, y r, z r).
    [[nodiscard]] NiPoint3 DivideByScalar(float fDivisor) const;

    // this . other.
    [[nodiscard]] float Dot(const NiPoint3& kOther) const;
    // this x other: (y oz - z oy, z ox - x oz, x oy - y ox).
    [[nodiscard]] NiPoint3 Cross(const NiPoint3& kOther) const;
    // this x other divided by its length; (0, 0, 0) when the length is not above 1e-6.
    [[nodiscard]] NiPoint3 UnitCross(const NiPoint3& kOther) const;

    // sqrt(x x + y y + z z) and x x + y y + z z.
    [[nodiscard]] float Length() const;
    [[nodiscard]] float SqrLength() const;

    // In place: divides by the length and returns the former length. A length not above 1e-6
    // sets (0, 0, 0) and returns 0.
    float Unitize();
    // In place, table-driven (about seven mantissa bits of the squared length are used; error
    // below 1 %). The zero vector stays zero. Builds the fast square-root table on first use
    // when engine start-up has not built it yet.
    void FastUnitize();

    // Exact comparison of all three components.
    [[nodiscard]] bool Equals(const NiPoint3& kOther) const;
    [[nodiscard]] bool NotEquals(const NiPoint3& kOther) const;

    // Scene-file layout: three 4-byte floats x, y, z. False when the stream has no open file
    // or the read or write fails (a failed read leaves the vector unchanged).
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream) const;

    // "%s = (%g,%g,%g)" in a buffer of strlen(label) + 64 bytes; the caller owns the text.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};

// The small operations are defined here so that per-item loops (scene update, collision walks,
// interpolators) compile them in place instead of calling out for three multiplies.
inline NiPoint3 NiPoint3::Add(const NiPoint3& kOther) const
{
    return NiPoint3(x + kOther.x, y + kOther.y, z + kOther.z);
}

inline NiPoint3 NiPoint3::Subtract(const NiPoint3& kOther) const
{
    return NiPoint3(x - kOther.x, y - kOther.y, z - kOther.z);
}

inline void NiPoint3::AddInPlace(const NiPoint3& kOther)
{
    x += kOther.x;
    y += kOther.y;
    z += kOther.z;
}

inline NiPoint3 NiPoint3::Scale(float fScale) const
{
    return NiPoint3(x * fScale, y * fScale, z * fScale);
}

inline void NiPoint3::ScaleInPlace(float fScale)
{
    x *= fScale;
    y *= fScale;
    z *= fScale;
}

inline NiPoint3 NiPoint3::DivideByScalar(float fDivisor) const
{
    const float fRecip = 1.0f / fDivisor;
    return NiPoint3(x * fRecip, y * fRecip, z * fRecip);
}

inline float NiPoint3::Dot(const NiPoint3& kOther) const
{
    return x * kOther.x + y * kOther.y + z * kOther.z;
}

inline NiPoint3 NiPoint3::Cross(const NiPoint3& kOther) const
{
    return NiPoint3(y * kOther.z - z * kOther.y, z * kOther.x - x * kOther.z, x * kOther.y - y * kOther.x);
}

inline float NiPoint3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

inline float NiPoint3::SqrLength() const
{
    return x * x + y * y + z * z;
}

inline bool NiPoint3::Equals(const NiPoint3& kOther) const
{
    return x == kOther.x && y == kOther.y && z == kOther.z;
}

inline bool NiPoint3::NotEquals(const NiPoint3& kOther) const
{
    return !Equals(kOther);
}

// fScale times the vector, as a new value.
[[nodiscard]] inline NiPoint3 ScalePoint3(float fScale, const NiPoint3& kVector)
{
    return kVector.Scale(fScale);
}
