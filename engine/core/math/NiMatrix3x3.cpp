/*
 * Builds, combines, inverts and decomposes 3 x 3 matrices stored as [row][column]. The angle
 * builders share one sign convention, and ToAngleAxis reads an angle and axis back using it.
 * EigenSolve is for symmetric matrices and chains the steps: Tridiagonalize reduces the matrix and
 * starts the basis kQ, QLAlgorithm drives the remaining off-diagonal elements to zero while
 * rotating kQ, and the transposed basis becomes the result. Apart from the builders and
 * ZeroTinyElements, which overwrite the matrix itself, the methods write to results or output
 * parameters.
 */
#include "engine/core/math/NiMatrix3x3.h"

#include <cmath>
#include <utility>

#include "engine/core/math/NiMath.h"

void NiMatrix3x3::MakeIdentity()
{
    FromDiagonal(1.0f, 1.0f, 1.0f);
}

void NiMatrix3x3::FromDiagonal(float fD0, float fD1, float fD2)
{
    float (&m)[3][3] = m_afEntry;
    m[0][0] = fD0;  m[0][1] = 0.0f; m[0][2] = 0.0f;
    m[1][0] = 0.0f; m[1][1] = fD1;  m[1][2] = 0.0f;
    m[2][0] = 0.0f; m[2][1] = 0.0f; m[2][2] = fD2;
}

// Equals FromAngleAxis about (0, 1, 0). A positive quarter turn takes the x axis to +z, as column
// 0 shows: (c, 0, s) = (0, 0, 1).
void NiMatrix3x3::FromYAngle(float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    float (&m)[3][3] = m_afEntry;
    m[0][0] = c;    m[0][1] = 0.0f; m[0][2] = -s;
    m[1][0] = 0.0f; m[1][1] = 1.0f; m[1][2] = 0.0f;
    m[2][0] = s;    m[2][1] = 0.0f; m[2][2] = c;
}

// Equals FromAngleAxis about (0, 0, 1). Column 0 is (c, -s, 0), so a positive quarter turn takes
// the x axis to -y.
void NiMatrix3x3::FromZAngle(float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    float (&m)[3][3] = m_afEntry;
    m[0][0] = c;    m[0][1] = s;    m[0][2] = 0.0f;
    m[1][0] = -s;   m[1][1] = c;    m[1][2] = 0.0f;
    m[2][0] = 0.0f; m[2][1] = 0.0f; m[2][2] = 1.0f;
}

// The axis must have unit length, since it is not normalised here. Only then do the diagonal terms
// add up to 1 + 2 cos(angle), the relation ToAngleAxis relies on. The sine terms carry opposite
// signs across the diagonal, and swapping them would reverse the direction of turn.
void NiMatrix3x3::FromAngleAxis(float fAngle, float fX, float fY, float fZ)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    const float t = 1.0f - c;
    float (&m)[3][3] = m_afEntry;
    m[0][0] = c + t * fX * fX;
    m[0][1] = t * fX * fY + fZ * s;
    m[0][2] = t * fX * fZ - fY * s;
    m[1][0] = t * fX * fY - fZ * s;
    m[1][1] = c + t * fY * fY;
    m[1][2] = t * fY * fZ + fX * s;
    m[2][0] = t * fX * fZ + fY * s;
    m[2][1] = t * fY * fZ - fX * s;
    m[2][2] = c + t * fZ * fZ;
}

void NiMatrix3x3::FromColumns(const NiPoint3& kCol0, const NiPoint3& kCol1, const NiPoint3& kCol2)
{
    // Each column is the image of one coordinate axis, so orthonormal right-handed inputs give a
    // rotation.
    float (&m)[3][3] = m_afEntry;
    m[0][0] = kCol0.x; m[0][1] = kCol1.x; m[0][2] = kCol2.x;
    m[1][0] = kCol0.y; m[1][1] = kCol1.y; m[1][2] = kCol2.y;
    m[2][0] = kCol0.z; m[2][1] = kCol1.z; m[2][2] = kCol2.z;
}

NiPoint3 NiMatrix3x3::GetColumn(int iColumn) const
{
    // The index must be 0, 1 or 2; it is not checked.
    return NiPoint3(m_afEntry[0][iColumn], m_afEntry[1][iColumn], m_afEntry[2][iColumn]);
}

NiMatrix3x3 NiMatrix3x3::Add(const NiMatrix3x3& kOther) const
{
    NiMatrix3x3 kResult;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kResult.m_afEntry[r][c] = m_afEntry[r][c] + kOther.m_afEntry[r][c];
    return kResult;
}

NiMatrix3x3 NiMatrix3x3::Subtract(const NiMatrix3x3& kOther) const
{
    NiMatrix3x3 kResult;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kResult.m_afEntry[r][c] = m_afEntry[r][c] - kOther.m_afEntry[r][c];
    return kResult;
}

