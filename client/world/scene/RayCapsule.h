#pragma once
// Ray against capsule in double precision: a capsule is a segment (first end, axis to the second
// end) with a radius; a ray is a segment of radius 0 whose direction need not be unit length.
#include <cstdint>

struct DVec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    DVec3() = default;
    DVec3(double dX, double dY, double dZ) : x(dX), y(dY), z(dZ) {}
    void Set(double dX, double dY, double dZ) { x = dX, y = dY, z = dZ; }
    DVec3 operator+(const DVec3& k) const { return {x + k.x, y + k.y, z + k.z}; }
    DVec3 operator-(const DVec3& k) const { return {x - k.x, y - k.y, z - k.z}; }
    DVec3 operator*(double d) const { return {x * d, y * d, z * d}; }
    double Dot(const DVec3& k) const { return x * k.x + y * k.y + z * k.z; }
    DVec3 Cross(const DVec3& k) const { return {y * k.z - z * k.y, z * k.x - x * k.z, x * k.y - y * k.x}; }
    // Divides by the length and returns it; a length of 2^-23 or less gives (0, 0, 0) and 0.
    double Normalize();
};

struct DSegment
{
    DVec3 kOrigin;
    DVec3 kDirection;
    double dRadius = 0.0;
};

// An orthonormal pair u, v around the axis (normalised first unless bUnitAxis).
void OrthoBasis(DVec3 kAxis, DVec3& rkU, DVec3& rkV, bool bUnitAxis);

// Up to two parameters t along kDirection (hit = origin + t direction); returns their count.
int32_t RayCapsuleIntersect(const DSegment& kCapsule, const DVec3& kDirection, const DVec3& kOrigin, double adT[2]);

// The hit points with t >= 0, in order, and their parameters in the first entries of adT; true
// when at least one remains.
bool RayCapsuleHitPoints(const DSegment& kRay, const DSegment& kCapsule, int32_t& riCount, DVec3 akPoints[2],
                         double adT[2]);
