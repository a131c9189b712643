#pragma once
// First contact of two triangles, each moving with a constant velocity, by separating axes with
// projection intervals that move over time. Built on the stack per triangle pair; it keeps
// pointers to the caller's vertices and velocities.
#include "engine/core/math/NiPoint3.h"

class NiMovingTrianglePair
{
public:
    NiMovingTrianglePair(const NiPoint3* pkU0, const NiPoint3* pkU1, const NiPoint3* pkU2, const NiPoint3* pkW0,
                         const NiPoint3* pkV0, const NiPoint3* pkV1, const NiPoint3* pkV2, const NiPoint3* pkW1);

    // True on contact within [0, tmax]: the first contact time (0 when they already overlap), a
    // contact point and, when asked, unit(N) and unit(M) of the two triangles.
    bool FindIntersection(float fTMax, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormal0,
                          NiPoint3& rkNormal1);

private:
    struct Projection
    {
        float afValue[3]; // min, mid, max
        int aiVertex[3];  // the vertex of each
    };
    static Projection Sort(float f0, float f1, float f2);
    // False when the axis separates the triangles over the step.
    bool UpdateAxis(const NiPoint3& kAxis, float fTMax);
    NiPoint3 ContactPoint() const;

    const NiPoint3* m_apkU[3];
    const NiPoint3* m_apkV[3];
    NiPoint3 m_kW0, m_kW1;
    NiPoint3 m_kD, m_kW;
    NiPoint3 m_akE[3], m_akF[3];
    NiPoint3 m_kN, m_kM;
    float m_fFirst = 0.0f;
    bool m_bAxis = false;
    Projection m_kP0{}, m_kP1{};
    bool m_bPositiveSide = false;
};
