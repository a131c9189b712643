/*
 * Checks the 3x3 matrix from its memory layout up to its eigen solver. The helpers build matrices
 * from written rows and compare them element by element, and the tests use them to check builders,
 * products, inversion, conversion to angle and axis, and the two stages of the eigen solver. Where
 * an answer is not unique, the tests check properties such as orthonormal rows or a small residual
 * instead of fixed numbers. Vectors are columns in most of the interface, but the eigen solver
 * returns its vectors as rows.
 */
#include "engine/core/math/NiMatrix3x3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/NiMath.h"

namespace
{
// Taking the array by reference fixes its size at 3x3 and lets callers pass nested braces written
// as the rows of the matrix.
NiMatrix3x3 MatrixTestFromRows(const float (&afRows)[3][3])
{
    NiMatrix3x3 kMatrix;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kMatrix.m_afEntry[r][c] = afRows[r][c];
    return kMatrix;
}

// A tolerance of 0 asks for equal values, though 0 and -0 still count as equal. The message names
// the row and column that failed.
void ExpectMatrixNear(const NiMatrix3x3& kActual, const NiMatrix3x3& kExpected, float fTolerance)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(kActual.m_afEntry[r][c], kExpected.m_afEntry[r][c], fTolerance)
                << "element " << r << "," << c;
}

// Expands along row 0. The tests need the sign: orthonormal rows allow both 1 and -1, and only 1
// means a rotation without a mirror.
float MatrixTestDeterminant(const NiMatrix3x3& k)
{
    const float (&m)[3][3] = k.m_afEntry;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

NiMatrix3x3 MatrixTestIdentity()
{
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    return kIdentity;
}
}  // namespace

TEST(NiMatrix3x3, StorageIsRowMajorAndColumnsAreVectors)
{
    NiMatrix3x3 kMatrix;
    kMatrix.FromColumns(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(7, 8, 9));
    // Row 0 holds the x components of the three columns.
    EXPECT_EQ(kMatrix.m_afEntry[0][0], 1.0f);
    EXPECT_EQ(kMatrix.m_afEntry[0][1], 4.0f);
    EXPECT_EQ(kMatrix.m_afEntry[0][2], 7.0f);
    EXPECT_EQ(kMatrix.m_afEntry[2][0], 3.0f);
    EXPECT_TRUE(kMatrix.GetColumn(1).Equals(NiPoint3(4, 5, 6)));
    const float* pfFlat = &kMatrix.m_afEntry[0][0];
    const float afExpected[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pfFlat[i], afExpected[i]);
    // Nine floats with no padding, which is also what makes the walk through pfFlat above cover
    // the whole matrix.
    static_assert(sizeof(NiMatrix3x3) == 36);
}

