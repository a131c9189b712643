// Box-box and box-triangle contact by separating axes under linear motion.
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionPairs.h"

#include <cmath>
#include <utility>

namespace
{
// Zero gives 0 and not a sign, so in the contact-point sums below a box axis perpendicular to the
// contact axis adds nothing, and the point stays at the middle of that edge or face.
inline float Sgn(float f) { return f > 0.0f ? 1.0f : (f < 0.0f ? -1.0f : 0.0f); }

// Caches the axis dot products of a box pair for the 15 candidate axes: k is 1 to 3 for a's axes,
// 4 to 6 for b's and 7 to 15 for their cross products. For k = 12, i = 5 / 3 = 1 and j = 5 % 3 =
// 2, so the axis is a's axis 1 crossed with b's axis 2. Cross products are not normalized; their
// length scales Project and Radius alike, so the two may be compared with each other but not
// between axes.
struct BoxPairAxes
{
    // Both boxes are held by reference and must outlive this object.
    const NiOrientedBox& a;
    const NiOrientedBox& b;
    float c[3][3];
    float ac[3][3];
    BoxPairAxes(const NiOrientedBox& kA, const NiOrientedBox& kB) : a(kA), b(kB)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                // Rows belong to a's axes and columns to b's; swapping the boxes transposes the
                // table.
                c[i][j] = kA.m_akAxis[i].Dot(kB.m_akAxis[j]);
                ac[i][j] = std::fabs(c[i][j]);
            }
    }
    // Projection of D and the radius sum on standard axis k (1 to 15).
    float Project(int k, const NiPoint3& kD) const
    {
        if (k <= 3)
            return a.m_akAxis[k - 1].Dot(kD);
        if (k <= 6)
            return b.m_akAxis[k - 4].Dot(kD);
        // Writing Bj in a's axes turns Ai x Bj into c[i1][j] * Ai2 - c[i2][j] * Ai1. This needs
        // the axes of a to be orthonormal and right-handed; a mirrored set would flip the sign of
        // the projection.
        int i = (k - 7) / 3, j = (k - 7) % 3, i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        return a.m_akAxis[i2].Dot(kD) * c[i1][j] - a.m_akAxis[i1].Dot(kD) * c[i2][j];
    }
    float Radius(int k) const
    {
        const float* e = a.m_afExtent;
        const float* f = b.m_afExtent;
        if (k <= 3)
        {
            int i = k - 1;
            return e[i] + f[0] * ac[i][0] + f[1] * ac[i][1] + f[2] * ac[i][2];
        }
        if (k <= 6)
        {
            int j = k - 4;
            return f[j] + e[0] * ac[0][j] + e[1] * ac[1][j] + e[2] * ac[2][j];
        }
        int i = (k - 7) / 3, j = (k - 7) % 3;
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        // Ai and Bj are perpendicular to their own cross product, so just the other two extents of
        // each box count. For exactly parallel edges this sum and the projection are both zero,
        // and the strict comparisons in the callers then find no separation.
        return e[i1] * ac[i2][j] + e[i2] * ac[i1][j] + f[j1] * ac[i][j2] + f[j2] * ac[i][j1];
    }
};
} // namespace

