#pragma once
// Five field modifiers, each pushing particles with a force field centred on its field object:
// a vortex spinning particles about an axis, random turbulence kicks (at most once per period),
// a radial push away from (or towards) the centre, a directional gravity field and a drag field.
// Each does nothing when its magnitude is 0, without particles or without a field object; the
// maximum distance limits the range when it is used. Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/particle/NiPSysFieldModifier.h"

// The per-particle quantities shared by the field updates.
struct FieldParticle
{
    float fDt;
    NiPoint3 kOffset; // particle position minus the field centre
    float fDistance;
    float fDistanceSqr;
};

class NiPSysVortexFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysVortexFieldModifier, NiPSysFieldModifier)

public:
    NiPSysVortexFieldModifier();
    NiPSysVortexFieldModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysVortexFieldModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    NiPoint3 m_kDirection;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};

class NiPSysTurbulenceFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysTurbulenceFieldModifier, NiPSysFieldModifier)

public:
    NiPSysTurbulenceFieldModifier();
    NiPSysTurbulenceFieldModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysTurbulenceFieldModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    float GetFrequency() const { return m_fFrequency; }
    // Also the period: 1 / frequency, or 10000 s below a frequency of 0.0001.
    void SetFrequency(float fFrequency);
    float GetPeriod() const { return m_fPeriod; }

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;

protected:
    float m_fFrequency = 0.0f;
    float m_fPeriod = 10000.0f;
    float m_fLastKickTime = -3.4028235e38f;
};

class NiPSysRadialFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysRadialFieldModifier, NiPSysFieldModifier)

public:
    NiPSysRadialFieldModifier();
    NiPSysRadialFieldModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysRadialFieldModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    float m_fRadialType = 0.0f;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};

class NiPSysGravityFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysGravityFieldModifier, NiPSysFieldModifier)

public:
    NiPSysGravityFieldModifier();
    NiPSysGravityFieldModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysGravityFieldModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    const NiPoint3& GetDirection() const { return m_kDirection; }
    // Also the unit direction.
    void SetDirection(const NiPoint3& kDirection);

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;

protected:
    NiPoint3 m_kDirection{0.0f, -1.0f, 0.0f};
    NiPoint3 m_kUnitDirection{0.0f, -1.0f, 0.0f};
};

class NiPSysDragFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysDragFieldModifier, NiPSysFieldModifier)

public:
    NiPSysDragFieldModifier();
    NiPSysDragFieldModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysDragFieldModifier() override;
    static NiObject* CreateObject();

    // With the direction switched on but zero, the direction factor is 1.
    void Update(float fTime, NiPSysData* pkData) override;

    bool m_bUseDirection = false;
    NiPoint3 m_kDirection;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};
