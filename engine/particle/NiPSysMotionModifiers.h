#pragma once
// Three modifiers of a particle system:
// - NiPSysRotationModifier gives each new particle a spin axis, angle and speed and turns the
//   particles every update (angles above 10 pi restart at 0, others are kept below 2 pi).
// - NiPSysPositionModifier makes last update's new particles live and moves every particle
//   along its velocity up to the update time.
// - NiPSysGrowFadeModifier scales particles of the chosen generations up after birth and down
//   before death.
// Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/particle/NiPSysModifier.h"

class NiPSysRotationModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysRotationModifier, NiPSysModifier)

public:
    NiPSysRotationModifier();
    NiPSysRotationModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysRotationModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;
    void InitializeParticle(NiPSysData* pkData, uint16_t usIndex) override;

    float m_fInitialRotSpeed = 0.0f;
    float m_fInitialRotSpeedVar = 0.0f;
    float m_fInitialRotAngle = 0.0f;
    float m_fInitialRotAngleVar = 0.0f;
    NiPoint3 m_kInitialAxis{1.0f, 0.0f, 0.0f};
    bool m_bRandomInitialAxis = true;
    bool m_bRandomRotSpeedSign = false;

    // Initial speed; from 20.0.0.2 the variations, angle and speed sign; then the axis choice.
    void LoadBinary(NiObjectStream& kStream) override;
    // Files before 20.0.0.2: the particles already in the system get the initial speed.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;

private:
    bool m_bOldFile = false;
};

class NiPSysPositionModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysPositionModifier, NiPSysModifier)

public:
    NiPSysPositionModifier();
    NiPSysPositionModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysPositionModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};

class NiPSysGrowFadeModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysGrowFadeModifier, NiPSysModifier)

public:
    NiPSysGrowFadeModifier();
    NiPSysGrowFadeModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysGrowFadeModifier() override;
    static NiObject* CreateObject();

    // Data without sizes is left alone.
    void Update(float fTime, NiPSysData* pkData) override;

    float m_fGrowTime = 0.0f;
    uint16_t m_usGrowGeneration = 0;
    float m_fFadeTime = 0.0f;
    uint16_t m_usFadeGeneration = 0;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};
