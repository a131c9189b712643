#pragma once
// NiColorExtraDataController: animates the colour of the NiColorExtraData its target carries
// under the controller's name, from a colour interpolator. Files older than 10.1.0.104 link an
// old-style NiColorData after the base record; it is wrapped in a colour interpolator (its keys
// collapsed where constant) when the links are resolved.
#include "engine/animation/controllers/NiExtraDataController.h"

class NiColorExtraDataController : public NiExtraDataController
{
    NI_DECLARE_TYPE_RECORD(NiColorExtraDataController, NiExtraDataController)

public:
    NiColorExtraDataController();
    ~NiColorExtraDataController() override;
    static NiObject* CreateObject();

    // Asks the interpolator for a colour (the invalid time when manager-controlled) and sets it
    // in the found colour extra data on success.
    void Update(float fTime) override;
    // A colour interpolator holding the extra data's current colour.
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    // A colour blend interpolator (accumulate is ignored).
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // The colour of the found extra data when it is colour extra data (else opaque black).
    NiColorRGBA CurrentColor() const;
};
