/*
 * Moves a point along a keyed curve: a time gives a percent through the percent curve, the percent
 * gives a segment and a local parameter u, and these give the position and, with the follow bit,
 * an orientation. The percent is matched against the path keys' own times or, for constant
 * velocity, against a table of arc lengths summed key by key. That table and the maximum curvature
 * are derived from the path keys, so Refresh has to run after the keys change.
 */
#include "engine/animation/interpolators/NiPathCurve.h"

#include "engine/core/object/NiCloningContext.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cmath>
#include <cstring>

namespace
{
// Missing data and a channel without keys both give null, so callers need a single test.
const KeyChannel* PathChannel(const NiRefPtr<NiPosData>& spData)
{
    return spData && spData->GetChannel().HasKeys() ? &spData->GetChannel() : nullptr;
}

float PathKeyTime(const KeyChannel& kChannel, uint32_t uiIndex)
{
    return *static_cast<const float*>(KeyAt(kChannel.pvKeys, uiIndex, kChannel.ucStride));
}
} // namespace

bool NiPathCurve::CanEvaluate() const
{
    const KeyChannel* pkPath = PathChannel(m_spPathData);
    return pkPath != nullptr && pkPath->uiNumKeys >= 2 && m_spPctData && m_spPctData->GetChannel().HasKeys();
}

// The derivative is with respect to u inside the segment. A key type without a derivative function
// gives the zero vector, which GetSegmentLength counts as length 0 and which stops the Newton loop
// in FindPathSegment.
NiPoint3 NiPathCurve::SegmentDerivative(uint32_t i0, uint32_t i1, float u) const
{
    const KeyChannel& kPath = m_spPathData->GetChannel();
    NiPoint3 kOut(0.0f, 0.0f, 0.0f);
    if (KeyOps::InterpFn pfn = KeyOps::InterpolateD1[KeyOps::Cell(KEYCONTENT_POS, kPath.eType)])
        pfn(u, KeyAt(kPath.pvKeys, i0, kPath.ucStride), KeyAt(kPath.pvKeys, i1, kPath.ucStride), &kOut);
    return kOut;
}

void NiPathCurve::SegmentFrame(uint32_t i0, uint32_t i1, float u, NiPoint3& rkT, NiPoint3& rkN, NiPoint3& rkB,
                               float& rfCurvature) const
{
    const KeyChannel& kPath = m_spPathData->GetChannel();
    PosCurveFrame(u, KeyAt(kPath.pvKeys, i0, kPath.ucStride), KeyAt(kPath.pvKeys, i1, kPath.ucStride), kPath.eType,
                  rkT, rkN, rkB, rfCurvature);
}

// Integrates the speed from 0 to u with five-point Gauss-Legendre quadrature. The nodes are
// already mapped to 0..1 and the weights add up to 1, so a constant speed of 4 with u = 0.5 gives
// 0.5 * 4 = 2.
float NiPathCurve::GetSegmentLength(uint32_t i0, uint32_t i1, float u) const
{
    static const float s_afNodes[5] = {0.046910077f, 0.23076534f, 0.5f, 0.76923466f, 0.9530899f};
    static const float s_afWeights[5] = {0.11846344f, 0.23931433f, 0.28444445f, 0.23931433f, 0.11846344f};
    float fSum = 0.0f;
    for (int i = 0; i < 5; ++i)
        fSum += s_afWeights[i] * SegmentDerivative(i0, i1, u * s_afNodes[i]).Length();
    return u * fSum;
}

// A negative total means that no table has been built yet. Entry i holds the length from the first
// key to key i: segments of length 2 and 4 give 0, 2, 6 and a total of 6.
float NiPathCurve::GetPathLength()
{
    const KeyChannel* pkPath = PathChannel(m_spPathData);
    // A table built for another key count (the path's keys were replaced) is rebuilt.
    if (m_fTotalLength >= 0.0f && (pkPath == nullptr || pkPath->uiNumKeys == m_uiArcCount))
        return m_fTotalLength;
    if (pkPath == nullptr)
        return 0.0f;
    const uint32_t uiCount = pkPath->uiNumKeys;
    // The array is zeroed on allocation; the running sum relies on entry 0 being 0.
    m_spArcLengths.reset(new float[uiCount]());
    m_uiArcCount = uiCount;
    for (uint32_t i = 0; i + 1 < uiCount; ++i)
        m_spArcLengths[i + 1] = m_spArcLengths[i] + GetSegmentLength(i, i + 1, 1.0f);
    m_fTotalLength = m_spArcLengths[uiCount - 1];
    return m_fTotalLength;
}

