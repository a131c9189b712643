#pragma once
// NiBSplineInterpolator: base of the interpolators that draw their values from uniform cubic
// B-spline curves (NiBSplineData control points, NiBSplineBasisData basis) instead of keys. The
// time range [start, end] maps onto the curve parameter 0 .. 1. Each channel names its control
// points by a handle (65535: none). The control points are shared between copies; each copy has
// its own basis (it caches its last evaluation). Ranges cannot be cut: CopyForRange answers null.
// Record: start time, end time, control-point link, basis link (both read at once; links to
// objects of other classes mark the file malformed).
#include "engine/animation/keys/NiBSplineBasisData.h"
#include "engine/animation/keys/NiBSplineData.h"
#include "engine/animation/interpolators/NiInterpolator.h"

class NiBSplineInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBSplineInterpolator, NiInterpolator)

public:
    static constexpr uint32_t kInvalidHandle = NiBSplineData::kInvalidHandle;

    ~NiBSplineInterpolator() override;

    virtual uint16_t GetChannelCount() const = 0;
    // The basis's control-point count for an existing channel with points, data and basis.
    virtual uint32_t GetControlPointCount(uint16_t usChannel) const;
    // Values per control point (0 for a channel that does not exist).
    virtual uint32_t GetDimension(uint16_t usChannel) const = 0;
    virtual uint32_t GetDegree(uint16_t usChannel) const;
    virtual bool IsChannelPosed(uint16_t usChannel) const = 0;
    virtual bool UsesCompactControlPoints() const;
    // Dimension x control points x (2 bytes compact, else 4).
    virtual uint32_t GetAllocatedSize(uint16_t usChannel) const;
    virtual uint32_t GetControlHandle(uint16_t usChannel) const = 0;
    virtual void SetControlHandle(uint32_t uiHandle, uint16_t usChannel) = 0;

    // (start, end) unless both still hold their initial values, then (0, 0).
    void GetKeyTimeRange(float& rfBegin, float& rfEnd) const override;
    void CollapseKeys() override;
    void EnsureKeysAt(float fStart, float fEnd) override;
    NiRefPtr<NiInterpolator> CopyForRange(float fStart, float fEnd) override;

    float GetStartTime() const { return m_fStartTime; }
    float GetEndTime() const { return m_fEndTime; }
    void SetTimeRange(float fStart, float fEnd);
    NiBSplineData* GetData() const { return m_spData.get(); }
    NiBSplineBasisData* GetBasisData() const { return m_spBasisData.get(); }

    void LoadBinary(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiBSplineInterpolator();
    NiBSplineInterpolator(NiBSplineData* pkData, NiBSplineBasisData* pkBasisData);

    // Offset and half-range of a compact channel (the compact variants).
    virtual void GetCompactParams(uint16_t usChannel, float& rfOffset, float& rfHalfRange) const;
    // The normalised time (not clamped here; the basis keeps it within the curve).
    float NormalizedTime(float fTime) const { return (fTime - m_fStartTime) / (m_fEndTime - m_fStartTime); }
    // Evaluates a channel with points into pfOut (GetDimension values); false without points.
    bool EvaluateChannel(uint16_t usChannel, float fU, float* pfOut) const;
    // The clone step of the base part: times copied, points shared, basis cloned.
    void CopyInto(NiBSplineInterpolator* pkCopy, NiCloningContext& kContext);

    float m_fStartTime = 3.402823466e38f;
    float m_fEndTime = -3.402823466e38f;
    NiRefPtr<NiBSplineData> m_spData;
    NiRefPtr<NiBSplineBasisData> m_spBasisData;
};
