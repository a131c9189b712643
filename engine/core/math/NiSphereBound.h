#pragma once
// Bounding sphere (centre, radius); a plain value. A radius of exactly 0 means an empty bound
// throughout the scene graph; Merge itself does not special-case it (callers copy instead of
// merging when their own bound is empty).
#include <cstdint>

#include "engine/core/math/NiPoint3.h"
#include <memory>

class NiObjectStream;
class NiTransform3D;

class NiSphereBound
{
public:
    NiPoint3 m_kCenter;
    float m_fRadius = 0.0f;

    // Zero centre, radius 0.
    constexpr NiSphereBound() = default;

    // Exact comparison of radius and centre.
    [[nodiscard]] bool Equals(const NiSphereBound& kOther) const;
    // Centre = midpoint of the per-axis extremes of the points, radius = the largest distance
    // from it. iCount <= 0 (or no points) gives the zero centre and radius 0.
    void ComputeFromPoints(int32_t iCount, const NiPoint3* pkPoints);
    // Grows this sphere to enclose kOther: takes kOther when that encloses this, stays when this
    // encloses kOther, else the smallest sphere around both.
    void Merge(const NiSphereBound& kOther);
    // Sets this bound to kBound carried through the transform: centre' = R (s c) + t,
    // radius' = radius s.
    void Transform(const NiSphereBound& kBound, const NiTransform3D& kTransform);

    // True when sphere 0 moving with kVelocity0 and sphere 1 moving with kVelocity1 touch at
    // some time within [0, fTime].
    [[nodiscard]] static bool MovingSpheresTouch(float fTime, const NiSphereBound& kSphere0,
                                                 const NiPoint3& kVelocity0, const NiSphereBound& kSphere1,
                                                 const NiPoint3& kVelocity1);
    // True on contact within [0, fTime]: fContactTime is the first time the spheres touch (0 when
    // they already overlap, the point then being the midpoint of the centres), kPoint the
    // contact point and, when bWantNormals is set, kNormal0 the unit centre difference (sphere 0
    // towards sphere 1) at contact and kNormal1 its negation. Outputs are written only on
    // contact. Two spheres of radius 0 give the point of sphere 0's centre at contact.
    [[nodiscard]] static bool MovingSpheresContact(float fTime, const NiSphereBound& kSphere0,
                                                   const NiPoint3& kVelocity0, const NiSphereBound& kSphere1,
                                                   const NiPoint3& kVelocity1, float& fContactTime,
                                                   NiPoint3& kPoint, bool bWantNormals, NiPoint3& kNormal0,
                                                   NiPoint3& kNormal1);

    // Scene-file layout (16 bytes): centre as three floats, then the radius. False when the
    // stream has no open file or the transfer fails.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream) const;

    // "%s = (%g, %g, %g) , %g" (centre, radius) in a buffer of strlen(label) + 65 bytes; the
    // caller owns the text.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};

// True when any of centre x, y, z or radius differs (exact comparison).
[[nodiscard]] bool Float4Differs(const NiSphereBound& kA, const NiSphereBound& kB);