// Needs at least two path keys, since n - 2 is unsigned and would wrap around; Evaluate ensures
// this through CanEvaluate.
void NiPathCurve::FindPathSegment(float fPercent, uint32_t& ri0, uint32_t& ri1, float& ru)
{
    const KeyChannel& kPath = m_spPathData->GetChannel();
    const uint32_t n = kPath.uiNumKeys;
    if ((m_usFlags & kConstantVelocityMask) != 0)
    {
        // The exact ends are answered before the wrapping below, so 1 stays at the end of the
        // path.
        if (fPercent == 0.0f || fPercent == 1.0f)
        {
            ri0 = fPercent == 0.0f ? 0 : n - 2;
            ri1 = ri0 + 1;
            ru = fPercent;
            m_uiLastPathIdx = ri0;
            return;
        }
        // Percents outside 0..1 go round the path again: -0.25 becomes 0.75 and 1.25 becomes 0.25.
        if (fPercent < 0.0f)
            fPercent = std::fmod(fPercent, 1.0f) + 1.0f;
        else if (fPercent > 1.0f)
            fPercent = std::fmod(fPercent, 1.0f);
        // GetPathLength has to come before the table is read, because it builds the table when
        // there is none or the key count has changed.
        const float d = fPercent * GetPathLength();
        uint32_t k = 0;
        // With the table 0, 2, 6 and a percent of 0.5, d is 3, so k stops at 1, fLocal is 1, fSpan
        // is 4 and the first guess for u is 0.25. The bound on k keeps k + 1 a valid key.
        while (k + 2 < n && d > m_spArcLengths[k + 1])
            ++k;
        const float fLocal = d - m_spArcLengths[k];
        const float fSpan = m_spArcLengths[k + 1] - m_spArcLengths[k];
        float u = fSpan > 0.0f ? fLocal / fSpan : 0.0f;
        // Newton's method on the arc length: the speed is the derivative of the length by u, so
        // the error divided by the speed is the correction. It ends within 0.0001 units of length,
        // at zero speed (no division by it), or after 32 steps.
        for (int iStep = 0; iStep < 32; ++iStep)
        {
            const float g = GetSegmentLength(k, k + 1, u) - fLocal;
            if (std::fabs(g) <= 0.0001f)
                break;
            const float fSpeed = SegmentDerivative(k, k + 1, u).Length();
            if (fSpeed <= 0.0f)
                break;
            u -= g / fSpeed;
        }
        ri0 = k;
        ri1 = k + 1;
        ru = u;
        m_uiLastPathIdx = k;
        return;
    }
    // Without constant velocity the key times are themselves percents, and values outside them are
    // clamped to the ends instead of wrapped.
    if (fPercent <= PathKeyTime(kPath, 0))
    {
        ri0 = 0;
        ri1 = 1;
        ru = 0.0f;
        return;
    }
    if (fPercent >= PathKeyTime(kPath, n - 1))
    {
        ri0 = n - 2;
        ri1 = n - 1;
        ru = 1.0f;
        return;
    }
    // The search resumes at the last segment found, as successive percents tend to be close; an
    // index too large for the present key count starts over at 0.
    uint32_t i = m_uiLastPathIdx < n - 1 ? m_uiLastPathIdx : 0;
    bool bWrapped = false;
    for (;;)
    {
        const float t0 = PathKeyTime(kPath, i);
        const float t1 = PathKeyTime(kPath, i + 1);
        // The separate equality test accepts a segment whose two keys have the same time, which
        // the half-open range alone would never match.
        if (fPercent == t0 || (fPercent > t0 && fPercent < t1))
            break;
        if (++i >= n - 1)
        {
            // After one full pass from key 0 without a match the last segment is taken, so the
            // loop ends even for a percent that compares false with everything, such as NaN.
            if (bWrapped)
            {
                i = n - 2;
                break;
            }
            bWrapped = true;
            i = 0;
        }
    }
    m_uiLastPathIdx = i;
    ri0 = i;
    ri1 = i + 1;
    const float t0 = PathKeyTime(kPath, i);
    const float t1 = PathKeyTime(kPath, i + 1);
    ru = t1 > t0 ? (fPercent - t0) / (t1 - t0) : 0.0f;
}

