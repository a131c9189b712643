/*
 * Gives controllers of a single float the parts that do not depend on which property they drive.
 * The pose methods reach the property through GetTargetFloatValue, which a concrete class
 * supplies, and pass its result to a float interpolator. Update is left to the derived classes.
 */
#include "engine/animation/controllers/NiFloatInterpController.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiFloatInterpController::NiFloatInterpController() = default;
NiFloatInterpController::~NiFloatInterpController() = default;

NiRefPtr<NiInterpolator> NiFloatInterpController::MakePoseInterpolator(uint16_t)
{
    // GetTargetFloatValue may leave its argument untouched, so this 0 becomes the pose value when
    // the target cannot be read.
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
    // Accepts by capability, not by class, so a blend interpolator passes too if it supports
    // floats.
    return pkInterpolator != nullptr && pkInterpolator->SupportsFloat();
}

void NiFloatInterpController::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatInterpController::ms_kTypeRecord.GetName()));
}

// For concrete controllers to call while resolving links, after the base class has taken its own
// links from the queue.
void NiFloatInterpController::ResolveLegacyData(NiObjectStream& kStream)
{
    AdoptLegacyData<NiFloatInterpolator, NiFloatData>(kStream, "float controller data link of another class");
}
