#pragma once
// NiRollController: the old controller that rolls a scene object about its local z axis by the
// angle of its float curve, applied on top of the object's current rotation at every update.
// Files older than 10.1.0.104 carry it; loading converts it into a roll channel of a look-at
// interpolator. Record: that of NiFloatController.
#include "engine/animation/legacy/NiFloatController.h"

class NiRollController : public NiFloatController
{
    NI_DECLARE_TYPE_RECORD(NiRollController, NiFloatController)

public:
    NiRollController();
    ~NiRollController() override;
    static NiObject* CreateObject();

    void Update(float fTime) override;
    bool TargetsTransform() const override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};