NiMatrix3x3 NiPathCurve::ComputePathFrame(uint32_t i0, uint32_t i1, float u) const
{
    NiMatrix3x3 kFrame;
    kFrame.MakeIdentity();
    const KeyChannel* pkPath = PathChannel(m_spPathData);
    if (pkPath == nullptr || pkPath->uiNumKeys < 2)
        return kFrame;
    const uint32_t n = pkPath->uiNumKeys;
    NiPoint3 kT, kN, kB;
    float fCurvature = 0.0f;
    NiPoint3 akCols[3];
    if ((m_usFlags & kFrenetMask) == 0)
    {
        SegmentFrame(i0, i1, u, kT, kN, kB, fCurvature);
        // The side axis is perpendicular to both the Z axis and the tangent, which keeps it level:
        // a tangent along X gives Y here and Z as the third column, the identity.
        const NiPoint3 kQ = NiPoint3(0, 0, 1).UnitCross(kT);
        akCols[0] = kT;
        akCols[1] = kQ;
        akCols[2] = kT.Cross(kQ);
    }
    else
    {
        SegmentFrame(i0, i1, u, kT, kN, kB, fCurvature);
        const float s = m_fSmoothing;
        const bool bOpen = (m_usFlags & kOpenMask) != 0;
        // Frenet normals can jump where two segments meet, so within s of a key the normal and
        // curvature are blended with the neighbouring segment's. The tangent is not blended, and
        // the binormal is recomputed from it.
        if (s != 0.0f)
        {
            auto kBlend = [&](uint32_t a0, uint32_t a1, float fU1, uint32_t b0, uint32_t b1, float fU2, float w) {
                NiPoint3 kT1, kN1, kB1, kT2, kN2, kB2;
                float k1 = 0.0f, k2 = 0.0f;
                SegmentFrame(a0, a1, fU1, kT1, kN1, kB1, k1);
                SegmentFrame(b0, b1, fU2, kT2, kN2, kB2, k2);
                kN = kN1.Scale(1.0f - w);
                kN.AddInPlace(kN2.Scale(w));
                kN.Unitize();
                fCurvature = (1.0f - w) * k1 + w * k2;
                kB = kT.Cross(kN);
            };
            // With s = 0.1 and u = 0.95 the neighbour's weight is 0.25, rising to 0.5 at u = 1.
            // The branch for the segment start also gives 0.5 at u = 0, so both sides agree at the
            // key.
            if (u >= 1.0f - s)
            {
                // A closed path blends its last segment with its first; on an open one the next
                // index is n - 1, which has no following segment, and the blend is skipped.
                const uint32_t uiNext = (!bOpen && i1 == n - 1) ? 0 : i1;
                if (uiNext < n - 1)
                    kBlend(i0, i1, 1.0f - s, uiNext, uiNext + 1, s, (s - (1.0f - u)) / (2.0f * s));
            }
            else if (u <= s)
            {
                const uint32_t uiPrevEnd = (!bOpen && i0 == 0) ? n - 1 : i0;
                if (uiPrevEnd >= 1)
                    kBlend(i0, i1, s, uiPrevEnd - 1, uiPrevEnd, 1.0f - s, (s - u) / (2.0f * s));
            }
        }
        akCols[0] = kT;
        akCols[1] = kN.Scale(-1.0f);
        akCols[2] = kB.Scale(-1.0f);
    }
    // Two columns are negated, not one, so that the frame remains a rotation (a half turn about
    // the third column) and does not become a mirror image.
    if ((m_usFlags & kFlipMask) != 0)
    {
        akCols[0] = akCols[0].Scale(-1.0f);
        akCols[1] = akCols[1].Scale(-1.0f);
    }
    // Moves the path direction from the X column to Y or Z. The displaced column is negated to
    // keep the handedness.
    if (m_sFollowAxis == 1)
    {
        const NiPoint3 kOld0 = akCols[0];
        akCols[0] = akCols[1].Scale(-1.0f);
        akCols[1] = kOld0;
    }
    else if (m_sFollowAxis == 2)
    {
        const NiPoint3 kOld0 = akCols[0];
        akCols[0] = akCols[2].Scale(-1.0f);
        akCols[2] = kOld0;
    }
    kFrame.FromColumns(akCols[0], akCols[1], akCols[2]);
    if ((m_usFlags & kBankMask) != 0)
    {
        static const float s_fFourOverPi = 4.0f / 3.14159265f;
        float fAngle = float(m_iBankDir) * m_fMaxBankAngle;
        // The scaled arctangent eases the bank in and reaches the full angle at the maximum
        // curvature, since 4/pi * atan(1) = 1; half that curvature gives about 0.59 of the angle.
        if (fCurvature < m_fMaxCurvature)
            fAngle *= s_fFourOverPi * std::atan(fCurvature / m_fMaxCurvature);
        NiMatrix3x3 kBank;
        kBank.FromAngleAxis(fAngle, kT.x, kT.y, kT.z);
        // The bank multiplies from the left because its axis, the unflipped tangent, is given in
        // the path's space.
        kFrame = kBank.TimesMatrix(kFrame);
    }
    return kFrame;
}

