#pragma once
// NiBSplineData: the control points of the B-spline channels of one or more interpolators, as
// floats or, compact, as signed 16-bit values. A channel names its points by a handle (the
// index of its first value); control point j of a channel of dimension d is the d values from
// handle + j d. Record: uint32 float count, the floats, uint32 compact count, the int16 values.
// Evaluations check the points they weight against the arrays and answer false beyond them.
#include "engine/core/object/NiObject.h"

#include <memory>

class NiBSplineBasisData;

class NiBSplineData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiBSplineData, NiObject)

public:
    static constexpr uint32_t kInvalidHandle = 0xFFFF;
    // 1 / 32767 as the compact expansion uses it.
    static constexpr float kCompactScale = 3.0518509e-5f;

    NiBSplineData();
    ~NiBSplineData() override;
    static NiObject* CreateObject();

    // Replaces the float or compact values by a copy.
    void SetControlPoints(const float* pfValues, uint32_t uiCount);
    void SetCompactControlPoints(const int16_t* psValues, uint32_t uiCount);
    uint32_t GetControlPointCount() const { return m_uiControlPointCount; }
    uint32_t GetCompactControlPointCount() const { return m_uiCompactControlPointCount; }

    // out[k] = sum over the four basis values of value[handle + (first + i) d + k].
    bool EvaluateFloat(float fU, float* pfOut, uint32_t uiDimension, NiBSplineBasisData* pkBasis,
                       uint32_t uiHandle) const;
    // The same over compact values expanded as offset + half-range x (v / 32767).
    bool EvaluateCompact(float fU, float* pfOut, uint32_t uiDimension, NiBSplineBasisData* pkBasis, uint32_t uiHandle,
                         float fOffset, float fHalfRange) const;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class and the same two counts (the values are not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    std::unique_ptr<float[]> m_pfControlPoints;
    std::unique_ptr<int16_t[]> m_psCompactControlPoints;
    uint32_t m_uiControlPointCount = 0;
    uint32_t m_uiCompactControlPointCount = 0;
};
