#pragma once
// NiPoint3InterpController: abstract base of the single-interpolator controllers of one point
// or colour property. Its pose interpolator is a point interpolator holding the target's current value,
// its blend interpolator a point blend. Its record is that of NiSingleInterpController.
// Concrete controllers from files older than 10.1.0.104 link an old-style NiPosData instead
// of an interpolator; LoadLegacyDataLink and ResolveLegacyData wrap it in a point interpolator.
#include "engine/animation/NiSingleInterpController.h"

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
    // Reads the old point-data link of files older than 10.1.0.104.
    void LoadLegacyDataLink(NiObjectStream& kStream);
    // Takes the old link from the queue: its data, wrapped in a point interpolator whose
    // constant keys collapse, becomes the interpolator. Data of another class marks the file
    // malformed.
    void ResolveLegacyData(NiObjectStream& kStream);

private:
    bool m_bLegacyLinkRead = false;
};
