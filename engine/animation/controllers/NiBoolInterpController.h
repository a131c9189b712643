#pragma once
// NiBoolInterpController: abstract base of the controllers that switch a flag of their target
// from one flag interpolator (visibility, emission). Its record is that of
// NiSingleInterpController. Concrete controllers answer GetTargetBoolValue from their target and
// AcceptsTarget.
#include "engine/animation/controllers/NiSingleInterpController.h"

class NiBoolInterpController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD(NiBoolInterpController, NiSingleInterpController)

public:
    ~NiBoolInterpController() override;

    // A flag interpolator holding the target's current flag.
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    // Sets a flag interpolator to the target's current flag; others are left alone.
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    // A flag blend interpolator (accumulate is ignored).
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

    // The target's current flag (0 or 1).
    virtual void GetTargetBoolValue(uint8_t& rucValue) const = 0;

protected:
    NiBoolInterpController();
};
