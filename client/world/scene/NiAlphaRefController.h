#pragma once
// Animates the alpha-test reference of an NiAlphaProperty from a float interpolator: the value
// is truncated toward zero and its low 8 bits become the reference. Registered with the type
// records only; never read from scene files. Main thread only.
#include "engine/animation/controllers/NiFloatInterpController.h"

class NiAlphaRefController final : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD(NiAlphaRefController, NiFloatInterpController)

public:
    NiAlphaRefController();
    ~NiAlphaRefController() override;

    void Update(float fTime) override;
    // True for an NiAlphaProperty.
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    // The target's test reference as a float.
    void GetTargetFloatValue(float& rfValue) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};
