/*
 * Stores B-spline control points as floats or 16-bit values and evaluates curves from them. Both
 * evaluators ask the basis object for the span and weights, check that the four weighted points
 * lie inside the array, then sum each component. The basis object is changed by this, so its
 * weights must be read after ComputeBasis and before another evaluation uses it. Each count is
 * kept in step with its array, and that is what the range check relies on.
 */
#include "engine/animation/keys/NiBSplineData.h"

#include "engine/animation/keys/NiBSplineBasisData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstring>

namespace
{
// Whether points first .. first + 3 of a channel lie inside an array of uiCount values.
bool PointsInside(uint32_t uiHandle, int32_t iFirst, uint32_t uiDimension, uint32_t uiCount)
{
    if (iFirst < 0 || uiDimension == 0)
        return false;
    // The sum is done in 64 bits so that a large handle or dimension cannot wrap past the check.
    // Handle 10, first point 2 and dimension 3 give 10 + 6 * 3 = 28, so the array needs at least
    // 28 values.
    const uint64_t ulEnd = uint64_t(uiHandle) + (uint64_t(iFirst) + 4) * uiDimension;
    return ulEnd <= uiCount;
}
} // namespace

NiBSplineData::NiBSplineData() = default;
NiBSplineData::~NiBSplineData() = default;

NiObject* NiBSplineData::CreateObject()
{
    return new NiBSplineData;
}

void NiBSplineData::SetControlPoints(const float* pfValues, uint32_t uiCount)
{
    // A null source or zero count leaves the array empty. The source must not be this object's own
    // array, because reset frees that before the copy.
    m_pfControlPoints.reset(uiCount > 0 && pfValues ? new float[uiCount] : nullptr);
    m_uiControlPointCount = m_pfControlPoints ? uiCount : 0;
    if (m_pfControlPoints)
        std::memcpy(m_pfControlPoints.get(), pfValues, sizeof(float) * uiCount);
}

void NiBSplineData::SetCompactControlPoints(const int16_t* psValues, uint32_t uiCount)
{
    m_psCompactControlPoints.reset(uiCount > 0 && psValues ? new int16_t[uiCount] : nullptr);
    m_uiCompactControlPointCount = m_psCompactControlPoints ? uiCount : 0;
    if (m_psCompactControlPoints)
        std::memcpy(m_psCompactControlPoints.get(), psValues, sizeof(int16_t) * uiCount);
}

bool NiBSplineData::EvaluateFloat(float fU, float* pfOut, uint32_t uiDimension, NiBSplineBasisData* pkBasis,
                                  uint32_t uiHandle) const
{
    int32_t iFirst = 0, iLast = 0;
    // ComputeBasis has to succeed first, as it supplies iFirst for the range check. On failure
    // pfOut is left untouched.
    if (pkBasis == nullptr || !pkBasis->ComputeBasis(fU, iFirst, iLast) ||
        !PointsInside(uiHandle, iFirst, uiDimension, m_uiControlPointCount))
        return false;
    const float* pfBasis = pkBasis->GetValues();
    // Points are stored with their components together. Handle 10, first point 2 and dimension 3
    // start at value 16, and component k of point i is then at 16 + 3i + k.
    const float* pfPoints = m_pfControlPoints.get() + uiHandle + size_t(iFirst) * uiDimension;
    for (uint32_t k = 0; k < uiDimension; ++k)
    {
        float fSum = 0.0f;
        for (uint32_t i = 0; i < 4; ++i)
            fSum += pfBasis[i] * pfPoints[i * uiDimension + k];
        pfOut[k] = fSum;
    }
    return true;
}

bool NiBSplineData::EvaluateCompact(float fU, float* pfOut, uint32_t uiDimension, NiBSplineBasisData* pkBasis,
                                    uint32_t uiHandle, float fOffset, float fHalfRange) const
{
    int32_t iFirst = 0, iLast = 0;
    if (pkBasis == nullptr || !pkBasis->ComputeBasis(fU, iFirst, iLast) ||
        !PointsInside(uiHandle, iFirst, uiDimension, m_uiCompactControlPointCount))
        return false;
    const float* pfBasis = pkBasis->GetValues();
    const int16_t* psPoints = m_psCompactControlPoints.get() + uiHandle + size_t(iFirst) * uiDimension;
    for (uint32_t k = 0; k < uiDimension; ++k)
    {
        float fSum = 0.0f;
        // Each value is expanded before it is weighted. With offset 5 and half-range 2, a stored
        // 32767 becomes about 7, 0 becomes 5 and -32767 about 3.
        for (uint32_t i = 0; i < 4; ++i)
            fSum += pfBasis[i] * (fOffset + fHalfRange * (float(psPoints[i * uiDimension + k]) * kCompactScale));
        pfOut[k] = fSum;
    }
    return true;
}

void NiBSplineData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    // Both arrays are cleared first, so a failed count read leaves no points from an earlier load.
    SetControlPoints(nullptr, 0);
    SetCompactControlPoints(nullptr, 0);
    uint32_t uiCount = 0;
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, sizeof(float)))
        return;
    if (uiCount > 0)
    {
        // The count has been checked against the stream before this allocation, and the values
        // start at zero until the read fills them.
        m_pfControlPoints.reset(new float[uiCount]());
        m_uiControlPointCount = uiCount;
        kStream.ReadArray(m_pfControlPoints.get(), uiCount);
    }
    // A failure here keeps the float points already loaded and leaves the compact array empty.
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, sizeof(int16_t)))
        return;
    if (uiCount > 0)
    {
        m_psCompactControlPoints.reset(new int16_t[uiCount]());
        m_uiCompactControlPointCount = uiCount;
        kStream.ReadArray(m_psCompactControlPoints.get(), uiCount);
    }
}

void NiBSplineData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiControlPointCount);
    if (m_uiControlPointCount > 0)
        kStream.WriteArray(m_pfControlPoints.get(), m_uiControlPointCount);
    // The count is written even when it is 0, because the loader reads both counts
    // unconditionally.
    kStream.WriteUInt32(m_uiCompactControlPointCount);
    if (m_uiCompactControlPointCount > 0)
        kStream.WriteArray(m_psCompactControlPoints.get(), m_uiCompactControlPointCount);
}

bool NiBSplineData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiBSplineData* pkData = static_cast<const NiBSplineData*>(pkOther);
    return m_uiControlPointCount == pkData->m_uiControlPointCount &&
           m_uiCompactControlPointCount == pkData->m_uiCompactControlPointCount;
}

void NiBSplineData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBSplineData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiControlPointCount", m_uiControlPointCount));
    kLines.Add(ViewerStringUInt("m_uiCompactControlPointCount", m_uiCompactControlPointCount));
}