// Without the follow bit rkFrame is left untouched, so callers must not read it then.
bool NiPathCurve::Evaluate(float fTime, NiPoint3& rkPosition, NiMatrix3x3& rkFrame)
{
    if (!CanEvaluate())
        return false;
    const KeyChannel& kPct = m_spPctData->GetChannel();
    const float fPercent =
        InterpFloatKeys(fTime, kPct.pvKeys, kPct.eType, kPct.uiNumKeys, m_uiLastPctIdx, kPct.ucStride);
    uint32_t i0 = 0;
    uint32_t i1 = 1;
    float u = 0.0f;
    FindPathSegment(fPercent, i0, i1, u);
    if ((m_usFlags & kFollowMask) != 0)
        rkFrame = ComputePathFrame(i0, i1, u);
    const KeyChannel& kPath = m_spPathData->GetChannel();
    rkPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    if (KeyOps::InterpFn pfn = KeyOps::Interpolate[KeyOps::Cell(KEYCONTENT_POS, kPath.eType)])
        pfn(u, KeyAt(kPath.pvKeys, i0, kPath.ucStride), KeyAt(kPath.pvKeys, i1, kPath.ucStride), &rkPosition);
    return true;
}

void NiPathCurve::Refresh()
{
    m_usFlags |= kRebuildMask;
    if ((m_usFlags & kConstantVelocityMask) != 0 && PathChannel(m_spPathData) != nullptr)
    {
        // Resetting the total forces GetPathLength to rebuild even when the key count is
        // unchanged. Without constant velocity the rebuild bit stays set.
        m_fTotalLength = -1.0f;
        GetPathLength();
        m_usFlags &= uint16_t(~kRebuildMask);
    }
    if (const KeyChannel* pkPath = PathChannel(m_spPathData))
    {
        KeyOps::CurvatureFn pfn = KeyOps::MaxCurvature[KeyOps::Cell(KEYCONTENT_POS, pkPath->eType)];
        m_fMaxCurvature = pfn != nullptr ? pfn(pkPath->pvKeys, pkPath->uiNumKeys) : 0.0f;
    }
}

void NiPathCurve::LoadSettings(NiObjectStream& kStream)
{
    kStream.ReadInt32(m_iBankDir);
    kStream.ReadFloat(m_fMaxBankAngle);
    kStream.ReadFloat(m_fSmoothing);
    kStream.ReadInt16(m_sFollowAxis);
    // The path link is queued first, then the percent link; ResolveData takes them back in this
    // order.
    kStream.ReadLinkId();
    kStream.ReadLinkId();
}

void NiPathCurve::SaveSettings(NiObjectStream& kStream) const
{
    kStream.WriteInt32(m_iBankDir);
    kStream.WriteFloat(m_fMaxBankAngle);
    kStream.WriteFloat(m_fSmoothing);
    kStream.WriteInt16(m_sFollowAxis);
    kStream.SaveLinkId(m_spPathData.get());
    kStream.SaveLinkId(m_spPctData.get());
}

