/*
 * Supplies the point-valued parts that a concrete point or colour controller builds on. Pose
 * interpolators are filled through the virtual GetTargetPoint3Value, so a derived class only has
 * to read its own property. On update, EvaluateColor turns controller time into interpolator time,
 * then into a clamped colour. On loading, LoadColorFields reads the field word and perhaps an old
 * data link, which ResolveLegacyData must later take up in the link pass.
 */
#include "engine/animation/controllers/NiPoint3InterpController.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>

NiPoint3InterpController::NiPoint3InterpController() = default;
NiPoint3InterpController::~NiPoint3InterpController() = default;

NiRefPtr<NiInterpolator> NiPoint3InterpController::MakePoseInterpolator(uint16_t)
{
    // GetTargetPoint3Value leaves its argument alone when the target cannot be read, so the pose
    // is then zero rather than garbage.
    NiPoint3 kValue(0.0f, 0.0f, 0.0f);
    GetTargetPoint3Value(kValue);
    return new NiPoint3Interpolator(kValue);
}

void NiPoint3InterpController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    NiPoint3Interpolator* pkPoint =
        static_cast<NiPoint3Interpolator*>(CastIfKindOf(&NiPoint3Interpolator::ms_kTypeRecord, pkInterpolator));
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
    // Asks for the ability to yield points, not for a class, so this accepts interpolators that
    // SyncPoseInterpolator skips.
    return pkInterpolator != nullptr && pkInterpolator->SupportsPoint3();
}

void NiPoint3InterpController::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPoint3InterpController::ms_kTypeRecord.GetName()));
}

void NiPoint3InterpController::ResolveLegacyData(NiObjectStream& kStream)
{
    AdoptLegacyData<NiPoint3Interpolator, NiPosData>(kStream, "point controller data link of another class");
}

bool NiPoint3InterpController::EvaluateColor(float fTime, NiColorRGB& rkColor)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return false;
    NiPoint3 kValue;
    if (!m_spInterpolator->UpdatePoint3(fInterpTime, m_pTarget, kValue))
        return false;
    // Interpolated keys may leave the colour range: (1.5, 0.25, -0.2) becomes (1, 0.25, 0).
    rkColor = NiColorRGB(std::clamp(kValue.x, 0.0f, 1.0f), std::clamp(kValue.y, 0.0f, 1.0f),
                         std::clamp(kValue.z, 0.0f, 1.0f));
    return true;
}

void NiPoint3InterpController::LoadColorFields(NiObjectStream& kStream, uint16_t& rusWord, uint16_t usLegacyMask)
{
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 0, 1, 2))
        kStream.ReadUInt16(rusWord);
    else
        rusWord = uint16_t((kStream.GetLegacyControllerFlags() >> 5) & usLegacyMask);
    LoadLegacyDataLink(kStream);
}