TEST(NiMatrix3x3, IdentityAndDiagonal)
{
    ExpectMatrixNear(MatrixTestIdentity(), MatrixTestFromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 0.0f);
    // Starting from nines shows that FromDiagonal writes the zeros too, rather than relying on the
    // matrix being clear beforehand.
    NiMatrix3x3 kDiagonal = MatrixTestFromRows({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
    kDiagonal.FromDiagonal(2, 3, 4);
    ExpectMatrixNear(kDiagonal, MatrixTestFromRows({{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}), 0.0f);
}

TEST(NiMatrix3x3, RotationBuildersUseTheTransposedConvention)
{
    const float fAngle = 0.3f;
    const float c = std::cos(fAngle), s = std::sin(fAngle);
    NiMatrix3x3 kZ, kY, kAxisZ, kAxisY;
    kZ.FromZAngle(fAngle);
    kY.FromYAngle(fAngle);
    // The single-axis builders must give exactly the cosine and sine computed above. The general
    // axis builder goes through more arithmetic, so it gets a small tolerance below.
    ExpectMatrixNear(kZ, MatrixTestFromRows({{c, s, 0}, {-s, c, 0}, {0, 0, 1}}), 0.0f);
    ExpectMatrixNear(kY, MatrixTestFromRows({{c, 0, -s}, {0, 1, 0}, {s, 0, c}}), 0.0f);
    kAxisZ.FromAngleAxis(fAngle, 0, 0, 1);
    kAxisY.FromAngleAxis(fAngle, 0, 1, 0);
    ExpectMatrixNear(kAxisZ, kZ, 1e-7f);
    ExpectMatrixNear(kAxisY, kY, 1e-7f);

    // A quarter turn about z: the matrix takes x to -y; its transpose (the usual rotation) to +y.
    NiMatrix3x3 kQuarter;
    kQuarter.FromZAngle(NI_HALF_PI);
    // Multiplying by (1, 0, 0) picks out column 0, which is (cos, -sin, 0) and so about (0, -1,
    // 0). The transposed product picks out row 0, (cos, sin, 0), about (0, 1, 0).
    const NiPoint3 kTimes = kQuarter.TimesPoint(NiPoint3(1, 0, 0));
    const NiPoint3 kTransposeTimes = kQuarter.TransposeTimesPoint(NiPoint3(1, 0, 0));
    EXPECT_NEAR(kTimes.y, -1.0f, 1e-6f);
    EXPECT_NEAR(kTransposeTimes.y, 1.0f, 1e-6f);

    // A general axis: orthonormal, determinant 1, the axis is fixed.
    const NiPoint3 kAxis = [] {
        // The vector has length 3, so the axis becomes (1/3, 2/3, 2/3). With three nonzero parts,
        // every term of the builder plays a role.
        NiPoint3 k(1, 2, 2);
        k.Unitize();
        return k;
    }();
    NiMatrix3x3 kGeneral;
    kGeneral.FromAngleAxis(1.1f, kAxis.x, kAxis.y, kAxis.z);
    ExpectMatrixNear(kGeneral.TransposeTimesMatrix(kGeneral), MatrixTestIdentity(), 1e-6f);
    EXPECT_NEAR(MatrixTestDeterminant(kGeneral), 1.0f, 1e-6f);
    const NiPoint3 kFixed = kGeneral.TimesPoint(kAxis);
    EXPECT_NEAR(kFixed.Subtract(kAxis).Length(), 0.0f, 1e-6f);
}

TEST(NiMatrix3x3, ProductsAndElementWise)
{
    const NiMatrix3x3 kA = MatrixTestFromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
    const NiMatrix3x3 kB = MatrixTestFromRows({{2, 0, 1}, {1, 3, 0}, {0, 1, 4}});
    // Small whole numbers are exact in float, so no tolerance is needed. The first element is 1 *
    // 2 + 2 * 1 + 3 * 0 = 4.
    ExpectMatrixNear(kA.TimesMatrix(kB), MatrixTestFromRows({{4, 9, 13}, {13, 21, 28}, {22, 34, 47}}), 0.0f);
    ExpectMatrixNear(kA.TransposeTimesMatrix(kB), kA.Transpose().TimesMatrix(kB), 0.0f);
    ExpectMatrixNear(kA.Transpose(), MatrixTestFromRows({{1, 4, 7}, {2, 5, 8}, {3, 6, 10}}), 0.0f);
    ExpectMatrixNear(kA.Add(kB), MatrixTestFromRows({{3, 2, 4}, {5, 8, 6}, {7, 9, 14}}), 0.0f);
    ExpectMatrixNear(kA.Subtract(kB), MatrixTestFromRows({{-1, 2, 2}, {3, 2, 6}, {7, 7, 6}}), 0.0f);
    ExpectMatrixNear(kB.Scale(0.5f), MatrixTestFromRows({{1, 0, 0.5f}, {0.5f, 1.5f, 0}, {0, 0.5f, 2}}), 0.0f);

    const NiPoint3 kP(1, -1, 2);
    // The first component is 1 - 2 + 6 = 5 from row 0. The transposed product on the next line
    // uses column 0 instead: 1 - 4 + 14 = 11.
    EXPECT_TRUE(kA.TimesPoint(kP).Equals(NiPoint3(5, 11, 19)));
    EXPECT_TRUE(kA.TransposeTimesPoint(kP).Equals(NiPoint3(11, 13, 17)));

    EXPECT_TRUE(kA.Equals(MatrixTestFromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}})));
    NiMatrix3x3 kAlmost = kA;
    kAlmost.m_afEntry[2][2] = std::nextafter(10.0f, 11.0f);
    EXPECT_FALSE(kA.Equals(kAlmost));
}

