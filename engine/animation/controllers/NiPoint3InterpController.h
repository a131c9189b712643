#pragma once
// NiPoint3InterpController: abstract base of the single-interpolator controllers of one point
// or colour property. Its pose interpolator is a point interpolator holding the target's current value,
// its blend interpolator a point blend. Its record is that of NiSingleInterpController.
// Concrete controllers from files older than 10.1.0.104 link an old-style NiPosData instead
// of an interpolator; LoadLegacyDataLink and ResolveLegacyData wrap it in a point interpolator.
#include "engine/animation/controllers/NiSingleInterpController.h"
#include "engine/core/math/NiColor.h"

class NiPoint3InterpController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD(NiPoint3InterpController, NiSingleInterpController)

public:
    ~NiPoint3InterpController() override;

    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    // Sets a point interpolator to the target's value; others are left alone.
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

    // The target's current value (left unchanged when it cannot be read).
    virtual void GetTargetPoint3Value(NiPoint3& rkValue) const = 0;

protected:
    NiPoint3InterpController();
    // Takes the old link from the queue: its data, wrapped in a point interpolator whose
    // constant keys collapse, becomes the interpolator. Data of another class marks the file
    // malformed.
    void ResolveLegacyData(NiObjectStream& kStream);

    // Steps shared by the colour controllers. Evaluates the interpolator at the controller's time
    // and clamps the point to a colour in [0, 1]; false when there is no value.
    bool EvaluateColor(float fTime, NiColorRGB& rkColor);
    // Reads the 16-bit field word (stored from 10.0.1.2 on; older files keep it in the legacy
    // controller flags from bit 5, under usLegacyMask), then the old data link.
    void LoadColorFields(NiObjectStream& kStream, uint16_t& rusWord, uint16_t usLegacyMask);
};