// Returns false as soon as one axis keeps the boxes apart for the whole interval, first among the
// 15 shared axes and then among six that depend on the motion. The comparisons are strict, so
// boxes that just touch count as overlapping.
bool TestBoxBox(float fTime, const NiBoxVolume& kBox0, const NiPoint3& kV0, const NiBoxVolume& kBox1,
                const NiPoint3& kV1)
{
    const NiOrientedBox& A = kBox0.m_kBox;
    const NiOrientedBox& B = kBox1.m_kBox;
    BoxPairAxes kAxes(A, B);
    NiPoint3 W = kV1.Subtract(kV0);
    NiPoint3 D0 = B.m_kCenter.Subtract(A.m_kCenter);
    NiPoint3 D1 = D0.Add(W.Scale(fTime));
    for (int k = 1; k <= 15; ++k)
    {
        // The projected centre distance changes linearly with time, so being beyond R on the same
        // side at both ends means being apart throughout. With R = 2, going from 5 to 3 separates,
        // while going from 5 to -4 does not, because the boxes cross on this axis.
        float R = kAxes.Radius(k);
        float P0 = kAxes.Project(k, D0);
        if (P0 > R && kAxes.Project(k, D1) > R)
            return false;
        if (P0 < -R && kAxes.Project(k, D1) < -R)
            return false;
    }
    // The 15 axes may each overlap at a different moment without a common one. The axes Ai x W and
    // Bj x W are perpendicular to the relative motion, so the projections on them are constant and
    // one comparison covers the whole interval. With no relative motion both sides are zero and
    // nothing is rejected.
    NiPoint3 Q = W.Cross(D0);
    const float* e = A.m_afExtent;
    const float* f = B.m_afExtent;
    for (int i = 0; i < 3; ++i)
    {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        float wa1 = W.Dot(A.m_akAxis[i1]), wa2 = W.Dot(A.m_akAxis[i2]);
        float R = e[i1] * std::fabs(wa2) + e[i2] * std::fabs(wa1);
        for (int j = 0; j < 3; ++j)
            R += f[j] * std::fabs(kAxes.c[i1][j] * wa2 - kAxes.c[i2][j] * wa1);
        if (std::fabs(Q.Dot(A.m_akAxis[i])) > R)
            return false;
    }
    for (int j = 0; j < 3; ++j)
    {
        int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        float wb1 = W.Dot(B.m_akAxis[j1]), wb2 = W.Dot(B.m_akAxis[j2]);
        float R = f[j1] * std::fabs(wb2) + f[j2] * std::fabs(wb1);
        for (int i = 0; i < 3; ++i)
            R += e[i] * std::fabs(kAxes.c[i][j1] * wb2 - kAxes.c[i][j2] * wb1);
        if (std::fabs(Q.Dot(B.m_akAxis[j])) > R)
            return false;
    }
    return true;
}

