/*
 * Holds what the B-spline interpolators share: the time range, the control points and the basis. A
 * subclass turns time into a curve parameter and calls EvaluateChannel, which asks the subclass
 * for the channel's handle and dimension and picks the compact or the float evaluation. Saving,
 * loading, copying and comparing handle the shared fields first, and subclasses add their own data
 * after them.
 */
#include "engine/animation/interpolators/NiBSplineInterpolator.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiBSplineInterpolator::NiBSplineInterpolator() = default;

// The time range keeps its initial values here, so GetKeyTimeRange reports (0, 0) until
// SetTimeRange or LoadBinary supplies a real one.
NiBSplineInterpolator::NiBSplineInterpolator(NiBSplineData* pkData, NiBSplineBasisData* pkBasisData)
    : m_spData(pkData), m_spBasisData(pkBasisData)
{
}

NiBSplineInterpolator::~NiBSplineInterpolator() = default;

uint32_t NiBSplineInterpolator::GetControlPointCount(uint16_t usChannel) const
{
    if (usChannel >= GetChannelCount() || !m_spData || !m_spBasisData || GetControlHandle(usChannel) == kInvalidHandle)
        return 0;
    return m_spBasisData->GetControlPointCount();
}

uint32_t NiBSplineInterpolator::GetDegree(uint16_t usChannel) const
{
    return usChannel < GetChannelCount() ? 3 : 0;
}

bool NiBSplineInterpolator::UsesCompactControlPoints() const
{
    return false;
}

uint32_t NiBSplineInterpolator::GetAllocatedSize(uint16_t usChannel) const
{
    // A compact four-value channel with 10 control points takes 4 x 10 x 2 = 80 bytes, and 160 as
    // floats. A channel without points gives 0.
    return GetDimension(usChannel) * GetControlPointCount(usChannel) * (UsesCompactControlPoints() ? 2 : 4);
}

void NiBSplineInterpolator::GetKeyTimeRange(float& rfBegin, float& rfEnd) const
{
    // Exact comparison works because these are the same literals that initialise the fields. Both
    // must match; if one has been changed, the pair is returned as it stands.
    if (m_fStartTime == 3.402823466e38f && m_fEndTime == -3.402823466e38f)
    {
        rfBegin = rfEnd = 0.0f;
        return;
    }
    rfBegin = m_fStartTime;
    rfEnd = m_fEndTime;
}

// There are no keys to collapse or insert on a curve, so both calls leave the interpolator
// unchanged.
void NiBSplineInterpolator::CollapseKeys() {}
void NiBSplineInterpolator::EnsureKeysAt(float, float) {}

NiRefPtr<NiInterpolator> NiBSplineInterpolator::CopyForRange(float, float)
{
    return nullptr;
}

// Retimes the curve without touching its points. With start 0, moving the end from 2 to 4 makes
// time 1 map to parameter 0.25 instead of 0.5. The two times must differ, since NormalizedTime
// divides by their difference.
void NiBSplineInterpolator::SetTimeRange(float fStart, float fEnd)
{
    m_fStartTime = fStart;
    m_fEndTime = fEnd;
}

void NiBSplineInterpolator::GetCompactParams(uint16_t, float& rfOffset, float& rfHalfRange) const
{
    rfOffset = 0.0f;
    rfHalfRange = 0.0f;
}

bool NiBSplineInterpolator::EvaluateChannel(uint16_t usChannel, float fU, float* pfOut) const
{
    const uint32_t uiHandle = GetControlHandle(usChannel);
    // Subclasses answer kInvalidHandle for a channel they do not have, so this test covers bad
    // channel numbers too. pfOut is not written on this path.
    if (uiHandle == kInvalidHandle || !m_spData || !m_spBasisData)
        return false;
    const uint32_t uiDimension = GetDimension(usChannel);
    if (UsesCompactControlPoints())
    {
        float fOffset = 0.0f, fHalfRange = 0.0f;
        // This virtual call reaches the override of the compact class; the version in this class
        // yields zeros.
        GetCompactParams(usChannel, fOffset, fHalfRange);
        return m_spData->EvaluateCompact(fU, pfOut, uiDimension, m_spBasisData.get(), uiHandle, fOffset, fHalfRange);
    }
    return m_spData->EvaluateFloat(fU, pfOut, uiDimension, m_spBasisData.get(), uiHandle);
}

