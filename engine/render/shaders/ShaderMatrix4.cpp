/*
 * Works on 4 x 4 float matrices stored as 16 consecutive values, with element (row, column) at
 * index row * 4 + column. The functions keep no state and expect valid pointers. Invert, Transpose
 * and TransformRow finish with their input before writing, so their result may be the input array,
 * while Multiply writes as it reads.
 */
#include "engine/render/shaders/ShaderMatrix4.h"

#include <cmath>
#include <cstring>

namespace shader_matrix
{
void Multiply(const float* pfA, const float* pfB, float* pfResult)
{
    for (int iRow = 0; iRow < 4; ++iRow)
        for (int iColumn = 0; iColumn < 4; ++iColumn)
        {
            float fSum = 0.0f;
            for (int k = 0; k < 4; ++k)
                fSum += pfA[iRow * 4 + k] * pfB[k * 4 + iColumn];
            // Stored while later sums still read pfA and pfB, so an overlapping result would feed
            // finished elements back into the product.
            pfResult[iRow * 4 + iColumn] = fSum;
        }
}

void Identity(float* pfResult)
{
    std::memset(pfResult, 0, 16 * sizeof(float));
    pfResult[0] = pfResult[5] = pfResult[10] = pfResult[15] = 1.0f;
}

bool Invert(const float* pfIn, float* pfResult)
{
    // Gauss-Jordan with partial pivoting in double precision.
    double aadWork[4][8];
    // The right half starts as the identity. The row operations that reduce the left half to the
    // identity turn the right half into the inverse.
    for (int iRow = 0; iRow < 4; ++iRow)
        for (int iColumn = 0; iColumn < 8; ++iColumn)
            aadWork[iRow][iColumn] = iColumn < 4 ? pfIn[iRow * 4 + iColumn] : (iColumn - 4 == iRow ? 1.0 : 0.0);
    for (int iColumn = 0; iColumn < 4; ++iColumn)
    {
        int iPivot = iColumn;
        // Taking the largest magnitude at or below the diagonal keeps the division stable and lets
        // an invertible matrix with a zero on its diagonal pass.
        for (int iRow = iColumn + 1; iRow < 4; ++iRow)
            if (std::fabs(aadWork[iRow][iColumn]) > std::fabs(aadWork[iPivot][iColumn]))
                iPivot = iRow;
        // The limit is absolute, so a diagonal matrix of 1e-13 values also counts as singular.
        if (std::fabs(aadWork[iPivot][iColumn]) < 1e-12)
        {
            Identity(pfResult);
            return false;
        }
        if (iPivot != iColumn)
            for (int k = 0; k < 8; ++k)
                std::swap(aadWork[iPivot][k], aadWork[iColumn][k]);
        const double dScale = 1.0 / aadWork[iColumn][iColumn];
        for (int k = 0; k < 8; ++k)
            aadWork[iColumn][k] *= dScale;
        for (int iRow = 0; iRow < 4; ++iRow)
        {
            if (iRow == iColumn)
                continue;
            // Saved first, because the loop overwrites this element when k reaches iColumn.
            const double dFactor = aadWork[iRow][iColumn];
            for (int k = 0; k < 8; ++k)
                aadWork[iRow][k] -= dFactor * aadWork[iColumn][k];
        }
    }
    for (int iRow = 0; iRow < 4; ++iRow)
        for (int iColumn = 0; iColumn < 4; ++iColumn)
            pfResult[iRow * 4 + iColumn] = static_cast<float>(aadWork[iRow][iColumn + 4]);
    return true;
}

void Transpose(const float* pfIn, float* pfResult)
{
    float afCopy[16];
    std::memcpy(afCopy, pfIn, sizeof(afCopy));
    for (int iRow = 0; iRow < 4; ++iRow)
        for (int iColumn = 0; iColumn < 4; ++iColumn)
            pfResult[iColumn * 4 + iRow] = afCopy[iRow * 4 + iColumn];
}

void TransformRow(const float* pfVector, const float* pfMatrix, float* pfResult)
{
    float afOut[4];
    for (int iColumn = 0; iColumn < 4; ++iColumn)
    {
        float fSum = 0.0f;
        for (int k = 0; k < 4; ++k)
            fSum += pfVector[k] * pfMatrix[k * 4 + iColumn];
        afOut[iColumn] = fSum;
    }
    std::memcpy(pfResult, afOut, sizeof(afOut));
}
} // namespace shader_matrix