TEST(NiMatrix3x3, InvertTable)
{
    struct Case
    {
        float afRows[3][3];
        bool bInvertible;
    };
    // The determinant decides the outcome. The first is -3, so the test for zero must use its
    // magnitude. The diagonal cases show that 1e-3 still inverts while 1e-7 is refused. In the
    // fifth, row 1 is twice row 0, so the determinant is 0.
    const Case akCases[] = {
        {{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, true},
        {{{2, 0, 0}, {0, 4, 0}, {0, 0, 0.5f}}, true},
        {{{1e-3f, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true},
        {{{1e-7f, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false},
        {{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}, false},
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, false},
    };
    for (const Case& kCase : akCases)
    {
        const NiMatrix3x3 kMatrix = MatrixTestFromRows(kCase.afRows);
        NiMatrix3x3 kInverse;
        EXPECT_EQ(kMatrix.Invert(kInverse), kCase.bInvertible);
        if (kCase.bInvertible)
        {
            ExpectMatrixNear(kMatrix.TimesMatrix(kInverse), MatrixTestIdentity(), 1e-5f);
            ExpectMatrixNear(kMatrix.Inverted(), kInverse, 0.0f);
        }
        else
        {
            // Inverted has no way to report failure other than its value: a matrix that cannot be
            // inverted gives the same result as a default-constructed one. Callers that must tell
            // the two apart need the bool from Invert.
            EXPECT_TRUE(kMatrix.Inverted().Equals(NiMatrix3x3()));
        }
    }

    // A failed inversion leaves the unscaled cofactors in the output.
    NiMatrix3x3 kCofactors;
    // For this diagonal the cofactors are 1 * 1, 1e-7 * 1 and 1e-7 * 1. The output is overwritten
    // even on failure, so its old contents cannot serve as a fallback.
    EXPECT_FALSE(MatrixTestFromRows({{1e-7f, 0, 0}, {0, 1, 0}, {0, 0, 1}}).Invert(kCofactors));
    ExpectMatrixNear(kCofactors, MatrixTestFromRows({{1, 0, 0}, {0, 1e-7f, 0}, {0, 0, 1e-7f}}), 0.0f);

    // The output may be the matrix itself.
    NiMatrix3x3 kSelf = MatrixTestFromRows({{2, 0, 0}, {0, 4, 0}, {0, 0, 0.5f}});
    // In-place use works only if the source entries are no longer needed once the output starts to
    // change; keep that order when editing Invert.
    EXPECT_TRUE(kSelf.Invert(kSelf));
    ExpectMatrixNear(kSelf, MatrixTestFromRows({{0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 2}}), 0.0f);
}

TEST(NiMatrix3x3, ToAngleAxisIdentityGivesXAxis)
{
    // Starting from -1 shows that all four outputs are written. With no rotation any axis would
    // do, so the x axis is a fixed convention.
    float fAngle = -1, fX = -1, fY = -1, fZ = -1;
    MatrixTestIdentity().ToAngleAxis(fAngle, fX, fY, fZ);
    EXPECT_EQ(fAngle, 0.0f);
    EXPECT_EQ(fX, 1.0f);
    EXPECT_EQ(fY, 0.0f);
    EXPECT_EQ(fZ, 0.0f);
}

TEST(NiMatrix3x3, ToAngleAxisRoundTrips)
{
    struct Case
    {
        float fAngle;
        NiPoint3 kAxis;
    };
    // The angles lie strictly between 0 and pi, where angle and axis are unique, so signs can be
    // compared directly. The axes already have unit length. 0.01 and 3.0 sit near the ends, where
    // the arc cosine magnifies rounding.
    const Case akCases[] = {
        {0.5f, {0, 0, 1}}, {1.0f, {1, 0, 0}}, {2.5f, {0, 1, 0}}, {0.01f, {0.6f, 0.8f, 0}}, {3.0f, {0, -0.6f, 0.8f}},
    };
    for (const Case& kCase : akCases)
    {
        NiMatrix3x3 kMatrix;
        kMatrix.FromAngleAxis(kCase.fAngle, kCase.kAxis.x, kCase.kAxis.y, kCase.kAxis.z);
        float fAngle, fX, fY, fZ;
        kMatrix.ToAngleAxis(fAngle, fX, fY, fZ);
        EXPECT_NEAR(fAngle, kCase.fAngle, 2e-3f);
        EXPECT_NEAR(fX, kCase.kAxis.x, 1e-3f);
        EXPECT_NEAR(fY, kCase.kAxis.y, 1e-3f);
        EXPECT_NEAR(fZ, kCase.kAxis.z, 1e-3f);
    }
}

TEST(NiMatrix3x3, ToAngleAxisHalfTurnBranch)
{
    NiMatrix3x3 kHalfZ;
    // The sine of the float nearest to pi is tiny but not zero, so this matrix is only almost
    // symmetric. The half-turn case must accept it as well as the exact ones below.
    kHalfZ.FromZAngle(NI_PI);
    float fAngle, fX, fY, fZ;
    kHalfZ.ToAngleAxis(fAngle, fX, fY, fZ);
    EXPECT_FLOAT_EQ(fAngle, NI_PI);
    EXPECT_NEAR(fX, 0.0f, 1e-6f);
    EXPECT_NEAR(fY, 0.0f, 1e-6f);
    EXPECT_NEAR(fZ, 1.0f, 1e-6f);

    // Exact half turns: the diagonal candidate, then z negated, then y and z negated.
    const float h = std::sqrt(0.5f);
    struct Case
    {
        float afRows[3][3];
        NiPoint3 kAxis;
    };
    // A half turn about unit axis a has entries 2 * a_i * a_j, less 1 on the diagonal. A diagonal
    // 0 therefore gives sqrt(1/2) = h, and -1 gives 0. The off-diagonal signs set the relative
    // signs: -1 at row 0, column 2 makes z = -h. The opposite axis describes the same turn, and
    // the expected one has x positive or zero.
    const Case akCases[] = {
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {h, h, 0}},
        {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {h, 0, -h}},
        {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}, {h, -h, 0}},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 1}},
    };
    for (const Case& kCase : akCases)
    {
        MatrixTestFromRows(kCase.afRows).ToAngleAxis(fAngle, fX, fY, fZ);
        EXPECT_FLOAT_EQ(fAngle, NI_PI);
        EXPECT_NEAR(fX, kCase.kAxis.x, 1e-6f);
        EXPECT_NEAR(fY, kCase.kAxis.y, 1e-6f);
        // The size is checked for each row, and the sign only where z is not zero.
        EXPECT_NEAR(std::fabs(fZ), std::fabs(kCase.kAxis.z), 1e-6f);
        if (kCase.kAxis.z != 0.0f)
        {
            EXPECT_NEAR(fZ, kCase.kAxis.z, 1e-6f);
        }
    }
}

