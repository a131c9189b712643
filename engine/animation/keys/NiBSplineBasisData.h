#pragma once
// NiBSplineBasisData: the control-point count n of a uniform cubic B-spline over the clamped
// knot vector 0,0,0,0,1,2,...,n-3,n-3,n-3,n-3, and the four basis values of the last evaluated
// parameter (cached until the parameter changes). Record: n as uint32.
#include "engine/core/object/NiObject.h"

class NiBSplineBasisData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiBSplineBasisData, NiObject)

public:
    NiBSplineBasisData();
    explicit NiBSplineBasisData(uint32_t uiControlPointCount);
    static NiObject* CreateObject();

    uint32_t GetControlPointCount() const { return m_uiControlPointCount; }
    void SetControlPointCount(uint32_t uiCount);

    // The basis values at the normalised parameter u (0 at the start, 1 at the end; kept within
    // [0, 1]) and the first and last control point they weight (last = first + 3). A curve of
    // fewer than 4 control points has no basis: false, values 0.
    bool ComputeBasis(float fU, int32_t& riFirst, int32_t& riLast);
    const float* GetValues() const { return m_afValues; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class and the same control-point count.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint32_t m_uiControlPointCount = 0;
    float m_afValues[4] = {};
    float m_fLastParam = -1.0f;
    int32_t m_iFirst = 0;
    int32_t m_iLast = 3;
};
