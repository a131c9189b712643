#pragma once
// NiFloatExtraDataController: sets the value of the NiFloatExtraData its target carries under
// the controller's name from a float interpolator. Files older than 10.1.0.104 link an old
// NiFloatData after the base record; it is wrapped in a float interpolator (constant keys
// collapsed) when the links are resolved.
#include "engine/animation/controllers/NiExtraDataController.h"

class NiFloatExtraDataController : public NiExtraDataController
{
    NI_DECLARE_TYPE_RECORD(NiFloatExtraDataController, NiExtraDataController)

public:
    NiFloatExtraDataController();
    ~NiFloatExtraDataController() override;
    static NiObject* CreateObject();

    void Update(float fTime) override;
    // A float interpolator holding the extra data's value (0 without float extra data).
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    float CurrentValue() const;
};
