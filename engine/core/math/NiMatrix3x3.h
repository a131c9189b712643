#pragma once
// 3 x 3 single-precision matrix stored row-major (m_afEntry[row][column]); a plain value.
// Column j is (m0j, m1j, m2j); in a world rotation the columns are, in order, the object's
// direction, up and right axes. The rotation builders give the transposes of the usual
// right-handed rotation matrices, the convention every routine of the engine shares.
#include "engine/core/math/NiPoint3.h"
#include <memory>

class NiObjectStream;

class NiMatrix3x3
{
public:
    float m_afEntry[3][3] = {};

    constexpr NiMatrix3x3() = default;

    // Sets the identity.
    void MakeIdentity();
    // Sets m00 = d0, m11 = d1, m22 = d2, every other element 0.
    void FromDiagonal(float fD0, float fD1, float fD2);
    // Rotations by an angle in radians; rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos) for y and
    // (cos, sin, 0), (-sin, cos, 0), (0, 0, 1) for z.
    void FromYAngle(float fAngle);
    void FromZAngle(float fAngle);
    // Rotation about an axis the caller has normalised (t = 1 - cos): rows
    // (cos + t x^2, t x y + z sin, t x z - y sin), (t x y - z sin, cos + t y^2, t y z + x sin),
    // (t x z + y sin, t y z - x sin, cos + t z^2).
    void FromAngleAxis(float fAngle, float fX, float fY, float fZ);
    // The three vectors become columns 0, 1 and 2.
    void FromColumns(const NiPoint3& kCol0, const NiPoint3& kCol1, const NiPoint3& kCol2);
    // Column j (0 to 2) as a vector.
    [[nodiscard]] NiPoint3 GetColumn(int iColumn) const;

    // Exact comparison of all nine elements.
    [[nodiscard]] bool Equals(const NiMatrix3x3& kOther) const;

    // Element-wise sum, difference (this - other) and product with a scalar.
    [[nodiscard]] NiMatrix3x3 Add(const NiMatrix3x3& kOther) const;
    [[nodiscard]] NiMatrix3x3 Subtract(const NiMatrix3x3& kOther) const;
    [[nodiscard]] NiMatrix3x3 Scale(float fScale) const;

    // this x other and this^T x other.
    [[nodiscard]] NiMatrix3x3 TimesMatrix(const NiMatrix3x3& kOther) const;
    [[nodiscard]] NiMatrix3x3 TransposeTimesMatrix(const NiMatrix3x3& kOther) const;
    // this x p (row i dotted with p) and this^T x p (column i dotted with p).
    [[nodiscard]] NiPoint3 TimesPoint(const NiPoint3& kPoint) const;
    [[nodiscard]] NiPoint3 TransposeTimesPoint(const NiPoint3& kPoint) const;
    // Transposed copy.
    [[nodiscard]] NiMatrix3x3 Transpose() const;

    // True and the inverse in kOut; false when the determinant's magnitude is not above 1e-6
    // (kOut then holds the unscaled cofactors and is not to be used).
    bool Invert(NiMatrix3x3& kOut) const;
    // The inverse, or the all-zero matrix when Invert fails.
    [[nodiscard]] NiMatrix3x3 Inverted() const;

    // Angle (radians) and unit axis of a rotation matrix; the identity gives angle 0 and axis
    // (1, 0, 0); a half turn takes its axis from the diagonal.
    void ToAngleAxis(float& fAngle, float& fX, float& fY, float& fZ) const;

    // Eigen-decomposition of a symmetric matrix (works on a copy): afEigenvalues receives
    // d0, d1, d2 unsorted; row i of kEigenvectors holds the unit eigenvector of eigenvalue i and
    // the rows form a rotation. The result of the iteration stage is not tested: after 32
    // steps without convergence whatever the last step left is returned.
    void EigenSolve(float afEigenvalues[3], NiMatrix3x3& kEigenvectors) const;
    // Stage one: one Householder step on the symmetric matrix kA. Fills the diagonal
    // afDiag[0..2], the off-diagonal afSub[0..1] and the working eigenvector matrix kQ;
    // answers true when the step was a reflection.
    static bool Tridiagonalize(const NiMatrix3x3& kA, float afDiag[3], float afSub[2], NiMatrix3x3& kQ);
    // Stage two: QL iteration with implicit shifts on the tridiagonal (afDiag, afSub), every
    // rotation applied to the columns of kQ. True once both off-diagonals are negligible;
    // false after 32 steps without convergence.
    static bool QLAlgorithm(float afDiag[3], float afSub[2], NiMatrix3x3& kQ);

    // In place: every element of magnitude at most 1e-8 becomes exactly 0.
    void ZeroTinyElements();

    // Scene-file layout: nine 4-byte floats, row-major. SaveBinary first applies
    // ZeroTinyElements to this matrix (the in-memory matrix changes). False when the stream has
    // no open file or the transfer fails.
    bool LoadBinary(NiObjectStream& kStream);
    bool SaveBinary(NiObjectStream& kStream);

    // "%s = ((%g,%g,%g),(%g,%g,%g),(%g,%g,%g))" row by row, in a buffer of strlen(label) + 128
    // bytes; the caller owns the text.
    std::unique_ptr<char[]> GetViewerString(const char* pcLabel) const;
};

// Products, transposes and comparison are defined here: they sit on per-node paths (world
// transforms of the scene update, box placement of the collision walk).
inline bool NiMatrix3x3::Equals(const NiMatrix3x3& kOther) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m_afEntry[r][c] != kOther.m_afEntry[r][c])
                return false;
    return true;
}

inline NiMatrix3x3 NiMatrix3x3::TimesMatrix(const NiMatrix3x3& kOther) const
{
    NiMatrix3x3 kResult;
    const float (&a)[3][3] = m_afEntry;
    const float (&b)[3][3] = kOther.m_afEntry;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kResult.m_afEntry[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    return kResult;
}

inline NiMatrix3x3 NiMatrix3x3::TransposeTimesMatrix(const NiMatrix3x3& kOther) const
{
    NiMatrix3x3 kResult;
    const float (&a)[3][3] = m_afEntry;
    const float (&b)[3][3] = kOther.m_afEntry;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kResult.m_afEntry[r][c] = a[0][r] * b[0][c] + a[1][r] * b[1][c] + a[2][r] * b[2][c];
    return kResult;
}

inline NiPoint3 NiMatrix3x3::TimesPoint(const NiPoint3& p) const
{
    const float (&m)[3][3] = m_afEntry;
    return NiPoint3(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
                    m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                    m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z);
}

inline NiPoint3 NiMatrix3x3::TransposeTimesPoint(const NiPoint3& p) const
{
    const float (&m)[3][3] = m_afEntry;
    return NiPoint3(m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z,
                    m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z,
                    m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z);
}

inline NiMatrix3x3 NiMatrix3x3::Transpose() const
{
    NiMatrix3x3 kResult;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kResult.m_afEntry[r][c] = m_afEntry[c][r];
    return kResult;
}
