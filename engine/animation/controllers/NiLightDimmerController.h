#pragma once
// NiLightDimmerController: writes the dimmer of an NiLight from a float interpolator and counts
// one light revision per written value. Record: that of NiSingleInterpController.
#include "engine/animation/controllers/NiFloatInterpController.h"

class NiLightDimmerController : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD(NiLightDimmerController, NiFloatInterpController)

public:
    NiLightDimmerController();
    ~NiLightDimmerController() override;
    static NiObject* CreateObject();

    void Update(float fTime) override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    void GetTargetFloatValue(float& rfValue) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};
