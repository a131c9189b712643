/*
 * Supplies table-driven square roots, bulk arithmetic on arrays of points and shorts, and a few
 * scalar and rotation conversions. The square-root functions share one heap table, which
 * FastSqrtOfBits builds when it is absent. TransformPointArray and RotateVectorArray forward
 * through two global routine pointers that SelectPointArrayRoutines repoints as a pair. Neither
 * the table nor the pointers are guarded by a lock. The array routines trust the caller's counts
 * and check no pointer for null.
 */
#include "engine/core/math/NiMath.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/math/NiTransform3D.h"

namespace
{
constexpr uint32_t kFastSqrtTableSize = 256;
constexpr uint32_t kFastSqrtMantissaMask = 0x007FFFFFu;

// Null means not built. The table owns its memory, so a pointer from GetFastSqrtTable dangles once
// FreeFastSqrtTable has run.
std::unique_ptr<uint32_t[]> g_spFastSqrtTable;

uint32_t MantissaBitsOfSqrt(float fValue)
{
    // The table builder passes values in [1, 4), so the root lies in [1, 2) and its exponent field
    // is constant. Masking it off therefore loses nothing.
    const float fRoot = std::sqrt(fValue);
    uint32_t uiBits;
    std::memcpy(&uiBits, &fRoot, sizeof(uiBits));
    return uiBits & kFastSqrtMantissaMask;
}
}  // namespace

float ClampedACos(float fValue)
{
    // Rounding can push a computed cosine such as 1.0000001 outside the domain of acos, which
    // would then return NaN. A NaN input passes both tests and comes back as NaN.
    if (fValue <= -1.0f)
        return NI_PI;
    if (fValue >= 1.0f)
        return 0.0f;
    return std::acos(fValue);
}

bool Float4Differs(const float* pfA, const float* pfB)
{
    // Being a float comparison, this treats 0 and -0 as equal and a NaN as different from itself.
    return pfA[0] != pfB[0] || pfA[1] != pfB[1] || pfA[2] != pfB[2] || pfA[3] != pfB[3];
}

void BuildFastSqrtTable()
{
    if (g_spFastSqrtTable)
        return;
    // Filled through a local and moved into the global at the end, so the global never holds a
    // half-filled table.
    auto spTable = std::make_unique<uint32_t[]>(kFastSqrtTableSize);
    for (uint32_t i = 0; i < 128; ++i)
    {
        const float fMantissa = 1.0f + static_cast<float>(i) / 128.0f;
        spTable[i] = MantissaBitsOfSqrt(fMantissa);
        // The second half serves odd exponents: the leftover factor of 2 moves under the root,
        // giving arguments in [2, 4).
        spTable[128 + i] = MantissaBitsOfSqrt(2.0f * fMantissa);
    }
    g_spFastSqrtTable = std::move(spTable);
}

void FreeFastSqrtTable()
{
    g_spFastSqrtTable.reset();
}

const uint32_t* GetFastSqrtTable()
{
    return g_spFastSqrtTable.get();
}

float FastSqrtOfBits(uint32_t uiBits)
{
    if (!g_spFastSqrtTable)
        BuildFastSqrtTable();
    // The biased exponent's low bit picks the table half (an even biased exponent means an odd
    // true exponent, whose root needs the extra factor of sqrt 2); the top seven mantissa bits
    // pick the entry.
    const int32_t iExponent = static_cast<int32_t>(uiBits >> 23) - 127;
    // Bit 7 of the shifted value is the exponent's low bit, and the XOR flips it to choose the
    // half. For 4.0 (0x40800000) the index is 0 and the half exponent 1, giving 2.0. For 2.0
    // (0x40000000) the index is 128 and the half exponent 0, giving about 1.414.
    const uint32_t uiIndex = ((uiBits >> 16) & 0xFFu) ^ 0x80u;
    // The shift must round down, not toward zero: 0.5 has exponent -1, which becomes -1, and 1.414
    // x 2^-1 gives the correct 0.707.
    const int32_t iHalfExponent = iExponent >> 1;  // floor(e / 2)
    const uint32_t uiRootBits =
        g_spFastSqrtTable[uiIndex] | (static_cast<uint32_t>(iHalfExponent + 127) << 23);
    float fRoot;
    std::memcpy(&fRoot, &uiRootBits, sizeof(fRoot));
    return fRoot;
}