void NiPathCurve::ResolveData(NiObjectStream& kStream)
{
    NiObject* pkPath = kStream.GetObjectFromLinkId();
    NiObject* pkPct = kStream.GetObjectFromLinkId();
    // Null links are accepted. Both links have been taken from the queue by now, and a wrong class
    // leaves the current data pointers as they were.
    if ((pkPath != nullptr && !IsKindOf(&NiPosData::ms_kTypeRecord, pkPath)) ||
        (pkPct != nullptr && !IsKindOf(&NiFloatData::ms_kTypeRecord, pkPct)))
    {
        kStream.SetMalformed("path data link of another class");
        return;
    }
    m_spPathData = static_cast<NiPosData*>(pkPath);
    m_spPctData = static_cast<NiFloatData*>(pkPct);
    m_uiLastPathIdx = 0;
    m_uiLastPctIdx = 0;
    Refresh();
}

bool NiPathCurve::Equals(const NiPathCurve& kOther) const
{
    auto kBothEqual = [](const NiObject* pkA, const NiObject* pkB) {
        return pkA == nullptr || pkB == nullptr ? pkA == pkB : pkA->IsEqual(pkB);
    };
    if (!kBothEqual(m_spPathData.get(), kOther.m_spPathData.get()) ||
        !kBothEqual(m_spPctData.get(), kOther.m_spPctData.get()))
        return false;
    // The table counts as state: a curve that has built it differs from one that has not, even
    // with equal keys.
    if (bool(m_spArcLengths) != bool(kOther.m_spArcLengths) || m_uiArcCount != kOther.m_uiArcCount)
        return false;
    if (m_spArcLengths &&
        std::memcmp(m_spArcLengths.get(), kOther.m_spArcLengths.get(), m_uiArcCount * sizeof(float)) != 0)
        return false;
    return m_fTotalLength == kOther.m_fTotalLength && (m_usFlags & 0x7F) == (kOther.m_usFlags & 0x7F) &&
           m_iBankDir == kOther.m_iBankDir && m_fMaxBankAngle == kOther.m_fMaxBankAngle &&
           m_fSmoothing == kOther.m_fSmoothing && m_sFollowAxis == kOther.m_sFollowAxis;
}

void NiPathCurve::CopyTo(NiPathCurve& kCopy) const
{
    kCopy.m_usFlags = m_usFlags;
    kCopy.m_iBankDir = m_iBankDir;
    kCopy.m_fMaxBankAngle = m_fMaxBankAngle;
    kCopy.m_fSmoothing = m_fSmoothing;
    kCopy.m_sFollowAxis = m_sFollowAxis;
    kCopy.m_fMaxCurvature = m_fMaxCurvature;
    kCopy.m_spPathData = m_spPathData;
    kCopy.m_spPctData = m_spPctData;
    // Clearing first leaves the copy in the unbuilt state when the source has no table, so its
    // next GetPathLength call computes one.
    kCopy.m_spArcLengths.reset();
    kCopy.m_uiArcCount = 0;
    kCopy.m_fTotalLength = -1.0f;
    if (m_spArcLengths)
    {
        kCopy.m_spArcLengths.reset(new float[m_uiArcCount]);
        std::memcpy(kCopy.m_spArcLengths.get(), m_spArcLengths.get(), m_uiArcCount * sizeof(float));
        kCopy.m_uiArcCount = m_uiArcCount;
        kCopy.m_fTotalLength = m_fTotalLength;
    }
    if ((kCopy.m_usFlags & kConstantVelocityMask) != 0 && (kCopy.m_usFlags & kRebuildMask) != 0 &&
        !kCopy.m_spArcLengths)
        kCopy.GetPathLength();
}

void NiPathCurve::SaveFlagsAndSettings(NiObjectStream& kStream) const
{
    kStream.WriteUInt16(m_usFlags);
    SaveSettings(kStream);
}

void NiPathCurve::RegisterData(NiObjectStream& kStream)
{
    if (m_spPathData)
        m_spPathData->RegisterForSave(kStream);
    if (m_spPctData)
        m_spPctData->RegisterForSave(kStream);
}

void NiPathCurve::FixupData(NiCloningContext& kContext)
{
    if (m_spPathData)
        m_spPathData->FixupClone(kContext);
    if (m_spPctData)
        m_spPctData->FixupClone(kContext);
}
