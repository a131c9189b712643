#pragma once
// NiPathController: the old controller that moves its target along a path (NiPathCurve) and,
// with the follow bit, turns it with the path's frame, writing the target's local transform.
// Files older than 10.1.0.104 carry it; loading converts it into a path interpolator.
// Record: the NiTimeController record, the uint16 path flags (files before 10.0.1.2 take bits 5
// to 15 of the old controller flags), then the settings and data links of the path interpolator.
#include "engine/animation/interpolators/NiPathCurve.h"
#include "engine/core/object/NiTimeController.h"

class NiPathController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiPathController, NiTimeController)

public:
    NiPathController();
    ~NiPathController() override;
    static NiObject* CreateObject();

    NiPathCurve& GetCurve() { return m_kCurve; }
    const NiPathCurve& GetCurve() const { return m_kCurve; }

    void Update(float fTime) override;
    bool TargetsTransform() const override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void FixupClone(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    NiPathCurve m_kCurve;
};
