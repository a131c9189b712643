#pragma once
// NiPathCurve: the path-following state and algorithm shared by the path interpolator and the
// old path controller: a curve of point keys (the path), a percent curve (time -> fraction of
// the way), the arc-length table for constant velocity, and the frame that turns, banks and
// flips the object along the curve.
// Path flags: bit 0 rebuild the arc-length table, bit 1 open curve, bit 2 Frenet frame, bit 3
// bank, bit 4 constant velocity, bit 5 follow, bit 6 flip.
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/keys/NiPosData.h"
#include "engine/core/math/NiMatrix3x3.h"

#include <memory>

class NiCloningContext;
class NiObjectStream;

struct NiPathCurve
{
    static constexpr uint16_t kRebuildMask = 0x0001;
    static constexpr uint16_t kOpenMask = 0x0002;
    static constexpr uint16_t kFrenetMask = 0x0004;
    static constexpr uint16_t kBankMask = 0x0008;
    static constexpr uint16_t kConstantVelocityMask = 0x0010;
    static constexpr uint16_t kFollowMask = 0x0020;
    static constexpr uint16_t kFlipMask = 0x0040;

    uint16_t m_usFlags = 3;
    uint32_t m_uiLastPathIdx = 0;
    uint32_t m_uiLastPctIdx = 0;
    NiRefPtr<NiPosData> m_spPathData;
    NiRefPtr<NiFloatData> m_spPctData;
    std::unique_ptr<float[]> m_spArcLengths;
    uint32_t m_uiArcCount = 0;
    float m_fTotalLength = -1.0f;
    float m_fMaxBankAngle = 0.0f;
    float m_fSmoothing = 0.0f;
    int16_t m_sFollowAxis = 0;
    float m_fMaxCurvature = 0.0f;
    int32_t m_iBankDir = 1;

    // Whether the curves can be evaluated (percent keys and at least two path keys).
    bool CanEvaluate() const;
    // The position and (follow bit) frame at a time; false when the curves cannot be evaluated.
    bool Evaluate(float fTime, NiPoint3& rkPosition, NiMatrix3x3& rkFrame);

    float GetPathLength();
    float GetSegmentLength(uint32_t i0, uint32_t i1, float u) const;
    void FindPathSegment(float fPercent, uint32_t& ri0, uint32_t& ri1, float& ru);
    NiMatrix3x3 ComputePathFrame(uint32_t i0, uint32_t i1, float u) const;

    // After the links: rebuild mark, the table for constant velocity, the maximum curvature.
    void Refresh();
    // Settings of the record after the flags: bank direction, bank angle, smoothing, follow axis.
    void LoadSettings(NiObjectStream& kStream);
    void SaveSettings(NiObjectStream& kStream) const;
    // The flags word, then the settings.
    void SaveFlagsAndSettings(NiObjectStream& kStream) const;
    // Takes the two data links from the queue (objects of other classes mark the file malformed).
    void ResolveData(NiObjectStream& kStream);
    bool Equals(const NiPathCurve& kOther) const;
    // A copy of the settings and shared data; the table copied when there is one, else rebuilt
    // when the copy is marked for a constant-velocity rebuild.
    void CopyTo(NiPathCurve& kCopy) const;
    // Registers the two data objects for saving / fixes them up after a clone.
    void RegisterData(NiObjectStream& kStream);
    void FixupData(NiCloningContext& kContext);

private:
    NiPoint3 SegmentDerivative(uint32_t i0, uint32_t i1, float u) const;
    void SegmentFrame(uint32_t i0, uint32_t i1, float u, NiPoint3& rkT, NiPoint3& rkN, NiPoint3& rkB,
                      float& rfCurvature) const;
};