void NormalizePointArray(NiPoint3* pkPoints, uint32_t uiCount, uint32_t uiStrideBytes)
{
    // The stride counts bytes, so the address is stepped on a byte pointer. Bytes between one
    // vector and the next are left untouched.
    auto* pcBase = reinterpret_cast<unsigned char*>(pkPoints);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // A strided vertex stream need not be aligned for NiPoint3; copy through a local.
        unsigned char* pcAt = pcBase + static_cast<size_t>(i) * uiStrideBytes;
        NiPoint3 kPoint;
        std::memcpy(&kPoint, pcAt, sizeof(kPoint));
        kPoint.FastUnitize();
        std::memcpy(pcAt, &kPoint, sizeof(kPoint));
    }
}

void AddScaledPointArray(NiPoint3* pkDest, float fScale, const NiPoint3* pkSource, uint32_t uiCount)
{
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Each component is read before it is written, so passing the same array as source and
        // destination works and scales it by 1 + fScale.
        pkDest[i].x += fScale * pkSource[i].x;
        pkDest[i].y += fScale * pkSource[i].y;
        pkDest[i].z += fScale * pkSource[i].z;
    }
}

// Both pointers are initialised with function addresses, so the array calls work even before
// SelectPointArrayRoutines has run.
TransformPointArrayRoutine g_pfnTransformPointArray = &TransformPointArrayLoop;
RotateVectorArrayRoutine g_pfnRotateVectorArray = &RotateVectorArrayLoop;

void TransformPointArray(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                         const NiTransform3D& kTransform)
{
    g_pfnTransformPointArray(usCount, pkIn, pkOut, kTransform);
}

void RotateVectorArray(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut, const NiMatrix3x3& kMatrix)
{
    g_pfnRotateVectorArray(usCount, pkIn, pkOut, kMatrix);
}

void TransformPointArrayLoop(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                             const NiTransform3D& kTransform)
{
    const float (&m)[3][3] = kTransform.m_kRotate.m_afEntry;
    const float fScale = kTransform.m_fScale;
    const NiPoint3& kT = kTransform.m_kTranslate;
    for (uint32_t i = 0; i < usCount; ++i)
    {
        // The copy is what allows pkOut to equal pkIn: without it, the new x would feed into the y
        // and z rows.
        const NiPoint3 p = pkIn[i];
        pkOut[i].x = (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z) * fScale + kT.x;
        pkOut[i].y = (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z) * fScale + kT.y;
        pkOut[i].z = (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z) * fScale + kT.z;
    }
}

void TransformPointArrayUnrolled(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                                 const NiTransform3D& kTransform)
{
    // Scale folded into the rotation once.
    float m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = kTransform.m_kRotate.m_afEntry[r][c] * kTransform.m_fScale;
    const NiPoint3& kT = kTransform.m_kTranslate;

    auto transformOne = [&](uint32_t i) {
        const NiPoint3 p = pkIn[i];
        pkOut[i].x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + kT.x;
        pkOut[i].y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + kT.y;
        pkOut[i].z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + kT.z;
    };
    uint32_t i = 0;
    // With usCount = 10 the blocks start at 0 and 4, and the loop below handles 8 and 9. The
    // 32-bit index keeps i + 4 from wrapping at the largest 16-bit count.
    for (; i + 4 <= usCount; i += 4)
    {
        transformOne(i);
        transformOne(i + 1);
        transformOne(i + 2);
        transformOne(i + 3);
    }
    for (; i < usCount; ++i)
        transformOne(i);
}

void RotateVectorArrayLoop(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut, const NiMatrix3x3& kMatrix)
{
    // No scale or translation takes part, so this suits directions rather than positions.
    for (uint32_t i = 0; i < usCount; ++i)
        pkOut[i] = kMatrix.TimesPoint(pkIn[i]);
}

