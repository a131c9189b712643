#pragma once
// NiLookAtController: the old controller that turns its target so that one axis points at a
// look-at object, on every update while active (no time test, no scaled time). Files older than
// 10.1.0.104 carry it; loading converts it into a look-at interpolator of a transform
// controller. The look-at object is a plain back link.
// Record: the NiTimeController record, the uint16 look-at flags (files before 10.0.1.2 take bits
// 5 to 12 of the old controller flags) and the look-at object link.
#include "engine/core/object/NiTimeController.h"

class NiAVObject;

class NiLookAtController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiLookAtController, NiTimeController)

public:
    NiLookAtController();
    ~NiLookAtController() override;
    static NiObject* CreateObject();

    uint16_t GetLookAtFlags() const { return m_usLookAtFlags; }
    void SetLookAtFlags(uint16_t usFlags) { m_usLookAtFlags = usFlags; }
    NiAVObject* GetLookAt() const { return m_pkLookAt; }
    void SetLookAt(NiAVObject* pkLookAt) { m_pkLookAt = pkLookAt; }

    void Update(float fTime) override;
    bool TargetsTransform() const override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint16_t m_usLookAtFlags = 0;
    NiAVObject* m_pkLookAt = nullptr;
};
