/*
 * Shared part of the controllers that drive one float: it builds and refreshes pose interpolators
 * from the target's value, makes float blends and converts old key data. A subclass supplies
 * GetTargetFloatValue, and calls LoadLegacyDataLink at the end of its LoadBinary and
 * ResolveLegacyData at the end of its ResolveLinks. The two calls form a pair joined by
 * m_bLegacyLinkRead.
 */
#include "engine/animation/NiFloatInterpController.h"

#include "engine/animation/NiBlendInterpolators.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiFloatInterpController::NiFloatInterpController() = default;
NiFloatInterpController::~NiFloatInterpController() = default;

NiRefPtr<NiInterpolator> NiFloatInterpController::MakePoseInterpolator(uint16_t)
{
    // The zero stands when the target cannot be read, since GetTargetFloatValue may return without
    // writing.
    float fValue = 0.0f;
    GetTargetFloatValue(fValue);
    return new NiFloatInterpolator(fValue);
}

void NiFloatInterpController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    NiFloatInterpolator* pkFloat =
        static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkInterpolator));
    if (pkFloat == nullptr)
        return;
    float fValue = 0.0f;
    GetTargetFloatValue(fValue);
    pkFloat->SetPoseValue(fValue);
}

NiRefPtr<NiBlendInterpolator> NiFloatInterpController::MakeBlendInterpolator(uint16_t, bool bManagerControlled, bool,
                                                                             float fWeightThreshold,
                                                                             uint8_t ucArraySize)
{
    return new NiBlendFloatInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiFloatInterpController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsFloat();
}

void NiFloatInterpController::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatInterpController::ms_kTypeRecord.GetName()));
}

void NiFloatInterpController::LoadLegacyDataLink(NiObjectStream& kStream)
{
    m_bLegacyLinkRead = kStream.GetFileVersion() < NiObjectStream::PackVersion(10, 1, 0, 104);
    if (m_bLegacyLinkRead)
        kStream.ReadLinkId();
}

void NiFloatInterpController::ResolveLegacyData(NiObjectStream& kStream)
{
    if (!m_bLegacyLinkRead)
        return;
    // One queued link allows one take; clearing the flag first holds for the early returns below
    // too.
    m_bLegacyLinkRead = false;
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject == nullptr)
        return;
    // The check must come before the cast to NiFloatData; on a mismatch the current interpolator
    // stays.
    if (!IsKindOf(&NiFloatData::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("float controller data link of another class");
        return;
    }
    NiRefPtr<NiFloatInterpolator> spInterp = new NiFloatInterpolator(static_cast<NiFloatData*>(pkObject));
    SetInterpolator(spInterp.get());
    spInterp->CollapseKeys();
}
