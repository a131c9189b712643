/*
 * Finds when two triangles, each sliding at a constant velocity, first touch, and a point where
 * they do. The constructor stores the edges and the offset and velocity of triangle 1 relative to
 * triangle 0. FindIntersection feeds candidate axes to UpdateAxis, which either proves the pair
 * apart for the step or raises m_fFirst to the latest entry time so far. The axis that set that
 * time leaves its sorted projections behind, and ContactPoint reads them, so it may only run after
 * the axis loops.
 */
#include "engine/collision/NiMovingTrianglePair.h"

#include <cmath>
#include <utility>

namespace
{
NiPoint3 PairUnit2(NiPoint3 kV)
{
    kV.Unitize();
    return kV;
}
} // namespace

NiMovingTrianglePair::NiMovingTrianglePair(const NiPoint3* pkU0, const NiPoint3* pkU1, const NiPoint3* pkU2,
                                           const NiPoint3* pkW0, const NiPoint3* pkV0, const NiPoint3* pkV1,
                                           const NiPoint3* pkV2, const NiPoint3* pkW1)
    : m_apkU{pkU0, pkU1, pkU2}, m_apkV{pkV0, pkV1, pkV2}, m_kW0(*pkW0), m_kW1(*pkW1)
{
    // Vertices are read again later through the stored pointers, but the edges are fixed here.
    // Moving a vertex afterwards would leave the two out of step.
    m_kD = pkV0->Subtract(*pkU0);
    m_kW = m_kW1.Subtract(m_kW0);
    m_akE[0] = pkU1->Subtract(*pkU0);
    m_akE[1] = pkU2->Subtract(*pkU0);
    m_akE[2] = m_akE[1].Subtract(m_akE[0]);
    m_akF[0] = pkV1->Subtract(*pkV0);
    m_akF[1] = pkV2->Subtract(*pkV0);
    m_akF[2] = m_akF[1].Subtract(m_akF[0]);
}

NiMovingTrianglePair::Projection NiMovingTrianglePair::Sort(float f0, float f1, float f2)
{
    Projection p{{f0, f1, f2}, {0, 1, 2}};
    // Insertion sort keeps equal values in vertex order.
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && p.afValue[j - 1] > p.afValue[j]; --j)
        {
            std::swap(p.afValue[j - 1], p.afValue[j]);
            std::swap(p.aiVertex[j - 1], p.aiVertex[j]);
        }
    return p;
}

bool NiMovingTrianglePair::UpdateAxis(const NiPoint3& L, float fTMax)
{
    // Positions are measured from triangle 0's first vertex, which therefore projects to 0. A zero
    // axis, as from parallel edges, gives two all-zero intervals that touch, so it rejects
    // nothing.
    Projection p0 = Sort(0.0f, L.Dot(m_akE[0]), L.Dot(m_akE[1]));
    float d = L.Dot(m_kD);
    Projection p1 = Sort(d, d + L.Dot(m_akF[0]), d + L.Dot(m_akF[1]));
    float s = L.Dot(m_kW);
    float t;
    bool bPositive;
    if (p1.afValue[0] > p0.afValue[2])
    {
        if (p1.afValue[0] + s * fTMax > p0.afValue[2])
            return false;
        // s is not zero here, since a gap that does not close has already returned false. With p0
        // ending at 1, p1 starting at 3 and s = -4, t is (1 - 3) / -4 = 0.5.
        t = (p0.afValue[2] - p1.afValue[0]) / s;
        bPositive = true;
    }
    else if (p1.afValue[2] < p0.afValue[0])
    {
        if (p0.afValue[0] > p1.afValue[2] + s * fTMax)
            return false;
        t = (p0.afValue[0] - p1.afValue[2]) / s;
        bPositive = false;
    }
    else
    {
        return true;
    }
    // The triangles can't touch before they overlap on all axes, so the latest entry time wins. A
    // tie keeps the earlier axis, which favours the face normals.
    if (t > m_fFirst)
    {
        m_fFirst = t;
        m_bAxis = true;
        m_kP0 = p0;
        m_kP1 = p1;
        m_bPositiveSide = bPositive;
    }
    return true;
}