NiMatrix3x3 NiMatrix3x3::Scale(float fScale) const
{
    NiMatrix3x3 kResult;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kResult.m_afEntry[r][c] = m_afEntry[r][c] * fScale;
    return kResult;
}

// Divides the adjugate by the determinant. When it returns false, kOut has still been overwritten,
// with the undivided adjugate, so callers must test the result before using it.
bool NiMatrix3x3::Invert(NiMatrix3x3& kOut) const
{
    const float (&m)[3][3] = m_afEntry;
    // Work in a local so that kOut may be this matrix.
    float o[3][3];
    o[0][0] = m[1][1] * m[2][2] - m[2][1] * m[1][2];
    o[0][1] = m[2][1] * m[0][2] - m[2][2] * m[0][1];
    o[0][2] = m[1][2] * m[0][1] - m[1][1] * m[0][2];
    o[1][0] = m[1][2] * m[2][0] - m[2][2] * m[1][0];
    o[1][1] = m[0][0] * m[2][2] - m[2][0] * m[0][2];
    o[1][2] = m[1][0] * m[0][2] - m[1][2] * m[0][0];
    o[2][0] = m[2][1] * m[1][0] - m[1][1] * m[2][0];
    o[2][1] = m[2][0] * m[0][1] - m[2][1] * m[0][0];
    o[2][2] = m[1][1] * m[0][0] - m[1][0] * m[0][1];
    // Row 0 times column 0 of the adjugate is the determinant, so the products above are reused.
    const float fDet = m[0][0] * o[0][0] + m[0][1] * o[1][0] + m[0][2] * o[2][0];
    // The limit is absolute, not relative to the size of the elements: a uniform scale of 0.005
    // has determinant 1.25e-7 and counts as singular.
    const bool bInvertible = std::fabs(fDet) > 1e-6f;
    const float fInvDet = bInvertible ? 1.0f / fDet : 1.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kOut.m_afEntry[r][c] = o[r][c] * fInvDet;
    return bInvertible;
}

NiMatrix3x3 NiMatrix3x3::Inverted() const
{
    NiMatrix3x3 kResult;
    // A singular matrix yields a default-constructed one instead of the raw adjugate. Callers that
    // must detect this case should use Invert.
    if (!Invert(kResult))
        return NiMatrix3x3();
    return kResult;
}

void NiMatrix3x3::ToAngleAxis(float& fAngle, float& fX, float& fY, float& fZ) const
{
    const float (&m)[3][3] = m_afEntry;
    // The trace of a rotation is 1 + 2 cos(angle). Clamping absorbs rounding, and the angle comes
    // back in [0, pi], so a turn of -0.5 about z is reported as 0.5 about -z.
    fAngle = ClampedACos((m[0][0] + m[1][1] + m[2][2] - 1.0f) * 0.5f);

    // Subtracting mirrored elements cancels the symmetric part and leaves 2 sin(angle) times the
    // axis. That vanishes both near no turn and near a half turn, which the angle test below tells
    // apart.
    NiPoint3 kAxis(m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0]);
    if (kAxis.Length() > 1e-6f)
    {
        kAxis.Unitize();
    }
    else if (fAngle > 1.0f)
    {
        // Close to a half turn: the diagonal gives the axis up to the signs of its components.
        // Rounding may leave a diagonal element a hair below -1; clamp so the root stays real.
        auto halfRoot = [](float fDiag) { return std::sqrt(std::fmax((fDiag + 1.0f) * 0.5f, 0.0f)); };
        // At a half turn each diagonal element is 2a^2 - 1 for axis component a. For the axis
        // (0.6, 0.8, 0), m[0][0] is -0.28, and (1 - 0.28) / 2 = 0.36 gives 0.6.
        kAxis = NiPoint3(halfRoot(m[0][0]), halfRoot(m[1][1]), halfRoot(m[2][2]));
        auto isFixed = [this](const NiPoint3& kCandidate) {
            return TimesPoint(kCandidate).Subtract(kCandidate).SqrLength() < 1e-6f;
        };
        if (!isFixed(kAxis))
        {
            kAxis.z = -kAxis.z;
            if (!isFixed(kAxis))
                kAxis.y = -kAxis.y;
        }
    }
    else
    {
        // With practically no turn any axis would do, so a fixed unit axis is returned.
        kAxis = NiPoint3(1.0f, 0.0f, 0.0f);
    }
    fX = kAxis.x;
    fY = kAxis.y;
    fZ = kAxis.z;
}