TEST(NiMatrix3x3, EigenSolveKeepsSolverOrderForDiagonalInput)
{
    NiMatrix3x3 kDiagonal;
    kDiagonal.FromDiagonal(3, 1, 2);
    float afValues[3];
    NiMatrix3x3 kVectors;
    kDiagonal.EigenSolve(afValues, kVectors);
    // The values come back as 3, 1, 2, so the solver does not sort them. Code that needs the
    // largest or smallest must search for it.
    EXPECT_EQ(afValues[0], 3.0f);
    EXPECT_EQ(afValues[1], 1.0f);
    EXPECT_EQ(afValues[2], 2.0f);
    ExpectMatrixNear(kVectors, MatrixTestIdentity(), 0.0f);
}

TEST(NiMatrix3x3, EigenSolveTable)
{
    // The matrices are symmetric, as the solver needs, and together they take it through its
    // different paths. The all-ones matrix has eigenvalues 3, 0 and 0, so two of its vectors may
    // be any perpendicular pair in a plane; that is why the loop checks residuals and not fixed
    // vectors.
    const float afMatrices[][3][3] = {
        {{2, 1, 0}, {1, 2, 0}, {0, 0, 5}},            // no reflection, upper block finished
        {{5, 0, 0}, {0, 2, 1}, {0, 1, 2}},            // no reflection, lower block finished
        {{4, 1, 2}, {1, 3, 0.5f}, {2, 0.5f, 1}},      // reflection, full QL steps
        {{2, 0, 1}, {0, 2, 0}, {1, 0, 2}},            // reflection with a zero (0, 1) element
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},            // repeated eigenvalue 0
        {{10, -3, 0.2f}, {-3, -4, 7}, {0.2f, 7, 1}},  // mixed signs
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& afRows : afMatrices)
    {
        const NiMatrix3x3 kMatrix = MatrixTestFromRows(afRows);
        float afValues[3];
        NiMatrix3x3 kVectors;
        kMatrix.EigenSolve(afValues, kVectors);
        // The rows form a rotation.
        ExpectMatrixNear(kVectors.TimesMatrix(kVectors.Transpose()), MatrixTestIdentity(), 1e-5f);
        // Orthonormal rows could still form a mirrored basis, so the sign of the determinant is
        // checked separately.
        EXPECT_NEAR(MatrixTestDeterminant(kVectors), 1.0f, 1e-5f);
        // Row i is the eigenvector of eigenvalue i.
        for (int i = 0; i < 3; ++i)
        {
            // Read by row here: GetColumn would return the wrong vectors, because kVectors is the
            // transpose of the usual eigenvector matrix.
            const NiPoint3 kRow(kVectors.m_afEntry[i][0], kVectors.m_afEntry[i][1], kVectors.m_afEntry[i][2]);
            // For a true eigenpair, the matrix times the vector equals the vector times its value.
            // In the first matrix, (1, 1, 0) maps to (3, 3, 0), which is 3 times itself.
            const NiPoint3 kResidual = kMatrix.TimesPoint(kRow).Subtract(kRow.Scale(afValues[i]));
            EXPECT_LT(kResidual.Length(), 1e-4f) << "eigenpair " << i;
        }
        // The eigenvalues must add up to the trace, which catches one value being reported twice
        // in place of another. The third matrix gives 4 + 3 + 1 = 8.
        EXPECT_NEAR(afValues[0] + afValues[1] + afValues[2], afRows[0][0] + afRows[1][1] + afRows[2][2], 1e-4f);
    }
}

