#pragma once
// NiVisController: shows or hides a scene object from a flag interpolator (true clears the
// object's application-culled bit, false sets it). Record: the NiSingleInterpController record
// and, before 10.1.0.104, an old NiBoolData ("NiVisData") link wrapped in a flag interpolator.
#include "engine/animation/controllers/NiBoolInterpController.h"

class NiVisController : public NiBoolInterpController
{
    NI_DECLARE_TYPE_RECORD(NiVisController, NiBoolInterpController)

public:
    NiVisController();
    ~NiVisController() override;
    static NiObject* CreateObject();

    void Update(float fTime) override;
    // 1 when the target is visible (not application-culled).
    void GetTargetBoolValue(uint8_t& rucValue) const override;
    bool AcceptsTarget(NiObjectNET* pkTarget) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};