// Expects a symmetric kA and reads only its diagonal and upper triangle. Returns true when kQ is a
// reflection (determinant -1), which EigenSolve has to undo, and false when kQ is the identity.
bool NiMatrix3x3::Tridiagonalize(const NiMatrix3x3& kA, float afDiag[3], float afSub[2], NiMatrix3x3& kQ)
{
    const float (&a)[3][3] = kA.m_afEntry;
    afDiag[0] = a[0][0];
    if (std::fabs(a[0][2]) >= 1e-8f)
    {
        // The reflection folds a[0][2] into a[0][1]: with 3 and 4 there, fLength is 5, u is 0.6
        // and v is 0.8, so row 0 ends as (a[0][0], 5, 0). The threshold above keeps fLength from
        // being zero.
        const float fLength = std::sqrt(a[0][1] * a[0][1] + a[0][2] * a[0][2]);
        const float u = a[0][1] / fLength;
        const float v = a[0][2] / fLength;
        const float q = 2.0f * u * a[1][2] + v * (a[2][2] - a[1][1]);
        afDiag[1] = a[1][1] + v * q;
        afDiag[2] = a[2][2] - v * q;
        afSub[0] = fLength;
        afSub[1] = a[1][2] - u * q;
        kQ.m_afEntry[0][0] = 1.0f; kQ.m_afEntry[0][1] = 0.0f; kQ.m_afEntry[0][2] = 0.0f;
        kQ.m_afEntry[1][0] = 0.0f; kQ.m_afEntry[1][1] = u;    kQ.m_afEntry[1][2] = v;
        kQ.m_afEntry[2][0] = 0.0f; kQ.m_afEntry[2][1] = v;    kQ.m_afEntry[2][2] = -u;
        return true;
    }
    // The matrix already counts as tridiagonal; an a[0][2] below 1e-8 in magnitude is simply
    // dropped.
    afDiag[1] = a[1][1];
    afDiag[2] = a[2][2];
    afSub[0] = a[0][1];
    afSub[1] = a[1][2];
    kQ.MakeIdentity();
    return false;
}

namespace
{
// An off-diagonal element is negligible when adding it to its diagonal neighbours' magnitudes
// does not change that single-precision sum.
bool IsNegligibleOffDiagonal(float fOff, float fDiagA, float fDiagB)
{
    // The test scales with the diagonal: beside 1 and 1 an element of 1e-8 is lost in the sum,
    // while 1e-6 is not. Beside two zeros only an exact zero passes.
    const float fSum = std::fabs(fDiagA) + std::fabs(fDiagB);
    return fSum + std::fabs(fOff) == fSum;
}

// Applies the plane rotation (c, s) to columns i and j of Q: new column i = c Qi + s Qj,
// new column j = -s Qi + c Qj.
void RotateEigenColumns(NiMatrix3x3& kQ, int i, int j, float c, float s)
{
    for (int k = 0; k < 3; ++k)
    {
        // Both old values are read first because each new column needs both.
        const float fI = kQ.m_afEntry[k][i];
        const float fJ = kQ.m_afEntry[k][j];
        kQ.m_afEntry[k][i] = c * fI + s * fJ;
        kQ.m_afEntry[k][j] = -s * fI + c * fJ;
    }
}

// Finishes the 2 x 2 block [[a, e], [e, b]] at diagonal positions i and i + 1 in closed form:
// the smaller eigenvalue goes to position i, the larger to i + 1.
void FinishTwoByTwo(float afDiag[3], float& fOff, int i, NiMatrix3x3& kQ)
{
    const float a = afDiag[i];
    const float b = afDiag[i + 1];
    const float e = fOff;
    // For a = b = 2 and e = 1, r is 2, the eigenvalues are 1 and 3, and (c, s) is (-1, 1) before
    // normalising.
    const float r = std::sqrt(4.0f * e * e + (b - a) * (b - a));
    const float fSmall = (a + b - r) * 0.5f;
    const float fLarge = (a + b + r) * 0.5f;
    // Eigenvector (c, s) of the smaller value: (a - small) c + e s = 0. Of the two equivalent
    // forms take the one with the larger first-solved component, for accuracy.
    float c, s;
    if (b - a >= 0.0f)
    {
        c = (a - b - r) * 0.5f;
        s = e;
    }
    else
    {
        c = e;
        s = (b - a - r) * 0.5f;
    }
    const float fNorm = std::sqrt(c * c + s * s);
    // The length is zero when a equals b and e is 0; the block is then already diagonal and no
    // rotation is needed.
    if (fNorm > 0.0f)
    {
        c /= fNorm;
        s /= fNorm;
        RotateEigenColumns(kQ, i, i + 1, c, s);
    }
    afDiag[i] = fSmall;
    afDiag[i + 1] = fLarge;
    fOff = 0.0f;
}
}  // namespace