TEST(NiMatrix3x3, QLAlgorithmConvergesAndReportsStages)
{
    const NiMatrix3x3 kMatrix = MatrixTestFromRows({{4, 1, 2}, {1, 3, 0.5f}, {2, 0.5f, 1}});
    float afDiag[3], afSub[2];
    NiMatrix3x3 kQ;
    // A true result means that a reflection was applied, which happens here because element (0, 2)
    // is 2 and not 0.
    EXPECT_TRUE(NiMatrix3x3::Tridiagonalize(kMatrix, afDiag, afSub, kQ));
    // The Householder step keeps the trace and gives (0, 2) = 0 in Q^T A Q.
    EXPECT_NEAR(afDiag[0] + afDiag[1] + afDiag[2], 8.0f, 1e-5f);
    // This has to come before QLAlgorithm, which works in place on afDiag, afSub and kQ. At this
    // point kQ still holds only the first stage, and afSub the elements beside the diagonal.
    const NiMatrix3x3 kTri = kQ.TransposeTimesMatrix(kMatrix).TimesMatrix(kQ);
    EXPECT_NEAR(kTri.m_afEntry[0][2], 0.0f, 1e-6f);
    EXPECT_NEAR(kTri.m_afEntry[0][1], afSub[0], 1e-5f);
    EXPECT_NEAR(kTri.m_afEntry[1][2], afSub[1], 1e-5f);
    EXPECT_TRUE(NiMatrix3x3::QLAlgorithm(afDiag, afSub, kQ));
    // The finished elements are set to exactly 0, not merely made small, so no tolerance is
    // needed.
    EXPECT_EQ(afSub[0], 0.0f);
    EXPECT_EQ(afSub[1], 0.0f);

    const NiMatrix3x3 kNoReflection = MatrixTestFromRows({{2, 1, 0}, {1, 2, 0}, {0, 0, 5}});
    // Element (0, 2) is already 0, so there is nothing to reflect. kQ still holds the result of
    // the solve above and must be reset to the identity, not left alone.
    EXPECT_FALSE(NiMatrix3x3::Tridiagonalize(kNoReflection, afDiag, afSub, kQ));
    EXPECT_TRUE(kQ.Equals(MatrixTestIdentity()));
}

TEST(NiMatrix3x3, ZeroTinyElements)
{
    // The limit applies to the magnitude and includes its end: 1e-8 and -1e-8 become 0, while 2e-8
    // and -2e-8 stay.
    NiMatrix3x3 kMatrix = MatrixTestFromRows({{1e-9f, -1e-9f, 1e-8f}, {2e-8f, -2e-8f, 1}, {0, -1e-8f, 0.5f}});
    kMatrix.ZeroTinyElements();
    ExpectMatrixNear(kMatrix, MatrixTestFromRows({{0, 0, 0}, {2e-8f, -2e-8f, 1}, {0, 0, 0.5f}}), 0.0f);
    EXPECT_EQ(kMatrix.m_afEntry[1][0], 2e-8f);
}