void RotateVectorArrayUnrolled(uint16_t usCount, const NiPoint3* pkIn, NiPoint3* pkOut,
                               const NiMatrix3x3& kMatrix)
{
    uint32_t i = 0;
    for (; i + 4 <= usCount; i += 4)
    {
        pkOut[i] = kMatrix.TimesPoint(pkIn[i]);
        pkOut[i + 1] = kMatrix.TimesPoint(pkIn[i + 1]);
        pkOut[i + 2] = kMatrix.TimesPoint(pkIn[i + 2]);
        pkOut[i + 3] = kMatrix.TimesPoint(pkIn[i + 3]);
    }
    for (; i < usCount; ++i)
        pkOut[i] = kMatrix.TimesPoint(pkIn[i]);
}

void SelectPointArrayRoutines(bool bUnrolled)
{
    g_pfnTransformPointArray = bUnrolled ? &TransformPointArrayUnrolled : &TransformPointArrayLoop;
    g_pfnRotateVectorArray = bUnrolled ? &RotateVectorArrayUnrolled : &RotateVectorArrayLoop;
}

void DequantizeShortArray(const int16_t* psValues, float fOffset, float fScale, float* pfOut, uint32_t uiCount)
{
    constexpr float kInv32767 = 3.0518509e-05f;
    uint32_t i = 0;
    for (; i + 4 <= uiCount; i += 4)
    {
        // A value of 32767 lands at about fOffset + fScale and -32767 at about fOffset - fScale,
        // while -32768 goes slightly past that. With offset 10 and scale 2, 16384 gives about 11.
        pfOut[i] = fOffset + fScale * (static_cast<float>(psValues[i]) * kInv32767);
        pfOut[i + 1] = fOffset + fScale * (static_cast<float>(psValues[i + 1]) * kInv32767);
        pfOut[i + 2] = fOffset + fScale * (static_cast<float>(psValues[i + 2]) * kInv32767);
        pfOut[i + 3] = fOffset + fScale * (static_cast<float>(psValues[i + 3]) * kInv32767);
    }
    for (; i < uiCount; ++i)
        pfOut[i] = fOffset + fScale * (static_cast<float>(psValues[i]) * kInv32767);
}

NiMatrix3x3& QuaternionToMatrix(const NiQuaternion& kQuat, NiMatrix3x3& kOut)
{
    const float w = kQuat.w, x = kQuat.x, y = kQuat.y, z = kQuat.z;
    float (&m)[3][3] = kOut.m_afEntry;
    // The result is a pure rotation only for a unit quaternion. For w = z = 0.7071 it has m[0][1]
    // = -1 and m[1][0] = 1, turning the x axis onto +y; FromZAngle with a positive angle turns the
    // other way.
    m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[0][1] = 2.0f * x * y - 2.0f * w * z;
    m[0][2] = 2.0f * x * z + 2.0f * w * y;
    m[1][0] = 2.0f * x * y + 2.0f * w * z;
    m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[1][2] = 2.0f * y * z - 2.0f * w * x;
    m[2][0] = 2.0f * x * z - 2.0f * w * y;
    m[2][1] = 2.0f * y * z + 2.0f * w * x;
    m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    return kOut;
}

NiPoint3 Perpendicular(const NiPoint3& kVector)
{
    const float fAbsX = std::fabs(kVector.x);
    const float fAbsY = std::fabs(kVector.y);
    const float fAbsZ = std::fabs(kVector.z);
    NiPoint3 kAxis(0.0f, 0.0f, 1.0f);
    // The axis of the smallest component is the one furthest from parallel to the vector, which
    // keeps the cross product well away from zero length. For (0, 0, 5), x and y tie at 0 and the
    // x axis is taken.
    if (fAbsX <= fAbsY && fAbsX <= fAbsZ)
        kAxis = NiPoint3(1.0f, 0.0f, 0.0f);
    else if (fAbsY <= fAbsZ)
        kAxis = NiPoint3(0.0f, 1.0f, 0.0f);
    return kVector.UnitCross(kAxis);
}