// Diagonalises the tridiagonal matrix in place and multiplies each rotation into kQ, so kQ must
// arrive holding the basis from Tridiagonalize. Returns false if 32 passes do not suffice, leaving
// the current approximations in the arrays. The eigenvalues are not sorted overall.
bool NiMatrix3x3::QLAlgorithm(float afDiag[3], float afSub[2], NiMatrix3x3& kQ)
{
    float* d = afDiag;
    float e[3] = {afSub[0], afSub[1], 0.0f};  // e[2] is scratch for the sweep
    bool bConverged = false;

    for (int iStep = 0; iStep < 32; ++iStep)
    {
        const bool bE0 = IsNegligibleOffDiagonal(e[0], d[0], d[1]);
        const bool bE1 = IsNegligibleOffDiagonal(e[1], d[1], d[2]);
        if (bE0 && bE1)
        {
            e[0] = 0.0f;
            e[1] = 0.0f;
            bConverged = true;
            break;
        }
        // Once e[1] is negligible, d[2] is an eigenvalue by itself and only the upper 2 x 2 block
        // remains. The next branch is the mirror case with d[0] split off.
        if (bE1)
        {
            e[1] = 0.0f;
            FinishTwoByTwo(d, e[0], 0, kQ);
            bConverged = true;
            break;
        }
        if (bE0)
        {
            e[0] = 0.0f;
            FinishTwoByTwo(d, e[1], 1, kQ);
            bConverged = true;
            break;
        }

        // One implicit-shift QL step on the whole 3 x 3 block, rotations from the bottom up.
        float g = (d[1] - d[0]) / (2.0f * e[0]);
        // e[0] cannot be zero here, since a zero would have counted as negligible above. Giving r
        // the sign of g in the next line avoids cancellation and keeps that divisor at least 1 in
        // magnitude.
        float r = std::sqrt(g * g + 1.0f);
        g = d[2] - d[0] + e[0] / (g >= 0.0f ? g + r : g - r);
        float s = 1.0f, c = 1.0f, p = 0.0f;
        bool bUnderflow = false;
        for (int i = 1; i >= 0; --i)
        {
            const float f = s * e[i];
            const float b = c * e[i];
            r = std::sqrt(f * f + g * g);
            e[i + 1] = r;
            // f and g both vanished, so no rotation can be formed. The pending correction p is
            // taken off the diagonal, the sweep stops, and the next pass tests the elements again.
            if (r == 0.0f)
            {
                d[i + 1] -= p;
                e[2] = 0.0f;
                bUnderflow = true;
                break;
            }
            s = f / r;
            c = g / r;
            g = d[i + 1] - p;
            r = (d[i] - g) * s + 2.0f * c * b;
            p = s * r;
            d[i + 1] = g + p;
            g = c * r - b;
            // Applies the same rotation to columns i and i + 1 of kQ, keeping them matched with
            // d[i] and d[i + 1].
            for (int k = 0; k < 3; ++k)
            {
                const float fNext = kQ.m_afEntry[k][i + 1];
                kQ.m_afEntry[k][i + 1] = s * kQ.m_afEntry[k][i] + c * fNext;
                kQ.m_afEntry[k][i] = c * kQ.m_afEntry[k][i] - s * fNext;
            }
        }
        // A completed sweep still owes d[0] its correction and e[0] its new value; after an early
        // stop these would be wrong to apply.
        if (!bUnderflow)
        {
            d[0] -= p;
            e[0] = g;
            e[2] = 0.0f;
        }
    }
    afSub[0] = e[0];
    afSub[1] = e[1];
    return bConverged;
}

// Row i of kEigenvectors is the unit eigenvector for afEigenvalues[i]. The order follows the
// computation: a diagonal matrix with 3, 1, 2 returns 3, 1, 2.
void NiMatrix3x3::EigenSolve(float afEigenvalues[3], NiMatrix3x3& kEigenvectors) const
{
    float afSub[2];
    NiMatrix3x3 kQ;
    const bool bReflection = Tridiagonalize(*this, afEigenvalues, afSub, kQ);
    QLAlgorithm(afEigenvalues, afSub, kQ);  // its report is deliberately not consulted
    kEigenvectors = kQ.Transpose();
    // The QL rotations keep the determinant at -1 if a reflection started the basis. Negating one
    // row makes it +1, and a negated eigenvector is still an eigenvector.
    if (bReflection)
    {
        for (int c = 0; c < 3; ++c)
            kEigenvectors.m_afEntry[2][c] = -kEigenvectors.m_afEntry[2][c];
    }
}

void NiMatrix3x3::ZeroTinyElements()
{
    // NiMatrix3x3::SaveBinary calls this before writing, so saving can alter the matrix in memory.
    // Negative zero also becomes plain zero, while NaN stays.
    for (auto& afRow : m_afEntry)
        for (float& fValue : afRow)
            if (std::fabs(fValue) <= 1e-8f)
                fValue = 0.0f;
}