// Finds the contact time as the latest moment at which an initially separated axis closes, then
// builds the point from the box features that this axis brings together. rfTime is reset to 0
// before the axis loop, so it is overwritten even when the result is false.
bool FindBoxBox(float fTime, const NiBoxVolume& kBox0, const NiPoint3& kV0, const NiBoxVolume& kBox1,
                const NiPoint3& kV1, float& rfTime, NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormal0,
                NiPoint3& rkNormal1)
{
    const NiOrientedBox& A = kBox0.m_kBox;
    const NiOrientedBox& B = kBox1.m_kBox;
    BoxPairAxes kAxes(A, B);
    NiPoint3 W = kV1.Subtract(kV0);
    NiPoint3 D0 = B.m_kCenter.Subtract(A.m_kCenter);
    NiPoint3 D1 = D0.Add(W.Scale(fTime));
    rfTime = 0.0f;
    int iAxis = 0;
    float s = 0.0f;
    for (int k = 1; k <= 15; ++k)
    {
        float R = kAxes.Radius(k);
        float P0 = kAxes.Project(k, D0);
        if (P0 > R)
        {
            float P1 = kAxes.Project(k, D1);
            if (P1 > R)
                return false;
            // P1 is at most R here while P0 is above it, so the divisor cannot be zero. With P0 =
            // 5, P1 = 1, R = 2 and fTime = 1, T = -3 / -4 = 0.75.
            float T = (R - P0) * fTime / (P1 - P0);
            // On equal times the earlier axis stays, so a face axis is preferred to an edge pair.
            if (T > rfTime)
            {
                rfTime = T;
                iAxis = k;
                s = 1.0f;
            }
        }
        else if (P0 < -R)
        {
            float P1 = kAxes.Project(k, D1);
            if (P1 < -R)
                return false;
            float T = -(R + P0) * fTime / (P1 - P0);
            if (T > rfTime)
            {
                rfTime = T;
                iAxis = k;
                s = -1.0f;
            }
        }
    }
    const float T = rfTime;
    const float* e = A.m_afExtent;
    const float* f = B.m_afExtent;
    const auto& c = kAxes.c;
    NiPoint3 kNormal;
    if (iAxis == 0)
    {
        // No axis was closing, so the boxes already overlap at time 0: the point is halfway
        // between the centres and the normal runs from box 0 towards box 1.
        rkPoint = A.m_kCenter.Add(B.m_kCenter).Scale(0.5f);
        kNormal = rkPoint.Subtract(A.m_kCenter);
    }
    else if (iAxis <= 3)
    {
        int i = iAxis - 1;
        // A face of box 0 is met by a vertex of box 1. The point starts at box 1's centre at time
        // T and goes by each extent against s, towards box 0.
        rkPoint = B.m_kCenter.Add(kV1.Scale(T));
        for (int j = 0; j < 3; ++j)
            rkPoint.AddInPlace(B.m_akAxis[j].Scale(-s * f[j] * Sgn(c[i][j])));
        // The box that supplied the point comes first, together with its own velocity; the next
        // two branches pass box 0 first for the same reason.
        SnapContactToBoxes(fTime, kBox1, kV1, kBox0, kV0, T, rkPoint);
        kNormal = A.m_akAxis[i].Scale(s);
    }
    else if (iAxis <= 6)
    {
        int j = iAxis - 4;
        rkPoint = A.m_kCenter.Add(kV0.Scale(T));
        for (int i = 0; i < 3; ++i)
            rkPoint.AddInPlace(A.m_akAxis[i].Scale(s * e[i] * Sgn(c[i][j])));
        SnapContactToBoxes(fTime, kBox0, kV0, kBox1, kV1, T, rkPoint);
        kNormal = B.m_akAxis[j].Scale(s);
    }
    else
    {
        int i = (iAxis - 7) / 3, j = (iAxis - 7) % 3;
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        // h1 and h2 pick the edge of A along Ai that lies furthest towards B, and g1 and g2 the
        // edge of B along Bj furthest towards A. The signs come from writing Ai x Bj in each box's
        // own axes.
        float h1 = -s * e[i1] * Sgn(c[i2][j]);
        float h2 = s * e[i2] * Sgn(c[i1][j]);
        float g1 = -s * f[j1] * Sgn(c[i][j2]);
        float g2 = s * f[j2] * Sgn(c[i][j1]);
        NiPoint3 D = D0.Add(W.Scale(T));
        // The squared sine of the angle between the edges. At or below 1e-6, about 0.06 degrees,
        // the edges count as parallel and u stays 0, the middle of A's edge.
        float fDen = 1.0f - c[i][j] * c[i][j];
        float u = 0.0f;
        if (std::fabs(fDen) > 1e-6f)
        {
            // Equates the points on the two edge lines at time T, dots the equation with Ai and
            // with Bj, and eliminates the position along Bj; u is the distance along Ai.
            u = (A.m_akAxis[i].Dot(D) + c[i][j1] * g1 + c[i][j2] * g2 +
                 c[i][j] * (c[i1][j] * h1 + c[i2][j] * h2 - B.m_akAxis[j].Dot(D))) /
                fDen;
        }
        rkPoint = A.m_kCenter.Add(kV0.Scale(T))
                      .Add(A.m_akAxis[i].Scale(u))
                      .Add(A.m_akAxis[i1].Scale(h1))
                      .Add(A.m_akAxis[i2].Scale(h2));
        SnapContactToBoxes(fTime, kBox0, kV0, kBox1, kV1, T, rkPoint);
        kNormal = A.m_akAxis[i].Cross(B.m_akAxis[j]).Scale(s);
    }
    if (bNormals)
    {
        // Edge and overlap normals are made unit; a vanishing one falls back to the x axis.
        if (iAxis == 0 || iAxis >= 7)
        {
            if (kNormal.SqrLength() <= 1.1920929e-07f)
                kNormal = NiPoint3(1.0f, 0.0f, 0.0f);
            else
                kNormal.Unitize();
        }
        rkNormal0 = kNormal;
        rkNormal1 = kNormal.Scale(-1.0f);
    }
    return true;
}

// ---- Box against triangle -----------------------------------------------------------------------

namespace
{
// Caches the dot products for the 13 axes of a box and a triangle. W is the triangle's velocity
// relative to the box and D runs from the box centre to Q0, so the box can be treated as standing
// still at the origin.
struct BoxTriangleAxes
{
    const NiOrientedBox& box;
    NiPoint3 E[3]; // E0, E1, E2 = E1 - E0
    NiPoint3 N, D, W;
    float AE[3][3]; // Ai . Ej
    float NA[3];    // N . Ai

