#pragma once
// NiPSysAirFieldModifier: moving air. Particles are accelerated towards the air's velocity,
// never beyond it, along a direction in the field object's frame; the air may carry a share of
// the field object's own motion, fade out up to a maximum distance, and spread out in a cone
// from the field object. Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/particle/NiPSysFieldModifier.h"

class NiPSysAirFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysAirFieldModifier, NiPSysFieldModifier)

public:
    // The "no value yet" marker of the last field position and time.
    static constexpr float kNoValue = 3.4028235e38f;

    NiPSysAirFieldModifier();
    NiPSysAirFieldModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysAirFieldModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    const NiPoint3& GetDirection() const { return m_kDirection; }
    const NiPoint3& GetUnitDirection() const { return m_kUnitDirection; }
    // Also the unit direction; a zero direction gives the unit direction (1, 0, 0).
    void SetDirection(const NiPoint3& kDirection);

    float m_fAirFriction = 0.0f;
    float m_fInheritVelocity = 0.0f;
    bool m_bInheritRotation = false;
    bool m_bComponentOnly = false;
    bool m_bEnableSpread = false;
    float m_fSpread = 0.0f;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The field part and the direction only.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;

protected:
    NiPoint3 m_kLastFieldPosition{kNoValue, kNoValue, kNoValue};
    float m_fLastFieldTime = kNoValue;
    NiPoint3 m_kDirection{-1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUnitDirection{-1.0f, 0.0f, 0.0f};
};
