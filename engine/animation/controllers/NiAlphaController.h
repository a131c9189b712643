#pragma once
// NiAlphaController: writes the alpha of an NiMaterialProperty from a float interpolator (not
// clamped); every written value counts one material revision. Record: the
// NiSingleInterpController record and, before 10.1.0.104, an old NiFloatData link wrapped in a
// float interpolator.
#include "engine/animation/controllers/NiFloatInterpController.h"

class NiAlphaController : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD(NiAlphaController, NiFloatInterpController)

public:
    NiAlphaController();
    ~NiAlphaController() override;
    static NiObject* CreateObject();

    void Update(float fTime) override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;
    void GetTargetFloatValue(float& rfValue) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};