    BoxTriangleAxes(const NiOrientedBox& kBox, const NiPoint3& kVB, const NiPoint3& Q0, const NiPoint3& Q1,
                    const NiPoint3& Q2, const NiPoint3& kVT)
        : box(kBox)
    {
        W = kVT.Subtract(kVB);
        E[0] = Q1.Subtract(Q0);
        E[1] = Q2.Subtract(Q0);
        E[2] = E[1].Subtract(E[0]);
        // Not normalized; its length is twice the triangle's area, and the radius for this axis
        // carries the same factor.
        N = E[0].Cross(E[1]);
        D = Q0.Subtract(kBox.m_kCenter);
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
                AE[i][j] = kBox.m_akAxis[i].Dot(E[j]);
            NA[i] = N.Dot(kBox.m_akAxis[i]);
        }
    }

    // Axis k (1 to 13): the axis vector, R, p, d1, d2 and s.
    void Axis(int k, NiPoint3& L, float& R, float& p, float& d1, float& d2, float& s) const
    {
        // p is the projection of Q0, d1 and d2 are the offsets of Q1 and Q2 from it, and s is the
        // speed along L. On the triangle normal both offsets are zero because the vertices share a
        // plane.
        const float* e = box.m_afExtent;
        if (k == 1)
        {
            L = N;
            R = e[0] * std::fabs(NA[0]) + e[1] * std::fabs(NA[1]) + e[2] * std::fabs(NA[2]);
            d1 = d2 = 0.0f;
        }
        else if (k <= 4)
        {
            int i = k - 2;
            L = box.m_akAxis[i];
            R = e[i];
            d1 = AE[i][0];
            d2 = AE[i][1];
        }
        else
        {
            int i = (k - 5) / 3, j = (k - 5) % 3, i1 = (i + 1) % 3, i2 = (i + 2) % 3;
            L = box.m_akAxis[i].Cross(E[j]);
            R = e[i1] * std::fabs(AE[i2][j]) + e[i2] * std::fabs(AE[i1][j]);
            // The offsets reduce to plus or minus N . Ai by the triple product. The two vertices
            // on edge Ej project to the same value, which is why one offset is zero for j = 0 and
            // 1 and both are equal for j = 2.
            float o = NA[i];
            // The values of vertices 1 and 2 relative to vertex 0 along L.
            if (j == 0)
            {
                d1 = 0.0f;
                d2 = o;
            }
            else if (j == 1)
            {
                d1 = -o;
                d2 = 0.0f;
            }
            else
            {
                d1 = -o;
                d2 = -o;
            }
        }
        p = L.Dot(D);
        s = L.Dot(W);
    }
};

// The shared axis test: true when the axis separates over [0, t].
bool Separates(float t, float R, float p, float d1, float d2, float s)
{
    // The vertex nearest the box must stay beyond R at both ends of the interval. With p = 5, d1 =
    // -1, d2 = 2 and R = 3 it starts at 4; over t = 1, s = -0.5 leaves it at 3.5 and separates, s
    // = -2 brings it to 2 and does not.
    if (p > R)
    {
        float m = p + std::fmin(0.0f, std::fmin(d1, d2));
        return m > R && m + t * s > R;
    }
    if (p < -R)
    {
        float n = p + std::fmax(0.0f, std::fmax(d1, d2));
        return n < -R && n + t * s < -R;
    }
    return false;
}
} // namespace

bool TestBoxTriangle(float fTime, const NiBoxVolume& kBox, const NiPoint3& kVB, const NiPoint3& kQ0,
                     const NiPoint3& kQ1, const NiPoint3& kQ2, const NiPoint3& kVT)
{
    BoxTriangleAxes kAxes(kBox.m_kBox, kVB, kQ0, kQ1, kQ2, kVT);
    for (int k = 1; k <= 13; ++k)
    {
        NiPoint3 L;
        float R, p, d1, d2, s;
        kAxes.Axis(k, L, R, p, d1, d2, s);
        if (Separates(fTime, R, p, d1, d2, s))
            return false;
    }
    return true;
}

