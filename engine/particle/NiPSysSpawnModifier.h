#pragma once
// NiPSysSpawnModifier: creates child particles from a parent particle when a collider or the
// age/death modifier asks for it. Children start at the parent's position, leave along the
// parent's velocity turned by the direction chaos and scaled by the speed chaos, and are one
// generation older than the parent. Update and InitializeParticle do nothing. Main thread only.
#include "engine/particle/NiPSysModifier.h"

class NiPSysSpawnModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysSpawnModifier, NiPSysModifier)

public:
    NiPSysSpawnModifier();
    NiPSysSpawnModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysSpawnModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;

    // Decides whether and how many children the parent gets, then spawns each.
    virtual void SpawnParticles(float fTime, float fFromTime, uint16_t usParentIndex, NiParticleSystem* pkParentSystem);
    // One child in this modifier's system (nothing when its data is full).
    virtual void SpawnParticle(float fTime, float fFromTime, uint16_t usParentIndex, NiParticleSystem* pkParentSystem);

    uint16_t m_usNumSpawnGenerations = 1;
    float m_fPercentageSpawned = 1.0f;
    uint16_t m_usMinNumToSpawn = 1;
    uint16_t m_usMaxNumToSpawn = 1;
    float m_fSpawnSpeedChaos = 0.0f;
    float m_fSpawnDirChaos = 0.0f;
    float m_fLifeSpan = 0.0f;
    float m_fLifeSpanVar = 0.0f;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};
