/*
 * Bridges a target's flag and the interpolators that drive it. The pose methods read the flag
 * through GetTargetBoolValue, which concrete controllers supply, and put it into a flag
 * interpolator, either a new one or one the caller already holds. The interpolator index is
 * ignored throughout, since there is a single interpolator.
 */
#include "engine/animation/controllers/NiBoolInterpController.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/core/system/DebugLineArray.h"

NiBoolInterpController::NiBoolInterpController() = default;
NiBoolInterpController::~NiBoolInterpController() = default;

NiRefPtr<NiInterpolator> NiBoolInterpController::MakePoseInterpolator(uint16_t)
{
    // Starts at 0, so a GetTargetBoolValue that leaves its argument untouched yields a cleared
    // flag.
    uint8_t ucValue = 0;
    GetTargetBoolValue(ucValue);
    return new NiBoolInterpolator(uint8_t(ucValue != 0 ? 1 : 0));
}

void NiBoolInterpController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    NiBoolInterpolator* pkBool =
        static_cast<NiBoolInterpolator*>(CastIfKindOf(&NiBoolInterpolator::ms_kTypeRecord, pkInterpolator));
    if (pkBool == nullptr)
        return;
    uint8_t ucValue = 0;
    GetTargetBoolValue(ucValue);
    // Any non-zero answer is stored as 1, for example 4 becomes 1, matching MakePoseInterpolator.
    pkBool->SetPoseValue(ucValue != 0 ? 1 : 0);
}

NiRefPtr<NiBlendInterpolator> NiBoolInterpController::MakeBlendInterpolator(uint16_t, bool bManagerControlled, bool,
                                                                            float fWeightThreshold, uint8_t ucArraySize)
{
    return new NiBlendBoolInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiBoolInterpController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsBool();
}

void NiBoolInterpController::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBoolInterpController::ms_kTypeRecord.GetName()));
}