// Uses the latest closing axis as FindBoxBox does, and also records in iFeature which part of the
// triangle faces the box. The box is side 0 and the triangle side 1.
bool FindBoxTriangle(float fTime, const NiBoxVolume& kBox, const NiPoint3& kVB, const NiPoint3& kQ0,
                     const NiPoint3& kQ1, const NiPoint3& kQ2, const NiPoint3& kVT, float& rfTime,
                     NiPoint3& rkPoint, bool bNormals, NiPoint3& rkNormal0, NiPoint3& rkNormal1)
{
    const NiOrientedBox& B = kBox.m_kBox;
    BoxTriangleAxes kAxes(B, kVB, kQ0, kQ1, kQ2, kVT);
    rfTime = 0.0f;
    int iAxis = 0, iFeature = 0;
    float fSide = 0.0f;
    for (int k = 1; k <= 13; ++k)
    {
        NiPoint3 L;
        float R, p, d1, d2, s;
        kAxes.Axis(k, L, R, p, d1, d2, s);
        if (Separates(fTime, R, p, d1, d2, s))
            return false;
        if (p > R)
        {
            float y = p + std::fmin(0.0f, std::fmin(d1, d2));
            if (y <= R)
                continue;
            // Separates has already returned false for this axis, so a start beyond R implies a
            // speed towards the box and s is not zero. With y = 4, R = 3 and s = -2, T = 0.5.
            float T = (R - y) / s;
            if (T > rfTime)
            {
                rfTime = T;
                iAxis = k;
                fSide = 1.0f;
                // Index of the vertex with the smallest projection, the one nearest the box: d1 =
                // -1 and d2 = 2 give vertex 1. The branch for the negative side picks the largest.
                if (k >= 2 && k <= 4)
                    iFeature = d1 > 0.0f ? (d2 < 0.0f ? 2 : 0) : (d2 > d1 ? 1 : 2);
                else if (k >= 5)
                {
                    // o2 is the one offset that can differ from zero on this axis. iFeature 1
                    // means that the nearest part of the triangle lies at that offset and not at
                    // Q0's projection.
                    float o2 = ((k - 5) % 3 == 0) ? kAxes.NA[(k - 5) / 3] : -kAxes.NA[(k - 5) / 3];
                    iFeature = o2 < 0.0f ? 1 : 0;
                }
            }
        }
        else if (p < -R)
        {
            float y = p + std::fmax(0.0f, std::fmax(d1, d2));
            if (y >= -R)
                continue;
            float T = (y + R) * (-1.0f / s);
            if (T > rfTime)
            {
                rfTime = T;
                iAxis = k;
                fSide = -1.0f;
                if (k >= 2 && k <= 4)
                    iFeature = d1 > 0.0f ? (d2 < d1 ? 1 : 2) : (d2 > 0.0f ? 2 : 0);
                else if (k >= 5)
                {
                    float o2 = ((k - 5) % 3 == 0) ? kAxes.NA[(k - 5) / 3] : -kAxes.NA[(k - 5) / 3];
                    iFeature = o2 > 0.0f ? 1 : 0;
                }
            }
        }
    }
    const float T = rfTime;
    const float* e = B.m_afExtent;
    const NiPoint3* apkQ[3] = {&kQ0, &kQ1, &kQ2};
    if (iAxis == 0)
    {
        rkPoint = kQ0.Add(kQ1).Add(kQ2).Scale(1.0f / 3.0f).Add(B.m_kCenter).Scale(0.5f);
    }
    else if (iAxis == 1)
    {
        // The box corner furthest towards the triangle's plane, at time T.
        rkPoint = B.m_kCenter.Add(kVB.Scale(T));
        for (int i = 0; i < 3; ++i)
            rkPoint.AddInPlace(B.m_akAxis[i].Scale(fSide * e[i] * Sgn(kAxes.NA[i])));
    }
    else if (iAxis <= 4)
    {
        rkPoint = apkQ[iFeature]->Add(kVT.Scale(T));
    }
    else
    {
        int i = (iAxis - 5) / 3, j = (iAxis - 5) % 3, i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        NiPoint3 L = B.m_akAxis[i].Cross(kAxes.E[j]);
        float b1 = -fSide * e[i1] * Sgn(kAxes.AE[i2][j]);
        float b2 = fSide * e[i2] * Sgn(kAxes.AE[i1][j]);
        NiPoint3 Dp = kAxes.D.Add(kAxes.W.Scale(T));
        float fDelta = 0.0f;
        // The line solved for runs along Ej through Q0. When the nearest part lies at the other
        // offset, this term moves the line to it; the sign follows from E1 x E0 = -N for j = 0 and
        // E0 x Ej = N otherwise.
        if (iFeature == 1)
            fDelta = j == 0 ? -kAxes.N.Dot(L) : kAxes.N.Dot(L);
        const NiPoint3& Ej = kAxes.E[j];
        float fLL = L.Dot(L);
        // Crossing the line equation with Ej removes the unknown along the triangle edge, leaving
        // u along the box edge. fLL is zero when Ai and Ej are parallel, and u is then 0.
        float u = fLL > 0.0f ? (Dp.Cross(Ej).Dot(L) - b1 * B.m_akAxis[i1].Cross(Ej).Dot(L) -
                                b2 * B.m_akAxis[i2].Cross(Ej).Dot(L) + fDelta) /
                                   fLL
                             : 0.0f;
        rkPoint = B.m_kCenter.Add(kVB.Scale(T))
                      .Add(B.m_akAxis[i].Scale(u))
                      .Add(B.m_akAxis[i1].Scale(b1))
                      .Add(B.m_akAxis[i2].Scale(b2));
    }
    if (bNormals)
    {
        // The normals come from the triangle's plane whichever axis gave the contact, and their
        // direction follows the winding Q0, Q1, Q2.
        NiPoint3 kN = kAxes.N;
        kN.Unitize();
        rkNormal0 = kN;
        rkNormal1 = kN.Scale(-1.0f);
    }
    return true;
}

