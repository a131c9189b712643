#pragma once
// Pair of single-precision floats (texture coordinates, texture-transform values); a plain value.

class NiObjectStream;

class NiFloatPair
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr NiFloatPair() = default;
    constexpr NiFloatPair(float fX, float fY) : x(fX), y(fY) {}

    // Scene-file layout: two 4-byte floats, x then y. False when the stream has no open file or
    // the transfer fails.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream) const;
};

// True when the first components differ or the second components differ (exact comparison).
[[nodiscard]] inline bool PointPairDiffers(const NiFloatPair& kA, const NiFloatPair& kB)
{
    return kA.x != kB.x || kA.y != kB.y;
}