void NiBSplineInterpolator::CopyInto(NiBSplineInterpolator* pkCopy, NiCloningContext& kContext)
{
    NiInterpolator::CopyInto(pkCopy, kContext);
    pkCopy->m_fStartTime = m_fStartTime;
    pkCopy->m_fEndTime = m_fEndTime;
    pkCopy->m_spData = m_spData;
    // The basis caches its last evaluation, so sharing it would let copies sampled at different
    // times disturb each other's cache.
    if (m_spBasisData)
        pkCopy->m_spBasisData = static_cast<NiBSplineBasisData*>(m_spBasisData->CloneOnce(kContext));
}

void NiBSplineInterpolator::LoadBinary(NiObjectStream& kStream)
{
    NiInterpolator::LoadBinary(kStream);
    kStream.ReadFloat(m_fStartTime);
    kStream.ReadFloat(m_fEndTime);
    NiObject* pkData = kStream.ReadObjectByLinkId();
    NiObject* pkBasis = kStream.ReadObjectByLinkId();
    // Both links have been read by now, whatever their classes. A null link is accepted, while one
    // wrong class keeps both pointers from being stored.
    if ((pkData != nullptr && !IsKindOf(&NiBSplineData::ms_kTypeRecord, pkData)) ||
        (pkBasis != nullptr && !IsKindOf(&NiBSplineBasisData::ms_kTypeRecord, pkBasis)))
    {
        kStream.SetMalformed("B-spline link of another class");
        return;
    }
    m_spData = static_cast<NiBSplineData*>(pkData);
    m_spBasisData = static_cast<NiBSplineBasisData*>(pkBasis);
}

bool NiBSplineInterpolator::RegisterForSave(NiObjectStream& kStream)
{
    // A false answer from the base ends the registration here, so the data and basis are not
    // registered through this object.
    if (!NiInterpolator::RegisterForSave(kStream))
        return false;
    if (m_spData)
        m_spData->RegisterForSave(kStream);
    if (m_spBasisData)
        m_spBasisData->RegisterForSave(kStream);
    return true;
}

void NiBSplineInterpolator::SaveBinary(NiObjectStream& kStream)
{
    NiInterpolator::SaveBinary(kStream);
    kStream.WriteFloat(m_fStartTime);
    kStream.WriteFloat(m_fEndTime);
    kStream.SaveLinkId(m_spData.get());
    kStream.SaveLinkId(m_spBasisData.get());
}

bool NiBSplineInterpolator::IsEqual(const NiObject* pkOther) const
{
    if (!NiInterpolator::IsEqual(pkOther))
        return false;
    const NiBSplineInterpolator* pkInterp = static_cast<const NiBSplineInterpolator*>(pkOther);
    if (m_fStartTime != pkInterp->m_fStartTime || m_fEndTime != pkInterp->m_fEndTime)
        return false;
    // The negations compare whether the pointers are set: one null and one set means unequal. Only
    // when both are set are the contents compared, so separate but equal data objects match.
    if (!m_spData != !pkInterp->m_spData || (m_spData && !m_spData->IsEqual(pkInterp->m_spData.get())))
        return false;
    if (!m_spBasisData != !pkInterp->m_spBasisData ||
        (m_spBasisData && !m_spBasisData->IsEqual(pkInterp->m_spBasisData.get())))
        return false;
    return true;
}

void NiBSplineInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringFloat("m_fStartTime", m_fStartTime));
    kLines.Add(ViewerStringFloat("m_fEndTime", m_fEndTime));
    if (m_spData)
        m_spData->GetDebugLines(kLines);
    if (m_spBasisData)
        m_spBasisData->GetDebugLines(kLines);
}