// ---- Moving oriented boxes ----------------------------------------------------------------------

#include "engine/core/math/NiTransform3D.h"

// Scale goes into the centre and the extents but not into the axes, which must stay unit length
// for the projections above. A model centre of (1, 0, 0) with scale 2, no rotation and translation
// (5, 0, 0) lands at (7, 0, 0).
void PlaceOrientedBox(const NiOrientedBox& kModel, const NiTransform3D& kTransform, NiOrientedBox& rkWorld)
{
    rkWorld.m_kCenter = kTransform.m_kRotate.TimesPoint(kModel.m_kCenter).Scale(kTransform.m_fScale).Add(kTransform.m_kTranslate);
    for (int k = 0; k < 3; ++k)
    {
        rkWorld.m_akAxis[k] = kTransform.m_kRotate.TimesPoint(kModel.m_akAxis[k]);
        rkWorld.m_afExtent[k] = kTransform.m_fScale * kModel.m_afExtent[k];
    }
}

bool MovingBoxesOverlap(float fTime, const NiOrientedBox& kBox0, const NiPoint3& kV0, const NiOrientedBox& kBox1,
                        const NiPoint3& kV1)
{
    return TestBoxBox(fTime, NiBoxVolume(kBox0), kV0, NiBoxVolume(kBox1), kV1);
}

// Runs the same axis sweep as FindBoxBox but gives no normals and does not snap the point. Boxes
// that overlap at the start return true with rfTime 0, rbPointWritten false and rkPoint untouched,
// so callers must check the flag before using the point.
bool MovingBoxesFirstContact(float fTime, const NiOrientedBox& A, const NiPoint3& kV0, const NiOrientedBox& B,
                             const NiPoint3& kV1, float& rfTime, NiPoint3& rkPoint, bool& rbPointWritten)
{
    BoxPairAxes kAxes(A, B);
    NiPoint3 W = kV1.Subtract(kV0);
    NiPoint3 D0 = B.m_kCenter.Subtract(A.m_kCenter);
    NiPoint3 D1 = D0.Add(W.Scale(fTime));
    float fFirst = 0.0f, s = 0.0f;
    int iAxis = 0;
    rbPointWritten = false;
    for (int k = 1; k <= 15; ++k)
    {
        float R = kAxes.Radius(k);
        float p0 = kAxes.Project(k, D0);
        if (p0 > R)
        {
            float p1 = kAxes.Project(k, D1);
            if (p1 > R)
                return false;
            float T = fTime * (R - p0) / (p1 - p0);
            if (T > fFirst)
            {
                fFirst = T;
                iAxis = k;
                s = 1.0f;
            }
        }
        else if (p0 < -R)
        {
            float p1 = kAxes.Project(k, D1);
            if (p1 < -R)
                return false;
            // With p0 = -6, p1 = -2, R = 3 and fTime = 2, T = 2 * 3 / 4 = 1.5.
            float T = fTime * (-R - p0) / (p1 - p0);
            if (T > fFirst)
            {
                fFirst = T;
                iAxis = k;
                s = -1.0f;
            }
        }
    }
    rfTime = fFirst;
    if (iAxis == 0)
        return true;
    const float* e = A.m_afExtent;
    const float* f = B.m_afExtent;
    const auto& c = kAxes.c;
    if (iAxis <= 3)
    {
        int i = iAxis - 1;
        rkPoint = B.m_kCenter.Add(kV1.Scale(fFirst));
        for (int j = 0; j < 3; ++j)
            rkPoint.AddInPlace(B.m_akAxis[j].Scale(-s * f[j] * Sgn(c[i][j])));
    }
    else if (iAxis <= 6)
    {
        int j = iAxis - 4;
        rkPoint = A.m_kCenter.Add(kV0.Scale(fFirst));
        for (int i = 0; i < 3; ++i)
            rkPoint.AddInPlace(A.m_akAxis[i].Scale(s * e[i] * Sgn(c[i][j])));
    }
    else
    {
        int i = (iAxis - 7) / 3, j = (iAxis - 7) % 3;
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        float kA1 = -s * e[i1] * Sgn(c[i2][j]);
        float kA2 = s * e[i2] * Sgn(c[i1][j]);
        float kB1 = -s * f[j1] * Sgn(c[i][j2]);
        float kB2 = s * f[j2] * Sgn(c[i][j1]);
        NiPoint3 Dt = D0.Add(W.Scale(fFirst));
        float fDen = 1.0f - c[i][j] * c[i][j];
        float x = 0.0f;
        if (std::fabs(fDen) > 1e-6f)
            x = (A.m_akAxis[i].Dot(Dt) + c[i][j1] * kB1 + c[i][j2] * kB2 +
                 c[i][j] * (c[i1][j] * kA1 + c[i2][j] * kA2 - B.m_akAxis[j].Dot(Dt))) /
                fDen;
        rkPoint = A.m_kCenter.Add(kV0.Scale(fFirst))
                      .Add(A.m_akAxis[i].Scale(x))
                      .Add(A.m_akAxis[i1].Scale(kA1))
                      .Add(A.m_akAxis[i2].Scale(kA2));
    }
    rbPointWritten = true;
    return true;
}