bool NiMovingTrianglePair::FindIntersection(float fTMax, float& rfTime, NiPoint3& rkPoint, bool bNormals,
                                            NiPoint3& rkNormal0, NiPoint3& rkNormal1)
{
    // A run may advance the pair to coplanarity; every run starts from the set-up positions.
    m_kD = m_apkV[0]->Subtract(*m_apkU[0]);
    m_kW = m_kW1.Subtract(m_kW0);
    m_fFirst = 0.0f;
    m_bAxis = false;
    m_kN = m_akE[0].Cross(m_akE[1]);
    m_kM = m_akF[0].Cross(m_akF[1]);
    if (!UpdateAxis(m_kN, fTMax) || !UpdateAxis(m_kM, fTMax))
        return false;
    if (m_kN.Cross(m_kM).SqrLength() > 0.00001f)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (!UpdateAxis(m_akE[i].Cross(m_akF[j]), fTMax))
                    return false;
    }
    else
    {
        float fNW = m_kN.Dot(m_kW);
        if (std::fabs(fNW) > 0.00001f)
        {
            // Parallel planes meet at one instant, so the offset is moved there and the in-plane
            // axes are tested at rest. With N.D = 4 and N.W = -2 the pair advances by 2 time
            // units.
            m_kD = m_kD.Add(m_kW.Scale(-m_kN.Dot(m_kD) / fNW));
            m_kW = NiPoint3::ZERO;
        }
        for (int j = 0; j < 3; ++j)
            if (!UpdateAxis(m_kM.Cross(m_akF[j]), fTMax))
                return false;
        for (int i = 0; i < 3; ++i)
            if (!UpdateAxis(m_kN.Cross(m_akE[i]), fTMax))
                return false;
    }
    rkPoint = ContactPoint();
    rfTime = m_fFirst;
    if (bNormals)
    {
        rkNormal0 = PairUnit2(m_kN);
        rkNormal1 = PairUnit2(m_kM);
    }
    return true;
}

