/*
 * Shared part of the controllers that drive one three-component value, be it a point or a colour.
 * Pose interpolators are filled through the subclass's GetTargetPoint3Value, and blends are made
 * for points. For old files a subclass calls LoadLegacyDataLink while reading and
 * ResolveLegacyData while resolving, each after its base's work, so that links leave the queue in
 * the order they entered it.
 */
#include "engine/animation/NiPoint3InterpController.h"

#include "engine/animation/NiBlendInterpolators.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiPoint3InterpController::NiPoint3InterpController() = default;
NiPoint3InterpController::~NiPoint3InterpController() = default;

NiRefPtr<NiInterpolator> NiPoint3InterpController::MakePoseInterpolator(uint16_t)
{
    // Set to zero beforehand because GetTargetPoint3Value leaves the value unchanged when the
    // target cannot be read.
    NiPoint3 kValue(0.0f, 0.0f, 0.0f);
    GetTargetPoint3Value(kValue);
    return new NiPoint3Interpolator(kValue);
}

void NiPoint3InterpController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    NiPoint3Interpolator* pkPoint =
        static_cast<NiPoint3Interpolator*>(CastIfKindOf(&NiPoint3Interpolator::ms_kTypeRecord, pkInterpolator));
    // Leaves before the target is read, so other interpolator classes keep their state.
    if (pkPoint == nullptr)
        return;
    NiPoint3 kValue(0.0f, 0.0f, 0.0f);
    GetTargetPoint3Value(kValue);
    pkPoint->SetPoseValue(kValue);
}

NiRefPtr<NiBlendInterpolator> NiPoint3InterpController::MakeBlendInterpolator(uint16_t, bool bManagerControlled, bool,
                                                                             float fWeightThreshold,
                                                                             uint8_t ucArraySize)
{
    return new NiBlendPoint3Interpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiPoint3InterpController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsPoint3();
}

void NiPoint3InterpController::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPoint3InterpController::ms_kTypeRecord.GetName()));
}

void NiPoint3InterpController::LoadLegacyDataLink(NiObjectStream& kStream)
{
    // The result is kept for ResolveLegacyData, which must take a link exactly when one was read
    // here.
    m_bLegacyLinkRead = kStream.GetFileVersion() < NiObjectStream::PackVersion(10, 1, 0, 104);
    if (m_bLegacyLinkRead)
        kStream.ReadLinkId();
}

void NiPoint3InterpController::ResolveLegacyData(NiObjectStream& kStream)
{
    if (!m_bLegacyLinkRead)
        return;
    m_bLegacyLinkRead = false;
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    // A null link is accepted in an old file: the controller keeps the interpolator it has, and
    // the file is not marked malformed.
    if (pkObject == nullptr)
        return;
    if (!IsKindOf(&NiPosData::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("point controller data link of another class");
        return;
    }
    // Held by a counted local while it is handed over, because CollapseKeys is still called on it
    // afterwards.
    NiRefPtr<NiPoint3Interpolator> spInterp = new NiPoint3Interpolator(static_cast<NiPosData*>(pkObject));
    SetInterpolator(spInterp.get());
    spInterp->CollapseKeys();
}