NiPoint3 OrientedBoxNormalAt(const NiOrientedBox& kBox, const NiPoint3& kPoint)
{
    NiPoint3 u(kBox.m_afExtent[0], kBox.m_afExtent[1], kBox.m_afExtent[2]);
    u.Unitize();
    // A box that is very thin along one axis counts as a flat plate and answers with that axis.
    // The limit is relative to the extents' length: (10, 0.0005, 10) gives about 0.000035 for y.
    // It also keeps zero extents out of the divisions below.
    if (u.x <= 0.0001f)
        return kBox.m_akAxis[0];
    if (u.y <= 0.0001f)
        return kBox.m_akAxis[1];
    if (u.z <= 0.0001f)
        return kBox.m_akAxis[2];
    NiPoint3 kD = kPoint.Subtract(kBox.m_kCenter);
    float q[3];
    for (int k = 0; k < 3; ++k)
        q[k] = kD.Dot(kBox.m_akAxis[k]) / (kBox.m_afExtent[k] * kBox.m_afExtent[k]);
    NiPoint3 kNormal(q[0], q[1], q[2]);
    kNormal.Unitize();
    return kNormal;
}

// Clips the ray against the three pairs of parallel faces and keeps the common parameter range. An
// origin inside the box is a hit, and a box wholly behind the origin is a miss.
bool RayHitsOrientedBox(const NiOrientedBox& kBox, const NiPoint3& kOrigin, const NiPoint3& kDirection)
{
    float fMin = -3.4028235e38f, fMax = 3.4028235e38f;
    NiPoint3 kToCenter = kBox.m_kCenter.Subtract(kOrigin);
    for (int k = 0; k < 3; ++k)
    {
        float f = kBox.m_akAxis[k].Dot(kDirection);
        float g = kBox.m_akAxis[k].Dot(kToCenter);
        float e = std::fabs(kBox.m_afExtent[k]);
        if (std::fabs(f) > 1e-7f)
        {
            // With g = 5, e = 1 and f = 1 the values are 6 and 4, swapped into the range 4 to 6; a
            // negative f gives them in order already.
            float t1 = (g + e) / f, t2 = (g - e) / f;
            if (t1 > t2)
                std::swap(t1, t2);
            fMin = std::fmax(fMin, t1);
            fMax = std::fmin(fMax, t2);
            if (fMin > fMax || fMax < 0.0f)
                return false;
        }
        else if (std::fabs(g) > e)
        {
            return false;
        }
    }
    return true;
}