NiPoint3 NiMovingTrianglePair::ContactPoint() const
{
    auto U = [&](int i) { return m_apkU[i]->Add(m_kW0.Scale(m_fFirst)); };
    auto V = [&](int i) { return m_apkV[i]->Add(m_kW1.Scale(m_fFirst)); };
    if (!m_bAxis)
    {
        // No axis had a gap to close, so contact is at time 0. The normals are twice as long as
        // the areas, so this picks the centroid of the smaller triangle.
        if (m_kM.SqrLength() >= m_kN.SqrLength())
            return m_apkU[0]->Add(*m_apkU[1]).Add(*m_apkU[2]).Scale(0.33333334f);
        return m_apkV[0]->Add(*m_apkV[1]).Add(*m_apkV[2]).Scale(0.33333334f);
    }
    // Triangle 0's side facing triangle 1 and triangle 1's side facing triangle 0: the vertices
    // sharing the extreme value there (1 a vertex, 2 an edge, 3 a face).
    auto Side = [](const Projection& p, bool bMax, int aiOut[3]) {
        int n = 0;
        float fExtreme = bMax ? p.afValue[2] : p.afValue[0];
        for (int k = 0; k < 3; ++k)
            if (p.afValue[k] == fExtreme)
                aiOut[n++] = p.aiVertex[k];
        return n;
    };
    int ai0[3], ai1[3];
    // When triangle 1 lies on the greater side, triangle 0 touches with its maximum and triangle 1
    // with its minimum. Translation keeps the vertex order, so projections from the start of the
    // step still serve.
    int n0 = Side(m_kP0, m_bPositiveSide, ai0);
    int n1 = Side(m_kP1, !m_bPositiveSide, ai1);
    if (n0 == 1)
        return U(ai0[0]);
    if (n1 == 1)
        return V(ai1[0]);
    if (n0 == 2 && n1 == 2)
    {
        NiPoint3 P0 = U(ai0[0]), P1 = U(ai0[1]), dir = P1.Subtract(P0);
        NiPoint3 Q0 = V(ai1[0]), Q1 = V(ai1[1]);
        float fDM = dir.Dot(m_kM);
        // Otherwise the edge runs parallel to triangle 1's plane, the division is avoided, and an
        // end point is chosen from the projections along the edge.
        if (std::fabs(fDM) > 0.00001f)
            return P0.Add(dir.Scale(m_kM.Dot(Q0.Subtract(P0)) / fDM));
        float a = dir.Dot(Q0.Subtract(P0)), b = dir.Dot(Q1.Subtract(P1));
        if (a <= b && a >= 0.0f)
            return Q0;
        if (a > b && b >= 0.0f)
            return Q1;
        return P0;
    }
    // An edge or a face against a face, coplanar at the contact time: the first candidate of the
    // contact region (a feature vertex inside the other triangle, then a crossing of the face's
    // edges with the other triangle's plane), else the face's first vertex.
    NiPoint3 akT0[3] = {U(0), U(1), U(2)}, akT1[3] = {V(0), V(1), V(2)};
    auto Inside = [](const NiPoint3& kP, const NiPoint3 akTri[3]) {
        NiPoint3 e0 = akTri[1].Subtract(akTri[0]), e1 = akTri[2].Subtract(akTri[0]);
        NiPoint3 n = e0.Cross(e1), q = kP.Subtract(akTri[0]);
        // These are barycentric weights scaled by the squared normal, which avoids a division. For
        // edges (2, 0, 0) and (0, 2, 0) and q = (1, 0.5, 0), fS = 8 and fT = 4; 12 is within 16,
        // so the point is inside.
        float fS = q.Cross(e1).Dot(n), fT = e0.Cross(q).Dot(n);
        return fS >= 0.0f && fT >= 0.0f && fS + fT <= n.SqrLength();
    };
    // The crossing of segment A-B with the plane of the triangle, when it lies on the segment.
    auto Crossing = [](const NiPoint3& kA, const NiPoint3& kB, const NiPoint3 akTri[3], NiPoint3& rkOut) {
        NiPoint3 n = akTri[1].Subtract(akTri[0]).Cross(akTri[2].Subtract(akTri[0]));
        NiPoint3 d = kB.Subtract(kA);
        float fDen = n.Dot(d);
        if (!(std::fabs(fDen) > 0.00001f))
            return false;
        float fR = n.Dot(akTri[0].Subtract(kA)) / fDen;
        if (fR < 0.0f || fR > 1.0f)
            return false;
        rkOut = kA.Add(d.Scale(fR));
        return true;
    };
    // The feature vertices of each side (all three for a face).
    const NiPoint3* apkFace = n1 == 3 ? akT1 : akT0;
    // Both counts are 2 or 3 here and not both 2, so if triangle 1 is not the face, triangle 0 is.
    const NiPoint3* apkOtherTri = n1 == 3 ? akT0 : akT1;
    const int* aiFeature = n1 == 3 ? ai0 : ai1;
    int nFeature = n1 == 3 ? n0 : n1;
    for (int k = 0; k < nFeature; ++k)
        if (Inside(apkOtherTri[aiFeature[k]], apkFace))
            return apkOtherTri[aiFeature[k]];
    if (n0 == 3 && n1 == 3)
        for (int k = 0; k < 3; ++k)
            if (Inside(akT1[k], akT0))
                return akT1[k];
    NiPoint3 kCross;
    if (Crossing(apkFace[0], apkFace[1], apkOtherTri, kCross) || Crossing(apkFace[0], apkFace[2], apkOtherTri, kCross))
        return kCross;
    return apkFace[0];
}

