#pragma once
// 4 x 4 float matrices as the shader constants hold them: row-major, row vectors (a point is
// p x M), the layout of the renderer's world, view and projection matrices. Plain helpers.
#include <cstdint>

namespace shader_matrix
{
// R = A x B (R may not alias A or B).
void Multiply(const float* pfA, const float* pfB, float* pfResult);
// The inverse (general 4 x 4); false and the identity for a singular matrix.
bool Invert(const float* pfIn, float* pfResult);
void Transpose(const float* pfIn, float* pfResult);
void Identity(float* pfResult);
// (x, y, z, w) x M.
void TransformRow(const float* pfVector, const float* pfMatrix, float* pfResult);
} // namespace shader_matrix
