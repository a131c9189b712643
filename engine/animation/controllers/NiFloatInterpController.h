#pragma once
// NiFloatInterpController: abstract base of the single-interpolator controllers of one float
// property. Its pose interpolator is a float interpolator holding the target's current value,
// its blend interpolator a float blend. Its record is that of NiSingleInterpController.
// Concrete controllers from files older than 10.1.0.104 link an old-style NiFloatData instead
// of an interpolator; LoadLegacyDataLink and ResolveLegacyData wrap it in a float interpolator.
#include "engine/animation/controllers/NiSingleInterpController.h"

class NiFloatInterpController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD(NiFloatInterpController, NiSingleInterpController)

public:
    ~NiFloatInterpController() override;

    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    // Sets a float interpolator to the target's value; others are left alone.
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

    // The target's current value (left unchanged when it cannot be read).
    virtual void GetTargetFloatValue(float& rfValue) const = 0;

protected:
    NiFloatInterpController();
    // Takes the old link from the queue: its data, wrapped in a float interpolator whose
    // constant keys collapse, becomes the interpolator. Data of another class marks the file
    // malformed.
    void ResolveLegacyData(NiObjectStream& kStream);
};
