#pragma once
// Free math routines of the engine: constants, the fast square-root table, strided point-array
// helpers and small conversions. All arithmetic is in 32-bit floats. The fast square-root table
// is built at engine start-up and freed at shut-down; main thread only.
#include <cstdint>

#include "engine/core/math/NiPoint3.h"

class NiMatrix3x3;
class NiQuaternion;
class NiTransform3D;

// pi as 4 atan(1) in single precision, and the values derived from it.
inline constexpr float NI_PI = 3.14159265358979323846f;
inline constexpr float NI_HALF_PI = NI_PI * 0.5f;
inline constexpr float NI_TWO_PI = NI_PI * 2.0f;

// pi when fValue <= -1, 0 when fValue >= 1, otherwise acos(fValue).
[[nodiscard]] float ClampedACos(float fValue);

// True when any of the four floats of two four-float records differs (exact comparison).
[[nodiscard]] bool Float4Differs(const float* pfA, const float* pfB);

// Fast square-root table: 256 entries of 23 mantissa bits each. Entry i (i < 128) holds the
// mantissa of sqrt(1 + i/128), entry 128 + i that of sqrt(2 (1 + i/128)). Building an existing
// table does nothing; freeing a missing one does nothing.
void BuildFastSqrtTable();
void FreeFastSqrtTable();
// The table, or null while it is not built.
[[nodiscard]] const uint32_t* GetFastSqrtTable();
// The table-driven square root of the non-zero, non-negative float whose bit pattern is given
// (builds the table when it is missing).
[[nodiscard]] float FastSqrtOfBits(uint32_t uiBits);

// Applies NiPoint3::FastUnitize to uiCount vectors that lie uiStrideBytes apart, starting at
// pkPoints (zero vectors stay zero).
void NormalizePointArray(NiPoint3* pkPoints, uint32_t uiCount, uint32_t uiStrideBytes);
// pkDest[i] += fScale * pkSource[i] for i < uiCount.
void AddScaledPointArray(NiPoint3* pkDest, float fScale, const NiPoint3* pkSource, uint32_t uiCount);

// out[i] = rotate x p[i] x scale + translate, and out[i] = matrix x v[i]. Both call through the
// routine pointers below, which start at the plain loops; engine start-up may switch them to the
// unrolled forms, which give the same results (the unrolled point transform folds the scale
// into the rotation once before the loop). Input and output may be the same array.
using TransformPointArrayRoutine = void (*)(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                                            const NiTransform3D& kTransform);
using RotateVectorArrayRoutine = void (*)(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                                          const NiMatrix3x3& kMatrix);
extern TransformPointArrayRoutine g_pfnTransformPointArray;
extern RotateVectorArrayRoutine g_pfnRotateVectorArray;

void TransformPointArray(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                         const NiTransform3D& kTransform);
void RotateVectorArray(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut, const NiMatrix3x3& kMatrix);

// The two forms of each routine; SelectPointArrayRoutines points the routine pointers at the
// unrolled forms when bUnrolled is set, else at the plain loops.
void TransformPointArrayLoop(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                             const NiTransform3D& kTransform);
void TransformPointArrayUnrolled(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                                 const NiTransform3D& kTransform);
void RotateVectorArrayLoop(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut, const NiMatrix3x3& kMatrix);
void RotateVectorArrayUnrolled(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                               const NiMatrix3x3& kMatrix);
void SelectPointArrayRoutines(bool bUnrolled);

// pfOut[i] = fOffset + fScale * (psValues[i] * (1 / 32767)) for i < uiCount.
void DequantizeShortArray(const int16_t* psValues, float fOffset, float fScale, float* pfOut, uint32_t uiCount);

// The rotation matrix of the quaternion, without normalising it first: rows
// (1 - 2y^2 - 2z^2, 2xy - 2wz, 2xz + 2wy), (2xy + 2wz, 1 - 2x^2 - 2z^2, 2yz - 2wx),
// (2xz - 2wy, 2yz + 2wx, 1 - 2x^2 - 2y^2). Writes kOut and returns it.
NiMatrix3x3& QuaternionToMatrix(const NiQuaternion& kQuat, NiMatrix3x3& kOut);

// The unit cross product of the vector with the coordinate axis along its smallest component
// by magnitude (on a tie the earlier axis of x, y, z); the zero vector gives the zero vector.
[[nodiscard]] NiPoint3 Perpendicular(const NiPoint3& kVector);
